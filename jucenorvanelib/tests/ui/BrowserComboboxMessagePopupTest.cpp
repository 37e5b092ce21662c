// The bank combobox and the popup that asks for a pack name through it, built from descriptions
// over a preset browser on a real database of preset files.
#include "ui/builder/UIBuilderTestSupport.h"

#include "Dialogs/BrowserComboboxMessagePopup.h"
#include "Preset/InstrumentTable.h"
#include "Preset/PresetData.h"
#include "PresetBrowser/PresetBrowserController.h"
#include "PresetIndex/PresetBrowserModel.h"
#include "SmartComponentTestSupport.h"
#include "TextBoxTestSupport.h"
#include "Widgets/BrowserCombobox.h"
#include "Widgets/ButtonBase.h"
#include "Widgets/TextBox.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using namespace UIBuilderTest;
using Norvane::JuceNorvaneLib::IPresetManager;
using Norvane::JuceNorvaneLib::PresetData;
using Norvane::JuceNorvaneLib::Dialogs::BrowserComboboxMessagePopup;
using Norvane::JuceNorvaneLib::Widgets::BrowserCombobox;
using Norvane::JuceNorvaneLib::Widgets::BrowserComboboxItemKind;
using Norvane::JuceNorvaneLib::Widgets::TextBox;
using Strings = std::vector<std::string>;

// Stands in for the preset manager, with the sound design switch as a plain field. A test can flip
// it between two BuildMenu calls and see the pack list change on the same combobox.
class Presets final : public IPresetManager
{
public:
    Presets() : IPresetManager(nullptr) {}
    bool IsSoundDesignModeEnabled() override { return mSoundDesign; }
    bool mSoundDesign = false;
};

// Records what a combobox tells its listeners.
class Recorder final : public ISmartComponentListener
{
public:
    Recorder() : ISmartComponentListener("recorder") {}
    void onSmartComponentEditFinished(SmartComponent* source, bool validated) override
    {
        mFinished.push_back({source, validated});
    }
    std::vector<std::pair<SmartComponent*, bool>> mFinished;
};

const std::string kPopupTitle = "Save BrowserComboboxMessagePopup";

// The itemType argument is a whole attribute with its leading space, such as ` item-type="Packs"`,
// so that an empty one leaves the attribute out and further attributes can be appended to it.
// Without children the description gets an editable text of 180 and a button of 20, which together
// fill the width of 200.
std::string Combobox(const std::string& title, const std::string& itemType, const std::string& children = "")
{
    return "<browsercombobox title=\"" + title + "\" w=\"200\" h=\"20\"" + itemType + ">"
           + (children.empty() ? "<textbox title=\"" + title + " text\" w=\"180\" h=\"20\" editable=\"1\"/>"
                                     "<button title=\"" + title + " button\" x=\"180\" w=\"20\" h=\"20\"/>"
                               : children)
           + "</browsercombobox>";
}

// The buttons are titled from 1 and placed at i * 90 - 80, that is at x 10, 100 and 190. At 80
// wide they leave gaps of 10, and the third ends at 270, inside the popup's 300. The selector goes
// in last and may be empty or wrong, for the tests of a refused popup.
std::string Popup(const std::string& selector, int buttons = 2)
{
    std::string text = "<combobox-popup title=\"" + kPopupTitle + "\" w=\"300\" h=\"200\">"
                       "<label title=\"" + kPopupTitle + " Title\" w=\"300\" h=\"30\"/>"
                       "<label title=\"" + kPopupTitle + " Message\" y=\"40\" w=\"300\" h=\"20\"/>";
    for (int i = 1; i <= buttons; ++i)
        text += "<button title=\"" + kPopupTitle + " Buttons " + std::to_string(i) + "\" x=\"" + std::to_string(i * 90 - 80)
                + "\" y=\"160\" w=\"80\" h=\"30\"/>";
    return text + selector + "</combobox-popup>";
}

class BrowserComboboxTest : public BuilderFixture
{
protected:
    // The three preset files are on disk before the browser is initialised over their folder. They
    // give one factory bank, Basses, and two user banks, Mine and pads; the menu tests count on
    // exactly these names, the lower case p included.
    BrowserComboboxTest()
    {
        WritePreset("Factory", "Basses", "Deep");
        WritePreset("User", "Mine", "My Bass");
        WritePreset("User", "pads", "Soft");
        auto browser = std::make_unique<Norvane::JuceNorvaneLib::Browser::PresetBrowserController>(
            mPresetsRoot + "/db.db3", nullptr, Strings{Norvane::JuceNorvaneLib::GetInstrumentName(2, true)});
        browser->Initialize(true, false);
        mPresets.mPresetBrowserController = std::move(browser);
    }
    // The builder and the components go here, while the presets and the parameter store they were
    // built with still exist. The root belongs to the base fixture, so its children would
    // otherwise outlive the members of this class.
    ~BrowserComboboxTest() override
    {
        mPresetBuilder.reset();
        mRoot->DeleteAllChildren();
    }

    // The kind serves twice, as a folder name and as the factory flag: "User", "Mine", "My Bass"
    // ends in User/Mine/My Bass under the instrument's folder and is marked as not factory. The
    // instrument number has to be the one the browser is created with, here 2 in both places. A
    // failed assertion returns from this helper only; the constructor carries on.
    void WritePreset(const std::string& kind, const std::string& bank, const std::string& name)
    {
        PresetData preset;
        preset.mId.mName = name;
        preset.mId.mBank = bank;
        preset.mId.mInstrument = 2;
        preset.mId.mType = "Bass";
        preset.mId.mIsFactory = kind == "Factory";
        preset.mParamValues["Cutoff"] = 0.5f;
        const std::string path =
            mPresetsRoot + "/" + Norvane::JuceNorvaneLib::GetInstrumentName(2, true) + "/" + kind + "/" + bank + "/" + name;
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        ASSERT_TRUE(PresetData::WritePresetFile(path, preset)) << path;
    }

    // Fills mPresetBuilder, which is null until then. LastError and Found dereference it, so a
    // test has to build something before it calls either.
    bool BuildWith(const std::string& components)
    {
        return BuildWithPresets(mPresetBuilder, mPresets, mStore, components);
    }
    std::string LastError() const { return mPresetBuilder->GetLastError(); }
    SmartComponent* Found(const std::string& name) const { return mPresetBuilder->FindComponent(name); }
    // A failed build is reported with EXPECT, because ASSERT returns without a value and this
    // function owes a reference. The cast to a reference throws if the component found is of
    // another class.
    BrowserCombobox& BuildCombobox(const std::string& itemType)
    {
        EXPECT_TRUE(BuildWith(Combobox("pack", " item-type=\"" + itemType + "\""))) << LastError();
        return dynamic_cast<BrowserCombobox&>(*Found("pack"));
    }
    BrowserComboboxMessagePopup& BuildPopup(int buttons = 2)
    {
        EXPECT_TRUE(BuildWith(Popup(Combobox(BrowserComboboxMessagePopup::kComboboxName, " item-type=\"Packs\""),
                                    buttons)))
            << LastError();
        return dynamic_cast<BrowserComboboxMessagePopup&>(*Found(kPopupTitle));
    }
    // Hands the click straight to the popup's listener method, as if the component had reported
    // it. No window or mouse position is involved, so a test can also click something that is not
    // a button.
    void Click(BrowserComboboxMessagePopup& popup, SmartComponent* component)
    {
        popup.onSmartComponentClicked(component, popup.MakeSyntheticMouseEvent());
    }

    // The order of these members matters: mPresetsRoot is made from mPresetFolder, and the builder
    // comes last so that it is destroyed before the presets and the store it was given.
    TestSupport::TempFolder mPresetFolder;
    std::string mPresetsRoot = mPresetFolder.MakeFolder("presets");
    Presets mPresets;
    UiTest::ParamStore mStore;
    std::unique_ptr<PresetBuilder> mPresetBuilder;
};

TEST_F(BrowserComboboxTest, TheItemTypeSelectsTheKindAndTheDescriptionMustBeComplete)
{
    struct Case
    {
        std::string itemType;
        BrowserComboboxItemKind kind;
    };
    // The match is exact, in letters and in case: "Type" and "packs" are close to the two known
    // words and still fall to Other, without an error.
    for (const Case& c : std::vector<Case>{{"Types", BrowserComboboxItemKind::Type},
                                           {"Packs", BrowserComboboxItemKind::Pack},
                                           {"Type", BrowserComboboxItemKind::Other},
                                           {"packs", BrowserComboboxItemKind::Other}})
        EXPECT_EQ(BuildCombobox(c.itemType).GetKind(), c.kind) << c.itemType;

    struct Refused
    {
        std::string description;
        std::string error;
    };
    // A child of the wrong class counts as no child at all: a label in the text's place and no
    // text whatsoever give the same message. The button is looked for separately, so its own
    // message appears once a text is present.
    for (const Refused& r : std::vector<Refused>{
             {Combobox("pack", ""), "Attribute (item-type) required not defined"},
             {Combobox("pack", " item-type=\"Packs\"", "<label title=\"pack text\"/><button title=\"pack button\"/>"),
              "[BrowserCombobox] Missing mandatory component <textbox> in BrowserCombobox"},
             {Combobox("pack", " item-type=\"Packs\"", "<textbox title=\"pack text\"/><label title=\"pack button\"/>"),
              "[BrowserCombobox] Missing mandatory component <button> or <ibutton> in BrowserCombobox"},
             {Combobox("pack", " item-type=\"Packs\"", "<button title=\"pack button\"/>"),
              "[BrowserCombobox] Missing mandatory component <textbox> in BrowserCombobox"},
         })
    {
        EXPECT_FALSE(BuildWith(r.description));
        EXPECT_NE(LastError().find(r.error), std::string::npos) << LastError();
    }

    // Built before the browser starts (its database locked a moment), the combobox offers no pack
    // until the browser is there, then the user's banks.
    auto browser = std::move(mPresets.mPresetBrowserController);
    BrowserCombobox& early = BuildCombobox("Packs");
    EXPECT_TRUE(early.BuildMenu().mEntries.empty());
    // The same combobox is asked again without being rebuilt, which shows that the menu is read
    // from the browser at each call and not kept from construction.
    mPresets.mPresetBrowserController = std::move(browser);
    Strings packs;
    for (const auto& entry : early.BuildMenu().mEntries)
        packs.push_back(entry.mText);
    // Basses stays out because it is a factory bank and the sound design mode is off.
    EXPECT_EQ(packs, (Strings{"Mine", "pads"}));
}

TEST_F(BrowserComboboxTest, ThePackMenuListsUserBanksOrEveryPackAndTicksTheExactText)
{
    BrowserCombobox& combobox = BuildCombobox("Packs");
    Recorder recorder;
    combobox.AddListener(&recorder);
    combobox.SetText("Mine");
    // Writes each entry as its id, a star if ticked or a space if not, and its text. "1*Mine" is
    // thus entry 1, ticked, so one comparison covers ids, ticks, order and names.
    const auto texts = [](const BrowserCombobox::Menu& menu) {
        Strings entries;
        for (const auto& entry : menu.mEntries)
            entries.push_back(std::to_string(entry.mId) + (entry.mTicked ? "*" : " ") + entry.mText);
        return entries;
    };
    EXPECT_EQ(texts(combobox.BuildMenu()), (Strings{"1*Mine", "2 pads"}));
    mPresets.mSoundDesign = true;
    combobox.SetText("Pads");
    // The text "Pads" ticks nothing, since the bank is called "pads" and the comparison keeps
    // case. The factory bank Basses now comes first and moves the ids of the others up by one, so
    // an id is valid only for the menu it was built with.
    EXPECT_EQ(texts(combobox.BuildMenu()), (Strings{"1 Basses", "2 Mine", "3 pads"}));

    // A JUCE menu returns 0 when it is dismissed, so this choice must select nothing; the index
    // stays at -1 although a text is set.
    combobox.ApplyMenuChoice(0);
    EXPECT_EQ(combobox.GetSelectedIndex(), -1);
    combobox.ApplyMenuChoice(3);
    EXPECT_EQ(combobox.GetChildText(), "pads");
    // Ids count from 1 and the index from 0, so choice 3 becomes index 2.
    EXPECT_EQ(combobox.GetSelectedIndex(), 2);
    // The recorder has listened since before the first SetText, so a single record also proves
    // that setting the text and dismissing the menu told the listeners nothing.
    ASSERT_EQ(recorder.mFinished.size(), 1u);
    EXPECT_EQ(recorder.mFinished[0], (std::pair<SmartComponent*, bool>{&combobox, true}));
    // A bank name can be typed, within the name characters.
    UiTest::TypeText(*combobox.GetTextChild(), "/");
    EXPECT_EQ(combobox.GetTextChild()->GetEditor().getText().toStdString().find('/'), std::string::npos);
    // The recorder is local and dies at the end of this test, while the combobox lives until the
    // fixture is torn down.
    combobox.RemoveListener(&recorder);
}

TEST_F(BrowserComboboxTest, TheTypeMenuOffersSubtypesAndANewEntryThatMakesTheTextTypeableUntilTheEditEnds)
{
    BrowserCombobox& combobox = BuildCombobox("Types");
    std::vector<int> editable;
    // Collects each value the signal sends, in order, so the later checks compare the whole
    // history and would catch a repeated signal as well as a wrong one.
    UiTest::SignalOf<void(int)>(combobox, "TextIsEditable").connect([&](int v) { editable.push_back(v); });

    const BrowserCombobox::Menu menu = combobox.BuildMenu();
    const Strings types = Norvane::JuceNorvaneLib::GetTaxonomyTypeNames();
    ASSERT_EQ(menu.mSubMenus.size(), types.size());
    ASSERT_FALSE(types.empty());
    // Subtypes are numbered through all submenus first, and the new entries follow with one id per
    // type. With two types of 3 and 2 subtypes, the ids would be 1 to 3 and 4 to 5 for the
    // subtypes, then 6 and 7 for the new entries.
    const int subtypes = static_cast<int>(combobox.GetSubtypes().size());
    int expectedId = 1;
    for (std::size_t t = 0; t < types.size(); ++t)
    {
        const auto& entries = menu.mSubMenus[t].mEntries;
        EXPECT_EQ(menu.mSubMenus[t].mName, types[t]);
        ASSERT_FALSE(entries.empty());
        // Stops one short of the end, because the last entry of a submenu is the new entry, which
        // has its own numbering and is checked below.
        for (std::size_t i = 0; i + 1 < entries.size(); ++i)
            EXPECT_EQ(entries[i].mId, expectedId++);
        EXPECT_EQ(entries.back().mText, BrowserCombobox::kNewEntryText);
        EXPECT_EQ(entries.back().mId, subtypes + 1 + static_cast<int>(t));
    }
    // The submenus together hold as many numbered entries as GetSubtypes returns, so the first new
    // entry follows the last subtype without a gap or a clash.
    EXPECT_EQ(expectedId, subtypes + 1);

    const auto bass = std::find(types.begin(), types.end(), "Bass");
    ASSERT_NE(bass, types.end());
    const auto& bassEntries = menu.mSubMenus[static_cast<std::size_t>(bass - types.begin())].mEntries;
    // This relies on Bass having at least one subtype; with none, the front entry would be the new
    // entry and would start an edit instead.
    combobox.ApplyMenuChoice(bassEntries.front().mId);
    EXPECT_EQ(combobox.mCurrentType, "Bass");
    EXPECT_EQ(combobox.GetChildText(), bassEntries.front().mText);
    // A chosen subtype ends an edit, which leaves the text read-only.
    EXPECT_EQ(editable, (std::vector<int>{0}));

    // " + New" of the first type, then an empty edit: the previous type comes back.
    combobox.ApplyMenuChoice(subtypes + 1);
    EXPECT_TRUE(combobox.mCustomEntry);
    EXPECT_EQ(combobox.mCurrentType, types.front());
    // The type in use before the new entry was chosen is kept, as it is needed if nothing gets
    // typed.
    EXPECT_EQ(combobox.mPreviousType, "Bass");
    EXPECT_EQ(combobox.GetChildText(), "");
    EXPECT_TRUE(combobox.GetTextChild()->IsEditing());
    EXPECT_EQ(editable, (std::vector<int>{0, 1}));
    // The edit ends as validated, yet with an empty text there is no subtype to take, so the type
    // goes back from the first one to Bass.
    combobox.OnTextEditFinished(true);
    EXPECT_EQ(combobox.mCurrentType, "Bass");
    EXPECT_FALSE(combobox.GetTextChild()->IsEditing());
    EXPECT_EQ(editable, (std::vector<int>{0, 1, 0}));
}

// The ellipsis slots move the combobox's height of width between an ellipsized text and the
// button, once each way; a text drawn whole, or a button of fixed width, keeps its size.
TEST_F(BrowserComboboxTest, TheEllipsisSlotsGiveTheTextsRoomToTheButtonAndBack)
{
    struct Case
    {
        std::string attributes;
        std::string textLook;
        int textAfter;
        int buttonAfter;
    };
    // The combobox is 20 high, so an ellipsized text goes from 180 to 160. The button, described
    // as 30 wide, takes the height as its width and becomes 20, unless its width is fixed. The
    // last row has no ellipsis mode, and both sizes stay as described.
    for (const Case& c : std::vector<Case>{{"", " text-ellipsize=\"1\"", 160, 20},
                                           {" fixed-button-w=\"1\"", " text-ellipsize=\"1\"", 160, 30},
                                           {"", "", 180, 30}})
    {
        SCOPED_TRACE(c.attributes + c.textLook);
        const std::string children = "<textbox title=\"pack text\" w=\"180\" h=\"20\" editable=\"1\"" + c.textLook
                                     + "/><button title=\"pack button\" x=\"170\" w=\"30\" h=\"20\"/>";
        ASSERT_TRUE(BuildWith(Combobox("pack", " item-type=\"Packs\"" + c.attributes, children))) << LastError();
        auto& combobox = dynamic_cast<BrowserCombobox&>(*Found("pack"));
        const auto ellipsis = UiTest::SlotOf<void()>(combobox, "SetEllipsis");
        const auto noEllipsis = UiTest::SlotOf<void()>(combobox, "SetNoEllipsis");
        // Without ellipsis mode there is nothing to give back.
        noEllipsis();
        // Had the slot added its 20 regardless of the mode, the text would be 200 wide here.
        EXPECT_EQ(combobox.GetTextChild()->getWidth(), 180);
        // Called twice on purpose: a second step of 20 would bring the text down to 140. The same
        // goes for the pair of calls on the way back.
        ellipsis();
        ellipsis();
        EXPECT_EQ(combobox.IsInEllipsisMode(), !c.textLook.empty());
        EXPECT_EQ(combobox.GetTextChild()->getWidth(), c.textAfter);
        EXPECT_EQ(combobox.GetButtonChild()->getWidth(), c.buttonAfter);
        noEllipsis();
        noEllipsis();
        EXPECT_FALSE(combobox.IsInEllipsisMode());
        EXPECT_EQ(combobox.GetTextChild()->getWidth(), 180);
        // The button is compared with the same width as in ellipsis mode: a button that went from
        // 30 to 20 remains at 20, and only the text is restored.
        EXPECT_EQ(combobox.GetButtonChild()->getWidth(), c.buttonAfter);
    }
}

// Disabled, the combobox hides its button and stops its text; enabled again, the text is typeable
// for packs and read-only for types, and the button is back. An ellipsized text takes the hidden
// button's room. A combobox that reacts to the mouse while disabled stays as enabled.
TEST_F(BrowserComboboxTest, DisablingHidesTheButtonAndEnablingMakesTheTextTypeableForPacksOnly)
{
    for (const char* itemType : {"Packs", "Types"})
    {
        SCOPED_TRACE(itemType);
        const bool packs = std::string(itemType) == "Packs";
        const std::string children = "<textbox title=\"pack text\" w=\"180\" h=\"20\" editable=\"1\""
                                     " text-ellipsize=\"1\"/><button title=\"pack button\" x=\"180\" w=\"20\" h=\"20\"/>";
        ASSERT_TRUE(BuildWith(Combobox("pack", std::string(" item-type=\"") + itemType + "\"", children))) << LastError();
        auto& combobox = dynamic_cast<BrowserCombobox&>(*Found("pack"));
        std::vector<int> editable;
        UiTest::SignalOf<void(int)>(combobox, "TextIsEditable").connect([&](int v) { editable.push_back(v); });
        TextBox& text = *combobox.GetTextChild();
        auto& button = *combobox.GetButtonChild();

        combobox.setEnabled(false);
        EXPECT_FALSE(button.isVisible());
        EXPECT_FALSE(button.isEnabled());
        EXPECT_FALSE(text.isEnabled());
        EXPECT_FALSE(text.IsEditing());
        // The text's 180 and the hidden button's 20 make up the full width of the combobox.
        EXPECT_EQ(text.getWidth(), 200) << "the button's room";
        combobox.setEnabled(true);
        EXPECT_TRUE(button.isVisible());
        EXPECT_TRUE(button.isEnabled());
        EXPECT_TRUE(text.isEnabled());
        EXPECT_EQ(text.getWidth(), 180);
        // One value after both steps: only enabling sends the signal, with 1 for packs and 0 for
        // types. Disabling changes the text without announcing it.
        EXPECT_EQ(editable, std::vector<int>{packs ? 1 : 0});
        EXPECT_EQ(text.IsEditable(), packs);

        // The switch is set while the combobox is enabled, so that the next disabling already
        // finds it on.
        combobox.SetReactToMouseWhenDisabled(true);
        combobox.setEnabled(false);
        EXPECT_TRUE(button.isVisible()) << "reacting while disabled";
        EXPECT_EQ(text.getWidth(), 180);
    }
}

// The keyboard on the combobox puts its text into editing and the listeners hear it; leaving for
// elsewhere commits what was typed and ends the edit, and the listeners hear that too.
TEST_F(BrowserComboboxTest, TheKeyboardOnTheComboboxEditsItsTextUntilItGoesElsewhere)
{
    struct Focus final : ISmartComponentListener
    {
        Focus() : ISmartComponentListener("focus") {}
        void onSmartComponentFocusGained(SmartComponent* source) override { heard.push_back({source, true}); }
        void onSmartComponentFocusLost(SmartComponent* source) override { heard.push_back({source, false}); }
        std::vector<std::pair<SmartComponent*, bool>> heard;
    } focus;
    BrowserCombobox& combobox = BuildCombobox("Packs");
    combobox.AddListener(&focus);
    TextBox& text = *combobox.GetTextChild();
    // The focus methods are called directly, so the test needs no window on screen and does not
    // depend on which component the system gives the keyboard to.
    combobox.focusGained(juce::Component::focusChangedDirectly);
    EXPECT_TRUE(text.IsEditing());
    // The false keeps JUCE from sending a change message, so the text can reach the combobox only
    // through the commit on focus loss.
    text.GetEditor().setText("Mine", false);
    combobox.focusLost(juce::Component::focusChangedDirectly);
    EXPECT_FALSE(text.IsEditing());
    EXPECT_EQ(combobox.GetChildText(), "Mine") << "what was typed is committed";
    using Heard = std::vector<std::pair<SmartComponent*, bool>>;
    EXPECT_EQ(focus.heard, (Heard{{&combobox, true}, {&combobox, false}}));
    combobox.RemoveListener(&focus);
}

TEST_F(BrowserComboboxTest, ThePopupNeedsItsSelectorByItsFixedName)
{
    // Three ways to fail: no selector, a proper combobox under another title, and a text box under
    // the right title. The selector has to match in both name and class.
    for (const std::string& selector :
         {std::string(), Combobox("Save Pack Selector", " item-type=\"Packs\""),
          "<textbox title=\"" + std::string(BrowserComboboxMessagePopup::kComboboxName) + "\"/>"})
    {
        EXPECT_FALSE(BuildWith(Popup(selector)));
        EXPECT_NE(LastError().find("Missing mandatory BrowserCombobox in BrowserComboboxMessagePopup"),
                  std::string::npos)
            << LastError();
    }
}

TEST_F(BrowserComboboxTest, OkAndReturnConfirmTheTypedNameCancelAndEscapeOnlyClose)
{
    BrowserComboboxMessagePopup& popup = BuildPopup(3);
    ASSERT_NE(popup.GetCombobox(), nullptr);
    // The description gives the buttons no text, so these labels come from the popup itself, by
    // the position of the button.
    EXPECT_EQ(popup.GetButton(0)->GetText(), "Ok");
    EXPECT_EQ(popup.GetButton(1)->GetText(), "Cancel");
    Strings received;
    popup.SetOkCallback([&](const std::string& name) { received.push_back(name); });
    popup.GetCombobox()->SetText(" Drums ");

    // The calls field is a running total, not a count per row: it reaches 1 with Ok, 2 with Return
    // on the popup and 3 with Return in the field. Moving or adding a row means adjusting the
    // totals after it.
    struct Case
    {
        const char* what;
        std::function<void()> act;
        bool closes;
        std::size_t calls;
    };
    // The key code and modifiers are copied into the returned action, which runs only later in the
    // loop, when the arguments of this call are gone.
    const auto key = [&](int code, juce::ModifierKeys modifiers = {}) {
        return [&popup, code, modifiers] { popup.keyPressed(juce::KeyPress(code, modifiers, 0)); };
    };
    const std::vector<Case> cases = {
        {"Ok", [&] { Click(popup, popup.GetButton(0)); }, true, 1},
        {"Cancel", [&] { Click(popup, popup.GetButton(1)); }, true, 1},
        {"third button", [&] { Click(popup, popup.GetButton(2)); }, false, 1},
        {"combobox", [&] { Click(popup, popup.GetCombobox()); }, false, 1},
        {"Return on the popup", key(juce::KeyPress::returnKey), true, 2},
        {"Return in the field", [&] { popup.onSmartComponentReturnKey(popup.GetCombobox()->GetTextChild()); }, true, 3},
        {"Return from the combobox", [&] { popup.onSmartComponentReturnKey(popup.GetCombobox()); }, false, 3},
        {"Shift+Return", key(juce::KeyPress::returnKey, juce::ModifierKeys::shiftModifier), false, 3},
        {"Escape", key(juce::KeyPress::escapeKey), true, 3},
        {"Ctrl+Escape", key(juce::KeyPress::escapeKey, juce::ModifierKeys::ctrlModifier), false, 3},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Each row starts from an open popup, and the Hide at its end closes those that the action
        // left open, so no row depends on the one before for visibility.
        popup.Show();
        c.act();
        EXPECT_EQ(!popup.isVisible(), c.closes);
        EXPECT_EQ(received.size(), c.calls);
        popup.Hide();
    }
    // The spaces around the name survive, so any trimming is left to whoever receives it.
    EXPECT_EQ(received, (Strings{" Drums ", " Drums ", " Drums "}));

    // Without a callback, Ok and Return only close.
    popup.SetOkCallback({});
    popup.Show();
    Click(popup, popup.GetButton(0));
    EXPECT_FALSE(popup.isVisible());
}

// Confirming an empty text hands on the default name the opener gave, never an empty one; a
// typed name still goes as typed.
TEST_F(BrowserComboboxTest, AnEmptyTextConfirmsTheDefaultName)
{
    BrowserComboboxMessagePopup& popup = BuildPopup();
    ASSERT_NE(popup.GetCombobox(), nullptr);
    Strings received;
    popup.SetOkCallback([&](const std::string& name) { received.push_back(name); });
    popup.SetDefaultName("User");
    popup.GetCombobox()->SetText("");
    popup.Show();
    Click(popup, popup.GetButton(0));
    // Confirming has closed the popup, so it is shown again before each further attempt.
    popup.Show();
    popup.onSmartComponentReturnKey(popup.GetCombobox()->GetTextChild());
    popup.GetCombobox()->SetText(" Drums");
    popup.Show();
    Click(popup, popup.GetButton(0));
    // The default is not used up by the first confirmation and serves the second as well. The
    // typed name wins over it and keeps its leading space.
    EXPECT_EQ(received, (Strings{"User", "User", " Drums"}));
}

TEST_F(BrowserComboboxTest, TheFieldIsEditedAfterTheDelayUnlessThePopupClosedBefore)
{
    BrowserComboboxMessagePopup& popup = BuildPopup();
    Norvane::JuceNorvaneLib::Widgets::TextBox& field = *popup.GetCombobox()->GetTextChild();
    popup.Show();
    EXPECT_TRUE(popup.IsFocusTimerRunning());
    // Closing has to stop the timer, or it would later put a field into editing on a popup no
    // longer shown.
    popup.Hide();
    EXPECT_FALSE(popup.IsFocusTimerRunning());
    EXPECT_FALSE(field.IsEditing());

    popup.Show();
    // Called directly instead of waiting for the delay. It also stops the timer, so the field is
    // not put into editing a second time.
    popup.FocusTextField();
    EXPECT_FALSE(popup.IsFocusTimerRunning());
    EXPECT_TRUE(field.IsEditing());
    // The pack name: 32 name characters at most.
    field.SetTextBoxText("");
    UiTest::TypeText(field, std::string(40, 'a') + "/");
    EXPECT_EQ(field.GetEditor().getText().toStdString(), std::string(32, 'a'));
}

} // namespace
