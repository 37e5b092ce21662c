/*
 * Keeps the tutorial being edited in two linked forms, an XML document and a list of steps that
 * each point at their screen element in it. Loading builds the steps from the elements; titles,
 * presets and step order are then changed in both forms at once, while the other edits stay in the
 * step until a save passes it to WriteStep. The current step's zones are edited in the picker and
 * copied back before another step is selected. Clicks on the interface's components are
 * interpreted by the selection mode, which also decides what is marked.
 */
#include "Authoring/TutorialEditor/TutoEditorController.h"

#include "Authoring/TutorialEditor/TutoZoneSelection.h"
#include "CLog.h"
#include "DeclarativeUI/Builder/SShared.h"
#include "DeclarativeUI/SmartComponent.h"
#include "Preset/InstrumentTable.h"
#include "Preset/PresetFile.h"
#include "Preset/PresetSpellCheck.h"
#include "Resources.h"
#include "Widgets/Button.h"
#include "Widgets/Tutorials/TutorialAction.h"
#include "xml_tools.h"

#include <algorithm>
#include <cstring>
#include <ctime>
#include <filesystem>

namespace fs = std::filesystem;

namespace Norvane::JuceNorvaneLib::TutoEditor {

namespace {

using Node = rapidxml::xml_node<>;
using DeclarativeUI::SmartComponent;

void Log(CLog::Level level, const std::string& message)
{
    CSingleton<CLog>::GetInstance().Log("gui", level, message);
}

bool Exists(const std::string& path)
{
    // With an error code, exists does not throw: a path that cannot be examined counts as missing,
    // like an empty one.
    std::error_code error;
    return !path.empty() && fs::exists(path, error);
}

// A resource file, or the system's copy of the dictionary when the resources have none.
std::string DictionaryFile(const std::string& name, const std::string& systemFallback)
{
    // The resource must both be found and exist on disk. An empty result means that neither place
    // has the file, and CreateSpellChecker then gives up.
    std::string path;
    if (Resources::GetInstance().GetFilePath("dictionary/" + name, path, false, true) && Exists(path))
        return path;
    return Exists(systemFallback) ? systemFallback : std::string();
}

template <class T>
void EraseFirst(std::vector<T>& items, const T& item)
{
    // An absent item changes nothing, and only the first of several equal items goes.
    const auto it = std::find(items.begin(), items.end(), item);
    if (it != items.end())
        items.erase(it);
}

template <class T>
bool Contains(const std::vector<T>& items, const T& item)
{
    return std::find(items.begin(), items.end(), item) != items.end();
}

} // namespace

TutoEditorController::TutoEditorController(Setup setup)
    : ITutorialEditorListener("Tuto Editor Listener"),
      mPresetManager(setup.presets),
      mDocument(std::make_unique<rapidxml::xml_document<>>()),
      mTutoAction(setup.tutoAction),
      mZoneSelection(setup.zoneSelection),
      mShared(setup.shared),
      mDebugMode(setup.debugMode)
{
    CreateSpellChecker();
    // With the instrument name "Alto" and the root "/presets", the prefix is "/Alto/Tutorials" and
    // the folder "/presets/Alto/Tutorials".
    mPresetPathPrefix = "/" + setup.instrumentName + "/Tutorials";
    mTutorialsPresetsFolder = setup.presetsRoot + mPresetPathPrefix;
    if (mShared != nullptr)
        SetBuildContext(*mShared);
}

TutoEditorController::~TutoEditorController()
{
    // The marks sit on components that this controller does not own. They are taken off while the
    // two lists still say which ones carry them.
    UnmarkAll();
    mHighlighted.clear();
    mComponentLinks.clear();
    if (mZoneSelection != nullptr)
        mZoneSelection->setVisible(false);
}

void TutoEditorController::CreateSpellChecker()
{
    const std::string affix = DictionaryFile("en_US.aff", "/usr/share/hunspell/en_US.aff");
    const std::string words = DictionaryFile("en_US.dic", "/usr/share/hunspell/en_US.dic");
    // The affix and word files are needed together; without either there is no spell checker. The
    // extra word list below is optional and is passed as an empty path when absent.
    if (affix.empty() || words.empty())
        return;
    std::string extra;
    Resources::GetInstance().GetFilePath("dictionary/en_US_norvane.dic", extra, false, true);
    // The speller is kept only once it reports itself loaded, so mSpellChecker is not replaced by
    // an unusable one.
    auto speller = std::make_unique<PresetSpeller>(affix, words, Exists(extra) ? extra : std::string());
    if (speller->Loaded())
        mSpellChecker = std::move(speller);
}

float TutoEditorController::Scale() const
{
    return mZoneSelection != nullptr ? mZoneSelection->GetScale() : 1.0f;
}

void TutoEditorController::NotifyObservers()
{
    for (TutoCompObserver* observer : mObservers)
        if (observer != nullptr)
            observer->OnTutoChanged();
}

StepController* TutoEditorController::GetCurrentStep()
{
    // -1 stands for no current step. The returned pointer leads into mSteps, so it must not be
    // kept across an insertion, a removal or a reload.
    if (mCurrentStep < 0 || mCurrentStep >= static_cast<int>(mSteps.size()))
        return nullptr;
    return &mSteps[static_cast<std::size_t>(mCurrentStep)];
}

int TutoEditorController::GetCurrentTutoIndex() const
{
    if (mTutoAction == nullptr || mTutoPath.empty())
        return -1;
    const auto& tutorials = mTutoAction->GetTutorials();
    // Paths are compared as plain strings: the same file spelled another way is not found and
    // gives -1.
    for (std::size_t i = 0; i < tutorials.size(); ++i)
        if (tutorials[i].path == mTutoPath)
            return static_cast<int>(i);
    return -1;
}

void TutoEditorController::GiveZonesToPicker(const StepController& step)
{
    if (mZoneSelection != nullptr)
        mZoneSelection->SetZones(step.zones);
}

void TutoEditorController::KeepPickerZones()
{
    // The picker's zones replace the step's, so this has to run while mCurrentStep still names the
    // step being drawn on.
    if (StepController* step = GetCurrentStep(); step != nullptr && mZoneSelection != nullptr)
        step->zones = mZoneSelection->GetZones();
}

bool TutoEditorController::LoadTutoFromPath(const std::string& path)
{
    mTutoPath = path;
    if (!Exists(path))
        return false;
    // The steps hold pointers into the document and go before it. The document in turn goes before
    // its text, because rapidxml parses in place and its nodes point into that buffer.
    mSteps.clear();
    mCurrentStep = -1;
    mDocument = std::make_unique<rapidxml::xml_document<>>();
    mDocumentText.clear();
    mRootNode = nullptr;
    // Only an exception while parsing clears this flag. A file without a "rootnode" element still
    // counts as open, but it has no steps, the call returns false, and AddStep does nothing for
    // want of a root.
    bool readable = true;
    try
    {
        // Comments and the declaration are kept: a save must give back what the author wrote.
        if (ParseXmlFile(path, *mDocument, mDocumentText, true))
        {
            mRootNode = FindXmlChildElement(mDocument.get(), "rootnode");
            if (mRootNode == nullptr)
                Log(CLog::Error, "[LoadTutoFromPath] Failed to load tutorial" + path + " : no \"rootnode\" element");
        }
    }
    catch (const std::exception& e)
    {
        // The exception may have left a half-built tree, so an empty document takes its place.
        Log(CLog::Error, "[LoadTutoFromPath] Failed to load tutorial" + path + " : " + e.what());
        mDocument = std::make_unique<rapidxml::xml_document<>>();
        mDocumentText.clear();
        readable = false;
    }
    if (mRootNode != nullptr)
    {
        const float scale = Scale();
        int k = 0;
        // The counter advances for a skipped screen too: if the second of three fails, ReadStep
        // gets 0 and 2 for the others.
        for (Node* screen = mRootNode->first_node("screen", 6); screen; screen = screen->next_sibling("screen", 6), ++k)
        {
            // Each screen is tried separately, so an unreadable one costs a log line and not the
            // whole tutorial. Its element stays in the document, though no step points at it.
            try
            {
                mSteps.push_back(ReadStep(*mDocument, *screen, k, scale));
            }
            catch (const std::exception& e)
            {
                Log(CLog::Error, "[LoadTutoFromPath] Failed to load tutorial" + path + " : " + e.what());
            }
        }
    }
    mTutoOpen = readable;
    if (!mSteps.empty())
    {
        mCurrentStep = 0;
        GiveZonesToPicker(mSteps.front());
    }
    RefreshCurrentStep();
    NotifyObservers();
    return readable && mRootNode != nullptr;
}

bool TutoEditorController::LoadTutoFromName(const std::string& name)
{
    if (mTutoAction == nullptr)
    {
        Log(CLog::Error, "[LoadTutoFromName] mTutoAction is null");
        return false;
    }
    const int index = mTutoAction->GetTutoIdFromName(name);
    const auto& tutorials = mTutoAction->GetTutorials();
    // An unknown name loads nothing: opening some other tour in its place would let the author
    // edit and save the wrong file.
    if (index < 0 || index >= static_cast<int>(tutorials.size()))
        return false;
    return LoadTutoFromPath(tutorials[static_cast<std::size_t>(index)].path);
}

void TutoEditorController::ClearTutorial()
{
    // Runs before the lists below are emptied, since they are what tells it which components to
    // unmark.
    UnmarkAll();
    mSteps.clear();
    mCurrentStep = -1;
    mComponentLinks.clear();
    mHighlighted.clear();
    mTutoPath.clear();
    mDocument = std::make_unique<rapidxml::xml_document<>>();
    mDocumentText.clear();
    mRootNode = nullptr;
    mTutoOpen = false;
    if (mZoneSelection != nullptr)
        mZoneSelection->SetZones({});
}

SaveResult TutoEditorController::WriteComponentsAndListeners()
{
    // A save replaces an existing file and does not create one: if the file has gone since
    // loading, the call fails before anything is changed.
    if (!mTutoOpen || !Exists(mTutoPath))
        return {false, "No tutorial file to save"};
    // Comes before the steps are written, because it ends by copying the picker's zones, with
    // their new offsets, into the current step.
    ReanchorZones(ReanchorWhich::EditedZones);
    const float scale = Scale();
    for (StepController& step : mSteps)
        WriteStep(*mDocument, step, scale);
    bool written = false;
    std::string why;
    // A false result and an exception lead to the same message; only the exception adds its
    // reason.
    try
    {
        written = SaveXmlFile(mTutoPath, mDocument.get());
    }
    catch (const std::exception& e)
    {
        why = e.what();
    }
    if (written)
        return {true, {}};
    const std::string message = "Cannot save the tutorial " + mTutoPath + (why.empty() ? "" : " : " + why);
    Log(CLog::Error, "[WriteComponentsAndListeners] " + message);
    return {false, message};
}

bool TutoEditorController::RunTuto()
{
    if (!mTutoOpen)
        return false;
    // The tutorial is started by its catalogue index and not from the steps held here, so the
    // edits have to be in the file first.
    if (!WriteComponentsAndListeners().ok)
        return false;
    if (mTutoAction == nullptr)
        return false;
    mTutoAction->RefreshTutorials();
    // Looked up after the refresh, since an index taken from the earlier catalogue could name
    // another entry.
    const int index = GetCurrentTutoIndex();
    if (index < 0)
    {
        Log(CLog::Error, "[RunTuto] The tutorial " + mTutoPath + " is not in the catalogue");
        return false;
    }
    mTutoAction->CloseTuto();
    return mTutoAction->LoadTuto(index);
}

void TutoEditorController::AddStep()
{
    if (!mTutoOpen || mRootNode == nullptr)
        return;
    // A new step goes right after the current one: with step 1 of 0 to 3 current it becomes step
    // 2. With no current step it goes to the end.
    const int insertAt = mCurrentStep < 0 ? static_cast<int>(mSteps.size()) : mCurrentStep + 1;
    rapidxml::xml_document<>& document = *mDocument;
    // Rapidxml stores the pointers it is given and copies no text. Literals can be passed directly
    // because they last for the whole program; the numbers are their lengths.
    Node* screen = document.allocate_node(rapidxml::node_element, "screen", nullptr, 6);
    screen->append_attribute(document.allocate_attribute("cond", "next", 4, 4));
    screen->append_attribute(document.allocate_attribute("components", "", 10, 0));
    screen->append_attribute(document.allocate_attribute("title", "No Title", 5, 8));
    // Rapidxml inserts before the given node, so the new element lands ahead of the screen now at
    // that position and the document keeps the order of mSteps.
    if (insertAt < static_cast<int>(mSteps.size()))
        mRootNode->insert_node(mSteps[static_cast<std::size_t>(insertAt)].screen, screen);
    else
        mRootNode->append_node(screen);
    // Must precede the insertion and the change of mCurrentStep, or the old step's drawing would
    // end up in the new step.
    KeepPickerZones();
    StepController step;
    // Ids are never reused while the tour is open: the views address steps by id.
    int id = 0;
    // One more than the highest id in the list: 0, 3 and 1 give 4, and an empty list gives 0.
    for (const StepController& other : mSteps)
        id = std::max(id, other.id + 1);
    step.id = id;
    step.title = "No Title";
    step.screen = screen;
    mSteps.insert(mSteps.begin() + insertAt, std::move(step));
    mCurrentStep = insertAt;
    GiveZonesToPicker(mSteps[static_cast<std::size_t>(insertAt)]);
    NotifyObservers();
    RefreshCurrentStep();
}

std::vector<StepController>::iterator TutoEditorController::FindStep(int id)
{
    return std::find_if(mSteps.begin(), mSteps.end(), [id](const StepController& s) { return s.id == id; });
}

void TutoEditorController::SelectStep(int id)
{
    // An id that no longer exists changes nothing. Views pass ids rather than positions, which
    // shift when steps are added, moved or removed.
    const auto it = FindStep(id);
    if (it == mSteps.end())
        return;
    // The drawing is saved to the step being left; after the next line it would overwrite the
    // zones of the step being entered.
    KeepPickerZones();
    mCurrentStep = static_cast<int>(it - mSteps.begin());
    GiveZonesToPicker(*it);
    RefreshCurrentStep();
    NotifyObservers();
}

void TutoEditorController::RemoveStep(int id)
{
    const auto it = FindStep(id);
    if (it == mSteps.end())
        return;
    const int index = static_cast<int>(it - mSteps.begin());
    // The picker is given the current step's zones again below: what the author drew on it so far
    // goes into that step first, whichever step is removed.
    KeepPickerZones();
    // Rapidxml may only remove a direct child of the node, hence the parent test. The element is
    // just unlinked; its memory stays with the document.
    if (mRootNode != nullptr && it->screen != nullptr && it->screen->parent() == mRootNode)
        mRootNode->remove_node(it->screen);
    // The removed step is still counted here. Removing current step 2 selects step 1; removing
    // current step 0 of three keeps 0, which then names the following step; removing the only step
    // gives -1. If step 1 goes while 3 is current, the index drops to 2 and still names the same
    // step.
    if (index == mCurrentStep)
        mCurrentStep = index > 0 ? index - 1 : (mSteps.size() > 1 ? 0 : -1);
    else if (index < mCurrentStep)
        --mCurrentStep;
    mSteps.erase(it);
    NotifyObservers();
    RefreshCurrentStep();
    // The picker is filled only after the removal, when mCurrentStep fits the shortened list. With
    // no step left it is emptied.
    if (const StepController* step = GetCurrentStep())
        GiveZonesToPicker(*step);
    else if (mZoneSelection != nullptr)
        mZoneSelection->SetZones({});
}

void TutoEditorController::MoveStepUp()
{
    if (mCurrentStep > 0)
        SwapCurrentStepWith(mCurrentStep - 1);
}

void TutoEditorController::MoveStepDown()
{
    if (mCurrentStep >= 0)
        SwapCurrentStepWith(mCurrentStep + 1);
}

void TutoEditorController::SwapCurrentStepWith(int other)
{
    const int count = static_cast<int>(mSteps.size());
    // Also stops a move past either end, so MoveStepDown can ask for the position after the last
    // step.
    if (mCurrentStep < 0 || mCurrentStep >= count || other < 0 || other >= count)
        return;
    auto& current = mSteps[static_cast<std::size_t>(mCurrentStep)];
    auto& neighbour = mSteps[static_cast<std::size_t>(other)];
    // The file's screen order follows the list: the later element moves before the earlier one.
    auto& first = other < mCurrentStep ? neighbour : current;
    auto& second = other < mCurrentStep ? current : neighbour;
    if (mRootNode != nullptr)
    {
        // The two are neighbours, so putting the later element before the earlier one is enough:
        // for screens A and B it gives B, A whichever of them is current.
        mRootNode->remove_node(second.screen);
        mRootNode->insert_node(first.screen, second.screen);
    }
    // Comes after the document change: first and second are references into mSteps, and once the
    // contents are exchanged they would name each other's elements.
    std::swap(current, neighbour);
    // The index follows the moved step, so the picker already shows the right zones and needs no
    // exchange.
    mCurrentStep = other;
    NotifyObservers();
    RefreshCurrentStep();
}

void TutoEditorController::RemoveSubstep(int index)
{
    StepController* step = GetCurrentStep();
    if (!mTutoOpen || step == nullptr)
        return;
    // An index out of range removes nothing, but the observers are still told.
    if (index >= 0 && index < static_cast<int>(step->substeps.size()))
        step->substeps.erase(step->substeps.begin() + index);
    NotifyObservers();
    RefreshCurrentStep();
}

void TutoEditorController::AddSubstep()
{
    StepController* step = GetCurrentStep();
    if (!mTutoOpen || step == nullptr)
        return;
    // A new substep starts with no text and the header style.
    step->substeps.push_back({"", Widgets::Tutorials::kStyleHeader, {}});
    NotifyObservers();
    RefreshCurrentStep();
}

// Gate for the text and style edits: with no open tutorial, no current step or an index out of
// range it gives null and the edit is dropped. The pointer holds only until the substeps change.
Substep* TutoEditorController::FindSubstep(int index)
{
    StepController* step = GetCurrentStep();
    if (!mTutoOpen || step == nullptr || index < 0 || index >= static_cast<int>(step->substeps.size()))
        return nullptr;
    return &step->substeps[static_cast<std::size_t>(index)];
}

void TutoEditorController::SetSubstepText(int index, const std::string& text)
{
    // Observers are not told: the substep rows are made afresh at a change of the tour, which
    // would replace the text field while the user types in it.
    if (Substep* substep = FindSubstep(index))
        substep->text = text;
}

void TutoEditorController::SetSubstepStyle(int index, int style)
{
    if (Substep* substep = FindSubstep(index))
        substep->style = style;
}

void TutoEditorController::SetCurrentStepTitle(const std::string& title)
{
    StepController* step = GetCurrentStep();
    if (!mTutoOpen || step == nullptr || step->screen == nullptr)
        return;
    // The title is kept in the step and in the screen element alike, so both show it before any
    // save.
    step->title = title;
    SetScreenAttribute(*step->screen, "title", title);
}

void TutoEditorController::SetCurrentStepPreset(const std::string& preset)
{
    StepController* step = GetCurrentStep();
    if (!mTutoOpen || step == nullptr || step->screen == nullptr)
        return;
    step->preset = preset;
    SetScreenAttribute(*step->screen, "preset", preset);
}

void TutoEditorController::SetScreenAttribute(rapidxml::xml_node<>& screen, const char* name, const std::string& text)
{
    // The attribute keeps only a pointer, so the text is copied into the document's own memory and
    // lasts as long as the document. "Solo" takes five bytes: four characters, which are the
    // length given to the attribute, and the terminator.
    char* value = mDocument->allocate_string(nullptr, text.size() + 1);
    text.copy(value, text.size());
    value[text.size()] = '\0';
    // An existing attribute gets the new value in place. A new one stores the name pointer as it
    // is, so callers must pass a name that outlives the document, such as a literal.
    if (auto* attribute = FindXmlAttribute(&screen, name))
        attribute->value(value, text.size());
    else
        screen.append_attribute(mDocument->allocate_attribute(name, value, std::strlen(name), text.size()));
}

void TutoEditorController::SetComponentAction(const std::string& name, int action)
{
    // The links are only a view of the current step for the rows, so their copy is updated next to
    // the step's own entry, which is created if the name has none yet.
    for (auto& [row, link] : mComponentLinks)
        if (link.name == name)
            link.action = action;
    if (StepController* step = GetCurrentStep(); mTutoOpen && step != nullptr)
        step->componentActions[name].action = action;
}

void TutoEditorController::RemoveComponentAction(const std::string& name)
{
    // Touches the step alone; ClickInRowMode has already erased the row's link when it calls this.
    if (StepController* step = GetCurrentStep(); mTutoOpen && step != nullptr)
        step->componentActions.erase(name);
}

SmartComponent* TutoEditorController::GetLinkedComponent(int row) const
{
    const auto it = mComponentLinks.find(row);
    return it == mComponentLinks.end() ? nullptr : it->second.component;
}

SmartComponent* TutoEditorController::SharedComponent(const std::string& name) const
{
    // Null has three causes: no build context yet, an empty name, or a name the interface has no
    // component for.
    if (mShared == nullptr || name.empty())
        return nullptr;
    const auto it = mShared->mComponents.find(name);
    return it == mShared->mComponents.end() ? nullptr : it->second;
}

void TutoEditorController::RefreshCurrentStep()
{
    mHighlighted.clear();
    mComponentLinks.clear();
    const StepController* step = GetCurrentStep();
    if (step == nullptr)
        return;
    // A name may stand in both lists, or lack a component at present; the component is entered
    // once or not at all, and the step keeps its names either way.
    for (const auto* names : {&step->components, &step->listeners})
        for (const std::string& name : *names)
            if (SmartComponent* component = SharedComponent(name); component && !Contains(mHighlighted, component))
                mHighlighted.push_back(component);
    int row = 0;
    // Rows are numbered by the components found: for actions on a, b and c with b missing from the
    // interface, row 0 is a and row 1 is c. Actions beyond kMaxLinks get no row but stay in the
    // step.
    for (const auto& [name, action] : step->componentActions)
    {
        if (row >= kMaxLinks)
            break;
        if (SmartComponent* component = SharedComponent(name))
            mComponentLinks[row++] = {name, action.action, component};
    }
}

void TutoEditorController::Mark(SmartComponent* component, bool on)
{
    if (component != nullptr)
        component->SetDebugFill(on);
}

void TutoEditorController::UnmarkAll()
{
    for (SmartComponent* component : mHighlighted)
        Mark(component, false);
    for (auto& [row, link] : mComponentLinks)
        Mark(link.component, false);
}

void TutoEditorController::SetSelectionMode(int mode, int row)
{
    mSelectionMode = mode;
    // The row has a meaning only in kChooseRowComponent, where it says which link a click changes
    // and which one is marked.
    mSelectedRow = row;
    ApplySelectionMode();
}

// A component both named by the step and linked to a row shows the mark of the mode it is picked
// in: marked in component selection (a click there takes it out of the step), marked in row mode
// when it is the row's. So the links are unmarked before the names are marked, and the other way
// round in row mode.
void TutoEditorController::ApplySelectionMode()
{
    const auto showPicker = [this](bool show) {
        if (mZoneSelection != nullptr)
            mZoneSelection->setVisible(show);
    };
    switch (mSelectionMode)
    {
        case kSelectNone:
            UnmarkAll();
            showPicker(false);
            break;
        case kSelectComponents:
            for (auto& [row, link] : mComponentLinks)
                Mark(link.component, false);
            for (SmartComponent* component : mHighlighted)
                Mark(component, true);
            showPicker(false);
            break;
        case kEditZones:
            showPicker(true);
            UnmarkAll();
            break;
        case kChooseRowComponent:
            for (SmartComponent* component : mHighlighted)
                Mark(component, false);
            for (auto& [row, link] : mComponentLinks)
                Mark(link.component, row == mSelectedRow);
            showPicker(false);
            break;
        // An unknown mode leaves marks and picker as they are.
        default: break;
    }
}

void TutoEditorController::ClickInComponentMode(SmartComponent* component)
{
    const std::string name = component->getName().toStdString();
    StepController* step = GetCurrentStep();
    // Each click toggles: a highlighted component leaves the step, another one joins it.
    if (Contains(mHighlighted, component))
    {
        Mark(component, false);
        if (step != nullptr)
        {
            // The highlight may come from either list, so the name is taken out of both; otherwise
            // the next refresh would bring it back.
            EraseFirst(step->components, name);
            EraseFirst(step->listeners, name);
        }
        EraseFirst(mHighlighted, component);
        return;
    }
    Mark(component, true);
    // The step can already hold the name although the component is not highlighted, for instance
    // after the component was deleted and built again. Only the pointer is new then, and the name
    // is not added twice.
    if (step != nullptr && !Contains(step->components, name) && !Contains(step->listeners, name))
        step->components.push_back(name);
    mHighlighted.push_back(component);
}

void TutoEditorController::ClickInRowMode(SmartComponent* component)
{
    // A row's action applies to buttons; a click on another kind of component changes no link.
    if (dynamic_cast<Widgets::Button*>(component) == nullptr)
        return;
    const std::string name = component->getName().toStdString();
    // A second click on the row's own button unlinks it and ends there. For a different button the
    // old mark is taken off and the new link is made below.
    if (const auto it = mComponentLinks.find(mSelectedRow); it != mComponentLinks.end() && it->second.component)
    {
        Mark(it->second.component, false);
        if (it->second.component == component)
        {
            mComponentLinks.erase(it);
            RemoveComponentAction(name);
            return;
        }
    }
    // A button linked to another row is refused, so it serves one row at a time. The row's former
    // mark, already taken off, returns when the caller runs ApplySelectionMode.
    for (const auto& [row, link] : mComponentLinks)
        if (row != mSelectedRow && link.component == component)
            return;
    // A fresh link starts as kSwitchOn, written to the row and then to the step.
    mComponentLinks[mSelectedRow] = {name, kSwitchOn, component};
    SetComponentAction(name, kSwitchOn);
}

void TutoEditorController::onSmartComponentClicked(SmartComponent* component, const juce::MouseEvent&)
{
    if (!mTutoOpen || component == nullptr)
        return;
    try
    {
        if (mSelectionMode == kSelectComponents)
            ClickInComponentMode(component);
        else if (mSelectionMode == kChooseRowComponent)
            ClickInRowMode(component);
        // The click may have changed the lists, so the marks are set again from them before the
        // observers look. In the other modes the click changes no list, but these two calls still
        // run.
        ApplySelectionMode();
        NotifyObservers();
    }
    catch (const std::exception& e)
    {
        Log(CLog::Error, std::string("[TutoEditorController::onSmartComponentClicked] ") + e.what());
    }
}

void TutoEditorController::onSmartComponentDeleted(SmartComponent* component)
{
    // The component is being destroyed, so its pointer is only compared here and not followed. The
    // step keeps the component's name, which lets a later refresh find a replacement.
    if (component == mZoneSelection)
        mZoneSelection = nullptr;
    for (auto it = mComponentLinks.begin(); it != mComponentLinks.end();)
        it = it->second.component == component ? mComponentLinks.erase(it) : std::next(it);
    mHighlighted.erase(std::remove(mHighlighted.begin(), mHighlighted.end(), component), mHighlighted.end());
    if (component == mRootComponent)
        mRootComponent = nullptr;
    for (SmartComponent** known : {&mTopToolbar, &mMainViewport, &mBottomToolbar})
        if (*known == component)
            *known = nullptr;
}

void TutoEditorController::SetBuildContext(DeclarativeUI::SShared& context)
{
    // The context is held by address and must stay alive while the controller uses it.
    mShared = &context;
    mRootComponent = context.mRootComponent;
    // Each of the three may be null when the interface has no component of that name; ChooseParent
    // allows for that.
    mTopToolbar = SharedComponent("Toolbar_Container");
    mMainViewport = SharedComponent("Main Viewport");
    mBottomToolbar = SharedComponent("Toolbar_bottom_BG");
}

SmartComponent* TutoEditorController::ChooseParent(const juce::Rectangle<int>& zone) const
{
    // The caller must have checked mRootComponent, as ReanchorZones does.
    const float s = mRootComponent->GetScale();
    const float margin = 10.0f * s;
    const int y = zone.getY();
    const int h = zone.getHeight();
    if (mTopToolbar != nullptr)
    {
        const auto t = mTopToolbar->getBoundsInParent();
        // Compares half of the toolbar's bottom edge with the zone's top: for a toolbar at 0 and
        // 80 high the limit is 40, so a zone starting at 30 belongs to it and one starting at 50
        // does not.
        if (static_cast<float>(t.getY() + t.getHeight()) * 0.5f >= static_cast<float>(y))
            return mTopToolbar;
    }
    if (mBottomToolbar != nullptr)
    {
        // With scale 1, a bar 60 high and a root from 0 to 800, the zone may be at most 70 high
        // and must end at 730 or lower on the screen: top 720 with height 40 fits, top 600 with
        // height 40 goes to the viewport.
        const float b = static_cast<float>(mBottomToolbar->getBoundsInParent().getHeight());
        const auto r = mRootComponent->getBoundsInParent();
        if (b + margin >= static_cast<float>(h)
            && static_cast<float>(r.getY() + r.getHeight()) - (b + margin) <= static_cast<float>(y + h))
            return mBottomToolbar;
    }
    return mMainViewport;
}

void TutoEditorController::ReanchorZones(ReanchorWhich which)
{
    if (mZoneSelection == nullptr || mRootComponent == nullptr)
        return;
    const float s = mRootComponent->GetScale();
    // Works on a copy, which is handed back to the picker at the end.
    std::vector<EditorZone> zones = mZoneSelection->GetZones();
    for (EditorZone& zone : zones)
    {
        // A zone that already has its parent keeps its offset; for EditedZones those the author
        // has not touched are left alone as well.
        if (zone.parent != nullptr || (which == ReanchorWhich::EditedZones && !zone.edited))
            continue;
        SmartComponent* parent = nullptr;
        if (!zone.parentName.empty())
        {
            // A name given in the zone wins over its position. If no such component exists now,
            // the zone keeps its old offset.
            parent = mRootComponent->FindChild(zone.parentName, true, 1);
            zone.parent = parent;
            if (parent == nullptr)
                continue;
        }
        else
        {
            parent = ChooseParent(zone.scaledBounds);
            if (parent == nullptr)
                continue;
            // The parent's name is left empty on purpose of the later test: a parent without a
            // name is how RewriteZoneElements recognises a zone whose element it must replace.
            zone.parent = parent;
        }
        // The parent's top-left corner, where the tour's overlay places the zone's offset from.
        const juce::Point<int> origin = mRootComponent->getLocalPoint(parent, juce::Point<int>());
        // Turns screen pixels into unscaled units: at scale 2, a zone at 300 under a parent at 100
        // gets the offset 100. The cast drops any fraction.
        zone.offsetY = static_cast<int>((zone.scaledBounds.getY() - origin.y) * (1.0 / static_cast<double>(s)));
    }
    mZoneSelection->SetZones(zones);
    KeepPickerZones();
}

// Pairs the picker's zones with the "<zone " elements after start by order alone, so both must be
// in the same sequence. False means that the zone in hand needs a new element but has none in the
// text, or one without "/>"; replacements made before that point remain in the text.
bool TutoEditorController::RewriteZoneElements(std::string& text, std::size_t start) const
{
    if (text.empty() || mZoneSelection == nullptr)
        return true;
    std::size_t p = text.find("<zone ", start);
    for (const EditorZone& zone : mZoneSelection->GetZones())
    {
        const bool rewrite = zone.parent != nullptr && zone.parentName.empty();
        if (p == std::string::npos)
            return !rewrite;
        if (rewrite)
        {
            // The replaced part ends with the slash and leaves the closing bracket: in <zone
            // x="1"/> the first 12 characters go, which is why the new element ends in " /".
            const std::size_t end = text.find("/>", p);
            if (end == std::string::npos)
                return false;
            const auto& d = zone.designBounds;
            std::string element = "<zone";
            const auto add = [&element](const char* name, const std::string& value) {
                element += std::string(" ") + name + "=\"";
                AppendEscapedXmlValue(element, value, '\'');
                element += '"';
            };
            add("x", std::to_string(d.getX()));
            add("y", std::to_string(d.getY()));
            add("w", std::to_string(d.getWidth()));
            add("h", std::to_string(d.getHeight()));
            add("id", zone.id);
            add("parent", zone.parent->getName().toStdString());
            add("offset-y", std::to_string(zone.offsetY));
            element += " /";
            text.replace(p, end + 1 - p, element);
        }
        // Six is the length of "<zone ", so the search resumes behind the start of this element,
        // which stays at p even when it was rewritten.
        p = text.find("<zone ", p + 6);
    }
    return true;
}

std::string MakeTimeStamp()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    // Fills the caller's own structure, unlike localtime, which shares one between calls.
    localtime_r(&now, &local);
    char buffer[64] = {};
    // The month name is English whatever the locale: the names are read by people across teams.
    static const char* const kMonths[] = {"January", "February", "March",     "April",   "May",      "June",
                                          "July",    "August",   "September", "October", "November", "December"};
    // The fifth of March at 14:07:09 gives "05-March_14-07-09", without a year. The month counts
    // from 0, which fits the table directly.
    std::snprintf(buffer, sizeof buffer, "%02d-%s_%02d-%02d-%02d", local.tm_mday, kMonths[local.tm_mon % 12],
                  local.tm_hour, local.tm_min, local.tm_sec);
    return buffer;
}

} // namespace Norvane::JuceNorvaneLib::TutoEditor
