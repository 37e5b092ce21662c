// The builder's tables gathered from the parts of the library: a tag registered twice is refused,
// whichever parts it comes from, and a program that installed no tables is told so.
#include "Assembly/WidgetLibraryServices.h"
#include "Assembly/WidgetLibraryTables.h"
#include "CException.h"
#include "DeclarativeUI/Builder/ActionTable.h"
#include "DeclarativeUI/Builder/BuilderServices.h"
#include "DeclarativeUI/Builder/BuilderTables.h"
#include "DeclarativeUI/Builder/ComponentTable.h"
#include "DeclarativeUI/SmartComponent.h"
#include "DeclarativeUI/TagHash.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <initializer_list>
#include <memory>
#include <span>
#include <string>

namespace {

namespace DUI = Norvane::JuceNorvaneLib::DeclarativeUI;
namespace Assembly = Norvane::JuceNorvaneLib::Assembly;
using Part = std::span<const DUI::ComponentEntry>;
using ActionPart = std::span<const DUI::ActionEntry>;

// The tests compare this creator's address and do not call it, so a null result is enough. It has
// to stay a different function from MakeSecond, because the address is what shows which part an
// entry came from.
std::unique_ptr<DUI::SmartComponent> MakeFirst(const DUI::ComponentRequest&)
{
    return nullptr;
}

std::unique_ptr<DUI::SmartComponent> MakeSecond(const DUI::ComponentRequest&)
{
    return nullptr;
}

// A Part is a span over one of these arrays and owns nothing. Static storage keeps the entries
// alive for as long as any table built from them.
constexpr DUI::ComponentEntry kSliders[] = {{DUI::TagHash("knob"), MakeFirst}, {DUI::TagHash("fader"), MakeFirst}};
constexpr DUI::ComponentEntry kLights[] = {{DUI::TagHash("led"), MakeSecond}, {DUI::TagHash("glower"), MakeSecond}};
constexpr DUI::ComponentEntry kAnotherKnob[] = {{DUI::TagHash("knob"), MakeSecond}};
// Both entries carry the same creator, so this part shows that equal creators do not excuse a
// repeated tag.
constexpr DUI::ComponentEntry kLedTwice[] = {{DUI::TagHash("led"), MakeFirst}, {DUI::TagHash("led"), MakeFirst}};
constexpr DUI::ActionEntry kLayouts[] = {{DUI::TagHash("layout"), nullptr}, {DUI::TagHash("positionner"), nullptr}};
constexpr DUI::ActionEntry kAnotherLayout[] = {{DUI::TagHash("layout"), nullptr}};

// The refusal names a tag by its hash, so the expected text is built from the hash too, padded to
// sixteen lower-case digits. A hash of 177550 gives 0x000000000002b58e, which is 18 characters and
// a terminator, within the 24 bytes.
std::string KeyOf(const char* tag)
{
    char key[24];
    std::snprintf(key, sizeof key, "0x%016llx", static_cast<unsigned long long>(DUI::TagHash(tag)));
    return key;
}

// The installed tables are the library's again when a test that took them away ends.
struct TablesTakenAway
{
    TablesTakenAway() { DUI::InstallBuilderTables(nullptr); }
    // Runs however the test ends, a failed assertion's early return included. The installed tables
    // are shared by the process, and a later test that looks tags up would otherwise find none.
    ~TablesTakenAway() { Assembly::InstallWidgetLibraryTables(); }
};

TEST(BuilderTables, EachTagIsFoundWithTheCreatorOfThePartThatRegisteredIt)
{
    const DUI::BuilderTables tables({Part(kSliders), Part(kLights)});
    ASSERT_EQ(tables.Components().size(), 4u);
    for (const char* tag : {"knob", "fader"})
    {
        const DUI::ComponentEntry* entry = tables.FindComponent(DUI::TagHash(tag));
        ASSERT_NE(entry, nullptr) << tag;
        EXPECT_EQ(entry->creator, &MakeFirst) << tag;
    }
    for (const char* tag : {"led", "glower"})
    {
        const DUI::ComponentEntry* entry = tables.FindComponent(DUI::TagHash(tag));
        ASSERT_NE(entry, nullptr) << tag;
        EXPECT_EQ(entry->creator, &MakeSecond) << tag;
    }
    // The hash depends on case, and an unknown tag gives null where missing tables give an
    // exception.
    EXPECT_EQ(tables.FindComponent(DUI::TagHash("Knob")), nullptr);
}

TEST(BuilderTables, ATagRegisteredTwiceIsRefusedWhetherByTwoPartsOrByOne)
{
    struct Case
    {
        const char* what;
        std::initializer_list<Part> parts;
        const char* tag;
    };
    // The first case repeats knob with another creator, two parts after the original; the second
    // repeats led inside one array. The lists' backing arrays live as long as this local array, so
    // c.parts is still valid in the loop.
    const Case cases[] = {
        {"two parts", {Part(kSliders), Part(kLights), Part(kAnotherKnob)}, "knob"},
        {"one part", {Part(kSliders), Part(kLedTwice)}, "led"},
    };
    for (const Case& c : cases)
    {
        try
        {
            // The constructor itself must throw. Reaching the next line records a failure without
            // leaving the test, so the other case still runs.
            const DUI::BuilderTables tables(c.parts);
            ADD_FAILURE() << c.what << ": the twin of " << c.tag << " was taken";
        }
        catch (const Norvane::CException& e)
        {
            EXPECT_NE(std::string(e.what()).find("component tag of key " + KeyOf(c.tag) + " is registered twice"),
                      std::string::npos)
                << c.what << ": " << e.what();
        }
    }
    // The action table the same, beside components that are all different.
    try
    {
        const DUI::BuilderTables tables({Part(kSliders)}, {ActionPart(kLayouts), ActionPart(kAnotherLayout)});
        ADD_FAILURE() << "the twin of the layout action was taken";
    }
    catch (const Norvane::CException& e)
    {
        EXPECT_NE(std::string(e.what()).find("action tag of key " + KeyOf("layout") + " is registered twice"),
                  std::string::npos)
            << e.what();
    }
}

TEST(BuilderTables, TheLibrarysAssemblyIsWhatTheBuildersRead)
{
    const DUI::BuilderTables& library = Assembly::WidgetLibraryTables();
    EXPECT_EQ(&DUI::InstalledBuilderTables(), &library);
    // Equal data pointers show that the free functions view the library's own storage, not a copy
    // of it.
    EXPECT_EQ(DUI::ComponentEntries().data(), library.Components().data());
    // 242 is the 236 tags plus the 6 slider views that ComponentFactoryTest lists, so a new
    // component tag changes the numbers in both places.
    EXPECT_EQ(library.Components().size(), 242u);
    EXPECT_EQ(DUI::ActionEntries().data(), library.Actions().data());
    EXPECT_EQ(library.Actions().size(), 47u);
    EXPECT_NE(DUI::FindActionEntry(DUI::TagHash("tabbed_group")), nullptr);
    EXPECT_EQ(DUI::FindActionEntry(DUI::TagHash("connect")), nullptr) << "a connection is the builder's own element";
    EXPECT_EQ(DUI::FindBuilderServices(), &Assembly::WidgetLibraryServices()) << "installed with the tables";
}

TEST(BuilderTables, AProgramThatInstalledNoTablesIsToldSoByTheLookups)
{
    const TablesTakenAway away;
    // The unary plus turns each captureless lambda into a plain function pointer. The three
    // lambdas have three distinct types, and the list needs one.
    for (const auto& lookup : {+[] { DUI::FindComponentEntry(DUI::TagHash("knob")); },
                               +[] { DUI::ComponentEntries(); },
                               +[] { DUI::FindActionEntry(DUI::TagHash("layout")); }})
    {
        try
        {
            lookup();
            ADD_FAILURE() << "a lookup without tables answered";
        }
        catch (const Norvane::CException& e)
        {
            EXPECT_NE(std::string(e.what()).find("none installed"), std::string::npos) << e.what();
        }
    }
}

} // namespace
