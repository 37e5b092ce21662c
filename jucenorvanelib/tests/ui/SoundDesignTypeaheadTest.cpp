// The sound-design mode's parameter-name field: its suggestions, the popup under the field, the
// keyboard passage into the list, the watch that closes it, and the preset load after a task.

#include "Authoring/SoundDesign/TypeaheadSuggestions.h"
#include "Authoring/SoundDesign/Views/TypeaheadEditor.h"
#include "ui/GalleryPageSupport.h"
#include "ui/UiTestHarness.h"

#include <gtest/gtest.h>

using namespace Norvane::JuceNorvaneLib::SoundDesignManager;

namespace {

// The hint given to the editor under test. It is expected both as an error status and as the text
// of the popup's rows.
constexpr const char* kNotReady = "Press Check ! The instrument must be the same for all presets";

// Builds a single left click at (2, 2) of the component, which is both the receiver and the origin
// of the event.
juce::MouseEvent MouseOn(juce::Component& c)
{
    const juce::Point<float> at(2.0f, 2.0f);
    return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), at,
                            juce::ModifierKeys::leftButtonModifier, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &c, &c, juce::Time(),
                            at, juce::Time(), 1, false);
}

// The state the field asks its surroundings for, plus a record of what it reports back. The
// callbacks point into this object and read it when called, so a test changes a member and the
// editor sees it at once; the object must outlive the editor.
struct Mode
{
    // Starts out false, the state before the instrument check has been passed.
    bool sameInstrument = false;
    bool foreground = true;
    std::vector<std::string> names;
    std::vector<std::pair<UtilityLevel, std::string>> statuses;
    std::vector<ListedPreset> presets;
    std::string loadedPath;
    std::vector<std::string> loads;

    TypeaheadContext Context()
    {
        TypeaheadContext context;
        context.mSameInstrument = [this] { return sameInstrument; };
        context.mParameterNames = [this](int) { return names; };
        context.mSetStatus = [this](UtilityLevel level, const std::string& text) { statuses.emplace_back(level, text); };
        context.mIsForeground = [this] { return foreground; };
        context.mPresetsToProcess = [this] { return presets; };
        context.mLoadedPresetPath = [this] { return loadedPath; };
        // Only records the request. loadedPath stays as it is, so a test that needs the preset to
        // count as loaded sets it itself.
        context.mLoadPreset = [this](const std::string& path) { loads.push_back(path); };
        return context;
    }
};

class SoundDesignTypeahead : public UiTest::UiFixture
{
protected:
    void SetUp() override
    {
        // The height of 24 comes back in the popup checks: the list opens 24 below the top of the
        // field.
        mEditor.setBounds(40, 30, 160, 24);
        mEditor.SetParameterSlot(0);
    }
    // The popup is placed on the desktop. Tests that need it skip on a machine without a display,
    // after the checks that work without one.
    bool HasDisplay() const { return juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() != nullptr; }
    void ClickField() { mEditor.mouseDown(MouseOn(mEditor.GetTextEditor())); }
    // The editor tells its listeners of a change asynchronously; the test delivers it at once.
    void Type(const std::string& text)
    {
        // The false keeps the editor from sending its own change message, so the direct call below
        // is the one delivery of this change.
        mEditor.GetTextEditor().setText(text, false);
        mEditor.textEditorTextChanged(mEditor.GetTextEditor());
    }

    Mode mMode;
    // Declared after mMode, whose Context() it takes: members are built in this order and
    // destroyed in reverse, so the callbacks stay valid for the editor's whole life.
    TypeaheadEditor mEditor{mMode.Context(), kNotReady, "Parameters", juce::Colours::white};
};

// Odd numbers give "Osc", even ones "Filter"; multiples of 3 end in " Gain", the others in "
// Freq". So 0 is "Filter0 Gain", 1 is "Osc1 Freq" and 3 is "Osc3 Gain".
std::vector<std::string> Names(int count)
{
    std::vector<std::string> names;
    for (int i = 0; i < count; ++i)
        names.push_back((i % 2 ? "Osc" : "Filter") + std::to_string(i) + (i % 3 ? " Freq" : " Gain"));
    return names;
}

} // namespace

TEST(SoundDesignTypeaheadFilter, ContainsTheTextAnywhereIgnoringCase)
{
    // Holds a duplicate and an empty name on purpose: matches keep the input's order and its
    // duplicates, and the empty name appears only when the search text is empty too.
    const std::vector<std::string> names{"Cutoff Freq", "LFO FREQ", "freq", "Gain", "Gain", ""};
    EXPECT_EQ(FilterSuggestions(names, "FREQ"), (std::vector<std::string>{"Cutoff Freq", "LFO FREQ", "freq"}));
    EXPECT_EQ(FilterSuggestions(names, "ai"), (std::vector<std::string>{"Gain", "Gain"}));
    EXPECT_EQ(FilterSuggestions(names, ""), names);
    EXPECT_TRUE(FilterSuggestions(names, "zz").empty());
    // Only ASCII letters change case: bytes of other characters compare as they are.
    EXPECT_EQ(FilterSuggestions({"Ÿes", "ÿes"}, "ÿ"), (std::vector<std::string>{"ÿes"}));
}

TEST_F(SoundDesignTypeahead, BeforeTheCheckAClickReportsWhatIsMissing)
{
    // Each click before the check adds one status and one hint row, which is why the popup further
    // down shows the hint twice. The clicks alone open no popup.
    ClickField();
    ClickField();

    ASSERT_EQ(mMode.statuses.size(), 2u);
    EXPECT_EQ(mMode.statuses.back(), std::make_pair(UtilityLevel::Error, std::string(kNotReady)));
    EXPECT_EQ(mEditor.GetPopup(), nullptr);
    if (!HasDisplay())
        GTEST_SKIP() << "no display for the popup";
    // The hint contains spaces, so a single space is a text that still matches it.
    Type(" ");
    ASSERT_NE(mEditor.GetPopup(), nullptr);
    EXPECT_EQ(mEditor.GetPopup()->GetItems(), (std::vector<std::string>{kNotReady, kNotReady}));
    // The hint is not a choice.
    mEditor.GetPopup()->listBoxItemClicked(0, MouseOn(*mEditor.GetPopup()));
    EXPECT_EQ(mEditor.GetText(), " ");
}

TEST_F(SoundDesignTypeahead, TheListNarrowsAndSitsUnderTheField)
{
    if (!HasDisplay())
        GTEST_SKIP() << "no display for the popup";
    mMode.sameInstrument = true;
    // Set before the click, because the click is what fetches the names.
    mMode.names = Names(40);
    ClickField();

    EXPECT_EQ(mMode.statuses.back(), std::make_pair(UtilityLevel::Working, std::string("Retrieving parameters")));
    TypeaheadPopupMenu* popup = mEditor.GetPopup();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->GetItems().size(), 40u);
    const juce::Point<int> field = mEditor.localPointToGlobal(juce::Point<int>());
    // Forty names match, but the height stops at 15 rows of 22, or 330 pixels. The width is 400
    // although the field is only 160 wide.
    EXPECT_EQ(popup->getBounds(), juce::Rectangle<int>(field.x, field.y + 24, 400, 15 * 22));

    Type("oSC3");
    // Narrowing the list keeps the same popup object. It is gone once nothing matches, so after
    // "oSC3x" the old pointer must not be used and the popup is fetched again.
    ASSERT_EQ(mEditor.GetPopup(), popup);
    // Of the odd numbers up to 39, those whose name contains "osc3" in any case are 3, 31, 33, 35,
    // 37 and 39.
    EXPECT_EQ(popup->GetItems(), (std::vector<std::string>{"Osc3 Gain", "Osc31 Freq", "Osc33 Gain", "Osc35 Freq",
                                                          "Osc37 Freq", "Osc39 Gain"}));
    EXPECT_EQ(popup->getHeight(), 6 * 22);
    Type("oSC3x");
    EXPECT_EQ(mEditor.GetPopup(), nullptr);
    Type("oSC3xy");
    EXPECT_EQ(mEditor.GetPopup(), nullptr);
    Type("freq");
    ASSERT_NE(mEditor.GetPopup(), nullptr);
    EXPECT_EQ(mEditor.GetPopup()->getY(), field.y + 24);
}

TEST_F(SoundDesignTypeahead, DownMovesIntoTheListAndReturnTakesTheRow)
{
    if (!HasDisplay())
        GTEST_SKIP() << "no display for the popup";
    mMode.sameInstrument = true;
    mMode.names = {"Cutoff", "Cutoff Env", "Drive"};
    ClickField();
    Type("cut");
    juce::TextEditor& field = mEditor.GetTextEditor();

    // Down together with Shift is left to the text field: the call returns false and no row gets
    // selected.
    EXPECT_TRUE(mEditor.keyPressed(juce::KeyPress(juce::KeyPress::downKey, juce::ModifierKeys::shiftModifier, 0), &field) == false);
    EXPECT_EQ(mEditor.GetPopup()->GetListBox().getSelectedRow(), -1);
    EXPECT_TRUE(mEditor.keyPressed(juce::KeyPress(juce::KeyPress::downKey), &field));
    EXPECT_EQ(mEditor.GetPopup()->GetListBox().getSelectedRow(), 0);
    // A letter is not consumed either, so typing still reaches the field.
    EXPECT_FALSE(mEditor.keyPressed(juce::KeyPress('a'), &field));

    mEditor.GetPopup()->returnKeyPressed(1);
    EXPECT_EQ(mEditor.GetText(), "Cutoff Env");
    EXPECT_EQ(mEditor.GetPopup(), nullptr);
    // The field now reads "Cutoff Env", which matches one name. Two matches are still held from
    // "cut", so the new text did not run the filter.
    EXPECT_EQ(mEditor.GetMatches().size(), 2u) << "taking a row filters nothing again";
}

TEST_F(SoundDesignTypeahead, TheWatchClosesThePopupInTheBackground)
{
    if (!HasDisplay())
        GTEST_SKIP() << "no display for the popup";
    mMode.sameInstrument = true;
    mMode.names = {"Cutoff"};
    mEditor.GetTextEditor().grabKeyboardFocus();
    ClickField();
    ASSERT_NE(mEditor.GetPopup(), nullptr);
    EXPECT_TRUE(mEditor.isTimerRunning());

    mMode.foreground = false;
    // Calls the timer's handler directly, so the test does not wait for the real interval.
    mEditor.timerCallback();

    EXPECT_EQ(mEditor.GetPopup(), nullptr);
    EXPECT_FALSE(mEditor.isTimerRunning());
}

TEST_F(SoundDesignTypeahead, AfterATaskTheFirstPresetIsLoadedUnlessItIsTheLoadedOne)
{
    mMode.presets = {{{}, "/presets/Tarsel/User/Pack/First"}, {{}, "/presets/Tarsel/User/Pack/Second"}};
    mEditor.TaskFinished(TypeaheadEditor::kUtilitiesTab);
    EXPECT_TRUE(mMode.loads.empty()) << "not before the check";

    mMode.sameInstrument = true;
    // Tab 0 passes the instrument check by now and still loads nothing; the tab index alone holds
    // it back.
    mEditor.TaskFinished(0);
    EXPECT_TRUE(mMode.loads.empty()) << "not from the validation tab";
    mEditor.TaskFinished(TypeaheadEditor::kUtilitiesTab);
    // Two presets are listed and just the first is loaded.
    EXPECT_EQ(mMode.loads, (std::vector<std::string>{"/presets/Tarsel/User/Pack/First"}));

    // Loading it again would replace the author's unsaved edits.
    mMode.loadedPath = "/presets/Tarsel/User/Pack/First";
    mEditor.TaskFinished(TypeaheadEditor::kUtilitiesTab);
    EXPECT_EQ(mMode.loads.size(), 1u);
    // With an empty list there is no first preset to load, and the call must cope with that.
    mMode.presets.clear();
    mEditor.TaskFinished(TypeaheadEditor::kUtilitiesTab);
    EXPECT_EQ(mMode.loads.size(), 1u);
}
