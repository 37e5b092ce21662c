/*
 * Ties the building of widgets from an XML description to one controller and one of its slots.
 * Parameter names resolve within that slot and the samples manager comes from that slot's state,
 * whereas parameter controllers come from the generator, which can also move an existing one to
 * another parameter. Nothing is cached here: undo, samples and stream lookups go back to the
 * controller at each call.
 */
#include "VST3/JucedUIBuilder.h"

#include "Assembly/WidgetLibraryTables.h"
#include "CException.h"
#include "DeclarativeUI/SmartComponent.h"
#include "Dialogs/SampleMissingPopup.h"
#include "MacroViews/MacroWidgetCreators.h"
#include "VST3/BaseController.h"
#include "actions/SamplesManager.h"
#include "VST3/ParamNameToId.h"

namespace Norvane::WrapperLib {

using namespace JuceNorvaneLib::DeclarativeUI;

JucedUIBuilder::JucedUIBuilder(BaseController& controller, SmartComponent* rootView, SShared::Host host,
                               std::uint32_t slot)
    : UIBuilder(controller.GetPresetManager(), &controller, rootView, host),
      mController(controller),
      mGenerator(controller),
      mSlot(slot)
{
    // The plug-in's builds read the widget library's tables: installed with its first builder.
    JuceNorvaneLib::Assembly::InstallWidgetLibraryTables();
}

std::unique_ptr<IParameterController> JucedUIBuilder::CreateParameterController(std::uint32_t paramId,
                                                                               SmartComponent* owner,
                                                                               IViewControlled* listener)
{
    return mGenerator.CreateParameterController(paramId, owner, listener);
}

JuceNorvaneLib::FeedbackStream* JucedUIBuilder::FindFeedbackStream(const IParameterController::DataView& value)
{
    // A view without data has no value to look up, so it ends here before a ParamValue is filled
    // from it.
    if (value.mData == nullptr)
        return nullptr;
    // The controller looks streams up by ParamValue, so the raw bytes and their size are first put
    // into one that lives only for this call.
    ParamValue held;
    held.SetData(value.mData, value.mSize);
    return mController.FindBoundStream(held);
}

JuceNorvaneLib::IUndoSystemGetter* JucedUIBuilder::GetUndoSystemGetter()
{
    return &mController.GetUndoSystemGetter();
}

JuceNorvaneLib::ISamplesManager* JucedUIBuilder::GetSamplesManager()
{
    // The slot state keeps the manager in a smart pointer and remains its owner; the caller gets a
    // plain pointer, which is null if the slot has none.
    return mController.Params().GetSlotState(mSlot).mActions.mSamplesManager.get();
}

void JucedUIBuilder::RegisterWithSamplePopup(SamplesManager& manager, bool refresh)
{
    // A missing popup and a popup of another type both give null here. The manager is then neither
    // registered nor asked to report, even with refresh set.
    auto* popup = dynamic_cast<JuceNorvaneLib::Dialogs::SampleMissingPopup*>(GetSampleMissingPopup());
    if (popup == nullptr)
        return;
    // Added before the report below, so that the popup already knows the manager when its samples
    // are reported.
    popup->AddSamplesManager(&manager);
    if (refresh)
        manager.ReportAllSamples();
}

std::unique_ptr<SmartComponent> JucedUIBuilder::CreateSpecificComponent(const rapidxml::xml_node<>& node,
                                                                       const std::string& name)
{
    const MacroWidgetRequest request{node, name, mController.GetParamMappingMgr(), GetContext(), GetPresetManager()};
    // The name is passed with its length because rapidxml, depending on its parse flags, may leave
    // names without a terminating zero.
    return CreateMacroWidget(std::string_view(node.name(), node.name_size()), request);
}

void JucedUIBuilder::RetargetParameterController(IParameterController* controller, std::uint32_t paramId)
{
    mGenerator.RetargetParameterController(controller, paramId);
}

std::uint32_t JucedUIBuilder::GetParamIdFromName(std::string_view componentName, std::string_view paramName,
                                                 bool& internal)
{
    // The lookup function is made for this slot and used at once. In strict mode an unknown name
    // "Foo" on component "Knob", with internal false on entry, throws "Vst Parameter
    // (name:Foo,idx:-1) not defined for component Knob".
    const ParamId id = GetFunParamNameToId(mController, mSlot)(std::string(paramName));
    // Without the strict option a name the slot does not have binds nothing (rather than the first
    // parameter of the instrument, which the widget would then move), and the caller's kind stays.
    if ((mFlags & kStrictParamNames) == 0)
        return id;
    // The caller's kind names what the description asked for.
    if (id == kNoParamId)
        throw CException(std::string(internal ? "Internal" : "Vst") + " Parameter (name:" + std::string(paramName) +
                             ",idx:-1) not defined for component " + std::string(componentName),
                         __FILE__, __LINE__);
    // The id found decides the kind, so a description that asked for the other kind has its flag
    // corrected for the caller.
    internal = IsInternalParamId(id);
    return id;
}

} // namespace Norvane::WrapperLib
