#pragma once

#include "DeclarativeUI/Builder/IDebugListener.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <string>

namespace Norvane::JuceNorvaneLib {
class IPresetManager;
}

namespace Norvane::JuceNorvaneLib::DeclarativeUI {
class BaseView;
class ViewComp;
} // namespace Norvane::JuceNorvaneLib::DeclarativeUI

namespace Norvane::JuceNorvaneLib::Debug {

// The in-house inspection window of the editor. Its listener watches every named component of the
// build (the builder attaches it) and the window shows the component under the mouse; its two
// tools switch the root view's repaint marks and copy the description files back to their
// sources (BaseView::RecopyXmlFiles). The window never deletes itself: closing calls the close
// callback, and the builder that opened it destroys it.
//
// Thread: the message thread only.
class DebugWindow : public juce::Component
{
public:
    DebugWindow(int kind, IPresetManager* presetManager, bool withPresetTools);
    ~DebugWindow() override;

    void SetCloseCallback(std::function<void()> callback) { mCloseCallback = std::move(callback); }
    DeclarativeUI::IDebugListener& GetListener() { return mListener; }

    // What the window shows about the component last under the mouse: its name and bounds.
    std::string GetInspectedText() const { return mInspected.getText().toStdString(); }
    DeclarativeUI::ViewComp* GetRootView() const { return mRootView; }
    IPresetManager* GetPresetManager() const { return mPresetManager; }
    int GetKind() const { return mKind; }
    bool HasPresetTools() const { return mWithPresetTools; }

    // The window's tools, as its buttons run them.
    void SetShowRepaints(bool show);
    void RecopyXmlFiles();
    // Asks the owner to close the window now; the close button and Escape ask from the message
    // loop, after their own handler has returned.
    void RequestClose();

    void resized() override;
    void paint(juce::Graphics& g) override;
    bool keyPressed(const juce::KeyPress& key) override;

private:
    class Listener : public DeclarativeUI::IDebugListener
    {
    public:
        explicit Listener(DebugWindow& window) : IDebugListener("DebugWindow_Listener"), mWindow(window) {}
        void SetRootView(DeclarativeUI::SmartComponent* rootView) override;
        void onSmartComponentMouseEnter(DeclarativeUI::SmartComponent* component, const juce::MouseEvent&) override;
        void onSmartComponentDeleted(DeclarativeUI::SmartComponent* component) override;

    private:
        DebugWindow& mWindow;
    };

    void PostCloseRequest();
    void Inspect(DeclarativeUI::SmartComponent* component);
    DeclarativeUI::BaseView* FindBaseView() const;

    Listener mListener{*this};
    IPresetManager* mPresetManager;
    int mKind;
    bool mWithPresetTools;
    DeclarativeUI::ViewComp* mRootView = nullptr;
    DeclarativeUI::SmartComponent* mInspectedComponent = nullptr;
    std::function<void()> mCloseCallback;
    juce::Label mInspected;
    juce::ToggleButton mShowRepaints{"Show repaints"};
    juce::TextButton mRecopy{"Recopy XML files"};
    juce::TextButton mClose{"Close"};
};

} // namespace Norvane::JuceNorvaneLib::Debug
