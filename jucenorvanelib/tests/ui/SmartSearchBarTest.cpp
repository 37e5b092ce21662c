// The plain search bar built from its tag: what it announces at once and after the pause, in
// which order its pause and Return hooks run, what it accepts, and its delay attribute. The pause
// is ended by calling the timer's callback, never by waiting.

#include "PresetBrowser/Views/SmartSearchBar.h"

#include "SmartComponentTestSupport.h"
#include "UiTestHarness.h"
#include "ui/builder/UIBuilderTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using Norvane::JuceNorvaneLib::Browser::Views::SmartSearchBar;
using Strings = std::vector<std::string>;

// A bar whose hooks say when they run.
class HookedBar : public SmartSearchBar
{
public:
    HookedBar(Strings& heard, const STextBoxAttribute& record) : SmartSearchBar("hooked", record), mHeard(heard) {}

protected:
    void OnRefreshTimer() override { mHeard.push_back("refresh hook"); }
    void OnReturnTimer() override { mHeard.push_back("return hook"); }

private:
    Strings& mHeard;
};

class SmartSearchBarTest : public UIBuilderTest::BuilderFixture
{
protected:
    SmartSearchBar& BuildBar(const std::string& attributes = "")
    {
        EXPECT_TRUE(Build(Description(R"(<smartsearchbar title="Search" x="0" y="0" w="200" h="24" )" + attributes
                                      + "/>")))
            << mBuilder->GetLastError();
        auto* bar = dynamic_cast<SmartSearchBar*>(Find("Search"));
        EXPECT_NE(bar, nullptr);
        Listen(*bar);
        return *bar;
    }
    void Listen(SmartSearchBar& bar)
    {
        UiTest::SignalOf<void(int)>(bar, "IsEmpty").connect([this](int v) { mHeard.push_back("IsEmpty " + std::to_string(v)); });
        UiTest::SignalOf<void()>(bar, "SearchChanged").connect([this] { mHeard.push_back("SearchChanged"); });
        UiTest::SignalOf<void(const std::string&)>(bar, "SearchChangedString").connect([this](const std::string& t) {
            mHeard.push_back("SearchChangedString \"" + t + "\"");
        });
    }
    // As a keystroke reaches the bar: the editor's text changes, then the toolkit tells the bar.
    static void Type(SmartSearchBar& bar, const std::string& text)
    {
        bar.GetEditor().setText(juce::String(text), false);
        bar.textEditorTextChanged(bar.GetEditor());
    }
    // The pause ends (as the refresh timer would end it), when it runs.
    static void EndPause(SmartSearchBar& bar)
    {
        if (bar.IsRefreshPending())
            bar.timerCallback(SmartSearchBar::kRefreshTimer);
    }

    Strings mHeard;
};

TEST_F(SmartSearchBarTest, TheTagBuildsThePlainBarWithItsDelay)
{
    EXPECT_EQ(BuildBar().GetRefreshDelay(), 400);
    EXPECT_EQ(std::string(typeid(*Find("Search")).name()), std::string(typeid(SmartSearchBar).name()));
    EXPECT_EQ(BuildBar(R"(refresh-delay="200+50")").GetRefreshDelay(), 250);
    EXPECT_FALSE(Build(Description(R"(<smartsearchbar title="Search" w="200" h="24" refresh-delay="2147483648"/>)")));
    EXPECT_NE(mBuilder->GetLastError().find("too big"), std::string::npos) << mBuilder->GetLastError();
}

// What each action announces at once and what follows once the pause has passed.
TEST_F(SmartSearchBarTest, EachChangeSaysAtOnceWhetherTheTextIsEmptyAndThePauseAnnouncesItOnce)
{
    struct Case
    {
        const char* name;
        std::string before;
        std::function<void(SmartSearchBar&)> act;
        Strings atOnce;
        Strings afterPause;
    };
    const auto slot = [](SmartSearchBar& bar) { UiTest::SlotOf<void()>(bar, "ClearSearchBar")(); };
    const std::vector<Case> cases{
        {"typing abc", "",
         [](SmartSearchBar& bar) {
             Type(bar, "a");
             Type(bar, "ab");
             Type(bar, "abc");
         },
         {"IsEmpty 0", "IsEmpty 0", "IsEmpty 0"},
         {"SearchChanged", "SearchChangedString \"abc\""}},
        {"deleting the last character", "a", [](SmartSearchBar& bar) { Type(bar, ""); }, {"IsEmpty 1"},
         {"SearchChanged", "SearchChangedString \"\""}},
        {"clearing abc", "abc", slot, {"IsEmpty 1", "IsEmpty 1"}, {"SearchChanged", "SearchChangedString \"\""}},
        {"clearing nothing", "", slot, {"IsEmpty 1"}, {"SearchChanged", "SearchChangedString \"\""}},
        {"Escape", "abc", [](SmartSearchBar& bar) { bar.textEditorEscapeKeyPressed(bar.GetEditor()); },
         {"IsEmpty 0"}, {"SearchChanged", "SearchChangedString \"abc\""}},
        {"Return without a change", "abc", [](SmartSearchBar& bar) { bar.textEditorReturnKeyPressed(bar.GetEditor()); },
         {}, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        SmartSearchBar& bar = BuildBar();
        Type(bar, c.before);
        EndPause(bar);
        mHeard.clear();
        c.act(bar);
        EXPECT_EQ(mHeard, c.atOnce);
        mHeard.clear();
        EndPause(bar);
        EXPECT_EQ(mHeard, c.afterPause);
        EXPECT_FALSE(bar.IsRefreshPending());
    }
}

// Return starts its own timer, one pause and 5 ms long, after which a refresh the Return caused
// has run: the hooks come in that order.
TEST_F(SmartSearchBarTest, TheReturnHookRunsAfterTheRefreshItCaused)
{
    Norvane::JuceNorvaneLib::Widgets::TextBox::STextBoxAttribute record;
    record.mEditable = true;
    record.mImmediateTextUpdate = false;
    HookedBar bar(mHeard, record);
    Listen(bar);
    bar.GetEditor().setText("Pad", false);
    bar.textEditorTextChanged(bar.GetEditor());
    EXPECT_TRUE(mHeard.empty()) << "without immediate updates nothing happens while typing";
    bar.textEditorReturnKeyPressed(bar.GetEditor());
    EXPECT_TRUE(bar.isTimerRunning(SmartSearchBar::kReturnTimer));
    EXPECT_EQ(bar.getTimerInterval(SmartSearchBar::kReturnTimer), bar.GetRefreshDelay() + 5);
    EXPECT_EQ(mHeard, (Strings{"IsEmpty 0"}));
    bar.timerCallback(SmartSearchBar::kRefreshTimer);
    bar.timerCallback(SmartSearchBar::kReturnTimer);
    bar.timerCallback(7);
    EXPECT_EQ(mHeard, (Strings{"IsEmpty 0", "refresh hook", "SearchChanged", "SearchChangedString \"Pad\"",
                               "return hook"}));
    EXPECT_FALSE(bar.isTimerRunning(SmartSearchBar::kReturnTimer));
}

TEST_F(SmartSearchBarTest, ItTakesAtMost32NameCharacters)
{
    SmartSearchBar& bar = BuildBar();
    bar.GetEditor().insertTextAtCaret(juce::String(std::string(40, 'a')) + "/");
    EXPECT_EQ(bar.GetEditor().getText().toStdString(), std::string(32, 'a'));
    bar.GetEditor().setText({}, false);
    bar.GetEditor().insertTextAtCaret("Pad/Lead?");
    EXPECT_EQ(bar.GetEditor().getText().toStdString(), "PadLead");
}

} // namespace
