/*
 * Tests the plug-in object and its widget binding, DozozOreParamController, in two settings. Tests
 * on BundleFixture build a real BaseController over a temporary folder laid out like the bundle
 * and look at reference counts, interfaces and the standalone notifier; the last one binds widgets
 * to the instrument's own parameters. The plain binding tests use DescriptionsController, an
 * in-memory core whose descriptions the test edits directly before asking the binding. The bundle
 * tests share process-wide singletons, so these are destroyed both before and after each test.
 */
#include "MessageThreadCall.h"
#include "VST3/BaseController.h"
#include "EditorHost/DozozOreParamController.h"
#include "NorvaneProcessor/ProcessorDescriptors.h"
#include "Params/InstrumentParamDescArray.h"
#include "Params/ParamIdLookup.h"
#include "Params/ParameterDescriptor.h"
#include "Resources.h"
#include "Standalone/IStandaloneHost.h"
#include "Standalone/StandaloneHost.h"
#include "TempFolder.h"
#include "HostValues/IControllerCore.h"
#include "Preset/IPresetManager.h"

#include <pluginterfaces/vst/ivsteditcontroller.h>
#include <pluginterfaces/vst/ivstmidicontrollers.h>
#include <pluginterfaces/vst/ivstunits.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <future>
#include <map>
#include <memory>
#include <stdexcept>
#include <vector>

using namespace Norvane;
using namespace Norvane::WrapperLib;
using namespace Steinberg;

namespace {

using TestSupport::OnMessageThread;

// The instrument laid out as in its bundle, for objects built in a test.
class BundleFixture : public ::testing::Test
{
protected:
    // The filesystem calls here throw on failure, so a missing source file fails the test before
    // its body runs.
    void SetUp() override
    {
        // This has to come first: a reset after the last line would drop the resource path
        // together with the Resources singleton that holds it.
        ResetSingletons();
        // copy_file does not create folders, so the target folder must exist before the copies.
        std::filesystem::create_directories(mFolder.Path() / "Resources");
        std::filesystem::copy_file(TARSEL_DESCRIPTION_FILE, mFolder.Path() / "Resources" / "Tarsel3.xml");
        // The macros the description declares take their families from the mapping configuration.
        std::filesystem::copy_file(std::string(TARSEL_RESOURCES_FOLDER) + "/mapping.pref.xml",
                                   mFolder.Path() / "Resources" / "mapping.pref.xml");
        // The library sits beside the module and not under Resources. A link gives it the expected
        // name there without copying it.
        std::filesystem::create_symlink(TARSEL_PROCESSOR_LIBRARY, mFolder.Path() / "libtarselProcessor.so");
        CSingleton<Resources>::GetInstance().AddNewResourcesPath(mFolder.Slash() + "Resources");
    }
    void TearDown() override { ResetSingletons(); }

    // Used on both sides of a test, so neither descriptors nor resource paths pass from one test
    // to the next.
    static void ResetSingletons()
    {
        CSingleton<InstrumentParamDescArray>::DestroyInstance();
        CSingleton<ProcessorDescriptors>::DestroyInstance();
        CSingleton<Resources>::DestroyInstance();
    }

    // SetUp creates no file of this name. The path places the controller in the folder that holds
    // Resources and the library link.
    std::string ModulePath() const { return mFolder.Slash() + "Tarsel3.so"; }

    // A member of the fixture, which gtest builds anew for each test, so it outlives TearDown.
    TestSupport::TempFolder mFolder;
};

// Counts how often the plug-in object is destroyed.
class CountedController final : public BaseController
{
public:
    CountedController(const std::string& modulePath, int& destroyed) : BaseController(modulePath), mDestroyed(destroyed)
    {
    }
    ~CountedController() override { ++mDestroyed; }

private:
    // Refers to a counter local to the test, which must outlive the object because the destructor
    // writes to it.
    int& mDestroyed;
};

// Adds nothing to the fixture; it gives the tests below their own suite name.
class ControllerReferences : public BundleFixture
{
};

struct NamedInterface
{
    // Shown in the failure trace, since the ids themselves would tell a reader nothing.
    const char* mName;
    // Bound to the bytes inside the SDK's static id objects, which live as long as the program, so
    // the reference cannot dangle.
    const TUID& mIid;
};

// Lists interfaces that the one object must answer itself. IConnectionPoint is left out because a
// separate test expects it to be refused.
const std::vector<NamedInterface>& HostInterfaces()
{
    static const std::vector<NamedInterface> interfaces = {
        {"FUnknown", FUnknown::iid},
        {"IPluginBase", IPluginBase::iid},
        {"IComponent", Vst::IComponent::iid},
        {"IAudioProcessor", Vst::IAudioProcessor::iid},
        {"IProcessContextRequirements", Vst::IProcessContextRequirements::iid},
        {"IEditController", Vst::IEditController::iid},
        {"IEditController2", Vst::IEditController2::iid},
        {"IUnitInfo", Vst::IUnitInfo::iid},
        {"IMidiMapping", Vst::IMidiMapping::iid},
    };
    return interfaces;
}

} // namespace

TEST_F(ControllerReferences, TheLastReleaseThroughAnyInterfaceDestroysTheObjectOnce)
{
    // Each round ends with the object destroyed, so each interface needs a new one.
    for (const NamedInterface& face : HostInterfaces())
    {
        SCOPED_TRACE(face.mName);
        int destroyed = 0;
        auto* controller = new CountedController(ModulePath(), destroyed);
        void* object = nullptr;
        ASSERT_EQ(controller->queryInterface(face.mIid, &object), kResultOk);
        ASSERT_NE(object, nullptr);
        // The void pointer is the address of the interface part, and SDK interfaces derive from
        // FUnknown, so this cast fits. A cast to CountedController would be wrong, as that part
        // may lie at another offset.
        auto* reached = static_cast<FUnknown*>(object);

        // Both references are the one object's: the creator's goes first, the interface's last.
        EXPECT_EQ(reached->addRef(), 3u);
        EXPECT_EQ(controller->release(), 2u);
        // The count so far: 1 from new, 2 after queryInterface, 3 after addRef, then 2 and 1 after
        // the two releases.
        EXPECT_EQ(reached->release(), 1u);
        EXPECT_EQ(destroyed, 0);
        // From here on both pointers dangle, so only the counter may still be read.
        EXPECT_EQ(reached->release(), 0u);
        EXPECT_EQ(destroyed, 1);
    }
}

TEST_F(ControllerReferences, TheObjectHasNoSeparateControllerToConnect)
{
    int destroyed = 0;
    auto* controller = new CountedController(ModulePath(), destroyed);
    // Starts as a non-null dummy, so the null check below proves that the refused query wrote to
    // it.
    void* object = reinterpret_cast<void*>(1);
    EXPECT_EQ(controller->queryInterface(Vst::IConnectionPoint::iid, &object), kNoInterface);
    EXPECT_EQ(object, nullptr);
    // Going straight from 1 to 0 shows that the refused query took no reference; otherwise this
    // would answer 1.
    EXPECT_EQ(controller->release(), 0u);
    EXPECT_EQ(destroyed, 1);
}

TEST_F(ControllerReferences, TheAboutBoxAlwaysAnswersSuccess)
{
    // owned takes over the reference that new created without adding another, so the object goes
    // at the end of the scope.
    auto controller = owned(new BaseController(ModulePath()));
    Vst::IEditController2& editController = *controller;
    // The argument is the SDK's "only check" flag: true asks whether there is a box, false asks to
    // open it. Both must succeed.
    EXPECT_EQ(editController.openAboutBox(true), kResultOk);
    EXPECT_EQ(editController.openAboutBox(false), kResultOk);
}

// Three messages are sent before a host is attached, and two are expected to arrive once it is: of
// the two floats only the later value, 0.5, is left. The test switches between the reference and
// controller->Standalone() so that both must reach the same notifier.
TEST_F(ControllerReferences, TheStandaloneApplicationHearsTheControllerThroughItsNotifier)
{
    struct Application final : JuceNorvaneLib::IStandaloneHost
    {
        void ReceiveMessage(std::int32_t id, const void* payload) override
        {
            mIds.push_back(id);
            // The payload is read for this id alone; the sample rate message is sent with a null
            // payload, which must not be dereferenced.
            if (id == JuceNorvaneLib::StandaloneHostNotifier::kFloatMessage)
                mFloat = *static_cast<const float*>(payload);
        }
        std::vector<std::int32_t> mIds;
        float mFloat = 0.0f;
    };

    auto controller = owned(new BaseController(ModulePath()));
    JuceNorvaneLib::IStandaloneHostNotifier& notifier = controller->Standalone();
    notifier.SendFloatMessage(0.125f);
    notifier.SendFloatMessage(0.5f);
    controller->Standalone().SendOrStore(JuceNorvaneLib::StandaloneHostNotifier::kMaxSampleRate, nullptr, 0);

    Application application;
    notifier.SetHostListener(&application);
    EXPECT_EQ(controller->Standalone().GetHost(), &application);
    ASSERT_EQ(application.mIds.size(), 2u);
    EXPECT_EQ(application.mFloat, 0.5f);
    // The application is declared after the controller and so destroyed before it. Without this
    // call the notifier would still point to it while the controller is torn down.
    notifier.RemoveHostListener();
    EXPECT_EQ(controller->Standalone().GetHost(), nullptr);
}

namespace {

// A controller that holds a few hand-made descriptions, each with one parameter: the widget's
// questions are answered from exactly what a description says.
class DescriptionsController final : public IControllerCore
{
public:
    // Creates the parameter and its description under the same id. Called again with a known id,
    // it keeps both and only stores the value anew. The returned reference stays valid through
    // later calls, since map nodes do not move; tests hold on to it while they add more.
    ParameterDescriptor& Add(ParamId id, float value = 0.0f)
    {
        mParameters.try_emplace(id, id, "p", "", nullptr, value, nullptr);
        // try_emplace does nothing for a known id, so the value is stored separately to take
        // effect in that case too.
        mParameters.at(id).StoreValue(ParamValue(value), 0);
        return mDescriptors[id];
    }
    // Changes a value without recording an edit, so a test can prepare its state and leave mEdits
    // untouched.
    void SetValue(ParamId id, const ParamValue& value) { mParameters.at(id).StoreValue(value, 0); }

    void BeginEdit(std::int32_t origin, ParamId id) override { mEdits.push_back({'b', origin, id}); }
    // The call is recorded before the value is stored, so an unknown id leaves its entry and then
    // throws.
    void SetParamValue(std::int32_t origin, ParamId id, const ParamValue& value) override
    {
        mEdits.push_back({'s', origin, id});
        SetValue(id, value);
    }
    void EndEdit(std::int32_t origin, ParamId id) override { mEdits.push_back({'e', origin, id}); }
    // An unknown id throws here but gives null from GetParamDescriptorById.
    BaseParameter& GetParamInterface(ParamId id) override
    {
        const auto found = mParameters.find(id);
        if (found == mParameters.end())
            throw std::out_of_range("no parameter " + std::to_string(id));
        return found->second;
    }
    const ParameterDescriptor* GetParamDescriptorById(ParamId id) const override
    {
        const auto found = mDescriptors.find(id);
        return found != mDescriptors.end() ? &found->second : nullptr;
    }
    JuceNorvaneLib::IPresetManager* GetPresetManager() override { return nullptr; }
    // The same instrument for any slot, and the id that the last test uses to look up names.
    InstrumentId GetSlotInstrument(std::uint32_t, bool) const override { return 2; }
    bool IsAsyncLoadOnCallingThread() const override { return false; }
    void TryOpenMidiPort(const std::string&) override {}
    void SendNKSKeyColors(std::int32_t) override {}

    // Holds no value; a test that cares reads it back from the parameter. The defaulted comparison
    // allows whole vectors to be compared.
    struct Edit
    {
        char mKind;
        std::int32_t mOrigin;
        ParamId mId;
        bool operator==(const Edit&) const = default;
    };
    std::vector<Edit> mEdits;

private:
    // Both maps get their keys through Add alone, so an id is either in both or in neither.
    std::map<ParamId, ParameterDescriptor> mDescriptors;
    std::map<ParamId, InternalParam> mParameters;
};

// Returned by value. Descriptions keep just a pointer to a list, so the caller must hold it in a
// variable that lasts as long as the binding is used.
SItemList Items(int count)
{
    SItemList list;
    for (int i = 0; i < count; ++i)
        list.mTexts.push_back("item " + std::to_string(i));
    return list;
}

} // namespace

TEST(DozozOreParamController, StepIndexFollowsTheValueAcrossTheNamedValues)
{
    DescriptionsController core;
    const SItemList four = Items(4);
    const SItemList one = Items(1);
    // Parameter 1 gets no list at all, which must give index 0 and not a null access.
    core.Add(1);
    core.Add(2).mItemList = &four;
    core.Add(3).mItemList = &one;

    struct Case
    {
        ParamId mId;
        float mValue;
        int mIndex;
    };
    // With four names the value times 4 is cut to a whole number: 0.24 gives 0.96 and so 0, 0.25
    // gives 1, 0.74 gives 2.96 and so 2. A value of 1.0 would give 4 and is held at the last
    // index, 3, as is 7.0. Negative values and NaN give 0.
    const Case cases[] = {
        {1, 0.9f, 0},  {2, 0.0f, 0}, {2, 0.24f, 0}, {2, 0.25f, 1}, {2, 0.74f, 2},
        {2, 1.0f, 3},  {2, 7.0f, 3}, {2, -0.5f, 0}, {2, std::nanf(""), 0}, {3, 1.0f, 0},
    };
    for (const Case& c : cases)
    {
        core.SetValue(c.mId, ParamValue(c.mValue));
        DozozOreParamController binding(core, c.mId, 20);
        EXPECT_EQ(binding.GetDiscreteIndex(), c.mIndex) << c.mId << " at " << c.mValue;
    }

    DozozOreParamController none(core, 1, 20);
    EXPECT_EQ(none.GetNbDiscreteValues(), 0);
    EXPECT_TRUE(none.GetValueNames().empty());
    DozozOreParamController named(core, 2, 20);
    EXPECT_EQ(named.GetNbDiscreteValues(), 4);
    EXPECT_EQ(named.GetValueNames(), four.mTexts);
}

TEST(DozozOreParamController, PlainValueIsTheStepOrTheMappedRange)
{
    DescriptionsController core;
    const SItemList four = Items(4);
    ParameterDescriptor& stepped = core.Add(1, 0.6f);
    stepped.mDiscrete = true;
    stepped.mItemList = &four;
    stepped.mMapping.SetRange(-12.0f, 12.0f);
    core.Add(2, 0.75f).mMapping.SetRange(-12.0f, 12.0f);
    ParameterDescriptor& inverted = core.Add(3, 0.75f);
    inverted.mMapping.SetRange(0.0f, 100.0f);
    inverted.mMapping.SetReversed(true);
    // Values past either end are clamped before the mapping.
    core.Add(4, 1.5f).mMapping.SetRange(20.0f, 40.0f);

    // A discrete parameter answers its step: 0.6 * 4 = 2.4, cut to 2. Its range is set as well to
    // show that it is ignored, as the mapping would give -12 + 0.6 * 24 = 2.4.
    EXPECT_FLOAT_EQ(DozozOreParamController(core, 1, 0).GetPlainValue(), 2.0f);
    // -12 + 0.75 * 24 = 6.
    EXPECT_FLOAT_EQ(DozozOreParamController(core, 2, 0).GetPlainValue(), 6.0f);
    // Reversed, 0.75 counts from the upper end: 100 - 75 = 25.
    EXPECT_FLOAT_EQ(DozozOreParamController(core, 3, 0).GetPlainValue(), 25.0f);
    // 1.5 is held at 1 and gives 40; unclamped it would give 50.
    EXPECT_FLOAT_EQ(DozozOreParamController(core, 4, 0).GetPlainValue(), 40.0f);
}

TEST(DozozOreParamController, FlagAnswersComeFromTheDescription)
{
    using Query = bool (DozozOreParamController::*)() const;
    // One row per yes/no question: mSet makes the change that must turn the answer from mDefault
    // to its opposite. The lambdas capture nothing, which is what lets them convert to plain
    // function pointers.
    struct Case
    {
        const char* mName;
        Query mQuery;
        void (*mSet)(ParameterDescriptor&);
        bool mDefault;
    };
    const Case cases[] = {
        {"midi assignable", &DozozOreParamController::IsMidiAssignable,
         [](ParameterDescriptor& d) { d.mFlags &= ~ParamFlags::MidiAssignable; }, true},
        {"macro mapped", &DozozOreParamController::IsMacroMapped, [](ParameterDescriptor& d) { d.mMappingRoles = 0x1; },
         false},
        {"macro assignable", &DozozOreParamController::IsMacroAssignable,
         [](ParameterDescriptor& d) { d.mMappingRoles = 0x3; }, false},
        {"transfer assignable", &DozozOreParamController::IsTransferAssignable,
         [](ParameterDescriptor& d) { d.mFlags |= ParamFlags::ParamTransferTarget; }, false},
        {"bypass", &DozozOreParamController::IsBypassParam,
         [](ParameterDescriptor& d) { d.mHostFlags |= HostFlags::Bypass; }, false},
        {"path", &DozozOreParamController::IsPathParam,
         [](ParameterDescriptor& d) { d.mFlags |= ParamFlags::IsAudioSamplePath; }, false},
        {"auxiliary", &DozozOreParamController::HasAuxiliaryFlag,
         [](ParameterDescriptor& d) { d.mFlags |= ParamFlags::IsAudioSampleObject; }, false},
        {"discrete", &DozozOreParamController::IsDiscrete, [](ParameterDescriptor& d) { d.mDiscrete = true; }, false},
        {"resettable", &DozozOreParamController::HasDefaultValue, [](ParameterDescriptor& d) { d.resetable = true; },
         false},
        {"data", &DozozOreParamController::IsDataParameter,
         [](ParameterDescriptor& d) { d.mDefaultValue.SetData("ab", 2); }, false},
        {"named", &DozozOreParamController::HasName, [](ParameterDescriptor& d) { d.name = "Cutoff"; }, false},
    };
    for (const Case& c : cases)
    {
        DescriptionsController core;
        // Parameter 1 stays untouched beside the changed parameter 2, so an answer taken from the
        // wrong description would show.
        core.Add(1);
        c.mSet(core.Add(2));
        // The inner parentheses are needed because a call binds tighter than the member pointer
        // operator.
        EXPECT_EQ((DozozOreParamController(core, 1, 0).*c.mQuery)(), c.mDefault) << c.mName;
        EXPECT_EQ((DozozOreParamController(core, 2, 0).*c.mQuery)(), !c.mDefault) << c.mName;
    }

    // A macro (two mappings or more) is no destination of another one; nor is a parameter that
    // is not mappable.
    DescriptionsController core;
    // Roles 0x3 alone made a parameter assignable in the table above; here the mapping count of 2
    // must turn that to false.
    ParameterDescriptor& macro = core.Add(1);
    macro.mMappingRoles = 0x3;
    macro.nb_mapping = 2;
    // 0x1 is enough to count as macro mapped in the table, but not as assignable, which takes 0x3.
    core.Add(2).mMappingRoles = 0x1;
    EXPECT_FALSE(DozozOreParamController(core, 1, 0).IsMacroAssignable());
    EXPECT_FALSE(DozozOreParamController(core, 2, 0).IsMacroAssignable());
}

// The answer is false only when NotSetModified is on while SavedInState and SavedInPreset are both
// off. Other bits, such as MidiAssignable, make no difference.
TEST(DozozOreParamController, SavedUnlessOnlyNotSetModifiedOfTheThreeBitsIsOn)
{
    DescriptionsController core;
    const struct
    {
        std::uint64_t mFlags;
        bool mSaved;
    } cases[] = {
        {0, true},
        {ParamFlags::NotSetModified, false},
        {ParamFlags::NotSetModified | ParamFlags::MidiAssignable | ParamFlags::ResetOnLoad, false},
        {ParamFlags::NotSetModified | ParamFlags::SavedInState, true},
        {ParamFlags::NotSetModified | ParamFlags::SavedInPreset, true},
        {ParamFlags::SavedInState | ParamFlags::SavedInPreset, true},
    };
    for (const auto& c : cases)
    {
        // Add returns the same description each round, and the plain assignment replaces all
        // flags, so nothing carries over between cases.
        core.Add(1).mFlags = c.mFlags;
        EXPECT_EQ(DozozOreParamController(core, 1, 0).IsSavedParam(), c.mSaved) << c.mFlags;
    }
}

TEST(DozozOreParamController, TextsAndNumbersOfTheDescription)
{
    DescriptionsController core;
    ParameterDescriptor& d = core.Add(5, 0.5f);
    d.name = "Cutoff";
    d.short_display_name = "Cut";
    d.midiprefixname = "VCF ";
    d.text_desc = "Filter cutoff";
    d.unit = "Hz";
    d.mProcessorIndex = 1;
    // The size comes from the default value: the parameter currently holds the float 0.5, yet
    // GetDataSize must answer 6.
    d.mDefaultValue.SetData("abcdef", 6);
    d.mMapping.SetRange(0.0f, 10.0f);

    DozozOreParamController binding(core, 5, 0);
    EXPECT_EQ(binding.GetName(), "Cutoff");
    EXPECT_EQ(binding.GetParamText(), "Cut");
    EXPECT_EQ(binding.GetLeadingText(), "VCF ");
    EXPECT_EQ(binding.GetDescription(), "Filter cutoff");
    EXPECT_EQ(binding.GetUnitText(), "Hz");
    EXPECT_EQ(binding.GetPlugInsBinding(), 1u);
    EXPECT_EQ(binding.GetDataSize(), 6u);
    // Addresses are compared, so the binding must hand out the description's own mapping and not a
    // copy.
    EXPECT_EQ(&binding.GetValueMapping(), &d.mMapping);

    // An id without description answers as an empty one, and a missing parameter reads as 0.
    DozozOreParamController unknown(core, 99, 0);
    EXPECT_FALSE(unknown.HasName());
    // The unsigned form of -1, which cannot be mistaken for processor 0.
    EXPECT_EQ(unknown.GetPlugInsBinding(), 0xFFFFFFFFu);
    EXPECT_EQ(unknown.GetValue(), 0.0f);
    EXPECT_EQ(unknown.GetDataValue().mData, nullptr);
    EXPECT_EQ(unknown.GetValueText(), "");
}

TEST(DozozOreParamController, DataValuesAreReadWithinTheirLength)
{
    DescriptionsController core;
    core.Add(1);
    ParamValue data;
    // Nine bytes: four letters, a zero and four more letters, without the literal's own closing
    // zero. The size stays 9 while the text ends at the inner zero.
    data.SetData("path\0tail", 9);
    core.SetValue(1, data);
    DozozOreParamController binding(core, 1, 0);
    EXPECT_EQ(binding.GetDataValue().mSize, 9u);
    EXPECT_EQ(binding.GetDataText(), "path");
    // A data value read as a number gives 0; its bytes are not taken for a float.
    EXPECT_EQ(binding.GetValue(), 0.0f);

    // No terminating zero: the text stops at the value's end.
    data.SetData("abcdefghijklmnopqrstuvwxyz", 26);
    // The binding made earlier must see this new value, so it may not keep a copy from its
    // construction.
    core.SetValue(1, data);
    EXPECT_EQ(binding.GetDataText(), "abcdefghijklmnopqrstuvwxyz");
}

TEST(DozozOreParamController, EditsGoToTheControllerUnderTheBindingsOrigin)
{
    DescriptionsController core;
    core.Add(3);
    DozozOreParamController binding(core, 3, 17);
    EXPECT_TRUE(binding.BeginEdit());
    binding.SetValueFromGui(true, 0.8f);
    binding.SetDataValueFromGui("xy", 2, false);
    EXPECT_TRUE(binding.EndEdit());
    using Edit = DescriptionsController::Edit;
    // Float and data edits look alike here, and the differing bool arguments leave no trace. What
    // counts is the order and that 17, the binding's origin, goes with each call.
    const std::vector<Edit> expected = {{'b', 17, 3}, {'s', 17, 3}, {'s', 17, 3}, {'e', 17, 3}};
    EXPECT_EQ(core.mEdits, expected);
    // The later of the two edits wins and is read back from the controller's parameter.
    EXPECT_EQ(binding.GetDataText(), "xy");
}

class DozozOreOnTheInstrument : public BundleFixture
{
protected:
};

TEST_F(DozozOreOnTheInstrument, BindsTheInstrumentsOwnParameters)
{
    auto controller = owned(new BaseController(ModulePath()));
    ASSERT_EQ(controller->initialize(nullptr), kResultOk);
    const ParamId range = *GetParamIdFromName(2, "RANGE_OSC1");
    const ParamId coarse = *GetParamIdFromName(2, "ACCORD_OSC1");

    // Both bindings are locals of the lambda, so they are built, used and destroyed on the same
    // thread.
    OnMessageThread([&] {
        DozozOreParamController rangeBinding(controller->Core(), range, BaseController::kOriginFirstAction);
        EXPECT_TRUE(rangeBinding.HasName());
        EXPECT_EQ(rangeBinding.GetName(), "RANGE_OSC1");
        EXPECT_EQ(rangeBinding.GetNbDiscreteValues(), 6);
        EXPECT_EQ(rangeBinding.GetValueNames()[3], "Tuned");
        rangeBinding.SetValueFromGui(false, 1.0f);
        // Six names and a value of 1.0 give 6, held at the last index, 5.
        EXPECT_EQ(rangeBinding.GetDiscreteIndex(), 5);

        DozozOreParamController coarseBinding(controller->Core(), coarse, BaseController::kOriginFirstAction);
        EXPECT_EQ(coarseBinding.GetUnitText(), "st");
        coarseBinding.BeginEdit();
        coarseBinding.SetValueFromGui(false, 0.75f);
        coarseBinding.EndEdit();
        // Asks through the host's interface, so the edit must have reached the value that a host
        // reads, not just the binding.
        EXPECT_FLOAT_EQ(static_cast<float>(controller->getParamNormalized(coarse)), 0.75f);
        // 6 is what a range of -12 to 12 gives at 0.75.
        EXPECT_FLOAT_EQ(coarseBinding.GetPlainValue(), 6.0f);
    });
    // Pairs with initialize and comes before the owning pointer gives up the last reference.
    controller->terminate();
}
