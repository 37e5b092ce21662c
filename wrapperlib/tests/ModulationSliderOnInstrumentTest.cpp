// A modulation destination knob on a running instrument: while it assigns, a drag edits the
// parameter bound as its amount, as one gesture for the host and one undo step, and the knob's
// own parameter stays where it was.

#include "DragOnInstrumentSupport.h"

#include "DeclarativeUI/ViewComp.h"
#include "EditorHost/JucedUIBuilder.h"
#include "Widgets/Sliders/SliderCreator.h"
#include "Widgets/Sliders/features/WithModulationDisplay.h"

#include <rapidxml/rapidxml.hpp>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace RunningInstrument;
namespace S = Norvane::JuceNorvaneLib::Widgets::Sliders;
namespace DUI = Norvane::JuceNorvaneLib::DeclarativeUI;

juce::MouseEvent Mouse(juce::Component& c, juce::Point<float> at, juce::ModifierKeys mods)
{
    auto source = juce::Desktop::getInstance().getMainMouseSource();
    return juce::MouseEvent(source, at, mods, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &c, &c, juce::Time(), {32.0f, 32.0f},
                            juce::Time(), 1, at != juce::Point<float>(32.0f, 32.0f));
}

class ModulationSliderOnInstrumentTest : public DragOnInstrumentTest
{
protected:
    // The knob on the filter's cutoff with the volume as its amount, built from its element by the
    // slider creator over the instrument's parameters (the builder stays for the knob's life).
    std::unique_ptr<S::ISlider> Knob(BaseController& instrument)
    {
        mRoot = std::make_unique<DUI::ViewComp>("root");
        mBuilder = std::make_unique<JucedUIBuilder>(instrument.EditorBuild(), mRoot.get(), DUI::SShared::Host::Editor);
        mText = R"(<softknob title="Cutoff" type="modulation" param="FREQ_FILTRE1" mod-assign-always-on="1" )"
                R"(mod-dead-zone="0" w="64" h="64"><multiple_params param="VOLUME_VCA1" title="mod-amount"/></softknob>)";
        mText.push_back('\0');
        mDocument.parse<0>(mText.data());
        auto knob = S::CreateSlider(mDocument.first_node(), "Cutoff", nullptr, mBuilder->GetContext());
        knob->setBounds(0, 0, 64, 64);
        return knob;
    }
    void TearDownKnob()
    {
        mBuilder.reset();
        mRoot.reset();
    }

    std::unique_ptr<DUI::ViewComp> mRoot;
    std::unique_ptr<JucedUIBuilder> mBuilder;
    std::string mText;
    rapidxml::xml_document<> mDocument;
};

// 1/375 per pixel: 300 pixels up takes the amount from 0 to 0.8.
TEST_F(ModulationSliderOnInstrumentTest, AnAmountDragIsOneGestureOnTheAmountAndOneUndoStep)
{
    double cutoffBefore = 0.0;
    ExpectADragIsOneGestureAndOneUndoStep<S::ISlider>(
        [&](EditorParamControllerGenerator&, ParamId) {
            // The instance the scenario made last.
            auto knob = Knob(*mControllers.back());
            cutoffBefore = knob->GetSliderValue(-1);
            EXPECT_TRUE(dynamic_cast<S::WithModulationDisplay&>(*knob).IsAssigning());
            return knob;
        },
        [](S::ISlider& knob) {
            const juce::ModifierKeys left(juce::ModifierKeys::leftButtonModifier);
            knob.mouseDown(Mouse(knob, {32.0f, 32.0f}, left));
            for (const float offset : {100.0f, 200.0f, 300.0f})
                knob.mouseDrag(Mouse(knob, {32.0f, 32.0f - offset}, left));
            knob.mouseUp(Mouse(knob, {32.0f, -268.0f}, {}));
        },
        [&](S::ISlider& knob) { EXPECT_DOUBLE_EQ(knob.GetSliderValue(-1), cutoffBefore) << "the knob's own value stays"; });
    OnMessageThread([&] { TearDownKnob(); });
}

} // namespace
