// Every tag of the pickers family creates its own class, as the editor's builder makes it.
#include "MultiLoaderTestSupport.h"
#include "PanelPresetPickersTestSupport.h"

#include "DeclarativeUI/Builder/ComponentTable.h"
#include "DeclarativeUI/TagHash.h"
#include "PresetBrowser/Views/Pickers/LocalPresetComboboxBrowser.h"
#include "PresetBrowser/Views/Pickers/MsegPresetBrowser.h"
#include "PresetBrowser/Views/Pickers/PresetLoaderComponent.h"
#include "PresetBrowser/Views/Pickers/PresetMultiLoaderComponent.h"
#include "PresetBrowser/Views/Pickers/RidoFileBrowser.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace PickersTest;
namespace DUI = Norvane::JuceNorvaneLib::DeclarativeUI;
namespace Pickers = Norvane::JuceNorvaneLib::Browser::Views::Pickers;

// Looks up the pickers' tags in the component table by hash, builds a small element for each, and
// checks with dynamic_cast which class came out. The first test runs five tags through one table
// of cases: it finds the entry, builds the element with BuildPanel and fetches the component under
// its title "Picker". The second test treats the multi-part loader apart, since its build depends
// on the preset manager passed in: the same element is built over PartPresets and then refused
// over the fixture's own manager.
class PickersTagTableTest : public PanelPresetFixture
{
};

TEST_F(PickersTagTableTest, EveryTagOfTheFamilyBuildsItsOwnClass)
{
    WriteFactory("Shape 1", 0.1f);
    struct Case
    {
        // Kept apart from the markup because the bare tag is what gets hashed for the table lookup
        // and named in failure output.
        const char* tag;
        std::string element;
        // A dynamic_cast needs its target type at compile time, so each row brings its own check.
        std::function<bool(DUI::SmartComponent*)> isItsClass;
    };
    const Case cases[] = {
        {"presetloader", "<presetloader title=\"Picker\"/>",
         [](DUI::SmartComponent* c) { return dynamic_cast<Pickers::PresetLoaderComponent*>(c) != nullptr; }},
        {"localpresetcombobrowser", "<localpresetcombobrowser title=\"Picker\"/>",
         [](DUI::SmartComponent* c) {
             // A dynamic_cast also succeeds on a derived class, so the second cast rules out the
             // controlled variant, which has a row of its own.
             return dynamic_cast<Pickers::LocalPresetComboboxBrowser*>(c) != nullptr
                    && dynamic_cast<Pickers::LocalPresetComboboxBrowserControlled*>(c) == nullptr;
         }},
        {"localpresetcombobrowser_controlled", "<localpresetcombobrowser_controlled title=\"Picker\" param=\"11\"/>",
         [](DUI::SmartComponent* c) { return dynamic_cast<Pickers::LocalPresetComboboxBrowserControlled*>(c) != nullptr; }},
        {"msegpresetbrowser",
         "<msegpresetbrowser title=\"Picker\" param=\"11\"><button title=\"Picker_ScrollLeft\"/>"
         "<button title=\"Picker_ScrollRight\"/><label title=\"Picker_Slot1\"/><button title=\"Picker_Preset1\"/>"
         "</msegpresetbrowser>",
         [](DUI::SmartComponent* c) { return dynamic_cast<Pickers::MsegPresetBrowser*>(c) != nullptr; }},
        {"rido_file_browser", "<rido_file_browser title=\"Picker\"><folder path=\"/\"/><open/></rido_file_browser>",
         [](DUI::SmartComponent* c) { return dynamic_cast<Pickers::RidoFileBrowser*>(c) != nullptr; }},
    };
    for (const Case& c : cases)
    {
        const auto* entry = DUI::FindComponentEntry(DUI::TagHash(c.tag));
        // Fatal, because the next line reads through the pointer.
        ASSERT_NE(entry, nullptr) << c.tag;
        EXPECT_NE(entry->creator, nullptr) << c.tag;
        // True for three of the five tags, which pass "Picker" as the second argument;
        // presetloader and rido_file_browser pass an empty string.
        const bool handler = std::string(c.tag) != "presetloader" && std::string(c.tag) != "rido_file_browser";
        ASSERT_TRUE(BuildPanel(c.element, handler ? "Picker" : "")) << c.tag << ": " << mPresetBuilder->GetLastError();
        // A component that was not found fails here too: dynamic_cast of a null pointer gives
        // null.
        EXPECT_TRUE(c.isItsClass(mPresetBuilder->FindComponent("Picker"))) << c.tag;
    }
}

// The multi-part loader needs a preset manager with parts: over one it builds its own class, over a
// manager of one part (as this instrument's) it is refused with the reason.
TEST_F(PickersTagTableTest, TheMultiPartLoaderTagBuildsItsClassOverAPresetManagerWithParts)
{
    const auto* entry = DUI::FindComponentEntry(DUI::TagHash("presetmultiloader"));
    ASSERT_NE(entry, nullptr);
    EXPECT_NE(entry->creator, nullptr);
    const std::string element = MultiLoaderElement("", 2, {});
    // Declared before the builder, so it is destroyed after it.
    PartPresets parts;
    std::unique_ptr<UIBuilderTest::PresetBuilder> builder;
    ASSERT_TRUE(BuildWithPresets(builder, parts, mStore, element)) << builder->GetLastError();
    EXPECT_NE(dynamic_cast<Pickers::PresetMultiLoaderComponent*>(builder->FindComponent("Multi")), nullptr);
    // The builder goes first, then the components under the root, so that the second build starts
    // from an empty root while the parts are still alive.
    builder.reset();
    mRoot->DeleteAllChildren();
    // The element string is the same as above, so the refusal can come only from the different
    // surroundings of the build.
    ASSERT_FALSE(BuildPanel(element, ""));
    EXPECT_NE(mPresetBuilder->GetLastError().find("the preset manager has no parts"), std::string::npos)
        << mPresetBuilder->GetLastError();
}

} // namespace
