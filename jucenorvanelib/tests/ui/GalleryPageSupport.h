#pragma once

// A family's gallery page: the tiles the root shows, a caption over each state column and
// beside each look row, on the galleries' dark ground, written beside the test program.

#include "UiTestHarness.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include <unistd.h>

namespace UiTest {

struct GalleryGrid
{
    int left;  // x of the first state column; the look captions fill what lies before
    int top;   // y of the first look row; the state captions fill what lies above
    int tileW;
    int tileH;
};

inline juce::Image GalleryPage(juce::Component& root, const GalleryGrid& grid, const std::vector<std::string>& states,
                               const std::vector<std::string>& looks)
{
    const int width = grid.left + static_cast<int>(states.size()) * grid.tileW;
    const int height = grid.top + static_cast<int>(looks.size()) * grid.tileH;
    juce::Image page(juce::Image::ARGB, width, height, true, juce::SoftwareImageType());
    juce::Graphics g(page);
    g.fillAll(juce::Colour(0xff14171a));
    g.drawImageAt(RenderSnapshot(root, {0, 0, width, height}), 0, 0);
    g.setColour(juce::Colour(0xffb0b8c0));
    g.setFont(10.0f);
    for (std::size_t column = 0; column < states.size(); ++column)
        g.drawText(states[column], grid.left + static_cast<int>(column) * grid.tileW, 0, grid.tileW, grid.top,
                   juce::Justification::centred);
    for (std::size_t row = 0; row < looks.size(); ++row)
        g.drawText(looks[row], 4, grid.top + static_cast<int>(row) * grid.tileH, grid.left - 6, grid.tileH - 4,
                   juce::Justification::centredLeft, true);
    return page;
}

// Writes page as fileName beside the test program, replacing an older one. Two runs of one test
// program at once (a stress run, a suite beside a filtered run) write the same page: each writes a
// file of its own and renames it over the page, so that neither ever sees the other's half-written
// or just-deleted file.
inline void WriteGalleryPage(const juce::Image& page, const std::string& fileName)
{
    const juce::File out = juce::File::getSpecialLocation(juce::File::currentExecutableFile)
                               .getParentDirectory()
                               .getChildFile(fileName);
    const juce::File own = out.getSiblingFile(fileName + "." + std::to_string(::getpid()) + ".tmp");
    own.deleteFile();
    {
        juce::FileOutputStream stream(own);
        ASSERT_TRUE(stream.openedOk());
        ASSERT_TRUE(juce::PNGImageFormat().writeImageToStream(page, stream));
    }
    EXPECT_GT(own.getSize(), 1000);
    std::error_code error;
    std::filesystem::rename(own.getFullPathName().toStdString(), out.getFullPathName().toStdString(), error);
    EXPECT_FALSE(error) << out.getFullPathName() << ": " << error.message();
}

} // namespace UiTest
