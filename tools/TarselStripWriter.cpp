// Writes an image strip file (".nstr") from separate frame pictures, in frame order:
//   tarsel_strip_writer OUT.nstr FRAME1.png [FRAME2.png ...]
// Frames are copied as they are encoded (PNG, JPEG or GIF); the header's frame size is the first
// frame's. Exit status 0 on success, 1 when a frame cannot be read or used, 2 for a bad command line.
#include "Images/ImageStripFile.h"

#include <iostream>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    if (argc < 3)
    {
        std::cerr << "usage: tarsel_strip_writer OUT.nstr FRAME1 [FRAME2 ...]\n";
        return 2;
    }
    using Norvane::JuceNorvaneLib::Images::FileAt;
    std::vector<juce::MemoryBlock> frames;
    for (int i = 2; i < argc; ++i)
    {
        juce::MemoryBlock bytes;
        if (!FileAt(argv[i]).loadFileAsData(bytes))
        {
            std::cerr << "cannot read " << argv[i] << "\n";
            return 1;
        }
        frames.push_back(std::move(bytes));
    }
    const juce::File target = FileAt(argv[1]);
    // Written beside the target first, so that a failure never leaves a half-written strip behind.
    const juce::TemporaryFile temporary(target);
    std::string error;
    {
        juce::FileOutputStream out(temporary.getFile());
        if (!out.openedOk())
            error = "cannot write " + temporary.getFile().getFullPathName().toStdString();
        else
            error = Norvane::JuceNorvaneLib::Images::WriteImageStrip(frames, out);
        if (error.empty() && out.getStatus().failed())
            error = out.getStatus().getErrorMessage().toStdString();
    }
    if (error.empty() && !temporary.overwriteTargetFileWithTemporary())
        error = "cannot replace " + target.getFullPathName().toStdString();
    if (!error.empty())
    {
        std::cerr << argv[1] << ": " << error << "\n";
        return 1;
    }
    std::cout << argv[1] << ": " << frames.size() << " frames\n";
    return 0;
}
