#pragma once

#include "DeclarativeUI/ISmartComponentListener.h"
#include "DeclarativeUI/SmartComponent.h"
#include "Debug/ComponentAttributeEditor.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <string>
#include <vector>

namespace Norvane::JuceNorvaneLib::Debug {

// The heading of a debug editor: light text of 16 design pixels, left-aligned, shown in parent.
void InitTitleLabel(DeclarativeUI::SmartComponent& label, juce::Component& parent, const std::string& text);

// A debug editor of the component picked in the running interface (its target): rows of labelled
// text fields that show the target and, confirmed, change it. While a target is set the editor
// listens to it. Rows are laid out under the title, 40 pixels each.
//
// Thread: the message thread only.
class DebugComponentEditor : public DeclarativeUI::ISmartComponentListener,
                             public DeclarativeUI::SmartComponent,
                             public juce::TextEditor::Listener
{
public:
    explicit DebugComponentEditor(const std::string& name);
    ~DebugComponentEditor() override;

    // Stops listening to the previous target, listens to the new one (null: none) and refills the
    // rows.
    void SetTarget(DeclarativeUI::SmartComponent* target);
    DeclarativeUI::SmartComponent* GetTarget() const { return mTarget; }

    // Re-reads the target into the rows, or empties them without a target.
    virtual void UpdateFromTarget() = 0;

    ComponentAttributeEditor* FindAttributeEditor(const std::string& row) const;
    // The row's field gets the text and its listeners hear of it; nothing for a missing row.
    void SetAttributeText(const std::string& row, const std::string& text);
    std::string GetAttributeText(const std::string& row) const;
    // The row's text as an arithmetic expression, truncated; 0 for a missing row, an empty text or
    // a text that is no expression (logged).
    int GetAttributeValue(const std::string& row) const;

    void onSmartComponentDeleted(DeclarativeUI::SmartComponent* component) override;
    void LayoutChildren() override;

protected:
    ComponentAttributeEditor& AddRow(const std::string& row);
    const std::vector<std::unique_ptr<ComponentAttributeEditor>>& GetRows() const { return mRows; }
    DeclarativeUI::SmartComponent& GetTitle() { return mTitle; }

private:
    DeclarativeUI::SmartComponent* mTarget = nullptr;
    DeclarativeUI::SmartComponent mTitle;
    std::vector<std::unique_ptr<ComponentAttributeEditor>> mRows;
};

} // namespace Norvane::JuceNorvaneLib::Debug
