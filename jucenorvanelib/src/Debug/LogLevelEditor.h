#pragma once

#include "DeclarativeUI/ISmartComponentListener.h"
#include "DeclarativeUI/SmartComponent.h"
#include "Debug/ComponentAttributeEditor.h"

#include <memory>

namespace Norvane::JuceNorvaneLib::Widgets {
class Button;
}

namespace Norvane::JuceNorvaneLib::Debug {

// Sets a logging category's level while the editor runs: "Category" and "Level" rows and the
// "Update log level" button, which applies them as it is pressed. An empty row changes nothing; an
// unknown level name is the logger's to report (it takes it as error).
//
// Thread: the message thread only.
class LogLevelEditor : public DeclarativeUI::SmartComponent, public DeclarativeUI::ISmartComponentListener
{
public:
    LogLevelEditor();
    ~LogLevelEditor() override;

    ComponentAttributeEditor& GetCategoryRow() { return *mCategory; }
    ComponentAttributeEditor& GetLevelRow() { return *mLevel; }
    Widgets::Button& GetUpdateButton() { return *mUpdate; }

    void onSmartComponentMouseDown(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& e) override;
    void LayoutChildren() override;

private:
    DeclarativeUI::SmartComponent mTitle;
    std::unique_ptr<ComponentAttributeEditor> mCategory;
    std::unique_ptr<ComponentAttributeEditor> mLevel;
    std::unique_ptr<Widgets::Button> mUpdate;
};

// A debug tool's button: the text on the tools' colours, hit on its whole rectangle, listener
// added, shown in parent.
std::unique_ptr<Widgets::Button> CreateDebugButton(juce::Component& parent, DeclarativeUI::ISmartComponentListener& listener,
                                                   const std::string& name, const std::string& text,
                                                   bool toggleable = false);

} // namespace Norvane::JuceNorvaneLib::Debug
