/*
 * Generates an instrument description and a mapping configuration, then builds a controller and a
 * manager from them for each test. SetUp reads the description, writes the configuration to a
 * scratch folder, and creates the controller before the manager that works on it. The two can be
 * replaced together in the middle of a test, which is how a reload into a fresh instance is
 * simulated. Tests steer the manager through the public fields of the preset, and read results
 * from the controller's values and write log, the browser's page lists and the captured log.
 * Destinations travel as four raw bytes, written by StoredIndex and read by ReadIndex.
 */
#pragma once

// A manager whose pages are built from a description by slot initialisation, as the controller
// does it: two macros of two mapping slots each (destination, amount, range, offset, value and a
// four-point curve), a mirrored knob and plain destinations; with a preset manager that holds the
// current preset, a small undo history and the browser hooks.

#include "LogTestSupport.h"
#include "MacroTestSupport.h"

#include <functional>
#include <string>
#include <vector>

namespace MacroSlotTestSupport {

using namespace Norvane::WrapperLib;
using MacroTestSupport::MacroTestController;

// Builds the host parameters and the internal ones as separate texts and joins them at the end.
// The names follow a fixed pattern on which the tests rely, for example Macro2_Mapped1 for a
// destination and Macro2_0_Min for the range of the same slot.
inline std::string SlotDescription()
{
    std::string vst;
    for (int m = 1; m <= 2; ++m)
        vst += "<param name=\"Macro" + std::to_string(m) + "\" mappable=\"1\" mapping_param=\"Macro" +
               std::to_string(m) + "_Mapped1\" nb_mapping=\"2\"/>";
    vst += "<param name=\"Knob\" mappable=\"1\" mapping_param=\"__Mapped__0\" nb_mapping=\"1\"/>"
           "<param name=\"Cutoff\"/><param name=\"Reso\"/><param name=\"Drive\"/>"
           "<param name=\"Switch\"><item text=\"Off\"/><item text=\"On\"/></param>";
    std::string internal = "<param name=\"Macro Edited\"><item text=\"M1\"/><item text=\"M2\"/></param>"
                           "<param name=\"MapAssignModeOn\"/><param name=\"MapControllerTab\"/>"
                           "<param name=\"CurrentMapAssignTargetParamId\"/><param name=\"SplitPointMode\"/>"
                           "<param name=\"ControllerTabSelect1\"/><param name=\"ControllerTabSelect2\"/>"
                           "<param name=\"ControllerTabSelect3\"/>";
    // Writes one parameter that plays a given part in a mapping slot. The attribute states the
    // part, while mappable_param and mapping_index tie it to its macro and its zero-based slot.
    const auto role = [](const std::string& name, const std::string& attribute, const std::string& macro, int slot,
                         const std::string& body = "") {
        return "<param name=\"" + name + "\" " + attribute + "=\"1\" mappable_param=\"" + macro +
               "\" mapping_index=\"" + std::to_string(slot) + "\">" + body + "</param>";
    };
    for (int m = 1; m <= 2; ++m)
    {
        const std::string macro = "Macro" + std::to_string(m);
        internal += "<param name=\"" + macro + "Name\" datasize=\"32\" is_macro_name_param=\"1\"/>";
        // Destination parameters are numbered from one and carry no mapping_index, unlike the
        // parameters of the next loop, which start at zero.
        for (int s = 1; s <= 2; ++s)
            internal += "<param name=\"" + macro + "_Mapped" + std::to_string(s) +
                        "\" is_mapping_param=\"1\" mappable_param=\"" + macro + "\"/>";
        for (int s = 0; s < 2; ++s)
        {
            const std::string p = macro + "_" + std::to_string(s) + "_";
            internal += role(p + "Amount", "is_mapping_amount_param", macro, s);
            internal += role(p + "Min", "is_mapping_minvalue_param", macro, s);
            internal += role(p + "Max", "is_mapping_maxvalue_param", macro, s);
            internal += role(p + "Offset", "is_mapping_basevalue_param", macro, s);
            internal += role(p + "Value", "is_mapping_totalvalue_param", macro, s);
            // The last active point and the eight coordinates share one attribute. This one comes
            // first and has a list of four items, one for each point of the curve.
            internal += role(p + "Last", "is_mapping_amount_env_param", macro, s,
                             "<item text=\"1\"/><item text=\"2\"/><item text=\"3\"/><item text=\"4\"/>");
            for (const char* axis : {"X", "Y"})
                for (int k = 0; k < 4; ++k)
                    internal += role(p + axis + std::to_string(k), "is_mapping_amount_env_param", macro, s);
        }
    }
    return DescriptionTestSupport::Description(vst, internal);
}

// The default macro comes first: a later reader of the same instrument's data keeps the links.
inline const std::string kSlotConfig =
    "<rootnode><defaultmappingmacro name=\"Defaults\"><macro name=\"Bright\"><dest name=\"Cutoff\" "
    "min=\"0.1\" max=\"_CUR_ + 0.5\"/><dest name=\"Reso\"/></macro></defaultmappingmacro>"
    "<param name=\"__Mapped__\" dest_slot=\"current\"><dest name=\"Drive\"/></param>"
    "<param name=\"Links\" dest_slot=\"current\"><instrument name=\"Tarsel3\"><dest name=\"Cutoff\"/>"
    "<link name=\"Reso\" linked_param=\"Drive\" linked_value=\"0.25\" linked_if_value=\"0.0\" "
    "linked_param2=\"Cutoff\" linked_value2=\"0.75\"/></instrument></param></rootnode>";

// An undo history of lambda changes: undo runs the second callback of the newest change.
class TestUndoSystem : public IMappingUndoSystem
{
public:
    // The callbacks return a success flag, which Undo and Redo below ignore.
    struct Change
    {
        std::function<bool()> mRedo;
        std::function<bool()> mUndo;
        std::string mName;
    };
    bool IsBusy() const override { return mBusy; }
    void AddLambdaChange(std::function<bool()> redo, std::function<bool()> undo, const std::string& name) override
    {
        // Drops the changes that were undone before the new one is appended. With three changes
        // and one undone, the position is 2, so the third is discarded and the new change takes
        // its place.
        mChanges.resize(mPosition);
        mChanges.push_back({std::move(redo), std::move(undo), name});
        ++mPosition;
    }
    // Needs at least one applied change. The position is lowered before the call, so it already
    // points at the change that Redo would run next. The busy flag is set around the callback,
    // which lets the code it runs see that an undo is in progress.
    void Undo()
    {
        mBusy = true;
        mChanges[--mPosition].mUndo();
        mBusy = false;
    }
    // Needs an undone change at the current position, and steps past it.
    void Redo()
    {
        mBusy = true;
        mChanges[mPosition++].mRedo();
        mBusy = false;
    }
    std::vector<Change> mChanges;
    // Number of changes currently applied: entries below it can be undone, entries from it on can
    // be redone.
    std::size_t mPosition = 0;
    bool mBusy = false;
};

// Answers the manager's page hooks with fixed results and records the pages, so a test can tell
// whether a hook was reached and in which order.
class TestBrowserController : public IMappingBrowserController
{
public:
    bool AllowHardwarePageChange(std::uint32_t, std::uint32_t) override { return false; }
    bool OnMappingPageChanged(std::uint32_t page) override
    {
        mPagesShown.push_back(page);
        return true;
    }
    bool OnMappingsReloaded(std::uint32_t page) override
    {
        mReloadedPages.push_back(page);
        return false;
    }
    std::vector<std::uint32_t> mPagesShown;
    std::vector<std::uint32_t> mReloadedPages;
};

// Stands in for the preset side, reporting an idle controller and no available part slots. It owns
// the preset, the undo history and the browser and hands out pointers to them, so it has to
// outlive any manager initialised with it.
class TestPresetManager : public IMappingPresetManager
{
public:
    void MarkPresetModified(std::int32_t id, std::uint32_t slot, std::int32_t) override
    {
        mMarked.push_back({id, slot});
    }
    IMappingUndoSystem* GetUndoSystem() override { return &mUndo; }
    bool IsControllerBusy() const override { return false; }
    bool IsPartSlotAvailable(std::uint32_t) const override { return false; }
    // Points at the member itself, so a field that a test changes in mPreset is visible through
    // this pointer without a new initialisation.
    const MappingPresetView* GetCurrentPreset() const override { return &mPreset; }
    IMappingBrowserController* GetPresetBrowserController() override { return &mBrowser; }
    void RefreshHardwareMappingPage() override {}

    MappingPresetView mPreset;
    TestUndoSystem mUndo;
    TestBrowserController mBrowser;
    std::vector<std::pair<std::int32_t, std::uint32_t>> mMarked;
};

// Every parameter of the instrument in every slot of the controller.
inline void ForEachParam(const MacroTestController& controller, InstrumentId instrument, std::uint32_t slots,
                         const std::function<void(ParamId)>& visit)
{
    const ParameterDescriptors& descriptors = GetParameterDescriptors(instrument);
    for (std::uint32_t slot = 0; slot < slots; ++slot)
    {
        for (std::size_t i = 0; i < descriptors.GetNbVstParams(); ++i)
            visit(MakeSlotParamId(ParamId(i), slot));
        // Internal parameters are counted from zero like the host ones, so the bit is added to the
        // index before the slot is applied; without it, both loops would visit the same ids.
        for (std::size_t i = 0; i < descriptors.GetNbInternalParams(); ++i)
            visit(MakeSlotParamId(ParamId(i) | kInternalParamBit, slot));
    }
    (void)controller;
}

inline ParamValue StoredIndex(std::int32_t index)
{
    ParamValue value;
    value.SetData(&index, sizeof index);
    return value;
}

// Expects a data value of at least four bytes. An empty destination reads as -1 because that is
// the number stored in it, not because of the initial value here, which the copy overwrites.
inline std::int32_t ReadIndex(const ParamValue& value)
{
    std::int32_t index = -1;
    std::memcpy(&index, value.GetData(), sizeof index);
    return index;
}

class MacroSlotTest : public DescriptionTestSupport::DescriptionTest
{
protected:
    // Valid slots are 0 to 2. The range tests depend on this number: 2,999,999 is their last id in
    // range and 3,000,000 the first beyond it.
    static constexpr std::uint32_t kSlots = 3;

    // The order matters: the description supplies the parameters that MakeInstance looks up by
    // name, and the configuration file has to exist before MakeManager initialises the manager.
    void SetUp() override
    {
        ASSERT_EQ(Read(SlotDescription()), Norvane::MultiThreadLoader::Loaded) << mMacroLog.All();
        mResourcesFolder.Write("mapping.pref.xml", kSlotConfig);
        mController = MakeInstance();
        mManager = MakeManager(*mController);
        // Set after the manager is built, since slot initialisation receives the instrument as
        // arguments. The loads that a test starts later find it in the preset.
        mPresetManager.mPreset.mMainInstrument = std::int32_t(DescriptionTestSupport::kInstrument);
    }

    // The controller, with the reserved parameters of the mapping modes in place.
    std::unique_ptr<MacroTestController> MakeInstance()
    {
        auto controller = std::make_unique<MacroTestController>(DescriptionTestSupport::kInstrument, kSlots);
        const ParameterDescriptors& descriptors = GetParameterDescriptors(DescriptionTestSupport::kInstrument);
        // Each reserved index is linked to the parameter of that name, so the names here must stay
        // the same as those in SlotDescription.
        for (const auto& [index, name] : {std::pair{ParamMappingMgr::kMapAssignModeOn, "MapAssignModeOn"},
                                          std::pair{ParamMappingMgr::kMapControllerTab, "MapControllerTab"},
                                          std::pair{ParamMappingMgr::kCurrentMapAssignTarget,
                                                    "CurrentMapAssignTargetParamId"},
                                          std::pair{ParamMappingMgr::kSplitPointMode, "SplitPointMode"},
                                          std::pair{ParamMappingMgr::kControllerTabSelect1, "ControllerTabSelect1"}})
            controller->mReservedInternal[index] = descriptors.FindParamId(name).value();
        return controller;
    }

    // Initialisation as the controller runs it: read the configuration, build slot 0, swap it in.
    std::unique_ptr<ParamMappingMgr> MakeManager(MacroTestController& controller)
    {
        // The checks below are expectations because gtest's fatal assertions cannot be used in a
        // function that returns a value.
        auto manager = std::make_unique<ParamMappingMgr>(controller, nullptr);
        EXPECT_TRUE(manager->Initialize(&mPresetManager, DescriptionTestSupport::kInstrument));
        EXPECT_TRUE(manager->InitializeSlot(0, std::int32_t(DescriptionTestSupport::kInstrument),
                                            std::int32_t(DescriptionTestSupport::kInstrument)));
        // Initialisation prepares a staged page; the swap makes it the current one, where Group
        // and the tests look for it.
        manager->SwapStagedPage(0);
        // Without this flag a reload stops before it reaches the browser hook.
        manager->mMappingsEnabled = true;
        return manager;
    }

    MappingGroup& Group(const std::string& name) { return mManager->mPages[0].mGroups.at(name); }
    ParamId Id(const std::string& name, std::uint32_t slot = 0) const { return mController->Id(name, slot); }
    std::int32_t Stored(const std::string& name) const { return ReadIndex(mController->GetParamValue(Id(name))); }

    // Makes the macro the one being edited, as the panel does before an assignment.
    void EditMacro(int index) { mController->Set("Macro Edited", index == 0 ? 0.0f : 1.0f); }

    // Takes the logger over from the description fixture, with the categories of the mapping code.
    XmlTestSupport::LogCapture mMacroLog{{"description", "parameters", "common", "macro", "preset", "internal"}};
    XmlTestSupport::ScratchFolder mResourcesFolder;
    // Takes the path of the scratch folder, which therefore has to be declared before it.
    MacroTestSupport::ScopedResources mResources{mResourcesFolder.Path().string()};
    TestPresetManager mPresetManager;
    std::unique_ptr<MacroTestController> mController;
    // Declared last so that it is destroyed first: the manager works on the controller and the
    // preset manager, and both must still exist while it is torn down.
    std::unique_ptr<ParamMappingMgr> mManager;
};

} // namespace MacroSlotTestSupport
