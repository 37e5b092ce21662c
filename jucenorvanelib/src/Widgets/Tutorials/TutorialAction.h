#pragma once

#include "DeclarativeUI/ISmartComponentListener.h"
#include "DeclarativeUI/IViewControlled.h"
#include "DeclarativeUI/Signals.h"
#include "DeclarativeUI/Slots.h"
#include "Widgets/Tutorials/TutorialModel.h"

#include <boost/signals2/signal.hpp>
#include <rapidxml/rapidxml.hpp>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Norvane::JuceNorvaneLib {
class IPresetManager;
class MultipleStepComponentAnimator;
}
namespace Norvane::JuceNorvaneLib::DeclarativeUI {
class SShared;
class SmartComponent;
}
namespace Norvane::JuceNorvaneLib::Widgets {
class ZoomableComponent;
}

namespace Norvane::JuceNorvaneLib::Widgets::Tutorials {

class TutoFocusComponent;
class TutoListComponent;
class TutoTextDisplay;

// The action that owns the editor's tours ("tuto_action"): the catalogue read from the tour files,
// the tour being run and its components (<name>_Focus, <name>_Main, Tuto_List, <name>_TextDisplay,
// <name>_Title, "Tuto Text Viewport"). A step may load a preset, set parameters (one undo step for
// the whole step) and call slots before it is shown. The bound parameter names the host, whose
// "Routing Help" tour the list offers. The interface's step animators hold still while a tour runs.
// On the first start a welcome tour is offered, after an update
// the news tour.
//
// Every entry from the toolkit (clicks, slots, popup buttons) runs behind an exception guard: a
// broken step is logged and fails, it never reaches the host.
//
// Thread: the message thread only.
class TutorialAction : public DeclarativeUI::ISmartComponentListener,
                       public DeclarativeUI::IViewControlled,
                       public DeclarativeUI::Slots,
                       public DeclarativeUI::Signals
{
public:
    using CategoryGroups = std::vector<std::pair<std::string, std::vector<std::string>>>;

    struct Setup
    {
        std::string name;
        IPresetManager* presets = nullptr;
        DeclarativeUI::SShared* shared = nullptr;
        DeclarativeUI::IParameterControllerGenerator* generator = nullptr;
        // The host parameter first, when the element names one.
        std::vector<std::uint32_t> paramIds;
        bool launchFirstTime = false;
        bool isEffect = false;
    };

    explicit TutorialAction(Setup setup);
    ~TutorialAction() override;

    static std::unique_ptr<TutorialAction> Create(const rapidxml::xml_node<>& node, const std::string& name,
                                                  IPresetManager* presets, DeclarativeUI::SShared& shared);

    // ---- running
    bool LoadTuto(int index);
    bool CloseTuto();
    // 1: next; anything else: previous. Past either end the tour closes.
    bool ShowStep(int direction);
    bool ExecuteAction(const Action* action);
    // Asks before replacing an edited preset; an unknown name is reported in a popup.
    void ShouldOverrideCurrentPresetAndLoadTuto(const std::string& name);
    void ShouldOverrideCurrentPresetAndLoadTuto(int index);

    // ---- catalogue
    // Reads the tour files again; the running tour is found again by its path (its index may
    // have moved), and parameters the new files name are bound.
    void RefreshTutorials();
    int GetTutoIdFromName(const std::string& name) const;
    std::vector<std::string> GetTutoNames() const;
    static std::string GetTutoDisplayName(const Tutorial& tutorial);
    CategoryGroups GroupTutorialsByCategory() const;

    const std::vector<Tutorial>& GetTutorials() const { return mTutorials; }
    int GetCurrentTutoIndex() const { return mCurrentTutoIndex; }
    const std::string& GetCurrentTutoPath() const { return mCurrentTutoPath; }
    long long GetStepIndex() const { return mStepIndex; }
    bool HasCurrentStep() const { return mHasCurrentStep; }
    const std::string& GetHostName() const { return mHostName; }
    bool HasCategory() const { return mHasCategory; }
    const std::string& GetCatalogueTitle() const { return mCatalogueTitle; }
    const std::string& GetNewsTutoName() const { return mNewsTutoName; }
    const std::string& GetTutorialsFolder() const { return mTutorialsFolder; }

    // ---- overrides
    void onAllGUILoaded() override;
    void OnParamValueChanged(std::uint32_t paramId) override;

private:
    void ReadCatalogue();
    void ConnectComponents();
    bool ShowCurrentStep();
    bool LoadPreset(const std::string& path, const char* where);
    void ApplyParamChanges(const std::vector<ParamChange>& changes);
    float NormalisedOf(const ParamChange& change);
    bool SendPreSignal(const SlotCall& call);
    void BindNewParameters(const std::vector<std::uint32_t>& ids);
    void OfferWelcome();
    void ShowTextBox(bool show);
    void PauseStepAnimators(bool paused);
    // The library button ("Toolbar_Preset_Lib") leaves its pressed look once a prompt is answered.
    void ReleaseLibraryButton();
    // The work's result; false when it threw (logged).
    bool Guarded(const char* where, const std::function<bool()>& work);

    std::string mName;
    IPresetManager* mPresets;
    DeclarativeUI::SShared* mShared;
    std::string mTutorialsFolder;
    std::vector<Tutorial> mTutorials;
    int mCurrentTutoIndex = -1;
    // The tour last loaded, by path, so that a rebuilt catalogue finds it again (a close keeps it,
    // as the close action of the tour must still run).
    std::string mCurrentTutoPath;
    int mLastTutoIndex = -1;
    std::vector<Step> mCurrentSteps;
    bool mHasCurrentStep = false;
    long long mStepIndex = 0;
    std::string mCatalogueTitle;
    std::string mNewsTutoName;
    std::string mHostName;
    bool mHasCategory = false;
    bool mLaunchFirstTime = false;
    std::vector<std::uint32_t> mBoundIds;
    // The parameter that names the host (the first one bound), or kNoParam.
    std::uint32_t mHostParamId = kNoParam;

    TutoFocusComponent* mFocus = nullptr;
    DeclarativeUI::SmartComponent* mMain = nullptr;
    TutoListComponent* mList = nullptr;
    TutoTextDisplay* mTextDisplay = nullptr;
    DeclarativeUI::SmartComponent* mTitle = nullptr;
    ZoomableComponent* mTextViewport = nullptr;
    std::vector<MultipleStepComponentAnimator*> mStepAnimators;

    boost::signals2::signal<void(int)> mTutoLaunched;
    boost::signals2::signal<void()> mTutoLaunchedVoid;
    boost::signals2::signal<void()> mTutoHelpLaunched;
    boost::signals2::signal<void()> mTutoClosedVoid;
};

} // namespace Norvane::JuceNorvaneLib::Widgets::Tutorials
