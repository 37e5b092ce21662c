#include "LookAndFeel/NFont.h"
#include "LookAndFeel/SharedTypefaces.h"

#include "ExceptionText.h"
#include "LogTestSupport.h"
#include "ShippedFonts.h"

#include <CException.h>
#include <CLog.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

using Norvane::CException;
using Norvane::JuceNorvaneLib::LookAndFeel::NFont;
using Norvane::JuceNorvaneLib::Testing::MessageOf;
using Norvane::JuceNorvaneLib::Testing::ShippedFonts;

namespace fs = std::filesystem;

namespace {

class FontRegistryTest : public ::testing::Test
{
protected:
    juce::ScopedJuceInitialiser_GUI mToolkit;
};

// A resources folder of the test's own, with a "fonts" folder that the test fills.
class OwnResources
{
public:
    OwnResources() : mRoot(fs::temp_directory_path() / ("tarsel-fonts-" + std::to_string(::getpid())))
    {
        fs::remove_all(mRoot);
        fs::create_directories(mRoot / "fonts");
    }
    ~OwnResources() { fs::remove_all(mRoot); }

    std::string Folder() const { return mRoot.string(); }
    fs::path Font(const std::string& name) const { return mRoot / "fonts" / name; }
    void CopyShipped(const std::string& shipped, const std::string& as) const
    {
        fs::copy_file(fs::path(TARSEL_SHIPPED_FONTS_FOLDER) / "fonts" / shipped, Font(as),
                      fs::copy_options::overwrite_existing);
    }
    void Write(const std::string& name, const std::string& bytes) const
    {
        std::ofstream(Font(name), std::ios::binary) << bytes;
    }

private:
    fs::path mRoot;
};

TEST_F(FontRegistryTest, ShippedFontsAreFoundByFileNameWithTheirFamilyAndStyle)
{
    struct Case
    {
        const char* name;
        const char* family;
        const char* style;
    };
    const Case cases[] = {
        {"Inter-Regular.ttf", "Inter", "Regular"},
        {"Inter-SemiBold.ttf", "Inter", "Semi Bold"},
        {"fontawesome-webfont.ttf", "FontAwesome", "Regular"},
        {"Norvane.ttf", "Norvane", "Regular"},
    };
    ShippedFonts fonts;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const juce::Font font = ShippedFonts::Registry().GetFont(c.name);
        EXPECT_EQ(font.getTypefaceName(), c.family);
        EXPECT_EQ(font.getTypefaceStyle(), c.style);
        EXPECT_FLOAT_EQ(font.getHeight(), 14.0f);
        // A typeface made from the file, not a stand-in: it has glyphs.
        EXPECT_GT(font.getStringWidthFloat(c.name[0] == 'N' ? juce::String::charToString(0xE905) : "Hello"), 0.0f);
    }
}

TEST_F(FontRegistryTest, IconFontHoldsTheGlyphsTheWidgetsDraw)
{
    ShippedFonts fonts;
    const juce::Font icons = ShippedFonts::Registry().GetFont("Norvane.ttf").withHeight(40.0f);
    const juce::Typeface::Ptr typeface = icons.getTypefacePtr();
    ASSERT_NE(typeface, nullptr);
    for (const juce::juce_wchar code : {0xE900, 0xE905, 0xE908, 0xE90E, 0xE913, 0xE97D, 0xE9F1, 0xE9F2, 0xE9FE, 0xEA0A,
                                        0xEA12, 0xEA16, 0xEA1A, 0xEA1B, 0xEA1C, 0xEA46, 0xEA48, 0xEA4A, 0xEA82, 0xEAAC,
                                        0xEAAD, 0xEB2B})
    {
        SCOPED_TRACE(static_cast<int>(code));
        juce::Path outline;
        juce::GlyphArrangement glyphs;
        glyphs.addLineOfText(icons, juce::String::charToString(code), 0.0f, 40.0f);
        ASSERT_EQ(glyphs.getNumGlyphs(), 1);
        glyphs.createPath(outline);
        EXPECT_FALSE(outline.isEmpty());
    }
}

TEST_F(FontRegistryTest, PlaceholderNamesAreTypefacesAndOtherCasesAreFileNames)
{
    ShippedFonts fonts;
    NFont& registry = ShippedFonts::Registry();
    const juce::StringArray& names = registry.GetTypefaceNames();
    ASSERT_GE(names.size(), 3);
    EXPECT_EQ(names[names.size() - 3], "<Sans-Serif>");
    EXPECT_EQ(names[names.size() - 2], "<Serif>");
    EXPECT_EQ(names[names.size() - 1], "<Monospaced>");

    EXPECT_EQ(registry.GetFont("<Sans-Serif>").getTypefaceName(), juce::Font::getDefaultSansSerifFontName());
    // Another letter case is no typeface name: it is looked for as a file and not found.
    try
    {
        registry.GetFont("<sans-serif>");
        FAIL() << "a name in another case matched a typeface";
    }
    catch (const CException& error)
    {
        EXPECT_EQ(MessageOf(error), "Font <sans-serif> not existing on folder fonts/");
    }
}

TEST_F(FontRegistryTest, FileIsReadOnceAndTheFirstRequestedNameOfAFamilyIsKept)
{
    OwnResources resources;
    resources.CopyShipped("Inter-Regular.ttf", "Inter-Regular.ttf");
    resources.CopyShipped("Inter-SemiBold.ttf", "Inter-SemiBold.ttf");
    ShippedFonts fonts(resources.Folder());
    NFont& registry = ShippedFonts::Registry();

    EXPECT_EQ(registry.GetFontName("Inter"), "Inter");
    const juce::Font first = registry.GetFont("Inter-SemiBold.ttf");
    registry.GetFont("Inter-Regular.ttf");
    EXPECT_EQ(registry.GetFontName("Inter"), "Inter-SemiBold.ttf");

    // Gone from disk, still handed out: the font was kept, not read again.
    fs::remove(resources.Font("Inter-SemiBold.ttf"));
    const juce::Font again = registry.GetFont("Inter-SemiBold.ttf");
    EXPECT_EQ(again.getTypefaceStyle(), first.getTypefaceStyle());
    EXPECT_EQ(again.getTypefacePtr(), first.getTypefacePtr());
}

TEST_F(FontRegistryTest, FailuresAreNotKeptSoTheNextRequestTriesAgain)
{
    OwnResources resources;
    ShippedFonts fonts(resources.Folder());
    NFont& registry = ShippedFonts::Registry();

    try
    {
        registry.GetFont("Later.ttf");
        FAIL() << "a missing font file gave a font";
    }
    catch (const CException& error)
    {
        EXPECT_EQ(MessageOf(error), "Font Later.ttf not existing on folder fonts/");
    }
    resources.CopyShipped("Norvane.ttf", "Later.ttf");
    EXPECT_EQ(registry.GetFont("Later.ttf").getTypefaceName(), "Norvane");

    // Bytes of which no typeface can be made give the plain font, until the file is mended.
    // The stand-in is announced as the file that could not be loaded, each time it is asked for.
    resources.Write("Broken.ttf", "not a font at all");
    for (int request = 0; request < 2; ++request)
    {
        TestSupport::LogRecorder recorder;
        juce::Font plain;
        {
            TestSupport::ScopedLogCapture capture({{"gui", CLog::Error}}, &recorder);
            plain = registry.GetFont("Broken.ttf");
        }
        EXPECT_EQ(plain.getTypefaceName(), juce::Font::getDefaultSansSerifFontName());
        EXPECT_EQ(std::count_if(recorder.lines.begin(), recorder.lines.end(),
                                [](const std::string& line) {
                                    return line.find("Font Broken.ttf could not be loaded.") != std::string::npos;
                                }),
                  1)
            << "request " << request;
    }
    resources.CopyShipped("Inter-Regular.ttf", "Broken.ttf");
    EXPECT_EQ(registry.GetFont("Broken.ttf").getTypefaceName(), "Inter");
}

// A caller that needs a font's own glyphs learns there is none instead of getting the plain font,
// which would draw boxes for them; the fault is logged once, and GetFont keeps its stand-in.
TEST_F(FontRegistryTest, TryGetFontAnswersNothingForANameThatGivesNoFontOfItsOwn)
{
    OwnResources resources;
    resources.CopyShipped("Norvane.ttf", "Icons.ttf");
    resources.Write("Junk.ttf", std::string(4096, 'x'));
    ShippedFonts fonts(resources.Folder());
    NFont& registry = ShippedFonts::Registry();
    struct Case
    {
        const char* name;
        // The family of the font answered; null for none.
        const char* family;
    };
    const Case cases[] = {
        {"Icons.ttf", "Norvane"},
        // The system's placeholder is a font of its own, though it is also the stand-in's name.
        {"<Sans-Serif>", "<Sans-Serif>"},
        {"Junk.ttf", nullptr},
        {"Missing.ttf", nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        TestSupport::LogRecorder recorder;
        std::optional<juce::Font> font;
        {
            TestSupport::ScopedLogCapture capture({{"gui", CLog::Error}}, &recorder);
            font = registry.TryGetFont(c.name);
        }
        ASSERT_EQ(font.has_value(), c.family != nullptr);
        if (font)
        {
            EXPECT_EQ(font->getTypefaceName(), c.family);
        }
        // The registry's own lines; the resources' search for a missing file warns apart.
        const auto faults = std::count_if(recorder.lines.begin(), recorder.lines.end(), [&](const std::string& line) {
            return line.find("| gui ") != std::string::npos && line.find(c.name) != std::string::npos;
        });
        EXPECT_EQ(faults, c.family != nullptr ? 0 : 1);
    }

    // GetFont still stands the plain font in for the junk file and throws for the missing one.
    EXPECT_EQ(registry.GetFont("Junk.ttf").getTypefaceName(), juce::Font::getDefaultSansSerifFontName());
    EXPECT_THROW(registry.GetFont("Missing.ttf"), CException);
    // Nothing failed was kept: the mended file is read.
    resources.CopyShipped("Inter-Regular.ttf", "Junk.ttf");
    const std::optional<juce::Font> mended = registry.TryGetFont("Junk.ttf");
    ASSERT_TRUE(mended.has_value());
    EXPECT_EQ(mended->getTypefaceName(), "Inter");
}

// The registry goes with the last editor's look and feel; the typeface made from a file outlives
// it, with the glyphs it loaded, so the next instance's editor loads none again. A file whose bytes
// changed gives a typeface of its own.
TEST_F(FontRegistryTest, AFreshRegistryHandsOutTheTypefaceAnEarlierOneMadeOfTheSameBytes)
{
    OwnResources resources;
    resources.CopyShipped("Inter-Regular.ttf", "Text.ttf");
    juce::Typeface::Ptr first;
    {
        ShippedFonts fonts(resources.Folder());
        first = ShippedFonts::Registry().GetFont("Text.ttf").getTypefacePtr();
        ASSERT_NE(first, nullptr);
        EXPECT_GT(ShippedFonts::Registry().GetFont("Text.ttf").getStringWidthFloat("Glyphs"), 0.0f);
    }
    {
        ShippedFonts fonts(resources.Folder());
        EXPECT_EQ(ShippedFonts::Registry().GetFont("Text.ttf").getTypefacePtr(), first);
    }
    resources.CopyShipped("Inter-SemiBold.ttf", "Text.ttf");
    ShippedFonts fonts(resources.Folder());
    const juce::Font changed = ShippedFonts::Registry().GetFont("Text.ttf");
    EXPECT_NE(changed.getTypefacePtr(), first);
    EXPECT_EQ(changed.getTypefaceStyle(), "Semi Bold");
}

// The toolkit keeps the system typefaces it made only while it runs (its cache goes with it, as a
// cleared cache does here): served from the store, a font of the system's typeface gets the one
// made before, with its glyphs.
TEST_F(FontRegistryTest, ASystemTypefaceMadeOnceIsTheOneOfTheSameFontAfterTheToolkitsCacheWent)
{
    using Norvane::JuceNorvaneLib::LookAndFeel::SharedTypefaces;
    SharedTypefaces::ServeSystemFonts();
    const juce::Font plain(juce::Font::getDefaultSansSerifFontName(), 14.0f, juce::Font::plain);
    const juce::Typeface::Ptr first = plain.getTypefacePtr();
    ASSERT_NE(first, nullptr);
    EXPECT_GT(plain.getStringWidthFloat("Glyphs"), 0.0f);
    juce::Typeface::clearTypefaceCache();
    SharedTypefaces::ServeSystemFonts();
    const juce::Font again(juce::Font::getDefaultSansSerifFontName(), 18.0f, juce::Font::plain);
    EXPECT_EQ(again.getTypefacePtr(), first);
    // Another style is a typeface of its own.
    const juce::Font bold(juce::Font::getDefaultSansSerifFontName(), 14.0f, juce::Font::bold);
    EXPECT_NE(bold.getTypefacePtr(), first);
}

TEST_F(FontRegistryTest, ReleasedRegistryStartsAfresh)
{
    OwnResources resources;
    resources.CopyShipped("Norvane.ttf", "Icons.ttf");
    {
        ShippedFonts fonts(resources.Folder());
        EXPECT_EQ(ShippedFonts::Registry().GetFont("Icons.ttf").getTypefaceName(), "Norvane");
    }
    fs::remove(resources.Font("Icons.ttf"));
    ShippedFonts fonts(resources.Folder());
    EXPECT_THROW(ShippedFonts::Registry().GetFont("Icons.ttf"), CException);
}

} // namespace
