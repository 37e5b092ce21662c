#pragma once

#include "DeclarativeUI/MouseEnterGroup.h"
#include "Widgets/Button.h"

#include <memory>
#include <string>
#include <string_view>

namespace Norvane::JuceNorvaneLib::Widgets {

class TextBox;

// A button whose label the user renames in place ("editablebutton"). While editable, a click lays
// a text field (a child TextBox "<name>_textEditor") over the label; Return or a click elsewhere
// applies the typed text as the label, Escape drops it. The button always toggles: the click that
// starts an edit switches it on, the end of the edit switches it off, so its listeners learn of an
// ended edit through the toggle-state change and read the new label with GetText.
//
// A display limit (bytes of UTF-8) shortens longer labels around "..." for the eye, never inside a
// character; GetText keeps reporting the whole text. The pointer over the button or its field
// counts as one hover. An owner may give it a delete button on its right side, shown on hover only
// when it asks so.
//
// Attributes: "editable" (a click starts an edit), "respect-text-display" (the label's
// "text-display" is left alone while editing: the label is not hidden; a label not displayed is
// cleared when the edit ends), and the button's own.
//
// Thread: the message thread only.
class EditableButton : public Button, public MouseEnterGroup
{
public:
    static constexpr const char* kFieldSuffix = "_textEditor";

    struct FieldRestriction
    {
        // 0 or less: no limit.
        int mLength = 0;
        // Empty: every character.
        std::string mCharacters;
    };

    EditableButton(const std::string& name, bool editable);
    ~EditableButton() override;

    // The creator of "editablebutton": the field takes at most 32 of the name characters.
    static std::unique_ptr<EditableButton> Create(const rapidxml::xml_node<>& element, const std::string& name,
                                                  DeclarativeUI::SShared& shared);

    // Off during an edit closes the field without applying its text.
    void SetEditable(bool editable);
    bool IsEditable() const { return mEditable; }
    void SetRespectTextDisplay(bool on) { mRespectTextDisplay = on; }
    // What the field accepts from the next edit on.
    void SetFieldRestriction(FieldRestriction restriction);
    const FieldRestriction& GetFieldRestriction() const { return mRestriction; }
    // Shows the current text again under the new limit.
    void SetDisplayLimit(int bytes);
    int GetDisplayLimit() const { return mDisplayLimit; }
    // Not owned by the caller any more; placed on the right side of the button.
    void SetDeleteButton(std::unique_ptr<Button> button, bool onHoverOnly);
    Button* GetDeleteButton() const { return mDeleteButton.get(); }

    // Starts an edit as a click does (nothing unless editable).
    void BeginEdit();
    bool IsEditing() const;
    // Null until the first edit.
    TextBox* GetTextField() const;

    // The whole text while a display limit is set (the label may show it shortened).
    std::string GetText() const override;
    // What the label shows.
    std::string GetDisplayedText() const;
    void SetText(std::string_view text) override;
    // The first limit - 4 and the last 4 bytes around "..." when text is longer than limit bytes,
    // both cut back to whole characters; the text itself otherwise (or for a limit of 0 or less).
    static std::string ShortenForDisplay(const std::string& text, int limit);

    void mouseUp(const juce::MouseEvent& e) override;
    void mouseExit(const juce::MouseEvent& e) override;
    void LayoutChildren() override;
    void GroupMouseEnter(const juce::MouseEvent& e) override;
    void GroupMouseExit(const juce::MouseEvent& e) override;

private:
    class Field;

    void CreateField();
    juce::Rectangle<int> FieldBounds() const;
    void WriteTextDisplay(bool on);
    // Return or focus loss: the field's text becomes the label.
    void ApplyEdit();
    // Escape: the label stays.
    void DropEdit();
    void EndEdit();

    bool mEditable;
    bool mRespectTextDisplay = false;
    bool mSettingText = false;
    int mDisplayLimit = 0;
    std::string mFullText;
    FieldRestriction mRestriction;
    std::unique_ptr<Field> mField;
    std::unique_ptr<Button> mDeleteButton;
    bool mDeleteOnHoverOnly = false;
};

} // namespace Norvane::JuceNorvaneLib::Widgets
