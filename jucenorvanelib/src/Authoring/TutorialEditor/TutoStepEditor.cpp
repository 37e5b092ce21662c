#include "Authoring/TutorialEditor/TutoStepEditor.h"

#include "Authoring/TutorialEditor/TutoEditorFiles.h"
#include "CLog.h"
#include "Preset/PresetSpellCheck.h"
#include "xml_tools.h"

namespace Norvane::JuceNorvaneLib::TutoEditor {

TutoStepEditor::TutoStepEditor(TutoEditorController& controller) : mController(controller)
{
    mController.AddObserver(this);
    for (juce::Component* c : std::initializer_list<juce::Component*>{&mTitleLabel, &mTitle, &mAddText, &mSpell,
                                                                       &mComponents, &mZones, &mWarnings})
        addAndMakeVisible(c);
    mWarnings.setJustificationType(juce::Justification::topLeft);
    mTitle.onTextChange = [this] {
        Guarded("title", [this] { mController.SetCurrentStepTitle(mTitle.getText().toStdString()); });
    };
    mAddText.onClick = [this] {
        Guarded("add text", [this] {
            if (StepController* step = mController.GetCurrentStep())
            {
                step->substeps.push_back({"New text", Widgets::Tutorials::kStyleBody, {}});
                mController.NotifyObservers();
            }
        });
    };
    mSpell.onClick = [this] { Guarded("spell", [this] { CheckSpelling(); }); };
    mComponents.setClickingTogglesState(true);
    mZones.setClickingTogglesState(true);
    mComponents.onClick = [this] {
        Guarded("components", [this] {
            mZones.setToggleState(false, juce::dontSendNotification);
            mController.SetSelectionMode(mComponents.getToggleState() ? TutoEditorController::kSelectComponents
                                                                      : TutoEditorController::kSelectNone);
        });
    };
    mZones.onClick = [this] {
        Guarded("zones", [this] {
            mComponents.setToggleState(false, juce::dontSendNotification);
            mController.SetSelectionMode(mZones.getToggleState() ? TutoEditorController::kEditZones
                                                                 : TutoEditorController::kSelectNone);
        });
    };
    Rebuild();
}

TutoStepEditor::~TutoStepEditor() = default;

void TutoStepEditor::Guarded(const char* where, const std::function<void()>& work)
{
    if (const std::string error = RunGuarded(where, work); !error.empty())
        mWarnings.setText(error, juce::dontSendNotification);
}

void TutoStepEditor::OnTutoChanged()
{
    Rebuild();
}

juce::TextEditor* TutoStepEditor::GetSubstepEditor(std::size_t index)
{
    return index < mSubsteps.size() ? mSubsteps[index].get() : nullptr;
}

void TutoStepEditor::Rebuild()
{
    mSubsteps.clear();
    StepController* step = mController.GetCurrentStep();
    mTitle.setText(step != nullptr ? step->title : std::string(), juce::dontSendNotification);
    mTitle.setEnabled(step != nullptr);
    if (step != nullptr)
        for (std::size_t i = 0; i < step->substeps.size(); ++i)
        {
            auto editor = std::make_unique<juce::TextEditor>();
            editor->setMultiLine(true);
            editor->setText(step->substeps[i].text, juce::dontSendNotification);
            // The substep is looked up again at each edit: the list may have changed since.
            editor->onTextChange = [this, i, raw = editor.get()] {
                Guarded("text", [&] {
                    if (StepController* current = mController.GetCurrentStep(); current && i < current->substeps.size())
                        current->substeps[i].text = raw->getText().toStdString();
                });
            };
            addAndMakeVisible(*editor);
            mSubsteps.push_back(std::move(editor));
        }
    resized();
}

std::vector<std::string> TutoStepEditor::CheckSpelling()
{
    std::vector<std::string>& warnings = mController.GetSpellWarnings();
    warnings.clear();
    const PresetSpeller* speller = mController.GetSpellChecker();
    const StepController* step = mController.GetCurrentStep();
    if (speller != nullptr && step != nullptr)
        for (const Substep& substep : step->substeps)
        {
            if (substep.style == Widgets::Tutorials::kStyleImage)
                continue;
            for (const std::string& word : SplitCommentWords(substep.text))
                if (!word.empty() && !speller->Spell(word))
                {
                    std::string line = word + " ->";
                    for (const std::string& suggestion : speller->Suggest(word))
                        line += " " + suggestion;
                    warnings.push_back(line);
                }
        }
    juce::String text = speller == nullptr ? juce::String("No spell checker") : juce::String();
    for (const std::string& line : warnings)
        text << line << "\n";
    mWarnings.setText(text, juce::dontSendNotification);
    return warnings;
}

void TutoStepEditor::paint(juce::Graphics& g)
{
    g.fillAll(juce::Colour(0xFF1B1B20));
}

void TutoStepEditor::resized()
{
    auto area = getLocalBounds().reduced(10);
    auto row = area.removeFromTop(30);
    mTitleLabel.setBounds(row.removeFromLeft(60));
    mTitle.setBounds(row);
    area.removeFromTop(10);
    auto buttons = area.removeFromBottom(30);
    const int w = buttons.getWidth() / 4;
    for (juce::Component* b : std::initializer_list<juce::Component*>{&mAddText, &mSpell, &mComponents, &mZones})
        b->setBounds(buttons.removeFromLeft(w).reduced(2, 0));
    mWarnings.setBounds(area.removeFromBottom(60));
    for (auto& editor : mSubsteps)
    {
        editor->setBounds(area.removeFromTop(60));
        area.removeFromTop(5);
    }
}

} // namespace Norvane::JuceNorvaneLib::TutoEditor
