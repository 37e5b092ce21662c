#include "Authoring/TutorialEditor/SubstepComponent.h"

#include "Authoring/TutorialEditor/TutoEditorController.h"
#include "Authoring/TutorialEditor/TutoEditorFiles.h"
#include "Widgets/Tutorials/TutorialModel.h"
#include "TutorialNames.h"

namespace Norvane::JuceNorvaneLib::TutoEditor {

SubstepComponent::SubstepComponent(TutoEditorController& controller, int index) : mController(controller), mIndex(index)
{
    mText.setMultiLine(true, true);
    mText.setReturnKeyStartsNewLine(true);
    // Every style of the tour format but the title, the step's own: a menu id is the style's number.
    const std::vector<std::string>& styles = Widgets::Tutorials::TextStyleNames();
    for (std::size_t i = 1; i < styles.size(); ++i)
        mStyle.addItem(juce::String(styles[i]), static_cast<int>(i));
    mRemove.setColour(juce::TextButton::buttonColourId, juce::Colour(0xFF8B0000));
    mRemove.setLookAndFeel(&mLook);
    const StepController* step = controller.GetCurrentStep();
    if (step != nullptr && index >= 0 && index < static_cast<int>(step->substeps.size()))
    {
        const Substep& substep = step->substeps[static_cast<std::size_t>(index)];
        mText.setText(substep.text, juce::dontSendNotification);
        // "title" (0) and unknown numbers show no style.
        mStyle.setSelectedId(substep.style, juce::dontSendNotification);
    }
    for (juce::Component* child : std::initializer_list<juce::Component*>{&mText, &mStyle, &mRemove})
        addAndMakeVisible(child);
    mText.onTextChange = [this] {
        RunGuarded("substep text", [&] { mController.SetSubstepText(mIndex, mText.getText().toStdString()); });
    };
    mStyle.addListener(this);
    mRemove.addListener(this);
    setName("Substep " + juce::String(index));
}

SubstepComponent::~SubstepComponent()
{
    mRemove.setLookAndFeel(nullptr);
}

void SubstepComponent::resized()
{
    const int w = getWidth();
    const int h = getHeight();
    mText.setBounds(0, 0, 7 * w / 8, h);
    mStyle.setBounds(7 * w / 8, h / 4, w / 16, h / 2);
    mRemove.setBounds(15 * w / 16, h / 4, w / 16, h / 2);
}

void SubstepComponent::buttonClicked(juce::Button*)
{
    // The removal rebuilds the rows, this one included: it runs once the click has returned.
    juce::MessageManager::callAsync([safe = juce::Component::SafePointer<SubstepComponent>(this)] {
        if (safe != nullptr)
            RunGuarded("remove substep", [&] { safe->mController.RemoveSubstep(safe->mIndex); });
    });
}

void SubstepComponent::comboBoxChanged(juce::ComboBox* box)
{
    RunGuarded("substep style", [&] {
        // The menu's ids are the style numbers; the table says so for every style there is.
        const auto& numbers = TutorialTextStyleMenuNumbers();
        const auto style = numbers.find(box->getSelectedId());
        mController.SetSubstepStyle(mIndex, style == numbers.end() ? box->getSelectedId() : style->second);
    });
}

} // namespace Norvane::JuceNorvaneLib::TutoEditor
