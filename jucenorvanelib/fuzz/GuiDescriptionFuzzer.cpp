// Builds arbitrary bytes as a GUI description into a root view without a window. The builder may
// refuse the description, but then it must say why; it must never crash, hang or leak.

#include "Assembly/WidgetLibraryTables.h"
#include "DeclarativeUI/Builder/UIBuilder.h"
#include "DeclarativeUI/ViewComp.h"
#include "Resources.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>

using namespace Norvane::JuceNorvaneLib::DeclarativeUI;
namespace fs = std::filesystem;

namespace {

class FuzzBuilder : public UIBuilder
{
public:
    explicit FuzzBuilder(SmartComponent* root) : UIBuilder(nullptr, nullptr, root, SShared::Host::Editor)
    {
        Norvane::JuceNorvaneLib::Assembly::InstallWidgetLibraryTables();
    }
    std::unique_ptr<IParameterController> CreateParameterController(std::uint32_t, SmartComponent*,
                                                                    IViewControlled*) override
    {
        return nullptr;
    }
    void RetargetParameterController(IParameterController*, std::uint32_t) override {}
};

// The description lives in a resources folder of its own, with one part it may include.
struct Sandbox
{
    Sandbox()
    {
        std::string pattern = (fs::temp_directory_path() / "gui-fuzz-XXXXXX").string();
        if (!::mkdtemp(pattern.data()))
            std::abort();
        root = pattern;
        fs::create_directories(root / "gui_xml");
        std::ofstream(root / "gui_xml/part.xml")
            << "<rootnode syntax_version=\"2\"><components><label title=\"part\"/></components></rootnode>";
        Norvane::Resources::GetInstance().AddNewResourcesPath(root.string());
    }
    ~Sandbox()
    {
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }
    fs::path root;
};

Sandbox& Box()
{
    // Never shut down: at exit the toolkit would delete its shut-down objects after the statics that
    // list them are gone (a double free).
    static auto* const toolkit = new juce::ScopedJuceInitialiser_GUI;
    (void)toolkit;
    static Sandbox box;
    return box;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Sandbox& box = Box();
    const fs::path file = box.root / "Fuzz_gui.xml";
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    auto root = std::make_unique<ViewComp>("root");
    root->setSize(800, 600);
    bool built = false;
    std::string error;
    {
        FuzzBuilder builder(root.get());
        built = builder.BuildUI(file.string(), "", "", false, nullptr);
        error = builder.GetLastError();
    }
    if (!built && error.empty())
        std::abort();
    return 0;
}
