#pragma once

#include "DeclarativeUI/SmartComponent.h"

#include <rapidxml/rapidxml.hpp>

#include <boost/signals2/signal.hpp>

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace Norvane::JuceNorvaneLib {
class IPresetManager;
}

namespace Norvane::JuceNorvaneLib::DeclarativeUI {
class SShared;
}

namespace Norvane::JuceNorvaneLib::Dialogs {

// The library's dialog: a description line, labelled text fields and a right-aligned row of
// buttons, shown in a desktop window of its own. A modal showing blocks the rest of the editor
// but runs no nested event loop (a plug-in must not spin the host's loop): it returns at once and
// its result (the index of the button whose callback returned true, -1 for the close box or
// Escape) arrives later through a callback, after the field values are stored. While shown, a
// panel laid over the component holding the dialog can grey it out. Its fields are text fields
// only: nothing in Tarsel3 asks a dialog for a check box, a list or a component of its own
// under the fields, so those are not offered (and OK checks the text fields alone).
//
// Thread: the message thread only.
class NorvaneDialog : public DeclarativeUI::SmartComponent,
                      public juce::ComboBox::Listener,
                      public juce::TextEditor::Listener,
                      public juce::Button::Listener,
                      public juce::ComponentListener,
                      public juce::MessageListener
{
public:
    using Callback = std::function<bool(NorvaneDialog&)>;
    using ResultCallback = std::function<void(int)>;

    static constexpr int kMargin = 10;
    static constexpr int kButtonSpacing = 20;
    static constexpr int kVerticalGap = 5;
    static constexpr int kButtonRowHeight = 32;
    static constexpr int kButtonWidth = 80;
    static constexpr juce::uint32 kModalBackground = 0xFF27272D;

    // The desktop window that holds a shown dialog; its close box and Escape hide the dialog.
    class TempDialog : public juce::DialogWindow
    {
    public:
        TempDialog(NorvaneDialog& dialog, juce::Colour background);
        void closeButtonPressed() override;
        void paint(juce::Graphics& g) override;

    private:
        NorvaneDialog& mDialog;
    };

    NorvaneDialog(const std::string& name, int width, int height, juce::Component* centreAround, bool alwaysOnTop);
    ~NorvaneDialog() override;

    // The creator of "dialog". A missing "window-title" throws CException. The window stays on top
    // of the host's unless presets (may be null) tell of the standalone application.
    static std::unique_ptr<NorvaneDialog> Create(const rapidxml::xml_node<>& node, const std::string& name,
                                                 DeclarativeUI::SShared& shared, const IPresetManager* presets);

    void AddButton(const juce::String& text, Callback callback);
    void AddTextField(const std::string& name, const std::string& label, const std::string& text, int height,
                      int maxLength, Callback callback, bool skipCheck);
    virtual void SetDescription(const juce::String& text, int height = -1);
    virtual void ShowError(const juce::String& text, bool okEnabled);

    void StoreFieldValues();
    // The stored value of the field; logged and empty when none is stored.
    std::string GetAttributeValue(const std::string& name) const;

    // Shows the dialog modally and returns at once; onResult (may be empty) receives the result
    // once the dialog is closed and its window gone.
    void ShowModal(ResultCallback onResult);
    // Modal: ShowModal without a result callback; otherwise the non-modal showing.
    virtual void Show();
    virtual void Hide();
    void OpenComponent() override { Show(); }
    void CloseComponent() override { Hide(); }

    void buttonClicked(juce::Button* button) override;
    virtual void OnTextFieldEvent(juce::TextEditor& editor);
    void textEditorTextChanged(juce::TextEditor& editor) override;
    void textEditorReturnKeyPressed(juce::TextEditor& editor) override;
    void textEditorEscapeKeyPressed(juce::TextEditor& editor) override;
    void textEditorFocusLost(juce::TextEditor&) override {}
    void comboBoxChanged(juce::ComboBox*) override {}
    void componentVisibilityChanged(juce::Component& component) override;
    void handleMessage(const juce::Message& message) override;

    // Throws CException when the parent is not a SmartComponent.
    void UpdateAfterChildrenLoading() override;
    void LayoutChildren() override;

    std::string mWindowTitle;

    void SetModal(bool modal) { mModal = modal; }
    bool IsModal() const { return mModal; }
    void SetFieldInset(int inset) { mFieldInset = inset; }
    int GetFieldInset() const { return mFieldInset; }
    void SetMaxNameLength(int length) { mMaxNameLength = length; }
    int GetMaxNameLength() const { return mMaxNameLength; }
    void SetContentHeight(int height) { mContentHeight = height; }
    void SetOverlayColour(juce::Colour colour) { mOverlayPanel.SetOpenGLOverlayColour(colour); }
    TempDialog* GetWindow() const { return mWindow.get(); }
    juce::Label& GetDescription() { return mDescription; }
    juce::TextButton* GetButton(std::size_t index) const;
    std::size_t GetNumButtons() const { return mButtons.size(); }
    juce::TextEditor* GetTextField(std::size_t index) const;
    std::size_t GetNumTextFields() const { return mTextFields.size(); }
    DeclarativeUI::SmartComponent& GetOverlayPanel() { return mOverlayPanel; }

protected:
    struct ButtonEntry
    {
        std::unique_ptr<juce::TextButton> mButton;
        Callback mCallback;
    };
    struct TextFieldEntry
    {
        std::unique_ptr<juce::TextEditor> mEditor;
        Callback mCallback;
    };

    // The button index in the list, -1 when it is none of them.
    int IndexOf(const juce::Button* button) const;
    bool IsTextFieldCheckSkipped(std::size_t index) const { return index < mCheckSkip.size() && mCheckSkip[index]; }

private:
    void CreateWindow(bool modal);
    void TearDownWindow();
    void FinishModal(int result);

    int mMargin = kMargin;
    int mButtonSpacing = kButtonSpacing;
    int mFieldInset = 100;
    int mVerticalGap = kVerticalGap;
    int mButtonRowHeight = kButtonRowHeight;
    bool mModal = true;
    std::vector<ButtonEntry> mButtons;
    juce::Label mDescription{"DialogDescription", ""};
    int mMaxNameLength = 128;
    std::vector<TextFieldEntry> mTextFields;
    std::vector<bool> mCheckSkip;
    std::vector<std::unique_ptr<juce::Label>> mFieldLabels;
    std::vector<juce::TextEditor*> mLayoutList;
    juce::Component::SafePointer<juce::Component> mCentreAround;
    int mContentHeight = -1;
    std::unordered_map<std::string, std::string> mFieldValues;
    std::unique_ptr<TempDialog> mWindow;
    DeclarativeUI::SmartComponent* mPanelHolder = nullptr;
    DeclarativeUI::SmartComponent mOverlayPanel;
    bool mAlwaysOnTop = false;
    boost::signals2::signal<void()>* mClosePressed = nullptr;
    ResultCallback mResultCallback;
};

} // namespace Norvane::JuceNorvaneLib::Dialogs
