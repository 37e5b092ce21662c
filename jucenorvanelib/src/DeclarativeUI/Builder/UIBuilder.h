#pragma once

#include "DeclarativeUI/Builder/IParameterControllerGenerator.h"
#include "DeclarativeUI/Builder/SShared.h"
#include "DeclarativeUI/Builder/IDebugListener.h"

#include <juce_gui_basics/juce_gui_basics.h>
#include <rapidxml/rapidxml.hpp>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Norvane::JuceNorvaneLib::Performance {
class IPerformanceManager;
}
namespace Norvane::JuceNorvaneLib {
class IPresetManager;
class IMidiAssignmentManager;
class IUndoSystemGetter;
class ISamplesManager;
} // namespace Norvane::JuceNorvaneLib

namespace Norvane::JuceNorvaneLib::DeclarativeUI {

class AccessibilityLayersManager;

class BaseView;
class DescriptionDocument;
class IDebugListener;
class IDebugWindow;
class IResolutionListener;
class ITutorialEditorListener;
class SharedComponentsNode;
class ISmartComponentListener;
class SmartComponent;

// Turns a GUI description (the root file and the files it includes) into the live component tree
// under the root view: constants, look and feel, resolutions, predefined styles, shared components,
// templates, components, actions and connections, then the late initialisation of everything
// built, each phase timed and reported in the log.
//
// One builder makes one tree. Its stores (constants, names, styles) are filled as the description
// is read and never emptied, so a rebuild takes the old tree down, destroys the builder (its actions
// first) and builds with a new one.
//
// The builder owns the actions it made and the shared objects of the description; the component
// tree owns the components. Derived builders supply parameter controllers and parameter names.
//
// Thread: the message thread only; no lock.
class UIBuilder : public IParameterControllerGenerator
{
public:
    // The display holding a point of the screen: its user area and its scale.
    struct DisplayInfo
    {
        juce::Rectangle<int> mUserArea;
        double mScale = 1.0;
    };
    // Injected so that tests can stand for displays of any size and density.
    using DisplayQuery = std::function<std::optional<DisplayInfo>(juce::Point<int>)>;

    // Throws CException "MidiAssignmentConfig NbChannels/kNbControllersPerChannel not linked to
    // values on VST3 side" when the MIDI-assignment manager has another layout than 16 x 130.
    UIBuilder(IPresetManager* presetManager, IMidiAssignmentManager* midiAssignmentManager,
              SmartComponent* rootView, SShared::Host host);
    ~UIBuilder() override;
    UIBuilder(const UIBuilder&) = delete;
    UIBuilder& operator=(const UIBuilder&) = delete;

    // Writes a diagnostic list of the interface's parameters; includeAll keeps the host's MIDI
    // controller helpers too. Nothing where the interface has no parameters of its own.
    virtual void DumpParameterInfos(bool includeAll) { (void)includeAll; }
    virtual IPresetManager* GetPresetManager() { return mPresetManager; }
    // The undo history the undo widgets show; null where the interface has none (not owned).
    virtual IUndoSystemGetter* GetUndoSystemGetter() { return nullptr; }
    // The samples folder of the instrument's samples manager; empty where there is none.
    virtual std::string GetSamplesFolderPath() { return {}; }
    // The instrument's samples manager, for the sample loaders; null where there is none.
    virtual ISamplesManager* GetSamplesManager() { return nullptr; }
    // The processor slot whose interface this builder makes: 0 for the main instrument, a part's
    // slot for a part's view. Some widgets take their first-generation form in parts.
    virtual std::uint32_t GetProcessorSlot() const { return 0; }
    // True in a part's view of the instrument whose parts were made with the first-generation
    // widgets: there the velocity editor and the equaliser editor keep that form.
    bool ServesFirstGenerationPart() const { return GetProcessorSlot() != 0 && GetInstrumentName() == "Ostrel"; }

    // Builds the description at guiFile (or overrideFile when not empty); true when every phase
    // succeeded. On failure GetLastError() says why; what was built before the failure stays.
    virtual bool BuildUI(const std::string& guiFile, const std::string& instrumentName,
                         const std::string& overrideFile, bool addResourceFolders,
                         const rapidxml::xml_node<>* componentsNode);

    // ---- resolutions and size
    virtual void UpdateRootCompSize();
    virtual void SetResolution(const std::string& name);
    virtual std::string GetSkinsFolder() const;
    virtual void SelectImageResolution();
    void FitResolutionToScreen();
    void FitResolutionToDisplay(int width, int height, double scale);
    // Whether the window of that size fits the screen the editor is on (its user area); true when
    // no screen is known. A size that does not fit is not offered: its corner would be off-screen.
    bool FitsScreen(const SShared::Resolution& resolution) const;
    // One size up or down from the current one, by size, up to the largest that fits the screen;
    // true when a resolution was set.
    bool SelectNextResolution();
    bool SelectPreviousResolution();
    // Whether a step up or down would find a size to set (the menu offers only the steps that act).
    bool HasNextResolution() const { return NeighbourResolution(+1).has_value(); }
    bool HasPreviousResolution() const { return NeighbourResolution(-1).has_value(); }
    void SetSkin(const std::string& name, bool rebuild);
    float GetScaleFactor() const { return mScaleFactor; }
    void SetDisplayQuery(DisplayQuery query) { mDisplayQuery = std::move(query); }
    // The image folder in force (the image manager's current folder).
    const std::string& GetImageFolder() const { return mImageFolder; }

    // ---- extension hooks of derived builders
    virtual bool BuildCustomSharedComponent(const rapidxml::xml_node<>& node);
    virtual std::unique_ptr<SmartComponent> CreateSpecificComponent(const rapidxml::xml_node<>& node,
                                                                    const std::string& name);
    virtual std::unique_ptr<SmartComponent> CreateInstrumentSpecificComponent(const rapidxml::xml_node<>& node,
                                                                              const std::string& name,
                                                                              bool& buildChildren);
    virtual std::unique_ptr<ISmartComponentListener> BuildCustomAction(const rapidxml::xml_node<>& node,
                                                                       const std::string& title);
    // The keyboard layers and shortcuts of the interface being built; made anew by each build.
    AccessibilityLayersManager& GetAccessibilityLayersManager();

    // The base reads the parameter name as a decimal number.
    virtual std::uint32_t GetParamIdFromName(std::string_view componentName, std::string_view paramName,
                                             bool& internal);
    virtual bool CreateSliderComponent(std::unique_ptr<SmartComponent>& component, const rapidxml::xml_node<>& node,
                                       const std::string& tag, const std::string& name);
    virtual void OnBeforeBuild() {}
    virtual bool BuildUIFromXML(const std::string& file, const rapidxml::xml_node<>* componentsNode);
    virtual void CacheToolbarComponents() {}
    virtual bool BuildComponentsNode(const rapidxml::xml_node<>& node, SmartComponent& parent, int depth);
    virtual void BuildComponentNode(const rapidxml::xml_node<>& node, SmartComponent& parent, int depth);
    virtual void BuildXMLFileComponentNode(SmartComponent& parent, int depth, const rapidxml::xml_node<>& node);
    // The stored skin setting of the editor ("__SKIN__"), and where a new choice is kept. The base
    // builder has no settings store.
    virtual std::optional<std::string> ReadSkinSetting() { return std::nullopt; }
    virtual void StoreSkinSetting(const std::string& /*skin*/) {}

    // ---- lookups
    // The component named by the attribute's value; null for a missing attribute unless required.
    SmartComponent* GetWidget(const rapidxml::xml_attribute<>* attribute, std::string_view attributeName,
                              std::string_view nodeName, bool required);
    SmartComponent* FindComponent(const std::string& name) const;
    ISmartComponentListener* FindAction(const std::string& name) const;
    bool IsModeActive(const std::string& mode) const;

    // The editor left the screen with the pointer perhaps still over a control (no exit event
    // comes then): the tooltips and the message line's read-out are hidden, so that nothing keeps
    // refreshing them while nobody sees them.
    void HideTransientDisplays();

    // ---- about box and inspection tools
    // Shows the about panel named "AboutPanel" in front of its siblings; without one the lack is
    // logged. Never throws: menus and key handlers call it.
    void OpenAboutBox();
    // Moves the debug listener (not owned; null: none) to the named components: the previous one
    // leaves every component and their debug marks are cleared, the new one gets the root view,
    // joins every component and marks it. Nothing happens when the listener is already current.
    // A listener is set back to null before it is destroyed.
    void SetDebugListener(IDebugListener* listener);
    IDebugListener* GetDebugListener() const { return mDebugListener; }
    // The same move for the tutorial editor's listener (independent of the debug one, no marks,
    // no root view); the new listener is then given the build context.
    void SetTutorialEditorListener(ITutorialEditorListener* listener);
    ITutorialEditorListener* GetTutorialEditorListener() const { return mTutorialEditorListener; }
    // The in-house debug window (made by the installed builder services): opened once (a second
    // open leaves the first), at 100, 100 with 500 x 680, its listener made the debug listener.
    // Toggling an open window closes it: the listener leaves every component, the debug marks are
    // cleared and the window is destroyed.
    void OpenDebugWindow(bool withPresetTools);
    void ToggleDebugWindow(bool withPresetTools);
    void CloseDebugWindow();
    // The open debug window, or null (Debug::DebugWindowOf gives it as the debug tools' window).
    IDebugWindow* GetDebugWindow() const { return mDebugWindow.get(); }
    // The in-house tour editor's window, opened over this build: its controller watches the
    // build's components and holds its tour action and context, so the builder keeps it and
    // destroys it first. Setting one replaces (destroys) the previous one; closing destroys it
    // only when it is still the one given, so a late close of a replaced window changes nothing.
    void SetTutoEditorWindow(std::unique_ptr<juce::Component> window);
    juce::Component* GetTutoEditorWindow() const { return mTutoEditorWindow.get(); }
    void CloseTutoEditorWindow(const juce::Component* window);
    // The missing-sample popup built last (null: none, or destroyed since); the editor registers
    // the samples managers with it.
    // A window-resizer button of the tree (not owned): told of every resolution change while its
    // component lives, so a button destroyed with an old tree is never reached.
    void AddWindowResizer(juce::Component& component, IResolutionListener& resizer);
    void SetSampleMissingPopup(juce::Component* popup) { mSampleMissingPopup = popup; }
    juce::Component* GetSampleMissingPopup() const { return mSampleMissingPopup.getComponent(); }

    // ---- description files
    std::unique_ptr<DescriptionDocument> LoadCheckedXmlFile(const std::string& path);
    std::unique_ptr<DescriptionDocument> OpenXmlFile(const std::string& fileName);
    void ParseXmlFile(const std::string& fileName, const std::function<void(rapidxml::xml_node<>&)>& visitor);
    void BuildTemplateXmlFile(const rapidxml::xml_node<>& node);
    void IncludeXmlFile(const rapidxml::xml_node<>& node);
    // A "lookandfeel" element (null: none) of the root file or an included file. The look and feel
    // is the editor's, shared by every build: only the editor's own build (host 0) sets it, so a
    // part's interface built into a slot view leaves the main description's colours and fonts.
    bool ReadLookAndFeel(const rapidxml::xml_node<>* node);

    // ---- phases reached from included files and other steps
    bool BuildActionsNode(const rapidxml::xml_node<>& node);
    void BuildResolutionsNode(const rapidxml::xml_node<>* node);
    bool BuildSharedComponentsNode(const rapidxml::xml_node<>& node);
    void RegisterComponent(SmartComponent& parent, std::unique_ptr<SmartComponent> component,
                           const rapidxml::xml_node<>& node);

    // The component the tag's creator makes, or null when no creator and no hook makes it.
    std::unique_ptr<SmartComponent> ComponentFactory(const rapidxml::xml_node<>& node, const std::string& tag,
                                                     const std::string& name, bool& buildChildren);

    // ---- state
    // Empty after a build that succeeded; the reason of the failure otherwise.
    const std::string& GetLastError() const { return mLastError; }
    const std::string& GetGuiFile() const { return mGuiFile; }
    const std::string& GetInstrumentName() const { return mInstrumentName; }
    const std::string& GetCurrentFile() const { return mCurrentFile; }
    SShared& GetContext() { return mShared; }
    const SShared& GetContext() const { return mShared; }
    SmartComponent* GetRootView() const { return mRootView; }
    IMidiAssignmentManager* GetMidiAssignmentManager() const override { return mMidiAssignmentManager; }
    BaseView* GetBaseView() const { return mBaseView; }
    void SetBaseView(BaseView* view) { mBaseView = view; }
    void SetPerformanceRecorder(Performance::IPerformanceManager* recorder) { mPerformanceRecorder = recorder; }
    const std::map<std::string, std::int32_t>& GetComponentBuildTimes() const { return mComponentBuildTimes; }
    const std::map<std::string, std::int32_t>& GetActionBuildTimes() const { return mActionBuildTimes; }
    // Microseconds of the last build's components and actions together.
    std::int64_t GetComponentsAndActionsTime() const;
    const std::vector<SmartComponent*>& GetLayouts() const { return mLayouts; }

    // Flag value that makes parameter-name resolution strict in derived builders.
    static constexpr std::uint64_t kStrictParamNames = 2;
    std::uint64_t mFlags = 0;

private:
    friend class BuilderStepsHost;

    void SelectSkin();
    void ScanSkins(const std::string& folder, std::vector<std::string>& subSkins);
    void BuildComponentsPhase(const rapidxml::xml_node<>& root, const rapidxml::xml_node<>* componentsNode);
    void PlaceMessageManager();
    void InitAfterAllGuiLoaded();
    void ReportTimes() const;
    void DetachListener(ISmartComponentListener* listener, bool clearDebugMarks);
    void AttachListener(ISmartComponentListener& listener, bool setDebugMarks);
    void WriteUsedComponents() const;
    void UpdatePreviousChildVariables(SmartComponent& parent);
    void BuildActionChild(const rapidxml::xml_node<>& node);
    void BuildConnect(const rapidxml::xml_node<>& node);
    void BuildMultiConnect(const rapidxml::xml_node<>& node);
    void RegisterAction(std::unique_ptr<ISmartComponentListener> action, const std::string& title);
    std::string ResolveName(std::string_view text) const;
    std::optional<DisplayInfo> DisplayAt(juce::Point<int> point) const;
    int IndexOfResolution(const std::string& name) const;
    bool SelectNeighbourResolution(int direction);
    // The index of the size one step up (+1) or down (-1) from the current one; none at either end.
    std::optional<std::size_t> NeighbourResolution(int direction) const;
    // Also the image manager's "__SIZE__": picture names written with it take this folder.
    void SetImageFolder(const std::string& folder);
    double& Variable(std::string_view name);

    // Keeps the shared look and feel alive while this builder and what it builds may use it, so that
    // it goes with its last user instead of at the process's exit, after the toolkit (a root that is
    // no editor view holds no reference of its own). Held as void to keep the look and feel's header
    // out of every user of the builder.
    std::shared_ptr<void> mLookAndFeelRef;
    std::string mGuiFile;
    std::string mInstrumentName;
    std::string mLastError;
    std::string mCurrentFile;
    SmartComponent* mRootView = nullptr;
    std::vector<SmartComponent*> mLayouts;
    SShared mShared;
    std::unique_ptr<SharedComponentsNode> mSharedComponents;
    std::unique_ptr<SmartComponent> mPendingMessageManager;
    std::string mMessageManagerParent;
    std::map<std::string, std::int32_t> mComponentBuildTimes;
    std::map<std::string, std::int32_t> mActionBuildTimes;
    std::int32_t mConstantsTime = 0;
    Performance::IPerformanceManager* mPerformanceRecorder = nullptr;
    std::vector<std::unique_ptr<DescriptionDocument>> mPredefDocuments;
    std::vector<std::unique_ptr<DescriptionDocument>> mTemplateDocuments;
    IPresetManager* mPresetManager = nullptr;
    IMidiAssignmentManager* mMidiAssignmentManager = nullptr;
    // Actions in creation order; destroyed in reverse order, before the context.
    std::vector<std::unique_ptr<ISmartComponentListener>> mOwnedActions;
    std::unique_ptr<AccessibilityLayersManager> mAccessibilityLayers;

    float mScaleFactor = 1.0f;
    BaseView* mBaseView = nullptr;
    bool mInSetResolution = false;
    std::unique_ptr<IParameterController> mSizeController;
    std::string mImageFolder;
    DisplayQuery mDisplayQuery;
    IDebugListener* mDebugListener = nullptr;
    ITutorialEditorListener* mTutorialEditorListener = nullptr;
    std::unique_ptr<IDebugWindow> mDebugWindow;
    std::unique_ptr<juce::Component> mTutoEditorWindow;
    juce::Component::SafePointer<juce::Component> mSampleMissingPopup;
    struct WindowResizerEntry
    {
        juce::Component::SafePointer<juce::Component> mComponent;
        IResolutionListener* mResizer = nullptr;
    };
    std::vector<WindowResizerEntry> mWindowResizers;
};

} // namespace Norvane::JuceNorvaneLib::DeclarativeUI
