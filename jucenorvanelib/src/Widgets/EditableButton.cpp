/*
 * Renames a button's label through a text field that is built on the first edit and reused
 * afterwards. A release over the button reaches BeginEdit, which switches the toggle on and shows
 * the field. The field's handlers call back into ApplyEdit or DropEdit, and both close it through
 * EndEdit before the toggle goes off. SetText, GetText and SetDisplayLimit share the whole text
 * and a flag that tells whether the label is being written. EndEdit uses the field unchecked, so
 * its callers have to know that one exists.
 */
#include "Widgets/EditableButton.h"

#include "DeclarativeUI/AttributeValue.h"
#include "DeclarativeUI/AttributesMap.h"
#include "DeclarativeUI/GuiBorder.h"
#include "Widgets/TextBox.h"

#include <SharedConstants.h>

#include <algorithm>
#include <cmath>

namespace Norvane::JuceNorvaneLib::Widgets {

using DeclarativeUI::GuiBorder;

// The text field over the label: its own handling of Return, Escape and focus loss runs first,
// then the button ends the edit.
class EditableButton::Field : public TextBox
{
public:
    Field(EditableButton& owner, const STextBoxAttribute& record)
        : TextBox(owner.getName().toStdString() + kFieldSuffix, record), mOwner(owner)
    {
    }

    void textEditorReturnKeyPressed(juce::TextEditor& editor) override
    {
        TextBox::textEditorReturnKeyPressed(editor);
        GuiBorder::Run("EditableButton return", [&] { mOwner.ApplyEdit(); });
    }
    void textEditorEscapeKeyPressed(juce::TextEditor& editor) override
    {
        // Hiding the field takes the focus away from it: that loss is no edit of its own.
        if (!isVisible())
            return;
        TextBox::textEditorEscapeKeyPressed(editor);
        GuiBorder::Run("EditableButton escape", [&] { mOwner.DropEdit(); });
    }
    void textEditorFocusLost(juce::TextEditor& editor) override
    {
        // EndEdit hides the field before emptying it. A focus loss reported after that must not
        // reach ApplyEdit, or the empty field text would replace the label.
        if (!isVisible())
            return;
        TextBox::textEditorFocusLost(editor);
        GuiBorder::Run("EditableButton focus lost", [&] { mOwner.ApplyEdit(); });
    }

private:
    // A plain reference is enough: the button owns the field and destroys it in its own
    // destructor.
    EditableButton& mOwner;
};

EditableButton::EditableButton(const std::string& name, bool editable)
    : Button(name, true), MouseEnterGroup(static_cast<juce::Component&>(*this)), mEditable(editable)
{
}

// Field is only declared in the header, so the destructor has to stand here, where its type is
// complete. The children leave the component tree before they are destroyed, while the button they
// refer to is still whole.
EditableButton::~EditableButton()
{
    if (mDeleteButton != nullptr)
        removeChildComponent(mDeleteButton.get());
    mDeleteButton.reset();
    if (mField != nullptr)
        removeChildComponent(mField.get());
    mField.reset();
}

std::unique_ptr<EditableButton> EditableButton::Create(const rapidxml::xml_node<>& element, const std::string& name,
                                                       DeclarativeUI::SShared& shared)
{
    const ToggleAttributes toggle = GetToggleAttribute(element, shared);
    auto button = std::make_unique<EditableButton>(name, ReadButtonFlag(element, shared, "editable"));
    button->SetToggleAttributes(toggle);
    // No border unless the element draws one.
    button->GetBorder().WriteColour(juce::Colour(0x00FFFFFFu));
    // Only stored at this point: there is no field yet, and CreateField hands the restriction on.
    button->SetFieldRestriction({32, std::string(AllowedNameCharacters)});
    button->SetRespectTextDisplay(ReadButtonFlag(element, shared, "respect-text-display"));
    return button;
}

// ---- text

std::string EditableButton::ShortenForDisplay(const std::string& text, int limit)
{
    // With limit 10 the 16 bytes ABCDEFGHIJKLMNOP become ABCDEF...MNOP: the dots come on top of
    // the limit. A limit of 1 to 4 leaves no head, so limit 3 turns abcdef into ...cdef.
    if (limit <= 0 || text.size() <= static_cast<std::size_t>(limit))
        return text;
    // UTF-8 continuation bytes have the form 10xxxxxx. A position past the end counts as none,
    // which also stops the tail loop.
    const auto continuation = [&](std::size_t at) {
        return at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0u) == 0x80u;
    };
    // A cut inside a character would leave half of it on either side: the head gives it up, the
    // tail starts after it.
    std::size_t head = limit > 4 ? static_cast<std::size_t>(limit - 4) : 0;
    // Example for limit 10: if bytes 5 and 6 form one character, byte 6 is a continuation, so the
    // head ends at 5 and keeps bytes 0 to 4.
    while (head > 0 && continuation(head))
        --head;
    std::size_t tail = text.size() > 4 ? text.size() - 4 : 0;
    tail = std::max(tail, head);
    while (continuation(tail))
        ++tail;
    return text.substr(0, head) + "..." + text.substr(tail);
}

std::string EditableButton::GetText() const
{
    // While SetText runs, the label itself answers, so that a shortened new label is compared with
    // a shortened old one.
    if (mDisplayLimit > 0 && !mSettingText)
        return mFullText;
    return Button::GetText();
}

std::string EditableButton::GetDisplayedText() const
{
    // Names the base explicitly: the override would answer with the whole text under a limit.
    return Button::GetText();
}

void EditableButton::SetText(std::string_view text)
{
    // While the label changes, the comparison and the "TextChanged" signal see the shown text.
    const juce::ScopedValueSetter<bool> setting(mSettingText, true);
    // Without a limit the label is the only store, and mFullText stays empty.
    if (mDisplayLimit <= 0)
    {
        Button::SetText(text);
        return;
    }
    mFullText = std::string(text);
    Button::SetText(ShortenForDisplay(mFullText, mDisplayLimit));
}

void EditableButton::SetDisplayLimit(int bytes)
{
    // Read before the limit changes. Going from 0 to 10, GetText would already answer with the
    // empty mFullText; going from 10 to 0, with the shortened label.
    const std::string whole = GetText();
    mDisplayLimit = bytes;
    mFullText = bytes > 0 ? whole : std::string();
    SetText(whole);
}

// ---- editing

void EditableButton::SetEditable(bool editable)
{
    if (mField != nullptr)
    {
        mField->SetEditable(editable);
        if (!editable && mField->isVisible())
        {
            // The typed text is left unread. The toggle goes off last, so a listener finds the
            // field already closed.
            EndEdit();
            SetToggleState(false);
        }
    }
    mEditable = editable;
}

void EditableButton::SetFieldRestriction(FieldRestriction restriction)
{
    mRestriction = std::move(restriction);
    if (mField != nullptr)
        mField->SetAllowedCharacters(mRestriction.mLength, mRestriction.mCharacters);
}

TextBox* EditableButton::GetTextField() const
{
    return mField.get();
}

bool EditableButton::IsEditing() const
{
    return mField != nullptr && mField->isVisible();
}

void EditableButton::mouseUp(const juce::MouseEvent& e)
{
    // The base handles the release first. BeginEdit looks at the toggle state itself, so it works
    // whether or not the base has switched it on.
    Button::mouseUp(e);
    GuiBorder::Run("EditableButton::mouseUp", [&] {
        if (!mEditable || IsInputIgnored() || !IsReleaseOver(e) || e.mods.isPopupMenu())
            return;
        BeginEdit();
    });
}

void EditableButton::BeginEdit()
{
    if (!mEditable)
        return;
    // The edit is what the "on" state stands for.
    if (!GetToggleState())
        SetToggleState(true);
    // Hides the label while the field lies over it; EndEdit switches it back on.
    if (!mRespectTextDisplay && GetTextDisplay())
    {
        WriteTextDisplay(false);
        repaint();
    }
    if (mField == nullptr)
        CreateField();
    // Shown and enabled before BeginEditing, since JUCE gives no keyboard focus to a hidden
    // component. The bounds are taken anew because the label's text may have moved since the last
    // edit.
    mField->setEnabled(true);
    mField->setVisible(true);
    mField->setBounds(FieldBounds());
    mField->SetEditing(true);
    mField->SetTextColour(GetTextPart().GetColour());
    mField->BeginEditing();
    repaint();
}

void EditableButton::CreateField()
{
    // Runs once per button. The font, highlight and background colours are those of this moment;
    // later edits refresh only the text colour. The field is added hidden and disabled, and
    // BeginEdit opens it.
    TextBox::STextBoxAttribute record;
    record.mEditable = true;
    record.mImmediateTextUpdate = false;
    record.mHighlightColour = GetStateTextColour(false);
    record.mHighlightedTextColour = GetBackground().GetColour().contrasting(0.8f);
    record.mFocusedBorderColour = GetStateTextColour(false);
    mField = std::make_unique<Field>(*this, record);
    mField->setEnabled(false);
    mField->setVisible(false);
    mField->SetFont(GetTextPart().GetFont(), true);
    mField->GetBackground().WriteColour(GetStateBackgroundColour(false));
    mField->SetTextColour(GetTextPart().GetColour());
    mField->UpdateAfterChildrenLoading();
    mField->SetAllowedCharacters(mRestriction.mLength, mRestriction.mCharacters);
    addChildComponent(mField.get());
    mField->toFront(false);
    LayoutChildren();
}

juce::Rectangle<int> EditableButton::FieldBounds() const
{
    // The field reaches from the left edge of the drawn text to the right edge of the button: on a
    // width of 120, text starting at 8.7 gives x 8 and a width of 112. The clamp keeps that width
    // from going negative.
    const juce::Rectangle<float> text = GetTextPart().GetDrawingRectangle();
    const int x = juce::jlimit(0, getWidth(), static_cast<int>(std::floor(text.getX())));
    return {x, 0, getWidth() - x, getHeight()};
}

void EditableButton::WriteTextDisplay(bool on)
{
    Graphics::NDrawable::GetAttributesMap().GetAttributeAccessor("text-display").setter(
        *this, DeclarativeUI::AttributeValue(on));
}

void EditableButton::ApplyEdit()
{
    if (mField == nullptr)
        return;
    // Must come before EndEdit, which empties the field. The toggle follows last, so its listeners
    // already read the new label.
    SetText(mField->GetText());
    EndEdit();
    SetToggleState(false);
}

void EditableButton::DropEdit()
{
    // Called by the field alone, so mField exists and EndEdit may use it.
    EndEdit();
    SetToggleState(false);
}

void EditableButton::EndEdit()
{
    if (mRespectTextDisplay)
    {
        // A label that is not displayed keeps no text of the edit.
        if (!GetTextDisplay())
            SetText({});
    }
    else if (!GetTextDisplay())
    {
        WriteTextDisplay(true);
        repaint();
    }
    mField->setEnabled(false);
    mField->setVisible(false);
    mField->SetTextBoxText({});
    mField->SetEditing(false);
    LayoutChildren();
    repaint();
}

// ---- layout and hover

void EditableButton::LayoutChildren()
{
    Button::LayoutChildren();
    if (mField != nullptr)
        mField->setBounds(FieldBounds());
    if (mDeleteButton != nullptr)
    {
        // The delete button is a square of three quarters of the height. On a button of 200 by 40
        // the side is 30, the margin 5 and x = 200 - 5 - 36 = 159, which leaves 11 pixels on the
        // right.
        const int h = getHeight();
        const int side = 3 * h / 4;
        const int margin = std::max(0, (h - side) / 2);
        const int x = getWidth() - margin - static_cast<int>(static_cast<float>(side) * 1.2f);
        mDeleteButton->setBounds(x, margin + 1, side, side);
    }
    repaint();
}

void EditableButton::SetDeleteButton(std::unique_ptr<Button> button, bool onHoverOnly)
{
    // The assignment below destroys the old button, so it leaves the component tree first. Passing
    // null just takes the old one away.
    if (mDeleteButton != nullptr)
        removeChildComponent(mDeleteButton.get());
    mDeleteButton = std::move(button);
    mDeleteOnHoverOnly = onHoverOnly;
    if (mDeleteButton == nullptr)
        return;
    addChildComponent(mDeleteButton.get());
    // If the pointer is already over the button, it has to show at once rather than wait for the
    // next enter event.
    mDeleteButton->setVisible(!onHoverOnly || IsHovered());
    LayoutChildren();
}

void EditableButton::GroupMouseEnter(const juce::MouseEvent& e)
{
    GuiBorder::Run("EditableButton group enter", [&] {
        if (mDeleteButton != nullptr && mDeleteOnHoverOnly)
            mDeleteButton->setVisible(true);
        // The field lies over the button: the button keeps its hover look under it.
        SetForcedHover(true);
        repaint();
    });
    Button::mouseEnter(e);
}

void EditableButton::GroupMouseExit(const juce::MouseEvent& e)
{
    // An open edit goes on when the pointer leaves; only the look and the delete button change.
    GuiBorder::Run("EditableButton group exit", [&] {
        ReapplyStateTextColours();
        if (mDeleteButton != nullptr && mDeleteOnHoverOnly)
            mDeleteButton->setVisible(false);
        SetForcedHover(false);
        repaint();
    });
    Button::mouseExit(e);
}

void EditableButton::mouseExit(const juce::MouseEvent& e)
{
    // Onto the field or the delete button: still within the group, the look stays.
    GuiBorder::Run("EditableButton::mouseExit", [&] {
        if (IsHovered())
        {
            ReapplyStateTextColours();
            repaint();
        }
    });
    Button::mouseExit(e);
}

} // namespace Norvane::JuceNorvaneLib::Widgets
