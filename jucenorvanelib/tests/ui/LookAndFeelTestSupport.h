#pragma once

// Text in the look-and-feel tests is drawn with a typeface of solid blocks, so that where text lands
// is known to the pixel whatever fonts the machine has: every printable character is a block half
// an em wide and one font height tall (top of the line to its bottom), and the blocks of a word
// touch. While a BlockFonts lives, every font of the toolkit resolves to that typeface and the
// look and feel's product fonts come from it too.

#include "LookAndFeel/ILookAndFeelFonts.h"
#include "UiTestHarness.h"

#include <CException.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <set>
#include <string>

namespace Norvane::JuceNorvaneLib::Testing {

inline constexpr float kBlockAscent = 0.8f;
inline constexpr float kBlockAdvance = 0.5f;

inline juce::Typeface::Ptr BlockTypeface()
{
    static const juce::Typeface::Ptr typeface = [] {
        auto* face = new juce::CustomTypeface();
        face->setCharacteristics("Block", kBlockAscent, false, false, ' ');
        face->addGlyph(' ', juce::Path(), kBlockAdvance);
        for (juce::juce_wchar c = 33; c < 127; ++c)
        {
            juce::Path block;
            block.addRectangle(0.0f, -kBlockAscent, kBlockAdvance, 1.0f);
            face->addGlyph(c, block, kBlockAdvance);
        }
        return juce::Typeface::Ptr(face);
    }();
    return typeface;
}

// Every toolkit font becomes the block typeface; the look and feel's font files are blocks too,
// except the names in missing, which throw as a missing font file does.
class BlockFonts : public LookAndFeel::ILookAndFeelFonts
{
public:
    explicit BlockFonts(std::set<std::string> missing = {}) : mMissing(std::move(missing))
    {
        juce::LookAndFeel::setDefaultLookAndFeel(&mResolver);
        juce::Typeface::clearTypefaceCache();
        LookAndFeel::InstallLookAndFeelFonts(this);
    }
    ~BlockFonts() override
    {
        LookAndFeel::InstallLookAndFeelFonts(nullptr);
        juce::Typeface::clearTypefaceCache();
        juce::LookAndFeel::setDefaultLookAndFeel(nullptr);
    }
    BlockFonts(const BlockFonts&) = delete;
    BlockFonts& operator=(const BlockFonts&) = delete;

    juce::Font GetFont(const std::string& fileName) override
    {
        if (mMissing.count(fileName) != 0)
            NORVANE_THROW("Font " + fileName + " not existing on folder fonts/");
        return juce::Font(BlockTypeface());
    }
    void Release() override { ++mReleases; }

    int mReleases = 0;

private:
    struct Resolver : juce::LookAndFeel_V4
    {
        juce::Typeface::Ptr getTypefaceForFont(const juce::Font&) override { return BlockTypeface(); }
    };

    Resolver mResolver;
    std::set<std::string> mMissing;
};

// The toolkit, then block fonts (gone before the toolkit).
class LookAndFeelFixture : public UiTest::UiFixture
{
protected:
    BlockFonts mFonts;
};

// Whether any pixel inside the rectangle is not fully transparent.
inline bool AnyPainted(const juce::Image& image, juce::Rectangle<int> area)
{
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (image.getPixelAt(x, y).getAlpha() != 0)
                return true;
    return false;
}

// The smallest rectangle holding every pixel for which keep is true; empty when there is none.
template <class Predicate>
juce::Rectangle<int> BoundsWhere(const juce::Image& image, Predicate keep)
{
    juce::Rectangle<int> bounds;
    bool found = false;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (keep(image.getPixelAt(x, y)))
            {
                const juce::Rectangle<int> pixel(x, y, 1, 1);
                bounds = found ? bounds.getUnion(pixel) : pixel;
                found = true;
            }
    return bounds;
}

// The pixels of exactly that colour: where a shape covers them wholly.
inline juce::Rectangle<int> BoundsOfColour(const juce::Image& image, juce::Colour colour)
{
    return BoundsWhere(image, [colour](juce::Colour pixel) { return pixel == colour; });
}

// Every pixel not fully transparent.
inline juce::Rectangle<int> PaintedBounds(const juce::Image& image)
{
    return BoundsWhere(image, [](juce::Colour pixel) { return pixel.getAlpha() != 0; });
}

} // namespace Norvane::JuceNorvaneLib::Testing
