/*
 * Reads the parameter behind the picked widget into three rows and files display names typed by
 * the user under the parameter's name. UpdateFromTarget sets mCurrentParamName, and
 * NoteDisplayName uses it as the key when Return is pressed or the row loses focus. Noted names
 * stay in this editor's map; the widget itself is not changed.
 */
#include "Debug/SmartComponentParamEditor.h"

#include "DeclarativeUI/GuiBorder.h"
#include "DeclarativeUI/IParameterController.h"
#include "DeclarativeUI/IViewControlled.h"

#include <cstdio>

namespace Norvane::JuceNorvaneLib::Debug {

SmartComponentParamEditor::SmartComponentParamEditor(const std::string& name) : DebugComponentEditor(name)
{
    for (const char* row : {"param", "val", "display_name"})
        AddRow(row);
    // The lookup is used without a null check, so the rows have to be added first.
    FindAttributeEditor("display_name")->GetEditor().addListener(this);
    InitTitleLabel(GetTitle(), *this, "Param Editor");
}

SmartComponentParamEditor::~SmartComponentParamEditor()
{
    FindAttributeEditor("display_name")->GetEditor().removeListener(this);
}

void SmartComponentParamEditor::UpdateFromTarget()
{
    std::string name;
    std::string value;
    std::string displayName;
    // The cast gives null both without a target and for a widget that is not IViewControlled; all
    // three rows are then emptied.
    auto* bound = dynamic_cast<DeclarativeUI::IViewControlled*>(GetTarget());
    mCurrentParamName.clear();
    if (bound != nullptr && bound->HasController() && bound->GetNumEntries() > 0)
    {
        // A negative current index falls back to the first entry.
        const int index = bound->GetCurrentIndex() >= 0 ? bound->GetCurrentIndex() : 0;
        const int paramId = static_cast<int>(bound->GetParamIdFromIdx(index));
        name = bound->GetParamName(paramId);
        // The lookup goes by parameter name, so widgets bound to the same parameter share a noted
        // name.
        const auto noted = mDisplayNames.find(name);
        displayName = noted != mDisplayNames.end() ? noted->second : bound->GetParamDisplayName(paramId);
        if (DeclarativeUI::IParameterController* controller = bound->GetParameterControllerAt(static_cast<std::size_t>(index)))
        {
            char text[64];
            // A value of 0.5 shows as "0.5000"; without a controller the row stays empty.
            std::snprintf(text, sizeof text, "%.4f", static_cast<double>(controller->GetValue()));
            value = text;
        }
        mCurrentParamName = name;
    }
    SetAttributeText("param", name);
    SetAttributeText("val", value);
    SetAttributeText("display_name", displayName);
}

void SmartComponentParamEditor::LayoutChildren()
{
    DebugComponentEditor::LayoutChildren();
    // Adding a row that is already a child has no further effect, so repeating this at each layout
    // is harmless.
    for (const auto& row : GetRows())
        addAndMakeVisible(*row);
}

void SmartComponentParamEditor::textEditorReturnKeyPressed(juce::TextEditor& editor)
{
    NoteDisplayName(editor);
}

void SmartComponentParamEditor::textEditorFocusLost(juce::TextEditor& editor)
{
    NoteDisplayName(editor);
}

void SmartComponentParamEditor::NoteDisplayName(juce::TextEditor& editor)
{
    DeclarativeUI::GuiBorder::Run("SmartComponentParamEditor", [&] {
        if (&editor != &FindAttributeEditor("display_name")->GetEditor())
            return;
        // Without a current parameter there is no key to file the name under.
        if (GetTarget() == nullptr || mCurrentParamName.empty())
            return;
        mDisplayNames.emplace(mCurrentParamName, editor.getText().toStdString());
    });
}

} // namespace Norvane::JuceNorvaneLib::Debug
