/*
 * Shows the findings of a preset validation as collapsible groups, one per kind of check, and lets
 * the user repair presets or export a report. The controller holds the errors and warnings;
 * TaskFinished throws the old groups away and builds new ones from copies of these results. A
 * group feeds its list box with line components, whose label selects a row or loads the preset and
 * whose button repairs it. Repairs, single or in timed steps, go through the controller on copies
 * of a finding. Groups and lines do not survive a rebuild, so code that may cause one must not
 * touch them afterwards.
 */
#include "Authoring/SoundDesign/Views/TabPresetValidator.h"

#include "Authoring/SoundDesign/ValidationReport.h"
#include "Authoring/SoundDesign/Views/BottomInfoBar.h"

#include "Preset/IPresetManager.h"
#include "Preset/PresetBrowserController.h"

#include "Authoring/SoundDesign/Views/SoundDesignGuard.h"

#include "CLog.h"

#include <algorithm>

namespace Norvane::JuceNorvaneLib::SoundDesignManager {
namespace {

constexpr int kRowHeight = 25;
constexpr int kHeaderHeight = 20;
constexpr int kBottomMargin = 5;
constexpr int kToggleSize = 12;
constexpr int kFixAllWidth = 40;
constexpr int kFixWidth = 30;
constexpr int kExportHeight = 40;
constexpr int kFixAllTickMs = 10;
const juce::Colour kListBackground = juce::Colour::fromString("FF27272d");

std::string KindCaption(int kind)
{
    // A kind without a message still gets a readable title: kind 40 would show as "Check 40".
    const std::string caption = GetPresetCheckMessage(kind);
    return caption.empty() ? "Check " + std::to_string(kind) : caption;
}

} // namespace

// ---- container

void PresetValidatorContainer::Clear()
{
    while (!mGroups.empty())
    {
        // The group leaves the component tree before pop_back destroys it, as mGroups is its
        // owner.
        removeChildComponent(mGroups.back().get());
        mGroups.pop_back();
    }
}

void PresetValidatorContainer::Add(std::unique_ptr<GroupPresetToValidate> group)
{
    // Must come before the move, which leaves group empty.
    addAndMakeVisible(*group);
    mGroups.push_back(std::move(group));
}

// ---- label and line

CustomLabelListener::CustomLabelListener(GroupPresetToValidate& group) : juce::Label("", ""), mGroup(group) {}

void CustomLabelListener::Set(int row, const std::string& targetPath)
{
    // List rows are reused, so the label has to be told its current row and path again at each
    // refresh.
    mRow = row;
    mTargetPath = targetPath;
}

void CustomLabelListener::mouseDown(const juce::MouseEvent& event)
{
    // The label covers the whole row and takes the mouse press itself, so it has to pass the
    // selection on to the list box.
    GuardedEntry(mGroup.GetController(), "Validation line", [&] {
        mGroup.SelectRow(mRow, event.mods);
        // The first press of a double click only selects; the second loads the preset. A finding
        // without a path can be selected but not loaded.
        if (event.getNumberOfClicks() != 2 || mTargetPath.empty())
            return;
        IPresetManager* manager = mGroup.GetController().GetPresetManager();
        if (manager == nullptr || !manager->mPresetBrowserController)
            throw std::runtime_error("The preset Browser Controller hasn't been created yet");
        manager->mPresetBrowserController->LoadPresetFromPath(0, 0, mTargetPath, 3, false);
    });
}

// Leaves the label without a row and path; the caller has to follow up with Update, as
// refreshComponentForRow does.
LinePresetToValidate::LinePresetToValidate(const PresetCheckResult& result, GroupPresetToValidate& group)
    : mResult(result), mGroup(group), mFixable(group.IsFixable()), mLabel(group)
{
    mLabel.setText(juce::String::fromUTF8(result.detail.c_str()), juce::dontSendNotification);
    mLabel.setColour(juce::Label::textColourId, juce::Colours::white);
    addAndMakeVisible(mLabel);
    // On a line that cannot be fixed, the button is neither shown nor listened to.
    if (mFixable)
    {
        mFixButton.addListener(this);
        mFixButton.setColour(juce::TextButton::buttonColourId, juce::Colour(0xff47464d));
        mFixButton.setColour(juce::TextButton::textColourOffId, juce::Colours::white);
        mFixButton.setLookAndFeel(&mLookAndFeel);
        addAndMakeVisible(mFixButton);
    }
}

LinePresetToValidate::~LinePresetToValidate()
{
    mFixButton.setLookAndFeel(nullptr);
}

void LinePresetToValidate::Update(const PresetCheckResult& result, int row, bool selected)
{
    // A reused line may have belonged to another row, so the stored finding changes too; otherwise
    // "Fix" would repair the earlier row's preset.
    mResult = result;
    mLabel.setText(juce::String::fromUTF8(result.detail.c_str()), juce::dontSendNotification);
    mLabel.Set(row, result.path);
    // Black text goes with the white fill that paintListBoxItem gives a selected row.
    mLabel.setColour(juce::Label::textColourId, selected ? juce::Colours::black : juce::Colours::white);
}

void LinePresetToValidate::resized()
{
    mLabel.setBounds(getLocalBounds());
    const int h = getHeight();
    // The button was added after the label and so lies on top of its right end. For a height of 25
    // it starts at 1 and is 25 - 3 = 22 high.
    if (mFixable)
        mFixButton.setBounds(getWidth() - kFixWidth, h / 16, kFixWidth, h - h / 8);
}

void LinePresetToValidate::buttonClicked(juce::Button* button)
{
    if (button != &mFixButton)
        return;
    SoundDesignerModeController& controller = mGroup.GetController();
    // A validation on the worker writes the results; a fix waits until it has ended.
    if (RefuseWhileBusy(controller))
        return;
    // The copy and the controller reference are locals of this function, so they stay valid when
    // the line is deleted during the save.
    PresetCheckResult copy = mResult;
    // The save tells the tab, which rebuilds its lists and deletes this line: nothing of it is
    // touched after the call.
    GuardedEntry(controller, "Fix", [&] {
        // A repair that does not hold is not saved: the finding would vanish with the fault kept.
        if (controller.FixPresetError(copy))
        {
            controller.SaveFixedPreset(copy, true);
            return;
        }
        controller.SetStatus(StatusLevel::Error, "Error when trying to fix " + copy.preset.mId.mName);
        controller.RefreshInfoBar();
    });
}

// ---- group

GroupPresetToValidate::GroupPresetToValidate(const int& kind, const std::vector<PresetCheckResult>& results,
                                             bool fixable, SoundDesignerModeController& controller,
                                             TabPresetValidator& tab, float width, float maximumHeight)
    : mTab(tab), mFixable(fixable && controller.IsFullSoundDesignMode()), mController(controller), mKind(kind),
      mResults(results)
{
    // The title uses the size of results as passed in, so the number shown is fixed until the next
    // rebuild creates a new group.
    const std::string name = KindCaption(kind);
    if (auto help = FindPresetCheckFixDescription(kind))
        mHelp = "[HELP] " + *help;
    if (mFixable)
    {
        mFixAllButton.addListener(this);
        // As a mouse listener on the button, the group gets its enter and exit events and can show
        // the help text while the pointer is over it.
        mFixAllButton.addMouseListener(this, false);
        mFixAllButton.setName(juce::String::fromUTF8(name.c_str()));
        mFixAllButton.setButtonText("Fix All");
        mFixAllButton.setColour(juce::TextButton::buttonColourId, juce::Colour(0xff008000));
        mFixAllButton.setColour(juce::TextButton::textColourOffId, juce::Colours::white);
        mFixAllButton.setLookAndFeel(&mLookAndFeel);
        addAndMakeVisible(mFixAllButton);
    }
    mToggle.setLookAndFeel(&mLookAndFeel);
    // The group starts expanded. No notification is sent, as buttonClicked would take it for a
    // click and collapse the list.
    mToggle.setToggleState(true, juce::dontSendNotification);
    mToggle.addListener(this);
    addAndMakeVisible(mToggle);
    mHeader.setFont(juce::Font(20.0f));
    mHeader.setColour(juce::Label::textColourId, juce::Colours::white);
    mHeader.setText(juce::String::fromUTF8((name + " (" + std::to_string(results.size()) + ") ").c_str()),
                    juce::dontSendNotification);
    addAndMakeVisible(mHeader);
    mList.setColour(juce::ListBox::outlineColourId, juce::Colours::grey);
    mList.setColour(juce::ListBox::backgroundColourId, kListBackground);
    mList.setOutlineThickness(1);
    mList.setRowHeight(kRowHeight);
    mList.getViewport()->setScrollBarThickness(10);
    addAndMakeVisible(mList);
    mList.updateContent();

    const int count = static_cast<int>(results.size());
    const int w = static_cast<int>(width) - 20;
    // A short list is shown in full, a long one gets a smaller box that scrolls. With a maximum of
    // 400, 15 rows need 375 and the group is 375 + 20 + 5 = 400 high; 16 rows reach 400 and the
    // group becomes 200 + 5 = 205 high.
    const int h = count * kRowHeight < maximumHeight ? count * kRowHeight + kHeaderHeight + kBottomMargin
                                                     : static_cast<int>(maximumHeight / 2) + kBottomMargin;
    setSize(w, h);
}

GroupPresetToValidate::~GroupPresetToValidate()
{
    // No further Fix All step may arrive while the members are being destroyed.
    stopTimer();
    mFixAllButton.removeMouseListener(this);
    mFixAllButton.setLookAndFeel(nullptr);
    mToggle.setLookAndFeel(nullptr);
}

void GroupPresetToValidate::resized()
{
    const int gw = getWidth();
    const int gh = getHeight();
    mToggle.setBounds(0, 4, kToggleSize, kToggleSize);
    mFixAllButton.setBounds(gw - kFixAllWidth, 0, kFixAllWidth, kHeaderHeight);
    mHeader.setBounds(kToggleSize, 0, gw - 80, kHeaderHeight);
    // A collapsed list keeps the empty bounds that buttonClicked gave it.
    if (!mList.isVisible())
        return;
    // The extra 2 make room for the one-pixel outline above and below the rows. Four rows in a
    // group 125 high give min(105, 102) = 102.
    const int listHeight = std::min(gh - kHeaderHeight, static_cast<int>(mResults.size()) * kRowHeight + 2);
    mList.setBounds(kToggleSize, kHeaderHeight, gw - kToggleSize, listHeight);
}

void GroupPresetToValidate::paintListBoxItem(int, juce::Graphics& g, int, int, bool selected)
{
    if (selected)
        g.fillAll(juce::Colours::white);
}

juce::Component* GroupPresetToValidate::refreshComponentForRow(int row, bool selected, juce::Component* existing)
{
    // The list box hands over ownership of existing: it must be either returned or deleted. The
    // list also asks for rows past the end, which get no component.
    if (row < 0 || row >= getNumRows())
    {
        delete existing;
        return nullptr;
    }
    auto* line = dynamic_cast<LinePresetToValidate*>(existing);
    if (line == nullptr)
    {
        // Reached with null, for which delete does nothing, or with a component of another type.
        delete existing;
        line = new LinePresetToValidate(mResults[static_cast<std::size_t>(row)], *this);
    }
    line->Update(mResults[static_cast<std::size_t>(row)], row, selected);
    // Keeps the selection within one group, since each group has a list box of its own that knows
    // nothing of the others.
    if (selected)
        mTab.DeselectOtherGroups(*this);
    return line;
}

void GroupPresetToValidate::SelectRow(int row, const juce::ModifierKeys& modifiers)
{
    mList.selectRowsBasedOnModifierKeys(row, modifiers, false);
}

void GroupPresetToValidate::buttonClicked(juce::Button* button)
{
    if (button == &mToggle)
    {
        if (mList.isVisible())
        {
            // Remembered before shrinking, because expanding has no other source for the old
            // height.
            mExpandedHeight = getHeight();
            // Hidden before setSize, so that the resized call this triggers returns early and
            // leaves the list's bounds empty.
            mList.setVisible(false);
            mList.setBounds(kToggleSize, kHeaderHeight, 0, 0);
            setSize(getWidth(), kHeaderHeight);
        }
        else
        {
            // Made visible before setSize for the opposite reason: resized then places the list
            // and replaces the bounds set here. For a group 125 high, 95 is set first and resized
            // turns it into 102.
            mList.setVisible(true);
            mList.setBounds(kToggleSize, kHeaderHeight, getWidth() - kToggleSize, mExpandedHeight - 30);
            setSize(getWidth(), mExpandedHeight);
        }
        mToggle.setToggleState(mList.isVisible(), juce::dontSendNotification);
        // The tab stacks the groups by their heights, so those below must move up or down now.
        if (mRelayout)
            mRelayout();
        repaint();
    }
    else if (button == &mFixAllButton)
        GuardedEntry(mController, "Fix All", [this] { StartFixAll(); });
}

void GroupPresetToValidate::StartFixAll()
{
    // The busy test comes first, so BeginStepped is tried only when nothing else runs. Once it has
    // succeeded, EndFixAll must be reached to release the runner.
    if (RefuseWhileBusy(mController) || !mController.GetRunner().BeginStepped())
        return;
    mController.SetStatus(StatusLevel::Ok, "Fixing...");
    mController.RefreshInfoBar();
    mFixQueue.clear();
    // Queues paths rather than findings or pointers, because each save may change the controller's
    // results; a step finds its entry again by path.
    for (const PresetCheckResult& result : mResults)
        mFixQueue.push_back(result.shownPath);
    mFixNext = 0;
    mFixFailed = false;
    // One preset is handled per step, so the message thread can redraw and take a stop request in
    // between.
    startTimer(kFixAllTickMs);
}

// Repairs the next queued preset and returns whether more steps are needed. On its last step it
// sets the final status and ends the run.
bool GroupPresetToValidate::StepFixAll()
{
    // This is the state EndFixAll leaves, so a step that comes after the end does nothing.
    if (mFixQueue.empty() && mFixNext == 0)
        return false;
    try
    {
        // A stop takes effect between two presets; a repair that has begun is finished, and
        // presets already saved stay fixed.
        if (mController.GetTaskState() == TaskState::StopRequested)
        {
            mController.GetRunner().SetProgress(1.0);
            mController.SetStatus(StatusLevel::Working, "Fixing cancelled");
            EndFixAll(true);
            return false;
        }
        // Looked up afresh: the list this group shows is a copy from the last rebuild.
        PresetCheckResultContainer& results = mTab.ResultsOf(*this);
        // The index moves on before the repair, so a preset that throws counts as failed and the
        // next step takes the following one instead of trying it again.
        const std::string& file = mFixQueue[mFixNext++];
        bool done = false;
        if (auto kind = results.results.find(mKind); kind != results.results.end())
            for (const PresetCheckResult& result : kind->second)
                if (result.shownPath == file)
                {
                    // The repair works on a copy, and the loop is left right after the save, so a
                    // change of the results during the save cannot disturb the iteration.
                    PresetCheckResult copy = result;
                    done = mController.FixPresetError(copy) && mController.SaveFixedPreset(copy, false);
                    break;
                }
        // One failure marks the whole run. A path that is no longer among the findings leaves done
        // false and counts as a failure too.
        mFixFailed = mFixFailed || !done;
        // Each preset adds an equal share: with four in the queue, 0.25.
        mController.GetRunner().AddProgress(1.0 / static_cast<double>(mFixQueue.size()));
    }
    catch (const std::exception& error)
    {
        NORVANE_LOG("gui", CLog::Error, "Fix All: ", error.what());
        mFixFailed = true;
    }
    if (mFixNext < mFixQueue.size())
        return true;
    if (mFixFailed)
        mController.SetStatus(StatusLevel::Working, "Some Fixes failed");
    else
        mController.SetStatus(StatusLevel::Ok, "Fixed " + std::to_string(mFixQueue.size()) + " Presets");
    // Must follow the status text, which still needs the size of the queue that this call empties.
    EndFixAll(false);
    return false;
}

// Shared end of a completed and a cancelled run. The timer stops and the queue is emptied before
// the runner is released, so no step is pending when the tabs rebuild.
void GroupPresetToValidate::EndFixAll(bool)
{
    stopTimer();
    mFixQueue.clear();
    mFixNext = 0;
    // The status bar's next tick tells the tabs, which rebuild (and delete this group).
    mController.GetRunner().EndStepped();
    mController.RefreshInfoBar();
}

void GroupPresetToValidate::mouseEnter(const juce::MouseEvent& event)
{
    // The cast gives null when there is no bar or it is of another type; the help is then left
    // out.
    auto* bar = dynamic_cast<BottomInfoBar*>(mController.GetInfoBar());
    // The group also receives its own mouse events here, so the source has to be compared with the
    // button.
    if (event.eventComponent == &mFixAllButton && !mHelp.empty() && bar != nullptr)
        bar->ShowHelp(mHelp);
}

void GroupPresetToValidate::mouseExit(const juce::MouseEvent& event)
{
    auto* bar = dynamic_cast<BottomInfoBar*>(mController.GetInfoBar());
    if (event.eventComponent == &mFixAllButton && bar != nullptr)
        bar->HideHelp();
}

// ---- tab

TabPresetValidator::TabPresetValidator(SoundDesignerModeController& controller, int width, int height)
    : mController(controller)
{
    for (juce::GroupComponent* frame : {&mWarningsFrame, &mErrorsFrame})
    {
        frame->setColour(juce::GroupComponent::outlineColourId, juce::Colours::grey);
        frame->setColour(juce::GroupComponent::textColourId, juce::Colours::white);
        frame->setTextLabelPosition(juce::Justification::centred);
        addAndMakeVisible(*frame);
    }
    mExportButton.addListener(this);
    addAndMakeVisible(mExportButton);
    // Calls resized while both containers are still empty, which hides the frames until a
    // validation brings findings.
    setSize(width, height);
    for (auto [viewport, container] : {std::pair{&mErrorsViewport, &mErrorsContainer},
                                       std::pair{&mWarningsViewport, &mWarningsContainer}})
    {
        viewport->setBounds(container->getBounds());
        // With false the viewport does not own the container, which is a member of this tab and
        // must not be deleted twice.
        viewport->setViewedComponent(container, false);
        viewport->setLookAndFeel(&mLookAndFeel);
        viewport->setScrollBarThickness(10);
        addAndMakeVisible(*viewport);
    }
    // Comes last, so that a notification finds the frames and viewports set up.
    mController.AddObserver(this);
}

TabPresetValidator::~TabPresetValidator()
{
    // The groups hold a reference to this tab, so they go while it is still complete.
    mErrorsContainer.Clear();
    mWarningsContainer.Clear();
    mErrorsViewport.setLookAndFeel(nullptr);
    mWarningsViewport.setLookAndFeel(nullptr);
}

void TabPresetValidator::paint(juce::Graphics& g)
{
    g.fillAll(mBackground);
}

// Decides between frames side by side and frames one above the other. The tab is wide from half
// the primary display's usable width: 960 of 1920, the width assumed when no display is found.
bool TabPresetValidator::IsWide() const
{
    const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay();
    const int screen = display != nullptr ? display->userArea.getWidth() : 1920;
    return getWidth() >= screen / 2;
}

void TabPresetValidator::resized()
{
    const bool errors = !mErrorsContainer.GetGroups().empty();
    const bool warnings = !mWarningsContainer.GetGroups().empty();
    const bool wide = IsWide();
    // A side without findings is hidden, and the other one, now alone, gets the whole area above
    // the export button.
    for (auto [present, frame, viewport, container, errorsSide, alone] :
         {std::tuple{errors, &mErrorsFrame, &mErrorsViewport, &mErrorsContainer, true, !warnings},
          std::tuple{warnings, &mWarningsFrame, &mWarningsViewport, &mWarningsContainer, false, !errors}})
    {
        frame->setVisible(present);
        viewport->setVisible(present);
        container->setVisible(present);
        if (present)
            LayoutContainer(errorsSide, alone, wide);
    }
    mExportButton.setBounds(0, getHeight() - kExportHeight, getWidth(), kExportHeight);
}

void TabPresetValidator::LayoutContainer(bool errorsSide, bool alone, bool wide)
{
    const int w = getWidth();
    const int h = getHeight();
    // For a tab of 1000 x 800 with both sides present, wide gives two frames of 500 x 760 with the
    // warnings at x = 500. Narrow gives two of 1000 x 380 with the warnings at y = 380. Both end
    // at 760, where the export button begins.
    const int fw = wide && !alone ? w / 2 : w;
    const int fh = alone || wide ? h - kExportHeight : h / 2 - 20;
    const int x = !errorsSide && wide && !alone ? w / 2 : 0;
    const int y = !errorsSide && !wide && !alone ? h / 2 - 20 : 0;
    PresetValidatorContainer& container = errorsSide ? mErrorsContainer : mWarningsContainer;
    int total = 0;
    for (const auto& group : container.GetGroups())
    {
        // The height is kept, so collapsed groups stay small and the ones below close up.
        group->setBounds(0, total, fw - 30, group->getHeight());
        total += group->getHeight();
    }
    (errorsSide ? mErrorsFrame : mWarningsFrame).setBounds(x, y, fw, fh);
    (errorsSide ? mErrorsViewport : mWarningsViewport).setBounds(x + 15, y + 15, fw - 15, fh - 30);
    // The groups are narrower than the viewport so that the vertical scroll bar fits beside them:
    // a frame 500 wide has a viewport of 485, less 10 for the bar leaves 475, and the groups take
    // 470.
    container.setBounds(15, 15, fw - 30, total);
}

void TabPresetValidator::TaskFinished(const int& currentTab)
{
    if (currentTab != 0)
        return;
    // Deletes all groups and their lines, including the one whose repair may have led here.
    mErrorsContainer.Clear();
    mWarningsContainer.Clear();
    if (!mController.mWarnings.Empty())
        FillContainerComponent(mWarningsContainer, mController.mWarnings);
    if (!mController.mErrors.Empty())
        FillContainerComponent(mErrorsContainer, mController.mErrors);
    // Also after a validation that found nothing: the frames of the last one go.
    resized();
}

void TabPresetValidator::FillContainerComponent(PresetValidatorContainer& container,
                                                const PresetCheckResultContainer& results)
{
    const int w = getWidth();
    int y = 0;
    for (const auto& [kind, list] : results.results)
    {
        const std::vector<PresetCheckResult> copies(list.begin(), list.end());
        // Kinds above 16 are passed as not fixable and so get no fix buttons. Half the tab's
        // height is the limit up to which a list is shown in full.
        auto group = std::make_unique<GroupPresetToValidate>(kind, copies, kind <= 16, mController, *this,
                                                             static_cast<float>(w - 30), getHeight() * 0.5f);
        // Overrides the width the group's constructor chose, and keeps its height.
        group->setBounds(0, y, w - 30, group->getHeight());
        group->mRelayout = [this] { resized(); };
        y += group->getHeight();
        container.Add(std::move(group));
    }
    container.setSize(w, y);
}

void TabPresetValidator::DeselectOtherGroups(const GroupPresetToValidate& keep)
{
    // Goes through both containers, so an error and a warning are not selected at the same time.
    for (PresetValidatorContainer* container : {&mErrorsContainer, &mWarningsContainer})
        for (const auto& group : container->GetGroups())
            if (group.get() != &keep)
                group->DeselectAll();
}

// Finds the side by the group's address among the error groups; a group not found there is taken
// as a warning. The reference leads to the controller's current results, not to the group's copy.
PresetCheckResultContainer& TabPresetValidator::ResultsOf(const GroupPresetToValidate& group)
{
    for (const auto& own : mErrorsContainer.GetGroups())
        if (own.get() == &group)
            return mController.mErrors;
    return mController.mWarnings;
}

bool TabPresetValidator::ExportValidationReportTo(const std::string& path)
{
    // Writes from the controller's results, so collapsed groups and selected rows make no
    // difference to the report.
    const bool written = WriteValidationReport(path, mController.mSelectedPack, mController.mErrors,
                                               mController.mWarnings);
    if (written)
        mController.SetStatus(StatusLevel::Ok, "Validation report written to " + path);
    else
        mController.SetStatus(StatusLevel::Error, "Error when trying to open file");
    mController.RefreshInfoBar();
    return written;
}

void TabPresetValidator::buttonClicked(juce::Button* button)
{
    // The worker's validation writes the results until it has ended.
    if (button != &mExportButton || RefuseWhileBusy(mController))
        return;
    GuardedEntry(mController, "Export validation", [this] {
        // No modal loop inside a host: the chooser answers later, and the tab may be gone by then.
        mChooser = std::make_unique<juce::FileChooser>("Export validation results", juce::File(), "*.csv", true);
        const int flags = juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles |
                          juce::FileBrowserComponent::warnAboutOverwriting;
        juce::Component::SafePointer<TabPresetValidator> self(this);
        mChooser->launchAsync(flags, [self](const juce::FileChooser& chooser) {
            // self is null once the tab has been deleted, and an empty File means the dialog was
            // dismissed.
            if (self == nullptr || chooser.getResult() == juce::File())
                return;
            // A guard of its own is needed, since the outer one has ended by the time the answer
            // comes.
            GuardedEntry(self->mController, "Export validation",
                    [&] { self->ExportValidationReportTo(chooser.getResult().getFullPathName().toStdString()); });
        });
    });
}

} // namespace Norvane::JuceNorvaneLib::SoundDesignManager
