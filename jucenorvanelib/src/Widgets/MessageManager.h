#pragma once

#include "DeclarativeUI/Builder/IMessageLine.h"
#include "DeclarativeUI/ISmartComponentListener.h"
#include "DeclarativeUI/IViewControlled.h"
#include "DeclarativeUI/SmartComponent.h"
#include "Widgets/AutoScrollLabel.h"
#include "Widgets/TooltipComponent.h"

#include <juce_events/juce_events.h>
#include <rapidxml/rapidxml.hpp>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Norvane::JuceNorvaneLib::DeclarativeUI {
class SShared;
}

namespace Norvane::JuceNorvaneLib::Widgets {

// The editor's message line (the "messagemanager" node): short texts in the shared label
// "Toolbar_bottom_Description" (hints from widgets, timed notices such as undo and redo, the
// hovered parameter) and a tooltip bubble it places beside a widget. "is-showing-tooltip" says 1
// when a text goes on the line and 0 when the line is cleared.
//
// A timed message owns the line until it expires: plain messages and clears wait. A slot view's
// line passes the expiry of its timed messages on to the main view's line (its delegate).
//
// Timer kTimedMessageTimer ends timed messages; the parameter-bound kind also runs
// kParamRequestTimer. Tests drive both through timerCallback.
//
// The popup is outside the component tree while hidden, so the view's OpenGL context
// notifications do not reach it through the tree: the manager passes them on while the popup has no
// parent, and when the GUI is drawn through OpenGL and the popup missed the context's creation (the
// manager joined a view whose context already ran), its render pass creates the popup's resources.
//
// Thread: the message thread only; the timers fire there. The OpenGL hooks run on the OpenGL render
// thread with the message manager locked; the popup's readiness is shared with it.
class MessageManager : public DeclarativeUI::SmartComponent,
                       public DeclarativeUI::ISmartComponentListener,
                       public DeclarativeUI::IMessageLine,
                       public juce::MultiTimer
{
public:
    static constexpr int kParamRequestTimer = 0;
    static constexpr int kTimedMessageTimer = 1;
    static constexpr const char* kLabelName = "Toolbar_bottom_Description";
    static constexpr const char* kDefaultName = "Message Manager";

    // What "show-description" selects.
    enum DescriptionMode : int
    {
        ParamHasLine = 0,
        MessagesTakeLine = 1,
        ParamAndMessage = 2,
    };

    struct Settings
    {
        int mDescriptionMode = ParamHasLine;
        bool mPopupActive = true;
        bool mTextPopupActive = false;
        juce::Colour mPopupBackground{0xFF000000};
        // Unset: the manager's inherited text colour.
        std::optional<juce::Colour> mPopupText;
        std::string mTooltipRootName;
    };

    explicit MessageManager(const std::string& name);
    ~MessageManager() override;

    // The creator of the "messagemanager" node: the parameter-bound kind when the node has a
    // "multiple_params" child. readGeneric reads the generic widget attributes before the node's
    // own (the popup's text colour defaults to the inherited one).
    static std::unique_ptr<MessageManager> Create(
        const rapidxml::xml_node<>& element, const std::string& name, DeclarativeUI::SShared& shared,
        const std::function<void(DeclarativeUI::SmartComponent&)>& readGeneric = {});
    static Settings ReadSettings(const rapidxml::xml_node<>& element, DeclarativeUI::SShared& shared);

    void onSmartComponentClicked(DeclarativeUI::SmartComponent*, const juce::MouseEvent&) override {}
    virtual void ShowPopup(const std::vector<DeclarativeUI::TooltipEntry>& entries,
                           DeclarativeUI::SmartComponent* content);
    // Puts text on the line unless a timed message holds it.
    virtual void ShowMessage(const std::string& text);
    void timerCallback(int timerId) override;

    void ShowTimedMessage(const std::string& text, int milliseconds) override;
    // The delegate's read-out when there is a delegate.
    void StopParamReadOut() override;
    juce::Component& GetLineComponent() override { return *this; }
    // Empties the line and hides the popup, unless a timed message holds the line.
    void ClearMessage();
    void SetPopupTarget(DeclarativeUI::SmartComponent* component);
    void SetLabelText(const std::string& text);

    void UpdateAfterChildrenLoading() override;
    void InitAfterAllGUILoaded(const DeclarativeUI::ISharedContext& context) override;
    void parentHierarchyChanged() override;

    // ---- OpenGL ----
    // Set by the builder when the GUI is drawn through OpenGL.
    void SetOpenGLInUse(bool inUse);
    bool IsOpenGLInUse() const { return mOpenGLInUse.load(); }
    // The popup's OpenGL resources exist. Any thread.
    bool IsPopupContextReady() const { return mPopupContextReady.load(); }
    void NewOpenGLContextCreated() override;
    void OpenGLContextClosing() override;
    void RenderOpenGLWithinParentContext() override;

    void ApplySettings(const Settings& settings);
    const Settings& GetSettings() const { return mSettings; }
    void SetDescriptionMode(int mode) { mSettings.mDescriptionMode = mode; }
    // Set by the tooltip manager for the component under the mouse.
    void SetPopupAllowed(bool allowed) { mPopupAllowed = allowed; }
    bool IsPopupAllowed() const { return mPopupAllowed; }
    void SetDelegate(MessageManager* delegate) { mDelegate = delegate; }
    MessageManager* GetDelegate() const { return mDelegate; }
    TooltipComponent& GetPopup() { return mPopup; }
    AutoScrollLabel* GetLabel() const { return mLabel.getComponent(); }
    DeclarativeUI::SmartComponent* GetRecordedParent() const { return mParent.getComponent(); }
    bool IsTimedMessageRunning() const { return isTimerRunning(kTimedMessageTimer); }

protected:
    // The read-out of this line itself ends (the parameter-bound kind shows one).
    virtual void StopOwnParamReadOut() {}
    void EmitShowing(int showing);
    bool HasParent() const { return mParent != nullptr; }
    bool PopupWanted() const { return mSettings.mPopupActive || mSettings.mTextPopupActive; }

private:
    void ClearLabel();

    boost::signals2::signal<void(int)>* mShowingSignal = nullptr;
    juce::Component::SafePointer<AutoScrollLabel> mLabel;
    TooltipComponent mPopup;
    juce::Component::SafePointer<DeclarativeUI::SmartComponent> mParent;
    MessageManager* mDelegate = nullptr;
    Settings mSettings;
    bool mPopupAllowed = false;
    juce::Component::SafePointer<DeclarativeUI::SmartComponent> mTooltipRoot;
    std::atomic<bool> mOpenGLInUse{false};
    std::atomic<bool> mPopupContextReady{false};
};

} // namespace Norvane::JuceNorvaneLib::Widgets
