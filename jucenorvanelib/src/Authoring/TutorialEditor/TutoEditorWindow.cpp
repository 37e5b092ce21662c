#include "Authoring/TutorialEditor/TutoEditorWindow.h"

#include "Authoring/TutorialEditor/TutoEditorFiles.h"
#include "CLog.h"
#include "DeclarativeUI/Builder/UIBuilder.h"

namespace Norvane::JuceNorvaneLib::TutoEditor {

namespace {

TutoEditorToolbar::Setup WithViews(TutoEditorToolbar::Setup setup, std::function<void(bool)> show)
{
    setup.showStepViews = std::move(show);
    return setup;
}

} // namespace

ContentWindow::ContentWindow(TutoEditorController& controller, TutoEditorToolbar::Setup toolbar)
    : mController(controller),
      mToolbar(controller, WithViews(std::move(toolbar), [this](bool show) { ShowStepViews(show); })),
      mStepEditor(controller)
{
    addAndMakeVisible(mStepList);
    addAndMakeVisible(mToolbar);
    addChildComponent(mStepEditor);
    addAndMakeVisible(mViewport);
    mViewport.setViewedComponent(&mStepList, false);
    mViewport.setScrollBarThickness(5);
    for (juce::TextButton* b : {&mNewStep, &mMoveUp, &mMoveDown})
        b->setLookAndFeel(&mLook);
    mNewStep.setColour(juce::TextButton::buttonColourId, juce::Colour(0xFF008000));
    mNewStep.setColour(juce::TextButton::buttonOnColourId, juce::Colour(0xFF008000));
    for (juce::TextButton* b : {&mNewStep, &mMoveUp, &mMoveDown})
    {
        if (b != &mNewStep)
            b->setColour(juce::TextButton::buttonColourId, juce::Colour(0xFF00008B));
        addChildComponent(b);
    }
    const auto guarded = [](const char* where, std::function<void()> work) {
        return [where, work = std::move(work)] { RunGuarded(where, work); };
    };
    mNewStep.onClick = guarded("New Step", [this] { mController.AddStep(); });
    mMoveUp.onClick = guarded("Move Up", [this] { mController.MoveStepUp(); });
    mMoveDown.onClick = guarded("Move Down", [this] { mController.MoveStepDown(); });
    mController.AddObserver(this);
}

ContentWindow::~ContentWindow()
{
    for (juce::TextButton* b : {&mNewStep, &mMoveUp, &mMoveDown})
        b->setLookAndFeel(nullptr);
}

void ContentWindow::ShowStepViews(bool show)
{
    const bool open = show && mController.IsTutoOpen();
    mStepEditor.setVisible(open);
    mViewport.setVisible(show);
    mStepList.setVisible(show);
    for (juce::TextButton* b : {&mNewStep, &mMoveUp, &mMoveDown})
        b->setVisible(open);
}

void ContentWindow::OnTutoChanged()
{
    mItems.clear();
    const auto& steps = mController.GetSteps();
    for (std::size_t i = 0; i < steps.size(); ++i)
    {
        auto item = std::make_unique<TutoStepItem>(mController, static_cast<int>(i) + 1, steps[i].id, steps[i].title,
                                                   static_cast<int>(i) == mController.GetCurrentStepIndex());
        mStepList.addAndMakeVisible(*item);
        mItems.push_back(std::move(item));
    }
    ShowStepViews(mToolbar.GetMode() == TutoEditorToolbar::kNormal);
    resized();
}

void ContentWindow::paint(juce::Graphics& g)
{
    g.fillAll(juce::Colour(0xFF1B1B20));
}

void ContentWindow::resized()
{
    const int w = getWidth();
    const int h = getHeight();
    const int third = w / 3;
    mToolbar.setBounds(0, 0, third, 60);
    mViewport.setBounds(0, 60, third - 20, h - 90);
    const int n = static_cast<int>(mItems.size());
    mStepList.setSize(std::max(0, third - 40), n * 35);
    for (int i = 0; i < n; ++i)
        mItems[static_cast<std::size_t>(i)]->setBounds(20, 35 * i, std::max(0, third - 60), 33);
    const int b = w / 9 - 20;
    mNewStep.setBounds(20, h - 30, b, 30);
    mMoveUp.setBounds(20 + b, h - 30, b, 30);
    mMoveDown.setBounds(20 + 2 * b, h - 30, b, 30);
    mStepEditor.setBounds(third, 0, (2 * w) / 3, h);
}

TutoEditorWindow::TutoEditorWindow(Setup setup)
    : juce::DocumentWindow("Tutorial Editor", juce::Colour(0xFFF0F0F0), juce::DocumentWindow::allButtons, true),
      mBuilder(setup.builder),
      mController(std::make_unique<TutoEditorController>(setup.controller)),
      mContent(std::make_unique<ContentWindow>(*mController, std::move(setup.toolbar)))
{
    if (mBuilder != nullptr)
        mBuilder->SetTutorialEditorListener(mController.get());
    setContentNonOwned(mContent.get(), false);
    setAlwaysOnTop(!setup.keepBehind);
    setResizable(true, true);
}

TutoEditorWindow::~TutoEditorWindow()
{
    // The builder must forget the controller before it goes.
    if (mBuilder != nullptr)
        mBuilder->SetTutorialEditorListener(nullptr);
    clearContentComponent();
}

void TutoEditorWindow::closeButtonPressed()
{
    if (mCloseCallback)
        mCloseCallback();
}

std::unique_ptr<TutoEditorWindow> OpenTutoEditorWindow(TutoEditorWindow::Setup setup,
                                                       const std::string& programDataFolder)
{
    if (!IsTutoEditorModeActive(programDataFolder))
        return nullptr;
    const juce::Displays::Display* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay();
    if (display == nullptr)
        return nullptr;
    auto window = std::make_unique<TutoEditorWindow>(std::move(setup));
    window->setBounds(TutoEditorWindow::BoundsIn(display->userArea));
    window->setUsingNativeTitleBar(true);
    window->setVisible(true);
    return window;
}

juce::Rectangle<int> TutoEditorWindow::BoundsIn(juce::Rectangle<int> userArea)
{
    // Three quarters of the width, centred across, and four fifths of the height from a sixteenth
    // down: room for the step list beside a step's long texts on any display.
    const int w = userArea.getWidth();
    const int h = userArea.getHeight();
    return {userArea.getX() + w / 2 - 6 * w / 16, userArea.getY() + h / 2 - 7 * h / 16, 6 * w / 8, 4 * h / 5};
}

} // namespace Norvane::JuceNorvaneLib::TutoEditor
