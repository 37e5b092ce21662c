#pragma once

#include "Authoring/TutorialEditor/TutoEditorController.h"
#include "Authoring/TutorialEditor/TutoEditorToolbar.h"
#include "Authoring/TutorialEditor/TELookAndFeel.h"
#include "Authoring/TutorialEditor/TutoStepEditor.h"
#include "Authoring/TutorialEditor/TutoStepItem.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Norvane::JuceNorvaneLib::DeclarativeUI {
class UIBuilder;
}

namespace Norvane::JuceNorvaneLib::TutoEditor {

// The tour editor's content: the toolbar and the step list on the left (with "New Step",
// "Move Up", "Move Down"), the step editor on the right.
class ContentWindow : public juce::Component, public TutoCompObserver
{
public:
    ContentWindow(TutoEditorController& controller, TutoEditorToolbar::Setup toolbar);
    ~ContentWindow() override;

    void OnTutoChanged() override;
    void paint(juce::Graphics& g) override;
    void resized() override;

    TutoEditorToolbar& GetToolbar() { return mToolbar; }
    TutoStepEditor& GetStepEditor() { return mStepEditor; }
    std::size_t GetStepItemCount() const { return mItems.size(); }
    TutoStepItem* GetStepItem(std::size_t index) { return index < mItems.size() ? mItems[index].get() : nullptr; }

private:
    void ShowStepViews(bool show);

    TELookAndFeel mLook;
    TutoEditorController& mController;
    TutoEditorToolbar mToolbar;
    TutoStepEditor mStepEditor;
    juce::Component mStepList;
    juce::Viewport mViewport;
    juce::TextButton mNewStep{"New Step"};
    juce::TextButton mMoveUp{"Move Up"};
    juce::TextButton mMoveDown{"Move Down"};
    std::vector<std::unique_ptr<TutoStepItem>> mItems;
};

// The tour editor's window; it owns the controller and the content. Closing it runs the close
// callback the opener installs (which unregisters the controller and deletes the window).
class TutoEditorWindow : public juce::DocumentWindow
{
public:
    struct Setup
    {
        TutoEditorController::Setup controller;
        TutoEditorToolbar::Setup toolbar;
        bool keepBehind = false;
        // When given, the controller hears every click on the live editor's named components
        // while the window lives.
        DeclarativeUI::UIBuilder* builder = nullptr;
    };

    explicit TutoEditorWindow(Setup setup);
    ~TutoEditorWindow() override;

    void closeButtonPressed() override;
    void SetCloseCallback(std::function<void()> callback) { mCloseCallback = std::move(callback); }
    // Where the window opens on a display of that user area.
    static juce::Rectangle<int> BoundsIn(juce::Rectangle<int> userArea);
    TutoEditorController& GetController() { return *mController; }
    ContentWindow& GetContent() { return *mContent; }

private:
    std::function<void()> mCloseCallback;
    DeclarativeUI::UIBuilder* mBuilder;
    std::unique_ptr<TutoEditorController> mController;
    std::unique_ptr<ContentWindow> mContent;
};

// The window, placed on the main display and shown, when the marker file exists under
// programDataFolder; null without it (the editor is an in-house tool and never opens in a user's
// host) or without a main display.
std::unique_ptr<TutoEditorWindow> OpenTutoEditorWindow(TutoEditorWindow::Setup setup,
                                                       const std::string& programDataFolder);

} // namespace Norvane::JuceNorvaneLib::TutoEditor
