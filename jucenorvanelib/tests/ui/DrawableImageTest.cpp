#include "Graphics/DrawableImage.h"
#include "ImageTestSupport.h"
#include "LookAndFeel/NorvaneImageManager.h"
#include "TestSharedContext.h"
#include "UiTestHarness.h"
#include "XmlSnippet.h"

#include <Resources.h>
#include <TempFolder.h>

#include <gtest/gtest.h>

using Norvane::JuceNorvaneLib::Graphics::DrawableImage;
using Norvane::JuceNorvaneLib::LookAndFeel::NorvaneImageManager;
using Norvane::JuceNorvaneLib::Testing::TestSharedContext;
using Norvane::JuceNorvaneLib::Testing::XmlSnippet;

namespace {

class DrawableImageTest : public UiTest::UiFixture
{
protected:
    DrawableImageTest()
    {
        mFolder.Write("imgtest/red.png", ImageTest::Png(10, 10, juce::Colours::red));
        CSingleton<Norvane::Resources>::GetInstance().SetResourcesFolder(mFolder.Slash());
    }
    ~DrawableImageTest() override
    {
        CSingleton<Norvane::Resources>::GetInstance().SetResourcesFolder(mSaved);
        CSingleton<NorvaneImageManager>::GetInstance().ClearCaches();
    }

    juce::Image Render(const std::string& attributes, DrawableImage& drawable)
    {
        drawable.SetBounds({0, 0, 40, 40});
        XmlSnippet xml("<drawable-image title=\"i\" " + attributes + "/>");
        drawable.InitFromXML(xml.Node(), nullptr, mContext, "", true);
        return UiTest::RenderWith(40, 40, [&](juce::Graphics& g) { drawable.Draw(g); });
    }

    std::string mSaved = CSingleton<Norvane::Resources>::GetInstance().GetResourcesFolder();
    TestSupport::TempFolder mFolder;
    TestSharedContext mContext;
};

TEST_F(DrawableImageTest, ThePictureIsFoundStretchedAndClippedToRoundedCorners)
{
    DrawableImage square;
    const juce::Image plain = Render(R"(bg-image="imgtest/red.png")", square);
    EXPECT_EQ(square.GetImageName(), mFolder.Slash() + "imgtest/red.png");
    EXPECT_EQ(plain.getPixelAt(1, 1), juce::Colours::red);
    EXPECT_EQ(plain.getPixelAt(38, 38), juce::Colours::red);

    DrawableImage rounded;
    const juce::Image clipped = Render(R"(bg-image="imgtest/red.png" rounded-corners-size="12")", rounded);
    EXPECT_EQ(clipped.getPixelAt(1, 1).getAlpha(), 0);
    EXPECT_EQ(clipped.getPixelAt(20, 20), juce::Colours::red);
}

TEST_F(DrawableImageTest, AMissingPictureKeepsItsNameAndPaintsLikeAPlainDrawable)
{
    DrawableImage missing;
    const juce::Image image = Render(R"(bg-image="imgtest/nowhere.png" bg-color="#ff0000ff")", missing);
    EXPECT_EQ(missing.GetImageName(), "imgtest/nowhere.png");
    EXPECT_EQ(image.getPixelAt(20, 20), juce::Colours::blue);
}

} // namespace
