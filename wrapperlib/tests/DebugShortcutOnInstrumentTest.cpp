// The debug tools over the instrument's own editor: without the in-house marker Shift+D stays the
// editor's ordinary key; the debug controller, made the builder's debug listener, picks a real
// control with an Alt-click, the mover moves it and the parameter editor names its parameter.
#include "RunningInstrumentSupport.h"

#include "Debug/DebugController.h"
#include "Debug/DebugShortcut.h"
#include "Debug/SmartComponentMover.h"
#include "Debug/SmartComponentParamEditor.h"
#include "DeclarativeUI/ViewComp.h"
#include "Resources.h"
#include "EditorHost/JucedUIBuilder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace {

using namespace RunningInstrument;
using namespace Norvane::JuceNorvaneLib::DeclarativeUI;

// Builds the instrument's own GUI file and tests the debug key and the debug controller on it. The
// key handler must decline and leave no debug window. The controller, registered as the builder's
// listener, then receives an Alt-click on a control, and its parameter editor and mover work on
// that selection, so the click has to come before either is checked. Everything runs in one call
// on the message thread.
class DebugShortcutOnInstrumentTest : public RunningInstrumentTest
{
};

TEST_F(DebugShortcutOnInstrumentTest, WithoutTheMarkerShiftDIsNoDebugKeyAndAnAltClickPicksARealControl)
{
    BaseController& instrument = MakeInstance();
    OnMessageThread([&] {
        auto root = std::make_unique<ViewComp>("View");
        root->setSize(1580, 1040);
        auto builder = std::make_unique<JucedUIBuilder>(instrument.EditorBuild(), root.get(), SShared::Host::Editor);
        const std::string gui = (std::filesystem::path(sBundle->ResourcesFolder()) / "Tarsel3_gui.xml").string();
        ASSERT_TRUE(builder->BuildUI(gui, "", "", false, nullptr)) << builder->GetLastError();

        const std::filesystem::path marker =
            std::filesystem::path(Norvane::Resources::GetInstance().GetProgramDataFolder()) / "Norvane" / "debugmode.txt";
        // With the marker present the key checks below would prove nothing, so the test stops
        // here.
        ASSERT_FALSE(std::filesystem::exists(marker)) << marker;
        // The cast gives both elements the type int: a lone flag is an enum value, while two flags
        // joined by "|" are already an int, and the list needs one type.
        for (const int modifiers : {static_cast<int>(juce::ModifierKeys::shiftModifier),
                                    juce::ModifierKeys::shiftModifier | juce::ModifierKeys::ctrlModifier})
            EXPECT_FALSE(Norvane::JuceNorvaneLib::Debug::HandleDebugShortcut(*builder, juce::KeyPress('D', modifiers, 'D')));
        EXPECT_EQ(builder->GetDebugWindow(), nullptr);

        Norvane::JuceNorvaneLib::Debug::DebugController controller(nullptr, false);
        controller.setSize(500, 680);
        builder->SetDebugListener(&controller);
        SmartComponent* control = builder->FindComponent("Ctl_VOLUME_VCA1");
        ASSERT_NE(control, nullptr);
        ASSERT_TRUE(control->IsDebugListened());
        const auto base = control->MakeSyntheticMouseEvent();
        // Built by hand to carry Alt with the left button; the synthetic event only lends its
        // input source. Position and mouse-down position are equal, so this is a click and no
        // drag.
        const juce::MouseEvent altClick(base.source, {1.0f, 1.0f},
                                        juce::ModifierKeys(juce::ModifierKeys::altModifier |
                                                           juce::ModifierKeys::leftButtonModifier),
                                        0.0f, 0.0f, 0.0f, 0.0f, 0.0f, control, control, juce::Time(), {1.0f, 1.0f},
                                        juce::Time(), 1, false);
        const float before = static_cast<float>(instrument.getParamNormalized(*instrument.Params().FindParamId(0, "VOLUME_VCA1")));
        control->mouseDown(altClick);
        control->mouseUp(altClick);
        ASSERT_EQ(controller.GetSelected(), control);
        EXPECT_EQ(static_cast<float>(instrument.getParamNormalized(*instrument.Params().FindParamId(0, "VOLUME_VCA1"))), before)
            << "the pick is no edit";
        EXPECT_FALSE(controller.GetParamEditor().GetAttributeText("param").empty());
        // For example "0.5000": one digit, the point and four decimals.
        EXPECT_EQ(controller.GetParamEditor().GetAttributeText("val").size(), 6u) << "four decimals";

        auto& mover = controller.GetMover();
        juce::TextEditor& x = mover.FindAttributeEditor("x")->GetEditor();
        // The field takes arithmetic: "10+5" puts the control at x = 15. Passing false sends no
        // change message, so it is the Return below that applies the text.
        x.setText("10+5", false);
        mover.textEditorReturnKeyPressed(x);
        EXPECT_EQ(control->getX(), 15);
        // The listener is withdrawn and the selection dropped while the control still exists; only
        // then do the builder and its root go. The controller itself is destroyed last, at the end
        // of the lambda.
        builder->SetDebugListener(nullptr);
        controller.ClearSelection();
        builder.reset();
        root.reset();
    });
}

} // namespace
