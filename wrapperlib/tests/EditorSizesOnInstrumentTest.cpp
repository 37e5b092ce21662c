// Tarsel3's editor sizes on a screen of 1920 x 1200: the sizes larger than the screen the editor is
// on are not offered, by the settings menu, by the zoom keys' steps or by the resize corner, so
// that the corner stays on the screen; on a screen that holds them all, all are.

#include "RunningInstrumentSupport.h"

#include "DeclarativeUI/ViewComp.h"
#include "PresetBrowser/Views/BrowserToolbarPreset.h"
#include "EditorHost/JucedUIBuilder.h"
#include "Widgets/ScaleCornerComponent.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>

namespace {

using namespace RunningInstrument;
using namespace Norvane::JuceNorvaneLib::DeclarativeUI;
using Toolbar = Norvane::JuceNorvaneLib::Browser::Views::BrowserToolbarPreset;

class EditorSizesOnInstrumentTest : public RunningInstrumentTest
{
};

TEST_F(EditorSizesOnInstrumentTest, OnlySizesThatFitTheScreenAreOffered)
{
    // Each row is one screen and what the editor must offer on it; `offered` maps a size's menu
    // text to whether its entry is enabled.
    struct Case
    {
        const char* screen;
        int width, height;
        std::map<std::string, bool> offered;
        // The size at which stepping up from 100% ends.
        const char* largestByZoom;
    };
    // Taking the root's 1580 x 1024 below as 100%, 125% is 1975 x 1280, too large for 1920 x 1200
    // but not for 2560 x 1440. 150% is 2370 x 1536: it passes 2560 in width, yet 1536 exceeds
    // 1440, so height alone rules it out there.
    const Case cases[] = {
        {"1920 x 1200", 1920, 1200, {{"75%", true}, {"100%", true}, {"125%", false}, {"150%", false}}, "100%"},
        {"2560 x 1440", 2560, 1440, {{"75%", true}, {"100%", true}, {"125%", true}, {"150%", false}}, "125%"},
        {"3840 x 2160", 3840, 2160, {{"75%", true}, {"100%", true}, {"125%", true}, {"150%", true}}, "150%"},
    };
    BaseController& instrument = MakeInstance();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.screen);
        // A failed ASSERT returns from this lambda only, so the loop still goes on to the next
        // screen.
        OnMessageThread([&] {
            auto root = std::make_unique<ViewComp>("View");
            root->setSize(1580, 1024);
            auto builder = std::make_unique<JucedUIBuilder>(instrument.EditorBuild(), root.get(), SShared::Host::Editor);
            // Answers with the row's screen wherever the point lies, so the sizes offered do not
            // depend on the display the test runs on.
            builder->SetDisplayQuery([&](juce::Point<int>) {
                return UIBuilder::DisplayInfo{juce::Rectangle<int>(0, 0, c.width, c.height), 1.0};
            });
            const auto file = (std::filesystem::path(sBundle->ResourcesFolder()) / "Tarsel3_gui.xml").string();
            ASSERT_TRUE(builder->BuildUI(file, "", "", false, nullptr)) << builder->GetLastError();
            builder->SetResolution("100%");

            auto* toolbar = dynamic_cast<Toolbar*>(builder->FindComponent("ToolbarPreset"));
            ASSERT_NE(toolbar, nullptr);
            // Only ids in the resolution range are collected; comparing whole maps also catches a
            // size that is missing or extra.
            std::map<std::string, bool> offered;
            for (const auto& entry : toolbar->SettingsEntries())
                if (entry.mId >= Toolbar::kFirstResolutionId && entry.mId < Toolbar::kFirstResolutionId + 20)
                    offered[entry.mText] = entry.mEnabled;
            EXPECT_EQ(offered, c.offered) << "the settings menu's sizes";
            // The expectation ties this id to 150%: on 2560 x 1440, where 125% is enabled, the
            // size must still stay at 100%.
            toolbar->ChooseSetting(Toolbar::kFirstResolutionId + 2);
            EXPECT_EQ(builder->GetContext().mCurrentResolution, c.offered.at("150%") ? "150%" : "100%")
                << "a size not offered is not taken";

            // The choice above may have left 150%, so the steps start again from 100%.
            builder->SetResolution("100%");
            // Ends only when a step is refused; steps that wrapped round to the smallest size
            // would loop for ever.
            while (builder->SelectNextResolution())
                ;
            EXPECT_EQ(builder->GetContext().mCurrentResolution, c.largestByZoom) << "Ctrl + steps up to it";

            // The corner dragged far beyond the screen: the editor takes a size that fits, the largest
            // one where the machine's own display lets the drag go that far.
            builder->SetResolution("100%");
            auto* corner = dynamic_cast<Norvane::JuceNorvaneLib::Widgets::ScaleCornerComponent*>(
                builder->FindComponent("ScaleCorner"));
            ASSERT_NE(corner, nullptr);
            // The press position stays at (8, 8) in each event, so the drag reads as 3000 x 2000
            // from it, past even the 3840 x 2160 screen.
            const auto at = [&](float x, float y) {
                const juce::Point<float> point(x, y);
                return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), point,
                                        juce::ModifierKeys::leftButtonModifier, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, corner,
                                        corner, juce::Time(), juce::Point<float>(8.0f, 8.0f), juce::Time(), 1, false);
            };
            corner->mouseDown(at(8.0f, 8.0f));
            corner->mouseDrag(at(8.0f + 3000.0f, 8.0f + 2000.0f));
            EXPECT_LE(root->getHeight(), c.height) << "the drag stays on the screen";
            corner->mouseUp(at(8.0f + 3000.0f, 8.0f + 2000.0f));
            // A reference into the builder's context, so it must be read before the builder is
            // reset.
            const std::string& taken = builder->GetContext().mCurrentResolution;
            EXPECT_TRUE(c.offered.at(taken)) << taken;
            if (c.width == 1920)
            {
                EXPECT_EQ(taken, "100%");
            }
            // The builder was given a raw pointer to the root, so it goes first, and both go on
            // the message thread.
            builder.reset();
            root.reset();
        });
    }
}

} // namespace
