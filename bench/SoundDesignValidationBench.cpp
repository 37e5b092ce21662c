// The sound-design mode's validation of a 1,000-preset pack from its files, as the validation tab
// runs it: the presets listed from the database on the message thread, then each file read and
// checked (rules, names, spelling, instrument rules) on the worker.
#include "Preset/IPresetManager.h"
#include "Preset/InstrumentTable.h"
#include "Preset/PresetData.h"
#include "Preset/PresetValidation.h"
#include "PresetBrowser/PresetBrowserController.h"
#include "Authoring/SoundDesign/SoundDesignerModeController.h"

#include "Resources.h"

#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

#include <filesystem>
#include <thread>

using namespace Norvane::JuceNorvaneLib;
using namespace Norvane::JuceNorvaneLib::SoundDesignManager;
namespace fs = std::filesystem;

namespace {

// Times whole validation passes over a generated pack, including the hand-over between threads.
// WritePack puts the preset files under a temporary root, which also receives the spelling
// dictionaries. The benchmark then indexes them through a preset browser, chooses the pack in the
// controller and repeats start, wait and report. Dictionaries, person names and files must all be
// in place before the first pass, since validation draws on them.
constexpr int kPresets = 1000;

// Presets of one pack, one in ten with a finding or two, every comment spelt with a word of its own.
void WritePack(const std::string& folder)
{
    for (int i = 0; i < kPresets; ++i)
    {
        PresetData preset;
        PresetDataId& id = preset.mId;
        id.mInstrument = ThisInstrumentId;
        id.mIsFactory = true;
        id.mName = "Preset " + std::to_string(i) + (i % 10 == 0 ? " lead" : " Lead");
        id.mBank = "Bench Pack";
        id.mType = "Lead";
        id.mSubtype = "Solo Lead";
        id.mSoundDesigner = "Ann Example";
        id.mCharacteristics["Styles"] = {"Bright"};
        id.mComment = "A bright lead with a slow filter sweep, take " + std::to_string(i % 100) + ".";
        // Dividing by 899 spreads the 900 values from 0 to exactly 1, so none leaves the
        // normalised range.
        for (int p = 0; p < 900; ++p)
            preset.mParamValues["PARAM_" + std::to_string(p)] = static_cast<float>(p) / 899.f;
        const std::string path = GetPresetFilePath(id, folder, true);
        fs::create_directories(fs::path(path).parent_path());
        PresetData::WritePresetFile(path, preset);
    }
}

void BM_SoundDesignValidatePack(benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI juce;
    const fs::path root = fs::temp_directory_path() / ("tarsel-sd-bench-" + std::to_string(::getpid()));
    fs::remove_all(root);
    const fs::path dictionaries = root / "resources/dictionary";
    fs::create_directories(dictionaries);
    // The system must have the en_US hunspell files at this path: this copy_file overload throws
    // when the source is missing.
    fs::copy_file("/usr/share/hunspell/en_US.aff", dictionaries / "en_US.aff");
    fs::copy_file("/usr/share/hunspell/en_US.dic", dictionaries / "en_US.dic");
    Norvane::Resources::GetInstance().AddNewResourcesPath((root / "resources").string());
    SetValidationPersonNames({{"Ann Example"}, {}});
    const std::string presets = (root / "presets").string();
    // The pack goes into a folder named after the instrument, below the root the manager is given.
    WritePack(presets + "/" + GetInstrumentName(ThisInstrumentId, true));
    {
        // This scope ends the controller, browser and manager before the folder with their
        // database and presets is deleted.
        IPresetManager manager(nullptr);
        manager.mPresetsRoot = presets;
        auto browser = std::make_unique<Browser::PresetBrowserController>(
            presets + "/db.db3", &manager, std::vector<std::string>{GetInstrumentName(2, true)});
        browser->Initialize(true, false);
        manager.mPresetBrowserController = std::move(browser);
        SoundDesignerModeController controller(&manager, ThisInstrumentId);
        controller.ChoosePack("Bench Pack");
        for (auto _ : state)
        {
            // This thread yields until the worker has finished, then delivers the completion
            // itself, since no message loop runs here. Both the waiting and the delivery are part
            // of the measured time.
            controller.StartValidation();
            while (controller.GetTaskState() != TaskState::Finished)
                std::this_thread::yield();
            controller.GetRunner().ReportFinished();
        }
        state.counters["presets"] = kPresets;
        state.counters["findings"] = static_cast<double>(controller.mErrors.results.size());
        // The browser holds a pointer to the manager that owns it, so it is released while the
        // manager is still whole.
        manager.mPresetBrowserController.reset();
    }
    SetValidationPersonNames({});
    fs::remove_all(root);
}
// Wall-clock time is used because the file checks run on the worker, and this thread's CPU time
// would mostly show the polling. Three fixed passes bound the length of the run.
BENCHMARK(BM_SoundDesignValidatePack)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(3);

} // namespace
