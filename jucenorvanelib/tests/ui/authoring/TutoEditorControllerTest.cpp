#include "ui/authoring/TutoEditorTestSupport.h"

#include "Widgets/Button.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace TutoEditorTest;

namespace {

struct CountingObserver : TE::TutoCompObserver
{
    void OnTutoChanged() override { ++calls; }
    int calls = 0;
};

class TutoEditorControllerTest : public EditorFixture
{
protected:
    void SetUp() override
    {
        BuildEditor(1.0f);
        mPath = WriteTourFile("Steps.xml", TutorialsTest::Tour(R"(<screen cond="next" title="A"/>
            <screen cond="next" title="B" components="KnobA"><body text="b1" style="body"/><body text="b2" style="tips"/></screen>
            <screen cond="next" title="C"/>)"));
        mController->AddObserver(&mObserver);
        ASSERT_TRUE(mController->LoadTutoFromPath(mPath));
    }

    std::string Titles()
    {
        std::string titles;
        for (const auto& step : mController->GetSteps())
            titles += step.title;
        return titles;
    }

    // The step titles in the saved file's order.
    std::string SavedTitles()
    {
        EXPECT_TRUE(mController->WriteComponentsAndListeners().ok);
        rapidxml::xml_document<> document;
        std::string text;
        ParseXmlFile(mPath, document, text, false);
        std::string titles;
        for (auto* s = FindXmlChildElement(&document, "rootnode")->first_node("screen"); s; s = s->next_sibling("screen"))
            titles += XmlValueOf(*FindXmlAttribute(s, "title"));
        return titles;
    }

    void Click(const std::string& name)
    {
        auto* component = Find(name);
        ASSERT_NE(component, nullptr) << name;
        mController->onSmartComponentClicked(component, GeneralMouse(*component));
    }

    // The author draws a zone on the picker (a left-button drag over empty space).
    void DrawZone(juce::Point<int> from, juce::Point<int> to)
    {
        const auto mouse = [this](juce::Point<int> at, juce::Point<int> pressedAt) {
            return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), at.toFloat(),
                                    juce::ModifierKeys::leftButtonModifier, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                                    mPicker.get(), mPicker.get(), juce::Time(), pressedAt.toFloat(), juce::Time(), 1,
                                    false);
        };
        mPicker->mouseDown(mouse(from, from));
        mPicker->mouseDrag(mouse(to, from));
        mPicker->mouseUp(mouse(to, from));
    }

    static juce::MouseEvent GeneralMouse(juce::Component& c)
    {
        return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), {}, {}, 0.0f, 0.0f, 0.0f, 0.0f,
                                0.0f, &c, &c, juce::Time(), {}, juce::Time(), 1, false);
    }

    std::string mPath;
    CountingObserver mObserver;
};

} // namespace

// New, moved and removed steps: the file's screen order always follows the list, the current step
// stays the one the author works on, and the views hear of every change.
TEST_F(TutoEditorControllerTest, StepListOperationsKeepTheFileInTheListsOrder)
{
    const int before = mObserver.calls;
    mController->AddStep(); // after A
    EXPECT_EQ(Titles(), "ANo TitleBC");
    EXPECT_EQ(mController->GetCurrentStepIndex(), 1);
    mController->MoveStepDown();
    mController->MoveStepDown();
    EXPECT_EQ(Titles(), "ABCNo Title");
    mController->MoveStepDown();
    EXPECT_EQ(mController->GetCurrentStepIndex(), 3) << "the last step cannot move down";
    mController->MoveStepUp();
    EXPECT_EQ(SavedTitles(), "ABNo TitleC");

    const int newId = mController->GetCurrentStep()->id;
    EXPECT_EQ(newId, 3) << "a new step's id is never one an existing step holds";
    mController->RemoveStep(newId);
    EXPECT_EQ(mController->GetCurrentStep()->title, "B") << "the step before a removed current step takes over";
    mController->RemoveStep(mController->GetSteps().front().id);
    EXPECT_EQ(SavedTitles(), "BC");
    EXPECT_GE(mObserver.calls, before + 6);

    const int calls = mObserver.calls;
    mController->RemoveSubstep(-1);
    mController->RemoveSubstep(2);
    EXPECT_EQ(mController->GetCurrentStep()->substeps.size(), 2u);
    EXPECT_EQ(mObserver.calls, calls + 2);
    mController->RemoveSubstep(0);
    EXPECT_EQ(mController->GetCurrentStep()->substeps.at(0).text, "b2");
}

// Component selection: a click adds the component to the step's names and marks it, a second
// click takes it out again.
TEST_F(TutoEditorControllerTest, ClicksInComponentModeToggleTheStepsComponents)
{
    mController->SelectStep(1);
    mController->SetSelectionMode(TE::TutoEditorController::kSelectComponents);
    ASSERT_EQ(mController->GetHighlightedComponents().size(), 1u);
    Click("KnobB");
    EXPECT_EQ(mController->GetCurrentStep()->components, (std::vector<std::string>{"KnobA", "KnobB"}));
    Click("KnobA");
    EXPECT_EQ(mController->GetCurrentStep()->components, std::vector<std::string>{"KnobB"});
    EXPECT_EQ(mController->GetHighlightedComponents().size(), 1u);
    EXPECT_NE(SavedTitles().find("B"), std::string::npos);
    EXPECT_NE(ReadFileToString(mPath).find(R"(title="B" components="KnobB")"), std::string::npos);
}

// Row mode links buttons only: a click links a button with SwitchOn, a second click on it unlinks
// it, and a button linked to another row stays where it is.
TEST_F(TutoEditorControllerTest, RowModeLinksButtonsToRows)
{
    mController->SetSelectionMode(TE::TutoEditorController::kChooseRowComponent, 0);
    Click("KnobA");
    EXPECT_TRUE(mController->GetComponentLinks().empty()) << "not a button";
    Click("Switch");
    ASSERT_EQ(mController->GetComponentLinks().count(0), 1u);
    EXPECT_EQ(mController->GetLinkedComponent(0), Find("Switch"));
    EXPECT_EQ(mController->GetCurrentStep()->componentActions.at("Switch").action, TE::kSwitchOn);

    mController->SetSelectionMode(TE::TutoEditorController::kChooseRowComponent, 1);
    Click("Switch");
    EXPECT_EQ(mController->GetComponentLinks().count(1), 0u);
    Click("Other");
    mController->SetComponentAction("Other", TE::kSwitchOff);
    ASSERT_TRUE(mController->WriteComponentsAndListeners().ok);
    const std::string saved = ReadFileToString(mPath);
    EXPECT_NE(saved.find(R"(<signal dest="Other" slot="SwitchOff" value="1"/>)"), std::string::npos) << saved;
    EXPECT_NE(saved.find(R"(<signal dest="Switch" slot="SwitchOn" value="1"/>)"), std::string::npos) << saved;

    mController->SetSelectionMode(TE::TutoEditorController::kChooseRowComponent, 0);
    Click("Switch");
    EXPECT_EQ(mController->GetLinkedComponent(0), nullptr);
    EXPECT_EQ(mController->GetCurrentStep()->componentActions.count("Switch"), 0u);
}

// The catalogue index follows the file, not a remembered number; a tour that is not listed cannot
// run; a file that is not XML leaves no steps behind.
TEST_F(TutoEditorControllerTest, TheTourIsTrackedByItsPath)
{
    EXPECT_EQ(mController->GetCurrentTutoIndex(), -1) << "no tour action";
    EXPECT_FALSE(mController->RunTuto());
    EXPECT_FALSE(mController->LoadTutoFromName("Steps")) << "no tour action to find it in";
    const std::string broken = WriteTourFile("Broken.xml", "<rootnode><screen></rootnode>");
    EXPECT_FALSE(mController->LoadTutoFromPath(broken));
    EXPECT_TRUE(mController->GetSteps().empty());
    EXPECT_EQ(mController->GetCurrentStep(), nullptr);
    EXPECT_FALSE(mController->WriteComponentsAndListeners().ok);
    EXPECT_EQ(ReadFileToString(broken), "<rootnode><screen></rootnode>");
}

// A zone drawn on the current step stays that step's through every step-list operation that hands
// the picker a step's zones again: removing another step, adding one, going to another step and back.
TEST_F(TutoEditorControllerTest, ZonesDrawnOnTheCurrentStepSurviveStepListChanges)
{
    struct Case
    {
        const char* operation;
        std::function<void(TE::TutoEditorController&)> run;
    };
    const std::vector<Case> cases = {
        {"remove another step", [](TE::TutoEditorController& c) { c.RemoveStep(c.GetSteps().back().id); }},
        {"add a step, then back", [](TE::TutoEditorController& c) {
             c.AddStep();
             c.SelectStep(c.GetSteps().front().id);
         }},
        {"another step, then back", [](TE::TutoEditorController& c) {
             c.SelectStep(c.GetSteps()[1].id);
             c.SelectStep(c.GetSteps().front().id);
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.operation);
        ASSERT_TRUE(mController->LoadTutoFromPath(mPath));
        ASSERT_EQ(mController->GetCurrentStep()->title, "A");
        DrawZone({30, 50}, {90, 120});
        ASSERT_EQ(mPicker->GetZones().size(), 1u);
        c.run(*mController);
        ASSERT_EQ(mController->GetCurrentStep()->title, "A");
        ASSERT_EQ(mPicker->GetZones().size(), 1u) << "the picker shows the step's zone";
        EXPECT_EQ(mPicker->GetZones()[0].scaledBounds, juce::Rectangle<int>(30, 50, 60, 70));
        ASSERT_EQ(mController->GetCurrentStep()->zones.size(), 1u);
        EXPECT_EQ(mController->GetCurrentStep()->zones[0].scaledBounds, juce::Rectangle<int>(30, 50, 60, 70));
    }
}
