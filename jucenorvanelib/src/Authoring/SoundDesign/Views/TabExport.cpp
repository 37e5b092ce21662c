/*
 * Puts ten buttons on a panel and turns a click into a task for the runner, or into a question
 * whose answer starts one or sets the export folder. buttonClicked finds the button in mButtons
 * and calls the member function stored beside it. A handler reads mContext, copies what the task
 * needs into a lambda and hands that to Start, so the task body does not refer to the tab. File
 * questions go through AskForFile, which drops an empty answer or one that comes after the tab has
 * gone. The order of the AddButton calls matters, because resized places the buttons by index.
 */
#include "Authoring/SoundDesign/Views/TabExport.h"

#include "Authoring/SoundDesign/ExportCommentFiles.h"
#include "Authoring/SoundDesign/ExportPresetDump.h"
#include "Authoring/SoundDesign/ParameterDescriber.h"
#include "CLog.h"
#include "Preset/InstrumentTable.h"
#include "Preset/PresetTaxonomy.h"

#include <exception>

namespace Norvane::JuceNorvaneLib::SoundDesignManager {

namespace {

constexpr juce::uint32 kButtonColour = 0xFF47464D;

// A dialog's or menu's answer arrives from the toolkit, outside any click handler.
void AnswerExportQuestion(const std::function<void(std::string)>& answered, std::string answer)
{
    // When the answer comes later, the catch in buttonClicked has already been left; without this
    // one a throw would escape into the toolkit's message loop.
    try
    {
        answered(std::move(answer));
    }
    catch (const std::exception& error)
    {
        NORVANE_LOG("gui", CLog::Error, "Export tab: answer failed: ", error.what());
    }
}

} // namespace

TabExport::TabExport(ExportTabContext context, StartUtilityTask startTask)
    : mContext(std::move(context)), mStartTask(std::move(startTask))
{
    // The captions are also the keys of GetButton, so a new text for "Import As Factory" must be
    // changed in ImportFactoryClicked as well.
    AddButton("Export to .CSV", &TabExport::ExportCsv);
    AddButton("Export Comments", &TabExport::ExportCommentsClicked);
    AddButton("Export Artists", &TabExport::ExportArtistsClicked);
    AddButton("Spell Issues", &TabExport::SpellIssuesClicked);
    AddButton("Import As Factory", &TabExport::ImportFactoryClicked);
    AddButton("Import As Default", &TabExport::ImportDefaultClicked);
    AddButton("Import Comments", &TabExport::ImportCommentsClicked);
    AddButton("Export all params\nto .CSV", &TabExport::ExportParamsClicked);
    AddButton("Export diff between\npresets to .CSV", &TabExport::ExportDiffClicked);
    AddButton("Select Folder", &TabExport::SelectFolderClicked);
    mSelectionLabel.setText("Actions on presets selected in the result list:", juce::dontSendNotification);
    mSelectionLabel.setLookAndFeel(&mTabLookAndFeel);
    addAndMakeVisible(mSelectionLabel);
    mExportFolderLabel.setText("Export Folder: " + ExportFolder(), juce::dontSendNotification);
    mExportFolderLabel.setJustificationType(juce::Justification::centred);
    mExportFolderLabel.setLookAndFeel(&mTabLookAndFeel);
    addAndMakeVisible(mExportFolderLabel);
}

TabExport::~TabExport()
{
    // A chooser that is still open goes first, while the other members are intact.
    mFileChooser.reset();
    // The buttons and labels let go of the shared look before the members are destroyed, so none
    // refers to it when its own turn comes.
    for (ButtonEntry& entry : mButtons)
        entry.mButton->setLookAndFeel(nullptr);
    mSelectionLabel.setLookAndFeel(nullptr);
    mExportFolderLabel.setLookAndFeel(nullptr);
}

void TabExport::AddButton(const std::string& caption, Action action)
{
    auto button = std::make_unique<juce::TextButton>(caption);
    button->setColour(juce::TextButton::buttonColourId, juce::Colour(kButtonColour));
    button->setColour(juce::TextButton::textColourOffId, juce::Colours::white);
    button->setLookAndFeel(&mTabLookAndFeel);
    button->addListener(this);
    addAndMakeVisible(*button);
    // Moved last, because button is empty afterwards. mButtons owns the button; the component tree
    // only points to it.
    mButtons.push_back({std::move(button), action});
}

// Compares the whole caption, including the line break in those that have one, and throws
// std::out_of_range when none matches.
juce::TextButton& TabExport::GetButton(const std::string& caption)
{
    for (ButtonEntry& entry : mButtons)
        if (entry.mButton->getButtonText().toStdString() == caption)
            return *entry.mButton;
    throw std::out_of_range("no export button " + caption);
}

void TabExport::paint(juce::Graphics& g)
{
    g.fillAll(mBackgroundColour);
}

void TabExport::resized()
{
    const int w = getWidth();
    const int h = getHeight();
    const int column = w / 6;
    const int row = h / 16;
    // Column and row of each button, in the order they were added.
    static constexpr std::pair<int, int> kCells[] = {{2, 1}, {3, 1}, {4, 1}, {5, 1}, {1, 3},
                                                     {0, 3}, {3, 3}, {0, 5}, {1, 5}};
    // Nine cells serve the first nine buttons; the tenth, "Select Folder", is placed by back(). At
    // 1200 x 800 a cell is 200 x 50, so "Import As Factory", fifth with cell {1, 3}, lands at
    // (200, 150). A button added to the constructor needs a cell at the same index and must stay
    // ahead of "Select Folder".
    for (std::size_t i = 0; i < std::size(kCells); ++i)
        mButtons[i].mButton->setBounds(kCells[i].first * column, kCells[i].second * row, column, row);
    mButtons.back().mButton->setBounds(w / 2, 0, w / 2, h / 32);
    mExportFolderLabel.setBounds(0, 0, w / 2, h / 32);
    // Sits just above the row of the two dump buttons: with a height of 800 it starts at 250 - 37
    // = 213 and is 25 high, ending at 238.
    mSelectionLabel.setBounds(0, 5 * row - (3 * row) / 4, w / 2, h / 32);
}

void TabExport::buttonClicked(juce::Button* button)
{
    // Covers what a handler does before it returns, such as calling an unset reader, which throws
    // std::bad_function_call. The failure is logged under the button's caption.
    try
    {
        for (const ButtonEntry& entry : mButtons)
            if (entry.mButton.get() == button)
                (this->*entry.mAction)();
    }
    catch (const std::exception& error)
    {
        NORVANE_LOG("gui", CLog::Error, "Export tab: ", button->getButtonText().toStdString(), " failed: ", error.what());
    }
}

void TabExport::Start(UtilityTask task)
{
    // Without a runner the click has no effect.
    if (mStartTask)
        mStartTask(std::move(task));
}

std::string TabExport::ExportFolder() const
{
    // Asks the context at each call rather than keeping the folder, so a change made through
    // "Select Folder" needs no extra step here. An unset reader counts as an empty stored folder.
    return ResolveExportFolder(mContext.mStoredExportFolder ? mContext.mStoredExportFolder() : std::string());
}

void TabExport::AskForFile(FileQuestion question, std::function<void(std::string)> answered)
{
    // The answer may come after the tab is gone.
    auto guarded = [self = mSelf, answered = std::move(answered)](std::string path) {
        // mSelf is a SafePointer and turns null when the tab is deleted. Because of this test, the
        // handlers may capture a plain this in their answers.
        if (self != nullptr && !path.empty())
            AnswerExportQuestion(answered, std::move(path));
    };
    if (mContext.mAskForFile)
    {
        mContext.mAskForFile(question, std::move(guarded));
        return;
    }
    // Kept in a member because the chooser must live until its asynchronous answer; a further
    // question replaces the previous chooser.
    mFileChooser = std::make_unique<juce::FileChooser>(question.mTitle, question.mInitial, question.mPattern, true);
    int flags = question.mSave ? juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::warnAboutOverwriting
                               : juce::FileBrowserComponent::openMode;
    flags |= question.mFolder ? juce::FileBrowserComponent::canSelectDirectories
                              : juce::FileBrowserComponent::canSelectFiles;
    mFileChooser->launchAsync(flags, [guarded](const juce::FileChooser& chooser) {
        // A dismissed dialog yields an empty File, so its path is empty and guarded ignores it.
        guarded(chooser.getResult().getFullPathName().toStdString());
    });
}

void TabExport::ExportCsv()
{
    // Read at the click and captured by value, so a later change of the selection does not alter
    // the running export.
    const PresetListExportInput input = mContext.mPresetList();
    Start([input](const UtilityControl& control) { return ExportPresetListToCsv(input, control); });
}

void TabExport::ExportCommentsClicked()
{
    const PresetListExportInput input = mContext.mPresetList();
    Start([input](const UtilityControl& control) { return ExportComments(input, control); });
}

void TabExport::ExportArtistsClicked()
{
    const PresetListExportInput input = mContext.mPresetList();
    Start([input](const UtilityControl& control) { return ExportArtists(input, control); });
}

void TabExport::SpellIssuesClicked()
{
    // An unset reader gives an empty list, and the task is started all the same.
    const std::vector<std::string> issues = mContext.mSpellIssues ? mContext.mSpellIssues() : std::vector<std::string>{};
    const std::string folder = ExportFolder();
    Start([issues, folder](const UtilityControl& control) { return ExportSpellIssues(issues, folder, control); });
}

void TabExport::ImportDefaultClicked()
{
    const juce::File start = juce::File::getCurrentWorkingDirectory();
    AskForFile({"Choose a exported file...", start}, [this](std::string path) {
        // A plain pointer goes into the task, so the manager must outlive it. Null is reported as
        // the task's error status instead of being ignored at the click.
        IPresetManager* manager = mContext.mPresetManager;
        const BankImportInput input{std::move(path), {}, mContext.mPresetsRoot};
        Start([manager, input](const UtilityControl& control) {
            return manager ? ImportAsDefaultBank(*manager, input, control)
                           : UtilityStatus{UtilityLevel::Error, "No preset manager"};
        });
    });
}

// Asks two questions in turn, the bank and then the file, and starts the import once both are
// answered. Dismissing either ends it without a task.
void TabExport::ImportFactoryClicked()
{
    const std::vector<std::string> banks = GetFactoryBanks(ThisInstrumentId);
    const auto chosenBank = [this](std::string bank) {
        AskForFile({"Choose an exported file...", juce::File::getCurrentWorkingDirectory()},
                   [this, bank](std::string path) {
                       IPresetManager* manager = mContext.mPresetManager;
                       const BankImportInput input{std::move(path), bank, mContext.mPresetsRoot};
                       const SampleCheck check = mContext.mSampleCheck;
                       Start([manager, input, check](const UtilityControl& control) {
                           return manager ? ImportAsFactoryBank(*manager, input, check, control)
                                          : UtilityStatus{UtilityLevel::Error, "No preset manager"};
                       });
                   });
    };
    // The first answer does not pass through AskForFile, so it needs its own check that the tab
    // still exists before chosenBank uses this.
    auto guarded = [self = mSelf, chosenBank](std::string bank) {
        if (self != nullptr && !bank.empty())
            AnswerExportQuestion(chosenBank, std::move(bank));
    };
    juce::TextButton& button = GetButton("Import As Factory");
    if (mContext.mAskForChoice)
    {
        mContext.mAskForChoice(banks, button, std::move(guarded));
        return;
    }
    juce::PopupMenu menu;
    // Item ids start at 1 because the menu answers 0 when it is dismissed; with three banks,
    // result 2 picks banks[1].
    for (std::size_t i = 0; i < banks.size(); ++i)
        menu.addItem(static_cast<int>(i) + 1, banks[i]);
    menu.showMenuAsync(juce::PopupMenu::Options().withTargetComponent(&button), [banks, guarded](int result) {
        if (result > 0 && static_cast<std::size_t>(result) <= banks.size())
            guarded(banks[static_cast<std::size_t>(result) - 1]);
    });
}

void TabExport::ImportCommentsClicked()
{
    AskForFile({"Choose the comments file...", juce::File::getCurrentWorkingDirectory()}, [this](std::string path) {
        const CommentImportInput input{std::move(path), mContext.mPresetsRoot};
        Start([input](const UtilityControl& control) { return ImportComments(input, control); });
    });
}

void TabExport::ExportParamsClicked()
{
    ExportDump(false);
}

void TabExport::ExportDiffClicked()
{
    ExportDump(true);
}

void TabExport::ExportDump(bool diff)
{
    const juce::File initial = juce::File(juce::String::fromUTF8(ExportFolder().c_str()))
                                   .getChildFile(diff ? "presets_diff.csv" : "presets.csv");
    FileQuestion question{"Export params to...", initial, "*.csv", true, false};
    AskForFile(question, [this, diff](std::string path) {
        // The selection is read when the file has been chosen, not at the click. The paths stay
        // std::nullopt when no reader is set.
        PresetDumpInput input{std::nullopt, std::move(path), diff};
        try
        {
            if (mContext.mSelectedPresetPaths)
                input.mPresetPaths = mContext.mSelectedPresetPaths();
        }
        catch (const std::exception& error)
        {
            // The task still starts, so that the status bar says why nothing was exported.
            input.mSelectionError = error.what();
        }
        // The task's lambda holds this shared_ptr, so the describer lives as long as the task,
        // even if the tab goes first.
        std::shared_ptr<IParameterDescriber> describer =
            mContext.mDescriber ? mContext.mDescriber : std::make_shared<PlainParameterDescriber>();
        Start([input, describer](const UtilityControl& control) {
            return ExportParametersCsv(input, *describer, control);
        });
    });
}

void TabExport::SelectFolderClicked()
{
    AskForFile({"Choose a directory...", juce::File::getCurrentWorkingDirectory(), "*", false, true},
               [this](std::string folder) {
                   // The label shows the chosen folder as it is, whereas the constructor shows the
                   // resolved one.
                   mExportFolderLabel.setText("Export path: " + juce::String::fromUTF8(folder.c_str()),
                                              juce::dontSendNotification);
                   if (mContext.mSetExportFolder)
                       mContext.mSetExportFolder(folder);
               });
}

} // namespace Norvane::JuceNorvaneLib::SoundDesignManager
