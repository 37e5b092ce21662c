/*
 * Buffers log lines arriving from other threads and copies them in batches into a read-only code
 * editor. Receive puts a line in mQueue; the timer runs Drain, which empties the queue, appends
 * its text to mDocument and has TrimDocument cut the top. CodeTok colours the text line by line,
 * with kLevels behind both its token numbers and its colours. mQueue and mDropped are shared
 * between threads and touched only under mQueueMutex, while mDroppedShown belongs to Drain alone.
 */
#include "Widgets/ListsMeters/LoggerOutputView.h"

#include "DeclarativeUI/GuiBorder.h"

#include <array>
#include <utility>
#include <vector>

namespace Norvane::JuceNorvaneLib::Widgets {

namespace {

// A row's position in kLevels is its token number, so the rows must keep the order of
// CodeTok::TokenType.
struct LevelLook
{
    const char* word;
    juce::uint32 argb;
};

// In level order: a later word found in a line wins.
constexpr std::array<LevelLook, 7> kLevels = {{{"debug", 0xff0000ff},
                                               {"info", 0xff000000},
                                               {"notice", 0xff000000},
                                               {"warning", 0xffffa500},
                                               {"error", 0xffff0000},
                                               {"except", 0xff800080},
                                               {"assert", 0xffff0000}}};

} // namespace

// The match is case-sensitive and finds the word anywhere in the line. "info: error in file" sets
// 1, then 4, and returns 4.
int LoggerOutputView::CodeTok::LevelOfLine(const juce::String& line, int current)
{
    for (std::size_t level = 0; level < kLevels.size(); ++level)
        if (line.contains(kLevels[level].word))
            current = static_cast<int>(level);
    return current;
}

// One token is a whole line. The skip consumes the newline, so the next call starts on the next
// line, and mLevel carries the level over to lines without a level word.
int LoggerOutputView::CodeTok::readNextToken(juce::CodeDocument::Iterator& source)
{
    juce::String line;
    while (!source.isEOF() && source.peekNextChar() != '\n')
        line += juce::String::charToString(source.nextChar());
    source.skip();
    mLevel = LevelOfLine(line, mLevel);
    return mLevel;
}

juce::CodeEditorComponent::ColourScheme LoggerOutputView::CodeTok::getDefaultColourScheme()
{
    // The editor looks a colour up by token number, so the entries are added in table order.
    juce::CodeEditorComponent::ColourScheme scheme;
    for (const LevelLook& level : kLevels)
        scheme.set(level.word, juce::Colour(level.argb));
    return scheme;
}

LoggerOutputView::LoggerOutputView(const std::string& name) : LoggerOutputView(name, Limits{})
{
}

// The editor keeps references to mDocument and mTokeniser, so both must stay declared before
// mEditor.
LoggerOutputView::LoggerOutputView(const std::string& name, Limits limits)
    : SmartComponent(name), mLimits(limits),
      mEditor(std::make_unique<juce::CodeEditorComponent>(mDocument, &mTokeniser))
{
    mEditor->setReadOnly(true);
    addAndMakeVisible(*mEditor);
    startTimer(kDrainPeriodMs);
}

LoggerOutputView::~LoggerOutputView()
{
    stopTimer();
    // Only our own registration: a newer view that took the output over keeps it. Once SetOutput
    // returns, no delivery to this view is under way any more.
    CLog& log = CSingleton<CLog>::GetInstance();
    if (log.GetOutput() == this)
        log.SetOutput(nullptr);
    mEditor.reset();
}

// Only this function registers the view with the logger; a view built by its constructor gets just
// the lines passed to Receive directly.
std::unique_ptr<LoggerOutputView> LoggerOutputView::Create(const std::string& name)
{
    auto view = std::make_unique<LoggerOutputView>(name);
    CSingleton<CLog>::GetInstance().SetOutput(view.get());
    return view;
}

void LoggerOutputView::Receive(const std::string& line)
{
    // Copied before the lock is taken, so the allocation does not lengthen the time other threads
    // wait.
    std::string copy = line;
    std::string dropped;
    {
        const std::lock_guard lock(mQueueMutex);
        // The empty check matters for a limit of 0: front() is never called on an empty queue, and
        // one line is still kept.
        if (mQueue.size() >= mLimits.mQueueLines && !mQueue.empty())
        {
            // Freed outside the lock.
            dropped = std::move(mQueue.front());
            mQueue.pop_front();
            ++mDropped;
        }
        mQueue.push_back(std::move(copy));
    }
}

std::uint64_t LoggerOutputView::GetDroppedCount() const
{
    const std::lock_guard lock(mQueueMutex);
    return mDropped;
}

std::size_t LoggerOutputView::GetQueuedCount() const
{
    const std::lock_guard lock(mQueueMutex);
    return mQueue.size();
}

void LoggerOutputView::Drain()
{
    std::deque<std::string> lines;
    std::uint64_t dropped = 0;
    {
        const std::lock_guard lock(mQueueMutex);
        // The swap takes all lines at once, so the slow text work below runs without the lock.
        lines.swap(mQueue);
        dropped = mDropped;
    }
    juce::String text;
    // mDropped is a running total. With 5 dropped and 2 already shown, the line reports 3 dropped,
    // 5 in all.
    if (dropped != mDroppedShown)
    {
        text << "| log view | warning | " << juce::String(static_cast<juce::int64>(dropped - mDroppedShown))
             << " lines dropped (" << juce::String(static_cast<juce::int64>(dropped)) << " in all)\n";
        mDroppedShown = dropped;
    }
    for (const std::string& line : lines)
    {
        text << juce::String::fromUTF8(line.data(), static_cast<int>(line.size()));
        // Each entry must end its line, or the next one would join it and TrimDocument would count
        // too few.
        if (line.empty() || line.back() != '\n')
            text << "\n";
    }
    if (text.isEmpty())
        return;
    mDocument.insertText(mDocument.getNumCharacters(), text);
    TrimDocument();
    // A read-only view has nothing to undo; the history would otherwise keep every line twice.
    mDocument.clearUndoHistory();
}

void LoggerOutputView::TrimDocument()
{
    // The last line is the empty one after the final newline.
    const int lines = mDocument.getNumLines() - 1;
    const int cap = static_cast<int>(mLimits.mDocumentLines);
    if (lines <= cap)
        return;
    const juce::CodeDocument::Position end(mDocument, lines - cap, 0);
    mDocument.deleteSection(0, end.getPosition());
}

void LoggerOutputView::timerCallback()
{
    DeclarativeUI::GuiBorder::Run("LoggerOutputView::timerCallback", [this] { Drain(); });
}

void LoggerOutputView::LayoutChildren()
{
    SmartComponent::LayoutChildren();
    if (mEditor != nullptr)
        mEditor->setBounds(getLocalBounds());
}

} // namespace Norvane::JuceNorvaneLib::Widgets
