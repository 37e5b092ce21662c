// The interface builder: building generated descriptions of many components, and rebuilding one
// with a fresh builder while the resident memory is watched.
#include "DeclarativeUI/Builder/UIBuilder.h"
#include "DeclarativeUI/ViewComp.h"
#include "Resources.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

using namespace Norvane::JuceNorvaneLib::DeclarativeUI;
namespace fs = std::filesystem;

juce::ScopedJuceInitialiser_GUI& BuilderToolkit()
{
    // Never shut down: at exit the toolkit would delete its shut-down objects after statics they
    // refer to are gone, and the program would crash after printing its figures.
    static auto* const toolkit = new juce::ScopedJuceInitialiser_GUI;
    return *toolkit;
}

class BenchBuilder : public UIBuilder
{
public:
    explicit BenchBuilder(SmartComponent* root) : UIBuilder(nullptr, nullptr, root, SShared::Host::Editor) {}
    std::unique_ptr<IParameterController> CreateParameterController(std::uint32_t, SmartComponent*,
                                                                    IViewControlled*) override
    {
        return nullptr;
    }
    void RetargetParameterController(IParameterController*, std::uint32_t) override {}
};

// A folder of its own for the generated descriptions.
const fs::path& Folder()
{
    static const fs::path folder = [] {
        std::string pattern = (fs::temp_directory_path() / "ui-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr)
            std::abort();
        Norvane::Resources::GetInstance().AddNewResourcesPath(pattern);
        return fs::path(pattern);
    }();
    return folder;
}

// count components in panels of 50 (stacked 8 pixels apart): each placed by an expression on its previous sibling, one in
// ten through a predefined style, one template instance per panel, and a loop of ten per panel.
std::string WriteDescription(int count)
{
    std::string text = "<rootnode syntax_version=\"2\"><constants><double name=\"GAP\" value=\"2\"/></constants>"
                       "<predefined-styles><predefined-style title=\"cell\" y=\"0\" w=\"6\" h=\"4\"/></predefined-styles>"
                       "<templates><template id=\"pair\"><attribute name=\"NAME\" type=\"string\"/><label title=\"${NAME}_a\" x=\"0\" y=\"0\" w=\"5\" h=\"5\"/></template>"
                       "</templates><components x=\"0\" y=\"0\" w=\"1200\" h=\"800\">";
    int made = 0;
    for (int panel = 0; made < count; ++panel)
    {
        const std::string p = "p" + std::to_string(panel);
        text += "<smartcomponent title=\"" + p + "\" x=\"0\" y=\"PYE\" w=\"PW\" h=\"8\">";
        ++made;
        text += "<template:pair NAME=\"" + p + "t\"/>";
        ++made;
        text += "<for src=\"i\" from=\"1\" to=\"10\"><label title=\"" + p + "_l${i}\" x=\"PXE+GAP\" y=\"0\" w=\"4\" h=\"4\"/></for>";
        made += 10;
        for (int i = 0; i < 38 && made < count; ++i, ++made)
        {
            const std::string name = p + "_c" + std::to_string(i);
            if (i % 10 == 0)
                text += "<label title=\"" + name + "\" predefined-style=\"cell\" x=\"PXE+GAP\"/>";
            else
                text += "<label title=\"" + name + "\" x=\"PXE+GAP\" y=\"PYB\" w=\"PW/200+3\" h=\"PH/4\"/>";
        }
        text += "</smartcomponent>";
    }
    text += "</components></rootnode>";
    const fs::path file = Folder() / ("Bench" + std::to_string(count) + "_gui.xml");
    std::ofstream(file) << text;
    return file.string();
}

long ResidentKilobytes()
{
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * (::sysconf(_SC_PAGESIZE) / 1024);
}

// Goal: at most 150 ms for 2,000 components on one core.
void BM_BuildUI(benchmark::State& state)
{
    BuilderToolkit();
    const std::string file = WriteDescription(static_cast<int>(state.range(0)));
    std::size_t components = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        auto root = std::make_unique<ViewComp>("root");
        root->setSize(1200, 800);
        auto builder = std::make_unique<BenchBuilder>(root.get());
        state.ResumeTiming();
        const bool built = builder->BuildUI(file, "", "", false, nullptr);
        state.PauseTiming();
        if (!built)
        {
            state.SkipWithError(builder->GetLastError().c_str());
            break;
        }
        components = builder->GetContext().mComponents.size();
        builder.reset();
        root.reset();
        state.ResumeTiming();
    }
    state.counters["components"] = static_cast<double>(components);
}
BENCHMARK(BM_BuildUI)->Arg(500)->Arg(2000)->Arg(5000)->Unit(benchmark::kMillisecond);

// A rebuild as the editor does it: the old builder and tree go, a fresh builder builds again.
// The resident memory after the first and the twentieth rebuild shows whether rebuilds leak.
void BM_Rebuild20(benchmark::State& state)
{
    BuilderToolkit();
    const std::string file = WriteDescription(2000);
    auto root = std::make_unique<ViewComp>("root");
    root->setSize(1200, 800);
    long first = 0, last = 0;
    for (auto _ : state)
    {
        std::unique_ptr<BenchBuilder> builder;
        for (int i = 0; i < 20; ++i)
        {
            builder.reset();
            root->DeleteAllChildren();
            builder = std::make_unique<BenchBuilder>(root.get());
            if (!builder->BuildUI(file, "", "", false, nullptr))
            {
                state.SkipWithError(builder->GetLastError().c_str());
                return;
            }
            if (i == 0)
                first = ResidentKilobytes();
            last = ResidentKilobytes();
        }
        builder.reset();
        root->DeleteAllChildren();
    }
    state.counters["rss_after_first_kB"] = static_cast<double>(first);
    state.counters["rss_after_20th_kB"] = static_cast<double>(last);
}
BENCHMARK(BM_Rebuild20)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
