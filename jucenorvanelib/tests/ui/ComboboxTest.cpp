/*
 * Builds comboboxes from description elements, or directly from a parameter id, and checks their
 * menus, texts, signals, layout and painting. A choice runs from a menu identifier through
 * ApplyMenuResult() to a write in the ParamStore, and host changes run the other way, from
 * SetFromHost() to the shown text. Most tests read a menu from BuildPopupMenu() as plain lines and
 * feed in the result themselves; one opens the real asynchronous menu and pumps the message loop.
 * The last part builds the same widget through the complete UI builder.
 */
#include "DeclarativeUI/Builder/SShared.h"
#include "Widgets/Combobox.h"
#include "Widgets/ComboboxIconItem.h"

#include "MidiTestSupport.h"
#include "OpenGLViewTestSupport.h"
#include "ParamBindingTestSupport.h"
#include "SmartComponentTestSupport.h"
#include "UiTestHarness.h"
#include "ui/builder/BuilderTestSupport.h"
#include "ui/builder/UIBuilderTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace DUI = Norvane::JuceNorvaneLib::DeclarativeUI;
using Norvane::JuceNorvaneLib::Widgets::Combobox;
using Norvane::JuceNorvaneLib::Widgets::ComboboxIconItem;
using UiTest::ParamStore;

constexpr std::uint32_t kWave = 3;
constexpr std::uint32_t kSync = 4;
constexpr std::uint32_t kSource = 5;

// One line of a built menu: its identifier, text, and whether it is enabled, ticked or a sub-menu.
struct MenuLine
{
    MenuLine(int i, std::string t, bool e = true, bool k = false, std::vector<MenuLine> s = {})
        : id(i), text(std::move(t)), enabled(e), ticked(k), subMenu(std::move(s))
    {
    }
    int id = 0;
    std::string text;
    bool enabled = true;
    bool ticked = false;
    std::vector<MenuLine> subMenu;
    // The comparison goes down into the sub-menus, so one EXPECT_EQ covers a whole menu tree.
    bool operator==(const MenuLine&) const = default;
};

// Google Test prints a failed comparison through this operator, with nested entries inside the
// braces of their parent.
std::ostream& operator<<(std::ostream& out, const MenuLine& line)
{
    out << "{" << line.id << " '" << line.text << "'" << (line.enabled ? "" : " disabled") << (line.ticked ? " ticked" : "");
    for (const MenuLine& sub : line.subMenu)
        out << " " << sub;
    return out << "}";
}

// Section headers and separators are left out, so an index into the result is the position of an
// entry. The iterator stays on one level, and the recursion picks up nested menus.
std::vector<MenuLine> LinesOf(const juce::PopupMenu& menu)
{
    std::vector<MenuLine> lines;
    for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
    {
        const juce::PopupMenu::Item& item = it.getItem();
        if (item.isSectionHeader || item.isSeparator)
            continue;
        MenuLine line{item.itemID, item.text.toStdString(), item.isEnabled, item.isTicked, {}};
        if (item.subMenu != nullptr)
            line.subMenu = LinesOf(*item.subMenu);
        lines.push_back(line);
    }
    return lines;
}

std::vector<std::string> SectionHeadersOf(const juce::PopupMenu& menu)
{
    std::vector<std::string> headers;
    for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
        if (it.getItem().isSectionHeader)
            headers.push_back(it.getItem().text.toStdString());
    return headers;
}

class ComboboxTest : public UiTest::UiFixture
{
protected:
    // Items are spread evenly over 0 to 1, so index i of n has the value i / (n - 1): the five
    // Wave items sit at 0, 0.25, 0.5, 0.75 and 1, and the 160 Source items are 1/159 apart. The
    // tests below rely on these numbers.
    ComboboxTest()
    {
        mStore.mParams[kWave] = UiTest::NamedParam("Wave", 0.0f, 0.0f);
        mStore.mParams[kWave].mItems = {"Saw", "Square", "Triangle", "Noise", "Sine"};
        mStore.mParams[kSync] = UiTest::NamedParam("Sync", 0.0f, 0.0f);
        mStore.mParams[kSync].mItems = {"Off", "On"};
        mStore.mParams[kSource] = UiTest::NamedParam("Source", 0.0f, 0.0f);
        for (int i = 0; i < 160; ++i)
            mStore.mParams[kSource].mItems.push_back("Source " + std::to_string(i));
        DUI::SShared::Setup setup = Norvane::JuceNorvaneLib::Testing::TestSetup();
        setup.mControllerGenerator = &mStore;
        // Names other than these three resolve to 0xFFFFFFFF. The lambda captures nothing, so it
        // can be kept beyond the constructor.
        setup.mParamIdResolver = [](std::string_view, std::string_view name, bool&) {
            if (name == "Wave")
                return kWave;
            if (name == "Sync")
                return kSync;
            return name == "Source" ? kSource : 0xFFFFFFFFu;
        };
        mShared = std::make_unique<DUI::SShared>(setup);
    }

    // The combobox of a "combobox" element with the given attributes and content.
    std::unique_ptr<Combobox> Make(const std::string& attributes, const std::string& content = "")
    {
        const auto* element =
            mFiles.Parse("<combobox title=\"Box\" param=\"Wave\" " + attributes + ">" + content + "</combobox>");
        auto combobox = Combobox::Create(*element, "Box", *mShared);
        combobox->setBounds(0, 0, 120, 20);
        return combobox;
    }

    // The value the menu entry with identifier id writes, through the menu's result.
    float Choose(Combobox& combobox, int id)
    {
        // Menu identifiers are display positions plus one, as 0 is JUCE's result for a dismissed
        // menu. The second argument, 0, stands for a menu without an entry for a second parameter.
        combobox.ApplyMenuResult(id, 0);
        return mStore.mParams[kWave].mValue;
    }

    // Declared before mShared, whose setup holds a pointer to the store, and so destroyed after
    // it.
    ParamStore mStore;
    Norvane::JuceNorvaneLib::Testing::DescriptionFiles mFiles;
    std::unique_ptr<DUI::SShared> mShared;
};

TEST_F(ComboboxTest, TheMenuFollowsOrderExclusionsDisabledItemsAndSubMenus)
{
    struct Case
    {
        const char* what;
        std::string attributes;
        std::string content;
        float value;
        std::vector<MenuLine> lines;
    };
    // An identifier is a display position plus one, counted on through the sub-menus; the line
    // that opens a sub-menu has 0. In the last case the main list takes 1 and 2, More takes 3 and
    // 4, and the sub-menu without a title takes none, so Sine under Last gets 5. The tick follows
    // the value: 0.75 is index 3, Noise, also when that entry lies in a sub-menu.
    const std::vector<Case> cases = {
        {"identity", "", "", 0.5f,
         {{1, "Saw"}, {2, "Square"}, {3, "Triangle", true, true}, {4, "Noise"}, {5, "Sine"}}},
        {"display order", "display-order=\"2_0_1\"", "", 0.0f,
         {{1, "Triangle"}, {2, "Saw", true, true}, {3, "Square"}}},
        {"exclusions", "exclude-elements=\"Square,Noise\"", "", 1.0f,
         {{1, "Saw"}, {2, "Triangle"}, {3, "Sine", true, true}}},
        {"disabled, the current one stays enabled", "disable-elements=\"Saw,Noise\"", "", 0.0f,
         {{1, "Saw", true, true}, {2, "Square"}, {3, "Triangle"}, {4, "Noise", false}, {5, "Sine"}}},
        {"disabled through the order", "display-order=\"4_3\" disable-elements=\"Noise\"", "", 0.0f,
         {{1, "Sine"}, {2, "Noise", false}}},
        {"sub-menus take the positions after the main list", "display-order=\"0_1\" disable-elements=\"Sine\"",
         "<submenu title=\"More\" display-order=\"2-3\"/><submenu title=\"\" display-order=\"4\"/>"
         "<submenu title=\"Last\" display-order=\"4\"/>",
         0.75f,
         {{1, "Saw"},
          {2, "Square"},
          {0, "More", true, false, {{3, "Triangle"}, {4, "Noise", true, true}}},
          {0, "Last", true, false, {{5, "Sine", false}}}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        mStore.mParams[kWave].mValue = c.value;
        const auto combobox = Make(c.attributes, c.content);
        const Combobox::Menu menu = combobox->BuildPopupMenu();
        EXPECT_EQ(LinesOf(menu.mMenu), c.lines);
        EXPECT_EQ(SectionHeadersOf(menu.mMenu), std::vector<std::string>{"Wave"});
    }
}

TEST_F(ComboboxTest, AChoiceWritesItsValueOnceAndEmitsWhatWasChosen)
{
    const auto combobox = Make("display-order=\"2_0_1\" renamed-elements=\"Triangle,Tri\"");
    std::vector<int> clicked;
    std::vector<std::string> clickedTexts;
    UiTest::SignalOf<void(int)>(*combobox, "ClickOnItem").connect([&](int d) { clicked.push_back(d); });
    UiTest::SignalOf<void(const std::string&)>(*combobox, "ClickOnItemString").connect([&](const std::string& t) {
        clickedTexts.push_back(t);
    });
    // With the order 2, 0, 1 the identifier 1 means position 0, which shows value 2 of 0 to 4, so
    // 2 / 4 = 0.5 is written. Identifier 3 means position 2, value 1, hence 0.25.
    EXPECT_FLOAT_EQ(Choose(*combobox, 1), 0.5f);
    EXPECT_EQ(combobox->GetText(), "Tri");
    EXPECT_FLOAT_EQ(Choose(*combobox, 3), 0.25f);
    EXPECT_EQ(combobox->GetText(), "Square");
    EXPECT_EQ(mStore.mWrites.size(), 2u);
    // The current entry again: announced, not written (no "force-notify-param").
    combobox->ApplyMenuResult(3, 0);
    EXPECT_EQ(mStore.mWrites.size(), 2u);
    // Dismissed, and identifiers the menu never had: nothing.
    for (const int result : {0, -4, 4, 1000})
        combobox->ApplyMenuResult(result, 0);
    EXPECT_EQ(mStore.mWrites.size(), 2u);
    // ClickOnItem carries display positions, not value indices, and fires for the repeated choice
    // too; the text signal carries the replacement Tri.
    EXPECT_EQ(clicked, (std::vector<int>{0, 2, 2}));
    EXPECT_EQ(clickedTexts, (std::vector<std::string>{"Tri", "Square", "Square"}));

    // Wave still holds 0.25, which identifier 2 stands for in the plain order, so both calls
    // choose the current entry and only the attribute makes them write.
    const auto forced = Make("force-notify-param=\"1\"");
    forced->ApplyMenuResult(2, 0);
    forced->ApplyMenuResult(2, 0);
    EXPECT_EQ(mStore.mWrites.size(), 4u);
}

TEST_F(ComboboxTest, TheShownTextFollowsHostChangesWithReplacementsAndItemTexts)
{
    const auto combobox = Make("renamed-elements=\"Saw,Ramp;Noise,Hiss\" exclude-elements=\"Noise\"");
    std::vector<int> switched;
    UiTest::SignalOf<void(int)>(*combobox, "SwitchIdx").connect([&](int p) { switched.push_back(p); });
    struct Step
    {
        float value;
        const char* text;
        int displayValue;
    };
    // Noise is excluded from the menu, yet the parameter may take it (automation): its text shows.
    for (const Step& s : std::vector<Step>{{0.0f, "Ramp", 0}, {0.5f, "Triangle", 2}, {0.75f, "Hiss", -1},
                                           {1.0f, "Sine", 3}, {1.7f, "Sine", 3}, {-0.5f, "Ramp", 0}})
    {
        // Leaving out Noise closes the gap in the menu: Sine, value 4, is shown at position 3.
        // Values beyond the range, 1.7 and -0.5, are taken as 1 and 0.
        mStore.SetFromHost(kWave, s.value);
        EXPECT_EQ(combobox->GetText(), s.text) << s.value;
        EXPECT_EQ(combobox->GetDisplayValue(), s.displayValue) << s.value;
    }
    // SwitchIdx carries value indices and fires for each host change here, even when the index
    // stays the same, as with the second 4 after 1.7.
    EXPECT_EQ(switched, (std::vector<int>{0, 2, 3, 4, 4, 0}));
    // An item text replaces the menu entry and the shown text, unless a replacement wins.
    UiTest::SlotOf<void(const std::string&, int)>(*combobox, "SetItemText")("Pulse", 1);
    UiTest::SlotOf<void(const std::string&, int)>(*combobox, "SetItemText")("Saw!", 0);
    mStore.SetFromHost(kWave, 0.25f);
    EXPECT_EQ(combobox->GetText(), "Pulse");
    mStore.SetFromHost(kWave, 0.0f);
    EXPECT_EQ(combobox->GetText(), "Ramp");
    EXPECT_EQ(LinesOf(combobox->BuildPopupMenu().mMenu)[1].text, "Pulse");
    // Replacements added at run time; malformed ones and unknown texts are logged and skipped.
    UiTest::SlotOf<void(const std::string&)>(*combobox, "AddRenamedElements")("Saw,Up;bad;Nope,X");
    // The new replacement takes over from Ramp and is shown at once, without a host change.
    EXPECT_EQ(combobox->GetText(), "Up");
}

TEST_F(ComboboxTest, TheStepSlotsWrapOverTheDisplayedEntries)
{
    // The positions hold Sine, Square and Triangle, with the values 1, 0.25 and 0.5. The fourth
    // forward step wraps from Triangle to Sine, and the first step back wraps the other way.
    const auto combobox = Make("display-order=\"4_1_2\"");
    const auto next = UiTest::SlotOf<void()>(*combobox, "SetNextItem");
    const auto previous = UiTest::SlotOf<void()>(*combobox, "SetPreviousItem");
    struct Step
    {
        bool forward;
        float value;
    };
    // From Saw, which is not displayed (-1): forward goes to the first entry.
    for (const Step& s : std::vector<Step>{{true, 1.0f}, {true, 0.25f}, {true, 0.5f}, {true, 1.0f}, {false, 0.5f},
                                           {false, 0.25f}, {false, 1.0f}})
    {
        (s.forward ? next : previous)();
        EXPECT_FLOAT_EQ(mStore.mParams[kWave].mValue, s.value);
    }
    // Nothing displayed: the slots do nothing (no division by zero).
    const auto empty = Make("display-order=\"3-1\"");
    const std::size_t writes = mStore.mWrites.size();
    UiTest::SlotOf<void()>(*empty, "SetNextItem")();
    UiTest::SlotOf<void()>(*empty, "SetPreviousItem")();
    EXPECT_EQ(mStore.mWrites.size(), writes);
}

TEST_F(ComboboxTest, SwitchToIdxWritesAnyValueOfTheParameterAndIgnoresOthers)
{
    const auto combobox = Make("display-order=\"0_1\"");
    std::vector<std::pair<int, float>> announced;
    UiTest::SignalOf<void(int, float)>(*combobox, "ParameterValueChangedWithParamId").connect([&](int id, float v) {
        announced.emplace_back(id, v);
    });
    const auto switchTo = UiTest::SlotOf<void(int)>(*combobox, "SwitchToIdx");
    // The slot takes a value index, not a display position: 2 and 4 are written although the menu
    // shows only 0 and 1. With five values, -1 and 5 are outside and neither write nor emit.
    for (const int index : {2, -1, 5, 4})
        switchTo(index);
    EXPECT_EQ(mStore.mWrites, (std::vector<UiTest::Write>{{kWave, 0.5f, true}, {kWave, 1.0f, true}}));
    EXPECT_EQ(announced, (std::vector<std::pair<int, float>>{{kWave, 0.5f}, {kWave, 1.0f}}));
}

TEST_F(ComboboxTest, DisabledSlotsAddressDisplayPositions)
{
    const auto combobox = Make("display-order=\"4_3_2\"");
    // Position 1 of the order 4, 3, 2 is Noise; position 99 does not exist and must change
    // nothing.
    UiTest::SlotOf<void(int, int)>(*combobox, "SetItemDisabled")(1, 1);
    UiTest::SlotOf<void(int, int)>(*combobox, "SetItemDisabled")(99, 1);
    auto lines = LinesOf(combobox->BuildPopupMenu().mMenu);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[1], (MenuLine{2, "Noise", false}));
    // The argument is the disabled state, so 0 enables the entries again.
    UiTest::SlotOf<void(int)>(*combobox, "SetAllItemDisabled")(0);
    lines = LinesOf(combobox->BuildPopupMenu().mMenu);
    EXPECT_TRUE(lines[1].enabled);
}

TEST_F(ComboboxTest, DescriptionErrorsNameTheProblem)
{
    struct Case
    {
        std::string attributes;
        std::string content;
        const char* error;
    };
    // The presence of both attributes is enough for the first error, even with an empty
    // exclude-elements. A sub-menu beside the plain order finds all five positions taken and is
    // refused at position 5. The last two sub-menu cases fail in different ways: 1_9 is short
    // enough to be expanded and then fails on the index 9, while the long range is refused for its
    // form.
    const std::vector<Case> cases = {
        {"display-order=\"0\" exclude-elements=\"\"", "", "Box: display-order and exclude-elements are not compatible"},
        {"display-order=\"0-2_5\"", "", "display-order attribute on component Box out of order for indexParam 5"},
        {"display-order=\"0_1_2_3_4_0\"", "", "not well formed (idxVstX_idxVstY_...)"},
        {"display-order=\"x\"", "", "not well formed"},
        {"exclude-elements=\"Saw,Cosine\"", "", "Box: exclude-elements: 'Cosine' not found in text array."},
        {"disable-elements=\"Cosine\"", "", "Box: disable-elements: 'Cosine' not found in text array."},
        {"renamed-elements=\"Saw\"", "", "Box: renamed-elements badly formatted"},
        {"renamed-elements=\"Cosine,Cos\"", "", "Box: renamed-elements: 'Cosine' not found in text array."},
        {"", "<submenu title=\"All\" display-order=\"0\"/>", "out of order for indexParam 5"},
        {"display-order=\"0\"", "<submenu title=\"Far\" display-order=\"1_9\"/>", "out of order for indexParam 9"},
        {"display-order=\"0\"", "<submenu title=\"Huge\" display-order=\"1-2000000000\"/>", "not well formed"},
        {"display-drop-down=\"1\" responsive-drop-down=\"1\" dropdown-icon-offset-x=\"2\"", "",
         "Incompatible attributes ('dropdown-icon-offset-x' and 'responsive-drop-down') on component Box"},
    };
    for (const Case& c : cases)
    {
        const std::string error =
            Norvane::JuceNorvaneLib::Testing::ErrorOf([&] { Make(c.attributes, c.content); });
        EXPECT_NE(error.find(c.error), std::string::npos) << c.attributes << c.content << " -> " << error;
    }
    // A parameter that is not discrete cannot be shown.
    mStore.mParams[9] = UiTest::NamedParam("Level", 0.0f, 0.0f);
    // Parameter 9 gets no item texts, so it is not discrete. The constructor is called directly,
    // because the resolver has no name for 9.
    EXPECT_NE(Norvane::JuceNorvaneLib::Testing::ErrorOf([&] { Combobox("Box", &mStore, 9); }).find("should be discrete"),
              std::string::npos);
}

// The cable inputs choose among 160 sources: every one is listed, chosen and shown.
TEST_F(ComboboxTest, OneHundredSixtySourcesAreListedChosenAndShown)
{
    Combobox combobox("Input", &mStore, kSource);
    const std::vector<MenuLine> lines = LinesOf(combobox.BuildPopupMenu().mMenu);
    ASSERT_EQ(lines.size(), 160u);
    for (int p = 0; p < 160; ++p)
        EXPECT_EQ(lines[static_cast<std::size_t>(p)].text, "Source " + std::to_string(p));
    for (int p : {0, 1, 45, 77, 158, 159})
    {
        // Identifier p + 1 writes p / 159. The menu is built again after each choice, because a
        // finished menu does not move its tick.
        combobox.ApplyMenuResult(p + 1, 0);
        EXPECT_FLOAT_EQ(mStore.mParams[kSource].mValue, static_cast<float>(p) / 159.0f);
        EXPECT_EQ(combobox.GetText(), "Source " + std::to_string(p));
        EXPECT_EQ(combobox.GetParamIdxDisplayed(), p);
        const std::vector<MenuLine> now = LinesOf(combobox.BuildPopupMenu().mMenu);
        EXPECT_TRUE(now[static_cast<std::size_t>(p)].ticked) << p;
    }
    // Host values between two sources show the one the value falls in.
    mStore.SetFromHost(kSource, 46.5f / 159.0f);
    // 46.5 is cut down to 46, not rounded up to 47.
    EXPECT_EQ(combobox.GetText(), "Source 46");
}

TEST_F(ComboboxTest, TheSecondParameterEndsTheMenuAndIsFlippedByItsEntry)
{
    const auto* element = mFiles.Parse(R"(<combobox title="Box" main-param="Wave" additional-param="Sync"/>)");
    const auto combobox = Combobox::Create(*element, "Box", *mShared);
    mStore.mParams[kSync].mValue = 1.0f;
    const Combobox::Menu menu = combobox->BuildPopupMenu();
    // The five Wave entries take the identifiers 1 to 5, so the second parameter's entry gets 6.
    ASSERT_EQ(menu.mSecondParamItemId, 6);
    EXPECT_EQ(LinesOf(menu.mMenu).back(), (MenuLine{6, "Sync", true, true}));
    // Passing mSecondParamItemId tells ApplyMenuResult() which identifier means the second
    // parameter; Sync goes from 1 to 0 and Wave keeps its value.
    combobox->ApplyMenuResult(6, menu.mSecondParamItemId);
    EXPECT_FLOAT_EQ(mStore.mParams[kSync].mValue, 0.0f);
    EXPECT_FLOAT_EQ(mStore.mParams[kWave].mValue, 0.0f);
    // A second parameter must have two values.
    const auto* wrong = mFiles.Parse(R"(<combobox title="Box" main-param="Sync" additional-param="Wave"/>)");
    EXPECT_NE(Norvane::JuceNorvaneLib::Testing::ErrorOf([&] { Combobox::Create(*wrong, "Box", *mShared); }), "(no error)");
}

TEST_F(ComboboxTest, IconItemsFillTheCurrentEntryAndHoverTheOthers)
{
    const auto combobox = Make("uses-icon=\"1\" bg-active-color=\"#FF102030\" item-height=\"10\" header=\"0\"");
    // Given a colour of its own so that a mix-up would show: the current entry must be filled with
    // the active colour, not with this one.
    combobox->SetHoverColour(juce::Colour(0xFF405060));
    mStore.SetFromHost(kWave, 0.5f);
    combobox->UpdateAfterChildrenLoading();
    const Combobox::Menu menu = combobox->BuildPopupMenu();
    ASSERT_EQ(menu.mIconItems.size(), 5u);
    EXPECT_TRUE(SectionHeadersOf(menu.mMenu).empty());
    ComboboxIconItem& current = *menu.mIconItems[2];
    EXPECT_TRUE(current.IsCurrent());
    EXPECT_EQ(current.GetFillColour(), juce::Colour(0xFF102030));
    EXPECT_EQ(current.GetText(), "Triangle");
    EXPECT_FALSE(menu.mIconItems[0]->IsCurrent());
    // Custom items are chosen like text items: every one is enabled, the disabled set aside.
    for (const MenuLine& line : LinesOf(menu.mMenu))
        EXPECT_TRUE(line.enabled);
    EXPECT_EQ(menu.mStandardItemHeight, 10);
}

TEST_F(ComboboxTest, TheViewCutsTheTextAndFitsItBesideTheGlyph)
{
    const auto combobox = Make("nb-char-max=\"3\" display-drop-down=\"1\" drop-down-size=\"10\"");
    std::vector<std::string> texts;
    UiTest::SignalOf<void(const std::string&)>(*combobox, "TextChanged").connect([&](const std::string& t) {
        texts.push_back(t);
    });
    mStore.SetFromHost(kWave, 0.25f);
    EXPECT_EQ(combobox->GetText(), "Squ");
    // The layout takes the glyph's size off the width, which leaves 120 - 10 = 110 for the text.
    combobox->LayoutDropDownText();
    EXPECT_FLOAT_EQ(combobox->GetTextPart().GetDrawingRectangle().getWidth(), 110.0f);
    // The glyph area is read after a snapshot because painting sets it; its right edge must be the
    // component's own, 120.
    UiTest::RenderSnapshot(*combobox);
    EXPECT_EQ(combobox->GetLastGlyphArea().getRight(), 120);

    // The default text stays on show, while TextChanged still announces the value's text.
    const auto fixed = Make("default-text=\"Pick\"");
    UiTest::SignalOf<void(const std::string&)>(*fixed, "TextChanged").connect([&](const std::string& t) {
        texts.push_back(t);
    });
    mStore.SetFromHost(kWave, 0.5f);
    EXPECT_EQ(fixed->GetText(), "Pick");
    // Both comboboxes hear the change, in no particular order; each announces its value text.
    std::sort(texts.begin() + 1, texts.end());
    // The second combobox was created after the first host change and had no part in Squ, which
    // stays in front because the sort starts behind it.
    EXPECT_EQ(texts, (std::vector<std::string>{"Squ", "Tri", "Triangle"}));
}

TEST_F(ComboboxTest, CustomItemsKeepTheHeightRatioOfTheLoadAndTextItemsTheScaledHeight)
{
    const auto combobox = Make("uses-icon=\"1\" item-height=\"20\"");
    // The load at height 30 fixes the ratio 20 / 30, so at height 60 a custom item is 60 * 20 / 30
    // = 40 high. The height of 20 set by Make() plays no part, as it comes before the load.
    combobox->setBounds(0, 0, 120, 30);
    combobox->UpdateAfterChildrenLoading();
    combobox->setBounds(0, 0, 120, 60);
    const Combobox::Menu menu = combobox->BuildPopupMenu();
    int customItems = 0;
    for (juce::PopupMenu::MenuItemIterator it(menu.mMenu); it.next();)
    {
        if (it.getItem().customComponent == nullptr)
            continue;
        int width = 0;
        int height = 0;
        it.getItem().customComponent->getIdealSize(width, height);
        EXPECT_EQ(height, 40);
        EXPECT_EQ(width, 120);
        ++customItems;
    }
    EXPECT_EQ(customItems, 5);
    // The height for text items stays at the described 20; growing the combobox does not touch it.
    EXPECT_EQ(menu.mStandardItemHeight, 20);
}

TEST_F(ComboboxTest, AGlyphOnTheLeftShiftsTheTextOnceWhateverTheLayoutPasses)
{
    const auto combobox = Make("display-drop-down=\"1\" drop-down-on-left=\"1\" drop-down-size=\"10\"");
    // A shift that added up would put the text at 30 after three passes; the glyph's 10 must count
    // once.
    for (int pass = 0; pass < 3; ++pass)
        combobox->LayoutChildren();
    const juce::Rectangle<float> text = combobox->GetTextPart().GetDrawingRectangle();
    EXPECT_FLOAT_EQ(text.getX(), 10.0f);
    EXPECT_FLOAT_EQ(text.getWidth(), 110.0f);
    UiTest::RenderSnapshot(*combobox);
    EXPECT_EQ(combobox->GetLastGlyphArea().getX(), 0);
}

// The menu runs asynchronously: opening returns at once, and the choice arrives through the menu's
// callback while the message loop runs; a key press chooses, as a user would.
TEST_F(ComboboxTest, TheAsynchronousMenuAppliesTheChoiceFromItsCallback)
{
    if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
        GTEST_SKIP() << "no display";
    auto combobox = Make("display-order=\"4_3_2\" header=\"0\"");
    combobox->setBounds(100, 100, 120, 20);
    // The combobox becomes a desktop window of its own, so that the menu has a place on screen to
    // open at.
    combobox->addToDesktop(0);
    combobox->setVisible(true);
    std::vector<int> clicked;
    UiTest::SignalOf<void(int)>(*combobox, "ClickOnItem").connect([&](int d) { clicked.push_back(d); });

    // A press the parameter layer leaves to the widget opens the menu and returns at once.
    mStore.mTakePresses = false;
    combobox->mouseDown(combobox->MakeSyntheticMouseEvent());
    ASSERT_TRUE(combobox->IsMenuOpen());
    EXPECT_TRUE(mStore.mWrites.empty()) << "nothing is chosen before the menu answers";
    // The menu's window is the modal component while it is open. The loop is pumped until that
    // window shows, because the keys below are sent straight to it.
    juce::Component* window = nullptr;
    ASSERT_TRUE(UiTest::PumpUntil([&] {
        window = juce::Component::getCurrentlyModalComponent();
        return window != nullptr && window->isShowing();
    }));
    // Down to the first entry, down to the second, Return.
    window->keyPressed(juce::KeyPress(juce::KeyPress::downKey));
    window->keyPressed(juce::KeyPress(juce::KeyPress::downKey));
    window->keyPressed(juce::KeyPress(juce::KeyPress::returnKey));
    ASSERT_TRUE(UiTest::PumpUntil([&] { return !combobox->IsMenuOpen(); }));
    // The second entry is position 1, value 3 of 0 to 4, so 3 / 4 = 0.75 is written.
    EXPECT_EQ(mStore.mWrites, (std::vector<UiTest::Write>{{kWave, 0.75f, true}}));
    EXPECT_EQ(combobox->GetText(), "Noise");
    EXPECT_EQ(clicked, std::vector<int>{1});

    // Dismissed: nothing; and a widget destroyed while its menu shows hears nothing.
    UiTest::SlotOf<void()>(*combobox, "OpenDropDown")();
    ASSERT_TRUE(combobox->IsMenuOpen());
    juce::PopupMenu::dismissAllActiveMenus();
    ASSERT_TRUE(UiTest::PumpUntil([&] { return !combobox->IsMenuOpen(); }));
    EXPECT_EQ(mStore.mWrites.size(), 1u);
    combobox->ShowPopupMenu();
    // The combobox is destroyed with its menu still open, so the callback that comes with the
    // dismissal has to do without it. Pumping until no modal component is left lets the menu
    // finish before the test ends.
    combobox.reset();
    juce::PopupMenu::dismissAllActiveMenus();
    ASSERT_TRUE(UiTest::PumpUntil([] { return juce::Component::getCurrentlyModalComponent() == nullptr; }));
    EXPECT_EQ(mStore.mWrites.size(), 1u);
}

// The parameter layer sees every press first; a press it takes (MIDI learn, macro assignment:
// the store takes them all) opens no menu.
TEST_F(ComboboxTest, APressTheParameterLayerTakesOpensNoMenu)
{
    const auto combobox = Make("");
    // mTakePresses keeps its default here, so the store takes the press and records it in
    // mSelections.
    combobox->mouseDown(combobox->MakeSyntheticMouseEvent());
    EXPECT_FALSE(combobox->IsMenuOpen());
    EXPECT_EQ(mStore.mSelections.size(), 1u);
    const Combobox::ComboboxAH handler(*combobox);
    EXPECT_EQ(handler.getRole(), juce::AccessibilityRole::comboBox);
}

// In MIDI learn the combobox paints itself once more in the marking colour, last: over the text and
// the glyph.
TEST_F(ComboboxTest, InLearnModeTheWholeBodyIsTintedLast)
{
    MidiTestSupport::TestMidiManager manager;
    mStore.mMidiManager = &manager;
    // The manager is in the store before the combobox is built, and being declared earlier it also
    // outlives the combobox.
    const auto combobox = Make("display-drop-down=\"1\"");
    combobox->GetBackground().WriteColour(juce::Colours::white);
    const juce::Colour plain = UiTest::RenderSnapshot(*combobox).getPixelAt(2, 2);
    EXPECT_EQ(plain, juce::Colours::white);
    auto* marking = combobox->GetMidiAssignable(0);
    ASSERT_NE(marking, nullptr);
    marking->OnLearnModeChanged(1.0f);
    const juce::Image tinted = UiTest::RenderSnapshot(*combobox);
    // Over a plain white background the tint can be computed: overlaidWith() gives the colour that
    // painting the overlay on white should produce.
    const juce::Colour expected = juce::Colours::white.overlaidWith(marking->GetOverlayColour());
    // The points lie near the two left corners and on the bottom row, to show that the tint covers
    // the whole body; the tolerance of 2 allows for rounding in the blend.
    for (const auto& [x, y] : std::vector<std::pair<int, int>>{{2, 2}, {60, 19}, {2, 18}})
        EXPECT_TRUE(UiTest::PixelIs(tinted, x, y, expected, 2)) << x << "," << y;
    marking->OnLearnModeChanged(0.0f);
    EXPECT_EQ(UiTest::RenderSnapshot(*combobox).getPixelAt(2, 2), juce::Colours::white);
}

} // namespace

namespace ComboboxBuilderTests {

using namespace UIBuilderTest;

// The plain builder with its controllers made by a parameter store; names are read as ids.
class StoreBuilder : public PlainBuilder
{
public:
    StoreBuilder(SmartComponent* root, ParamStore& store) : PlainBuilder(root), mStore(store) {}
    std::unique_ptr<DUI::IParameterController> CreateParameterController(std::uint32_t id, SmartComponent* owner,
                                                                        DUI::IViewControlled* listener) override
    {
        // Controllers come from the store, so the built components are bound to parameters that
        // the test can set and read.
        return mStore.CreateParameterController(id, owner, listener);
    }

private:
    // Kept by reference, so the store has to outlive the builder; the fixture below declares it
    // first for that order.
    ParamStore& mStore;
};

class ComboboxTagTest : public BuilderFixture
{
protected:
    ComboboxTagTest()
    {
        // 0.5 lies on index 1 of three items, Square, which is the text expected of the built
        // combobox.
        mStore.mParams[kWave] = UiTest::NamedParam("Wave", 0.5f, 0.0f);
        mStore.mParams[kWave].mItems = {"Saw", "Square", "Triangle"};
    }
    bool BuildWithStore(const std::string& components)
    {
        // The old builders go first and the root is emptied, because the new builder works on the
        // same root. Pointers to components of an earlier build must not be used from here on.
        mBuilder.reset();
        mStoreBuilder.reset();
        mRoot->DeleteAllChildren();
        mStoreBuilder = std::make_unique<StoreBuilder>(mRoot.get(), mStore);
        return mStoreBuilder->BuildUI(mFolder.Write("Test_gui.xml", Description(components)), "", "", false, nullptr);
    }

    ParamStore mStore;
    std::unique_ptr<StoreBuilder> mStoreBuilder;
};

TEST_F(ComboboxTagTest, TheTagBuildsABoundComboboxAndItsSubMenusAreNoComponents)
{
    ASSERT_TRUE(BuildWithStore("<combobox title=\"Box\" param=\"3\" display-order=\"0\">"
                               "<submenu title=\"More\" display-order=\"1-2\"/></combobox>"))
        << mStoreBuilder->GetLastError();
    auto* combobox = dynamic_cast<Combobox*>(mStoreBuilder->FindComponent("Box"));
    ASSERT_NE(combobox, nullptr);
    // Square is in the sub-menu More, not in the main list, yet the shown text finds it.
    EXPECT_EQ(combobox->GetText(), "Square");
    EXPECT_EQ(combobox->getNumChildComponents(), 0);
    EXPECT_EQ(combobox->GetModel().GetSubMenus().size(), 1u);
    // A description error of the combobox refuses the build with its message.
    EXPECT_FALSE(BuildWithStore("<combobox title=\"Box\" param=\"3\"><submenu title=\"More\" display-order=\"7\"/>"
                                "</combobox>"));
    // Without a display-order the main list already takes all three positions, and 7 is no index
    // of a parameter with three values, so the sub-menu cannot be placed.
    EXPECT_NE(mStoreBuilder->GetLastError().find("out of order for indexParam"), std::string::npos)
        << mStoreBuilder->GetLastError();
}

} // namespace ComboboxBuilderTests
