#pragma once

#include "Debug/DebugComponentEditor.h"

#include <map>
#include <string>

namespace Norvane::JuceNorvaneLib::Debug {

// Shows the parameter bound to the picked widget: its name ("param"), its value with four
// decimals ("val") and a display name ("display_name"), the parameter's own until one is noted
// here; noted names live as long as the editor.
//
// Thread: the message thread only.
class SmartComponentParamEditor : public DebugComponentEditor
{
public:
    explicit SmartComponentParamEditor(const std::string& name);
    ~SmartComponentParamEditor() override;

    void UpdateFromTarget() override;
    void LayoutChildren() override;
    void textEditorReturnKeyPressed(juce::TextEditor& editor) override;
    void textEditorFocusLost(juce::TextEditor& editor) override;

    const std::map<std::string, std::string>& GetDisplayNames() const { return mDisplayNames; }

private:
    void NoteDisplayName(juce::TextEditor& editor);

    // Only what a widget with a bound parameter showed: a name noted for a widget without one
    // would otherwise be filed under the previous widget's parameter.
    std::string mCurrentParamName;
    std::map<std::string, std::string> mDisplayNames;
};

} // namespace Norvane::JuceNorvaneLib::Debug
