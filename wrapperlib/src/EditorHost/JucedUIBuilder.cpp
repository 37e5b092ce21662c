/*
 * Answers the interface builder's questions about one slot of the plug-in: which parameter a name
 * means, which controller drives a widget, which stream, samples manager or undo history stands
 * behind it. Almost nothing is computed here; the overrides pass the request to the services
 * handed over at construction or to the parameter controller generator built from them. The slot
 * number is fixed at construction and picks the instrument, the parameter values and the samples
 * manager. The parameter dump is the one override that does longer work of its own, walking the
 * instrument's descriptors and writing them to a text file.
 */
#include "EditorHost/JucedUIBuilder.h"

#include "Assembly/WidgetLibraryTables.h"
#include "CException.h"
#include "DeclarativeUI/SmartComponent.h"
#include "Dialogs/SampleMissingPopup.h"
#include "MacroViews/MacroWidgetCreators.h"
#include "actions/SamplesManager.h"
#include "HostValues/EditHistory.h"
#include "HostValues/IControllerCore.h"
#include "NorvaneProcessor/StreamRegistry.h"
#include "ParamModel/ParameterModel.h"
#include "EditorHost/ParamNameToId.h"
#include "Params/InstrumentParamDescArray.h"
#include "CLog.h"
#include "stlutils/PlatformFolders.h"

#include <fstream>
#include <iomanip>
#include <string_view>

namespace Norvane::WrapperLib {

using namespace JuceNorvaneLib::DeclarativeUI;

namespace {

constexpr int kDesktopFolder = 3;
constexpr std::string_view kMidiCcHelperName = "MIDI CC helper ";

void WriteParamInfo(std::ostream& out, const ParameterDescriptor& descriptor, ParamId shownId, float value)
{
    // A field width holds for the next output only, so it is set again before each column, while
    // the left alignment stays on the stream. Widths are minimums: a name over 20 characters is
    // written whole and shifts the rest of its line.
    out << "Param: " << std::left << std::setw(20) << descriptor.name << " - Id:" << std::setw(6) << shownId
        << " - Val: " << std::setw(6) << value << "\n";
    if (descriptor.mItemList != nullptr)
        for (const std::string& text : descriptor.mItemList->mTexts)
            out << " ---- " << text << "\n";
}

} // namespace

// The services struct is copied, but its macros, history and streams are references, so those
// objects must outlive the builder. The base is constructed before any member, which is why it
// reads the parameter and not mServices.
JucedUIBuilder::JucedUIBuilder(const EditorBuildServices& services, SmartComponent* rootView, SShared::Host host,
                               std::uint32_t slot)
    : UIBuilder(services.mParams.mCore.GetPresetManager(), &services.mParams.mMidi, rootView, host),
      mServices(services),
      mGenerator(services.mParams),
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
    if (value.mData == nullptr)
        return nullptr;
    // The raw bytes are wrapped in a ParamValue because the registry looks streams up by parameter
    // value.
    ParamValue held;
    held.SetData(value.mData, value.mSize);
    return mServices.mStreams.FindBound(held);
}

JuceNorvaneLib::IUndoSystemGetter* JucedUIBuilder::GetUndoSystemGetter()
{
    return &mServices.mHistory;
}

JuceNorvaneLib::ISamplesManager* JucedUIBuilder::GetSamplesManager()
{
    // Looked up at each call and returned as a plain pointer; the slot's state keeps the
    // ownership.
    return mServices.mParams.mParams.GetSlotState(mSlot).mActions.mSamplesManager.get();
}

void JucedUIBuilder::RegisterWithSamplePopup(SamplesManager& manager, bool refresh)
{
    // The cast gives null both when there is no popup and when it is of another type, so one test
    // covers both.
    auto* popup = dynamic_cast<JuceNorvaneLib::Dialogs::SampleMissingPopup*>(GetSampleMissingPopup());
    if (popup == nullptr)
        return;
    // Added before the reports are asked for, so that the popup is there to hear them.
    popup->AddSamplesManager(&manager);
    if (refresh)
        manager.ReportAllSamples();
}

std::unique_ptr<SmartComponent> JucedUIBuilder::CreateSpecificComponent(const rapidxml::xml_node<>& node,
                                                                       const std::string& name)
{
    const MacroWidgetRequest request{node, name, mServices.mMacros, GetContext(), GetPresetManager()};
    // The tag is passed with its length, since rapidxml can leave names without a terminating
    // zero.
    return CreateMacroWidget(std::string_view(node.name(), node.name_size()), request);
}

void JucedUIBuilder::DumpParameterInfos(bool includeAll)
{
    std::string folder;
    stlutils::GetSpecialFolder(kDesktopFolder, folder);
    std::ofstream out(folder + "/param.txt", std::ios::out | std::ios::trunc);
    NORVANE_LOG("gui", CLog::Notice, "Parameters Infos");
    const IControllerCore& core = mServices.mParams.mCore;
    const InstrumentId instrument = core.GetSlotInstrument(mSlot, core.IsAsyncLoadOnCallingThread());
    // An instrument without descriptors still leaves a file, emptied by the truncation, and both
    // log lines.
    if (const ParameterDescriptors* descriptors = FindParameterDescriptors(instrument))
    {
        // The id written is the instrument's own; the value is the slot's, so that a part's list
        // shows the part and not the main instrument.
        const auto write = [&](ParamId id) {
            // A slot without a value for the parameter is written as 0, which looks the same in
            // the file as a real zero.
            const std::optional<ParamValue> value = mServices.mParams.mParams.GetParamValue(MakeSlotParamId(id, mSlot));
            WriteParamInfo(out, descriptors->GetDescriptor(id), id, value ? value->GetFloat() : 0.0f);
        };
        for (std::size_t i = 0; i < descriptors->GetNbVstParams(); ++i)
        {
            const auto id = static_cast<ParamId>(i);
            if (includeAll || descriptors->GetDescriptor(id).name.find(kMidiCcHelperName) == std::string::npos)
                write(id);
        }
        // Internal ids are the index with the internal bit set, so index 2 becomes
        // kInternalParamBit | 2. The MIDI helper filter is not applied to them.
        for (std::size_t j = 0; j < descriptors->GetNbInternalParams(); ++j)
            write(kInternalParamBit | static_cast<ParamId>(j));
    }
    NORVANE_LOG("gui", CLog::Notice, "Parameters Infos Done");
}

void JucedUIBuilder::RetargetParameterController(IParameterController* controller, std::uint32_t paramId)
{
    mGenerator.RetargetParameterController(controller, paramId);
}

std::uint32_t JucedUIBuilder::GetParamIdFromName(std::string_view componentName, std::string_view paramName,
                                                 bool& internal)
{
    const ParamId id = GetFunParamNameToId(mServices.mParams.mCore, mSlot)(std::string(paramName));
    // Without the strict option a name the slot does not have binds nothing (rather than the first
    // parameter of the instrument, which the widget would then move), and the caller's kind stays.
    if ((mFlags & kStrictParamNames) == 0)
        return id;
    // The caller's kind names what the description asked for.
    if (id == kNoParamId)
        throw CException(std::string(internal ? "Internal" : "Vst") + " Parameter (name:" + std::string(paramName) +
                             ",idx:-1) not defined for component " + std::string(componentName),
                         __FILE__, __LINE__);
    // Overwritten only after the error text above has read the caller's kind: a missing "Cutoff"
    // asked for as not internal by "knob1" reads "Vst Parameter (name:Cutoff,idx:-1) not defined
    // for component knob1".
    internal = IsInternalParamId(id);
    return id;
}

} // namespace Norvane::WrapperLib
