// The file browser's scan of a folder of 5,000 files: listing, filtering, pruning and ordering
// the tree it shows (50 folders of 100 files each, and a few files of another kind to skip).

#include "PresetBrowser/Views/MultiColumn/MCBFileTree.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

namespace {

namespace MC = Norvane::JuceNorvaneLib::Browser::MultiColumn;
namespace fs = std::filesystem;

// Owns the folder on disk: the constructor writes it and the destructor removes it, so the object
// has to outlive every scan.
class ScanFolder
{
public:
    ScanFolder()
    {
        // The fixed seed yields the same folder name on every run. Files left by an interrupted
        // run are simply overwritten, since create_directories accepts existing folders and
        // ofstream truncates.
        std::mt19937 random(7);
        mPath = fs::temp_directory_path() / ("mcb-bench-" + std::to_string(random()));
        for (int folder = 0; folder < 50; ++folder)
        {
            const fs::path dir = mPath / "Content/Factory" / ("Folder " + std::to_string(folder));
            fs::create_directories(dir);
            for (int file = 0; file < 100; ++file)
                std::ofstream(dir / ("Sample " + std::to_string(file) + ".wav")) << "RIFF";
            std::ofstream(dir / "notes.txt") << "skip";
        }
    }
    ~ScanFolder()
    {
        // With an error code remove_all reports a failed removal instead of throwing, which a
        // destructor must not do.
        std::error_code ignored;
        fs::remove_all(mPath, ignored);
    }
    MC::FileTreeOptions Options() const
    {
        MC::FileTreeOptions options;
        options.mBasePath = mPath.string() + "/";
        // Content/User is never created, so the scan also meets a root folder that does not exist.
        options.mRootFolders = {"Content/Factory", "Content/User"};
        options.mExtensions = {".wav"};
        return options;
    }

private:
    fs::path mPath;
};

void BM_FileBrowserScan5000(benchmark::State& state)
{
    const ScanFolder folder;
    const MC::FileTreeOptions options = folder.Options();
    std::size_t leaves = 0;
    for (auto _ : state)
    {
        // Pruning and sorting change the tree in place, so each pass needs a freshly built one.
        auto root = MC::BuildFileTree(options);
        MC::PruneEmptyFolders(*root);
        MC::SortFileTree(*root);
        std::vector<MC::MCBTreeNode*> all;
        root->CollectLeaves(all);
        leaves = all.size();
        benchmark::DoNotOptimize(root);
    }
    // Should read 5000, from 50 folders of 100 .wav files; 5050 would mean that the notes.txt
    // files got past the extension filter.
    state.counters["files"] = static_cast<double>(leaves);
}
BENCHMARK(BM_FileBrowserScan5000)->Unit(benchmark::kMillisecond);

} // namespace
