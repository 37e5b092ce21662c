// Tarsel3's own tours on its real editor, built by the plug-in's builder over a running instrument:
// the list offers them, a tour dims the editor but for its zones, switches pages, plugs its cable
// (the host reads it, one gesture and one undo step) and steps with Next, Prev and Close.

#include "RunningInstrumentSupport.h"

#include "DeclarativeUI/ViewComp.h"
#include "VST3/JucedUIBuilder.h"
#include "Widgets/Button.h"
#include "Widgets/Tutorials/TutoFocusComponent.h"
#include "Widgets/Tutorials/TutoListComponent.h"
#include "Widgets/Tutorials/TutorialAction.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

namespace {

using namespace RunningInstrument;
using namespace Norvane::JuceNorvaneLib::DeclarativeUI;
namespace T = Norvane::JuceNorvaneLib::Widgets::Tutorials;

class TutorialsOnInstrumentTest : public RunningInstrumentTest
{
protected:
    struct Editor
    {
        std::unique_ptr<ViewComp> root;
        std::unique_ptr<JucedUIBuilder> builder;
        T::TutorialAction* action = nullptr;
        T::TutoFocusComponent* focus = nullptr;
        T::TutoListComponent* list = nullptr;
    };

    static void Build(BaseController& instrument, Editor& editor)
    {
        const auto file = (std::filesystem::path(sBundle->ResourcesFolder()) / "Tarsel3_gui.xml").string();
        editor.root = std::make_unique<ViewComp>("View");
        editor.root->setSize(1580, 1024);
        editor.builder = std::make_unique<JucedUIBuilder>(instrument, editor.root.get(), SShared::Host::Editor);
        editor.builder->mFlags = UIBuilder::kStrictParamNames;
        ASSERT_TRUE(editor.builder->BuildUI(file, "", "", false, nullptr)) << editor.builder->GetLastError();
        editor.action = dynamic_cast<T::TutorialAction*>(editor.builder->GetContext().mActions.at("Tutorial"));
        editor.focus = dynamic_cast<T::TutoFocusComponent*>(editor.builder->FindComponent("Tutorial_Focus"));
        editor.list = dynamic_cast<T::TutoListComponent*>(editor.builder->FindComponent("Tuto_List"));
        ASSERT_NE(editor.action, nullptr);
        ASSERT_NE(editor.focus, nullptr);
        ASSERT_NE(editor.list, nullptr);
    }
    static juce::Colour Pixel(Editor& editor, int x, int y)
    {
        return editor.root->createComponentSnapshot({x, y, 1, 1}).getPixelAt(0, 0);
    }
    static void Destroy(Editor& editor)
    {
        editor.builder.reset();
        editor.root.reset();
    }
};

TEST_F(TutorialsOnInstrumentTest, TheFirstPatchTourRunsEndToEndOnTheEditor)
{
    BaseController& instrument = MakeInstance();
    EditingHost& host = HostOf(instrument);
    const ParamId cable = *instrument.FindParamId(0, "IN_FM1_OSC1");
    Editor editor;
    OnMessageThread([&] {
        Build(instrument, editor);
        instrument.GetUndo().SetEnabled(true);
        const auto items = editor.list->GetItems("Getting Started");
        ASSERT_EQ(items.size(), 2u);
        EXPECT_EQ(items[0]->GetText(), "First Patch");
        EXPECT_EQ(items[1]->GetText(), "Preset Browser");

        const int tour = editor.action->GetTutoIdFromName("1_First Patch");
        ASSERT_GE(tour, 0);
        // A click on the list item: nothing was edited yet, so the tour starts without asking.
        editor.action->ShouldOverrideCurrentPresetAndLoadTuto(std::string("1_First Patch"));
        ASSERT_EQ(editor.action->GetCurrentTutoIndex(), tour);
        EXPECT_TRUE(editor.focus->isVisible());
        EXPECT_EQ(editor.list->GetStepCounter()->GetText(), "1/3");
        EXPECT_TRUE(editor.builder->FindComponent("Page_Patch")->isVisible()) << "the step opened the Patch page";
        EXPECT_TRUE(editor.builder->FindComponent("Tutorial_Main")->isVisible());
        // Each point as shown with the overlay and without it: the Patch tab (the step's zone) is
        // clear, the keyboard strip below is dimmed to 155/255.
        const auto shownAndBare = [&](int x, int y) {
            const juce::Colour shown = Pixel(editor, x, y);
            editor.focus->setVisible(false);
            const juce::Colour bare = Pixel(editor, x, y);
            editor.focus->setVisible(true);
            editor.focus->UpdateFocusArea();
            return std::pair{shown, bare};
        };
        const auto [tabShown, tabBare] = shownAndBare(763, 22);
        EXPECT_EQ(tabShown, tabBare);
        const auto [keysShown, keysBare] = shownAndBare(1000, 990);
        EXPECT_NEAR(keysShown.getGreen(), keysBare.getGreen() * 155 / 255, 3);
        EXPECT_NEAR(keysShown.getRed(), keysBare.getRed() * 155 / 255, 3);
        const juce::Colour undimmed = keysBare;
        // The editor as the tour shows it, beside the test program, to look at.
        const juce::File shot = juce::File::getSpecialLocation(juce::File::currentExecutableFile)
                                    .getSiblingFile("tour-first-patch.png");
        shot.deleteFile();
        juce::FileOutputStream out(shot);
        EXPECT_TRUE(out.openedOk() && juce::PNGImageFormat().writeImageToStream(
                                          editor.root->createComponentSnapshot(editor.root->getLocalBounds()), out));

        const int transactions = instrument.GetUndo().GetCurrentTransactionIndex();
        ASSERT_TRUE(editor.action->ShowStep(1));
        EXPECT_EQ(editor.list->GetStepCounter()->GetText(), "2/3");
        EXPECT_NEAR(instrument.getParamNormalized(cable), 95.0 / 159.0, 1e-6);
        EXPECT_NEAR(host.Announced(cable).value_or(-1.0), 95.0 / 159.0, 1e-6);
        EXPECT_EQ(instrument.GetUndo().GetCurrentTransactionIndex(), transactions + 1) << "the step's edits are one undo step";

        ASSERT_TRUE(editor.action->ShowStep(1));
        EXPECT_EQ(editor.list->GetNextButton()->GetText(), "Close");
        ASSERT_TRUE(editor.action->ShowStep(0));
        EXPECT_EQ(editor.list->GetStepCounter()->GetText(), "2/3");
        ASSERT_TRUE(editor.action->CloseTuto());
        EXPECT_FALSE(editor.focus->isVisible());
        EXPECT_EQ(Pixel(editor, 1000, 990), undimmed);
        Destroy(editor);
    });
}

} // namespace
