#pragma once

#include "Authoring/TutorialEditor/TutoStep.h"
#include "DeclarativeUI/Builder/ITutorialEditorListener.h"

#include <rapidxml/rapidxml.hpp>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Norvane::JuceNorvaneLib {
class IPresetManager;
class PresetSpeller;
}
namespace Norvane::JuceNorvaneLib::DeclarativeUI {
class SShared;
class SmartComponent;
}
namespace Norvane::JuceNorvaneLib::Widgets::Tutorials {
class TutorialAction;
}

namespace Norvane::JuceNorvaneLib::TutoEditor {

class TutoZoneSelection;

// Told after every change of the tour under edit.
class TutoCompObserver
{
public:
    virtual void OnTutoChanged() = 0;

protected:
    ~TutoCompObserver() = default;
};

struct ComponentLink
{
    std::string name;
    int action = kSwitchOn;
    DeclarativeUI::SmartComponent* component = nullptr; // not owned
};

// What a save did: the tour file is written all or nothing, and a failure says why.
struct SaveResult
{
    bool ok = false;
    std::string message;
};

// The model of the tour editor: the tour file under edit (its XML document, one StepController per
// "screen"), the current step, the links between that step and the live editor's components, the
// way clicks on the live editor are taken (selection mode) and the spell checker. The views read
// it and call its operations; it tells its observers after each change.
//
// The tour is tracked by its file path; its place in the tour action's catalogue is looked up by
// that path whenever it is needed, because a refresh of the catalogue may reorder it.
//
// Thread: the message thread only.
class TutoEditorController : public DeclarativeUI::ITutorialEditorListener
{
public:
    enum SelectionMode : int
    {
        kSelectNone = 0,
        kSelectComponents = 1,
        kEditZones = 2,
        kChooseRowComponent = 3,
    };
    static constexpr int kMaxLinks = 6;

    struct Setup
    {
        IPresetManager* presets = nullptr;
        Widgets::Tutorials::TutorialAction* tutoAction = nullptr;
        TutoZoneSelection* zoneSelection = nullptr;
        DeclarativeUI::SShared* shared = nullptr;
        bool debugMode = false;
        // Where the preloaded presets of tours live: presets root + "/<instrument>/Tutorials".
        std::string presetsRoot;
        std::string instrumentName;
    };

    explicit TutoEditorController(Setup setup);
    ~TutoEditorController() override;
    TutoEditorController(const TutoEditorController&) = delete;
    TutoEditorController& operator=(const TutoEditorController&) = delete;

    // ---- the tour under edit
    // False when nothing exists at path (nothing changes then but the path) or the file is not a
    // tour (logged; no steps).
    bool LoadTutoFromPath(const std::string& path);
    bool LoadTutoFromName(const std::string& name);
    // Forgets the tour (after its file was deleted).
    void ClearTutorial();
    // Writes every step into the document and saves it over the tour file through a temporary
    // file: on failure the old file stays as it was.
    SaveResult WriteComponentsAndListeners();
    // Saves, re-reads the catalogue and runs the edited tour; false when it is not in the catalogue.
    bool RunTuto();

    // ---- steps
    void AddStep();
    void SelectStep(int id);
    void RemoveStep(int id);
    void MoveStepUp();
    void MoveStepDown();
    void RemoveSubstep(int index);
    // A substep of the current step at the end (empty text, style "header"), or its text or style
    // changed; nothing without an open tour, a current step or a substep at index.
    void AddSubstep();
    void SetSubstepText(int index, const std::string& text);
    void SetSubstepStyle(int index, int style);
    // The zone picker's zones become the current step's.
    void KeepPickerZones();
    // The current step's title, in the step and in its screen element at once.
    void SetCurrentStepTitle(const std::string& title);
    // The current step's preloaded preset, in the step and in its screen element's "preset".
    void SetCurrentStepPreset(const std::string& preset);
    void SetComponentAction(const std::string& name, int action);
    void RemoveComponentAction(const std::string& name);
    DeclarativeUI::SmartComponent* GetLinkedComponent(int row) const;
    void RefreshCurrentStep();
    void ApplySelectionMode();
    void SetSelectionMode(int mode, int row = 0);

    // ---- zones
    enum class ReanchorWhich
    {
        AllZones,
        // Those drawn or changed in this session: a save leaves the others as the file had them.
        EditedZones,
    };
    // Gives zones without a parent one (by name, else by position) and their offset below it.
    void ReanchorZones(ReanchorWhich which = ReanchorWhich::AllZones);
    // Rewrites, in the text of a tour file from start on, the zone elements of the current step's
    // zones whose parent was chosen by position. False (text unchanged for the rest) when fewer
    // zone elements than such zones follow start.
    bool RewriteZoneElements(std::string& text, std::size_t start) const;

    void AddObserver(TutoCompObserver* observer) { mObservers.push_back(observer); }

    // ---- what the views read
    bool IsTutoOpen() const { return mTutoOpen; }
    const std::string& GetTutoPath() const { return mTutoPath; }
    // The tour's index in the catalogue, found by its path; -1 when it is not listed.
    int GetCurrentTutoIndex() const;
    std::vector<StepController>& GetSteps() { return mSteps; }
    const std::vector<StepController>& GetSteps() const { return mSteps; }
    StepController* GetCurrentStep();
    int GetCurrentStepIndex() const { return mCurrentStep; }
    const std::map<int, ComponentLink>& GetComponentLinks() const { return mComponentLinks; }
    const std::vector<DeclarativeUI::SmartComponent*>& GetHighlightedComponents() const { return mHighlighted; }
    int GetSelectionMode() const { return mSelectionMode; }
    int GetSelectedRow() const { return mSelectedRow; }
    bool IsDebugMode() const { return mDebugMode; }
    const PresetSpeller* GetSpellChecker() const { return mSpellChecker.get(); }
    std::vector<std::string>& GetSpellWarnings() { return mSpellWarnings; }
    const std::string& GetPresetPathPrefix() const { return mPresetPathPrefix; }
    const std::string& GetTutorialsPresetsFolder() const { return mTutorialsPresetsFolder; }
    IPresetManager* GetPresetManager() const { return mPresetManager; }
    Widgets::Tutorials::TutorialAction* GetTutoAction() const { return mTutoAction; }
    TutoZoneSelection* GetZoneSelection() const { return mZoneSelection; }
    DeclarativeUI::SShared* GetShared() const { return mShared; }
    rapidxml::xml_document<>& GetDocument() { return *mDocument; }
    void NotifyObservers();

    // ---- ISmartComponentListener / ITutorialEditorListener
    void onSmartComponentClicked(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& event) override;
    void onSmartComponentDeleted(DeclarativeUI::SmartComponent* component) override;
    void SetBuildContext(DeclarativeUI::SShared& context) override;

private:
    float Scale() const;
    void GiveZonesToPicker(const StepController& step);
    Substep* FindSubstep(int index);
    void SetScreenAttribute(rapidxml::xml_node<>& screen, const char* name, const std::string& text);
    DeclarativeUI::SmartComponent* SharedComponent(const std::string& name) const;
    void Mark(DeclarativeUI::SmartComponent* component, bool on);
    void UnmarkAll();
    void SwapCurrentStepWith(int other);
    std::vector<StepController>::iterator FindStep(int id);
    void ClickInComponentMode(DeclarativeUI::SmartComponent* component);
    void ClickInRowMode(DeclarativeUI::SmartComponent* component);
    DeclarativeUI::SmartComponent* ChooseParent(const juce::Rectangle<int>& zone) const;
    void CreateSpellChecker();

    IPresetManager* mPresetManager;
    std::unique_ptr<rapidxml::xml_document<>> mDocument;
    std::string mDocumentText;
    rapidxml::xml_node<>* mRootNode = nullptr;
    Widgets::Tutorials::TutorialAction* mTutoAction;
    TutoZoneSelection* mZoneSelection;
    std::vector<StepController> mSteps;
    std::vector<DeclarativeUI::SmartComponent*> mHighlighted;
    std::map<int, ComponentLink> mComponentLinks;
    int mCurrentStep = -1;
    std::string mTutoPath;
    std::vector<std::string> mSpellWarnings;
    std::string mPresetPathPrefix;
    std::string mTutorialsPresetsFolder;
    bool mTutoOpen = false;
    std::unique_ptr<PresetSpeller> mSpellChecker;
    std::vector<TutoCompObserver*> mObservers;
    DeclarativeUI::SShared* mShared;
    int mSelectionMode = kSelectNone;
    int mSelectedRow = 0;
    DeclarativeUI::SmartComponent* mRootComponent = nullptr;
    DeclarativeUI::SmartComponent* mTopToolbar = nullptr;
    DeclarativeUI::SmartComponent* mMainViewport = nullptr;
    DeclarativeUI::SmartComponent* mBottomToolbar = nullptr;
    bool mDebugMode;
};

// Local time as "05-March_14-07-09": the names of exports and backups.
std::string MakeTimeStamp();

} // namespace Norvane::JuceNorvaneLib::TutoEditor
