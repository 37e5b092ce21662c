#pragma once

#include "Authoring/WidgetEditor/GuiElementLookup.h"
#include "Authoring/WidgetEditor/WidgetEditorPanel.h"
#include "Authoring/WidgetEditor/WidgetPreview.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Norvane::JuceNorvaneLib::Debug {

// The widget editor's panel for one widget: its XML and that of the predefined styles it uses in
// two code editors, a live preview (rebuilt on Return in either editor) and buttons that write an
// edited element back into the GUI description file that holds it. A widget comes from the
// template catalogue (no file: nothing to save) or from an Alt-click in the running editor.
//
// Thread: the message thread only.
class WidgetEditorAdvancedPanel : public WidgetEditorPanel, public juce::TextEditor::Listener
{
public:
    enum class SaveTarget
    {
        Component,
        Style,
    };

    using WidgetEditorPanel::WidgetEditorPanel;
    ~WidgetEditorAdvancedPanel() override;

    void Init() override;
    // Shows the XML of the component's element in the plug-in's GUI description and its styles.
    void ShowComponent(DeclarativeUI::SmartComponent& component);
    // Shows a template (no file behind it).
    void SetWidget(std::string widgetText, std::vector<std::string> styleTexts);
    void Clear();
    void RefreshEditors();
    // Writes the edited element into its file: only that element changes; the file is replaced
    // through a temporary file, or left as it was when the text is no single element, the file
    // changed meanwhile or the write fails. The file label tells which.
    bool Save(SaveTarget target);

    void onSmartComponentClicked(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& e) override;
    void textEditorReturnKeyPressed(juce::TextEditor& editor) override;

    const std::string& GetWidgetText() const { return mWidgetText; }
    const std::vector<std::string>& GetStyleTexts() const { return mStyleTexts; }
    std::size_t GetCurrentStyle() const { return mCurrentStyle; }
    bool IsComponentFound() const { return mComponent.has_value(); }
    WidgetPreview& GetPreview() { return *mPreview; }
    Widgets::CodeBox& GetComponentEditor() const { return *mComponentEditor; }
    Widgets::CodeBox& GetStyleEditor() const { return *mStyleEditor; }

private:
    void CollectStyles(const std::string& elementText);
    void ShowEmptyPreview();
    void ShowCurrentStyle();
    void RebuildPreview();
    void SetLabel(DeclarativeUI::SmartComponent& label, const std::string& text);

    DeclarativeUI::SmartComponent* mPreviewer = nullptr;
    Widgets::CodeBox* mComponentEditor = nullptr;
    Widgets::CodeBox* mStyleEditor = nullptr;
    DeclarativeUI::SmartComponent* mComponentFileLabel = nullptr;
    DeclarativeUI::SmartComponent* mStyleFileLabel = nullptr;
    DeclarativeUI::SmartComponent* mStyleCountLabel = nullptr;
    Widgets::Button* mPrevious = nullptr;
    Widgets::Button* mNext = nullptr;
    Widgets::Button* mComponentSave = nullptr;
    Widgets::Button* mStyleSave = nullptr;
    Widgets::Button* mErase = nullptr;

    // Where the shown widget's element is written; none for a template or a widget not found.
    std::optional<GuiElementLocation> mComponent;
    std::vector<GuiElementLocation> mStyleRecords;
    std::string mWidgetText;
    std::vector<std::string> mStyleTexts;
    std::size_t mCurrentStyle = 0;
    std::unique_ptr<WidgetPreview> mPreview;
};

} // namespace Norvane::JuceNorvaneLib::Debug
