#include "Widgets/TextBox.h"

#include "DeclarativeUI/AttributesMap.h"
#include "DeclarativeUI/GuiBorder.h"
#include "DeclarativeUI/SignalInfo.h"
#include "Widgets/RemoveCharactersFilter.h"
#include "Widgets/TextBoxNumber.h"

#include <CLog.h>
#include <SharedConstants.h>

#include <cmath>
#include <functional>
#include <string>
#include <unordered_map>

namespace Norvane::JuceNorvaneLib::Widgets {

using DeclarativeUI::GuiBorder;
using DeclarativeUI::ISmartComponentListener;

namespace {

// Room beside a fitted text for the editor's own margins and caret.
constexpr int kFitToTextExtraWidth = 30;

juce::String ToJuce(const std::string& text)
{
    return juce::String::fromUTF8(text.c_str(), static_cast<int>(text.size()));
}

bool IsUnset(juce::Colour colour)
{
    return colour.getARGB() == TextBox::kUnsetColour;
}

bool IsNumeric(std::int32_t dataType)
{
    return dataType == TextBox::Dec || dataType == TextBox::Hex;
}

} // namespace

TextBox::TextBox(const std::string& name, const STextBoxAttribute& record)
    : SmartComponent(name),
      mDataType(record.mDataType),
      mMaxLength(record.mMaxLength),
      mEditor(ToJuce(name + " TextEditor")),
      mEditable(record.mEditable),
      mScrollWheel(record.mShowScrollbar),
      mScrollbarWidth(record.mScrollbarWidth),
      mEmptyText(record.mEmptyText),
      mForceEmptyText(record.mForceEmptyText),
      mGlobalMouse([this](const juce::MouseEvent& e) { OnGlobalMouseUp(e); })
{
    mEnabledBackgroundColour = GetBackground().GetColour();

    mUserChange = false;
    if (!mEditable)
    {
        CommitEditorText();
        SetEditing(false);
    }
    mUserChange = true;

    mEditor.setEnabled(mEditable);
    enablementChanged();
    addAndMakeVisible(mEditor);
    mEditor.setPopupMenuEnabled(false);
    mEditor.addListener(this);
    // The box hands mouse events and the keyboard focus to the editor itself.
    mEditor.setInterceptsMouseClicks(false, false);
    mEditor.setWantsKeyboardFocus(false);

    InstallDataTypeFilter();
    if (record.mPasswordChar != 0)
        mEditor.setPasswordCharacter(record.mPasswordChar);

    // The drawable paints the background and the border.
    for (const int id : {juce::TextEditor::backgroundColourId, juce::TextEditor::focusedOutlineColourId,
                         juce::TextEditor::outlineColourId, juce::TextEditor::shadowColourId})
        mEditor.setColour(id, juce::Colours::transparentBlack);

    mEditor.setScrollbarsShown(mScrollWheel);
    if (mScrollbarWidth != -1)
        mEditor.setScrollBarThickness(mScrollbarWidth);

    // Defaults that the element's own drawable attributes replace.
    GetBackground().WriteColour(juce::Colours::black);
    SetTextColour(juce::Colours::white);
    GetBorder().WriteColour(juce::Colours::white);

    if (!IsUnset(record.mHighlightColour))
        mEditor.setColour(juce::TextEditor::highlightColourId, record.mHighlightColour);
    if (!IsUnset(record.mHighlightedTextColour))
        mEditor.setColour(juce::TextEditor::highlightedTextColourId, record.mHighlightedTextColour);
    if (!IsUnset(record.mFocusedBorderColour))
        mFocusedBorderColour = record.mFocusedBorderColour;

    mHideEditorWhenNotFocused = record.mHideEditorWhenNotFocused;
    ApplyMultiLine(record.mMultiLine);
    mEditor.setReturnKeyStartsNewLine(record.mReturnStartsNewLine);
    SetEditing(false);

    mFitToText = record.mFitToText;
    mImmediateTextUpdate = record.mImmediateTextUpdate;
    mDiscreteOffset = record.mDiscreteOffset;
    mJustifyEditor = record.mJustifyEditor;
    mEditOnlyOnDoubleClick = record.mEditOnlyOnDoubleClick;
    mEditor.setEscapeAndReturnKeysConsumed(false);

    mValidated = CreateSignal<void(const std::string&)>("TextValidatedSuccessfully");
    if (record.mIBeamCursor && record.mEditable)
        setMouseCursor(juce::MouseCursor::IBeamCursor);
}

TextBox::~TextBox()
{
    mEditor.removeListener(this);
}

// ---- filters and values ----

void TextBox::InstallDataTypeFilter()
{
    using Restriction = juce::TextEditor::LengthAndCharacterRestriction;
    switch (mDataType)
    {
    case Filename:
        mEditor.setInputFilter(new RemoveCharactersFilter(kFilenameForbiddenCharacters, mMaxLength), true);
        break;
    case LimitedString:
        mEditor.setInputFilter(new Restriction(mMaxLength, ToJuce(std::string(AllowedNameCharacters))), true);
        break;
    case Dec:
        mEditor.setInputFilter(new Restriction(mMaxLength, "0123456789"), true);
        break;
    case Hex:
        mEditor.setInputFilter(new Restriction(mMaxLength, "0123456789ABCDEFabcdefx"), true);
        break;
    default:
        mEditor.setInputFilter(new Restriction(mMaxLength, {}), true);
        break;
    }
}

void TextBox::SetAllowedCharacters(int maxLength, const std::string& allowed)
{
    mEditor.setInputFilter(new juce::TextEditor::LengthAndCharacterRestriction(maxLength, ToJuce(allowed)), true);
}

std::string TextBox::FilterInputText(const std::string& text) const
{
    if (text.empty())
        return {};
    if (IsNumeric(mDataType))
    {
        const bool hex = mDataType == Hex;
        const TextBoxNumber number = TextBoxNumber::Read(text, hex);
        if (number.mStatus == TextBoxNumber::Status::NoDigit)
        {
            NORVANE_LOG("gui", CLog::Error, "the text entered in textbox is non ", hex ? "hexa" : "", "decimal : ", text);
            return {};
        }
        if (number.mStatus == TextBoxNumber::Status::TooBig)
            NORVANE_LOG("gui", CLog::Warning, "the integer entered in textbox is too big : ", text, ".");
        return TextBoxNumber::Format(number.mValue, hex);
    }
    juce::TextEditor::InputFilter* filter = mEditor.getInputFilter();
    if (filter == nullptr)
        return text;
    // The whole text as if typed into an empty editor, so that the maximum length holds for it.
    juce::TextEditor empty;
    return filter->filterNewText(empty, ToJuce(text)).toStdString();
}

void TextBox::CommitEditorText()
{
    ApplyText(mEditor.getText().toStdString());
}

void TextBox::ApplyText(const std::string& text)
{
    const std::string old = GetText();
    if (text != old)
        SmartComponent::SetText(FilterInputText(text));
    std::string displayed = GetText();
    // The user's typing is never rewritten while editing.
    if (IsEditable() && mEditor.hasKeyboardFocus(true))
        displayed = text;
    else
    {
        mTruncated = false;
        if (GetTextPart().GetEllipsize())
            displayed = Ellipsize(displayed);
    }
    mEditor.setText(ToJuce(displayed), false);
    if (mHideEditorWhenNotFocused && !mEditing)
        ShowEditorOnlyWhenEmpty();
    if (GetText() != old)
    {
        repaint();
        NotifyTextChanged();
        EmitTextChangedAgain();
    }
    if (mFitToText)
        FitWidthToDisplayedText(displayed);
}

std::string TextBox::Ellipsize(std::string text)
{
    const juce::Font font = mEditor.getFont();
    const auto fits = [&](const std::string& t) {
        return static_cast<float>(mEditor.getWidth()) >= std::ceil(font.getStringWidthFloat(ToJuce(t)));
    };
    bool removed = false;
    while (!text.empty() && !fits(text))
    {
        juce::String shorter = ToJuce(text).dropLastCharacters(1);
        text = shorter.toStdString();
        removed = true;
    }
    if (!removed)
        return text;
    juce::String shortened = ToJuce(text);
    if (shortened.length() >= 3)
        shortened = shortened.dropLastCharacters(3);
    mTruncated = true;
    return (shortened + "...").toStdString();
}

void TextBox::FitWidthToDisplayedText(const std::string& displayed)
{
    // The width of the text shown (the font's height stands for no text), the room beside it and
    // the padding the description gives on both sides; the parent's layout entry follows.
    const juce::Font font = GetTextPart().GetFont();
    const float measured = displayed.empty() ? font.getHeight() : font.getStringWidthFloat(ToJuce(displayed));
    const auto* padding = GetAttributesMap().Find("padding-for-fit-to-text");
    const int paddings = padding != nullptr ? 2 * static_cast<int>(padding->getter(*this)) : 0;
    SetWidth(static_cast<int>(std::ceil(measured)) + kFitToTextExtraWidth + paddings);
    UpdateChildRelativeBounds();
}

void TextBox::EmitTextChangedAgain()
{
    if (!IsSignalRegistered("TextChanged"))
        return;
    DeclarativeUI::SignalInfo info;
    if (!GetSignal("TextChanged", info))
        return;
    auto* const* signal = boost::any_cast<boost::signals2::signal<void(const std::string&)>*>(&info.mValue);
    if (signal != nullptr)
        Emit("TextChanged", *signal, GetText());
}

void TextBox::SetTextBoxText(const std::string& text)
{
    ApplyText(text);
    // The full text follows every text the box is given where it follows the typing.
    if (GetTextPart().GetEllipsize() || mImmediateTextUpdate)
        mFullText = text;
    mEditor.moveCaretToStartOfLine(false);
    if (const auto* tooltip = SmartComponent::GetAttributesMap().Find("tooltip"))
        tooltip->setter(*this, DeclarativeUI::AttributeValue(GetText()));
}

void TextBox::NotifyTextChanged()
{
    NotifyListeners([this](ISmartComponentListener& l) { l.onSmartComponentTextChanged(this); });
}

void TextBox::NotifyEditFinished(bool validated)
{
    NotifyListeners([this, validated](ISmartComponentListener& l) { l.onSmartComponentEditFinished(this, validated); });
    if (validated)
        Emit("TextValidatedSuccessfully", mValidated, GetText());
}

// ---- editing state ----

void TextBox::SetEditing(bool editing)
{
    mEditing = editing;
    SetFocusedLook(editing);
    if (mHideEditorWhenNotFocused)
    {
        const bool show = editing || mEditor.isEmpty();
        mEditor.setVisible(show);
        WriteTextDisplay(!show);
        if (!editing && show && mEditor.hasKeyboardFocus(true))
            mEditor.giveAwayKeyboardFocus();
    }
    if (editing && mSelectOnEdit)
        BeginEditing();
    Emit("CurrentlyEditing", mCurrentlyEditing, editing ? 1 : 0);
}

void TextBox::BeginEditing()
{
    NotifyListeners([this](ISmartComponentListener& l) { l.onSmartComponentFocusGained(this); });
    // A screen reader announces the focused editor, not the box: the editor carries the box's
    // description and help (its title is the text, below).
    mEditor.setDescription(getDescription());
    mEditor.setHelpText(getHelpText());
    UpdateAccessibilityTitle();
    const bool wanted = mEditor.getWantsKeyboardFocus();
    mEditor.setWantsKeyboardFocus(true);
    mEditor.grabKeyboardFocus();
    mEditor.setWantsKeyboardFocus(wanted);
    SelectAllText();
}

void TextBox::SelectAllText()
{
    mEditor.newTransaction();
    mEditor.moveCaretToTop(false);
    mEditor.moveCaretToEnd(true);
}

void TextBox::SetEmptyText(const std::string& text)
{
    mEmptyText = text;
    mEditor.setTextToShowWhenEmpty(ToJuce(text), GetTextPart().GetColour().withAlpha(static_cast<juce::uint8>(0xB2)));
}

void TextBox::SetEditable(bool editable)
{
    mUserChange = false;
    if (!editable)
    {
        CommitEditorText();
        SetEditing(false);
    }
    mUserChange = true;
    mEditor.setEnabled(editable);
    mEditable = editable;
    enablementChanged();
}

bool TextBox::IsEditable() const
{
    return mEditable && (!IsDisabledInTree() || GetReactToMouseWhenDisabled());
}

void TextBox::SetMultiLine(bool multiLine)
{
    if (multiLine != mEditor.isMultiLine())
        ApplyMultiLine(multiLine);
}

void TextBox::ApplyMultiLine(bool multiLine)
{
    // The toolkit lays out again, moves the view to its origin and scrolls the caret into view.
    mEditor.setMultiLine(multiLine, multiLine);
}

void TextBox::ShowEditorOnlyWhenEmpty()
{
    const bool empty = GetText().empty();
    mEditor.setVisible(empty);
    WriteTextDisplay(!empty);
    repaint();
}

void TextBox::WriteTextDisplay(bool on)
{
    NDrawable::GetAttributesMap().GetAttributeAccessor("text-display").setter(*this, DeclarativeUI::AttributeValue(on));
}

void TextBox::WriteBorderOn(bool on)
{
    NDrawable::GetAttributesMap().GetAttributeAccessor("border").setter(*this, DeclarativeUI::AttributeValue(on));
}

// ---- looks ----

void TextBox::SetTextColour(juce::Colour colour)
{
    NDrawable::SetTextColour(colour);
    mEditor.setColour(juce::TextEditor::textColourId, GetTextPart().GetColour());
    if (!mEmptyText.empty())
        SetEmptyText(mEmptyText);
    // Cleared and set back so that the existing text takes the new colour.
    const juce::String text = mEditor.getText();
    mEditor.setText({}, false);
    mEditor.setText(text, false);
    repaint();
}

void TextBox::SetFont(const juce::Font& font, bool applyHeight)
{
    NDrawable::SetFont(font, applyHeight);
    // The editor's line is centred for its font's height: a new height lays it out again.
    LayoutEditor();
}

void TextBox::UpdateAccessibilityTitle()
{
    mEditor.setTitle(ToJuce(GetText()));
}

void TextBox::SetAccessibilityTexts(const std::string& title, const std::string& description,
                                    const std::string& help, bool notify)
{
    SmartComponent::SetAccessibilityTexts(title, description, help, notify);
    mEditor.setTitle(getTitle());
    mEditor.setDescription(getDescription());
    mEditor.setHelpText(getHelpText());
    if (!notify)
        return;
    if (mTitleNotice)
        return mTitleNotice(mEditor);
    if (juce::AccessibilityHandler* handler = mEditor.getAccessibilityHandler())
        handler->notifyAccessibilityEvent(juce::AccessibilityEvent::titleChanged);
}

void TextBox::SetFocusedLook(bool focused)
{
    if (focused)
    {
        GetBorder().WriteColour(mFocusedBorderColour);
        mEditor.setColour(juce::CaretComponent::caretColourId,
                          IsUnset(mFocusedBorderColour) ? GetTextPart().GetColour() : mFocusedBorderColour);
    }
    else
        GetBorder().WriteColour(mNormalBorderColour);
    repaint();
}

void TextBox::UpdateAfterChildrenLoading()
{
    WriteTextDisplay(false);
    if (mEditor.isMultiLine() && GetTextPart().GetLayoutMode() == Graphics::TextDrawable::SingleLine)
        GetTextPart().GetAttributesMap().GetAttributeAccessor("text-multiline").setter(GetTextPart(),
                                                                                       DeclarativeUI::AttributeValue(true));
    LayoutEditor();
    mEditor.setColour(juce::TextEditor::textColourId, GetTextPart().GetColour());
    mEditor.applyFontToAllText(GetTextPart().GetFont(), true);
    if (mJustifyEditor)
    {
        const juce::Justification justification(GetTextPart().GetJustification());
        if (justification.getFlags() != mEditor.getJustificationType().getFlags())
            mEditor.setJustification(justification);
    }
    if (!mEmptyText.empty())
        SetEmptyText(mEmptyText);
    if (GetBorderOn())
        mNormalBorderColour = GetBorder().GetColour();
    else
    {
        mNormalBorderColour = juce::Colour(kUnsetColour);
        GetBorder().WriteColour(mNormalBorderColour);
    }
    WriteBorderOn(true);
    mEnabledBackgroundColour = GetBackground().GetColour();
    enablementChanged();
}

void TextBox::LayoutChildren()
{
    SmartComponent::LayoutChildren();
    LayoutEditor();
}

void TextBox::LayoutEditor()
{
    juce::Rectangle<float> area = GetTextPart().GetDrawingRectangle();
    if (area.isEmpty())
        area = getLocalBounds().toFloat();
    const int left = static_cast<int>(std::floor(area.getX()));
    const int top = static_cast<int>(std::floor(area.getY()));
    const int right = static_cast<int>(std::ceil(area.getRight()));
    const int bottom = static_cast<int>(std::ceil(area.getBottom()));
    mEditor.setBounds(left, top, right - left, bottom - top);
    const juce::Font font = GetTextPart().GetFont();
    if (!mEditor.isMultiLine())
    {
        mEditor.setBorder(juce::BorderSize<int>(0));
        const int topIndent = (mEditor.getHeight() - static_cast<int>(font.getHeight())) / 2;
        if (mEditor.getLeftIndent() != 4 || mEditor.getTopIndent() != topIndent)
            mEditor.setIndents(4, topIndent);
    }
    mEditor.applyFontToAllText(font, true);
}

void TextBox::enablementChanged()
{
    GuiBorder::Run("TextBox::enablementChanged", [&] {
        const bool active = mEditable && (!IsDisabledInTree() || GetReactToMouseWhenDisabled());
        GetBackground().WriteColour(active ? mEnabledBackgroundColour
                                           : GetDisableDrawable().GetBackground().GetColour());
        SmartComponent::enablementChanged();
        repaint();
    });
}

// ---- the inner editor's callbacks ----

void TextBox::textEditorTextChanged(juce::TextEditor&)
{
    GuiBorder::Run("TextBox::textEditorTextChanged", [&] {
        if (mImmediateTextUpdate)
        {
            mFullText = mEditor.getText().toStdString();
            CommitEditorText();
        }
        else if (GetTextPart().GetEllipsize())
            mFullText = mEditor.getText().toStdString();
    });
}

void TextBox::textEditorReturnKeyPressed(juce::TextEditor&)
{
    GuiBorder::Run("TextBox::textEditorReturnKeyPressed", [&] {
        if (!mEditor.isEnabled() || mEditor.isCurrentlyBlockedByAnotherModalComponent() || IsDisabledInTree()
            || mEditor.getReturnKeyStartsNewLine())
            return;
        if (mForceEmptyText && mEditor.isEmpty())
            mEditor.setText(ToJuce(mEmptyText), true);
        CommitEditorText();
        SetEditing(false);
        Emit("ReturnKeyPressed", mReturnKeyPressed);
        NotifyEditFinished(true);
        NotifyListeners([this](ISmartComponentListener& l) { l.onSmartComponentReturnKey(this); });
    });
}

void TextBox::textEditorEscapeKeyPressed(juce::TextEditor&)
{
    GuiBorder::Run("TextBox::textEditorEscapeKeyPressed", [&] {
        if (!mEditor.isEnabled() || IsDisabledInTree())
            return;
        mEditor.setText(ToJuce(GetText()), false);
        NotifyTextChanged();
        SetEditing(false);
        Emit("EscapeKeyPressed", mEscapeKeyPressed);
        NotifyEditFinished(false);
    });
}

void TextBox::textEditorFocusLost(juce::TextEditor&)
{
    GuiBorder::Run("TextBox::textEditorFocusLost", [&] {
        const juce::Component* focused = juce::Component::getCurrentlyFocusedComponent();
        if (focused != this && focused != &mEditor)
        {
            mEditing = false;
            Emit("CurrentlyEditing", mCurrentlyEditing, 0);
        }
        if (mForceEmptyText && mEditor.isEmpty())
            mEditor.setText(ToJuce(mEmptyText), true);
        CommitEditorText();
        if (mValidateOnFocusLost)
        {
            NotifyEditFinished(true);
            mValidateOnFocusLost = false;
        }
        Emit("TextEditorFocusLost", mFocusLostSignal);
    });
}

// ---- focus and mouse ----

void TextBox::focusGained(FocusChangeType cause)
{
    GuiBorder::Run("TextBox::focusGained", [&] {
        // A box the user cannot edit does not start editing when the focus reaches it.
        if (mEditOnFocus && IsEditable())
        {
            if (mHideEditorWhenNotFocused && (!mEditor.isVisible() || !mEditor.hasKeyboardFocus(false)))
            {
                mEditing = true;
                Emit("CurrentlyEditing", mCurrentlyEditing, 1);
                mEditor.setVisible(true);
                WriteTextDisplay(false);
            }
            BeginEditing();
        }
    });
    SmartComponent::focusGained(cause);
}

void TextBox::focusOfChildComponentChanged(FocusChangeType)
{
    GuiBorder::Run("TextBox::focusOfChildComponentChanged", [&] {
        if (IsEditable())
        {
            if (mEditor.hasKeyboardFocus(true))
            {
                SetFocusedLook(true);
                return;
            }
            SetFocusedLook(false);
        }
        else
        {
            GetBorder().WriteColour(mNormalBorderColour);
            repaint();
        }
        // Not editing: the start of the text shows, without a selection.
        mEditor.moveCaretToTop(false);
    });
}

void TextBox::mouseDown(const juce::MouseEvent& e)
{
    SmartComponent::mouseDown(e);
    GuiBorder::Run("TextBox::mouseDown", [&] {
        if (!mEditable || IsInputBlocked())
            return;
        if (isShowing())
            BeginEditing();
        if (GetTextPart().GetEllipsize())
            ApplyText(mFullText);
        SetEditing(!(mEditOnlyOnDoubleClick && !mEditing));
        mEditor.mouseDown(e.getEventRelativeTo(&mEditor));
        repaint();
    });
}

void TextBox::mouseDoubleClick(const juce::MouseEvent& e)
{
    SmartComponent::mouseDoubleClick(e);
    GuiBorder::Run("TextBox::mouseDoubleClick", [&] {
        if (!mEditable || IsInputBlocked())
            return;
        SetEditing(true);
        mEditor.moveCaretToStartOfLine(false);
        mEditor.moveCaretToEnd(true);
        repaint();
    });
}

void TextBox::mouseDrag(const juce::MouseEvent& e)
{
    SmartComponent::mouseDrag(e);
    GuiBorder::Run("TextBox::mouseDrag", [&] {
        if (!mEditable || IsInputBlocked())
            return;
        // The toolkit's editor counts as read-only while disabled: a box that reacts while disabled
        // selects nothing in it.
        if (mEditor.isCaretVisible() && !mEditor.isReadOnly())
            mEditor.mouseDrag(e.getEventRelativeTo(&mEditor));
    });
}

void TextBox::mouseWheelMove(const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    if (mWheelGuard)
        return;
    if (juce::Component* parent = getParentComponent())
        parent->mouseWheelMove(e.getEventRelativeTo(parent), wheel);
    // The editor hands a wheel it cannot use back to its parent, this box: the guard stops it here.
    mWheelGuard = true;
    if (mScrollWheel)
        mEditor.mouseWheelMove(e.getEventRelativeTo(&mEditor), wheel);
    mWheelGuard = false;
}

void TextBox::OnGlobalMouseUp(const juce::MouseEvent& e)
{
    if (e.mouseWasDraggedSinceMouseDown() && !mEditor.getHighlightedRegion().isEmpty())
        return;
    if (getScreenBounds().contains(e.getScreenPosition()))
        return;
    OnClickedOutside(e);
    if (mEditor.hasKeyboardFocus(true) || mEditing)
    {
        SetValidateOnFocusLost(true);
        SetEditing(false);
    }
}

// ---- signals, slots, attributes ----

bool TextBox::RegisterSignalImpl(const std::string& name)
{
    using Creator = std::function<void(TextBox&)>;
    static const std::unordered_map<std::string, Creator> catalogue = {
        {"ReturnKeyPressed", [](TextBox& b) { b.mReturnKeyPressed = b.CreateSignal<void()>("ReturnKeyPressed"); }},
        {"EscapeKeyPressed", [](TextBox& b) { b.mEscapeKeyPressed = b.CreateSignal<void()>("EscapeKeyPressed"); }},
        {"TextEditorFocusLost", [](TextBox& b) { b.mFocusLostSignal = b.CreateSignal<void()>("TextEditorFocusLost"); }},
        {"CurrentlyEditing", [](TextBox& b) { b.mCurrentlyEditing = b.CreateSignal<void(int)>("CurrentlyEditing"); }},
    };
    const auto found = catalogue.find(name);
    if (found == catalogue.end())
        return SmartComponent::RegisterSignalImpl(name);
    found->second(*this);
    return true;
}

bool TextBox::RegisterSlotImpl(const std::string& name)
{
    if (name == "SetTextBoxText")
        CreateSlot<void(const std::string&)>(name, [this](const std::string& text) { SetTextBoxText(text); });
    else if (name == "SetEditable")
        CreateSlot<void(int)>(name, [this](int value) { SetEditable(value != 0); });
    else if (name == "OpenEditor")
        CreateSlot<void(int)>(name, [this](int value) { SetEditing(value != 0); });
    else
        return SmartComponent::RegisterSlotImpl(name);
    return true;
}

const DeclarativeUI::AttributesMap& TextBox::GetAttributesMap() const
{
    using DeclarativeUI::AttributesMap;
    static const AttributesMap map = [] {
        AttributesMap built("textbox", SmartComponent("").SmartComponent::GetAttributesMap());
        built.Def<TextBox>(
            "editable", [](const TextBox& b) { return b.IsEditable(); },
            [](TextBox& b, bool on) { b.SetEditable(on); }, false);
        built.Def<TextBox>(
            "show-scrollbar", [](const TextBox& b) { return b.mScrollWheel; },
            [](TextBox& b, bool on) { b.mScrollWheel = on; }, false);
        built.Def<TextBox>(
            "highlight-color", [](const TextBox& b) { return b.mEditor.findColour(juce::TextEditor::highlightColourId); },
            [](TextBox& b, juce::Colour c) { b.mEditor.setColour(juce::TextEditor::highlightColourId, c); },
            juce::Colour(kUnsetColour));
        built.Def<TextBox>(
            "highlighted-text-color",
            [](const TextBox& b) { return b.mEditor.findColour(juce::TextEditor::highlightedTextColourId); },
            [](TextBox& b, juce::Colour c) { b.mEditor.setColour(juce::TextEditor::highlightedTextColourId, c); },
            juce::Colour(kUnsetColour));
        built.Def<TextBox>(
            "focused-border-color", [](const TextBox& b) { return b.mFocusedBorderColour; },
            [](TextBox& b, juce::Colour c) { b.mFocusedBorderColour = c; }, juce::Colour(kUnsetColour));
        built.Def<TextBox>(
            "multiline", [](const TextBox& b) { return b.mEditor.isMultiLine(); },
            [](TextBox& b, bool on) { b.SetMultiLine(on); }, false);
        built.Def<TextBox>(
            "return-starts-new-line", [](const TextBox& b) { return b.mEditor.getReturnKeyStartsNewLine(); },
            [](TextBox& b, bool on) { b.mEditor.setReturnKeyStartsNewLine(on); }, false);
        built.Def<TextBox>(
            "immediate-text-update", [](const TextBox& b) { return b.mImmediateTextUpdate; },
            [](TextBox& b, bool on) { b.mImmediateTextUpdate = on; }, true);
        built.Def<TextBox>(
            "empty-text", [](const TextBox& b) { return b.mEmptyText; },
            [](TextBox& b, const std::string& text) { b.SetEmptyText(text); }, std::string());
        built.Def<TextBox>(
            "discrete-offset", [](const TextBox& b) { return b.mDiscreteOffset; },
            [](TextBox& b, int offset) { b.mDiscreteOffset = offset; }, 0);
        return built;
    }();
    return map;
}

} // namespace Norvane::JuceNorvaneLib::Widgets
