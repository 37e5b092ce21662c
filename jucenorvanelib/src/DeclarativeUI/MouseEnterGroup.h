#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>

namespace Norvane::JuceNorvaneLib {

// Turns the mouse enters and exits of a component and of everything inside it into one state:
// whether the mouse is over the group. Moves between the owner and its descendants within one turn
// of the message loop notify nothing; only entering from outside or leaving to the outside does.
//
// Thread: the message thread.
class MouseEnterGroup
{
public:
    // Listens to the mouse events of owner and of every component nested in it.
    class Helper : public juce::MouseListener, public juce::AsyncUpdater
    {
    public:
        explicit Helper(MouseEnterGroup& group) : mGroup(group) {}
        void mouseEnter(const juce::MouseEvent& e) override;
        void mouseExit(const juce::MouseEvent& e) override;
        void handleAsyncUpdate() override;

    private:
        MouseEnterGroup& mGroup;
    };

    explicit MouseEnterGroup(juce::Component& owner);
    virtual ~MouseEnterGroup();
    MouseEnterGroup(const MouseEnterGroup&) = delete;
    MouseEnterGroup& operator=(const MouseEnterGroup&) = delete;

    virtual void GroupMouseEnter(const juce::MouseEvent&) {}
    virtual void GroupMouseExit(const juce::MouseEvent&) {}

    Helper& GetHelper() { return mHelper; }

private:
    void Track(bool over, const juce::MouseEvent& e);

    juce::Component* mOwner;
    Helper mHelper;
    bool mLastNotified = false;
    bool mCurrent = false;
    std::optional<juce::MouseEvent> mLastEvent;
};

} // namespace Norvane::JuceNorvaneLib
