// The accessibility state lives in the machine-wide folder, where another user may have put
// something at its name before a start: a FIFO, a link to nowhere or a link to someone's file.
// A start and every toggle leave such an entry as it is (and whatever it points to), never wait
// on it, and go on with the instrument's own value; a missing state is written as before.
#include "RunningInstrumentSupport.h"

#include "HostValues/IControllerCore.h"
#include "Resources.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

using namespace RunningInstrument;
namespace fs = std::filesystem;

class AccessibilityStateOnInstrumentTest : public RunningInstrumentTest
{
protected:
    static fs::path StatePath()
    {
        return fs::path(Norvane::Resources::GetInstance().GetProgramDataFolder()) / "Norvane" / "AccessibilityState.txt";
    }
    static std::string Contents(const fs::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    static void Toggle(BaseController& instrument, float value)
    {
        OnMessageThread([&] {
            const ParamId accessibility = *instrument.Params().GetReservedInternalParamId(ReservedInternal::EnableAccessibility, 0);
            instrument.Core().SetParamValue(BaseController::kOriginHost, accessibility, ParamValue(value));
        });
    }
};

enum class Planted
{
    Nothing,
    Fifo,
    DanglingLink,
    LinkToFile,
};

TEST_F(AccessibilityStateOnInstrumentTest, APlantedEntryIsLeftAsItIsAtTheStartAndAtEveryToggle)
{
    const fs::path state = StatePath();
    fs::create_directories(state.parent_path());
    struct Case
    {
        const char* name;
        Planted planted;
    };
    for (const Case& c : {Case{"nothing", Planted::Nothing}, Case{"a FIFO", Planted::Fifo},
                          Case{"a dangling link", Planted::DanglingLink}, Case{"a link to a file", Planted::LinkToFile}})
    {
        SCOPED_TRACE(c.name);
        const TestSupport::TempFolder elsewhere;
        const fs::path victim = elsewhere.Path() / "victim.txt";
        const std::string victimText = "another user's file\n";
        int fifoReader = -1;
        switch (c.planted)
        {
        case Planted::Nothing:
            break;
        case Planted::Fifo:
            ASSERT_EQ(::mkfifo(state.c_str(), 0600), 0);
            // A reader that never waits: an instance that opened the FIFO to write would then get
            // through, and what it wrote would be found here rather than the test hanging.
            fifoReader = ::open(state.c_str(), O_RDONLY | O_NONBLOCK);
            ASSERT_GE(fifoReader, 0);
            break;
        case Planted::DanglingLink:
            fs::create_symlink(victim, state);
            break;
        case Planted::LinkToFile:
            elsewhere.Write("victim.txt", victimText);
            fs::create_symlink(victim, state);
            break;
        }

        BaseController& instrument = MakeInstance();
        Toggle(instrument, 1.0f);
        Toggle(instrument, 0.0f);

        switch (c.planted)
        {
        case Planted::Nothing:
            ASSERT_TRUE(fs::is_regular_file(fs::symlink_status(state)));
            EXPECT_EQ(Contents(state), "0") << "the last toggle is stored";
            break;
        case Planted::Fifo:
        {
            EXPECT_TRUE(fs::is_fifo(fs::symlink_status(state)));
            char byte = 0;
            EXPECT_LE(::read(fifoReader, &byte, 1), 0) << "nothing is written into the FIFO";
            ::close(fifoReader);
            break;
        }
        case Planted::DanglingLink:
            EXPECT_TRUE(fs::is_symlink(fs::symlink_status(state)));
            EXPECT_EQ(fs::read_symlink(state), victim);
            EXPECT_FALSE(fs::exists(fs::symlink_status(victim))) << "no file is made outside the folder";
            break;
        case Planted::LinkToFile:
            EXPECT_TRUE(fs::is_symlink(fs::symlink_status(state)));
            EXPECT_EQ(fs::read_symlink(state), victim);
            EXPECT_EQ(Contents(victim), victimText) << "the linked file keeps its bytes";
            break;
        }
        fs::remove(state);
    }
}

} // namespace
