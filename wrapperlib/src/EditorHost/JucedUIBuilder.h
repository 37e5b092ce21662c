#pragma once

#include "DeclarativeUI/Builder/UIBuilder.h"
#include "EditorHost/EditorParamControllerGenerator.h"
#include "Widgets/Visualizers/StreamSource.h"

#include <memory>
#include <string>

namespace Norvane::WrapperLib {

class EditHistory;
class ParamMappingMgr;
class SamplesManager;
class StreamRegistry;

// What the plug-in's interface builder reaches of the plug-in: the parameter controllers' services
// (the edits, the parameters and their slots, the MIDI assignments, the controller's preset
// manager), the macros its macro widgets edit, the history its undo widgets show, and the streams
// its displays find by the handles their parameters hold.
struct EditorBuildServices
{
    EditorParamServices mParams;
    ParamMappingMgr& mMacros;
    EditHistory& mHistory;
    const StreamRegistry& mStreams;
};

// The plug-in's interface builder: parameter names in the description are those of the slot's
// instrument (slot 0 for the main interface, a part slot for that part's view), and widgets bound
// to parameters get controllers on the services it is handed, and displays bound to stream
// parameters find the live streams by the handles those parameters hold.
//
// Thread: the message thread only.
class JucedUIBuilder : public JuceNorvaneLib::DeclarativeUI::UIBuilder,
                       public JuceNorvaneLib::Widgets::IFeedbackStreamResolver
{
public:
    JucedUIBuilder(const EditorBuildServices& services, JuceNorvaneLib::DeclarativeUI::SmartComponent* rootView,
                   JuceNorvaneLib::DeclarativeUI::SShared::Host host, std::uint32_t slot = 0);
    std::uint32_t GetSlot() const { return mSlot; }

    // The preset browser's page widget of the editor's description.
    static constexpr const char* kPresetBrowserName = "PresetBrowser";
    // Makes the browser's page widget when its page waits to be first shown, so that what opens
    // one of its views from elsewhere (a shortcut, the hardware) finds it attached to the browser.
    void MakeWaitingBrowserPage() const { FindComponent(kPresetBrowserName); }
    std::uint32_t GetProcessorSlot() const override { return mSlot; }

    std::unique_ptr<JuceNorvaneLib::DeclarativeUI::IParameterController> CreateParameterController(
        std::uint32_t paramId, JuceNorvaneLib::DeclarativeUI::SmartComponent* owner,
        JuceNorvaneLib::DeclarativeUI::IViewControlled* listener) override;
    void RetargetParameterController(JuceNorvaneLib::DeclarativeUI::IParameterController* controller,
                                     std::uint32_t paramId) override;
    // No skin setting is read or stored: the instrument ships one look and no "gui_xml/skins/"
    // folder, so the skin list stays empty and a skin choice never gets as far as storing.

    // Writes "param.txt" on the user's desktop: every parameter of the slot's instrument with its
    // id, current value and value names, host-visible ones first; without includeAll the host's
    // MIDI controller helpers are left out. A file that cannot be written is skipped silently.
    void DumpParameterInfos(bool includeAll) override;
    // The instrument's parameter of that name; the not-found id, or with the strict flag a
    // CException naming the parameter and the component, for a name the instrument lacks.
    std::uint32_t GetParamIdFromName(std::string_view componentName, std::string_view paramName,
                                     bool& internal) override;
    // The stream registry's entry of the handle a stream parameter holds; null for any other value.
    JuceNorvaneLib::FeedbackStream* FindFeedbackStream(
        const JuceNorvaneLib::DeclarativeUI::IParameterController::DataView& value) override;
    // The plug-in's history, for the undo widgets of the description.
    JuceNorvaneLib::IUndoSystemGetter* GetUndoSystemGetter() override;
    // The slot's samples manager, for the sample loaders; null for an instrument without samples.
    JuceNorvaneLib::ISamplesManager* GetSamplesManager() override;
    // The description's missing-sample popup, when it has one, hears the manager from now on (once,
    // however often it is asked); refresh also has the manager report every sample's state now.
    void RegisterWithSamplePopup(SamplesManager& manager, bool refresh);
    // The macro widgets ("param-selector", "macro-content-panel") over the plug-in's macro
    // manager; null for any other tag.
    std::unique_ptr<JuceNorvaneLib::DeclarativeUI::SmartComponent> CreateSpecificComponent(
        const rapidxml::xml_node<>& node, const std::string& name) override;

private:
    EditorBuildServices mServices;
    EditorParamControllerGenerator mGenerator;
    std::uint32_t mSlot = 0;
};

} // namespace Norvane::WrapperLib
