// Every picker in its states, drawn by the software renderer into gallery-pickers.png beside the
// test program: the panel-preset combo box (none, a preset, disabled), its menu rows (plain,
// removable, current, highlighted), the preset loader (empty, chosen, modified, disabled) and the
// function-shape strip (first window, scrolled to its end), the file combo and the multi-part loader
// (voices in groups with the current one switched on and a modified part; a single preset, disabled).
#include "MultiLoaderTestSupport.h"
#include "PanelPresetPickersTestSupport.h"
#include "PickersTestSupport.h"

#include "PresetBrowser/Views/Pickers/LocalPresetComboboxBrowser.h"
#include "PresetBrowser/Views/Pickers/LocalPresetPopupItem.h"
#include "PresetBrowser/Views/Pickers/MsegPresetBrowser.h"
#include "PresetBrowser/Views/Pickers/PresetLoaderComponent.h"
#include "PresetBrowser/Views/Pickers/PresetMultiLoaderComponent.h"
#include "PresetBrowser/Views/Pickers/RidoFileBrowser.h"
#include "Widgets/Button.h"
#include "ui/GalleryPageSupport.h"
#include "ui/MessagePopupSnippet.h"
#include "ui/SavePopupSnippet.h"
#include "ui/ShippedFonts.h"

#include <gtest/gtest.h>

namespace {

using namespace PickersTest;
namespace Pickers = Norvane::JuceNorvaneLib::Browser::Views::Pickers;
using Norvane::JuceNorvaneLib::PresetDataId;
using Norvane::JuceNorvaneLib::DeclarativeUI::SmartComponent;

// Both look strings begin with a space because they are appended straight after the closing quote
// of the y attribute.
const std::string kComboLook = R"( w="150" h="24" show-preset-name="1" bg-color="FF2A2F36" text-color="FFE6E6E6")"
                               R"( disable-color="FF707070" display-drop-down="1")";
const std::string kLoaderLook =
    R"( w="150" h="24" bg-color="FF23303A" text-color="FFFFFFFF" rounded-corners-size="3" disable-color="FF707070")";

// Four slots, 98 wide and 103 apart, run from 25 to 432 and so stay between the scroll buttons,
// which end at 20 and begin at 440. The six preset buttons match the six factory files written by
// the fixture.
std::string Strip(const std::string& name, int y)
{
    std::string text = "<msegpresetbrowser title=\"" + name + "\" x=\"110\" y=\"" + std::to_string(y) +
                       "\" w=\"460\" h=\"30\" param=\"11\" bg-color=\"FF1C2024\">"
                       "<button title=\"" + name + "_ScrollLeft\" x=\"0\" y=\"0\" w=\"20\" h=\"30\" text=\"&lt;\" "
                       "bg-color=\"FF3A4048\" text-color=\"FFFFFFFF\"/>"
                       "<button title=\"" + name + "_ScrollRight\" x=\"440\" y=\"0\" w=\"20\" h=\"30\" text=\"&gt;\" "
                       "bg-color=\"FF3A4048\" text-color=\"FFFFFFFF\"/>";
    for (int n = 1; n <= 4; ++n)
        text += "<label title=\"" + name + "_Slot" + std::to_string(n) + "\" x=\"" + std::to_string(25 + 103 * (n - 1)) +
                "\" y=\"2\" w=\"98\" h=\"26\"/>";
    for (int n = 1; n <= 6; ++n)
        text += "<button title=\"" + name + "_Preset" + std::to_string(n) + "\" x=\"0\" y=\"0\" w=\"10\" h=\"10\" "
                "text=\"Shape " + std::to_string(n) + "\" bg-color=\"FF2E5A7A\" text-color=\"FFFFFFFF\" "
                "rounded-corners-size=\"4\"/>";
    return text + "</msegpresetbrowser>";
}

class PickersGalleryTest : public PanelPresetFixture
{
public:
    // The multi-part loader in its two looks, over a preset manager with parts (the panel-preset
    // pickers' manager has none): each row drawn on its own.
    std::vector<juce::Image> MultiLoaderRows()
    {
        PartPresets parts;
        SmartComponent root("MultiRoot");
        root.setSize(760, 100);
        // A file name of its own keeps this description apart from the Test_gui.xml that
        // BuildPanel writes to the same folder.
        const std::string path =
            mFolder.Write("Multi_gui.xml", Description(MultiLoaderElement("", 4, {.mSave = true, .mReset = true}, 610) +
                                                       UiTest::kMessagePopupDescription +
                                                       UiTest::kSavePopupDescription));
        auto builder = std::make_unique<UIBuilderTest::PresetBuilder>(parts, mStore, &root);
        std::vector<juce::Image> rows;
        if (!builder->BuildUI(path, "", "", false, nullptr))
        {
            // ASSERT cannot be used in a function that returns a value. The empty result stops the
            // test at its check for two rows.
            ADD_FAILURE() << builder->GetLastError();
            return rows;
        }
        builder->FindComponent("MessagePopup")->setVisible(false);
        auto& multi = dynamic_cast<Pickers::PresetMultiLoaderComponent&>(*builder->FindComponent("Multi"));
        // The first and third voices get the same preset on purpose, which puts them into one
        // group. This comes before the modified mark, since loading clears the manager's modified
        // flag.
        parts.LoadMulti({"Deep Bass", "Soft Pad", "Deep Bass", "Warm Lead"});
        dynamic_cast<Norvane::JuceNorvaneLib::Widgets::Button&>(*builder->FindComponent("PresetMultiLoader_Button_Single1")).SetToggleState(true);
        multi.MarkVoiceModified(3);
        // Read while the multi preset is still loaded and kept in a member, because the component
        // is gone by the time the test compares the groups.
        mMultiGroups = {multi.GetVoiceGroup(0), multi.GetVoiceGroup(1), multi.GetVoiceGroup(2), multi.GetVoiceGroup(3)};
        rows.push_back(UiTest::RenderSnapshot(multi));
        // The same component is drawn a second time, now with no parts behind it.
        parts.LoadSingle("Deep Bass");
        rows.push_back(UiTest::RenderSnapshot(multi));
        // The builder and the components go while the preset manager they were given is still
        // alive.
        builder.reset();
        root.DeleteAllChildren();
        return rows;
    }
    std::vector<int> mMultiGroups;

protected:
protected:
    PickersGalleryTest()
    {
        for (int n = 1; n <= 6; ++n)
            WriteFactory("Shape " + std::to_string(n), 0.1f * static_cast<float>(n));
        // A user preset gives the menu something removable. It does not count towards the strips,
        // which still build with six buttons.
        WriteUser("Mine", 0.8f);
        // The loaders show this preset by name, so it is put into the database that the manager
        // reads.
        mTree.Write({.kind = "Factory", .bank = "Basses", .name = "Deep Bass", .type = "Bass"});
        mTree.Index(mPresets);
    }
    // Casts by reference, so a component of another type throws std::bad_cast here instead of
    // passing on a null pointer.
    template <class T>
    T& Get(const std::string& name)
    {
        return dynamic_cast<T&>(*mPresetBuilder->FindComponent(name));
    }
    PresetTree mTree;
};

TEST_F(PickersGalleryTest, ThePickersGalleryShowsEveryPickerInEveryState)
{
    // The remove and drop-down glyphs come from the icon font the bundle ships.
    const Norvane::JuceNorvaneLib::Testing::ShippedFonts fonts;
    std::string components;
    const char* comboStates[] = {"ComboNone", "ComboPreset", "ComboDisabled"};
    const char* loaderStates[] = {"LoaderEmpty", "LoaderChosen", "LoaderModified", "LoaderDisabled"};
    // The widgets stand in columns 160 apart from x = 110, so the fourth loader covers 590 to 740
    // and fits the 760-pixel page. The column headings further down use the same step.
    for (int column = 0; column < 3; ++column)
        components += std::string("<localpresetcombobrowser title=\"") + comboStates[column] + "\" x=\"" +
                      std::to_string(110 + 160 * column) + "\" y=\"240\"" + kComboLook + "/>";
    for (int column = 0; column < 4; ++column)
        components += std::string("<presetloader title=\"") + loaderStates[column] + "\" x=\"" +
                      std::to_string(110 + 160 * column) + "\" y=\"320\"" + kLoaderLook + "/>";
    components += Strip("StripFirst", 370) + Strip("StripEnd", 410);
    // The file combo over the panel's own preset folder: its placeholder, and a file chosen.
    for (int column = 0; column < 2; ++column)
        components += std::string("<rido_file_browser title=\"Files") + std::to_string(column) + "\" x=\"" +
                      std::to_string(110 + 160 * column) + "\" y=\"450\"" + kComboLook +
                      " empty-selection-text=\"(no file)\" extension=\".env\"><folder path=\"/\"/><open/>"
                      "</rido_file_browser>";
    // The combo boxes and strips work on the panel-preset manager and must be named as its
    // handlers; the loaders and file combos are left out because they do not use it.
    ASSERT_TRUE(BuildPanel(components, "ComboNone,ComboPreset,ComboDisabled,StripFirst,StripEnd"))
        << mPresetBuilder->GetLastError();
    // The snapshot below takes in a whole region of the root, so a visible popup would be drawn
    // over the pickers.
    mPresetBuilder->FindComponent("MessagePopup")->setVisible(false);
    mPresetBuilder->FindComponent("TextInputPopup")->setVisible(false);

    auto& chosenCombo = Get<Pickers::LocalPresetComboboxBrowser>("ComboPreset");
    const auto menu = chosenCombo.BuildMenu();
    // The row is found by its text, because the item ids are assigned when the menu is built.
    // Items without a custom row component give null and are passed over.
    for (juce::PopupMenu::MenuItemIterator it(menu.mMenu); it.next();)
        if (auto* row = dynamic_cast<Pickers::LocalPresetPopupItem*>(it.getItem().customComponent.get());
            row != nullptr && row->GetText() == "Shape 2")
            chosenCombo.ActOnChoice(menu, it.getItem().itemID, false);
    Get<Pickers::LocalPresetComboboxBrowser>("ComboDisabled").setEnabled(false);

    PresetDataId chosen;
    chosen.mName = "Deep Bass";
    Get<Pickers::PresetLoaderComponent>("LoaderChosen").DisplayPreset(chosen, false);
    Get<Pickers::PresetLoaderComponent>("LoaderModified").DisplayPreset(chosen, false);
    // The flag sits on the manager that the loaders share, and LoaderModified picks it up only
    // when its mark is refreshed, so the flag has to be set first.
    mPresets.mModified = true;
    Get<Pickers::PresetLoaderComponent>("LoaderModified").RefreshModifiedMark();
    Get<Pickers::PresetLoaderComponent>("LoaderDisabled").DisplayPreset(chosen, false);
    Get<Pickers::PresetLoaderComponent>("LoaderDisabled").setEnabled(false);
    // An empty name brings up the placeholder "(no file)".
    Get<Pickers::RidoFileBrowser>("Files0").DisplayFileName({});
    // Takes the full path, while the widget shows only the stem: "Mine".
    Get<Pickers::RidoFileBrowser>("Files1").SetCurrentFile((Base() / "User" / "Mine.env").string());
    auto& stripEnd = Get<Pickers::MsegPresetBrowser>("StripEnd");
    // With six buttons in four slots the window can move by two, so two steps reach the end and
    // put button 6 into slot 4.
    stripEnd.ScrollBy(+1);
    stripEnd.ScrollBy(+1);

    // The menu rows drawn as the popup menu draws them, beside the widgets.
    Pickers::LocalPresetRowLook look = menu.mLook;
    // These rows are drawn outside a popup menu, so the colours are given here. The hover colour
    // also decides the shade of the current row, which is checked below.
    look.mHoverColour = juce::Colour(0xff3a78b0);
    look.mHighlightedTextColour = juce::Colours::white;
    look.mTextColour = juce::Colour(0xffd0d0d0);
    // The first flag marks a removable row and the second the current one, so the array shows a
    // plain, a removable and a current row.
    const struct
    {
        const char* text;
        Pickers::LocalPresetPopupItem::Flags flags;
    } rows[] = {{"Shape 1", {false, false}}, {"Mine", {true, false}}, {"Shape 2", {false, true}}};
    std::vector<std::unique_ptr<Pickers::LocalPresetPopupItem>> items;
    juce::Component rowsHolder;
    rowsHolder.setBounds(110, 270, 480, 24);
    mRoot->addAndMakeVisible(rowsHolder);
    for (int n = 0; n < 3; ++n)
    {
        // The third argument carries the row's flags; the items are owned by the vector, and the
        // holder only refers to them as children.
        items.push_back(std::make_unique<Pickers::LocalPresetPopupItem>(rows[n].text, look, rows[n].flags, 1.0f));
        items.back()->setBounds(160 * n, 0, 150, 22);
        rowsHolder.addAndMakeVisible(*items.back());
    }

    // The region starts at y = 230 in the root, so a widget at root height y is found at y - 230
    // in this image: the combo boxes at 240 are at 10.
    const juce::Image widgets = UiTest::RenderSnapshot(*mRoot, {0, 230, 760, 250});
    const std::vector<juce::Image> multiRows = MultiLoaderRows();
    // Fewer rows mean that the multi-part panel failed to build, and the indexing below needs
    // both.
    ASSERT_EQ(multiRows.size(), 2u);
    // The height adds up from 20 for the headings, 250 for the widgets and two loader rows of 90
    // at 275 and 375, the last ending at 465.
    juce::Image page(juce::Image::ARGB, 760, 470, true, juce::SoftwareImageType());
    {
        juce::Graphics g(page);
        g.fillAll(juce::Colour(0xff14171a));
        g.drawImageAt(widgets, 0, 20);
        g.setColour(juce::Colour(0xffb0b8c0));
        g.setFont(10.0f);
        const char* columns[] = {"none / empty", "preset / chosen", "disabled / modified", "disabled"};
        for (int column = 0; column < 4; ++column)
            g.drawText(columns[column], 110 + 160 * column, 0, 150, 20, juce::Justification::centred);
        // The second string is the caption's height inside the widget image, converted by
        // std::stoi and moved down by the 20 pixels of headings: the loaders at root height 320
        // have 90 and are labelled at 110.
        const char* captions[][2] = {{"combo box", "10"}, {"menu rows", "40"}, {"loader", "90"},
                                     {"strip start", "140"}, {"strip end", "180"},
                                     {"file combo", "220"}};
        for (const auto& caption : captions)
            g.drawText(caption[0], 4, 20 + std::stoi(caption[1]), 100, 24, juce::Justification::centredLeft);
    }
    {
        juce::Graphics g(page);
        g.setColour(juce::Colour(0xffb0b8c0));
        g.setFont(10.0f);
        const char* captions[] = {"multi-part: groups", "multi-part: single"};
        for (int row = 0; row < 2; ++row)
        {
            // The caption starts 5 pixels above its row so that it lines up with the voices'
            // loaders, which begin 10 pixels down and not at the row's edge.
            g.drawText(captions[row], 4, 270 + 100 * row, 100, 24, juce::Justification::centredLeft);
            g.drawImageAt(multiRows[static_cast<std::size_t>(row)], 110, 275 + 100 * row);
        }
    }
    // Written before the checks below, so the picture is there to look at when one of them fails.
    UiTest::WriteGalleryPage(page, "gallery-pickers.png");

    // The geometry as drawn: the current row is lightened, the strip's shown buttons stand in their
    // slots, the chosen combo box shows its preset.
    const juce::Colour current = Pickers::LocalPresetPopupItem::CurrentRowColour(look.mHoverColour);
    // Two pixels inside the third row's top left corner: the row begins at 110 + 320 across and
    // 270 - 230 down, which makes the point 432, 42.
    EXPECT_TRUE(UiTest::PixelIs(widgets, 110 + 320 + 2, 270 - 230 + 2, current, 2));
    EXPECT_EQ(chosenCombo.GetText(), "Shape 2");
    EXPECT_EQ(Get<Pickers::RidoFileBrowser>("Files1").GetText(), "Mine");
    // Bounds are relative to the strip, so the button and its slot can be compared directly.
    EXPECT_EQ(Get<SmartComponent>("StripEnd_Preset6").getBounds(), Get<SmartComponent>("StripEnd_Slot4").getBounds());
    EXPECT_FALSE(Get<SmartComponent>("StripEnd_Preset1").isVisible());
    const juce::Rectangle<int> slot = Get<SmartComponent>("StripFirst_Slot1").getBounds();
    // The slot is 98 wide from x = 25 with its centre at 74, so the point is 184, 143: just inside
    // the button's top edge, above its text.
    EXPECT_TRUE(UiTest::PixelIs(widgets, 110 + slot.getCentreX(), 370 - 230 + slot.getY() + 1,
                                juce::Colour(0xff2e5a7a), 12));
    // The holder lives on this function's stack, so it has to leave the root before the fixture
    // clears the root's children.
    mRoot->removeChildComponent(&rowsHolder);
    // The multi-part rows: voices 1 and 3 share a group, its label drawn where the row places it.
    EXPECT_EQ(mMultiGroups, (std::vector<int>{0, 1, 0, 2}));
    // Looks at the third voice's label, which starts at 10 + 2 * 150 = 310 across and 66 down; two
    // pixels in, the label's own background colour must show.
    EXPECT_TRUE(UiTest::PixelIs(multiRows[0], 10 + 300 + 2, 66 + 2, juce::Colour(0xff2e5a7a), 8));
}

} // namespace
