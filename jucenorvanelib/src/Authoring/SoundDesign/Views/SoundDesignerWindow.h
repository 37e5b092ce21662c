#pragma once

#include "Authoring/SoundDesign/SoundDesignerModeController.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace Norvane::JuceNorvaneLib {
class IPresetManager;
}

namespace Norvane::JuceNorvaneLib::SoundDesignManager {

class BottomInfoBar;
class ToolbarSoundDesigner;

// The tabs, buttons on the left; switching tells the controller which tab is shown and shows the
// toolbar's validation button only on the validation tab.
class Tab : public juce::TabbedComponent
{
public:
    Tab(SoundDesignerModeController& controller, ToolbarSoundDesigner& toolbar);
    void currentTabChanged(int newCurrentTabIndex, const juce::String& newCurrentTabName) override;

    static constexpr float kTabBarDepth = 40.0f;
    static constexpr juce::uint32 kTabColour = 0xff27272d;

private:
    SoundDesignerModeController& mController;
    ToolbarSoundDesigner& mToolbar;
};

// Toolbar on top, status bar at the bottom, tabs between, on the window's dark ground.
class ContentWindow : public juce::Component
{
public:
    ContentWindow(juce::Component* toolbar, juce::Component* bottomBar, juce::Component* tabs);
    void paint(juce::Graphics& g) override;
    void resized() override;

private:
    juce::Colour mBackground{0xff1b1b20};
    juce::Component* mToolbar;
    juce::Component* mBottomBar;
    juce::Component* mTabs;
};

// The in-house sound-design window: validation of a pack with its fixes, batch operations on the
// presets, exports and imports (the full mode), or the validation alone (the validator mode).
// Opened only when the maker's marker files say so.
// Thread: the message thread.
class SoundDesignerWindow : public juce::DocumentWindow
{
public:
    SoundDesignerWindow(IPresetManager* presetManager, bool keepBehind, float width, float height);
    ~SoundDesignerWindow() override;

    // Whether a marker file switches the window on: "sounddesignmode.txt" not beginning with '0',
    // or "validatormode.txt".
    static bool IsAvailable();
    // The window built, placed in the middle of userArea (3/8 of its width, 7/8 of its height) and
    // shown; null without a marker file.
    static std::unique_ptr<SoundDesignerWindow> Open(IPresetManager* presetManager, bool keepBehind,
                                                     juce::Rectangle<int> userArea);

    // Creates the controller, toolbar, status bar and tabs; called once, right after construction.
    void BuildContent();
    void closeButtonPressed() override;
    // Installed by the opener; typically deletes the window.
    std::function<void()> mCloseCallback;

    SoundDesignerModeController* GetController() const { return mController.get(); }
    Tab* GetTabs() const { return mTabs.get(); }
    ToolbarSoundDesigner* GetToolbar() const { return mToolbar.get(); }
    BottomInfoBar* GetBottomBar() const { return mBottomBar.get(); }
    ContentWindow* GetContent() const { return mContent.get(); }

protected:
    virtual std::unique_ptr<SoundDesignerModeController> CreateController();
    virtual std::unique_ptr<Tab> CreateTabs();
    virtual std::unique_ptr<ToolbarSoundDesigner> CreateToolbar();
    virtual std::unique_ptr<BottomInfoBar> CreateBottomBar();

private:
    IPresetManager* mPresetManager;
    // Declared so that the controller goes last (members are destroyed in reverse).
    std::unique_ptr<SoundDesignerModeController> mController;
    std::unique_ptr<Tab> mTabs;
    std::unique_ptr<ToolbarSoundDesigner> mToolbar;
    std::unique_ptr<BottomInfoBar> mBottomBar;
    std::unique_ptr<ContentWindow> mContent;
    bool mKeepBehind;
    float mWidth;
    float mHeight;
};

} // namespace Norvane::JuceNorvaneLib::SoundDesignManager
