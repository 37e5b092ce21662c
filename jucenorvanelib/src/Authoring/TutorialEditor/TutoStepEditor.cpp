/*
 * Shows the controller's current step and turns the author's input into controller calls.
 * OnTutoChanged is the way back: it drops the substep rows and fills title, preset and link rows
 * again from GetCurrentStep. Clicks, title changes and link actions run through Guarded, so an
 * error they report lands in the status line. The controller holds the selection mode and the
 * toggle buttons mirror it, so a handler that enters a mode switches the other modes' buttons off.
 * Row and selection clicks, and the click that ends zone editing, pass through SaveZones, which
 * hands the picker's zones to the controller.
 */
#include "Authoring/TutorialEditor/TutoStepEditor.h"

#include "Authoring/TutorialEditor/TutoEditorFiles.h"
#include "Authoring/TutorialEditor/TutoPreloadedPreset.h"
#include "Authoring/TutorialEditor/TutoZoneSelection.h"
#include "Preset/PresetSpellCheck.h"
#include "SharedConstants.h"

#include <cmath>

namespace Norvane::JuceNorvaneLib::TutoEditor {

namespace {

// Pixel sizes read by resized. kWarningRowHeight is also the font height of the warning labels, so
// a change to it alters both the row pitch and the text size.
constexpr int kStepMargin = 10;
constexpr int kStepTopRow = 30;
constexpr int kStepWideWidth = 250;
constexpr int kSubstepRowHeight = 60;
constexpr int kSubstepGap = 5;
constexpr int kWarningRowHeight = 16;
constexpr int kStepBottomRow = 30;
const juce::Colour kStepEditorBackground(0xFF27272D);

int StepEditorTextWidth(const juce::Label& label)
{
    // Rounded up, because the width becomes integer bounds: a text 71.2 pixels wide gets 72, where
    // truncation would leave it short.
    return static_cast<int>(std::ceil(label.getFont().getStringWidthFloat(label.getText())));
}

bool IsAcceptedTitle(const std::string& title)
{
    // Compares byte by byte, so a multi-byte UTF-8 character passes only if its bytes are in the
    // allowed set. An empty title has no offending byte and is accepted.
    return title.find_first_not_of(AllowedNameCharacters) == std::string::npos;
}

// A coloured button of the step editor.
void SetUpStepButton(juce::TextButton& button, juce::Colour colour, TELookAndFeel& look, bool toggles)
{
    button.setColour(juce::TextButton::buttonColourId, colour);
    button.setColour(juce::TextButton::buttonOnColourId, colour.brighter(0.4f));
    button.setLookAndFeel(&look);
    // With toggling on, JUCE flips the button's state before the listener runs. The click handlers
    // rely on this: they leave the clicked button alone and ZonesClicked reads its new state.
    button.setClickingTogglesState(toggles);
}

} // namespace

TutoStepEditor::TutoStepEditor(TutoEditorController& controller) : mController(controller)
{
    // The false leaves ownership here: both lists are members, and a viewport that owned them
    // would delete them a second time.
    mSubstepViewport.setViewedComponent(&mSubstepList, false);
    mSubstepViewport.setScrollBarThickness(5);
    mWarningViewport.setViewedComponent(&mWarningList, false);
    mWarningViewport.setScrollBarThickness(4);
    // Vertical bar only. resized makes the list 20 pixels wider than its viewport, which would
    // otherwise bring up a horizontal bar as well.
    mWarningViewport.setScrollBarsShown(true, false, false, false);
    SetUpStepButton(mAddText, juce::Colour(0xFF008000), mLook, false);
    mAddText.setColour(juce::TextButton::buttonOnColourId, juce::Colour(0xFF008000));
    SetUpStepButton(mComponentSelection, juce::Colour(0xFF00008B), mLook, true);
    SetUpStepButton(mZones, juce::Colour(0xFF00008B), mLook, true);
    for (juce::Component* child : std::initializer_list<juce::Component*>{
             &mPresetLabel, &mTitleLabel, &mTitle, &mSubstepViewport, &mAddText, &mSavePreset, &mComponentSelection,
             &mWarningsLabel, &mWarningViewport, &mSpell, &mZones, &mStatus})
        addAndMakeVisible(child);
    for (std::size_t row = 0; row < mComponentButtons.size(); ++row)
    {
        mComponentButtons[row] = std::make_unique<juce::TextButton>("Select Component");
        SetUpStepButton(*mComponentButtons[row], juce::Colour(0xFF006400), mLook, true);
        addAndMakeVisible(*mComponentButtons[row]);
        mComponentButtons[row]->addListener(this);
        mActionBoxes[row] = std::make_unique<juce::ComboBox>();
        // The item ids are the SwitchAction values themselves, so the selected id can go to the
        // controller as the action. JUCE keeps id 0 for "nothing selected", which no action uses.
        mActionBoxes[row]->addItem(juce::String(std::string(SwitchActionName(kSwitchOn))), kSwitchOn);
        mActionBoxes[row]->addItem(juce::String(std::string(SwitchActionName(kSwitchOff))), kSwitchOff);
        mActionBoxes[row]->setSelectedId(kSwitchOn, juce::dontSendNotification);
        // Added hidden: RefreshComponentRows shows the box once the row has a linked component.
        addChildComponent(*mActionBoxes[row]);
        mActionBoxes[row]->addListener(this);
    }
    for (juce::Button* button : std::initializer_list<juce::Button*>{&mAddText, &mSavePreset, &mComponentSelection,
                                                                     &mZones, &mSpell})
        button->addListener(this);
    mTitle.onTextChange = [this] { Guarded("step title", [this] { TitleChanged(); }); };
    mController.AddObserver(this);
    // The first fill comes last because it reaches RefreshComponentRows and resized, which
    // dereference the row buttons and boxes created above.
    OnTutoChanged();
}

TutoStepEditor::~TutoStepEditor()
{
    // The children refer to mLook without owning it, so they are detached before the members are
    // destroyed.
    for (juce::Component* child : getChildren())
        child->setLookAndFeel(nullptr);
}

void TutoStepEditor::Guarded(const char* where, const std::function<void()>& work)
{
    // Success leaves the status text as it was; only a non-empty error replaces it.
    if (const std::string error = RunGuarded(where, work); !error.empty())
        mStatus.setText(error, juce::dontSendNotification);
}

juce::TextEditor* TutoStepEditor::GetSubstepEditor(std::size_t index)
{
    // Null past the last row. The pointer dies with its row, so it must not be kept across
    // OnTutoChanged, which recreates the rows.
    return index < mSubsteps.size() ? &mSubsteps[index]->GetTextEditor() : nullptr;
}

SubstepComponent* TutoStepEditor::GetSubstepRow(std::size_t index)
{
    return index < mSubsteps.size() ? mSubsteps[index].get() : nullptr;
}

void TutoStepEditor::OnTutoChanged()
{
    // Rows are rebuilt rather than updated, since each is bound to its substep's index when
    // constructed. With no current step the list stays empty and the title field is disabled.
    mSubsteps.clear();
    const StepController* step = mController.GetCurrentStep();
    if (step != nullptr)
        for (std::size_t i = 0; i < step->substeps.size(); ++i)
        {
            auto row = std::make_unique<SubstepComponent>(mController, static_cast<int>(i));
            mSubstepList.addAndMakeVisible(*row);
            mSubsteps.push_back(std::move(row));
        }
    resized();
    std::string title = step != nullptr ? step->title : std::string();
    // A stored "Filter\nPage" is shown as "FilterPage"; as this differs from the stored title, the
    // branch below writes it back.
    std::erase(title, '\r');
    std::erase(title, '\n');
    mTitle.setText(juce::String::fromUTF8(title.c_str()), juce::dontSendNotification);
    mTitle.setEnabled(step != nullptr);
    // The shown title goes through the same check as a typed one, here and now rather than from
    // the message loop (where the step shown could already be another): a stored title with a
    // character a name may not hold shows the refusal, and one that lost its line breaks is the
    // step's from now on. A title shown as it is stored changes nothing.
    if (!IsAcceptedTitle(title))
        mTitle.setText(kWrongTitle, juce::dontSendNotification);
    else if (step != nullptr && title != step->title)
        mController.SetCurrentStepTitle(title);
    // The controller's index counts from 0, the label from 1: index 2 reads "Step 3 title ".
    mTitleLabel.setText("Step " + juce::String(mController.GetCurrentStepIndex() + 1) + " title ",
                        juce::dontSendNotification);
    const std::string preset = step != nullptr ? step->preset : std::string();
    mPresetLabel.setText(preset.empty() ? juce::String() : "Preload preset: " + juce::String::fromUTF8(preset.c_str()),
                         juce::dontSendNotification);
    RefreshComponentRows();
}

void TutoStepEditor::TitleChanged()
{
    const std::string title = mTitle.getText().toStdString();
    if (!IsAcceptedTitle(title))
    {
        // The step keeps its title; the editor says why.
        mTitle.setText(kWrongTitle, juce::dontSendNotification);
        return;
    }
    mController.SetCurrentStepTitle(title);
}

// Brings the link rows in line with the controller. A row with a linked component but no entry in
// the link map shows kSwitchOn.
void TutoStepEditor::RefreshComponentRows()
{
    const auto& links = mController.GetComponentLinks();
    for (int row = 0; row < kLinkRows; ++row)
    {
        juce::TextButton& button = GetComponentButton(row);
        juce::ComboBox& box = GetActionBox(row);
        const auto link = links.find(row);
        if (const DeclarativeUI::SmartComponent* component = mController.GetLinkedComponent(row))
        {
            button.setButtonText(component->getName());
            // No notification: a programmatic choice would otherwise enter comboBoxChanged and
            // replace the stored action.
            box.setSelectedId(link != links.end() ? link->second.action : kSwitchOn, juce::dontSendNotification);
            box.setVisible(true);
        }
        else
        {
            button.setButtonText("Select Component");
            box.setVisible(false);
        }
    }
}

void TutoStepEditor::buttonClicked(juce::Button* button)
{
    // The temporary String lives until the end of the whole call, so the raw pointer stays valid
    // even when a handler changes the button's text. The link rows are tried first and return
    // early; the fixed buttons follow.
    Guarded(button->getButtonText().toRawUTF8(), [&] {
        for (int row = 0; row < kLinkRows; ++row)
            if (button == &GetComponentButton(row))
                return ComponentRowClicked(row);
        if (button == &mAddText)
        {
            mController.AddSubstep();
            OnTutoChanged();
        }
        else if (button == &mComponentSelection)
            ComponentSelectionClicked();
        else if (button == &mZones)
            ZonesClicked();
        else if (button == &mSpell)
            CheckSpelling();
        else if (button == &mSavePreset)
        {
            const FileResult saved = SavePreloadedPreset(mController);
            mStatus.setText(saved.ok ? juce::String() : juce::String(saved.message), juce::dontSendNotification);
            // Refreshes after a failed save too, so the preset label shows what the step holds
            // now, while the status line keeps the failure message.
            OnTutoChanged();
        }
    });
}

void TutoStepEditor::comboBoxChanged(juce::ComboBox* box)
{
    Guarded("link action", [&] {
        for (int row = 0; row < kLinkRows; ++row)
        {
            const DeclarativeUI::SmartComponent* component = mController.GetLinkedComponent(row);
            // Passes over rows other than the sender's, rows without a linked component, and id 0,
            // which means no choice.
            if (box != &GetActionBox(row) || component == nullptr || box->getSelectedId() == 0)
                continue;
            // Actions are keyed by component name, not by row. The old entry goes before the new
            // one is set.
            const std::string name = component->getName().toStdString();
            mController.RemoveComponentAction(name);
            mController.SetComponentAction(name, box->getSelectedId());
        }
    });
}

void TutoStepEditor::SetOff(std::initializer_list<juce::Button*> buttons)
{
    for (juce::Button* button : buttons)
        button->setToggleState(false, juce::dontSendNotification);
}

void TutoStepEditor::SetAllRowsOff()
{
    for (auto& button : mComponentButtons)
        button->setToggleState(false, juce::dontSendNotification);
}

void TutoStepEditor::ComponentRowClicked(int row)
{
    for (int other = 0; other < kLinkRows; ++other)
        if (other != row)
            SetOff({&GetComponentButton(other)});
    // A second click on the active row ends the choice. With row 2 active, clicking row 4 clears
    // button 2 and selects row 4; clicking row 4 again gives kSelectNone. The mode is read before
    // SetSelectionMode changes it.
    const bool sameRow = mController.GetSelectionMode() == TutoEditorController::kChooseRowComponent &&
                         mController.GetSelectedRow() == row;
    mController.SetSelectionMode(sameRow ? TutoEditorController::kSelectNone
                                         : TutoEditorController::kChooseRowComponent,
                                 row);
    SetOff({&mComponentSelection});
    SaveZones();
    RefreshComponentRows();
}

void TutoStepEditor::ComponentSelectionClicked()
{
    // The new mode follows from the controller's present one, so this button both enters and
    // leaves kSelectComponents.
    const bool on = mController.GetSelectionMode() != TutoEditorController::kSelectComponents;
    mController.SetSelectionMode(on ? TutoEditorController::kSelectComponents : TutoEditorController::kSelectNone);
    SetAllRowsOff();
    RefreshComponentRows();
    SaveZones();
}

void TutoStepEditor::ZonesClicked()
{
    const bool on = mController.GetSelectionMode() != TutoEditorController::kEditZones;
    mController.SetSelectionMode(on ? TutoEditorController::kEditZones : TutoEditorController::kSelectNone);
    // The button has already flipped: off means this click ended zone editing, so the zones are
    // kept and the caption restored. Only the way in continues below, where the other pickers'
    // buttons are switched off.
    if (!mZones.getToggleState())
    {
        SaveZones();
        return;
    }
    mZones.setButtonText("Save Zones");
    SetOff({&mComponentSelection});
    SetAllRowsOff();
    RefreshComponentRows();
}

void TutoStepEditor::SaveZones()
{
    // Without a zone picker there is nothing to keep and only the button is reset, so handlers may
    // call this whatever the mode was.
    if (mController.GetZoneSelection() != nullptr)
        mController.KeepPickerZones();
    mZones.setButtonText("Zones Selection");
    SetOff({&mZones});
}

std::vector<std::string> TutoStepEditor::CheckSpelling()
{
    // A reference to the controller's own list: clearing and filling it here changes what the
    // controller holds, while the caller gets a copy. Without a speller the list ends up empty.
    std::vector<std::string>& warnings = mController.GetSpellWarnings();
    warnings.clear();
    if (const PresetSpeller* speller = mController.GetSpellChecker())
        for (const auto& row : mSubsteps)
        {
            // An image's text is its file path.
            if (row->GetStyleBox().getSelectedId() == Widgets::Tutorials::kStyleImage)
                continue;
            const juce::StringArray words =
                juce::StringArray::fromTokens(row->GetTextEditor().getText(), " \t\r\n", "");
            // By value, since the word is trimmed. Adjacent separators yield empty tokens, hence
            // the emptiness test before the last character is read.
            for (juce::String word : words)
            {
                // Drops one trailing mark: "filter," is looked up as "filter", and a lone "-"
                // becomes empty and is skipped.
                if (word.isNotEmpty() && juce::String("?,;:!+&-;.").containsChar(word.getLastCharacter()))
                    word = word.dropLastCharacters(1);
                const std::string plain = word.toStdString();
                if (plain.empty() || speller->Spell(plain))
                    continue;
                std::string line = plain + " -> ";
                for (const std::string& suggestion : speller->Suggest(plain))
                    line += suggestion + " ";
                warnings.push_back(line);
            }
        }
    mWarningLabels.clear();
    for (const std::string& warning : warnings)
    {
        auto label = std::make_unique<juce::Label>(juce::String(), juce::String::fromUTF8(warning.c_str()));
        label->setFont(juce::Font(static_cast<float>(kWarningRowHeight)));
        mWarningList.addAndMakeVisible(*label);
        mWarningLabels.push_back(std::move(label));
    }
    resized();
    repaint();
    return warnings;
}

void TutoStepEditor::paint(juce::Graphics& g)
{
    g.fillAll(kStepEditorBackground);
}

void TutoStepEditor::resized()
{
    const int w = getWidth();
    const int h = getHeight();
    const int m = kStepMargin;
    const int b = w / 6;
    const int titleWidth = StepEditorTextWidth(mTitleLabel) + m;
    mTitleLabel.setBounds(m, 0, titleWidth, kStepTopRow);
    mTitle.setBounds(2 * m + titleWidth, 0, kStepWideWidth, kStepTopRow);
    mPresetLabel.setBounds((w - kStepWideWidth) / 2, 0, kStepWideWidth, kStepTopRow);
    mSavePreset.setBounds(w - kStepWideWidth, 0, kStepWideWidth, kStepTopRow);
    for (int row = 0; row < kLinkRows; ++row)
    {
        // At a width of 1200 a column is 150 wide and the pitch 160, so row 0 starts at 20 and row
        // 2 at 340. Each action box sits directly under its button.
        const int x = 2 * m + row * (m + w / 8);
        GetComponentButton(row).setBounds(x, 2 * m + kStepTopRow, w / 8, kStepTopRow);
        GetActionBox(row).setBounds(x, 2 * m + 2 * kStepTopRow, w / 8, kStepTopRow);
    }
    const int top = 2 * m + kStepTopRow + kSubstepGap + kSubstepRowHeight;
    // At a height of 600, top is 115 and the viewport gets 499 - 165 = 334, so it ends at 449. The
    // warnings then run from 479 to 560, ten pixels above the bottom row at 570.
    mSubstepViewport.setBounds(2 * m, top, w - 3 * m, static_cast<int>(h * 0.8333333) - 165);
    const int rowWidth = std::max(0, w - 4 * m);
    // The list takes its full height and the viewport scrolls it: three substeps make 195 pixels,
    // the last one starting at 130. A changed row count therefore needs a resized call to show.
    mSubstepList.setSize(rowWidth, (kSubstepRowHeight + kSubstepGap) * static_cast<int>(mSubsteps.size()));
    for (std::size_t i = 0; i < mSubsteps.size(); ++i)
        mSubsteps[i]->setBounds(0, (kSubstepRowHeight + kSubstepGap) * static_cast<int>(i), rowWidth,
                                kSubstepRowHeight);
    const int below = top + mSubstepViewport.getHeight();
    const int labelWidth = StepEditorTextWidth(mWarningsLabel);
    mWarningsLabel.setBounds(0, below + m, labelWidth, 20);
    mSpell.setBounds(m + labelWidth, below + m, labelWidth, 20);
    mWarningViewport.setBounds(0, below + m + 20, w - 2 * m, h - (below + 2 * m + kStepBottomRow) - 20);
    mWarningList.setSize(w, kWarningRowHeight * static_cast<int>(mWarningLabels.size()));
    for (std::size_t j = 0; j < mWarningLabels.size(); ++j)
        mWarningLabels[j]->setBounds(0, kWarningRowHeight * static_cast<int>(j), rowWidth, kWarningRowHeight);
    mAddText.setBounds(0, h - kStepBottomRow, b, kStepBottomRow);
    // The bottom row is in sixths: one for "Add Text", three for the status, one for each mode
    // button. At 1200 the status spans 200 to 800.
    mStatus.setBounds(b, h - kStepBottomRow, w - 3 * b, kStepBottomRow);
    mComponentSelection.setBounds(w - 2 * b, h - kStepBottomRow, b, kStepBottomRow);
    mZones.setBounds(w - b, h - kStepBottomRow, b, kStepBottomRow);
}

} // namespace Norvane::JuceNorvaneLib::TutoEditor
