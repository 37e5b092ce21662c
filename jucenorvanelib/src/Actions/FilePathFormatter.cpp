/*
 * Splits a file path into its full text, file name, stem and parent folder name and emits each on
 * its own signal. The path comes either from a data parameter or, when no parameter is bound, from
 * the "FormatFilePath" slot; both ways end in FormatFilePath. Create reads the attributes and sets
 * the options before handing the formatter out. A path that cannot be resolved is treated like an
 * empty one, so the replacement names from the options are emitted.
 */
#include "Actions/FilePathFormatter.h"

#include "CException.h"
#include "DeclarativeUI/Builder/SShared.h"
#include "DeclarativeUI/GuiBorder.h"
#include "DeclarativeUI/ParametersAttributes.h"
#include "DeclarativeUI/SignatureTraits.h"
#include "XMLUtils.h"
#include "math/ArithmeticExpression.h"
#include "xml_tools.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace Norvane::JuceNorvaneLib::Actions {

namespace DUI = DeclarativeUI;
namespace fs = std::filesystem;

namespace {

// The name without the part from its last "." on; "." and ".." stay whole, and a name whose only
// dot is its first character has an empty stem.
std::string StemOf(const std::string& name)
{
    // Without this test the cut at the last dot would turn ".." into "." and "." into an empty
    // name.
    if (name == "." || name == "..")
        return name;
    const std::size_t dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

// The longest existing leading part made canonical, the rest appended; empty when the file
// system refuses (or, with the check, when the path does not exist).
fs::path ResolvedPath(const std::string& text, bool checkExists)
{
    if (text.empty())
        return {};
    std::error_code error;
    // The error_code overload reports failure through the code, so a path the file system rejects
    // becomes an empty path rather than a filesystem_error.
    fs::path path = fs::weakly_canonical(fs::path(text), error);
    if (error)
        return {};
    if (checkExists)
    {
        const fs::file_status status = fs::status(path, error);
        // A path that exists but whose attributes cannot be read has the type unknown, not none,
        // and is therefore kept.
        if (status.type() == fs::file_type::not_found || (error && status.type() == fs::file_type::none))
            return {};
    }
    return path;
}

} // namespace

FilePathFormatter::FilePathFormatter(const std::string& name, DUI::IParameterControllerGenerator* generator,
                                     const std::vector<std::uint32_t>& paramIds)
    : ISmartComponentListener(name), IViewControlled(generator, paramIds, nullptr), mBound(!paramIds.empty())
{
    // The two inputs exclude each other: a bound formatter follows its parameter and has no
    // "FormatFilePath" slot, an unbound one has only the slot.
    if (mBound)
    {
        DUI::IParameterController* controller = GetParameterControllerAt(0);
        if (controller == nullptr || !controller->IsDataParameter())
            throw CException("[FilePathFormatter] Parameter " + (controller ? controller->GetName() : std::string())
                                 + " is not a data.",
                             __FILE__, __LINE__);
    }
    else
        RegisterSlot("FormatFilePath", DUI::SignatureOf<void(const std::string&)>,
                     std::function<void(const std::string&)>([this](const std::string& text) { FormatFilePath(text); }));
    RegisterSignal("FilePath", DUI::SignatureOf<void(const std::string&)>, &mFilePath);
    RegisterSignal("FileNameWithExt", DUI::SignatureOf<void(const std::string&)>, &mFileNameWithExt);
    RegisterSignal("FileName", DUI::SignatureOf<void(const std::string&)>, &mFileName);
    RegisterSignal("ParentFolderName", DUI::SignatureOf<void(const std::string&)>, &mParentFolderName);
}

FilePathFormatter::~FilePathFormatter()
{
    // The slot's function captures this, so incoming connections are dropped while the members it
    // uses still exist.
    DisconnectIncoming();
}

std::unique_ptr<FilePathFormatter> FilePathFormatter::Create(const rapidxml::xml_node<>& node,
                                                             const std::string& name, DUI::SShared& shared)
{
    const DUI::SParameterAttribute attributes = DUI::ReadParametersAttributes(&node, name, shared, "param");
    std::unique_ptr<FilePathFormatter> formatter;
    // An empty id list is what makes the formatter unbound, and the generator is then not needed.
    if (attributes.mParamId == DUI::SParameterAttribute::kNoParam)
        formatter = std::make_unique<FilePathFormatter>(name, nullptr, std::vector<std::uint32_t>{});
    else
        formatter = std::make_unique<FilePathFormatter>(name, shared.mControllerGenerator,
                                                        std::vector<std::uint32_t>{attributes.mParamId});
    Options options;
    options.mEmptyFileName = XMLUtils::GetStringAttribute(shared, "empty-path-file-name", &node, nullptr, {});
    options.mEmptyParentFolderName =
        XMLUtils::GetStringAttribute(shared, "empty-path-parent-folder-name", &node, nullptr, {});
    // Without the attribute the default from Options stays in force.
    if (const auto* check = FindXmlAttribute(&node, "check-if-path-exists"))
        options.mCheckIfPathExists = ParseXmlBoolWithConstants({check->value(), check->value_size()},
                                                               "check-if-path-exists", "file-path-formatter",
                                                               shared.GetNumericConstants());
    formatter->SetOptions(std::move(options));
    return formatter;
}

void FilePathFormatter::onAllGUILoaded()
{
    // Only a bound formatter has a value to show at load; an unbound one stays silent until its
    // slot is called.
    if (mBound)
        DUI::GuiBorder::Run("FilePathFormatter::onAllGUILoaded", [this] { FormatParameter(); });
}

void FilePathFormatter::OnParamValueChanged(std::uint32_t /*paramId*/)
{
    FormatParameter();
}

// A data block is zero-padded to the parameter's size: the path ends at the first zero byte.
void FilePathFormatter::FormatParameter()
{
    DUI::IParameterController* controller = GetParameterControllerAt(0);
    if (controller == nullptr)
        return;
    const DUI::IParameterController::DataView data = controller->GetDataValue();
    const auto* bytes = static_cast<const char*>(data.mData);
    // An 8-byte block holding "a/b" and five zeros gives "a/b"; a block without a zero byte is
    // taken to its full size. Null data gives an empty text, which still emits, so listeners are
    // reset.
    const std::string text = bytes == nullptr ? std::string() : std::string(bytes, std::find(bytes, bytes + data.mSize, '\0'));
    FormatFilePath(text);
}

void FilePathFormatter::FormatFilePath(const std::string& text)
{
    const fs::path path = ResolvedPath(text, mOptions.mCheckIfPathExists);
    // Emits the resolved path, which can differ from the given text, for example where links or
    // ".." were followed. It is empty when resolving failed.
    mFilePath(path.string());
    const std::string name = path.filename().string();
    mFileNameWithExt(name.empty() ? mOptions.mEmptyFileName : name);
    // The test is on the whole name, not on the stem: ".rc" emits an empty text here, not the
    // replacement. For "/music/kit/snare.wav" the three names are "snare.wav", "snare" and "kit".
    mFileName(name.empty() ? mOptions.mEmptyFileName : StemOf(name));
    const fs::path parent = path.parent_path();
    // Only an empty parent takes the replacement. On a POSIX system "/a.wav" has the parent "/",
    // which is not empty but has no file name, so an empty text is emitted.
    mParentFolderName(parent.empty() ? mOptions.mEmptyParentFolderName : parent.filename().string());
}

} // namespace Norvane::JuceNorvaneLib::Actions
