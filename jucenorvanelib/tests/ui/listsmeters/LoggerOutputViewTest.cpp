#include "LogTestSupport.h"
#include "TempFolder.h"
#include "ui/UiTestHarness.h"
#include "Widgets/ListsMeters/LoggerOutputView.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace {

using Norvane::JuceNorvaneLib::Widgets::LoggerOutputView;
using Tok = LoggerOutputView::CodeTok;

// The document's lines, without the empty one after the final newline.
std::vector<std::string> Lines(LoggerOutputView& view)
{
    std::vector<std::string> lines;
    juce::CodeDocument& document = view.GetDocument();
    for (int i = 0; i + 1 < document.getNumLines(); ++i)
        lines.push_back(document.getLine(i).trimEnd().toStdString());
    return lines;
}

class LoggerOutputViewTest : public UiTest::UiFixture
{
protected:
    // Declared before the logging guard: the logger writes to both until the guard is gone.
    TestSupport::StreamCapture mConsole{std::cout};
    TestSupport::ScopedLogging mLogging{{{"test", CLog::Debug}}};
};

TEST_F(LoggerOutputViewTest, TheLastLevelWordOfALineSetsItsColourAndPlainLinesKeepThePreviousOne)
{
    const struct
    {
        const char* line;
        int before;
        int level;
    } cases[] = {
        {"| 1 | T1 | gui | warning | loud", Tok::Debug, Tok::Warning},
        {"   continued without a level word", Tok::Warning, Tok::Warning},
        {"| info | the file had an error", Tok::Debug, Tok::Error},
        {"info and debug", Tok::Error, Tok::Info},
        {"an assert after an exception: except assert", Tok::Debug, Tok::Assert},
        {"", Tok::Notice, Tok::Notice},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Tok::LevelOfLine(c.line, c.before), c.level) << c.line;
    Tok tokeniser;
    const auto scheme = tokeniser.getDefaultColourScheme();
    ASSERT_EQ(scheme.types.size(), 7);
    EXPECT_EQ(scheme.types[Tok::Warning].name, "warning");
    EXPECT_EQ(scheme.types[Tok::Warning].colour, juce::Colour(0xffffa500));
    EXPECT_EQ(scheme.types[Tok::Except].colour, juce::Colour(0xff800080));
}

TEST_F(LoggerOutputViewTest, TheTokeniserReadsOneTokenPerLine)
{
    juce::CodeDocument document;
    document.replaceAllContent("a warning\nplain\nerror here");
    Tok tokeniser;
    juce::CodeDocument::Iterator it(document);
    std::vector<int> tokens;
    while (!it.isEOF())
        tokens.push_back(tokeniser.readNextToken(it));
    EXPECT_EQ(tokens, (std::vector<int>{Tok::Warning, Tok::Warning, Tok::Error}));
}

TEST_F(LoggerOutputViewTest, LinesFromAnyThreadAppearAtTheEndOfTheDocumentWhateverTheCaret)
{
    auto view = LoggerOutputView::Create("log");
    view->setSize(300, 100);
    CLog& log = CSingleton<CLog>::GetInstance();
    log.Log("test", CLog::Info, "first");
    std::thread([&] { log.Log("test", CLog::Warning, "from a worker"); }).join();
    // Queued, not yet shown: the message thread takes them at its next drain.
    EXPECT_EQ(view->GetQueuedCount(), 2u);
    view->Drain();
    view->GetEditor().moveCaretTo(juce::CodeDocument::Position(view->GetDocument(), 0), false);
    log.Log("test", CLog::Error, "last");
    view->Drain();
    const std::vector<std::string> lines = Lines(*view);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_NE(lines[0].find("first"), std::string::npos);
    EXPECT_NE(lines[1].find("| warning | from a worker"), std::string::npos);
    EXPECT_NE(lines[2].find("last"), std::string::npos);
    EXPECT_EQ(view->GetDroppedCount(), 0u);
}

TEST_F(LoggerOutputViewTest, AFullQueueDropsTheOldestLinesAndTheViewSaysHowMany)
{
    LoggerOutputView view("log", {10, 20});
    for (int i = 0; i < 15; ++i)
        view.Receive("line " + std::to_string(i) + "\n");
    EXPECT_EQ(view.GetDroppedCount(), 5u);
    view.Drain();
    const std::vector<std::string> lines = Lines(view);
    ASSERT_EQ(lines.size(), 11u);
    EXPECT_EQ(lines[0], "| log view | warning | 5 lines dropped (5 in all)");
    EXPECT_EQ(lines[1], "line 5");
    EXPECT_EQ(lines[10], "line 14");
}

TEST_F(LoggerOutputViewTest, TheDocumentKeepsItsNewestLinesUnderItsCap)
{
    LoggerOutputView view("log", {1000, 20});
    for (int round = 0; round < 5; ++round)
    {
        for (int i = 0; i < 9; ++i)
            view.Receive("line " + std::to_string(round * 9 + i) + "\n");
        view.Drain();
    }
    const std::vector<std::string> lines = Lines(view);
    ASSERT_EQ(lines.size(), 20u);
    EXPECT_EQ(lines.front(), "line 25");
    EXPECT_EQ(lines.back(), "line 44");
}

TEST_F(LoggerOutputViewTest, ANewViewTakesTheOutputOverAndOnlyTheRegisteredOneClearsIt)
{
    CLog& log = CSingleton<CLog>::GetInstance();
    auto first = LoggerOutputView::Create("first");
    auto second = LoggerOutputView::Create("second");
    EXPECT_EQ(log.GetOutput(), second.get());
    first.reset();
    EXPECT_EQ(log.GetOutput(), second.get());
    second.reset();
    EXPECT_EQ(log.GetOutput(), nullptr);
}

// The logger waits for its output's delivery on every logging thread: a delivery that waited for
// the message thread would stall them all while the message thread logs too.
TEST_F(LoggerOutputViewTest, FourLoggingThreadsAndTheMessageThreadAllFinishWithTheDocumentUnderItsCap)
{
    constexpr int kThreads = 4;
    constexpr int kLinesPerThread = 10000;
    constexpr int kMessageThreadLines = 2000;
    auto view = LoggerOutputView::Create("log");
    view->setSize(400, 200);
    CLog& log = CSingleton<CLog>::GetInstance();
    std::atomic<int> finished{0};
    std::vector<std::thread> workers;
    for (int t = 0; t < kThreads; ++t)
        workers.emplace_back([&, t] {
            for (int i = 0; i < kLinesPerThread; ++i)
                log.Log("test", CLog::Info, "worker ", t, " line ", i);
            ++finished;
        });
    for (int i = 0; i < kMessageThreadLines; ++i)
    {
        log.Log("test", CLog::Notice, "message thread line ", i);
        if (i % 500 == 0)
            view->Drain();
    }
    for (std::thread& worker : workers)
        worker.join();
    view->Drain();
    EXPECT_EQ(finished.load(), kThreads);
    const auto cap = static_cast<int>(view->GetLimits().mDocumentLines);
    const std::vector<std::string> lines = Lines(*view);
    EXPECT_LE(static_cast<int>(lines.size()), cap);
    EXPECT_EQ(view->GetQueuedCount(), 0u);
    // Every line was shown or counted as dropped; the count is in the view when there is one.
    const std::uint64_t dropped = view->GetDroppedCount();
    if (dropped > 0)
    {
        const std::string shown = " in all)";
        bool found = false;
        for (const std::string& line : lines)
            found = found || line.find(std::to_string(dropped) + shown) != std::string::npos;
        EXPECT_TRUE(found || static_cast<int>(lines.size()) == cap);
    }
    std::cout.flush();
}

TEST_F(LoggerOutputViewTest, TheEditorFillsTheView)
{
    LoggerOutputView view("log");
    view.setBounds(0, 0, 320, 120);
    view.LayoutChildren();
    EXPECT_EQ(view.GetEditor().getBounds(), juce::Rectangle<int>(0, 0, 320, 120));
}

} // namespace
