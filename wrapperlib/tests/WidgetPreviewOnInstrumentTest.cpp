// The widget editor's preview over the running instrument: the instrument's preset manager hands
// over the instrument's own builder, so a widget of the instrument's description is built with the
// description's styles and bound to the instrument's parameter, and its pixels follow that value.
#include "RunningInstrumentSupport.h"

#include "EditorViews/MainEditor.h"
#include "Authoring/WidgetEditor/WidgetPreview.h"
#include "DeclarativeUI/Builder/IEditorBuilders.h"
#include "DeclarativeUI/SmartComponent.h"
#include "UiTestHarness.h"
#include "EditorHost/JucedUIBuilder.h"
#include "PresetHosting/PresetHosting.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

namespace {

using namespace RunningInstrument;
using namespace Norvane::JuceNorvaneLib::DeclarativeUI;
namespace WE = Norvane::JuceNorvaneLib::Debug;

class WidgetPreviewOnInstrumentTest : public RunningInstrumentTest
{
};

// The editor's level knob of amp 1, as the description writes it, styled by the description.
constexpr const char* kVolumeKnob =
    R"(<softknob title="Ctl_VOLUME_VCA1" param="VOLUME_VCA1" x="0" y="0" w="36" h="36" predefined-style="Knob"/>)";

TEST_F(WidgetPreviewOnInstrumentTest, AnInstrumentWidgetIsPreviewedWithTheInstrumentsBuilderAndValue)
{
    BaseController& instrument = MakeInstance();
    OnMessageThread([&] {
        auto* manager = instrument.PresetHost().Manager();
        ASSERT_NE(manager, nullptr);
        auto* builders = dynamic_cast<Norvane::JuceNorvaneLib::DeclarativeUI::IEditorBuilders*>(manager);
        ASSERT_NE(builders, nullptr) << "the plug-in's preset manager offers its builders";
        EXPECT_EQ(builders->GetUIBuilder(), nullptr) << "no editor is built yet";

        SmartComponent target("widget-previewer");
        target.setSize(200, 120);
        WE::WidgetPreview preview(manager, target, WE::WidgetEditorSettings{sBundle->ResourcesFolder(), "Tarsel3"});
        const auto volume = *instrument.Params().FindParamId(0, "VOLUME_VCA1");
        const auto render = [&](double value) {
            EXPECT_EQ(instrument.setParamNormalized(volume, value), Steinberg::kResultOk);
            EXPECT_TRUE(preview.Build(kVolumeKnob, {}, {}));
            EXPECT_NE(dynamic_cast<JucedUIBuilder*>(preview.GetBuilder()), nullptr)
                << "the instrument's builder, not the stand-alone one";
            return UiTest::RenderSnapshot(target);
        };
        const juce::Image low = render(0.0);
        SmartComponent* knob = preview.GetBuilder() ? preview.GetBuilder()->FindComponent("Ctl_VOLUME_VCA1") : nullptr;
        ASSERT_NE(knob, nullptr);
        EXPECT_EQ(knob->getWidth(), 36) << "the description's geometry";
        const juce::Rectangle<int> area = target.getLocalArea(knob, knob->getLocalBounds());
        const juce::Image high = render(1.0);

        int painted = 0;
        int changed = 0;
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
            {
                painted += low.getPixelAt(x, y).getAlpha() > 0 ? 1 : 0;
                changed += low.getPixelAt(x, y) != high.getPixelAt(x, y) ? 1 : 0;
            }
        EXPECT_GT(painted, 36 * 36 / 4) << "the knob's strip is drawn";
        EXPECT_GT(changed, 20) << "the knob shows the instrument's value";
    });
}

// The editor's builder is refused, naming its slot, until an editor is built; the preset manager's
// query, which the previews ask first, answers none meanwhile. Once built, both give the editor's.
TEST_F(WidgetPreviewOnInstrumentTest, TheControllerRefusesItsBuilderUntilAnEditorIsBuiltWhileThePreviewsQueryAnswersNone)
{
    BaseController& instrument = MakeInstance();
    OnMessageThread([&] {
        auto* manager = dynamic_cast<Norvane::JuceNorvaneLib::DeclarativeUI::IEditorBuilders*>(
            instrument.PresetHost().Manager());
        ASSERT_NE(manager, nullptr);
        try
        {
            instrument.Editor().GetUIBuilder();
            ADD_FAILURE() << "no editor is built yet";
        }
        catch (const std::runtime_error& error)
        {
            EXPECT_EQ(std::string(error.what()), "No UI builder available for this slot idx: 0");
        }
        EXPECT_EQ(manager->GetUIBuilder(), nullptr);

        ASSERT_TRUE(instrument.Editor().BuildInterface(false));
        ASSERT_NE(instrument.Editor().GetBuilder(), nullptr);
        EXPECT_EQ(instrument.Editor().GetUIBuilder(), instrument.Editor().GetBuilder());
        EXPECT_EQ(manager->GetUIBuilder(), instrument.Editor().GetBuilder());
    });
}

} // namespace
