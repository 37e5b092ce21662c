#pragma once

#include "DeclarativeUI/SmartComponent.h"
#include "Widgets/GlobalMouseHandler.h"

#include <juce_gui_basics/juce_gui_basics.h>
#include <rapidxml/rapidxml.hpp>

#include <boost/signals2/signal.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace Norvane::JuceNorvaneLib::DeclarativeUI {
class SShared;
}

namespace Norvane::JuceNorvaneLib::Widgets {

// The text field of the declarative interface ("textbox" element). The drawable stays the model:
// its text is the value; an inner toolkit editor, laid over the drawable's text area, does the
// typing. A data type restricts what may be typed (an input filter on the editor) and what an
// applied text becomes (FilterInputText). Every step of an edit is reported through named signals
// and the component's listeners.
//
// Thread: the message thread only (toolkit events, signals, slots, the desktop mouse listener).
class TextBox : public DeclarativeUI::SmartComponent, public juce::TextEditor::Listener
{
public:
    enum DataType : std::int32_t
    {
        String = 0,
        Filename = 1,
        LimitedString = 2,
        Dec = 3,
        Hex = 4,
    };

    // The construction record, read from the element (and its predefined style).
    struct STextBoxAttribute
    {
        std::int32_t mDataType = String;
        bool mEditable = false;
        bool mIBeamCursor = false;
        bool mShowScrollbar = false;
        std::int32_t mScrollbarWidth = -1;
        bool mMultiLine = false;
        bool mReturnStartsNewLine = false;
        bool mImmediateTextUpdate = true;
        juce::juce_wchar mPasswordChar = 0;
        std::int32_t mMaxLength = 0;
        juce::Colour mHighlightColour{kUnsetColour};
        juce::Colour mHighlightedTextColour{kUnsetColour};
        juce::Colour mFocusedBorderColour{kUnsetColour};
        std::string mEmptyText;
        bool mForceEmptyText = false;
        std::int32_t mDiscreteOffset = 0;
        bool mJustifyEditor = false;
        bool mHideEditorWhenNotFocused = false;
        bool mEditOnlyOnDoubleClick = false;
        bool mFitToText = false;
    };

    static constexpr juce::uint32 kUnsetColour = 0x00FFFFFFu;
    static constexpr const char* kFilenameForbiddenCharacters = "\\/:*?\"<>|";

    // Throws CException for an unknown data type, a password character that is not one UTF-16
    // unit, and a colour attribute given as the unset colour.
    static STextBoxAttribute GetTextBoxAttribute(const rapidxml::xml_node<>& node, DeclarativeUI::SShared& shared);
    // A TextBoxControlled when the element (or its style) names a "param", else a TextBox.
    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(const rapidxml::xml_node<>& node,
                                                                 const std::string& name,
                                                                 DeclarativeUI::SShared& shared);

    TextBox(const std::string& name, const STextBoxAttribute& record);
    ~TextBox() override;

    // ---- operations other widgets use ----
    void SetEditing(bool editing);
    bool IsEditing() const { return mEditing; }
    void BeginEditing();
    void SelectAllText();
    void CommitEditorText();
    void SetAllowedCharacters(int maxLength, const std::string& allowed);
    void SetEmptyText(const std::string& text);
    const std::string& GetEmptyText() const { return mEmptyText; }
    void SetEditable(bool editable);
    // Editable, and enabled in the tree (or reacting while disabled).
    bool IsEditable() const;
    void SetMultiLine(bool multiLine);
    void LayoutEditor();
    void SetFocusedLook(bool focused);
    void SetSelectOnEdit(bool on) { mSelectOnEdit = on; }
    void SetEditOnFocus(bool on) { mEditOnFocus = on; }
    bool GetEditOnFocus() const { return mEditOnFocus; }
    void SetImmediateTextUpdate(bool on) { mImmediateTextUpdate = on; }
    void SetHideEditorWhenNotFocused(bool on) { mHideEditorWhenNotFocused = on; }
    juce::TextEditor& GetEditor() { return mEditor; }
    std::int32_t GetDataType() const { return mDataType; }
    std::int32_t GetDiscreteOffset() const { return mDiscreteOffset; }
    bool IsTruncated() const { return mTruncated; }
    const std::string& GetFullText() const { return mFullText; }
    // What an applied text becomes for this box's data type (logs unreadable and too big numbers).
    std::string FilterInputText(const std::string& text) const;

    // ---- the family's own operations ----
    virtual void SetTextBoxText(const std::string& text);
    void SetTextColour(juce::Colour colour) override;
    virtual void SetValidateOnFocusLost(bool on) { mValidateOnFocusLost = on; }
    void textEditorTextChanged(juce::TextEditor& editor) override;
    void textEditorReturnKeyPressed(juce::TextEditor& editor) override;
    void textEditorEscapeKeyPressed(juce::TextEditor& editor) override;
    void textEditorFocusLost(juce::TextEditor& editor) override;
    virtual void NotifyEditFinished(bool validated);
    void SetFont(const juce::Font& font, bool applyHeight) override;
    virtual void UpdateAccessibilityTitle();
    // The box's texts, and the inner editor's too: while the user types, a screen reader follows the
    // focused editor. With notify, the editor announces the title change.
    void SetAccessibilityTexts(const std::string& title, const std::string& description, const std::string& help,
                               bool notify) override;
    // Tells assistive technology that the inner editor's title changed: the editor's accessibility
    // handler's event, unless a test puts its own in place (the toolkit's Linux build has no
    // screen-reader bridge, so the event itself cannot be observed there).
    using TitleNotice = std::function<void(juce::Component& component)>;
    void SetTitleNotice(TitleNotice notice) { mTitleNotice = std::move(notice); }
    // The one path by which a text becomes the value.
    virtual void ApplyText(const std::string& text);
    virtual void NotifyTextChanged();

    // The desktop-wide mouse-up: a click elsewhere is told to OnClickedOutside, then ends the edit
    // as validated.
    void OnGlobalMouseUp(const juce::MouseEvent& e);

    // ---- toolkit and SmartComponent overrides ----
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseDoubleClick(const juce::MouseEvent& e) override;
    void mouseWheelMove(const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;
    void enablementChanged() override;
    void focusGained(FocusChangeType cause) override;
    void focusOfChildComponentChanged(FocusChangeType cause) override;
    bool RegisterSignalImpl(const std::string& name) override;
    bool RegisterSlotImpl(const std::string& name) override;
    void UpdateAfterChildrenLoading() override;
    void LayoutChildren() override;
    const DeclarativeUI::AttributesMap& GetAttributesMap() const override;

protected:
    // A mouse-up outside the box that ends no text selection, before the edit ends. Nothing here.
    virtual void OnClickedOutside(const juce::MouseEvent& /*e*/) {}
    bool IsUserChange() const { return mUserChange; }
    bool GetForceEmptyText() const { return mForceEmptyText; }
    bool GetHideEditorWhenNotFocused() const { return mHideEditorWhenNotFocused; }
    // The whole text an ellipsized box restores when the user starts editing.
    void SetFullText(std::string text) { mFullText = std::move(text); }
    // The data type's input filter, owned by the editor.
    void InstallDataTypeFilter();
    // The toolkit's "text-display" and "border" switches of the drawable.
    void WriteTextDisplay(bool on);
    void WriteBorderOn(bool on);
    // While not editing: the editor shows only an empty text (its placeholder), the drawable the rest.
    void ShowEditorOnlyWhenEmpty();

private:
    // The toolkit's editor with its undo transaction boundary reachable.
    class InnerEditor : public juce::TextEditor
    {
    public:
        using juce::TextEditor::TextEditor;
        using juce::TextEditor::newTransaction;
    };

    void ApplyMultiLine(bool multiLine);
    std::string Ellipsize(std::string text);
    void FitWidthToDisplayedText(const std::string& displayed);
    // Emits a registered SmartComponent signal of that name once more.
    void EmitTextChangedAgain();
    bool IsInputBlocked() const { return IsDisabledInTree() && !GetReactToMouseWhenDisabled(); }

    std::int32_t mDataType;
    std::int32_t mMaxLength;
    InnerEditor mEditor;
    bool mEditable;
    bool mScrollWheel;
    std::int32_t mScrollbarWidth;
    bool mWheelGuard = false;
    std::string mEmptyText;
    bool mForceEmptyText;
    std::string mFullText;
    bool mImmediateTextUpdate = true;
    bool mSelectOnEdit = true;
    bool mEditOnFocus = true;
    std::int32_t mDiscreteOffset = 0;
    bool mTruncated = false;
    bool mJustifyEditor = false;
    bool mHideEditorWhenNotFocused = false;
    bool mEditing = false;
    bool mFitToText = false;
    bool mEditOnlyOnDoubleClick = false;
    bool mValidateOnFocusLost = false;
    bool mUserChange = true;
    juce::Colour mFocusedBorderColour{kUnsetColour};
    juce::Colour mNormalBorderColour{kUnsetColour};
    juce::Colour mEnabledBackgroundColour{kUnsetColour};
    GlobalMouseHandler mGlobalMouse;
    boost::signals2::signal<void()>* mReturnKeyPressed = nullptr;
    boost::signals2::signal<void()>* mEscapeKeyPressed = nullptr;
    boost::signals2::signal<void()>* mFocusLostSignal = nullptr;
    boost::signals2::signal<void(int)>* mCurrentlyEditing = nullptr;
    boost::signals2::signal<void(const std::string&)>* mValidated = nullptr;
    TitleNotice mTitleNotice;
};

} // namespace Norvane::JuceNorvaneLib::Widgets
