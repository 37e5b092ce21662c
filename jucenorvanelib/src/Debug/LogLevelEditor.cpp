/*
 * Applies a typed logging level to a typed category when the update button is pressed, and builds
 * the buttons shared by the debug tools. The rows are read only at the press, so typing alone
 * changes nothing.
 */
#include "Debug/LogLevelEditor.h"

#include "CLog.h"
#include "Debug/DebugComponentEditor.h"
#include "DeclarativeUI/GuiBorder.h"
#include "Widgets/Button.h"

namespace Norvane::JuceNorvaneLib::Debug {

// The parent shows the button but does not own it: the caller keeps the returned pointer, and the
// listener has to be removed before it is destroyed if the button outlives it.
std::unique_ptr<Widgets::Button> CreateDebugButton(juce::Component& parent, DeclarativeUI::ISmartComponentListener& listener,
                                                   const std::string& name, const std::string& text, bool toggleable)
{
    auto button = std::make_unique<Widgets::Button>(name, toggleable);
    button->SetText(text);
    button->SetBackgroundColour(juce::Colour(kDebugButtonColour));
    button->SetTextColour(juce::Colour(kDebugTextColour));
    button->AddListener(&listener);
    parent.addAndMakeVisible(*button);
    return button;
}

LogLevelEditor::LogLevelEditor()
    : SmartComponent("Log Level Editor")
    , ISmartComponentListener("Log Level Editor")
    , mTitle("Log Level Editor_inTitle")
    , mCategory(std::make_unique<ComponentAttributeEditor>("Category"))
    , mLevel(std::make_unique<ComponentAttributeEditor>("Level"))
{
    addAndMakeVisible(*mCategory);
    addAndMakeVisible(*mLevel);
    mUpdate = CreateDebugButton(*this, *this, "UpdateButton", "Update log level");
    InitTitleLabel(mTitle, *this, "Log Level Updater");
}

LogLevelEditor::~LogLevelEditor()
{
    // The button still exists here, since members are destroyed after this body.
    mUpdate->RemoveListener(this);
}

void LogLevelEditor::onSmartComponentMouseDown(DeclarativeUI::SmartComponent* component, const juce::MouseEvent&)
{
    DeclarativeUI::GuiBorder::Run("LogLevelEditor", [&] {
        if (component != mUpdate.get())
            return;
        const std::string category = mCategory->GetEditorText();
        const std::string level = mLevel->GetEditorText();
        if (category.empty() || level.empty())
            return;
        CSingleton<CLog>::GetInstance().SetCategoryLevel(category, CLog::LevelFromName(level));
    });
}

void LogLevelEditor::LayoutChildren()
{
    // The parts are stacked without gaps, at 0, 50, 90 and 130, and end at 170, inside the 180
    // pixels DebugController gives this editor.
    const int width = getWidth();
    mTitle.setBounds(25, 0, width, 50);
    mCategory->setBounds(50, 50, width, 40);
    mLevel->setBounds(50, 90, width, 40);
    mUpdate->setBounds(150, 130, 250, 40);
}

} // namespace Norvane::JuceNorvaneLib::Debug
