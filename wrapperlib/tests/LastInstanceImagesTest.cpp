// The widgets' picture registry lives while some instrument does: the last instance terminated
// lets its images and drawables go (while the toolkit still runs), the next one starts afresh.

#include "RunningInstrumentSupport.h"

#include "LookAndFeel/NorvaneImageManager.h"

#include <juce_graphics/juce_graphics.h>

using namespace RunningInstrument;
using Norvane::JuceNorvaneLib::LookAndFeel::NorvaneImageManager;

namespace {

class LastInstanceImagesTest : public RunningInstrumentTest
{
protected:
    // An instrument of this test alone, initialised, without processing.
    Steinberg::IPtr<BaseController> Initialised()
    {
        CSingleton<Norvane::Resources>::GetInstance().SetResourcesFolder(sBundle->ResourcesFolder());
        auto controller = Steinberg::owned(new BaseController(sBundle->ModulePath()));
        EXPECT_EQ(controller->initialize(&mHost), Steinberg::kResultOk);
        Flush();
        return controller;
    }

    // A picture file the registry knows by its path (its size read from the header).
    static std::string KnownPicture()
    {
        const juce::File file = juce::File::createTempFile(".png");
        juce::Image image(juce::Image::ARGB, 3, 2, true);
        {
            juce::FileOutputStream out(file);
            EXPECT_TRUE(juce::PNGImageFormat().writeImageToStream(image, out));
        }
        const std::string path = file.getFullPathName().toStdString();
        int width = 0;
        int height = 0;
        EXPECT_TRUE(OnMessageThread(
            [&] { return CSingleton<NorvaneImageManager>::GetInstance().GetImageSize(path, width, height); }));
        EXPECT_EQ(width, 3);
        return path;
    }

    static bool Known(const std::string& path)
    {
        return OnMessageThread([&] { return CSingleton<NorvaneImageManager>::GetInstance().FindImage(path) != nullptr; });
    }
};

TEST_F(LastInstanceImagesTest, TheLastInstanceTerminatedDropsThePicturesAndAnEarlierOneKeepsThem)
{
    Steinberg::IPtr<BaseController> first = Initialised();
    Steinberg::IPtr<BaseController> second = Initialised();
    const std::string path = KnownPicture();
    ASSERT_TRUE(Known(path));

    ASSERT_EQ(first->terminate(), Steinberg::kResultOk);
    Flush();
    EXPECT_TRUE(Known(path)) << "another instrument still shows its pictures";

    ASSERT_EQ(second->terminate(), Steinberg::kResultOk);
    Flush();
    EXPECT_FALSE(Known(path)) << "the pictures outlived every instrument";

    // The registry is built again on next use, and works.
    const std::string again = KnownPicture();
    EXPECT_TRUE(Known(again));
    std::filesystem::remove(path);
    std::filesystem::remove(again);
}

} // namespace
