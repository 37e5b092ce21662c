/*
 * Runs guided tours: it reads the tour catalogue, binds the parameters the tours touch, and steps
 * through a tour by loading presets, setting parameters, calling slots and showing focus zones and
 * text. Once the GUI is loaded, ConnectComponents finds the widgets, then RefreshTutorials fills
 * the list. LoadTuto copies the steps of a tour, ShowStep moves through them and CloseTuto runs
 * the closing action and resets the state. The current steps, the step index and the flag for a
 * shown step are shared by these three. Entry points go through Guarded, and a false result means
 * the operation didn't complete.
 */
#include "Widgets/Tutorials/TutorialAction.h"

#include "Animation/MultipleStepComponentAnimator.h"
#include "CLog.h"
#include "DeclarativeUI/Builder/AttributeUtils.h"
#include "DeclarativeUI/Builder/PagesBuiltWhenShown.h"
#include "DeclarativeUI/Builder/SShared.h"
#include "DeclarativeUI/GuiBorder.h"
#include "DeclarativeUI/IParameterController.h"
#include "DeclarativeUI/ParametersAttributes.h"
#include "DeclarativeUI/SignatureTraits.h"
#include "Preset/IPresetManager.h"
#include "Preset/ITutorialSettings.h"
#include "Preset/PresetBrowserController.h"
#include "Preset/UndoTransactionScope.h"
#include "Dialogs/MessagePopup.h"
#include "Widgets/Button.h"
#include "Widgets/ListsMeters/ZoomableComponent.h"
#include "Widgets/Tutorials/TutoFocusComponent.h"
#include "Widgets/Tutorials/TutoListComponent.h"
#include "Widgets/Tutorials/TutoTextDisplay.h"
#include "Widgets/Tutorials/TutorialReader.h"
#include "math/mapping/PotardMappingHolder.h"
#include "xml_tools.h"
#include "TutorialNames.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <utility>

namespace Norvane::JuceNorvaneLib::Widgets::Tutorials {

using DeclarativeUI::SmartComponent;
using Dialogs::MessagePopup;

namespace {

void LogError(const std::string& message)
{
    CSingleton<CLog>::GetInstance().Log("gui", CLog::Error, message);
}

// Finds a shared component by name and casts it to T. The result is null for a null shared object,
// an unknown name or a component of another type, so callers have to test it.
template <class T>
T* SharedAs(DeclarativeUI::SShared* shared, const std::string& name)
{
    if (shared == nullptr)
        return nullptr;
    auto it = shared->mComponents.find(name);
    // A widget of a page not shown yet is made with its page.
    if (it == shared->mComponents.end() && DeclarativeUI::PagesBuiltWhenShown::BuildHolding(shared, name))
        it = shared->mComponents.find(name);
    return it == shared->mComponents.end() ? nullptr : dynamic_cast<T*>(it->second);
}

} // namespace

// The result starts as false and changes only when work returns, so work that is cut short by an
// exception can't count as a success.
bool TutorialAction::Guarded(const char* where, const std::function<bool()>& work)
{
    bool result = false;
    DeclarativeUI::GuiBorder::Run(where, [&] { result = work(); });
    return result;
}

TutorialAction::TutorialAction(Setup setup)
    : ISmartComponentListener(setup.name), IViewControlled(setup.generator, {}, nullptr), mName(setup.name),
      mPresets(setup.presets), mShared(setup.shared), mLaunchFirstTime(setup.launchFirstTime)
{
    mCatalogueTitle = std::string("Explore The ") + (setup.isEffect ? "Effect" : "Instrument");
    if (mShared != nullptr)
        mTutorialsFolder = TutorialsFolderOf(mShared->mResourcesFolder);
    ReadCatalogue();
    // The ids from the setup stay in front, and the first of them is the parameter that tells the
    // host. Ids from the tour files are sorted, stripped of duplicates and appended if not yet
    // present: setup {7} and files {9, 7, 9} give {7, 9}.
    std::vector<std::uint32_t> ids = setup.paramIds;
    mHostParamId = ids.empty() ? kNoParam : ids.front();
    std::vector<std::uint32_t> fromFiles = mBoundIds;
    std::sort(fromFiles.begin(), fromFiles.end());
    fromFiles.erase(std::unique(fromFiles.begin(), fromFiles.end()), fromFiles.end());
    mBoundIds.clear();
    for (std::uint32_t id : fromFiles)
        if (std::find(ids.begin(), ids.end(), id) == ids.end())
            ids.push_back(id);
    if (setup.generator != nullptr && !ids.empty())
        CreateParameterControllers(ids);
    mBoundIds = ids;
    // The signals are registered by the address of members, so this object has to stay where it is
    // while others may connect to them.
    RegisterSignal(TutoLaunchedSignal, DeclarativeUI::SignatureOf<void(int)>, &mTutoLaunched);
    RegisterSignal(TutoLaunchedVoidSignal, DeclarativeUI::SignatureOf<void()>, &mTutoLaunchedVoid);
    RegisterSignal(TutoHelpLaunchedSignal, DeclarativeUI::SignatureOf<void()>, &mTutoHelpLaunched);
    RegisterSignal(TutoClosedVoidSignal, DeclarativeUI::SignatureOf<void()>, &mTutoClosedVoid);
    // Wraps a void function for Guarded, which wants a bool. The pointer passed as where is kept
    // inside the slot, so the text it points to must outlive it.
    const auto slot = [this](const char* where, auto work) {
        return std::function<void()>([this, where, work] { Guarded(where, [&] { work(); return true; }); });
    };
    // Starts the tour named after the host unless it is already running, which would throw the
    // user back to its first step. A different running tour is closed first, so its closing action
    // runs and the new one begins at step 0.
    RegisterSlot(LoadTutoHelpSlot, DeclarativeUI::SignatureOf<void()>, slot(LoadTutoHelpSlot.data(), [this] {
                     const int index = GetTutoIdFromName(mHostName);
                     if (index != -1 && index != mCurrentTutoIndex)
                     {
                         CloseTuto();
                         LoadTuto(index);
                     }
                 }));
    // Closes the running tour only if it is the one for the host; other tours go on.
    RegisterSlot(CloseTutoHelpSlot, DeclarativeUI::SignatureOf<void()>, slot(CloseTutoHelpSlot.data(), [this] {
                     const int index = GetTutoIdFromName(mHostName);
                     if (index != -1 && index == mCurrentTutoIndex)
                         CloseTuto();
                 }));
    RegisterSlot(CloseTutoSlot, DeclarativeUI::SignatureOf<void()>, slot(CloseTutoSlot.data(), [this] {
                     if (mLastTutoIndex >= 0)
                         CloseTuto();
                 }));
}

TutorialAction::~TutorialAction() = default;

std::unique_ptr<TutorialAction> TutorialAction::Create(const rapidxml::xml_node<>& node, const std::string& name,
                                                       IPresetManager* presets, DeclarativeUI::SShared& shared)
{
    Setup setup;
    setup.name = name;
    setup.presets = presets;
    setup.shared = &shared;
    setup.generator = shared.mControllerGenerator;
    // The element's own attribute: a style does not decide whether a tour greets a first start.
    if (const auto* launch = node.first_attribute(LaunchFirstTimeAttr.data(), LaunchFirstTimeAttr.size()))
        setup.launchFirstTime =
            ParseXmlBool(shared.ResolveConstants(launch->value()), "tuto_action", LaunchFirstTimeAttr);
    // A generator given by the parameter attributes replaces the shared one set above. Without a
    // parameter id the list stays empty and the constructor sets mHostParamId to kNoParam.
    const auto attributes = DeclarativeUI::ReadParametersAttributes(&node, name, shared, TutoParamAttr);
    if (attributes.mGenerator != nullptr)
        setup.generator = attributes.mGenerator;
    if (attributes.mParamId != DeclarativeUI::SParameterAttribute::kNoParam)
        setup.paramIds.push_back(attributes.mParamId);
    // The cast gives null both for a null manager and for one without these settings, and the step
    // is then skipped. The default is written only when no value can be read, so a stored choice
    // survives the next start.
    if (auto* settings = dynamic_cast<ITutorialSettings*>(presets))
    {
        std::string stored;
        if (!settings->GetSlotSetting(std::string(StartTutoOnLaunchName), stored, 0))
            settings->SetSlotSetting(std::string(StartTutoOnLaunchName), setup.launchFirstTime ? "1" : "0", false, 0);
    }
    return std::make_unique<TutorialAction>(std::move(setup));
}

// Replaces the tours but appends their parameter ids to mBoundIds. A caller that reads again must
// therefore set mBoundIds aside first, as RefreshTutorials does.
void TutorialAction::ReadCatalogue()
{
    std::vector<TutorialFile> files;
    ListTutorialFiles(files, mTutorialsFolder);
    CatalogueReading reading;
    ReadingOptions options;
    if (mPresets != nullptr)
        options.presetsRoot = mPresets->GetPresetsFolder();
    if (mShared != nullptr)
        GetTutosAndParams(files, reading, *mShared, options);
    mTutorials = std::move(reading.tutorials);
    mHasCategory = reading.hasCategory;
    mNewsTutoName = reading.newsTutoName;
    mBoundIds.insert(mBoundIds.end(), reading.paramIds.begin(), reading.paramIds.end());
}

// Binds the ids that are new, once each even if the list repeats them: with {7, 9} bound, {9, 12,
// 12} adds 12. Without a generator nothing is recorded, so a later call can try these ids again.
void TutorialAction::BindNewParameters(const std::vector<std::uint32_t>& ids)
{
    std::vector<std::uint32_t> added;
    for (std::uint32_t id : ids)
        if (std::find(mBoundIds.begin(), mBoundIds.end(), id) == mBoundIds.end()
            && std::find(added.begin(), added.end(), id) == added.end())
            added.push_back(id);
    if (added.empty() || mShared == nullptr || mShared->mControllerGenerator == nullptr)
        return;
    // Controllers are appended: those already bound keep their place.
    CreateParameterControllers(added);
    mBoundIds.insert(mBoundIds.end(), added.begin(), added.end());
}

// Reads the catalogue again while a tour may be running. mBoundIds serves for a moment as the
// output of ReadCatalogue, then gets its former value back so that BindNewParameters can tell new
// ids from bound ones. Leaving the old ids in place would make every id look bound, and no
// controller would be made for the new ones.
void TutorialAction::RefreshTutorials()
{
    const std::vector<std::uint32_t> before = mBoundIds;
    mBoundIds.clear();
    ReadCatalogue();
    const std::vector<std::uint32_t> read = mBoundIds;
    mBoundIds = before;
    BindNewParameters(read);
    // The running tour keeps its place: its index is looked up again by its path.
    mLastTutoIndex = -1;
    for (std::size_t i = 0; i < mTutorials.size(); ++i)
        if (!mCurrentTutoPath.empty() && mTutorials[i].path == mCurrentTutoPath)
        {
            mLastTutoIndex = static_cast<int>(i);
            break;
        }
    // An index of -1 means no tour is running and has to stay so. For a running tour whose path is
    // gone from the catalogue, the index becomes -1 as well.
    if (mCurrentTutoIndex != -1)
        mCurrentTutoIndex = mLastTutoIndex;
    if (mList != nullptr)
    {
        mList->SetTutorialAction(this);
        for (const auto& [category, names] : GroupTutorialsByCategory())
            mList->AddCategory(category, names);
        mList->LayoutList();
    }
}

// Categories come in the order of their first tour, and tours keep their catalogue order inside
// them: tours a, b, c in categories X, Y, X give X with {a, c}, then Y with {b}.
TutorialAction::CategoryGroups TutorialAction::GroupTutorialsByCategory() const
{
    CategoryGroups groups;
    for (const auto& t : mTutorials)
    {
        auto it = std::find_if(groups.begin(), groups.end(), [&](const auto& g) { return g.first == t.category; });
        if (it == groups.end())
            groups.push_back({t.category, {t.name}});
        else
            it->second.push_back(t.name);
    }
    return groups;
}

// Returns the first match if names repeat, or -1 after logging the name. Callers must test for -1
// before indexing.
int TutorialAction::GetTutoIdFromName(const std::string& name) const
{
    for (std::size_t i = 0; i < mTutorials.size(); ++i)
        if (mTutorials[i].name == name)
            return static_cast<int>(i);
    LogError("Tutorials - [GetTutoIdFromName] Couldn't load Tutorial " + name);
    return -1;
}

std::vector<std::string> TutorialAction::GetTutoNames() const
{
    std::vector<std::string> names;
    for (const auto& t : mTutorials)
        names.push_back(t.name);
    return names;
}

// Picks the part of the name to show. A leading number is dropped and the text up to the next
// underscore is kept: "3_Basics_x" and "Basics_x" both give "Basics", "-2_Intro" gives "Intro",
// and a bare "12" stays "12". Only the first character, or the one after a sign, is tested, so
// "3D_View" counts as numbered and gives "View".
std::string TutorialAction::GetTutoDisplayName(const Tutorial& tutorial)
{
    const std::string& name = tutorial.name;
    const auto first = name.find('_');
    const std::string head = name.substr(0, first);
    bool numbered = !head.empty() && (std::isdigit(static_cast<unsigned char>(head[0])) != 0
                                      || ((head[0] == '-' || head[0] == '+') && head.size() > 1
                                          && std::isdigit(static_cast<unsigned char>(head[1])) != 0));
    if (!numbered)
        return head;
    if (first == std::string::npos)
        return name;
    const auto second = name.find('_', first + 1);
    return name.substr(first + 1, second == std::string::npos ? std::string::npos : second - first - 1);
}

// Looks up the widgets, partly under names built from this action's own. Clearing the animator
// list first keeps a second call from adding them twice.
void TutorialAction::ConnectComponents()
{
    mFocus = SharedAs<TutoFocusComponent>(mShared, mName + "_Focus");
    mMain = SharedAs<SmartComponent>(mShared, mName + "_Main");
    mList = SharedAs<TutoListComponent>(mShared, "Tuto_List");
    mTextDisplay = SharedAs<TutoTextDisplay>(mShared, mName + "_TextDisplay");
    mTitle = SharedAs<SmartComponent>(mShared, mName + "_Title");
    mTextViewport = SharedAs<ZoomableComponent>(mShared, "Tuto Text Viewport");
    mStepAnimators.clear();
    if (mShared != nullptr)
        for (const auto& [name, action] : mShared->mActions)
            if (auto* animator = dynamic_cast<MultipleStepComponentAnimator*>(action))
                mStepAnimators.push_back(animator);
    // A description without some of them runs tours without what they show, never without an
    // editor: each one missing is named in the log instead of ending the editor's build.
    const std::pair<const void*, std::string> required[] = {
        {mFocus, "TutoFocusComponent " + mName + "_Focus not found ."},
        {mMain, "Tuto_ " + mName + " not found ."},
        {mList, "Tuto_List not found ."},
        {mTextDisplay, "TutoTextDisplay " + mName + "_TextDisplay not found."},
        {mTitle, "TutoTitle " + mName + "_Title not found."},
        {mTextViewport, "Tuto Text Viewport from tuto-gui-generated not found."},
    };
    for (const auto& [component, message] : required)
        if (component == nullptr)
            LogError("Tutorials - [onAllGUILoaded] " + message);
}

// The order matters: the catalogue refresh fills mList, and popups are handed to mFocus, so both
// pointers have to be found first. ShowStep later hides the popups collected here.
void TutorialAction::onAllGUILoaded()
{
    Guarded("TutorialAction::onAllGUILoaded", [this] {
        ConnectComponents();
        RefreshTutorials();
        if (mFocus != nullptr && mShared != nullptr && mShared->mRootComponent != nullptr)
        {
            std::vector<SmartComponent*> popups;
            TutoFocusComponent::CollectTopLevelComponents(*mShared->mRootComponent, popups);
            for (SmartComponent* popup : popups)
                mFocus->AddTopLevelComponent(popup);
        }
        OfferWelcome();
        return true;
    });
}

void TutorialAction::PauseStepAnimators(bool paused)
{
    for (MultipleStepComponentAnimator* animator : mStepAnimators)
        animator->SetPausedByTutorial(paused);
}

// An empty path means the step brings no preset and counts as success, even without a preset
// manager. A path that can't be loaded returns false, which stops the caller's remaining work.
bool TutorialAction::LoadPreset(const std::string& path, const char* where)
{
    if (path.empty())
        return true;
    if (mPresets == nullptr)
        return false;
    // The load's own answer: a step after an earlier load must not run on the sound left there.
    if (!mPresets->GetPresetBrowserController().LoadPresetFromPath(0, 0, path, 0, true))
    {
        LogError(std::string("Tutorials - [") + where + "] Couldn't load preset " + path);
        return false;
    }
    return true;
}

// Starts the tour at an index; one out of range returns false before any signal is sent. The first
// step is step 0 only while mHasCurrentStep is false, which CloseTuto sees to, so a running tour
// should be closed before this call.
bool TutorialAction::LoadTuto(int index)
{
    return Guarded("TutorialAction::LoadTuto", [&] {
        if (index < 0 || index >= static_cast<int>(mTutorials.size()))
            return false;
        // The int signal reports 1 at the start and 0 at the close; the void signals announce the
        // same moments without a value.
        mTutoLaunched(1);
        mTutoLaunchedVoid();
        PauseStepAnimators(true);
        const Tutorial& tutorial = mTutorials[static_cast<std::size_t>(index)];
        mCurrentTutoIndex = mLastTutoIndex = index;
        // Kept with the index because a refresh may reorder the tours, and the path then finds the
        // tour again.
        mCurrentTutoPath = tutorial.path;
        // A copy, so a refresh that replaces mTutorials leaves the steps of the running tour
        // intact.
        mCurrentSteps = tutorial.steps;
        if (const int help = GetTutoIdFromName(mHostName); help != -1 && help == index)
            mTutoHelpLaunched();
        if (!LoadPreset(tutorial.preset, "LoadTuto"))
            return false;
        if (mMain != nullptr && mFocus != nullptr && mList != nullptr)
        {
            mFocus->setVisible(true);
            mFocus->toFront(false);
            mFocus->setWantsKeyboardFocus(true);
            mMain->setVisible(true);
            mMain->toFront(false);
            if (mTitle != nullptr)
            {
                mTitle->SetText(GetTutoDisplayName(tutorial));
                mTitle->repaint();
            }
        }
        return ShowStep(1);
    });
}

// Ends the tour. The closing action runs first, and if it fails the function returns before any
// signal or state change, so the tour stays open. When mLastTutoIndex is out of range, for example
// -1 after a refresh dropped the tour, the action is skipped and the rest still happens.
bool TutorialAction::CloseTuto()
{
    return Guarded("TutorialAction::CloseTuto", [&] {
        if (mLastTutoIndex >= 0 && mLastTutoIndex < static_cast<int>(mTutorials.size())
            && !ExecuteAction(&mTutorials[static_cast<std::size_t>(mLastTutoIndex)].closeStep.action))
        {
            LogError("Tutorials - [CloseTuto] Couldn't close tutorial");
            return false;
        }
        mTutoLaunched(0);
        mTutoClosedVoid();
        PauseStepAnimators(false);
        // With the flag cleared, the next ShowStep begins at step 0, whatever mStepIndex still
        // holds.
        mHasCurrentStep = false;
        mCurrentSteps.clear();
        if (mMain != nullptr && mFocus != nullptr)
        {
            mFocus->setVisible(false);
            mMain->setVisible(false);
            mFocus->setWantsKeyboardFocus(false);
        }
        mCurrentTutoIndex = -1;
        return true;
    });
}

// Moves one step forward for a direction of 1 and back for any other value. Without a shown step
// the direction is ignored and step 0 comes up. Leaving the range at either end closes the tour:
// after step 4 of five steps, index 5 does.
bool TutorialAction::ShowStep(int direction)
{
    return Guarded("TutorialAction::ShowStep", [&] {
        if (mFocus == nullptr || mMain == nullptr || mList == nullptr || mTextViewport == nullptr)
            return false;
        // Scrolls back to the top; otherwise the new text would open at the position reached in
        // the previous step.
        mTextViewport->GetViewport().setViewPosition(0, 0);
        // Done before the step's action runs, so a popup which that action opens isn't hidden
        // again here.
        for (SmartComponent* popup : mFocus->GetTopLevelComponents())
            if (popup->isVisible())
                popup->setVisible(false);
        if (mCurrentSteps.empty())
            return CloseTuto();
        const long long next = !mHasCurrentStep ? 0 : (direction == 1 ? mStepIndex + 1 : mStepIndex - 1);
        mStepIndex = next;
        if (next < 0 || next >= static_cast<long long>(mCurrentSteps.size()))
            return CloseTuto();
        mHasCurrentStep = true;
        const bool last = next + 1 == static_cast<long long>(mCurrentSteps.size());
        // The label is set on every step, so going back from the last step brings the stored text
        // back in place of "Close".
        if (SmartComponent* button = mList->GetNextButton())
            button->SetText(last ? "Close" : mList->GetNextButtonText());
        // The action comes before the display, since its slot calls may change which components
        // there are to highlight. On failure the screen isn't updated.
        if (!ExecuteAction(&mCurrentSteps[static_cast<std::size_t>(next)].action))
            return false;
        return ShowCurrentStep();
    });
}

// Puts the step at mStepIndex on screen. It dereferences mFocus and mList and indexes
// mCurrentSteps without tests, so it relies on the checks ShowStep makes first.
bool TutorialAction::ShowCurrentStep()
{
    const Screen& screen = mCurrentSteps[static_cast<std::size_t>(mStepIndex)].screen;
    const float s = mFocus->GetScale();
    std::vector<Zone> zones = screen.zones;
    for (auto& z : zones)
    {
        z.scaledBounds = ScaleDesignBounds(z.designBounds, s);
        // A zone without a parent name belongs to the focus component's viewport. A name that
        // isn't found leaves the parent null.
        z.parent = z.parentName.empty() ? static_cast<SmartComponent*>(mFocus->GetViewport())
                                        : SharedAs<SmartComponent>(mShared, z.parentName);
    }
    mFocus->SetZones(std::move(zones));
    mFocus->SetTooltips(screen.tooltips);
    // The names come as one text separated by semicolons. The set drops duplicates, and names that
    // match no component are left out.
    std::set<SmartComponent*> highlighted;
    juce::StringArray names;
    names.addTokens(juce::String(screen.components), ";", "");
    for (const auto& n : names)
        if (auto* c = SharedAs<SmartComponent>(mShared, n.toStdString()))
            highlighted.insert(c);
    mFocus->SetHighlightedComponents(highlighted);
    mFocus->ResetScrollOffset();
    mFocus->UpdateFocusArea();
    // Steps with another condition hide the next button, as they wait for something else than a
    // click on it.
    const bool next = screen.condition == Condition::Next;
    if (SmartComponent* button = mList->GetNextButton())
        button->setVisible(next);
    // On the last step the next button reads "Close" and closes the tour: the box shows one Close.
    const bool last = mStepIndex + 1 == static_cast<long long>(mCurrentSteps.size());
    // Hidden only when the step is the last one and shows the next button. A last step with
    // another condition keeps Close, which would otherwise leave no closing button in the box.
    if (SmartComponent* close = mList->GetCloseButton())
        close->setVisible(!(last && next));
    if (SmartComponent* prev = mList->GetPrevButton())
        prev->setVisible(mStepIndex != 0);
    // The box is hidden while its blocks and height change, then shown again with the new content.
    ShowTextBox(false);
    if (mTextDisplay != nullptr)
        mTextDisplay->SetBlocks(screen.texts);
    ShowTextBox(true);
    // The index counts from 0 and the display from 1: index 2 of five steps reads "3/5".
    if (SmartComponent* counter = mList->GetStepCounter())
        counter->SetText(std::to_string(mStepIndex + 1) + "/" + std::to_string(mCurrentSteps.size()));
    return true;
}

void TutorialAction::ShowTextBox(bool show)
{
    if (SmartComponent* box = mList->GetTextBox())
        box->setVisible(show);
}

// Converts a tour's value to the position a controller takes. Unmapped values, and those of
// parameters without a controller, pass through unchanged and unclamped.
float TutorialAction::NormalisedOf(const ParamChange& change)
{
    if (!change.mapped)
        return change.value;
    DeclarativeUI::IParameterController* controller = GetParameterController(static_cast<int>(change.paramId));
    if (controller == nullptr)
        return change.value;
    if (controller->IsDiscrete())
    {
        const int n = controller->GetNbDiscreteValues();
        // Discrete values are indices spread evenly over 0 to 1: index 3 of 5 values gives 3 / 4 =
        // 0.75. Fractions are cut off, and a single value gives 0 instead of dividing by zero.
        return n <= 1 ? 0.0f : std::trunc(change.value) / static_cast<float>(n - 1);
    }
    const auto& holder = controller->GetValueMapping();
    if (holder.ProducesPlainValue())
        return std::clamp(change.value, 0.0f, 1.0f);
    const float lo = holder.GetMin(), hi = holder.GetMax();
    // The bounds are sorted because std::clamp needs the lower one first, while lo may exceed hi.
    // The ratio works either way: from 10 to 0, a value of 4 gives (4 - 10) / (0 - 10) = 0.6.
    // Equal bounds give 0, which avoids a division by zero.
    const float clamped = std::clamp(change.value, std::min(lo, hi), std::max(lo, hi));
    const float relative = hi == lo ? 0.0f : (clamped - lo) / (hi - lo);
    // Unmap turns the share of the range into a control position, so it has to come before the
    // reversal: a position of 0.25 becomes 0.75 on a reversed control.
    float position = holder.GetMapping() != nullptr ? holder.GetMapping()->Unmap(relative) : relative;
    if (holder.IsReversed())
        position = 1.0f - position;
    return std::clamp(position, 0.0f, 1.0f);
}

void TutorialAction::ApplyParamChanges(const std::vector<ParamChange>& changes)
{
    if (changes.empty())
        return;
    // All the values of one step are one gesture each and one undo step together.
    UndoTransactionScope undo(mPresets != nullptr ? mPresets->GetUndoSystem() : nullptr, {"Tutorial step", false});
    // A parameter without a controller is logged and skipped; the others are still set, and the
    // step doesn't fail over it.
    for (const ParamChange& change : changes)
    {
        DeclarativeUI::IParameterController* controller = GetParameterController(static_cast<int>(change.paramId));
        if (controller == nullptr)
        {
            LogError("Tutorials - [ExecuteAction] parameter not bound " + std::to_string(change.paramId));
            continue;
        }
        const float value = NormalisedOf(change);
        // BeginEdit and EndEdit bracket the value so that it forms a complete gesture.
        controller->BeginEdit();
        controller->SetValueFromGui(true, value);
        controller->EndEdit();
    }
}

// Runs an action in a fixed order: preset, parameters, slot calls. Loading the preset last would
// overwrite the parameter values. A failed load stops the rest, and the slot calls stop at the
// first that fails; with no calls the result is true.
bool TutorialAction::ExecuteAction(const Action* action)
{
    if (action == nullptr)
    {
        LogError("Tutorials - [ExecuteAction] Action is null ");
        return false;
    }
    if (!LoadPreset(action->preset, "ExecuteAction"))
        return false;
    ApplyParamChanges(action->paramChanges);
    return std::all_of(action->slotCalls.begin(), action->slotCalls.end(),
                       [this](const SlotCall& call) { return SendPreSignal(call); });
}

namespace {

// Cuts the text at the bars and keeps empty parts: "a||b" gives "a", an empty part and "b". There
// is at least one part, so CallSlot may read a[0] without a test.
std::vector<std::string> SplitArguments(const std::string& value)
{
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (std::size_t bar = value.find('|'); bar != std::string::npos; bar = value.find('|', start))
    {
        parts.push_back(value.substr(start, bar - start));
        start = bar + 1;
    }
    parts.push_back(value.substr(start));
    return parts;
}

// The cast needs the exact function type that was stored; another type throws, and SendPreSignal
// catches it.
template <class F, class... A>
void Call(const DeclarativeUI::SignalInfo& info, A&&... args)
{
    boost::any_cast<std::function<F>>(info.mValue)(std::forward<A>(args)...);
}

// Calls the slot once with the arguments converted by its signature; false for a wrong count.
bool CallSlot(const DeclarativeUI::SignalInfo& info, const std::string& value)
{
    using namespace DeclarativeUI;
    const auto a = SplitArguments(value);
    // Tested before the call in the same expression, so a[1] and a[2] are read only when they
    // exist. A text that isn't a number makes std::stoi and its kin throw.
    const auto need = [&](std::size_t n) { return a.size() == n; };
    switch (info.mSignature)
    {
    case e_void_void: Call<void()>(info); return true;
    case e_void_int: Call<void(int)>(info, std::stoi(a[0])); return true;
    case e_void_int_int: return need(2) && (Call<void(int, int)>(info, std::stoi(a[0]), std::stoi(a[1])), true);
    case e_void_int_float: return need(2) && (Call<void(int, float)>(info, std::stoi(a[0]), std::stof(a[1])), true);
    // Gets the whole value rather than the first part, so bars inside a single text argument are
    // kept.
    case e_void_string: Call<void(std::string)>(info, value); return true;
    case e_void_string_string: return need(2) && (Call<void(std::string, std::string)>(info, a[0], a[1]), true);
    case e_void_string_int: return need(2) && (Call<void(std::string, int)>(info, a[0], std::stoi(a[1])), true);
    case e_void_string_int_int:
        return need(3) && (Call<void(std::string, int, int)>(info, a[0], std::stoi(a[1]), std::stoi(a[2])), true);
    case e_void_double: Call<void(double)>(info, std::stod(a[0])); return true;
    case e_void_double_double: return need(2) && (Call<void(double, double)>(info, std::stod(a[0]), std::stod(a[1])), true);
    case e_void_double_int: return need(2) && (Call<void(double, int)>(info, std::stod(a[0]), std::stoi(a[1])), true);
    default: return true;
    }
}

} // namespace

// Calls one slot of a component by name. Failures, including exceptions from the argument
// conversion or from the slot itself, are logged and returned as false, which ends the action's
// remaining calls.
bool TutorialAction::SendPreSignal(const SlotCall& call)
{
    try
    {
        if (mShared == nullptr)
            return false;
        DeclarativeUI::Slots* slots = mShared->GetSlots(call.dest);
        DeclarativeUI::SignalInfo info;
        if (!slots->GetSlot(call.slot, info))
        {
            LogError("Tutorials - [SendPreSignal] slot doesn't exist : " + call.slot);
            return false;
        }
        if (!CallSlot(info, call.value))
        {
            LogError("Tutorials - [SendPreSignal] Couldn't send signal to" + call.dest);
            return false;
        }
        return true;
    }
    catch (const std::exception& e)
    {
        LogError(std::string("Tutorials - [SendPreSignal] Slot destination doesn't exist ") + e.what());
        return false;
    }
}

// Follows the host parameter: its chosen item becomes mHostName, the name under which the host's
// help tour is looked up. Changes of other bound parameters are ignored.
void TutorialAction::OnParamValueChanged(std::uint32_t paramId)
{
    Guarded("TutorialAction::OnParamValueChanged", [&] {
        if (mHostParamId == kNoParam || paramId != mHostParamId)
            return false;
        const auto& items = GetParamItemList(static_cast<int>(paramId));
        DeclarativeUI::IParameterController* controller = GetParameterController(static_cast<int>(paramId));
        if (controller == nullptr)
            return false;
        const int index = controller->GetDiscreteIndex();
        // An index outside the item list gives an empty host name instead of reading past the end.
        std::string host = index >= 0 && index < static_cast<int>(items.size()) ? items[static_cast<std::size_t>(index)]
                                                                               : std::string();
        // An item that merely contains one of these names is shortened to it, so longer variants
        // lead to the same tour. The first match wins.
        for (const char* known : {"Ableton Live", "Cakewalk", "Steinberg Cubase"})
            if (host.find(known) != std::string::npos)
            {
                host = known;
                break;
            }
        mHostName = host;
        if (mList == nullptr)
            return true;
        // Only this category depends on the host, so the others keep their buttons.
        for (const auto& [category, names] : GroupTutorialsByCategory())
            if (category == RoutingHelpName)
                mList->AddCategory(category, names);
        mList->LayoutList();
        return true;
    });
}

void TutorialAction::ReleaseLibraryButton()
{
    if (auto* library = SharedAs<Widgets::Button>(mShared, "Toolbar_Preset_Lib"))
        library->SetToggleState(false);
}

// Looks the tour up by name and passes its index to the overload. For an unknown name it shows a
// message popup instead, whose "Ok" also releases the library button.
void TutorialAction::ShouldOverrideCurrentPresetAndLoadTuto(const std::string& name)
{
    Guarded("TutorialAction::ShouldOverrideCurrentPresetAndLoadTuto", [&] {
        const int index = GetTutoIdFromName(name);
        if (index != -1)
        {
            ShouldOverrideCurrentPresetAndLoadTuto(index);
            return true;
        }
        auto* popup = SharedAs<MessagePopup>(mShared, "MessagePopup");
        // Thrown inside Guarded, so it ends up in GuiBorder::Run along with the name of this
        // function.
        if (popup == nullptr)
            throw std::runtime_error("Mandatory component MessagePopup not found");
        popup->Reset(4);
        if (SmartComponent* message = popup->GetMessageComponent())
            message->setVisible(true);
        popup->SetMessage("Error while loading Tutorial: " + name);
        popup->ResizeToMessage("Error while loading Tutorial: " + name);
        popup->SetButton(
            0, "Ok",
            [this] {
                ReleaseLibraryButton();
                return true;
            },
            true, true);
        popup->Show();
        return true;
    });
}

} // namespace Norvane::JuceNorvaneLib::Widgets::Tutorials
