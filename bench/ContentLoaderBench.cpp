// Reading a processor description of the plug-in's size: about 900 parameters, most of them
// discrete with 160 items, spread over blocks, constants and included files.

#include "NorvaneProcessor/ContentLoader.h"
#include "NorvaneProcessor/ProcessorDescriptors.h"
#include "Params/InstrumentParamDescArray.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

using namespace Norvane::WrapperLib;

void WriteText(const std::filesystem::path& path, const std::string& text)
{
    // The stream is a temporary, closed when this statement ends, so the file is complete before a
    // later step reads it. An existing file of that name is overwritten.
    std::ofstream(path, std::ios::binary) << text;
}

std::string Items(int count)
{
    // Numbering starts at 0: a count of 2 gives the texts Choice 0 and Choice 1, and a count of 0
    // gives an empty string.
    std::string items;
    for (int i = 0; i < count; ++i)
        items += "<item text=\"Choice " + std::to_string(i) + "\"/>";
    return items;
}

// The scratch folder of the generated files, removed when the benchmark program ends.
struct ScratchFolder
{
    std::filesystem::path mPath;
    ScratchFolder()
    {
        // mkdtemp overwrites the six trailing X characters in place, so it needs a writable string
        // that ends in them. Only after the call does the string hold the folder's real name,
        // which is why mPath is set last.
        std::string pattern = (std::filesystem::temp_directory_path() / "tarsel-bench-XXXXXX").string();
        if (!::mkdtemp(pattern.data()))
            std::abort();
        mPath = pattern;
    }
    ~ScratchFolder()
    {
        // The overload with an error code reports a failed removal instead of throwing; an
        // exception leaving a destructor would end the program.
        std::error_code ignored;
        std::filesystem::remove_all(mPath, ignored);
    }
};

// Writes the description and its included files into the scratch folder and returns the main file.
std::string WriteDescription()
{
    // Made on the first call and kept until the program exits, so the returned path stays usable
    // after this function returns. A further call would write the same files into the same folder
    // again.
    static const ScratchFolder scratch;
    const std::filesystem::path& folder = scratch.mPath;

    std::string constants = "<rootnode><constants>";
    // Each value is an expression, not a finished number: INC_3 is written as 3*2, which makes the
    // upper mapping bound of Amount 6.
    for (int i = 0; i < 40; ++i)
        constants += "<double name=\"INC_" + std::to_string(i) + "\" value=\"" + std::to_string(i) + "*2\"/>";
    constants += "</constants></rootnode>";
    WriteText(folder / "constants.xml", constants);

    // 100 parameters in an included parameter file, with a list of its own.
    WriteText(folder / "more.xml", "<rootnode><item_list name=\"Included\">" + Items(160) +
                                       "</item_list><block name=\"Extra\" nbblock=\"50\"><param name=\"Pick\">"
                                       "<item_list name=\"Included\"/></param><param name=\"Amount\" "
                                       "mapping=\"Exp(3)\" mapping-min=\"0\" mapping-max=\"INC_3\"/></block></rootnode>");

    std::string main = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<rootnode version=\"1.0.0\">"
                       "<processor instance=\"Main\" libname=\"tarselProcessor\" libpath=\"engines\"/><constants>"
                       "<xmlfile filename=\"constants.xml\"/>";
    // There are 60 of these but only 40 included constants, so the index wraps: K_5 and K_45 both
    // refer to INC_5 and come to 5*2+1 = 11. The included file stands first in the block, ahead of
    // the names that build on it.
    for (int i = 0; i < 60; ++i)
        main += "<double name=\"K_" + std::to_string(i) + "\" value=\"INC_" + std::to_string(i % 40) + "+1\"/>";
    main += "<double name=\"NB\" value=\"16\"/><string name=\"LABEL\" value=\"Module\"/></constants>";
    for (int i = 0; i < 20; ++i)
        main += "<item_list name=\"List" + std::to_string(i) + "\">" + Items(160) + "</item_list>";
    main += "<mapping-table name=\"Curve\" values=\"0, 0.1, 0.4, 1\"/><vst>"
            "<param name=\"VST3_CtrlAllSoundsOff\"/><param name=\"VST3_CtrlAllNotesOff\"/>";
    // 16 modules × 25 parameters, with shared lists, generated ranges and inline lists.
    main += "<block name=\"Module\" nbblock=\"NB\" display_name=\"LABEL\">";
    // Each Choice parameter refers by name to the shared list of the same number, so this count
    // must not exceed the number of lists written above.
    for (int i = 0; i < 20; ++i)
        main += "<param name=\"Choice" + std::to_string(i) + "\" default_item=\"3\"><item_list name=\"List" +
                std::to_string(i) + "\"/></param>";
    // Steps spans 0 to 159, both ends included, to reach 160 items, while Value below gives the
    // number of items and a step of 0.5 instead.
    main += "<param name=\"Steps\"><item from=\"0\" to=\"159\" text=\"Step \"/></param>"
            "<param name=\"Inline\">" + Items(160) + "</param>"
            "<param name=\"Level\" display_name=\"Level IDX_Module\" mapping-min=\"0\" mapping-max=\"K_5\" "
            "defaultvalmapped=\"1\"/>"
            "<param name=\"Shape\" mapping-table=\"Curve\"/>"
            "<param name=\"Gain\" mapping=\"Exp(2)\" mapping-min=\"-60\" mapping-max=\"12\"/></block>"
            "<xmlfile_parameters filename=\"more.xml\"/>"
            "<block name=\"Voice\" nbblock=\"8\"><block name=\"Lane\" nbblock=\"40\"><param name=\"Value\">"
            "<item from=\"0\" nb=\"160\" step=\"0.5\"/></param></block></block></vst>"
            "<internal><block name=\"State\" nbblock=\"50\"><param name=\"Data\" datasize=\"16\"/></block></internal>"
            "</rootnode>";
    WriteText(folder / "main.xml", main);
    return (folder / "main.xml").string();
}

// Times complete reads of one description. Both registries are process-wide, so they are emptied
// before each read, to keep one pass from finding the results of the last, and once more after the
// loop for whatever benchmark runs next. Nothing pauses the clock, so emptying them and destroying
// the loader count towards the measured time.
void ReadDescription(benchmark::State& state, const std::string& path)
{
    std::size_t parameters = 0;
    for (auto _ : state)
    {
        CSingleton<InstrumentParamDescArray>::DestroyInstance();
        CSingleton<ProcessorDescriptors>::DestroyInstance();
        ContentLoader loader(2, true, {});
        loader.SetFilePath(path);
        if (loader.ReadContent({}) != Norvane::MultiThreadLoader::Loaded)
        {
            // SkipWithError only marks the run as failed and does not leave the loop, hence the
            // break. The cleanup after the loop still runs.
            state.SkipWithError("the generated description did not read");
            break;
        }
        // Overwritten on each pass, since the same file is read every time. The generated
        // description declares 2 + 16*25 + 50*2 + 8*40 = 822 parameters in its vst part and 50 in
        // its internal part.
        parameters = GetNbVstParams(2) + GetNbInternalParams(2);
    }
    state.counters["parameters"] = static_cast<double>(parameters);
    CSingleton<InstrumentParamDescArray>::DestroyInstance();
    CSingleton<ProcessorDescriptors>::DestroyInstance();
}

void BM_ReadLargeDescription(benchmark::State& state)
{
    // The library may call this function several times while it settles on an iteration count; the
    // static writes the files once, ahead of the timed loop.
    static const std::string path = WriteDescription();
    ReadDescription(state, path);
}
BENCHMARK(BM_ReadLargeDescription)->Unit(benchmark::kMillisecond);

// The instrument's own description as the plug-in reads it at start-up.
void BM_ReadTarsel3Description(benchmark::State& state)
{
    ReadDescription(state, TARSEL_DESCRIPTION_FILE);
}
BENCHMARK(BM_ReadTarsel3Description)->Unit(benchmark::kMillisecond);

} // namespace
