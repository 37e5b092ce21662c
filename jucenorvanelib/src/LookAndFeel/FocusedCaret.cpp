#include "LookAndFeel/FocusedCaret.h"

namespace Norvane::JuceNorvaneLib::LookAndFeel {

FocusedCaret::FocusedCaret(juce::Component* keyFocusOwner) : juce::CaretComponent(keyFocusOwner), mOwner(keyFocusOwner)
{
}

FocusedCaret::~FocusedCaret()
{
    mBlink.stopTimer();
}

void FocusedCaret::setCaretPosition(const juce::Rectangle<int>& characterArea)
{
    // The toolkit's own placement would start its blink timer: it is not called.
    setBounds(characterArea.withWidth(2));
    const bool show = ShouldShow();
    setVisible(show);
    if (show)
        mBlink.startTimer(kBlinkPeriodMs);
    else
        mBlink.stopTimer();
}

bool FocusedCaret::ShouldShow() const
{
    return mOwner == nullptr || (mOwner->hasKeyboardFocus(false) && !mOwner->isCurrentlyBlockedByAnotherModalComponent());
}

void FocusedCaret::Toggle()
{
    // A field that lost the focus without placing its caret again (its window went) stops here.
    if (!ShouldShow())
    {
        setVisible(false);
        mBlink.stopTimer();
        return;
    }
    setVisible(!isVisible());
}

} // namespace Norvane::JuceNorvaneLib::LookAndFeel
