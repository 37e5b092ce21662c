// The simple preset toolbar: its filter menu over the browser's banks and types, and "Delete
// current" with its refusals, over a real preset database.
#include "BrowserPageFixture.h"
#include "MessagePopupSnippet.h"
#include "SavePopupSnippet.h"
#include "ui/GalleryPageSupport.h"

#include "DeclarativeUI/Builder/ComponentTable.h"
#include "DeclarativeUI/TagHash.h"
#include "Dialogs/MessagePopup.h"
#include "Preset/PresetData.h"
#include "PresetBrowser/Views/SimpleBrowserToolbarPreset.h"
#include "Widgets/ButtonBase.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>

namespace {

using namespace BrowserPageTest;
namespace Views = Norvane::JuceNorvaneLib::Browser::Views;
using Toolbar = Views::SimpleBrowserToolbarPreset;
using Entry = Toolbar::MenuEntry;

// Returns the toolbar element to place below a 300-high browser. The attributes go unescaped into
// the opening tag, after the space that ends the first literal, so they must be whole pairs such
// as inline-delete="1". Tests depend on some of these numbers: the preset button's width of 120
// comes back as the menu's minimum width, and its two background colours are what the snapshot
// test samples.
std::string SimpleToolbar(const std::string& attributes)
{
    return R"(<simple_browser_toolbar_preset title="Simple Toolbar" x="0" y="310" w="600" h="26" )" + attributes + ">"
           R"(<label title="Toolbar_Preset_Name" x="30" w="300" h="26" text-color="FFFFFFFF"/>)"
           R"(<button title="Toolbar_Preset_Preset" x="340" w="120" h="26" text="Presets")"
           R"( bg-color="FF3A4048" bg-active-color="FFC0392B" text-color="FFCFD8DC"/>)"
           R"(<button title="Toolbar_Preset_Previous" x="470" w="26" h="26" text="&lt;"/>)"
           R"(<button title="Toolbar_Preset_Next" x="500" w="26" h="26" text="&gt;"/>)"
           R"(<button title="Toolbar_Preset_Favorite" x="530" w="30" h="26" text="Like"/>)"
           R"(<button title="Toolbar_Settings_Button" x="565" w="30" h="26" text="..."/>)"
           R"(</simple_browser_toolbar_preset>)";
}

// The entries as "id text" lines with their sub-menu and tick, so that a table reads as the menu.
struct Shown
{
    int mId;
    std::string mText;
    std::string mSubMenu;
    bool mTicked;
    // Compares all four fields, so comparing two vectors of Shown also checks the order of the
    // entries, the separators and the ticks.
    bool operator==(const Shown&) const = default;
};
std::vector<Shown> ShownOf(const std::vector<Entry>& entries)
{
    std::vector<Shown> shown;
    for (const Entry& e : entries)
        shown.push_back({e.mId, e.mText, e.mSubMenu, e.mTicked});
    return shown;
}
// GoogleTest finds this overload by argument-dependent lookup and uses it in failure messages. For
// example, {4, "Pads", "Banks", false} prints as "4 Pads [Banks]".
void PrintTo(const Shown& s, std::ostream* os)
{
    *os << s.mId << " " << s.mText << " [" << s.mSubMenu << "]" << (s.mTicked ? " ticked" : "");
}

// Plays the user's side of the menu: instead of a popup appearing, the request and its answer
// callback are stored, so a menu counts as open until the test calls mAnswer.
class SimpleBrowserToolbar : public Fixture
{
protected:
    // Builds browser, both popups and toolbar from one description, because the delete flow
    // reports through the message popup. A failed build is recorded as a test failure with the
    // builder's last error.
    Toolbar& Build(const std::string& attributes = "")
    {
        EXPECT_TRUE(BuildWith(R"(<presetbrowser title="PresetBrowser" x="0" y="0" w="600" h="300">)" + ResultListElement()
                              + "</presetbrowser>" + UiTest::kMessagePopupDescription + UiTest::kSavePopupDescription
                              + SimpleToolbar(attributes)))
            << mPresetBuilder->GetLastError();
        // Casting to a reference throws std::bad_cast if the titled component has another type, so
        // a mismatch ends the test here.
        dynamic_cast<Views::PresetBrowser&>(*Found("PresetBrowser")).OnShowingChanged(true);
        auto& toolbar = dynamic_cast<Toolbar&>(*Found("Simple Toolbar"));
        // Must be installed before the first click on the preset button, since the tests read
        // mShown and call mAnswer afterwards.
        toolbar.SetMenuPresenter([this](const Toolbar::MenuRequest& request, std::function<void(int)> answer) {
            mShown = request;
            mAnswer = std::move(answer);
        });
        return toolbar;
    }
    // Opens the menu as the preset button's click does and answers it with the entry of text.
    void OpenAndChoose(Toolbar& toolbar, const std::string& text)
    {
        toolbar.Click(Toolbar::kPresetButton);
        ASSERT_TRUE(mShown.has_value());
        // Id 0 is both the id of separators and the answer for a dismissed menu. An empty text
        // therefore matches nothing and dismisses the menu, while a non-empty text that is not
        // found stops at the assertion below instead of being mistaken for a dismissal.
        int id = 0;
        for (const Entry& e : mShown->mEntries)
            if (e.mText == text && e.mId != 0)
                id = e.mId;
        ASSERT_TRUE(text.empty() || id != 0) << text;
        mAnswer(id);
    }
    bool PresetButtonOn() const
    {
        return dynamic_cast<Norvane::JuceNorvaneLib::Widgets::ButtonBase&>(*Found(Toolbar::kPresetButton)).GetToggleState();
    }
    Norvane::JuceNorvaneLib::Dialogs::MessagePopup& Message() const
    {
        return dynamic_cast<Norvane::JuceNorvaneLib::Dialogs::MessagePopup&>(*Found("MessagePopup"));
    }
    std::string MessageText() const { return Message().GetMessageComponent()->GetText(); }
    // The current preset is the listed one of that name.
    void PlayPreset(const std::string& name)
    {
        // Searches only the rows the browser lists now, so the preset must pass the current
        // filters: "Warm Pad" can be played while the bank "Pads" is chosen. If there is no such
        // row, the failure is recorded and the previously played preset stays.
        for (const auto& row : mBrowser->GetResultRows())
            if (row.mId.mName == name)
            {
                mPresets.mCurrentPreset.mId = mBrowser->GetPresetIdByPath(row.mPath);
                mPlayedPath = row.mPath;
                return;
            }
        ADD_FAILURE() << "no row " << name;
    }

    // Holds the latest request and keeps it after the menu is answered, so its entries can still
    // be read.
    std::optional<Toolbar::MenuRequest> mShown;
    std::function<void(int)> mAnswer;
    std::string mPlayedPath;
};

TEST_F(SimpleBrowserToolbar, TheTagBuildsTheSimpleToolbarAndReadsItsDeleteFlagStrictly)
{
    // Looks the tag up by its hash first, which separates a missing registration from a
    // description that fails to build.
    const auto* entry = Norvane::JuceNorvaneLib::DeclarativeUI::FindComponentEntry(
        Norvane::JuceNorvaneLib::DeclarativeUI::TagHash("simple_browser_toolbar_preset"));
    ASSERT_NE(entry, nullptr);
    EXPECT_NE(entry->creator, nullptr);
    EXPECT_FALSE(Build().GetOptions().mInlineDelete);
    EXPECT_TRUE(Build(R"(inline-delete="true")").GetOptions().mInlineDelete);
    EXPECT_EQ(Build().GetFilterMode(), Toolbar::kAllMode);
    EXPECT_FALSE(BuildWith(SimpleToolbar(R"(inline-delete="yes")"))) << "only 0, 1, true and false";
}

TEST_F(SimpleBrowserToolbar, TheMenuFiltersByOneBankOrOneTypeAndTicksWhatItSetLast)
{
    Toolbar& toolbar = Build();
    toolbar.Click(Toolbar::kPresetButton);
    ASSERT_TRUE(mShown.has_value());
    EXPECT_TRUE(PresetButtonOn()) << "the preset button stays on while its menu is open";
    EXPECT_EQ(mShown->mAnchor, Found(Toolbar::kPresetButton));
    // The width of the preset button in the description.
    EXPECT_EQ(mShown->mMinimumWidth, 120);
    EXPECT_EQ(mShown->mMaximumColumns, 5);
    // "ALL", the banks from id 2, the types after them; no delete entry without the flag.
    EXPECT_EQ(ShownOf(mShown->mEntries), (std::vector<Shown>{{1, "ALL", "", true},
                                                            {0, "", "", false},
                                                            {2, "Ann's Bank", "Banks", false},
                                                            {3, "Basses", "Banks", false},
                                                            {4, "Pads", "Banks", false},
                                                            {5, "Bass", "Types", false},
                                                            {6, "Lead", "Types", false},
                                                            {7, "Pad", "Types", false}}));
    // Ids run on from the banks into the types: three banks take 2 to 4 and three types take 5 to
    // 7, so 4 is "Pads".
    mAnswer(4);
    EXPECT_FALSE(PresetButtonOn());
    EXPECT_EQ(mBrowser->GetBanksFilter().GetSelection(), (std::set<std::string>{"Pads"}));
    EXPECT_EQ(mBrowser->GetResultRows().size(), 2u);
    EXPECT_EQ(toolbar.GetFilterMode(), Toolbar::kBankMode);

    // A type replaces the bank; the next opening ticks the type, not ALL and not the bank.
    OpenAndChoose(toolbar, "Lead");
    EXPECT_TRUE(mBrowser->GetBanksFilter().GetSelection().empty());
    ASSERT_EQ(mBrowser->GetResultRows().size(), 1u);
    EXPECT_EQ(mBrowser->GetResultRows()[0].mId.mName, "My Lead");
    toolbar.Click(Toolbar::kPresetButton);
    // Goes through the separator and "ALL" too, so exactly one entry may be ticked. This menu is
    // still open and is dismissed by the answer that follows.
    for (const Entry& e : mShown->mEntries)
        EXPECT_EQ(e.mTicked, e.mText == "Lead") << e.mText;

    // A dismissed menu changes nothing; ALL clears both filters.
    mAnswer(0);
    EXPECT_FALSE(PresetButtonOn());
    EXPECT_EQ(mBrowser->GetTypesFilter().GetSelection(), (std::set<std::string>{"Lead"}));
    OpenAndChoose(toolbar, "ALL");
    EXPECT_TRUE(mBrowser->GetTypesFilter().GetSelection().empty());
    EXPECT_EQ(mBrowser->GetResultRows().size(), 4u);
    EXPECT_EQ(toolbar.GetFilterMode(), Toolbar::kAllMode);
}

TEST_F(SimpleBrowserToolbar, DeleteCurrentAsksThenDeletesExactlyThePresetItNamed)
{
    Toolbar& toolbar = Build(R"(inline-delete="1")");
    toolbar.Click(Toolbar::kPresetButton);
    // Guards the step back by two from the end of the entries.
    ASSERT_GE(mShown->mEntries.size(), 2u);
    const auto last = mShown->mEntries.end();
    // The delete entry comes after the types and is itself followed by a separator, so it is the
    // last but one.
    EXPECT_EQ(ShownOf({*(last - 2), *(last - 1)}),
              (std::vector<Shown>{{Toolbar::kDeleteCurrentId, "Delete current", "", false}, {0, "", "", false}}));
    mAnswer(0);

    // Leaves two rows, Warm Pad and Glass Pad, so both can be played later and one must remain
    // after the deletion.
    OpenAndChoose(toolbar, "Pads");
    PlayPreset("Warm Pad");
    // Outside this mode a factory preset is refused before any question is asked, as the refusal
    // test below checks.
    mPresets.mSoundDesign = true;
    OpenAndChoose(toolbar, "Delete current");
    EXPECT_EQ(mBrowser->GetBanksFilter().GetSelection(), (std::set<std::string>{"Pads"})) << "the filters stay";
    ASSERT_TRUE(Message().isVisible());
    EXPECT_EQ(MessageText(), "Are you sure you want to delete preset Warm Pad?");
    // Cancel keeps it; Ok deletes that file and its row, whatever is played by then.
    Message().OnButtonClicked(Message().GetButton(1));
    EXPECT_TRUE(std::filesystem::exists(mPlayedPath));
    OpenAndChoose(toolbar, "Delete current");
    // Copied because the next PlayPreset overwrites mPlayedPath.
    const std::string asked = mPlayedPath;
    // Changes the current preset while the question is open. The deletion must follow the preset
    // the question named, not the one current when Ok is clicked.
    PlayPreset("Glass Pad");
    Message().OnButtonClicked(Message().GetButton(0));
    EXPECT_FALSE(std::filesystem::exists(asked));
    EXPECT_TRUE(std::filesystem::exists(mPlayedPath));
    ASSERT_EQ(mBrowser->GetResultRows().size(), 1u);
    EXPECT_EQ(mBrowser->GetResultRows()[0].mId.mName, "Glass Pad");
}

// What "Delete current" says and leaves for presets it must not or cannot delete.
TEST_F(SimpleBrowserToolbar, DeleteCurrentRefusesFactoryPresetsAndPresetsWithoutAFile)
{
    struct Case
    {
        const char* what;
        // Runs after Build, because PlayPreset needs the rows of the browser just built.
        std::function<void()> arrange;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"a factory preset outside the sound-design mode", [this] { PlayPreset("Deep Bass"); },
         Toolbar::kNotAllowed},
        // The database lists no such preset: no path, and an empty path must reach no delete.
        {"a preset the database does not list",
         [this] {
             // Starts from a listed preset and changes only its name, so the id no longer matches
             // an entry.
             PlayPreset("My Lead");
             mPresets.mCurrentPreset.mId.mName = "Never Saved";
         },
         Toolbar::kNotFound},
        {"a listed preset whose file is gone",
         [this] {
             // The file goes after the rows were read, so the database still lists a path with
             // nothing behind it.
             PlayPreset("My Lead");
             std::filesystem::remove(mPlayedPath);
         },
         Toolbar::kNotFound},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Toolbar& toolbar = Build(R"(inline-delete="1")");
        c.arrange();
        // Counted after the case is arranged, so the file that the last case removes itself does
        // not show up as a difference.
        std::size_t filesBefore = 0;
        for (const auto& file : std::filesystem::recursive_directory_iterator(mPresetsRoot))
            filesBefore += file.is_regular_file() ? 1 : 0;
        const std::size_t rowsBefore = mBrowser->GetResultRows().size();
        OpenAndChoose(toolbar, "Delete current");
        // The factory refusal appears at once. The two other cases ask first and report that
        // nothing was found only after Ok.
        if (c.message != Toolbar::kNotAllowed)
        {
            ASSERT_EQ(MessageText(), "Are you sure you want to delete preset " + mPresets.mCurrentPreset.mId.mName + "?");
            Message().OnButtonClicked(Message().GetButton(0));
        }
        ASSERT_TRUE(Message().isVisible());
        EXPECT_EQ(MessageText(), c.message);
        std::size_t filesAfter = 0;
        for (const auto& file : std::filesystem::recursive_directory_iterator(mPresetsRoot))
            filesAfter += file.is_regular_file() ? 1 : 0;
        EXPECT_EQ(filesAfter, filesBefore);
        EXPECT_EQ(mBrowser->GetResultRows().size(), rowsBefore);
    }
}

// Slot 0 means the whole preset and slots from 1 count through its children, so slot 2 reads
// mChildren[1]. Slot 3 lies past the two children and falls back to the whole preset.
TEST_F(SimpleBrowserToolbar, APartsToolbarDeletesThePresetOfItsPart)
{
    Norvane::JuceNorvaneLib::PresetDataId first;
    first.mName = "Part One";
    Norvane::JuceNorvaneLib::PresetDataId second;
    second.mName = "Part Two";
    mPresets.mCurrentPreset.mId.mName = "Whole";
    mPresets.mCurrentPreset.mChildren = {first, second};
    const std::vector<std::pair<std::uint32_t, std::string>> cases = {
        {0, "Whole"}, {1, "Part One"}, {2, "Part Two"}, {3, "Whole"}};
    for (const auto& [slot, name] : cases)
    {
        Toolbar::Options options;
        options.mInlineDelete = true;
        options.mPartSlot = slot;
        // Constructed directly with its options, without a description or a browser, since
        // choosing the preset needs only the preset source and the slot.
        Toolbar toolbar("Part Toolbar", &mPresets, options);
        EXPECT_EQ(toolbar.PresetToDelete().mName, name) << "slot " << slot;
    }
}

TEST_F(SimpleBrowserToolbar, SnapshotShowsThePresetButtonLitWhileItsMenuIsOpen)
{
    // The toolbar ends at 310 + 26 = 336, so a height of 340 holds all of it.
    mRoot->setSize(600, 340);
    Toolbar& toolbar = Build();
    mPresets.mCurrentPreset.mId.mName = "Warm Pad";
    toolbar.UpdateDisplay();
    const juce::Image closed = UiTest::RenderSnapshot(*mRoot, {0, 310, 600, 26});
    toolbar.Click(Toolbar::kPresetButton);
    const juce::Image open = UiTest::RenderSnapshot(*mRoot, {0, 310, 600, 26});
    mAnswer(0);
    // Coordinates are relative to the cropped strip. The button starts at x 340, so this point
    // lies 5 pixels inside its left edge and 3 below its top, on the background rather than the
    // text.
    EXPECT_TRUE(UiTest::PixelIs(closed, 345, 3, juce::Colour(0xFF3A4048), 2));
    EXPECT_TRUE(UiTest::PixelIs(open, 345, 3, juce::Colour(0xFFC0392B), 2));
    // Two strips of 26 pixels stacked at y 2 and 32: the first ends at 28 and the second at 58,
    // within the height of 60.
    juce::Image gallery(juce::Image::ARGB, 600, 60, true);
    {
        juce::Graphics g(gallery);
        g.fillAll(juce::Colour(0xFF16181C));
        g.drawImageAt(closed, 0, 2);
        g.drawImageAt(open, 0, 32);
    }
    UiTest::WriteGalleryPage(gallery, "gallery-browser-simple-toolbar.png");
}

} // namespace
