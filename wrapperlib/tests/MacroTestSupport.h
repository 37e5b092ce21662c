#pragma once

// Shared fixtures of the macro tests: a manager on the small macro instrument, with its mapping
// configuration in a scratch resources folder.

#include "DescriptionTestSupport.h"
#include "MacroTestController.h"
#include "Resources.h"

#include <memory>
#include <string>

namespace MacroTestSupport {

using namespace Norvane::WrapperLib;

// A mapping configuration file in a scratch resources folder, made current for the test.
class ScopedResources
{
public:
    explicit ScopedResources(const std::string& folder)
    {
        CSingleton<Norvane::Resources>::GetInstance().SetResourcesFolder(folder);
    }
    ~ScopedResources() { CSingleton<Norvane::Resources>::DestroyInstance(); }
};

// A mapping configuration with the family of the mirrored knob.
inline const std::string kMirrorConfig = "<rootnode><param name=\"__Mapped__\" dest_slot=\"current\">"
                                         "<dest name=\"Cutoff\"/></param></rootnode>";

// A manager initialised on the macro description, with the slot-0 page live and the groups of
// both macros and of the knob in place, every slot still empty.
class MacroManagerTest : public DescriptionTestSupport::DescriptionTest
{
protected:
    void SetUp() override
    {
        const std::string knobMap = "<param name=\"Knob_Map\" is_mapping_param=\"1\" mappable_param=\"Knob\"/>";
        ASSERT_EQ(Read(MacroDescription("", knobMap)),
                  Norvane::MultiThreadLoader::Loaded);
        mResourcesFolder.Write("mapping.pref.xml", kMirrorConfig);
        mController = std::make_unique<MacroTestController>(DescriptionTestSupport::kInstrument, mSlots);
        mManager = std::make_unique<ParamMappingMgr>(*mController, nullptr);
        ASSERT_TRUE(mManager->Initialize(&mPresetManager, DescriptionTestSupport::kInstrument));
        mManager->SwapStagedPage(0);
        auto& groups = mManager->mPages[0].mGroups;
        for (int m = 1; m <= kMacroCount; ++m)
            groups["Macro" + std::to_string(m) + "_Mapped"] = MacroGroup(*mController, m);
        MappingGroup knob;
        knob.mKind = MappingGroup::kPlainGroupKind;
        knob.mMappedParamIds = {mController->SignedId("Knob_Map")};
        knob.mDestinationIds = {-1};
        knob.mSourceIds = {mController->Id("Knob")};
        groups["__Mapped__"] = knob;
        for (int m = 1; m <= kMacroCount; ++m)
            for (int s = 0; s < kSlotsPerMacro; ++s)
                ResetSlot(m, s);
        mManager->SetCachesDirty();
    }

    MappingGroup& Group(int macro)
    {
        return mManager->mPages[0].mGroups.at("Macro" + std::to_string(macro) + "_Mapped");
    }
    static std::string SlotPrefix(int macro, int slot)
    {
        return "Macro" + std::to_string(macro) + "_" + std::to_string(slot) + "_";
    }

    // Amount 1, range 0..1, straight curve.
    void ResetSlot(int macro, int slot)
    {
        const std::string p = SlotPrefix(macro, slot);
        mController->Set(p + "Amount", 1.0f);
        mController->Set(p + "Min", 0.0f);
        mController->Set(p + "Max", 1.0f);
        SetStraightCurve(*mController, p);
    }

    void Map(int macro, int slot, const std::string& destination)
    {
        StoreDestination(*mManager, *mController, Group(macro), std::size_t(slot), mController->SignedId(destination));
    }

    struct RecordingPresetManager : IMappingPresetManager
    {
        void MarkPresetModified(std::int32_t id, std::uint32_t slot, std::int32_t presetGroup) override
        {
            mMarked.push_back({id, slot});
            mMarkedGroups.push_back(presetGroup);
        }
        IMappingUndoSystem* GetUndoSystem() override { return nullptr; }
        bool IsControllerBusy() const override { return false; }
        bool IsPartSlotAvailable(std::uint32_t) const override { return false; }
        const MappingPresetView* GetCurrentPreset() const override { return nullptr; }
        IMappingBrowserController* GetPresetBrowserController() override { return nullptr; }
        void RefreshHardwareMappingPage() override {}
        std::vector<std::pair<std::int32_t, std::uint32_t>> mMarked;
        std::vector<std::int32_t> mMarkedGroups;
    };

    std::uint32_t mSlots = 1;
    XmlTestSupport::ScratchFolder mResourcesFolder;
    ScopedResources mResources{mResourcesFolder.Path().string()};
    RecordingPresetManager mPresetManager;
    std::unique_ptr<MacroTestController> mController;
    std::unique_ptr<ParamMappingMgr> mManager;
};

} // namespace MacroTestSupport
