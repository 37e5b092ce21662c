/*
 * Builds the validation report as comma-separated text and writes it to disk.
 * FormatValidationReport sets the title and header, then Lines turns each finding into a row
 * through Line and Quoted; WriteValidationReport stores the result by way of a temporary file.
 */
#include "Authoring/SoundDesign/ValidationReport.h"

#include "Preset/InstrumentTable.h"

#include <ctime>
#include <filesystem>
#include <fstream>
#include <vector>

namespace Norvane::JuceNorvaneLib::SoundDesignManager {
namespace {

// Inner quotes are doubled: Pad "A" becomes "Pad ""A""".
std::string Quoted(const std::string& field)
{
    std::string out = "\"";
    for (char c : field)
        out += c == '"' ? std::string("\"\"") : std::string(1, c);
    return out + "\"";
}

std::string KindName(std::int32_t kind)
{
    // A kind without a message still gets a readable name, such as "Check 7" for kind 7.
    const std::string name = GetPresetCheckMessage(kind);
    return name.empty() ? "Check " + std::to_string(kind) : name;
}

std::string Styles(const PresetDataId& id)
{
    std::string styles;
    for (const auto& [group, names] : id.mCharacteristics)
        for (const std::string& name : names)
            styles += (styles.empty() ? "" : ", ") + name;
    return styles;
}

std::string Line(const std::vector<std::string>& fields)
{
    std::string line;
    // An empty field still adds two quotes, so line is empty only before the first field and no
    // comma is lost.
    for (const std::string& field : fields)
        line += (line.empty() ? "" : ",") + Quoted(field);
    return line + "\n";
}

std::string Lines(const PresetCheckResultContainer& container)
{
    std::string lines;
    for (const auto& [kind, results] : container.results)
        for (const PresetCheckResult& result : results)
        {
            const PresetDataId& id = result.preset.mId;
            // An index at or beyond the table is not looked up and leaves the column empty.
            const std::string instrument = id.mInstrument < kInstrumentCount ? GetInstrumentName(id.mInstrument, false) : "";
            // These nine fields must keep the order of the header in FormatValidationReport.
            lines += Line({id.mName, id.mSoundDesigner, id.mBank, instrument, id.mType, id.mComment, KindName(kind),
                           result.detail, Styles(id)});
        }
    return lines;
}

} // namespace

std::string FormatValidationReport(const std::string& pack, const std::string& date,
                                   const PresetCheckResultContainer& errors, const PresetCheckResultContainer& warnings)
{
    return "Validation of bank " + pack + " on " + date + "\n\n" +
           Line({"Preset", "Designer", "Bank", "Instrument", "Type", "Comment", "Error Type", "Error Message",
                 "Styles"}) +
           Lines(errors) + "\n" + Lines(warnings) + "\n";
}

std::string ReportDateNow()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[128] = {};
    // The %c layout follows the C locale in force.
    std::strftime(text, sizeof text, "%c", &local);
    return text;
}

bool WriteValidationReport(const std::string& path, const std::string& pack, const PresetCheckResultContainer& errors,
                           const PresetCheckResultContainer& warnings)
{
    // Lies in the same folder as path, so the rename does not cross file systems.
    const std::string temporary = path + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << FormatValidationReport(pack, ReportDateNow(), errors, warnings);
        // Also catches a file that failed to open, since the stream's failure state persists. The
        // enclosing block closes the stream before the rename.
        if (!out.flush())
        {
            std::error_code ignored;
            std::filesystem::remove(temporary, ignored);
            return false;
        }
    }
    std::error_code error;
    std::filesystem::rename(temporary, path, error);
    if (!error)
        return true;
    // A separate code, so a failed clean-up neither throws nor changes the result.
    std::error_code ignored;
    std::filesystem::remove(temporary, ignored);
    return false;
}

} // namespace Norvane::JuceNorvaneLib::SoundDesignManager
