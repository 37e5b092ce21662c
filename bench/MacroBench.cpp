// Cost of the macro evaluation on the audio thread per block: eight macros each move once and
// drive eight destinations apiece, sixty-four in all, through amounts, ranges and curves.

#include "MacroTestController.h"
#include "NorvaneProcessor/ContentLoader.h"
#include "NorvaneProcessor/ProcessorDescriptors.h"
#include "Resources.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

using namespace Norvane::WrapperLib;
using namespace MacroTestSupport;

constexpr int kMacros = 8;
constexpr int kSlots = 8;
constexpr InstrumentId kInstrument = 2;

struct BlockValues : ICachedParamValues
{
    float ReadCachedValue(ParamId id) const override { return mValues[id % mValues.size()]; }
    void WriteCachedValue(ParamId id, float value) override { mValues[id % mValues.size()] = value; }
    std::array<float, 1024> mValues{};
};

// The instrument, its controller and a manager with every macro slot mapped, for one run.
class MacroBenchSetup
{
public:
    MacroBenchSetup()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "tarsel-bench-XXXXXX").string();
        if (!::mkdtemp(pattern.data()))
            std::abort();
        mFolder = pattern;
        std::ofstream(mFolder / "desc.xml") << MacroDescription("", "", kMacros, kSlots, kMacros * kSlots);
        std::ofstream(mFolder / "mapping.pref.xml") << "<rootnode><param name=\"__Mapped__\" dest_slot=\"current\">"
                                                       "<dest name=\"Cutoff\"/></param></rootnode>";
        CSingleton<InstrumentParamDescArray>::DestroyInstance();
        CSingleton<ProcessorDescriptors>::DestroyInstance();
        ContentLoader loader(kInstrument, true, {});
        loader.SetFilePath((mFolder / "desc.xml").string());
        if (loader.ReadContent({}) != Norvane::MultiThreadLoader::Loaded)
            std::abort();
        CSingleton<Norvane::Resources>::GetInstance().SetResourcesFolder(mFolder.string());

        mController = std::make_unique<MacroTestController>(kInstrument, 1);
        mManager = std::make_unique<ParamMappingMgr>(*mController, nullptr);
        if (!mManager->Initialize(nullptr, kInstrument))
            std::abort();
        mManager->SwapStagedPage(0);
        for (int m = 1; m <= kMacros; ++m)
        {
            MappingGroup& group = mManager->mPages[0].mGroups["Macro" + std::to_string(m) + "_Mapped"];
            group = MacroGroup(*mController, m, 0, kSlots);
            for (int s = 0; s < kSlots; ++s)
            {
                const std::string prefix = "Macro" + std::to_string(m) + "_" + std::to_string(s) + "_";
                mController->Set(prefix + "Amount", 0.75f);
                // Three points, so that every evaluation walks two segments.
                SetStraightCurve(*mController, prefix, 0.1f, 0.9f);
                mController->Set(prefix + "X1", 0.5f);
                mController->Set(prefix + "X2", 1.0f);
                mController->Set(prefix + "Y2", 1.0f);
                mController->Set(prefix + "Last", 0.5f);
                const std::string destination = "Dest" + std::to_string((m - 1) * kSlots + s);
                StoreDestination(*mManager, *mController, group, std::size_t(s), mController->SignedId(destination));
                SetBaseValue(mController->SignedId(destination), mManager->mBaseValues, 0.2f);
            }
            mMacroIds[std::size_t(m - 1)] = mController->Id("Macro" + std::to_string(m));
        }
        mManager->PublishBaseValues();
        mManager->SetCachesDirty();
    }
    ~MacroBenchSetup()
    {
        mManager.reset();
        mController.reset();
        CSingleton<Norvane::Resources>::DestroyInstance();
        CSingleton<InstrumentParamDescArray>::DestroyInstance();
        CSingleton<ProcessorDescriptors>::DestroyInstance();
        std::error_code ignored;
        std::filesystem::remove_all(mFolder, ignored);
    }

    std::filesystem::path mFolder;
    std::unique_ptr<MacroTestController> mController;
    std::unique_ptr<ParamMappingMgr> mManager;
    std::array<ParamId, kMacros> mMacroIds{};
};

void BM_MacroEvaluationPerBlock(benchmark::State& state)
{
    MacroBenchSetup setup;
    BlockValues block;
    std::array<MacroDestination, IMacroMappings::kMaxDestinations> out{};
    float value = 0.0f;
    std::size_t produced = 0;
    for (auto _ : state)
    {
        value = value > 0.99f ? 0.0f : value + 0.013f;
        setup.mManager->ConsumeChangeFlag();
        for (const ParamId macro : setup.mMacroIds)
        {
            produced += setup.mManager->ComputeDestinations(macro, value, &block, out);
            benchmark::DoNotOptimize(out.data());
        }
    }
    if (produced != std::size_t(state.iterations()) * kMacros * kSlots)
        state.SkipWithError("every block must reach all 64 destinations");
    state.SetItemsProcessed(std::int64_t(produced));
    state.counters["destinations"] = double(kMacros * kSlots);
}
BENCHMARK(BM_MacroEvaluationPerBlock);

} // namespace
