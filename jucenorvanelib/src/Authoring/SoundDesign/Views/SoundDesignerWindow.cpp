/*
 * Builds and lays out the sound-design window around one controller that the toolbar, the status
 * bar and the tabs share. Open checks the mode flags, constructs the window, has BuildContent
 * create the parts, then places and shows it. The window owns the parts, while ContentWindow holds
 * plain pointers to them and only arranges them. Creation therefore starts with the controller,
 * and the content is detached before the parts are destroyed.
 */
#include "Authoring/SoundDesign/Views/SoundDesignerWindow.h"

#include "Authoring/SoundDesign/Views/BottomInfoBar.h"
#include "Authoring/SoundDesign/Views/SoundDesignTabs.h"
#include "Authoring/SoundDesign/Views/TabPresetValidator.h"
#include "Authoring/SoundDesign/Views/ToolbarSoundDesigner.h"

#include "Preset/InstrumentTable.h"
#include "Preset/PresetContent.h"

#include "CLog.h"

namespace Norvane::JuceNorvaneLib::SoundDesignManager {

// ---- tabs

Tab::Tab(SoundDesignerModeController& controller, ToolbarSoundDesigner& toolbar)
    : juce::TabbedComponent(juce::TabbedButtonBar::TabsAtLeft), mController(controller), mToolbar(toolbar)
{
}

void Tab::currentTabChanged(int newCurrentTabIndex, const juce::String& newCurrentTabName)
{
    // JUCE passes -1 when no tab is selected; the controller then keeps the last index.
    if (newCurrentTabIndex < 0)
        return;
    mController.mCurrentTab = newCurrentTabIndex;
    // The tab is recognised by its title, which must match the one given in CreateTabs.
    const bool validation = newCurrentTabName == "Validation";
    mToolbar.GetValidateButton().setVisible(validation);
    if (validation)
        mToolbar.GetValidateButton().setButtonText("Validate/Refresh");
}

// ---- content

ContentWindow::ContentWindow(juce::Component* toolbar, juce::Component* bottomBar, juce::Component* tabs)
    : mToolbar(toolbar), mBottomBar(bottomBar), mTabs(tabs)
{
    // A part may be null; it is skipped here and in resized.
    for (juce::Component* part : {mToolbar, mTabs, mBottomBar})
        if (part != nullptr)
            addAndMakeVisible(*part);
}

void ContentWindow::paint(juce::Graphics& g)
{
    g.fillAll(mBackground);
}

void ContentWindow::resized()
{
    const int w = getWidth();
    const int h = getHeight();
    // A height of 960 gives the toolbar 30, the status bar 40 and the tabs the remaining 890.
    const int toolbar = std::min(h, h / 32);
    const int bottom = std::min(h - toolbar, h / 24);
    if (mToolbar != nullptr)
        mToolbar->setBounds(0, 0, w, toolbar);
    if (mBottomBar != nullptr)
        mBottomBar->setBounds(0, h - bottom, w, bottom);
    if (mTabs != nullptr)
        mTabs->setBounds(0, toolbar, w, h - toolbar - bottom);
}

// ---- window

SoundDesignerWindow::SoundDesignerWindow(IPresetManager* presetManager, bool keepBehind, float width, float height)
    : juce::DocumentWindow("Sound Design Manager", juce::Colour(0xfff0f0f0), juce::DocumentWindow::allButtons, true),
      mPresetManager(presetManager), mKeepBehind(keepBehind), mWidth(width), mHeight(height)
{
}

SoundDesignerWindow::~SoundDesignerWindow()
{
    // The content, the bars and the tabs go before the controller they point to.
    clearContentComponent();
    mContent.reset();
    mBottomBar.reset();
    mToolbar.reset();
    mTabs.reset();
    mController.reset();
}

bool SoundDesignerWindow::IsAvailable()
{
    const SoundDesignModeFlags modes = DetectSoundDesignModes();
    return modes.mEnabled || modes.mValidator;
}

std::unique_ptr<SoundDesignerWindow> SoundDesignerWindow::Open(IPresetManager* presetManager, bool keepBehind,
                                                               juce::Rectangle<int> userArea)
{
    if (!IsAvailable())
        return nullptr;
    const int a = userArea.getWidth();
    const int b = userArea.getHeight();
    // The size passed on is that of the whole user area, not of the window; CreateTabs works from
    // it.
    auto window = std::make_unique<SoundDesignerWindow>(presetManager, keepBehind, static_cast<float>(a),
                                                        static_cast<float>(b));
    window->BuildContent();
    // Centres the window: an area of 1600 by 800 at the origin gives 600 by 700 at (500, 50).
    window->setBounds(userArea.getX() + a / 2 - 3 * a / 16, userArea.getY() + b / 2 - 7 * b / 16, 3 * a / 8,
                      7 * b / 8);
    window->setUsingNativeTitleBar(true);
    window->setVisible(true);
    return window;
}

std::unique_ptr<SoundDesignerModeController> SoundDesignerWindow::CreateController()
{
    return std::make_unique<SoundDesignerModeController>(mPresetManager, ThisInstrumentId);
}

std::unique_ptr<ToolbarSoundDesigner> SoundDesignerWindow::CreateToolbar()
{
    return std::make_unique<ToolbarSoundDesigner>(*mController);
}

std::unique_ptr<BottomInfoBar> SoundDesignerWindow::CreateBottomBar()
{
    return std::make_unique<BottomInfoBar>(*mController);
}

std::unique_ptr<Tab> SoundDesignerWindow::CreateTabs()
{
    auto tabs = std::make_unique<Tab>(*mController, *mToolbar);
    const juce::Colour colour(Tab::kTabColour);
    // The validator is given the user area's width less the tab strip: 1600 becomes 1560.
    const int width = static_cast<int>(mWidth) - static_cast<int>(Tab::kTabBarDepth);
    const int height = static_cast<int>(mHeight);
    // The final true makes the tab component delete the page, so nothing else may own it; this is
    // why the other tabs are released from their unique_ptr.
    tabs->addTab("Validation", colour, new TabPresetValidator(*mController, width, height), true);
    // The validator mode shows the validation alone.
    if (!DetectSoundDesignModes().mValidator)
    {
        tabs->addTab("Utilities", colour, MakeUtilitiesTab(*mController).release(), true);
        tabs->addTab("Export", colour, MakeExportTab(*mController).release(), true);
    }
    tabs->setTabBarDepth(static_cast<int>(Tab::kTabBarDepth));
    return tabs;
}

// Kept out of the constructor because the Create methods are virtual, and a call from there would
// not reach a subclass's override.
void SoundDesignerWindow::BuildContent()
{
    // The content goes first because it points to the parts destroyed next.
    clearContentComponent();
    mContent.reset();
    mTabs.reset();
    mBottomBar.reset();
    mToolbar.reset();
    // The order matters: the toolbar and the status bar take a reference to the controller, and
    // the tabs take one to the toolbar as well.
    mController = CreateController();
    mToolbar = CreateToolbar();
    mBottomBar = CreateBottomBar();
    mTabs = CreateTabs();
    mContent = std::make_unique<ContentWindow>(mToolbar.get(), mBottomBar.get(), mTabs.get());
    // mContent keeps ownership, so JUCE must not delete it; false leaves the window's size
    // independent of the content's.
    setContentNonOwned(mContent.get(), false);
    setAlwaysOnTop(!mKeepBehind);
    setResizable(true, true);
}

void SoundDesignerWindow::closeButtonPressed()
{
    try
    {
        // The callback may delete this window, so no member may be used after it returns.
        if (mCloseCallback)
            mCloseCallback();
    }
    catch (const std::exception& error)
    {
        NORVANE_LOG("gui", CLog::Error, "Sound design window: ", error.what());
    }
}

} // namespace Norvane::JuceNorvaneLib::SoundDesignManager
