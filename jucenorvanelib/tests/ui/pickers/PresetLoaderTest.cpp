// The preset loader built from descriptions: its attributes, what a choice in its menu announces,
// the modified mark and the hover text.
#include "PickersTestSupport.h"

#include "DeclarativeUI/Builder/ComponentTable.h"
#include "DeclarativeUI/TagHash.h"
#include "PresetBrowser/Views/Pickers/PresetLoaderComponent.h"
#include "ui/builder/UIBuilderTestSupport.h"
#include "ui/UiTestHarness.h"

#include <gtest/gtest.h>

namespace {

using namespace UIBuilderTest;
using namespace PickersTest;
using Norvane::JuceNorvaneLib::PresetDataId;
using Norvane::JuceNorvaneLib::Browser::Views::Pickers::PresetLoaderComponent;
using Norvane::JuceNorvaneLib::Browser::Views::Pickers::PresetPopupMenu;

// Builds a preset loader from a line of markup over a real one-preset database and drives it
// without a visible menu. The constructor writes the preset file and indexes it; Build then makes
// the loader and connects a listener that collects its "ComponentChanged" announcements in
// mAnnounced. ChooseFirstPreset plays the part of the user by handing a menu answer straight to
// the loader. The tests compare the options, shown text, hover text, announcements and drawn
// pixels that follow.
class PresetLoaderTest : public BuilderFixture
{
protected:
    PresetLoaderTest()
    {
        // The file has to exist before Index, which fills the database from the files on disk.
        mTree.Write({.kind = "Factory", .bank = "Basses", .name = "Deep Bass", .type = "Bass"});
        mTree.Index(mPresets);
    }
    ~PresetLoaderTest() override
    {
        // The root belongs to the base fixture and would outlive this class's members, so the
        // builder and components are removed here, while the presets and parameter store still
        // exist.
        mPresetBuilder.reset();
        mRoot->DeleteAllChildren();
    }
    // Gives null when the build is refused or "Loader" is of another class. The fixed size of 120
    // by 20 is what the pixel test relies on for its centre point.
    PresetLoaderComponent* Build(const std::string& attributes)
    {
        if (!BuildWithPresets(mPresetBuilder, mPresets, mStore,
                              "<presetloader title=\"Loader\" w=\"120\" h=\"20\" " + attributes + "/>"))
            return nullptr;
        auto* loader = dynamic_cast<PresetLoaderComponent*>(mPresetBuilder->FindComponent("Loader"));
        if (loader != nullptr)
        {
            loader->GetSignal("ComponentChanged", mChanged);
            // The any_cast must name the exact stored pointer type; any other signature throws
            // boost::bad_any_cast.
            auto* signal = boost::any_cast<boost::signals2::signal<void(const std::string&)>*>(mChanged.mValue);
            // The list is not cleared by a further Build, so a test that builds several loaders
            // would collect the announcements of them all.
            signal->connect([this](const std::string& name) { mAnnounced.push_back(name); });
        }
        return loader;
    }
    // What the menu's answer for the first preset item does.
    void ChooseFirstPreset(PresetLoaderComponent& loader)
    {
        PresetPopupMenu& menu = *loader.GetPopupMenu();
        (void)menu.Build(PresetPopupMenu::kBanks);
        // A fatal failure in this helper ends the helper alone; the calling test goes on to its
        // own checks.
        ASSERT_FALSE(menu.GetEntries().empty());
        // Menu ids count from 1, so 1 stands for the first entry; 0 is left for a dismissed menu.
        loader.OnMenuChoice(menu.Choose(1));
    }

    // Declared first and so destroyed last: the browser controller owned by mPresets has its
    // database in this folder.
    PresetTree mTree;
    Presets mPresets;
    UiTest::ParamStore mStore;
    std::unique_ptr<PresetBuilder> mPresetBuilder;
    SignalInfo mChanged;
    Strings mAnnounced;
};

TEST_F(PresetLoaderTest, TheTagBuildsTheLoaderWithItsModesAndBooleans)
{
    const auto* entry = FindComponentEntry(TagHash("presetloader"));
    ASSERT_NE(entry, nullptr);
    EXPECT_NE(entry->creator, nullptr);
    struct Case
    {
        std::string attributes;
        int mode;
        bool multiChild;
        bool showName;
    };
    // Mode names are case-sensitive: "single" gives 0, while "Single" gives 2. The booleans are
    // written once as "0" and once as "false", and both read as false.
    for (const Case& c : {Case{"", PresetPopupMenu::kAll, true, true}, Case{"mode=\"single\"", 0, true, true},
                          Case{"mode=\"multi\" display-multi-child=\"0\"", 1, false, true},
                          Case{"mode=\"Single\" display-preset-name=\"false\"", 2, true, false}})
    {
        PresetLoaderComponent* loader = Build(c.attributes);
        ASSERT_NE(loader, nullptr) << c.attributes << " " << mPresetBuilder->GetLastError();
        EXPECT_EQ(loader->GetOptions().mMode, c.mode) << c.attributes;
        // The mode is read from the options and again from the menu, as the loader has to pass it
        // on to the menu.
        EXPECT_EQ(loader->GetPopupMenu()->GetMenuMode(), c.mode) << c.attributes;
        EXPECT_EQ(loader->GetOptions().mDisplayMultiChild, c.multiChild) << c.attributes;
        EXPECT_EQ(loader->GetOptions().mDisplayPresetName, c.showName) << c.attributes;
    }
    // An unknown word for a boolean makes Build return null instead of falling back to the default
    // of true.
    EXPECT_EQ(Build("display-preset-name=\"yes\""), nullptr);
}

TEST_F(PresetLoaderTest, AChoiceIsShownAndAnnouncedAndADismissedMenuDoesNothing)
{
    PresetLoaderComponent* loader = Build("");
    ASSERT_NE(loader, nullptr) << mPresetBuilder->GetLastError();
    // JUCE reports 0 for a menu closed without a choice.
    loader->OnMenuChoice(0);
    EXPECT_TRUE(mAnnounced.empty());
    EXPECT_EQ(loader->GetText(), "");
    ChooseFirstPreset(*loader);
    EXPECT_EQ(loader->GetText(), "Deep Bass");
    // The announcement carries the loader's title, not the name of the chosen preset.
    EXPECT_EQ(mAnnounced, (Strings{"Loader"}));
    // Displaying a preset with false as the second argument announces nothing, so the count stays
    // at the 1 from the choice.
    loader->DisplayPreset(PresetDataId{}, false);
    EXPECT_EQ(mAnnounced.size(), 1u);
}

TEST_F(PresetLoaderTest, WithoutTheNameShownAChoiceLeavesTheTextButIsStillAnnounced)
{
    PresetLoaderComponent* loader = Build("display-preset-name=\"0\"");
    ASSERT_NE(loader, nullptr);
    // A text that is no preset name, so that an overwritten text would show.
    loader->SetText("Voice");
    ChooseFirstPreset(*loader);
    EXPECT_EQ(loader->GetText(), "Voice");
    EXPECT_EQ(mAnnounced, (Strings{"Loader"}));
}

TEST_F(PresetLoaderTest, TheModifiedMarkIsAppendedOnceAndTheHoverTextNamesThePart)
{
    PresetLoaderComponent* loader = Build("");
    ASSERT_NE(loader, nullptr);
    PresetDataId lead;
    lead.mName = "Lead";
    loader->DisplayPreset(lead, false);
    loader->RefreshModifiedMark();
    EXPECT_EQ(loader->GetText(), "Lead");
    mPresets.mModified = true;
    // Called twice on purpose: a mark added without looking would give "Lead**".
    loader->RefreshModifiedMark();
    loader->RefreshModifiedMark();
    EXPECT_EQ(loader->GetText(), "Lead*");
    EXPECT_EQ(loader->GetHoverText(), "Lead");
    lead.mMode = 1;
    lead.mInstrument = 60;
    // Showing a preset again replaces the whole text, so "Lead*" becomes "Lead" although mModified
    // is still true; the mark comes back only with a refresh.
    loader->DisplayPreset(lead, false);
    loader->GetPopupMenu()->SetSelectedPart(1);
    EXPECT_EQ(loader->GetText(), "Lead");
    // rfind with position 0 is a starts-with test. "Lead " has five characters, so the size check
    // below demands some part text after the blank.
    EXPECT_EQ(loader->GetHoverText().rfind("Lead ", 0), 0u);
    EXPECT_GT(loader->GetHoverText().size(), 5u);
}

TEST_F(PresetLoaderTest, APressOnADisabledLoaderOpensNothing)
{
    PresetLoaderComponent* loader = Build("");
    ASSERT_NE(loader, nullptr);
    SignalInfo opened;
    ASSERT_TRUE(loader->GetSignal("PresetLoader_OpenPopup", opened));
    int presses = 0;
    boost::any_cast<boost::signals2::signal<void(const std::string&)>*>(opened.mValue)->connect(
        [&](const std::string&) { ++presses; });
    loader->setEnabled(false);
    // Calling the handler directly goes past JUCE's own mouse dispatch, so it is the loader itself
    // that has to turn the press down.
    loader->mouseDown(loader->MakeSyntheticMouseEvent());
    EXPECT_EQ(presses, 0);
    // The loader is still disabled; the flag alone lets the second press through, which makes the
    // total 1.
    loader->SetReactToMouseWhenDisabled(true);
    loader->mouseDown(loader->MakeSyntheticMouseEvent());
    EXPECT_EQ(presses, 1);
    // Closes a menu the accepted press may have opened, so that none stays active after the test.
    juce::PopupMenu::dismissAllActiveMenus();
}

// A disabled loader, or one inside a disabled panel, is covered in its "disable-color"; enabled
// again, it shows as before.
TEST_F(PresetLoaderTest, ADisabledLoaderShowsItsDisableColour)
{
    PresetLoaderComponent* loader = Build("bg-color=\"FF202020\" disable-color=\"FF3366CC\"");
    ASSERT_NE(loader, nullptr);
    // The middle of the 120 by 20 loader. Each call renders anew, so the colour follows the state
    // at that moment.
    const auto centre = [&] { return UiTest::RenderSnapshot(*loader).getPixelAt(60, 10).getARGB(); };
    // Remembered rather than written as a constant, so that the later check asks for exactly the
    // look from before.
    const juce::uint32 enabled = centre();
    EXPECT_NE(enabled, 0xFF3366CCu);
    loader->setEnabled(false);
    EXPECT_EQ(centre(), 0xFF3366CCu);
    loader->setEnabled(true);
    EXPECT_EQ(centre(), enabled);
    ASSERT_NE(loader->getParentComponent(), nullptr);
    // In JUCE a component counts as disabled when a parent is, although its own flag stays set;
    // the loader has to redraw from the combined state.
    loader->getParentComponent()->setEnabled(false);
    EXPECT_EQ(centre(), 0xFF3366CCu) << "disabled with its panel";
    loader->getParentComponent()->setEnabled(true);
}

} // namespace
