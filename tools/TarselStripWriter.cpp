// Writes an image strip file (".nstr") from separate frame pictures, in frame order:
//   tarsel_strip_writer [--force] OUT.nstr FRAME1.png [FRAME2.png ...]
// Frames are copied as they are encoded (PNG, JPEG or GIF), each checked to decode whole and to
// have the first frame's size, which the header holds. The strip never replaces one of its frames,
// nor an existing file that is no strip unless --force says so. Exit status 0 on success, 1 when a
// frame cannot be read or used or the strip cannot be written, 2 for a bad command line.
#include "OutputRule.h"

#include "Images/ImageStripFile.h"

#include <iostream>
#include <string>
#include <vector>

namespace {

using Norvane::JuceNorvaneLib::Images::FileAt;

constexpr const char* kUsage = "usage: tarsel_strip_writer [--force] OUT.nstr FRAME1 [FRAME2 ...]\n";

struct Arguments
{
    std::string mOut;
    std::vector<std::string> mFrames;
    bool mForce = false;
    std::string mUnknownOption;
};

Arguments ReadArguments(int argc, char** argv)
{
    Arguments arguments;
    for (int i = 1; i < argc; ++i)
    {
        const std::string argument = argv[i];
        if (argument == "--force")
            arguments.mForce = true;
        else if (argument.starts_with("--"))
            arguments.mUnknownOption = argument;
        else if (arguments.mOut.empty())
            arguments.mOut = argument;
        else
            arguments.mFrames.push_back(argument);
    }
    return arguments;
}

const Norvane::Tools::OutputRule& StripRule()
{
    static const Norvane::Tools::OutputRule rule{"strip", [](const std::filesystem::path& path) {
        const std::string start = Norvane::Tools::ReadFileStart(path, Norvane::JuceNorvaneLib::Images::kImageStripHeaderBytes);
        return Norvane::JuceNorvaneLib::Images::ParseImageStripHeader(reinterpret_cast<const std::uint8_t*>(start.data()),
                                                                      start.size())
            .has_value();
    }};
    return rule;
}

// The strip, written beside the target first so that a failure never leaves a half-written strip.
std::string WriteStrip(const std::vector<juce::MemoryBlock>& frames, const juce::File& target)
{
    if (!target.getParentDirectory().isDirectory())
        return "the folder " + target.getParentDirectory().getFullPathName().toStdString() + " does not exist";
    const juce::TemporaryFile temporary(target);
    std::string error;
    {
        juce::FileOutputStream out(temporary.getFile());
        if (!out.openedOk())
            return "cannot be written: " + out.getStatus().getErrorMessage().toStdString();
        error = Norvane::JuceNorvaneLib::Images::WriteImageStrip(frames, out);
        if (error.empty() && out.getStatus().failed())
            error = out.getStatus().getErrorMessage().toStdString();
    }
    if (error.empty() && !temporary.overwriteTargetFileWithTemporary())
        error = "cannot be replaced";
    return error;
}

} // namespace

int main(int argc, char** argv)
{
    const Arguments arguments = ReadArguments(argc, argv);
    if (!arguments.mUnknownOption.empty() || arguments.mFrames.empty())
    {
        std::cerr << (arguments.mUnknownOption.empty() ? "" : "unknown option " + arguments.mUnknownOption + "\n")
                  << kUsage;
        return 2;
    }
    if (const std::string refusal = Norvane::Tools::RefuseOutput(
            StripRule(), {.mPath = arguments.mOut, .mInputs = arguments.mFrames, .mForce = arguments.mForce});
        !refusal.empty())
    {
        std::cerr << refusal << "\n" << kUsage;
        return 2;
    }
    std::vector<juce::MemoryBlock> frames;
    for (const std::string& path : arguments.mFrames)
    {
        juce::MemoryBlock bytes;
        if (!FileAt(path).existsAsFile() || !FileAt(path).loadFileAsData(bytes))
        {
            std::cerr << "cannot read " << path << (FileAt(path).exists() ? "" : ": no such file") << "\n";
            return 1;
        }
        frames.push_back(std::move(bytes));
    }
    if (const std::string error = WriteStrip(frames, FileAt(arguments.mOut)); !error.empty())
    {
        std::cerr << arguments.mOut << ": " << error << "; nothing was written\n";
        return 1;
    }
    std::cout << arguments.mOut << ": " << frames.size() << " frames\n";
    return 0;
}
