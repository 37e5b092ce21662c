// The readers of the editor's resource files (fonts, pictures and picture strips, the developer
// tooltip marker, shader sources, the list of description files to copy) against what may be
// planted in place of a file: a FIFO, a link to one, a file beyond the reader's size cap. Each is
// refused without waiting, and the log (or the error the reader throws) says why.
#include "DeclarativeUI/BaseView.h"
#include "DeclarativeUI/NorvaneContext.h"
#include "LookAndFeel/NFont.h"
#include "LookAndFeel/NorvaneImageManager.h"
#include "UiTestHarness.h"
#include "Widgets/TooltipComponent.h"

#include <CException.h>
#include <LogTestSupport.h>
#include <Resources.h>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <functional>

namespace {

namespace fs = std::filesystem;
using namespace Norvane::JuceNorvaneLib;

class ResourceReadersTest : public UiTest::UiFixture
{
protected:
    ResourceReadersTest() { CSingleton<Norvane::Resources>::GetInstance().SetResourcesFolder(mResources); }
    ~ResourceReadersTest() override { CSingleton<Norvane::Resources>::GetInstance().SetResourcesFolder(mSaved); }

    bool Logged(const std::string& text)
    {
        std::lock_guard lock(mRecorder.mutex);
        return std::any_of(mRecorder.lines.begin(), mRecorder.lines.end(),
                           [&](const std::string& line) { return line.find(text) != std::string::npos; });
    }

    TestSupport::LogRecorder mRecorder;
    TestSupport::ScopedLogging mLogging{{{"gui", CLog::Debug}, {"description", CLog::Debug}}, &mRecorder};
    std::string mSaved = CSingleton<Norvane::Resources>::GetInstance().GetResourcesFolder();
    TestSupport::TempFolder mRoot;
    std::string mResources = mRoot.MakeFolder("Resources") + "/";
    std::string mOutside = mRoot.MakeFolder("outside");
    LookAndFeel::NorvaneImageManager mImages;
};

TEST_F(ResourceReadersTest, AFifoALinkToOneOrAGiantInPlaceOfAResourceIsRefusedWithItsReason)
{
    // What a reader made of the file: read or not, and the text of an error it threw.
    struct Outcome
    {
        bool read = false;
        std::string thrown;
    };
    struct Reader
    {
        const char* what;
        std::string relative;
        // The reader's size cap; 0 for a reader that takes any size.
        std::uint64_t cap;
        std::function<Outcome(const std::string& path)> read;
        // A file of the machine-wide folder: a link there is never followed, whatever it points to.
        bool followsNoLink = false;
    };
    LookAndFeel::NFont fonts;
    const std::vector<Reader> readers{
        {"font", "fonts/Planted.ttf", 32ull << 20,
         [&](const std::string&) {
             try
             {
                 return Outcome{fonts.LoadFont("Planted.ttf") != nullptr, {}};
             }
             catch (const Norvane::CException& error)
             {
                 return Outcome{false, error.what()};
             }
         }},
        {"picture", "images/planted.png", 64ull << 20,
         [&](const std::string& path) { return Outcome{mImages.LoadImage(path).isValid(), {}}; }},
        {"picture strip", "images/planted.nstr", 0,
         [&](const std::string& path) { return Outcome{mImages.LoadImage(path + "[1]").isValid(), {}}; }},
        {"tooltip marker", "Norvane/tooltipmode.txt", 0,
         [this](const std::string&) {
             const std::string programData = fs::path(mResources).parent_path().string();
             return Outcome{Widgets::TooltipComponent("tip", programData).IsDeveloperMode(), {}};
         },
         true},
        {"shader source", "shaders/planted/vertex.glsl", 16ull << 20,
         [](const std::string& path) { return Outcome{!DeclarativeUI::ReadShaderSource(path).empty(), {}}; }},
        {"list of description files", "tmp/xml_files.txt", 16ull << 20,
         [](const std::string&) {
             DeclarativeUI::BaseView view(nullptr, nullptr, false);
             return Outcome{};
         }},
    };
    struct Planted
    {
        const char* what;
        const char* reason;
        std::function<bool(const std::string& path, std::uint64_t cap)> plant;
    };
    int number = 0;
    const std::vector<Planted> forms{
        {"FIFO", " is not a regular file",
         [](const std::string& path, std::uint64_t) { return ::mkfifo(path.c_str(), 0600) == 0; }},
        {"link to a FIFO", " is not a regular file",
         [&](const std::string& path, std::uint64_t) {
             const std::string fifo = mOutside + "/fifo" + std::to_string(++number);
             if (::mkfifo(fifo.c_str(), 0600) != 0)
                 return false;
             fs::create_symlink(fifo, path);
             return true;
         }},
        {"file over the cap", " is larger than the program reads",
         [](const std::string& path, std::uint64_t cap) {
             if (cap == 0)
                 return false;
             // Sparse: its size is what counts, and it costs the disk nothing.
             std::ofstream(path, std::ios::binary).put('x');
             fs::resize_file(path, cap + 1);
             return true;
         }},
    };
    for (const Reader& reader : readers)
        for (const Planted& form : forms)
        {
            SCOPED_TRACE(std::string(reader.what) + ", " + form.what);
            const fs::path path = fs::path(mResources) / reader.relative;
            fs::create_directories(path.parent_path());
            fs::remove(path);
            if (!form.plant(path.string(), reader.cap))
                continue;
            {
                std::lock_guard lock(mRecorder.mutex);
                mRecorder.lines.clear();
            }
            const Outcome outcome = reader.read(path.string());
            EXPECT_FALSE(outcome.read);
            const bool link = std::string_view(form.what).starts_with("link");
            const std::string reason =
                path.string() + (reader.followsNoLink && link ? " is a symbolic link, which is never followed there"
                                                              : form.reason);
            EXPECT_TRUE(Logged(reason) || outcome.thrown.find(reason) != std::string::npos)
                << "expected \"" << reason << "\"; thrown: " << outcome.thrown;
            EXPECT_TRUE(fs::is_symlink(path) || fs::exists(path)) << "the planted file stays";
            fs::remove(path);
        }
}

} // namespace
