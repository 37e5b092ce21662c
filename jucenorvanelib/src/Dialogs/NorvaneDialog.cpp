/*
 * Shows a component as the content of a desktop window of its own, modal or not, with a row of
 * buttons, a column of text fields and a panel laid over the parent. Each showing makes a new
 * window around the same dialog object, and closing takes that window down but keeps the dialog
 * and its last field values. A modal dialog closes by leaving the modal state, after which
 * FinishModal stores the fields, drops the window and reports the result. A modeless one closes by
 * hiding its window, which posts a message that does the dropping. UpdateAfterChildrenLoading must
 * run while the dialog still sits in its declared parent, since the panel is attached there.
 */
#include "Dialogs/NorvaneDialog.h"

#include "DeclarativeUI/Builder/AttributeUtils.h"
#include "DeclarativeUI/Builder/SShared.h"
#include "DeclarativeUI/GuiBorder.h"
#include "Dialogs/CloseNonModalMessage.h"
#include "LookAndFeel/NColour.h"
#include "Preset/IPresetManager.h"

#include <CException.h>
#include <CLog.h>
#include <CSingleton.h>
#include <XMLUtils.h>

#include <cstdlib>

namespace Norvane::JuceNorvaneLib::Dialogs {

using DeclarativeUI::SmartComponent;

// ---------------------------------------------------------------- window

NorvaneDialog::TempDialog::TempDialog(NorvaneDialog& dialog, juce::Colour background)
    : juce::DialogWindow("", background, true, true, 1.0f), mDialog(dialog)
{
    // Leaves the close button as the only one in the title bar, on the right.
    setTitleBarButtonsRequired(juce::DocumentWindow::closeButton, false);
}

void NorvaneDialog::TempDialog::closeButtonPressed()
{
    // The window doesn't destroy itself here: Hide ends the modal state or hides the window, and
    // the dialog drops it afterwards.
    DeclarativeUI::GuiBorder::Run("TempDialog::closeButtonPressed", [this] { mDialog.Hide(); });
}

void NorvaneDialog::TempDialog::paint(juce::Graphics& g)
{
    juce::ResizableWindow::paint(g);
    const juce::Rectangle<int> bar = getTitleBarArea();
    g.reduceClipRegion(bar);
    // The look-and-feel draws the bar from the point (0, 0), so the origin moves to the bar's
    // corner. The title gets 6 pixels free on each side: 288 of a bar 300 wide, and at least 1 in
    // a very narrow one.
    g.setOrigin(bar.getPosition());
    getLookAndFeel().drawDocumentWindowTitleBar(*this, g, bar.getWidth(), bar.getHeight(), 6,
                                                 juce::jmax(1, bar.getWidth() - 12), nullptr, false);
}

// ---------------------------------------------------------------- dialog

NorvaneDialog::NorvaneDialog(const std::string& name, int width, int height, juce::Component* centreAround,
                             bool alwaysOnTop)
    : SmartComponent(name), mWindowTitle(name), mCentreAround(centreAround), mOverlayPanel(name + "_TransparentPanel"),
      mAlwaysOnTop(alwaysOnTop)
{
    mClosePressed = CreateSignal<void()>("ButtonClosePressed");
    setBounds(getX(), getY(), width, height);
    addAndMakeVisible(mDescription);
}

NorvaneDialog::~NorvaneDialog()
{
    if (mWindow != nullptr)
    {
        // Stops the window's notifications before it goes, so none reaches a dialog that is half
        // destroyed.
        mWindow->removeComponentListener(this);
        TearDownWindow();
    }
    // The panel is a member of the dialog but a child of the holder, which must let go of it
    // before it is destroyed.
    if (mPanelHolder != nullptr)
        mPanelHolder->removeChildComponent(&mOverlayPanel);
    for (TextFieldEntry& field : mTextFields)
        field.mEditor->removeListener(this);
    for (ButtonEntry& button : mButtons)
        button.mButton->removeListener(this);
}

std::unique_ptr<NorvaneDialog> NorvaneDialog::Create(const rapidxml::xml_node<>& node, const std::string& name,
                                                     DeclarativeUI::SShared& shared, const IPresetManager* presets)
{
    const rapidxml::xml_node<>* style = shared.GetStyleOf(&node);
    const auto* title = XMLUtils::FindAttributeOrStyle("window-title", &node, style);
    XMLUtils::CheckRequiredAttribute(title, "dialogs/NorvaneDialog", __LINE__, "window-title");
    // Above the host's windows; the standalone application is the program itself.
    const bool standalone = presets != nullptr && presets->IsStandalone();
    auto dialog = std::make_unique<NorvaneDialog>(name, 0, 0, shared.mRootComponent, !standalone);
    dialog->mWindowTitle = XMLUtils::GetStringAttribute(shared, "window-title", &node, style, "");
    // An absent attribute gives the default. A present one has its constants resolved first, and
    // text that doesn't start with a number then reads as 0.
    const auto integer = [&](const char* attribute, int defaultValue) {
        const auto* found = XMLUtils::FindAttributeOrStyle(attribute, &node, style);
        return found == nullptr ? defaultValue : std::atoi(shared.ResolveConstants(found->value()).c_str());
    };
    dialog->mFieldInset = integer("padding-w", 100);
    dialog->mContentHeight = integer("comp-h", -1);
    dialog->mMaxNameLength = integer("edit-length", 128);
    // The panel is black at half opacity for true and fully transparent for false; without the
    // attribute its colour isn't touched here.
    if (const auto* darkening = XMLUtils::FindAttributeOrStyle("darkening-parent", &node, style))
        dialog->SetOverlayColour(
            juce::Colour(ParseXmlBoolWithConstants(darkening->value(), "darkening-parent", name, shared.mVariables)
                             ? 0x80000000u
                             : 0x00FFFFFFu));
    dialog->mModal = XMLUtils::GetBoolAttributeValue("modal", &node, style, true, shared.mVariables);
    return dialog;
}

void NorvaneDialog::AddButton(const juce::String& text, Callback callback)
{
    auto button = std::make_unique<juce::TextButton>(text, text);
    button->setButtonText(text);
    button->addListener(this);
    addAndMakeVisible(*button);
    // The position in mButtons is also the result a modal dialog reports, so the order of the
    // AddButton calls fixes the result codes.
    mButtons.push_back({std::move(button), std::move(callback)});
    LayoutChildren();
}

void NorvaneDialog::AddTextField(const std::string& name, const std::string& label, const std::string& text,
                                 int height, int maxLength, Callback callback, bool skipCheck)
{
    // The editor's name is the key under which StoreFieldValues keeps the text, so two fields with
    // one name would share one entry.
    auto editor = std::make_unique<juce::TextEditor>(juce::String::fromUTF8(name.c_str()), 0);
    addAndMakeVisible(*editor);
    // One value for the whole dialog: the field added last decides it, over "edit-length" from the
    // XML.
    mMaxNameLength = maxLength;
    // The true hands the filter to the editor, which deletes it.
    editor->setInputFilter(new juce::TextEditor::LengthAndCharacterRestriction(maxLength, {}), true);
    editor->addListener(this);
    editor->setText(juce::String::fromUTF8(text.c_str()), true);
    // The height given here lasts: LayoutChildren sets the position and width anew but reads the
    // height back from the editor.
    editor->setSize(getWidth() - 2 * mFieldInset, height);
    editor->setWantsKeyboardFocus(true);
    editor->setSelectAllWhenFocused(true);
    auto fieldLabel = std::make_unique<juce::Label>(label, label);
    // An attached label places itself to the left of its editor and follows it, so the layout has
    // only the editors to move.
    fieldLabel->attachToComponent(editor.get(), true);
    addAndMakeVisible(*fieldLabel);
    mFieldLabels.push_back(std::move(fieldLabel));
    // A plain pointer to an editor that mTextFields owns; it has to be taken before the next line
    // moves the unique_ptr away.
    mLayoutList.push_back(editor.get());
    mTextFields.push_back({std::move(editor), std::move(callback)});
    mCheckSkip.push_back(skipCheck);
    LayoutChildren();
}

void NorvaneDialog::SetDescription(const juce::String& text, int height)
{
    mDescription.setText(text, juce::dontSendNotification);
    // A height of -1 means all the room above the button row: a dialog 200 high with a gap of 10
    // and a row of 40 leaves 150.
    const int h = height == -1 ? getHeight() - mVerticalGap - mButtonRowHeight : height;
    if (text.isEmpty())
        mDescription.setSize(0, 0);
    else
        mDescription.setBounds(mMargin, mVerticalGap, getWidth() - 2 * mMargin, h);
    // The fields start below the description, so each change of its height has to move them.
    LayoutChildren();
}

void NorvaneDialog::ShowError(const juce::String& text, bool)
{
    // The error takes the place of the description, 30 pixels high, and pushes the text fields
    // below it.
    SetDescription(text, 30);
    mDescription.setFont(mDescription.getFont().boldened());
    mDescription.setColour(juce::Label::textColourId, juce::Colour(0xFFFF0000));
    mDescription.setVisible(true);
}

// Copies the texts out of the editors, so that GetAttributeValue can still answer once the window
// is gone.
void NorvaneDialog::StoreFieldValues()
{
    for (const TextFieldEntry& field : mTextFields)
        mFieldValues[field.mEditor->getName().toStdString()] = field.mEditor->getText().toStdString();
}

// Answers from the last StoreFieldValues, not from the editors: text typed since then isn't seen.
// An unknown name is logged and gives an empty string.
std::string NorvaneDialog::GetAttributeValue(const std::string& name) const
{
    if (const auto found = mFieldValues.find(name); found != mFieldValues.end())
        return found->second;
    NORVANE_LOG("gui", CLog::Error, "Attribute ", name, " not found for dialog ", getName());
    return {};
}

juce::TextButton* NorvaneDialog::GetButton(std::size_t index) const
{
    return index < mButtons.size() ? mButtons[index].mButton.get() : nullptr;
}

juce::TextEditor* NorvaneDialog::GetTextField(std::size_t index) const
{
    return index < mTextFields.size() ? mTextFields[index].mEditor.get() : nullptr;
}

int NorvaneDialog::IndexOf(const juce::Button* button) const
{
    for (std::size_t i = 0; i < mButtons.size(); ++i)
        if (mButtons[i].mButton.get() == button)
            return static_cast<int>(i);
    return -1;
}

// ---------------------------------------------------------------- showing

void NorvaneDialog::CreateWindow(bool modal)
{
    if (mPanelHolder != nullptr)
    {
        // The holder may have changed size since the last showing, so the panel is fitted to it
        // each time.
        mOverlayPanel.setBounds(mOverlayPanel.getX(), mOverlayPanel.getY(), mPanelHolder->getWidth(),
                                mPanelHolder->getHeight());
        mOverlayPanel.setVisible(true);
        mOverlayPanel.toFront(false);
    }
    const juce::Colour background =
        modal ? juce::Colour(kModalBackground) : CSingleton<LookAndFeel::NColour>::GetInstance().GetColour("window-bg");
    if (mWindow != nullptr)
        TearDownWindow();
    mWindow = std::make_unique<TempDialog>(*this, background);
    if (mAlwaysOnTop)
        mWindow->setAlwaysOnTop(true);
    mWindow->addComponentListener(this);
    // The window takes the dialog's size and doesn't own it. This has to precede the centring,
    // which uses the window's width and height.
    mWindow->setContentNonOwned(this, true);
    mWindow->setName(juce::String::fromUTF8(mWindowTitle.c_str()));
    mWindow->centreAroundComponent(mCentreAround.getComponent(), mWindow->getWidth(), mWindow->getHeight());
    mWindow->addToDesktop();
}

void NorvaneDialog::TearDownWindow()
{
    if (mWindow == nullptr)
        return;
    // Removed first, so that taking the window down isn't mistaken for the user hiding a modeless
    // dialog.
    mWindow->removeComponentListener(this);
    mWindow->removeFromDesktop();
    // The content is the dialog itself, which is only detached here, not deleted.
    mWindow->clearContentComponent();
    mOverlayPanel.setVisible(false);
    setVisible(false);
    mWindow.reset();
}

// Returns at once; the result arrives later through the callback, with the button's index or -1
// when the dialog was closed by Hide.
void NorvaneDialog::ShowModal(ResultCallback onResult)
{
    mResultCallback = std::move(onResult);
    CreateWindow(true);
    // The modal callback may arrive after the dialog has been deleted; the safe pointer is null by
    // then and the result is dropped.
    juce::Component::SafePointer<NorvaneDialog> self(this);
    mWindow->setVisible(true);
    mWindow->enterModalState(true, juce::ModalCallbackFunction::create([self](int result) {
                                 if (self != nullptr)
                                     DeclarativeUI::GuiBorder::Run("NorvaneDialog::ShowModal",
                                                                   [&] { self->FinishModal(result); });
                             }),
                             false);
    setVisible(true);
    if (!mTextFields.empty())
        grabKeyboardFocus();
}

void NorvaneDialog::FinishModal(int result)
{
    // Stored before the callback runs, so that it can read the fields through GetAttributeValue.
    StoreFieldValues();
    TearDownWindow();
    // Taken out of the member before the call: the callback may show the dialog again, and the new
    // result callback must not be overwritten afterwards.
    const ResultCallback callback = std::move(mResultCallback);
    mResultCallback = nullptr;
    if (callback)
        callback(result);
}

void NorvaneDialog::Show()
{
    if (mModal)
    {
        // No result callback is given; the field values are stored all the same when the dialog
        // ends.
        ShowModal(nullptr);
        return;
    }
    CreateWindow(false);
    mWindow->setVisible(true);
    mWindow->toFront(true);
    mWindow->setAlwaysOnTop(true);
    setVisible(true);
    if (!mTextFields.empty())
        grabKeyboardFocus();
}

void NorvaneDialog::Hide()
{
    Emit("NorvaneDialog::Hide", mClosePressed);
    setVisible(false);
    if (mWindow == nullptr)
        return;
    if (mModal)
    {
        // False also accepts a window that is modal but lies under another modal one. The teardown
        // is left to FinishModal, and -1 cannot be mistaken for a button's index.
        if (mWindow->isCurrentlyModal(false))
            mWindow->exitModalState(-1);
        return;
    }
    // For a modeless dialog this starts the closing: componentVisibilityChanged notices the hidden
    // window and posts the message that ends it.
    mWindow->setVisible(false);
    if (juce::Component* content = mWindow->getContentComponent())
        content->setVisible(false);
}

void NorvaneDialog::componentVisibilityChanged(juce::Component& component)
{
    // Only the dialog's own modeless window, just hidden, is of interest; a modal one is handled
    // by FinishModal.
    if (mModal || mWindow == nullptr || &component != mWindow.get() || mWindow->isVisible())
        return;
    StoreFieldValues();
    // The window is still in the middle of its own notification and must not be deleted here, so
    // the teardown waits for the message.
    postMessage(new CloseNonModalMessage());
}

void NorvaneDialog::handleMessage(const juce::Message& message)
{
    // The window can be gone already when the message arrives, for instance after another
    // teardown.
    if (dynamic_cast<const CloseNonModalMessage*>(&message) == nullptr || mWindow == nullptr)
        return;
    DeclarativeUI::GuiBorder::Run("NorvaneDialog::handleMessage", [this] { TearDownWindow(); });
}

// ---------------------------------------------------------------- events

void NorvaneDialog::buttonClicked(juce::Button* button)
{
    DeclarativeUI::GuiBorder::Run("NorvaneDialog::buttonClicked", [&] {
        const int index = IndexOf(button);
        if (index < 0)
            return;
        // A copy, because the callback gets the dialog and may add buttons, which can move the
        // entries of mButtons.
        const Callback callback = mButtons[static_cast<std::size_t>(index)].mCallback;
        // A callback that returns false keeps the dialog open; a missing one counts as agreement.
        if (!(callback ? callback(*this) : true))
            return;
        // Tested after the callback, which may have closed the dialog itself. A modeless dialog
        // isn't closed here, so its callback has to call Hide.
        if (mModal && mWindow != nullptr && mWindow->isCurrentlyModal(false))
            mWindow->exitModalState(index);
    });
}

// Typing, Return and Escape all end here, and the field's callback isn't told which of them
// happened.
void NorvaneDialog::OnTextFieldEvent(juce::TextEditor& editor)
{
    for (const TextFieldEntry& field : mTextFields)
        if (field.mEditor.get() == &editor && field.mCallback)
        {
            const Callback callback = field.mCallback;
            callback(*this);
        }
}

void NorvaneDialog::textEditorTextChanged(juce::TextEditor& editor)
{
    DeclarativeUI::GuiBorder::Run("NorvaneDialog::textEditorTextChanged", [&] { OnTextFieldEvent(editor); });
}

void NorvaneDialog::textEditorReturnKeyPressed(juce::TextEditor& editor)
{
    DeclarativeUI::GuiBorder::Run("NorvaneDialog::textEditorReturnKeyPressed", [&] { OnTextFieldEvent(editor); });
}

void NorvaneDialog::textEditorEscapeKeyPressed(juce::TextEditor& editor)
{
    DeclarativeUI::GuiBorder::Run("NorvaneDialog::textEditorEscapeKeyPressed", [&] { OnTextFieldEvent(editor); });
}

// ---------------------------------------------------------------- layout

void NorvaneDialog::UpdateAfterChildrenLoading()
{
    auto* holder = dynamic_cast<SmartComponent*>(getParentComponent());
    if (holder == nullptr)
        throw CException("The parent component of toplevel " + getName().toStdString() + " should be a smartcomponent",
                         "dialogs/NorvaneDialog", __LINE__);
    // Remembered because the dialog becomes the content of its window when shown, and its parent
    // is then no longer the holder.
    mPanelHolder = holder;
    // Added in front of the holder's other children but not yet visible; CreateWindow shows it.
    mPanelHolder->addChildComponent(mOverlayPanel, -1);
}

void NorvaneDialog::LayoutChildren()
{
    SmartComponent::LayoutChildren();
    const int width = getWidth();
    const int height = getHeight();
    const int count = static_cast<int>(mButtons.size());
    if (count > 0)
    {
        // Buttons keep their normal width while the row fits. With a width of 80 and a spacing of
        // 10, four need 360; in a dialog 300 wide each gets 300 / 4 - 10 = 65 instead.
        const int buttonWidth =
            (kButtonSpacing + kButtonWidth) * count <= width ? kButtonWidth : width / count - kButtonSpacing;
        // The row is aligned to the right edge: the button added last lies outermost and the first
        // one furthest left.
        for (int k = 0; k < count; ++k)
            mButtons[static_cast<std::size_t>(k)].mButton->setBounds(
                width - (count - k) * (buttonWidth + mButtonSpacing), height - mButtonRowHeight + mVerticalGap,
                buttonWidth, mButtonRowHeight - 2 * mVerticalGap);
    }
    // Fields are stacked in the order they were added, each one gap below the one before.
    int y = mDescription.getY() + mDescription.getHeight() + mVerticalGap;
    for (juce::TextEditor* editor : mLayoutList)
    {
        editor->setBounds(mFieldInset, y, width - 2 * mFieldInset, editor->getHeight());
        y += editor->getHeight() + mVerticalGap;
    }
    // Inside its window the dialog must stay where the window puts it; under another parent it is
    // centred.
    if (juce::Component* parent = getParentComponent(); parent != nullptr && parent != mWindow.get())
        setCentreRelative(0.5f, 0.5f);
}

} // namespace Norvane::JuceNorvaneLib::Dialogs
