// The VST2 adapter around the real plug-in object, made through a factory of the test's own: what
// the object learns of its VST2 host.

#include "Macros/MacroHosting.h"
#include "EngineHosting/EngineHost.h"
#include "Macros/ParamMappingMgr.h"
#include "MidiMapping/MidiMapping.h"
#include "NKS/NKSHostChannel.h"
#include "Messages/CallOnMessageThread.h"
#include "VST2/Vst2Wrapper.h"
#include "HostValues/IControllerCore.h"
#include "VST3/BaseController.h"

#include "NorvaneProcessor/ProcessDataManager.h"
#include "NorvaneProcessor/ProcessorDescriptors.h"
#include "ParamModel/BaseParameter.h"
#include "Params/InstrumentParamDescArray.h"
#include "Resources.h"
#include "InProcessInstrumentFolders.h"
#include "TempFolder.h"
#include "Services/ProductInfo.h"
#include "AllocationCounter.h"
#include "LockCounter.h"
#include "LogTestSupport.h"
#include "HostLink/HostLink.h"
#include "HostLink/WrapperHostNames.h"
#include "Slots/SlotHosting.h"

#include <pluginterfaces/base/ustring.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

using namespace Norvane;
using namespace Norvane::WrapperLib;
using namespace Steinberg;

namespace {

// An editor view as the host's window sees it; the instrument's own editor is not built yet.
class RecordingView final : public IPlugView
{
public:
    tresult PLUGIN_API isPlatformTypeSupported(FIDString type) override
    {
        return std::strcmp(type, "X11EmbedWindowID") == 0 ? kResultTrue : kResultFalse;
    }
    tresult PLUGIN_API attached(void* parent, FIDString type) override
    {
        calls.push_back(std::string("attached ") + type + (parent != nullptr ? " window" : " none"));
        return kResultOk;
    }
    tresult PLUGIN_API removed() override
    {
        calls.push_back("removed");
        return kResultOk;
    }
    tresult PLUGIN_API onWheel(float) override { return kResultFalse; }
    tresult PLUGIN_API onKeyDown(char16, int16, int16) override { return kResultFalse; }
    tresult PLUGIN_API onKeyUp(char16, int16, int16) override { return kResultFalse; }
    tresult PLUGIN_API getSize(ViewRect* size) override
    {
        *size = mSize;
        return kResultOk;
    }
    tresult PLUGIN_API onSize(ViewRect* size) override
    {
        mSize = *size;
        calls.push_back("onSize " + std::to_string(size->getWidth()) + "x" + std::to_string(size->getHeight()));
        return kResultOk;
    }
    tresult PLUGIN_API onFocus(TBool) override { return kResultOk; }
    tresult PLUGIN_API setFrame(IPlugFrame* frame) override
    {
        mFrame = frame;
        return kResultOk;
    }
    tresult PLUGIN_API canResize() override { return kResultTrue; }
    tresult PLUGIN_API checkSizeConstraint(ViewRect*) override { return kResultOk; }
    tresult PLUGIN_API queryInterface(const TUID iid, void** obj) override
    {
        QUERY_INTERFACE(iid, obj, FUnknown::iid, IPlugView)
        QUERY_INTERFACE(iid, obj, IPlugView::iid, IPlugView)
        *obj = nullptr;
        return kNoInterface;
    }
    uint32 PLUGIN_API addRef() override { return ++mReferences; }
    uint32 PLUGIN_API release() override { return --mReferences; }

    std::vector<std::string> calls;
    IPlugFrame* mFrame = nullptr;
    ViewRect mSize{0, 0, 640, 480};
    uint32 mReferences = 0;
};

// Runs what a case armed, once each, in the order armed.
void RunArmed(std::vector<std::function<void()>>& armed)
{
    for (const std::function<void()>& call : std::exchange(armed, {}))
        call();
}

// Stands between the plug-in and the VST2 face as the handler the plug-in tells of its values:
// what a case arms runs just before the face hears that a load changed values, when the load has
// handed them to the engine already.
class HandlerInTheMiddle final : public Vst::IComponentHandler
{
public:
    explicit HandlerInTheMiddle(Vst::IComponentHandler& face) : mFace(face) {}

    tresult PLUGIN_API beginEdit(Vst::ParamID id) override { return mFace.beginEdit(id); }
    tresult PLUGIN_API performEdit(Vst::ParamID id, Vst::ParamValue value) override
    {
        return mFace.performEdit(id, value);
    }
    tresult PLUGIN_API endEdit(Vst::ParamID id) override { return mFace.endEdit(id); }
    tresult PLUGIN_API restartComponent(int32 flags) override
    {
        if ((flags & Vst::kParamValuesChanged) != 0)
            RunArmed(asValuesChangedAreTold);
        return mFace.restartComponent(flags);
    }
    tresult PLUGIN_API queryInterface(const TUID iid, void** obj) override
    {
        QUERY_INTERFACE(iid, obj, FUnknown::iid, Vst::IComponentHandler)
        QUERY_INTERFACE(iid, obj, Vst::IComponentHandler::iid, Vst::IComponentHandler)
        return mFace.queryInterface(iid, obj);
    }
    uint32 PLUGIN_API addRef() override { return 1; }
    uint32 PLUGIN_API release() override { return 1; }

    std::vector<std::function<void()>> asValuesChangedAreTold;

private:
    Vst::IComponentHandler& mFace;
};

class InspectableController : public BaseController
{
public:
    using BaseController::BaseController;

    // The instrument makes no editor view yet: this one gives the stand-in when it has one.
    IPlugView* PLUGIN_API createView(FIDString name) override
    {
        ++viewRequests;
        if (view == nullptr || std::strcmp(name, Vst::ViewType::kEditor) != 0)
            return nullptr;
        view->addRef();
        return view;
    }
    // The face's handler, reached through the one in the middle.
    tresult PLUGIN_API setComponentHandler(Vst::IComponentHandler* handler) override
    {
        if (handler == nullptr)
            return BaseController::setComponentHandler(nullptr);
        middle = std::make_unique<HandlerInTheMiddle>(*handler);
        return BaseController::setComponentHandler(middle.get());
    }
    // What a case armed runs as a chunk's state arrives (the values queued before it were dropped)
    // and once it is set (the engine runs again).
    tresult PLUGIN_API setComponentState(IBStream* state) override
    {
        RunArmed(asComponentStateArrives);
        return BaseController::setComponentState(state);
    }
    tresult PLUGIN_API setState(IBStream* state) override
    {
        const tresult result = BaseController::setState(state);
        RunArmed(afterStateIsSet);
        return result;
    }
    // Parameter 0 measured in semitones, as pitch parameters are.
    tresult PLUGIN_API getParameterInfo(int32 index, Vst::ParameterInfo& info) override
    {
        const tresult result = BaseController::getParameterInfo(index, info);
        if (result == kResultOk && index == 0)
            Steinberg::UString(info.units, 128).fromAscii("Semitones");
        return result;
    }

    // Counts the reads of a value off the message thread, where the controller changes its values.
    Vst::ParamValue PLUGIN_API getParamNormalized(Vst::ParamID id) override
    {
        if (const juce::MessageManager* manager = juce::MessageManager::getInstanceWithoutCreating();
            manager != nullptr && !manager->isThisTheMessageThread())
            readsOffMessageThread.fetch_add(1);
        return BaseController::getParamNormalized(id);
    }

    // Every program change the instrument is given, as its parameter id and value.
    bool HandleProgramChange(ParamId id, std::int32_t channel, float value) override
    {
        {
            std::lock_guard lock(programChangesMutex);
            programChanges.emplace_back(id, value);
        }
        programChangesChanged.notify_all();
        return BaseController::HandleProgramChange(id, channel, value);
    }
    std::vector<std::pair<ParamId, float>> WaitForProgramChanges(std::size_t count)
    {
        std::unique_lock lock(programChangesMutex);
        programChangesChanged.wait_for(lock, std::chrono::seconds(60), [&] { return programChanges.size() >= count; });
        return programChanges;
    }

    // The parameters each block's changes carry, in order, and the controller mapping questions
    // asked on the thread that hands the effect its events.
    tresult PLUGIN_API process(Vst::ProcessData& data) override
    {
        if (data.inputParameterChanges != nullptr)
        {
            std::lock_guard lock(blockIdsMutex);
            for (int32 i = 0; i < data.inputParameterChanges->getParameterCount(); ++i)
                if (Vst::IParamValueQueue* queue = data.inputParameterChanges->getParameterData(i))
                    blockIds.push_back(queue->getParameterId());
        }
        return BaseController::process(data);
    }
    tresult PLUGIN_API getMidiControllerAssignment(int32 bus, int16 channel, Vst::CtrlNumber number,
                                                   Vst::ParamID& id) override
    {
        if (std::this_thread::get_id() == eventThread.load())
            mappingQuestionsOnEventThread.fetch_add(1);
        return BaseController::getMidiControllerAssignment(bus, channel, number, id);
    }
    std::vector<Vst::ParamID> TakeBlockIds()
    {
        std::lock_guard lock(blockIdsMutex);
        return std::exchange(blockIds, {});
    }

    std::mutex blockIdsMutex;
    std::vector<Vst::ParamID> blockIds;
    std::atomic<std::thread::id> eventThread{};
    std::atomic<int> mappingQuestionsOnEventThread{0};
    std::unique_ptr<HandlerInTheMiddle> middle;
    std::vector<std::function<void()>> asComponentStateArrives;
    std::vector<std::function<void()>> afterStateIsSet;
    RecordingView* view = nullptr;
    int viewRequests = 0;
    std::atomic<int> readsOffMessageThread{0};
    std::mutex programChangesMutex;
    std::condition_variable programChangesChanged;
    std::vector<std::pair<ParamId, float>> programChanges;
};

// Makes the instrument class only, and keeps the object it made.
class OneClassFactory final : public IPluginFactory
{
public:
    explicit OneClassFactory(std::string modulePath) : mModulePath(std::move(modulePath)) {}

    tresult PLUGIN_API getFactoryInfo(PFactoryInfo* info) override
    {
        *info = PFactoryInfo("Norvane", "", "", PFactoryInfo::kUnicode);
        return kResultOk;
    }
    int32 PLUGIN_API countClasses() override { return 1; }
    tresult PLUGIN_API getClassInfo(int32 index, PClassInfo* info) override
    {
        if (index != 0)
            return kInvalidArgument;
        *info = PClassInfo(ProductInfo::kAudioModuleClassId.data(), PClassInfo::kManyInstances, kVstAudioEffectClass,
                           ProductInfo::kName);
        return kResultOk;
    }
    tresult PLUGIN_API createInstance(FIDString cid, FIDString iid, void** obj) override
    {
        if (std::memcmp(cid, ProductInfo::kAudioModuleClassId.data(), 16) != 0)
            return kNoInterface;
        auto* controller = new InspectableController(mModulePath);
        controller->view = view;
        made = controller;
        const tresult result = controller->queryInterface(iid, obj);
        controller->release();
        return result;
    }
    tresult PLUGIN_API queryInterface(const TUID iid, void** obj) override
    {
        QUERY_INTERFACE(iid, obj, FUnknown::iid, IPluginFactory)
        QUERY_INTERFACE(iid, obj, IPluginFactory::iid, IPluginFactory)
        *obj = nullptr;
        return kNoInterface;
    }
    uint32 PLUGIN_API addRef() override { return 1; }
    uint32 PLUGIN_API release() override { return 1; }

    InspectableController* made = nullptr;
    RecordingView* view = nullptr;

private:
    std::string mModulePath;
};

std::string gProduct;
VstIntPtr gNksCallbacks = 0;
std::vector<std::string> gHostCalls;
int gUpdateDisplays = 0;

VstIntPtr Host(AEffect*, int opcode, int index, VstIntPtr value, void* ptr, float)
{
    if (opcode == audioMasterVersion)
        return 2400;
    if (opcode == audioMasterCanDo)
        return std::string(static_cast<const char*>(ptr)) == "NIMKPIVendorSpecificCallbacks" ? gNksCallbacks : 0;
    if (opcode == audioMasterSizeWindow)
    {
        gHostCalls.push_back("sizeWindow " + std::to_string(index) + "x" + std::to_string(value));
        return 1;
    }
    if (opcode == audioMasterGetProductString && !gProduct.empty())
    {
        std::strcpy(static_cast<char*>(ptr), gProduct.c_str());
        return 1;
    }
    if (opcode == audioMasterBeginEdit)
        gHostCalls.push_back("begin " + std::to_string(index));
    else if (opcode == audioMasterAutomate)
        gHostCalls.push_back("automate " + std::to_string(index));
    else if (opcode == audioMasterEndEdit)
        gHostCalls.push_back("end " + std::to_string(index));
    else if (opcode == Vst2::kHostUpdateDisplay)
        ++gUpdateDisplays;
    return 0;
}

// The VST2 index of the parameter the host names so.
int IndexNamed(AEffect* effect, const std::string& name)
{
    for (int i = 0; i < effect->numParams; ++i)
    {
        std::array<char, 64> text{};
        effect->dispatcher(effect, effGetParamName, i, 0, text.data(), 0.0f);
        if (name == text.data())
            return i;
    }
    ADD_FAILURE() << "no parameter " << name;
    return 0;
}

// The VST2 index of the parameter of this id: the VST2 face keeps the index the controller gives it.
int ControllerIndexOf(BaseController& controller, ParamId id)
{
    for (int32 i = 0; i < controller.getParameterCount(); ++i)
        if (Vst::ParameterInfo info{}; controller.getParameterInfo(i, info) == kResultOk && info.id == id)
            return static_cast<int>(i);
    ADD_FAILURE() << "no parameter " << id;
    return -1;
}

class Vst2Wrapped : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CSingleton<InstrumentParamDescArray>::DestroyInstance();
        CSingleton<ProcessorDescriptors>::DestroyInstance();
        CSingleton<Resources>::DestroyInstance();
        std::filesystem::create_directories(mFolder.Path() / "Resources");
        std::filesystem::copy_file(TARSEL_DESCRIPTION_FILE, mFolder.Path() / "Resources" / "Tarsel3.xml");
        std::filesystem::copy_file(std::string(TARSEL_RESOURCES_FOLDER) + "/mapping.pref.xml",
                                   mFolder.Path() / "Resources" / "mapping.pref.xml");
        std::filesystem::create_symlink(TARSEL_PROCESSOR_LIBRARY, mFolder.Path() / "libtarselProcessor.so");
        CSingleton<Resources>::GetInstance().AddNewResourcesPath(mFolder.Slash() + "Resources");
    }
    void TearDown() override
    {
        CSingleton<InstrumentParamDescArray>::DestroyInstance();
        CSingleton<ProcessorDescriptors>::DestroyInstance();
        CSingleton<Resources>::DestroyInstance();
    }

    // An effect of the factory's object for a host that names itself and offers no vendor calls.
    static AEffect* MakeEffect(OneClassFactory& factory)
    {
        gProduct = "Harness Host";
        gNksCallbacks = 0;
        return Vst2Wrapper::Create(&factory, ProductInfo::kAudioModuleClassId.data(),
                                   static_cast<std::int32_t>(ProductInfo::kVst2UniqueId), &Host);
    }

    // Each test's own folders: an instance keeps values such as its MIDI channel in the user's
    // preference file, which the next instance starts from; shared by the suite, a test that chose
    // channel 2 left every later test deaf to its controller moves on channel 1.
    TestSupport::InProcessInstrumentFolders mFolders;
    TestSupport::TempFolder mFolder;
};

// A semitone a VST2 host sets is the semitone the engine plays (24 times the value down to a whole
// step): for each of the 25, also the 7 whose nearest float falls just short of its step, the
// value the instrument holds and the host reads back reaches the step; the host is told nothing of
// it (its own value plays the step it chose, and each value told would be an edit of its project).
TEST_F(Vst2Wrapped, EverySemitoneAHostSetsIsTheSemitoneTheInstrumentHolds)
{
    OneClassFactory factory(mFolder.Slash() + "Tarsel3.so");
    AEffect* effect = MakeEffect(factory);
    ASSERT_NE(effect, nullptr);
    const int index = IndexNamed(effect, "Osc 1 Coarse Tune");
    int raised = 0;
    for (int k = 0; k <= 24; ++k)
    {
        SCOPED_TRACE(k);
        const auto chosen = static_cast<float>(k / 24.0);
        gHostCalls.clear();
        effect->setParameter(effect, index, chosen);
        // A state saved delivers the values the host set first; on the message thread, at once.
        CallOnMessageThread([&] {
            void* chunk = nullptr;
            effect->dispatcher(effect, effGetChunk, 0, 0, &chunk, 0.0f);
        });
        const float held = effect->getParameter(effect, index);
        EXPECT_EQ(static_cast<int>(std::floor(24.0 * static_cast<double>(held))), k) << held;
        raised += held != chosen ? 1 : 0;
        EXPECT_EQ(std::count(gHostCalls.begin(), gHostCalls.end(), "automate " + std::to_string(index)), 0);
    }
    EXPECT_EQ(raised, 7);
    effect->dispatcher(effect, effClose, 0, 0, nullptr, 0.0f);
}

} // namespace

TEST_F(Vst2Wrapped, TheObjectKnowsItsHostAsTheVst2WrapperOnlyWhenTheHostNamesItself)
{
    struct Case
    {
        const char* product;
        const char* hostName;
    };
    for (const Case& c : {Case{"Harness Host", kVst2WrapperName}, Case{"", ""}})
    {
        SCOPED_TRACE(c.product);
        gProduct = c.product;
        OneClassFactory factory(mFolder.Slash() + "Tarsel3.so");
        AEffect* effect = Vst2Wrapper::Create(&factory, ProductInfo::kAudioModuleClassId.data(),
                                              static_cast<std::int32_t>(ProductInfo::kVst2UniqueId), &Host);
        ASSERT_NE(effect, nullptr);
        ASSERT_NE(factory.made, nullptr);
        // The host's own product name is not passed on; the object learns only the wrapper kind.
        EXPECT_EQ(factory.made->Host().GetHostName(), c.hostName);
        // The NKS channel is bound to the effect, never to a VST3 host interface.
        EXPECT_EQ(factory.made->NksChannel().Notifier().GetHostInterface(), nullptr);
        std::string capability = "NKSCallbacks";
        EXPECT_EQ(effect->dispatcher(effect, effCanDo, 0, 0, capability.data(), 0.0f), 1);
        effect->dispatcher(effect, effClose, 0, 0, nullptr, 0.0f);
    }
}

TEST_F(Vst2Wrapped, TheEditorEmbedsTheViewInTheHostsWindowAndAnNksHostSeesSemitonesShort)
{
    struct Case
    {
        VstIntPtr nksCallbacks;
        bool withView;
        bool editor;
        int viewRequestsAtLoad;
        const char* label;
    };
    // Only NKS hosts make the object show a view at load; only they see "semi", and only with an editor.
    for (const Case& c : {Case{0, true, true, 0, "Semiton"}, Case{1, true, true, 1, "semi"},
                          Case{1, false, false, 1, "Semiton"}})
    {
        SCOPED_TRACE(testing::Message() << c.nksCallbacks << " " << c.withView);
        gProduct = "Harness Host";
        gNksCallbacks = c.nksCallbacks;
        gHostCalls.clear();
        RecordingView view;
        OneClassFactory factory(mFolder.Slash() + "Tarsel3.so");
        factory.view = c.withView ? &view : nullptr;
        AEffect* effect = Vst2Wrapper::Create(&factory, ProductInfo::kAudioModuleClassId.data(),
                                              static_cast<std::int32_t>(ProductInfo::kVst2UniqueId), &Host);
        ASSERT_NE(effect, nullptr);
        const auto dispatch = [effect](int opcode, int index, VstIntPtr value, void* ptr) {
            return effect->dispatcher(effect, opcode, index, value, ptr, 0.0f);
        };
        EXPECT_EQ((effect->flags & effFlagsHasEditor) != 0, c.editor);
        EXPECT_EQ(factory.made->viewRequests, c.viewRequestsAtLoad);
        EXPECT_EQ(view.mReferences, 0u) << "the view asked for at load is released at once";
        std::array<char, 16> label;
        label.fill('#');
        dispatch(effGetParamLabel, 0, 0, label.data());
        EXPECT_STREQ(label.data(), c.label);

        if (c.editor)
        {
            ERect* rect = nullptr;
            ASSERT_EQ(dispatch(effEditGetRect, 0, 0, &rect), 1);
            ASSERT_NE(rect, nullptr);
            EXPECT_EQ(rect->right - rect->left, 640);
            EXPECT_EQ(rect->bottom - rect->top, 480);
            EXPECT_EQ(dispatch(effEditOpen, 0, 0, nullptr), 0) << "no window to embed into";
            int window = 0;
            EXPECT_EQ(dispatch(effEditOpen, 0, 0, &window), 1);
            // The view asks for a new size: the host's window follows, then the view.
            ASSERT_NE(view.mFrame, nullptr);
            ViewRect wanted{0, 0, 800, 600};
            EXPECT_EQ(view.mFrame->resizeView(&view, &wanted), kResultOk);
            EXPECT_EQ(gHostCalls, (std::vector<std::string>{"sizeWindow 800x600"}));
            ASSERT_EQ(dispatch(effEditGetRect, 0, 0, &rect), 1);
            EXPECT_EQ(rect->right, 800);
            dispatch(effEditClose, 0, 0, nullptr);
            EXPECT_EQ(view.calls, (std::vector<std::string>{"attached X11EmbedWindowID window", "onSize 800x600",
                                                            "removed"}));
        }
        dispatch(effClose, 0, 0, nullptr);
        EXPECT_EQ(view.mReferences, 0u) << "the view is released with the effect";
    }
}

// A knob turned in the editor, as its parameter controller turns it (a gesture of single-gesture
// edits), reaches a VST2 host as its rules say: begin, the values, end, all at the knob's index.
// A destination the macros drive is no other: the musician's turn of it is an edit of that knob (the
// host's undo names it and takes it back; the value is what the processor plays next), and the
// macro's own edit is the macro's.
TEST_F(Vst2Wrapped, AnEditorEditOfADestinationTheMacrosDriveReachesTheHostAsAnEditOfThatDestination)
{
    gProduct = "Harness Host";
    OneClassFactory factory(mFolder.Slash() + "Tarsel3.so");
    AEffect* effect = Vst2Wrapper::Create(&factory, ProductInfo::kAudioModuleClassId.data(),
                                          static_cast<std::int32_t>(ProductInfo::kVst2UniqueId), &Host);
    ASSERT_NE(effect, nullptr);
    BaseController& controller = *factory.made;
    const ParamId cutoff = *controller.Params().FindParamId(0, "FREQ_FILTRE1");
    const ParamId macro = *controller.Params().FindParamId(0, "Macro1");
    const auto gesture = [&](ParamId id, float value) {
        CallOnMessageThread([&] {
            controller.Changes().BeginEdit(BaseController::kOriginSingleGesture, id);
            controller.Core().SetParamValue(BaseController::kOriginSingleGesture, id, ParamValue(value));
            controller.Changes().EndEdit(BaseController::kOriginSingleGesture, id);
        });
    };
    gesture(cutoff, 0.4f);
    CallOnMessageThread([&] { controller.Macros().Manager().SetMappedParameterModel(macro, cutoff, 1); });
    gHostCalls.clear();
    gUpdateDisplays = 0;
    gesture(macro, 0.5f);
    EXPECT_EQ(gUpdateDisplays, 0) << "the macro's own edit reaches the host as values";
    const std::vector<std::string> macroCalls = gHostCalls;
    EXPECT_FALSE(macroCalls.empty());

    // The VST2 face keeps the index the controller gives the destination.
    const int cutoffIndex = ControllerIndexOf(controller, cutoff);
    ASSERT_GE(cutoffIndex, 0);
    const std::string c = std::to_string(cutoffIndex);
    const std::vector<std::string> asOwnEdit{"begin " + c, "automate " + c, "end " + c};
    gHostCalls.clear();
    gesture(cutoff, 0.6f);
    EXPECT_EQ(gHostCalls, asOwnEdit);
    // A single edit (a value typed, a reset) opens the destination's gesture of its own.
    gHostCalls.clear();
    CallOnMessageThread([&] { controller.Core().SetParamValue(BaseController::kOriginSingleGesture, cutoff, ParamValue(0.7f)); });
    EXPECT_EQ(gHostCalls, asOwnEdit);
    EXPECT_FLOAT_EQ(effect->getParameter(effect, cutoffIndex), 0.7f);
    effect->dispatcher(effect, effClose, 0, 0, nullptr, 0.0f);
}

// A preset loaded in the editor stores its values without announcing them one by one; a VST2 host
// follows only values it is told, and takes each for an edit of its project: it is told every value
// the load changed from what it holds, on the message thread, once.
TEST_F(Vst2Wrapped, APresetLoadedInTheEditorReachesTheHostAsTheValuesItChanged)
{
    OneClassFactory factory(mFolder.Slash() + "Tarsel3.so");
    AEffect* effect = MakeEffect(factory);
    ASSERT_NE(effect, nullptr);
    BaseController& controller = *factory.made;
    // The host reads every value when the instance joins its project.
    for (int i = 0; i < effect->numParams; ++i)
        effect->getParameter(effect, i);
    const int level = IndexNamed(effect, "Amp 1 Level");
    const int cutoff = IndexNamed(effect, "Filter 1 Cutoff");
    ASSERT_LT(cutoff, level);
    const auto load = [&](float levelValue, float cutoffValue) {
        CallOnMessageThread([&] {
            controller.Core().SetParamValue(BaseController::kOriginSilent, *controller.Params().FindParamId(0, "VOLUME_VCA1"),
                                            ParamValue(levelValue));
            controller.Core().SetParamValue(BaseController::kOriginSilent, *controller.Params().FindParamId(0, "FREQ_FILTRE1"),
                                            ParamValue(cutoffValue));
            controller.Slots().SendSlotValuesToEngine(0);
        });
    };
    ASSERT_NE(effect->getParameter(effect, level), 0.2f);
    gHostCalls.clear();
    load(0.2f, 0.123f);
    // Each an edit of the host's project: between begin and end, as its hosts expect of an edit.
    const std::string c = std::to_string(cutoff);
    const std::string l = std::to_string(level);
    EXPECT_EQ(gHostCalls, (std::vector<std::string>{"begin " + c, "automate " + c, "end " + c, "begin " + l,
                                                    "automate " + l, "end " + l}));
    EXPECT_FLOAT_EQ(effect->getParameter(effect, level), 0.2f);
    gHostCalls.clear();
    load(0.2f, 0.123f);
    EXPECT_EQ(gHostCalls, std::vector<std::string>{}) << "the same values again change nothing the host holds";
    effect->dispatcher(effect, effClose, 0, 0, nullptr, 0.0f);
}

// A value the host just set is still on its way to the instrument when a load in the editor changes
// other values: it stays the host's, and the host is told no edit of it (it chose it).
TEST_F(Vst2Wrapped, AValueTheHostSetNotYetDeliveredStaysTheHostsThroughAPresetLoad)
{
    OneClassFactory factory(mFolder.Slash() + "Tarsel3.so");
    AEffect* effect = MakeEffect(factory);
    ASSERT_NE(effect, nullptr);
    BaseController& controller = *factory.made;
    for (int i = 0; i < effect->numParams; ++i)
        effect->getParameter(effect, i);
    const int level = IndexNamed(effect, "Amp 1 Level");
    const int cutoff = IndexNamed(effect, "Filter 1 Cutoff");
    ASSERT_NE(effect->getParameter(effect, level), 0.625f);
    gHostCalls.clear();
    // One message-thread turn: the host's value cannot be delivered before the load.
    CallOnMessageThread([&] {
        effect->setParameter(effect, level, 0.625f);
        controller.Core().SetParamValue(BaseController::kOriginSilent, *controller.Params().FindParamId(0, "FREQ_FILTRE1"),
                                        ParamValue(0.123f));
        controller.Slots().SendSlotValuesToEngine(0);
    });
    EXPECT_EQ(std::count(gHostCalls.begin(), gHostCalls.end(), "automate " + std::to_string(level)), 0);
    EXPECT_EQ(std::count(gHostCalls.begin(), gHostCalls.end(), "automate " + std::to_string(cutoff)), 1);
    EXPECT_EQ(effect->getParameter(effect, level), 0.625f);
    // Delivered later, the host's value is the instrument's.
    CallOnMessageThread([&] {
        void* chunk = nullptr;
        effect->dispatcher(effect, effGetChunk, 0, 0, &chunk, 0.0f);
    });
    EXPECT_FLOAT_EQ(static_cast<float>(controller.getParamNormalized(*controller.Params().FindParamId(0, "VOLUME_VCA1"))),
                    0.625f);
    effect->dispatcher(effect, effClose, 0, 0, nullptr, 0.0f);
}

// The host's values and a controller's moves the processor applies of its own accord (the host hands
// it the controller as MIDI, assigned here to Amp 1 Level), in one message-thread turn each, so that
// the processor's values reach the controller (the drain of its output values) exactly where the
// steps say: a move is the newer value when the processor had taken the host's last value, the
// musician's last edit and the last load before it applied the move, the older one otherwise,
// whenever the message thread gets to either.
class Vst2MoveOrder
{
public:
    enum class Step
    {
        HostSets,         // the host sets its value
        Block,            // a block: the processor takes the host's values set before it
        BlockWithMove,    // a block carrying the controller: the processor applies the move after the values
        DeliverHostValue, // the controller takes the host's values (as a chunk's read makes it)
        Drain,            // the processor's output values reach the controller
        // The host sets its value, and the processor's output values reach the controller while
        // the effect has numbered the value and not yet marked it on its way.
        HostSetsAsTheMoveIsJudged,
        MusicianEdits, // a turn in the editor: the controller's edit gesture, told to the host
        ChunkLoads,    // the host sets a chunk in which the parameter holds the case's load value
        EditorLoads,   // the editor loads a preset in which the parameter holds the case's load value
        EditorSwapsIn, // the same load staged: its values prepared aside, then made the live ones
        // A preset the editor loads in which other parameters change and this one stays as it was,
        // stored one by one or staged.
        EditorLoadsOthers,
        EditorSwapsInOthers,
        // Armed for the next load: between its values reaching the engine and the host being told
        // of them, the host sets its value, or a block is rendered (in the order armed).
        HostSetsAsTheLoadIsTold,
        BlockAsTheLoadIsTold,
        // Armed for the next chunk: the host sets its value as its state arrives (the values queued
        // before it were dropped), a block is rendered once its state is set.
        HostSetsAsTheChunkArrives,
        BlockAsTheStateIsSet,
        // The controller stores the case's silent value as a load would, and no load follows.
        StoresSilently,
        // The message thread ends its turn: the steps after run in the next one.
        NextTurn,
    };
    struct Case
    {
        const char* name;
        std::vector<Step> steps;
        float hostValue;
        int controllerValue;
        bool moveWins;
        // The musician's edit's value, the value everything ends on when a case makes one.
        std::optional<float> editValue = std::nullopt;
        // The loaded value (a chunk's or a preset's), the value everything ends on when a case loads
        // one and no move comes after the load.
        std::optional<float> loadValue = std::nullopt;
        // The host sets its value once the load's values reached the engine: the host's value is
        // the newer, the one everything ends on.
        bool hostAfterLoad = false;
        // The value a silent store leaves with no load after it: older than the host's value.
        std::optional<float> silentValue = std::nullopt;
    };

    Vst2MoveOrder(AEffect* effect, InspectableController& controller)
        : mEffect(effect), mController(controller), mLevel(IndexNamed(effect, "Amp 1 Level")),
          mLevelId(*controller.Params().FindParamId(0, "VOLUME_VCA1"))
    {
        CallOnMessageThread([&] {
            mController.Midi().SetMIDICCAssigned(static_cast<std::int32_t>(mLevelId), kController, 0, false, true);
        });
        Dispatch(effSetSampleRate, 0, nullptr, 48000.0f);
        Dispatch(effSetBlockSize, kFrames);
        Dispatch(effMainsChanged, 1);
        for (int i = 0; i < mEffect->numParams; ++i)
            mEffect->getParameter(mEffect, i);
    }
    ~Vst2MoveOrder() { Dispatch(effMainsChanged, 0); }
    Vst2MoveOrder(const Vst2MoveOrder&) = delete;
    Vst2MoveOrder& operator=(const Vst2MoveOrder&) = delete;

    void Run(const std::vector<Case>& cases)
    {
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.name);
            const float move = static_cast<float>(c.controllerValue) / 127.0f;
            const float expected = c.moveWins        ? move
                                   : c.editValue     ? *c.editValue
                                   : c.hostAfterLoad ? c.hostValue
                                   : c.loadValue     ? *c.loadValue
                                                     : c.hostValue;
            ASSERT_GT(std::abs(mEffect->getParameter(mEffect, mLevel) - c.hostValue), 1e-3f);
            ASSERT_GT(std::abs(mEffect->getParameter(mEffect, mLevel) - move), 1e-3f);
            if (c.loadValue)
            {
                ASSERT_NO_FATAL_FAILURE(ChunkHolding(*c.loadValue));
            }
            std::ptrdiff_t told = -1;
            float read = -1.0f;
            // Each turn of the message thread runs the steps up to the next NextTurn.
            for (auto first = c.steps.begin(); first != c.steps.end();)
            {
                const auto last = std::find(first, c.steps.end(), Step::NextTurn);
                CallOnMessageThread([&] {
                    if (first == c.steps.begin())
                        gHostCalls.clear();
                    for (auto step = first; step != last; ++step)
                        Take(*step, c);
                    if (last == c.steps.end())
                    {
                        told = std::count(gHostCalls.begin(), gHostCalls.end(), "automate " + std::to_string(mLevel));
                        read = mEffect->getParameter(mEffect, mLevel);
                    }
                });
                first = last == c.steps.end() ? last : std::next(last);
            }
            EXPECT_TRUE(mController.middle->asValuesChangedAreTold.empty() && mController.asComponentStateArrives.empty() &&
                        mController.afterStateIsSet.empty())
                << "a step armed for a load no load came to";
            mController.middle->asValuesChangedAreTold.clear();
            mController.asComponentStateArrives.clear();
            mController.afterStateIsSet.clear();
            // What the host is told after a chunk is the chunk's own affair (the values it owes).
            if (!c.loadValue)
            {
                EXPECT_EQ(told, (c.moveWins ? 1 : 0) + (c.editValue ? 1 : 0))
                    << "the host is told the edit, and the move only when it is the newer value";
            }
            EXPECT_NEAR(read, expected, 1e-4f) << "the host reads another value";
            float held = -1.0f;
            CallOnMessageThread([&] {
                Take(Step::DeliverHostValue, c);
                held = static_cast<float>(mController.getParamNormalized(mLevelId));
                read = mEffect->getParameter(mEffect, mLevel);
            });
            EXPECT_NEAR(held, expected, 1e-4f) << "the controller holds another value";
            EXPECT_NEAR(read, expected, 1e-4f) << "the host reads another value once everything is delivered";
            EXPECT_NEAR(ProcessorValue(), expected, 1e-4f) << "the processor holds another value";
        }
    }

private:
    static constexpr int kFrames = 256;
    static constexpr int kController = 20;

    VstIntPtr Dispatch(int opcode, VstIntPtr value = 0, void* ptr = nullptr, float opt = 0.0f)
    {
        return mEffect->dispatcher(mEffect, opcode, 0, value, ptr, opt);
    }

    void Take(Step step, const Case& c)
    {
        switch (step)
        {
        case Step::HostSets:
            mEffect->setParameter(mEffect, mLevel, c.hostValue);
            return;
        case Step::BlockWithMove:
        {
            VstMidiEvent event{};
            event.type = kVstMidiType;
            event.byteSize = sizeof(VstMidiEvent);
            event.midiData[0] = static_cast<char>(0xB0);
            event.midiData[1] = static_cast<char>(kController);
            event.midiData[2] = static_cast<char>(c.controllerValue);
            std::vector<std::uint8_t> storage(sizeof(VstEvents) + sizeof(VstEvent*));
            auto* list = reinterpret_cast<VstEvents*>(storage.data());
            list->numEvents = 1;
            list->events[0] = reinterpret_cast<VstEvent*>(&event);
            Dispatch(effProcessEvents, 0, list);
            Render();
            return;
        }
        case Step::Block:
            Render();
            return;
        case Step::DeliverHostValue:
        {
            void* chunk = nullptr;
            Dispatch(effGetChunk, 0, &chunk);
            return;
        }
        case Step::Drain:
            mController.Engine().ProcessData()->timerCallback();
            return;
        case Step::ChunkLoads:
            ASSERT_EQ(Dispatch(effSetChunk, static_cast<VstIntPtr>(mChunk.size()), mChunk.data()), 1);
            return;
        case Step::EditorLoads:
            // As a preset load stores its values: silently, then all at once to the engine and the
            // host.
            mController.Core().SetParamValue(BaseController::kOriginSilent, mLevelId, ParamValue(*c.loadValue));
            mController.Slots().SendSlotValuesToEngine(0);
            return;
        case Step::EditorSwapsIn:
        {
            // As a staged load makes its values the live ones, none of them stored one by one.
            mController.Slots().DiscardLoadingSet(0);
            BaseParameter* loading = mController.Params().FindParamInterface(mLevelId, 1);
            ASSERT_NE(loading, nullptr);
            loading->StoreValue(ParamValue(*c.loadValue), BaseController::kOriginSilent);
            mController.Slots().SwapSlotSets(0, true);
            mController.Slots().SyncLoadingSetAfterLoad(0);
            mController.Slots().SendSlotValuesToEngine(0);
            return;
        }
        case Step::EditorLoadsOthers:
        {
            const ParamId cutoff = *mController.Params().FindParamId(0, "FREQ_FILTRE1");
            const auto was = static_cast<float>(mController.getParamNormalized(cutoff));
            mController.Core().SetParamValue(BaseController::kOriginSilent, cutoff, ParamValue(was < 0.5f ? 0.75f : 0.25f));
            mController.Slots().SendSlotValuesToEngine(0);
            return;
        }
        case Step::EditorSwapsInOthers:
        {
            const ParamId cutoff = *mController.Params().FindParamId(0, "FREQ_FILTRE1");
            const auto was = static_cast<float>(mController.getParamNormalized(cutoff));
            mController.Slots().DiscardLoadingSet(0);
            BaseParameter* loading = mController.Params().FindParamInterface(cutoff, 1);
            ASSERT_NE(loading, nullptr);
            loading->StoreValue(ParamValue(was < 0.5f ? 0.75f : 0.25f), BaseController::kOriginSilent);
            mController.Slots().SwapSlotSets(0, true);
            mController.Slots().SyncLoadingSetAfterLoad(0);
            mController.Slots().SendSlotValuesToEngine(0);
            return;
        }
        case Step::HostSetsAsTheLoadIsTold:
            mController.middle->asValuesChangedAreTold.push_back([this, &c] { Take(Step::HostSets, c); });
            return;
        case Step::BlockAsTheLoadIsTold:
            mController.middle->asValuesChangedAreTold.push_back([this] { Render(); });
            return;
        case Step::HostSetsAsTheChunkArrives:
            mController.asComponentStateArrives.push_back([this, &c] { Take(Step::HostSets, c); });
            return;
        case Step::BlockAsTheStateIsSet:
            mController.afterStateIsSet.push_back([this] { Render(); });
            return;
        case Step::StoresSilently:
            mController.Core().SetParamValue(BaseController::kOriginSilent, mLevelId, ParamValue(*c.silentValue));
            return;
        case Step::NextTurn:
            return;
        case Step::MusicianEdits:
            mController.Changes().BeginEdit(BaseController::kOriginSingleGesture, mLevelId);
            mController.Core().SetParamValue(BaseController::kOriginSingleGesture, mLevelId, ParamValue(*c.editValue));
            mController.Changes().EndEdit(BaseController::kOriginSingleGesture, mLevelId);
            return;
        case Step::HostSetsAsTheMoveIsJudged:
            sInWindow = this;
            Vst2HostValueOrder::SetWindowHookForTests(
                [](std::size_t) { sInWindow->mController.Engine().ProcessData()->timerCallback(); });
            mEffect->setParameter(mEffect, mLevel, c.hostValue);
            Vst2HostValueOrder::SetWindowHookForTests(nullptr);
            sInWindow = nullptr;
            return;
        }
    }

    static inline Vst2MoveOrder* sInWindow = nullptr;

    // Keeps a chunk of the instrument with the parameter at this value, the instrument left as it was.
    void ChunkHolding(float value)
    {
        const auto hold = [&](float level) {
            mController.Core().SetParamValue(BaseController::kOriginSilent, mLevelId, ParamValue(level));
            mController.Slots().SendSlotValuesToEngine(0);
            Render();
        };
        CallOnMessageThread([&] {
            const float was = static_cast<float>(mController.getParamNormalized(mLevelId));
            hold(value);
            void* chunk = nullptr;
            const VstIntPtr size = Dispatch(effGetChunk, 0, &chunk);
            ASSERT_GT(size, 0);
            mChunk.assign(static_cast<const std::uint8_t*>(chunk), static_cast<const std::uint8_t*>(chunk) + size);
            hold(was);
        });
    }

    // The value the processor plays the parameter at, after a block.
    float ProcessorValue()
    {
        Render();
        return mController.Engine().ProcessData()->ReadCachedValue(mLevelId);
    }

    void Render()
    {
        std::vector<float*> inputs{mChannels[0].data(), mChannels[1].data()};
        std::vector<float*> outputs{mChannels[2].data(), mChannels[3].data()};
        mEffect->processReplacing(mEffect, inputs.data(), outputs.data(), kFrames);
    }

    AEffect* mEffect;
    InspectableController& mController;
    int mLevel;
    ParamId mLevelId;
    std::vector<std::vector<float>> mChannels{4, std::vector<float>(kFrames)};
    std::vector<std::uint8_t> mChunk;
};

// A controller the host hands the processor as MIDI moves a parameter whose value the host set just
// before, while the controller has not taken the host's value yet (its message thread was busy).
// A move the processor applied after the block that took the host's value (or in it, the values
// taken at its start) is the newer value: the processor plays it, the host is told it, reads it,
// and the host's value delivered later does not bring the parameter back. A move applied before the
// host set its value is the older one: the host's value stays, untold.
TEST_F(Vst2Wrapped, AControllerMoveAfterTheBlockThatTookTheHostsValueIsTheValueEvenBeforeTheControllerTookTheHosts)
{
    OneClassFactory factory(mFolder.Slash() + "Tarsel3.so");
    AEffect* effect = MakeEffect(factory);
    ASSERT_NE(effect, nullptr);
    {
        using enum Vst2MoveOrder::Step;
        Vst2MoveOrder order(effect, *factory.made);
        order.Run({{"the move after the block that took the host's value", {HostSets, Block, BlockWithMove, Drain},
                    0.625f, 40, true},
                   {"the move in the block that took the host's value", {HostSets, BlockWithMove, Drain}, 0.875f, 24,
                    true},
                   {"the move before the host's value", {BlockWithMove, HostSets, Drain}, 0.375f, 56, false}});
    }
    effect->dispatcher(effect, effClose, 0, 0, nullptr, 0.0f);
}

// A move the processor applied before the block that took a newer host value reaches the controller
// only after that block: it is judged by what the processor had taken when it applied it, not by
// what it has taken when the message thread gets to it. The host's value stays, at the processor,
// the controller and the host, untold, and a controller that took the host's value first and the
// move after is given the host's value back; a musician's edit made after the host's value is the
// value the processor, the controller and the host end on.
TEST_F(Vst2Wrapped, AControllerMoveThatReachesTheControllerAfterANewerHostValueWasTakenLeavesTheHostsValue)
{
    OneClassFactory factory(mFolder.Slash() + "Tarsel3.so");
    AEffect* effect = MakeEffect(factory);
    ASSERT_NE(effect, nullptr);
    {
        using enum Vst2MoveOrder::Step;
        Vst2MoveOrder order(effect, *factory.made);
        order.Run({{"the host's value still on its way to the controller", {BlockWithMove, HostSets, Block, Drain},
                    0.625f, 40, false},
                   {"the host's value delivered to the controller before the move",
                    {BlockWithMove, HostSets, Block, DeliverHostValue, Drain}, 0.875f, 24, false},
                   {"a musician's edit after the host's value was delivered",
                    {BlockWithMove, HostSets, Block, DeliverHostValue, MusicianEdits, Block, Drain}, 0.375f, 56,
                    false, 0.5f},
                   {"a musician's edit while the host's value is on its way",
                    {BlockWithMove, HostSets, Block, MusicianEdits, Block, Drain}, 0.625f, 40, false, 0.25f}});
    }
    effect->dispatcher(effect, effClose, 0, 0, nullptr, 0.0f);
}

// A chunk the host sets after one of its values is newer than that value, whether the processor had
// taken it or not (the chunk throws away what is still queued for it): a controller move the
// processor applies after the chunk is the newest value, and the processor, the controller and the
// host end on it, however late the drain of the processor's output values comes; one applied
// before the chunk leaves everything on the chunk's value. The chunk counts from when its state
// reaches the engine: a host value set while it is applied, before that, is older, whatever block
// comes before the chunk is done; one set after it is newer, even when a block is rendered while
// the engine is silent for the state.
TEST_F(Vst2Wrapped, AChunkSetAfterAHostValueIsNewerThanItAndAMoveAfterTheChunkNewerStill)
{
    OneClassFactory factory(mFolder.Slash() + "Tarsel3.so");
    AEffect* effect = MakeEffect(factory);
    ASSERT_NE(effect, nullptr);
    {
        using enum Vst2MoveOrder::Step;
        Vst2MoveOrder order(effect, *factory.made);
        order.Run({{"a move after the chunk, the host's value still queued when the chunk came",
                    {HostSets, ChunkLoads, BlockWithMove, Drain}, 0.625f, 40, true, std::nullopt, 0.25f},
                   {"a move after the chunk, the host's value taken before it",
                    {HostSets, Block, ChunkLoads, BlockWithMove, Drain}, 0.875f, 24, true, std::nullopt, 0.5f},
                   {"a move before the chunk", {BlockWithMove, HostSets, ChunkLoads, Drain}, 0.375f, 56, false,
                    std::nullopt, 0.75f},
                   {"the host's value set as the chunk arrives, a block once its state is set",
                    {HostSetsAsTheChunkArrives, BlockAsTheStateIsSet, ChunkLoads, Drain}, 0.125f, 72, false,
                    std::nullopt, 0.6f},
                   {"the host's value set once the chunk's values reached the engine, a block once its state is set",
                    {HostSetsAsTheLoadIsTold, BlockAsTheStateIsSet, ChunkLoads, Drain}, 0.625f, 40, false,
                    std::nullopt, 0.3f, true},
                   {"the host's value set once the chunk's values reached the engine, none rendered",
                    {HostSetsAsTheLoadIsTold, ChunkLoads, Drain}, 0.875f, 24, false, std::nullopt, 0.45f, true},
                   {"the host's value set once the chunk's values reached the engine, a block while it is applied",
                    {HostSetsAsTheLoadIsTold, BlockAsTheLoadIsTold, ChunkLoads, Drain}, 0.375f, 56, false,
                    std::nullopt, 0.8f, true}});
    }
    effect->dispatcher(effect, effClose, 0, 0, nullptr, 0.0f);
}

// A musician's edit made after a controller move the processor applied is the newer value, however
// late the move reaches the controller, whether the processor took the edit by then or not: the
// processor, the controller and the host end on the edit, and the host is told the edit alone. A move
// the processor applies after the block that took the edit is newer still.
TEST_F(Vst2Wrapped, AMusiciansEditAfterAControllerMoveIsNewerThanItAndAMoveAfterTheEditNewerStill)
{
    OneClassFactory factory(mFolder.Slash() + "Tarsel3.so");
    AEffect* effect = MakeEffect(factory);
    ASSERT_NE(effect, nullptr);
    {
        using enum Vst2MoveOrder::Step;
        Vst2MoveOrder order(effect, *factory.made);
        order.Run({{"the edit taken by the processor before the move reaches the controller",
                    {BlockWithMove, MusicianEdits, Block, Drain}, 0.625f, 40, false, 0.25f},
                   {"the edit still on its way to the processor when the move reaches the controller",
                    {BlockWithMove, MusicianEdits, Drain}, 0.875f, 24, false, 0.5f},
                   {"a move after the block that took the edit", {MusicianEdits, Block, BlockWithMove, Drain}, 0.375f,
                    56, true, 0.75f}});
    }
    effect->dispatcher(effect, effClose, 0, 0, nullptr, 0.0f);
}

// A preset the editor loads after one of the host's values is newer than that value, whether the
// processor had taken it or not, however late it reaches the controller, and whether the load
// stored its values one by one or made a set prepared aside the live one: the processor, the
// controller and the host end on the preset's value. A controller move the processor applies after
// the load is newer still; one applied before it leaves everything on the preset's value. The load
// counts from when its values reach the engine, not from when the host is told of them: a block in
// between plays the preset's value, and a host value set in between is the newer. A value the
// controller stored silently with no load after it is no value of a later load that leaves the
// parameter as it was: the host's value set after it stays. A load that leaves the parameter as it
// was leaves the host's value set before it too, at the processor as well, whether the processor
// had taken it or not before the load's values went to the engine; one that stores the value the
// parameter holds is the newer value still. A move the processor applied before such a load and
// after the host's last value stays too, however late it reaches the controller; a host value set
// after the move is the newer.
TEST_F(Vst2Wrapped, APresetTheEditorLoadsAfterAHostValueIsNewerThanItAndAMoveAfterTheLoadNewerStill)
{
    OneClassFactory factory(mFolder.Slash() + "Tarsel3.so");
    AEffect* effect = MakeEffect(factory);
    ASSERT_NE(effect, nullptr);
    {
        using enum Vst2MoveOrder::Step;
        Vst2MoveOrder order(effect, *factory.made);
        order.Run({{"the host's value still on its way to the processor when the preset came",
                    {HostSets, EditorLoads, Block, Drain}, 0.625f, 40, false, std::nullopt, 0.2f},
                   {"the host's value taken by the processor, still on its way to the controller",
                    {HostSets, Block, EditorLoads, Drain}, 0.875f, 24, false, std::nullopt, 0.45f},
                   {"a move after the load", {HostSets, EditorLoads, BlockWithMove, Drain}, 0.375f, 56, true,
                    std::nullopt, 0.7f},
                   {"a move before the load", {BlockWithMove, HostSets, EditorLoads, Drain}, 0.125f, 72, false,
                    std::nullopt, 0.3f},
                   {"a staged load, the host's value still on its way to the processor",
                    {HostSets, EditorSwapsIn, Block, Drain}, 0.625f, 40, false, std::nullopt, 0.55f},
                   {"a staged load, the host's value taken by the processor", {HostSets, Block, EditorSwapsIn, Drain},
                    0.875f, 24, false, std::nullopt, 0.15f},
                   {"a block between the load's values reaching the engine and the host being told of them",
                    {HostSets, BlockAsTheLoadIsTold, EditorLoads, Drain}, 0.375f, 56, false, std::nullopt, 0.65f},
                   {"a staged load, a block between its values reaching the engine and the host being told",
                    {HostSets, BlockAsTheLoadIsTold, EditorSwapsIn, Drain}, 0.125f, 72, false, std::nullopt, 0.35f},
                   {"the host's value set once the load's values reached the engine, a block before the host is told",
                    {HostSetsAsTheLoadIsTold, BlockAsTheLoadIsTold, EditorLoads, Drain}, 0.625f, 40, false,
                    std::nullopt, 0.2f, true},
                   {"a silent store no load followed, older than the host's value, then a load of other values",
                    {StoresSilently, NextTurn, HostSets, EditorLoadsOthers, Drain}, 0.875f, 24, false, std::nullopt,
                    std::nullopt, false, 0.4f},
                   {"a load of other values, the host's value still on its way to the processor",
                    {HostSets, EditorLoadsOthers, Block, Drain}, 0.625f, 40, false},
                   {"a load of other values, the host's value taken by the processor, not by the controller",
                    {HostSets, Block, EditorLoadsOthers, Drain}, 0.375f, 56, false},
                   {"a staged load of other values, the host's value taken by the processor, not by the controller",
                    {HostSets, Block, EditorSwapsInOthers, Drain}, 0.125f, 72, false},
                   {"a load of other values, the host's value taken, a block as the host is told of the load",
                    {HostSets, Block, BlockAsTheLoadIsTold, EditorLoadsOthers, Drain}, 0.875f, 24, false},
                   // The preset's value is the one the case before ends on.
                   {"a load that stores the value the parameter holds, the host's value taken by the processor",
                    {HostSets, Block, EditorLoads, Drain}, 0.625f, 40, false, std::nullopt, 0.875f},
                   {"a load of other values, a move before it still on its way to the controller",
                    {BlockWithMove, EditorLoadsOthers, Drain}, 0.375f, 40, true},
                   {"a staged load of other values, a move before it still on its way to the controller",
                    {BlockWithMove, EditorSwapsInOthers, Drain}, 0.625f, 104, true},
                   {"a load of other values, the move in the block that took the host's value, neither delivered",
                    {HostSets, BlockWithMove, EditorLoadsOthers, Drain}, 0.125f, 24, true},
                   {"a load of other values, the host's value set after a move that is still on its way",
                    {BlockWithMove, HostSets, EditorLoadsOthers, Block, Drain}, 0.875f, 72, false}});
    }
    effect->dispatcher(effect, effClose, 0, 0, nullptr, 0.0f);
}

// A move the message thread judges while the host sets a newer value, between the value's
// numbering and its mark as on its way, is the older one: it neither takes the host's value's mark
// away (the host would read the move back) nor is told to the host.
TEST_F(Vst2Wrapped, AControllerMoveJudgedWhileTheHostSetsANewerValueLeavesTheHostsValue)
{
    OneClassFactory factory(mFolder.Slash() + "Tarsel3.so");
    AEffect* effect = MakeEffect(factory);
    ASSERT_NE(effect, nullptr);
    {
        using enum Vst2MoveOrder::Step;
        Vst2MoveOrder order(effect, *factory.made);
        order.Run({{"a move after the host's last value", {BlockWithMove, HostSetsAsTheMoveIsJudged}, 0.625f, 40, false}});
    }
    effect->dispatcher(effect, effClose, 0, 0, nullptr, 0.0f);
}

// A hardware control and the engine move values the host is not told of as edits: the host still
// reads them, saves them beside the chunk, and its replay of the saved values on reopening keeps them.
TEST_F(Vst2Wrapped, ValuesAHardwareControlOrTheEngineGiveAreTheValuesTheHostReadsSavesAndReplays)
{
    OneClassFactory factory(mFolder.Slash() + "Tarsel3.so");
    AEffect* effect = MakeEffect(factory);
    ASSERT_NE(effect, nullptr);
    BaseController& controller = *factory.made;
    for (int i = 0; i < effect->numParams; ++i)
        effect->getParameter(effect, i);
    struct Row
    {
        std::uint32_t origin;
        const char* name;
        const char* id;
        float value;
    };
    const std::array<Row, 2> rows{{{BaseController::kOriginMidiController, "Amp 1 Level", "VOLUME_VCA1", 0.625f},
                                   {BaseController::kOriginEngine, "Filter 1 Cutoff", "FREQ_FILTRE1", 0.375f}}};
    for (const Row& row : rows)
        ASSERT_NE(effect->getParameter(effect, IndexNamed(effect, row.name)), row.value) << row.name;
    CallOnMessageThread([&] {
        for (const Row& row : rows)
            controller.Core().SetParamValue(row.origin, *controller.Params().FindParamId(0, row.id), ParamValue(row.value));
    });
    for (const Row& row : rows)
        EXPECT_FLOAT_EQ(effect->getParameter(effect, IndexNamed(effect, row.name)), row.value) << row.name;

    std::vector<char> chunk;
    CallOnMessageThread([&] {
        void* data = nullptr;
        const auto size = effect->dispatcher(effect, effGetChunk, 0, 0, &data, 0.0f);
        chunk.assign(static_cast<const char*>(data), static_cast<const char*>(data) + size);
    });
    std::vector<float> saved;
    for (int i = 0; i < effect->numParams; ++i)
        saved.push_back(effect->getParameter(effect, i));
    CallOnMessageThread([&] {
        effect->dispatcher(effect, effSetChunk, 0, static_cast<VstIntPtr>(chunk.size()), chunk.data(), 0.0f);
    });
    for (int i = 0; i < effect->numParams; ++i)
        effect->setParameter(effect, i, saved[static_cast<std::size_t>(i)]);
    CallOnMessageThread([&] {
        void* data = nullptr;
        effect->dispatcher(effect, effGetChunk, 0, 0, &data, 0.0f);
    });
    for (const Row& row : rows)
        EXPECT_FLOAT_EQ(static_cast<float>(controller.getParamNormalized(*controller.Params().FindParamId(0, row.id))), row.value)
            << row.name << " after the host's replay";
    effect->dispatcher(effect, effClose, 0, 0, nullptr, 0.0f);
}

TEST_F(Vst2Wrapped, AnEditorEditReachesTheHostAsAGestureOfAutomatedValues)
{
    OneClassFactory factory(mFolder.Slash() + "Tarsel3.so");
    AEffect* effect = MakeEffect(factory);
    ASSERT_NE(effect, nullptr);
    BaseController& controller = *factory.made;
    const ParamId level = *controller.Params().FindParamId(0, "VOLUME_VCA1");
    const int index = IndexNamed(effect, "Amp 1 Level");
    gHostCalls.clear();
    // On the message thread, where the editor's controls edit.
    CallOnMessageThread([&] {
        controller.Changes().BeginEdit(BaseController::kOriginSingleGesture, level);
        for (const float value : {0.3f, 0.35f})
            controller.Core().SetParamValue(BaseController::kOriginSingleGesture, level, ParamValue(value));
        controller.Changes().EndEdit(BaseController::kOriginSingleGesture, level);
    });
    const std::string i = std::to_string(index);
    EXPECT_EQ(gHostCalls, (std::vector<std::string>{"begin " + i, "automate " + i, "automate " + i, "end " + i}));
    EXPECT_FLOAT_EQ(effect->getParameter(effect, index), 0.35f);
    effect->dispatcher(effect, effClose, 0, 0, nullptr, 0.0f);
}

// A program change a VST2 host sends as a MIDI event reaches the instrument as a VST3 host sends it:
// as the value of the program-change parameter of the channel's unit (program / 127), from which the
// instrument selects the preset.
TEST_F(Vst2Wrapped, AMidiProgramChangeReachesTheInstrumentAsItsChannelsProgramChange)
{
    OneClassFactory factory(mFolder.Slash() + "Tarsel3.so");
    AEffect* effect = MakeEffect(factory);
    ASSERT_NE(effect, nullptr);
    InspectableController& controller = *factory.made;
    const ParamId programChange0 = *controller.Params().GetReservedVstParamId(3, 0);
    VstMidiEvent events[2]{};
    const std::array<std::array<std::uint8_t, 2>, 2> messages{{{0xC2, 5}, {0xC0, 127}}};
    // Room for both pointers whatever the header's own array holds.
    std::vector<std::uint8_t> storage(sizeof(VstEvents) + 2 * sizeof(VstEvent*));
    auto* list = reinterpret_cast<VstEvents*>(storage.data());
    list->numEvents = 2;
    for (std::size_t i = 0; i < 2; ++i)
    {
        events[i].type = kVstMidiType;
        events[i].byteSize = sizeof(VstMidiEvent);
        events[i].midiData[0] = static_cast<char>(messages[i][0]);
        events[i].midiData[1] = static_cast<char>(messages[i][1]);
        list->events[i] = reinterpret_cast<VstEvent*>(&events[i]);
    }
    ASSERT_EQ(effect->dispatcher(effect, effProcessEvents, 0, 0, list, 0.0f), 1);
    EXPECT_EQ(controller.WaitForProgramChanges(2),
              (std::vector<std::pair<ParamId, float>>{{programChange0 + 2, 5 / 127.0f}, {programChange0, 1.0f}}));
    effect->dispatcher(effect, effClose, 0, 0, nullptr, 0.0f);
}

// A host sets and reads values on its audio thread while the controller changes its own on the
// message thread: those calls read what the wrapper keeps of the values, never the controller,
// and still see the value the host set.
TEST_F(Vst2Wrapped, TheHostsParameterCallsOnItsAudioThreadReadNoValueOfTheController)
{
    OneClassFactory factory(mFolder.Slash() + "Tarsel3.so");
    AEffect* effect = MakeEffect(factory);
    ASSERT_NE(effect, nullptr);
    InspectableController& controller = *factory.made;
    ASSERT_NE(juce::MessageManager::getInstanceWithoutCreating(), nullptr) << "the calls need a message thread";
    const int level = IndexNamed(effect, "Amp 1 Level");
    const float before = effect->getParameter(effect, level);
    controller.readsOffMessageThread.store(0);
    std::thread audio([&] {
        for (int i = 0; i < effect->numParams; ++i)
            effect->getParameter(effect, i);
        for (const float value : {0.25f, 0.5f, 0.75f})
            effect->setParameter(effect, level, value);
        EXPECT_FLOAT_EQ(effect->getParameter(effect, level), 0.75f);
    });
    audio.join();
    EXPECT_EQ(controller.readsOffMessageThread.load(), 0);
    EXPECT_NE(before, 0.75f);
    effect->dispatcher(effect, effClose, 0, 0, nullptr, 0.0f);
}

// A VST2 host hands the effect its controllers as MIDI events on its audio thread: the effect finds
// the parameter each stands for in what it keeps of the controller's mapping, asks the controller
// nothing there and takes no lock and allocates nothing, even with the MIDI log on (the controller's
// own answer logs each question). When the controller's mapping changes (it listens to channel 2
// alone from then on), what the effect keeps follows.
TEST_F(Vst2Wrapped, ControllerEventsOnTheAudioThreadAskTheControllerNothingAndTakeNoLock)
{
    OneClassFactory factory(mFolder.Slash() + "Tarsel3.so");
    AEffect* effect = MakeEffect(factory);
    ASSERT_NE(effect, nullptr);
    InspectableController& controller = *factory.made;
    const auto dispatch = [effect](int opcode, VstIntPtr value = 0, void* ptr = nullptr, float opt = 0.0f) {
        return effect->dispatcher(effect, opcode, 0, value, ptr, opt);
    };
    dispatch(effSetSampleRate, 0, nullptr, 48000.0f);
    dispatch(effSetBlockSize, 256);
    dispatch(effMainsChanged, 1);
    TestSupport::LogRecorder recorder;
    const TestSupport::ScopedLogCapture capture({{"midi", CLog::Debug}}, &recorder);

    // One block carrying controller 20 on a channel (0-15): the parameters the block handed over.
    const auto blockWithController = [&](int channel, std::size_t& allocations, std::size_t& locks) {
        VstMidiEvent event{};
        event.type = kVstMidiType;
        event.byteSize = sizeof(VstMidiEvent);
        event.midiData[0] = static_cast<char>(0xB0 | channel);
        event.midiData[1] = 20;
        event.midiData[2] = 64;
        std::vector<std::uint8_t> storage(sizeof(VstEvents) + sizeof(VstEvent*));
        auto* list = reinterpret_cast<VstEvents*>(storage.data());
        list->numEvents = 1;
        list->events[0] = reinterpret_cast<VstEvent*>(&event);
        std::vector<std::vector<float>> channels(4, std::vector<float>(256));
        std::vector<float*> inputs{channels[0].data(), channels[1].data()};
        std::vector<float*> outputs{channels[2].data(), channels[3].data()};
        controller.TakeBlockIds();
        std::thread audio([&] {
            controller.eventThread.store(std::this_thread::get_id());
            {
                TestSupport::AllocationCounter allocated;
                TestSupport::LockCounter locked;
                dispatch(effProcessEvents, 0, list);
                allocations = allocated.Count();
                locks = locked.Count();
            }
            effect->processReplacing(effect, inputs.data(), outputs.data(), 256);
            controller.eventThread.store({});
        });
        audio.join();
        return controller.TakeBlockIds();
    };
    const auto helper = [&](int channel) {
        return *controller.Midi().GetFirstCcHelperId() + static_cast<Vst::ParamID>(channel * 130 + 20);
    };
    const auto carries = [](const std::vector<Vst::ParamID>& ids, Vst::ParamID id) {
        return std::find(ids.begin(), ids.end(), id) != ids.end();
    };

    std::size_t allocations = 0;
    std::size_t locks = 0;
    EXPECT_TRUE(carries(blockWithController(0, allocations, locks), helper(0)));
    EXPECT_EQ(allocations, 0u);
    if (TestSupport::LockCounter::Available())
    {
        EXPECT_EQ(locks, 0u);
    }
    EXPECT_EQ(controller.mappingQuestionsOnEventThread.load(), 0);

    // The instrument listens to channel 2 alone: the "MIDI Channel" item of channel 2.
    CallOnMessageThread([&] {
        const ParamId channelId = *controller.Params().GetReservedInternalParamId(ReservedInternal::MidiChannel, 0);
        const auto items = static_cast<float>(controller.Params().GetParamInterface(channelId).GetValueCount());
        ParamValue second(2.5f / items);
        controller.Core().SetParamValue(static_cast<std::uint32_t>(BaseController::kOriginInternal), channelId, second);
    });
    EXPECT_FALSE(carries(blockWithController(0, allocations, locks), helper(0)));
    EXPECT_TRUE(carries(blockWithController(1, allocations, locks), helper(1)));
    dispatch(effMainsChanged, 0);
    effect->dispatcher(effect, effClose, 0, 0, nullptr, 0.0f);
}

// A program-change parameter ignores the value a host sets (a VST2 host sends program changes as
// MIDI events): the host's value is no change of the instrument, and a later preset load tells the
// host only the values the load changed.
TEST_F(Vst2Wrapped, AProgramChangeValueTheHostSetIsNoValueALaterPresetLoadTellsIt)
{
    OneClassFactory factory(mFolder.Slash() + "Tarsel3.so");
    AEffect* effect = MakeEffect(factory);
    ASSERT_NE(effect, nullptr);
    InspectableController& controller = *factory.made;
    for (int i = 0; i < effect->numParams; ++i)
        effect->getParameter(effect, i);
    const ParamId programChange0 = *controller.Params().GetReservedVstParamId(3, 0);
    const int programIndex = ControllerIndexOf(controller, programChange0);
    ASSERT_GE(programIndex, 0);
    ASSERT_LT(programIndex, effect->numParams);
    const float programValue = effect->getParameter(effect, programIndex);
    // Not read back: a host that sets a value takes it for the one the effect holds.
    effect->setParameter(effect, programIndex, programValue == 0.5f ? 0.25f : 0.5f);
    const int level = IndexNamed(effect, "Amp 1 Level");
    gHostCalls.clear();
    CallOnMessageThread([&] {
        controller.Core().SetParamValue(BaseController::kOriginSilent, *controller.Params().FindParamId(0, "VOLUME_VCA1"),
                                        ParamValue(0.2f));
        controller.Slots().SendSlotValuesToEngine(0);
    });
    std::vector<std::string> automated;
    std::copy_if(gHostCalls.begin(), gHostCalls.end(), std::back_inserter(automated),
                 [](const std::string& call) { return call.starts_with("automate"); });
    EXPECT_EQ(automated, std::vector<std::string>{"automate " + std::to_string(level)});
    EXPECT_EQ(effect->getParameter(effect, programIndex), programValue) << "the host's value changed nothing";
    effect->dispatcher(effect, effClose, 0, 0, nullptr, 0.0f);
}
