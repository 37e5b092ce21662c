#pragma once

// What the keyboard tests share: 25 note parameters ("Note 1".."Note 25", consecutive ids from
// kNote1) over the cable fixture's store, and a soft keyboard of two octaves from C 60 (14 white
// keys) at 700 x 80 on the fixture's root.

#include "CablesTestSupport.h"

#include "ui/ImageTestSupport.h"

#include "Widgets/CablesKeyboards/SoftKeyboard.h"

#include <gtest/gtest.h>

#include <string>

namespace CablesTest {

using Norvane::JuceNorvaneLib::Widgets::SoftKeyboard;

inline constexpr std::uint32_t kNote1 = 100;

// The value a press of the velocity writes into its note parameter.
inline float V(int velocity)
{
    return static_cast<float>(velocity) * (1.0f / 127.0f);
}
inline constexpr int kNotes = 25;

inline std::string Keyboard(const std::string& extra = "", int y = 320)
{
    return R"(<soft-keyboard title="Keys" x="0" y=")" + std::to_string(y)
           + R"(" w="700" h="80" param="Note 1" nb-keys="24" first-midi-note="60" )" + extra + ">"
           + R"(<button title="Keys White Key Template" x="0" y="0" w="48" h="80" bg-color="ffe8e8e8" bg-active-color="ff4fc3f7"/>)"
           + R"(<button title="Keys Black Key Template" x="0" y="0" w="28" h="50" bg-color="ff202020" bg-active-color="ff4fc3f7"/>)"
           + "</soft-keyboard>";
}

// The pictures of an image keyboard of five keys, C 60 to E 64, in folder dir: white keys 20 x 80
// at x 0, 20, 40 with the corners the black keys cover left transparent, black keys 12 wide (opaque down to y 50) at 14
// and 34. Released keys are light grey and near black, pressed ones blue. With split, the white
// keys come as a top part (above y 50) and a bottom part (the rest).
inline constexpr std::uint32_t kKeyUp = 0xffe8e8e8, kBlackUp = 0xff202020, kKeyDown = 0xff4fc3f7, kBlackDown = 0xff0288d1;

// Every key picture is as tall as the keyboard: a black key is opaque over its upper 50 rows only.
inline std::string BlackKey(juce::Colour colour)
{
    juce::Image image(juce::Image::ARGB, 12, 80, true, juce::SoftwareImageType());
    image.clear({0, 0, 12, 50}, colour);
    return ImageTest::Encode(image, juce::PNGImageFormat());
}

inline std::vector<std::pair<std::string, std::string>> KeyImages(bool split)
{
    std::vector<std::pair<std::string, std::string>> files;
    const int whites[][2] = {{60, 0}, {62, 20}, {64, 40}};
    for (const auto& [note, x] : whites)
        for (const bool down : {false, true})
        {
            const auto shaped = [&](int fromY, int toY) {
                juce::Image image(juce::Image::ARGB, 20, 80, true, juce::SoftwareImageType());
                image.clear({0, fromY, 20, toY - fromY}, juce::Colour(down ? kKeyDown : kKeyUp));
                if (note != 60)
                    image.clear({0, 0, 6, 50});
                if (note != 64)
                    image.clear({14, 0, 6, 50});
                return ImageTest::Encode(image, juce::PNGImageFormat());
            };
            const std::string name = std::string("key_") + (down ? "down" : "up") + "_" + std::to_string(note)
                                     + "_bounds_" + std::to_string(x) + "_" + std::to_string(x + 20);
            if (split)
            {
                files.emplace_back(name + "_top.png", shaped(0, 50));
                files.emplace_back(name + "_bottom.png", shaped(50, 80));
            }
            else
                files.emplace_back(name + ".png", shaped(0, 80));
        }
    for (const auto& [note, x] : {std::pair{61, 14}, std::pair{63, 34}})
        for (const bool down : {false, true})
            files.emplace_back(std::string("key_") + (down ? "down" : "up") + "_" + std::to_string(note) + "_bounds_"
                                   + std::to_string(x) + "_" + std::to_string(x + 12) + ".png",
                               BlackKey(juce::Colour(down ? kBlackDown : kBlackUp)));
    return files;
}

inline std::string ImageKeyboard(const std::string& extra = "", const std::string& dir = "keys", int x = 0, int y = 320)
{
    return R"(<keyboard title="Piano" x=")" + std::to_string(x) + R"(" y=")" + std::to_string(y)
           + R"(" w="60" h="80" param="Note 1" img-path=")" + dir + R"(" midi-first="60" nb-keys="5" )" + extra + "/>";
}

// The picture folder of an eight-positions keyboard of five keys, C 60 to E 64, in folder dir
// (with its info.txt): white keys 20 x 60 at x 0, 20, 40 with the corners the black keys cover
// left transparent, black keys 12 x 60 (opaque down to y 36) at 14 and 34. Every picture of
// position P is filled with kPositionColours[P - 1] (black keys: kBlackPositionColours). D has all
// eight positions, its pressed picture (position 2) one pixel right, and a lower layer: its upper
// pictures hold its top between the black keys, its lower ones its bottom (below y 36). C, C#, D#
// and E have positions 1 and 2 only.
inline constexpr std::uint32_t kPositionColours[8] = {0xffe8e8e8, 0xff4fc3f7, 0xffffb74d, 0xff81c784,
                                                      0xffba68c8, 0xffe57373, 0xfffff176, 0xff4db6ac};
inline constexpr std::uint32_t kBlackPositionColours[2] = {0xff202020, 0xff0288d1};

inline std::vector<std::pair<std::string, std::string>> EightPositionImages(const std::string& dir = "eight")
{
    std::vector<std::pair<std::string, std::string>> files{{dir + "/info.txt", "eight-positions keyboard"}};
    const auto picture = [](int w, juce::Colour colour, const std::vector<juce::Rectangle<int>>& clear,
                            juce::Rectangle<int> fill) {
        juce::Image image(juce::Image::ARGB, w, 60, true, juce::SoftwareImageType());
        image.clear(fill, colour);
        for (const juce::Rectangle<int>& r : clear)
            image.clear(r);
        return ImageTest::Encode(image, juce::PNGImageFormat());
    };
    const auto add = [&](int note, const std::string& layer, int position, int x, const std::string& content) {
        files.emplace_back(dir + "/key_" + std::to_string(note) + "/" + layer + "pos_" + std::to_string(position) + "_x_"
                               + std::to_string(x) + ".png",
                           content);
    };
    for (int p = 1; p <= 2; ++p)
    {
        const juce::Colour white(kPositionColours[p - 1]);
        add(60, "", p, 0, picture(20, white, {{14, 0, 6, 36}}, {0, 0, 20, 60}));
        add(64, "", p, 40, picture(20, white, {{0, 0, 6, 36}}, {0, 0, 20, 60}));
        for (const auto& [note, x] : {std::pair{61, 14}, std::pair{63, 34}})
            add(note, "", p, x, picture(12, juce::Colour(kBlackPositionColours[p - 1]), {}, {0, 0, 12, 36}));
    }
    for (int p = 1; p <= 8; ++p)
    {
        const juce::Colour colour(kPositionColours[p - 1]);
        add(62, "", p, p == 2 ? 21 : 20, picture(20, colour, {}, {6, 0, 8, 36}));
        add(62, "lower_", p, p == 2 ? 21 : 20, picture(20, colour, {}, {0, 36, 20, 24}));
    }
    return files;
}

inline std::string EightKeysXml(const std::string& extra = "", const std::string& dir = "eight", int x = 0,
                                          int y = 320, int size = 120)
{
    return R"(<eight-positions-keyboard title="Eight" x=")" + std::to_string(x) + R"(" y=")" + std::to_string(y)
           + R"(" w=")" + std::to_string(size) + R"(" h=")" + std::to_string(size) + R"(" param="Note 1" img-path=")"
           + dir + R"(" midi-first="60" nb-keys="5" )" + extra + "/>";
}

class KeyboardFixture : public Fixture
{
protected:
    KeyboardFixture()
    {
        for (int n = 0; n < kNotes; ++n)
            mStore.mParams[kNote1 + static_cast<std::uint32_t>(n)] =
                UiTest::NamedParam("Note " + std::to_string(n + 1), 0.0f, 0.0f);
    }
    SoftKeyboard& Keys() const { return *Find<SoftKeyboard>("Keys"); }
    void WriteKeyImages(const std::string& dir = "keys", bool split = false)
    {
        for (const auto& [name, content] : KeyImages(split))
            mFolder.Write(dir + "/" + name, content);
    }
    void WriteEightPositionImages(const std::string& dir = "eight")
    {
        for (const auto& [name, content] : EightPositionImages(dir))
            mFolder.Write(name, content);
    }
    // Every write of the note parameters of the five keys from C 60, as (note, value), in order.
    std::vector<std::pair<int, float>> NoteWrites() const
    {
        std::vector<std::pair<int, float>> writes;
        for (const UiTest::Write& w : mStore.mWrites)
            if (w.mParamId >= kNote1 && w.mParamId < kNote1 + 5)
                writes.emplace_back(60 + static_cast<int>(w.mParamId - kNote1), w.mValue);
        return writes;
    }
    // Every write framed by its own begin and end of gesture on its own parameter.
    void ExpectOneGesturePerWrite() const
    {
        ASSERT_EQ(mStore.mGestures.size(), 2 * mStore.mWrites.size());
        for (std::size_t i = 0; i < mStore.mWrites.size(); ++i)
        {
            EXPECT_EQ(mStore.mGestures[2 * i], std::make_pair(mStore.mWrites[i].mParamId, true)) << i;
            EXPECT_EQ(mStore.mGestures[2 * i + 1], std::make_pair(mStore.mWrites[i].mParamId, false)) << i;
        }
    }
    // The writes of one note parameter, in order.
    std::vector<float> WritesOf(int note) const
    {
        std::vector<float> values;
        for (const UiTest::Write& w : mStore.mWrites)
            if (w.mParamId == kNote1 + static_cast<std::uint32_t>(note))
                values.push_back(w.mValue);
        return values;
    }
};

} // namespace CablesTest
