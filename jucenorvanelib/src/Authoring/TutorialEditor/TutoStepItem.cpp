/*
 * Draws one row of the step list and passes its clicks to the controller. The item listens both to
 * itself and to its Remove button, and buttonClicked tells them apart by pointer. It queues the
 * work on the message loop, holding only a safe pointer to the item, because the controller call
 * can end with the item deleted.
 */
#include "Authoring/TutorialEditor/TutoStepItem.h"

#include "Authoring/TutorialEditor/TutoEditorController.h"
#include "Authoring/TutorialEditor/TutoEditorFiles.h"

#include <algorithm>

namespace Norvane::JuceNorvaneLib::TutoEditor {

TutoStepItem::TutoStepItem(TutoEditorController& controller, int position, int stepId, const std::string& title,
                           bool selected)
    : juce::ToggleButton("Step " + juce::String(position)), mController(controller), mStepId(stepId),
      mSelected(selected)
{
    mNumber.setText("Step " + juce::String(position) + ": ", juce::dontSendNotification);
    mTitle.setText(ShownTitle(title), juce::dontSendNotification);
    for (juce::Label* label : {&mNumber, &mTitle})
    {
        // Lets presses on the labels fall through to the item, so clicking the title selects the
        // step too.
        label->setInterceptsMouseClicks(false, true);
        addAndMakeVisible(*label);
    }
    mRemove.setColour(juce::TextButton::buttonColourId, juce::Colour(0xFF8B0000));
    mRemove.setColour(juce::TextButton::buttonOnColourId, juce::Colour(0xFF8B0000));
    mRemove.setLookAndFeel(&mLook);
    addAndMakeVisible(mRemove);
    mRemove.addListener(this);
    addListener(this);
}

juce::String TutoStepItem::ShownTitle(const std::string& title)
{
    constexpr int kShownCharacters = 50;
    // Cut first, then cleaned: a title with two line feeds among its first 50 characters shows 48.
    return juce::String::fromUTF8(title.c_str()).substring(0, kShownCharacters).removeCharacters("\n");
}

TutoStepItem::~TutoStepItem()
{
    // Detaches the button from mLook before the members are destroyed.
    mRemove.setLookAndFeel(nullptr);
}

void TutoStepItem::mouseEnter(const juce::MouseEvent&)
{
    mHovered = true;
    repaint();
}

void TutoStepItem::mouseExit(const juce::MouseEvent&)
{
    mHovered = false;
    repaint();
}

void TutoStepItem::paint(juce::Graphics& g)
{
    g.fillAll(juce::Colour(0xFF27272D));
    if (mHovered)
    {
        g.setColour(juce::Colour(0xFF47474D));
        g.fillRect(getLocalBounds());
    }
    if (mSelected)
    {
        g.setColour(juce::Colour(0xFF007491));
        g.drawRect(getLocalBounds(), 2);
    }
}

void TutoStepItem::resized()
{
    const int w = getWidth();
    const int y = (getHeight() - 20) / 2;
    mNumber.setBounds(20, y, 50, 20);
    mTitle.setBounds(90, y, std::min(w / 2, 400), 20);
    mRemove.setBounds(w - 70, y, 50, 20);
}

void TutoStepItem::buttonClicked(juce::Button* button)
{
    const bool remove = button == &mRemove;
    // Either rebuilds the list, which deletes this item: later, from the message loop.
    juce::MessageManager::callAsync([&controller = mController, id = mStepId, remove,
                                     safe = juce::Component::SafePointer<TutoStepItem>(this)] {
        // Tested before the controller is touched: a second queued click does nothing if the first
        // one's rebuild deleted the item.
        if (safe == nullptr)
            return;
        RunGuarded(remove ? "remove step" : "select step", [&] {
            if (remove)
                controller.RemoveStep(id);
            else
                controller.SelectStep(id);
        });
    });
}

} // namespace Norvane::JuceNorvaneLib::TutoEditor
