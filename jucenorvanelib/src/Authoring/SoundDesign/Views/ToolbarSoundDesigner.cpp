/*
 * Shows the pack menu and the validation button side by side and turns their events into
 * controller calls. The menu is refilled on each mouse press, just before its popup opens, so item
 * ids hold only for that one filling. A choice therefore travels as the item's text, through
 * comboBoxChanged to ChoosePack, and on tab 0 it also starts the validation that the button starts
 * by itself.
 */
#include "Authoring/SoundDesign/Views/ToolbarSoundDesigner.h"

#include "Authoring/SoundDesign/Views/SoundDesignGuard.h"

#include "CLog.h"

namespace Norvane::JuceNorvaneLib::SoundDesignManager {

ComboBoxSoundDesigner::ComboBoxSoundDesigner(SoundDesignerModeController& controller)
    : juce::ComboBox(""), mController(controller)
{
    setTextWhenNothingSelected("Select Bank");
    setJustificationType(juce::Justification::centred);
}

void ComboBoxSoundDesigner::RebuildItems()
{
    // Cleared without a notification, since comboBoxChanged would otherwise run ChoosePack though
    // nobody made a choice.
    clear(juce::dontSendNotification);
    const std::vector<std::string> packs = mController.GetPackNames();
    // JUCE keeps id 0 for "nothing selected", so ids start at 1: three packs take 1 to 3 and the
    // two fixed entries 4 and 5.
    int id = 1;
    for (const std::string& pack : packs)
        addItem(juce::String::fromUTF8(pack.c_str()), id++);
    addSeparator();
    addItem("Full Result List", id++);
    addItem("From Selection", id);
}

void ComboBoxSoundDesigner::mouseDown(const juce::MouseEvent&)
{
    GuardedEntry(mController, "Pack list", [this] {
        RebuildItems();
        showPopup();
    });
}

ToolbarSoundDesigner::ToolbarSoundDesigner(SoundDesignerModeController& controller)
    : mController(controller), mPackComboBox(controller)
{
    mValidateButton.setColour(juce::TextButton::buttonOnColourId, juce::Colours::blue);
    mValidateButton.setColour(juce::TextButton::buttonColourId, juce::Colour(0xff008000));
    mValidateButton.setColour(juce::TextButton::textColourOffId, juce::Colours::white);
    mValidateButton.setLookAndFeel(&mLookAndFeel);
    mValidateButton.addListener(this);
    mPackComboBox.addListener(this);
    addAndMakeVisible(mPackComboBox);
    addAndMakeVisible(mValidateButton);
}

ToolbarSoundDesigner::~ToolbarSoundDesigner()
{
    // JUCE does not own a component's look and feel, so the button lets go of it before the member
    // is destroyed.
    mValidateButton.setLookAndFeel(nullptr);
}

void ToolbarSoundDesigner::paint(juce::Graphics& g)
{
    g.fillAll(juce::Colours::transparentBlack);
}

void ToolbarSoundDesigner::resized()
{
    // An odd width leaves its last pixel column free: 101 gives two halves of 50.
    const int half = getWidth() / 2;
    mPackComboBox.setBounds(0, 0, half, getHeight());
    mValidateButton.setBounds(half, 0, half, getHeight());
}

void ToolbarSoundDesigner::buttonClicked(juce::Button* button)
{
    if (button != &mValidateButton || mController.mCurrentTab != 0)
        return;
    GuardedEntry(mController, "Validation", [this] { mController.StartValidation(); });
}

void ToolbarSoundDesigner::comboBoxChanged(juce::ComboBox* box)
{
    if (box != &mPackComboBox)
        return;
    GuardedEntry(mController, "Pack choice", [&] {
        mController.ChoosePack(box->getText().toStdString());
        mController.RefreshInfoBar();
        if (mController.mCurrentTab == 0)
            mController.StartValidation();
    });
}

} // namespace Norvane::JuceNorvaneLib::SoundDesignManager
