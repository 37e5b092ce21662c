#pragma once

#include "DeclarativeUI/SmartComponent.h"

#include <CLog.h>

#include <juce_gui_extra/juce_gui_extra.h>

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>

namespace Norvane::JuceNorvaneLib::Widgets {

// The program's log inside the editor ("logger_output"): the logger's output, showing every line in a
// code editor whose tokeniser colours each line by the level word it holds.
//
// The logger hands lines over on whatever thread logs, while every logging thread waits for the
// delivery: waiting for the message thread there would stall an audio or worker thread behind the
// editor, and deadlock when the message thread logs at the same moment. So a line is only queued
// (a short lock of the queue, never of the message thread); a message-thread timer moves the queue
// into the document every kDrainPeriodMs, always at its end whatever the caret does. The queue keeps
// at most mQueueLines lines (the oldest go first and are counted; the count is shown in the view as a
// warning line), and the document at most mDocumentLines lines (the oldest scroll out).
//
// Thread: Receive on any thread; everything else on the message thread.
class LoggerOutputView : public DeclarativeUI::SmartComponent, public CLog::Output, private juce::Timer
{
public:
    static constexpr int kDrainPeriodMs = 100;

    struct Limits
    {
        std::size_t mQueueLines = 10000;
        std::size_t mDocumentLines = 20000;
    };

    // Colours lines by the last level word they hold, in level order; a line without one keeps the
    // level of the line before, so a message's continuation lines share its colour.
    class CodeTok : public juce::CodeTokeniser
    {
    public:
        enum TokenType : int
        {
            Debug = 0,
            Info,
            Notice,
            Warning,
            Error,
            Except,
            Assert,
        };
        int readNextToken(juce::CodeDocument::Iterator& source) override;
        juce::CodeEditorComponent::ColourScheme getDefaultColourScheme() override;
        // The level a line's text sets, or current when it holds no level word.
        static int LevelOfLine(const juce::String& line, int current);

    private:
        int mLevel = Debug;
    };

    explicit LoggerOutputView(const std::string& name);
    LoggerOutputView(const std::string& name, Limits limits);
    ~LoggerOutputView() override;

    // The view of a "logger_output" element, made the logger's output at once (the previous output,
    // another view among them, stops receiving lines).
    static std::unique_ptr<LoggerOutputView> Create(const std::string& name);

    // Any thread: queues the line; never waits for the message thread.
    void Receive(const std::string& line) override;
    // Message thread: moves the queued lines to the end of the document (the timer's work; tests call
    // it directly).
    void Drain();

    void LayoutChildren() override;

    // Lines dropped from the queue since the view was made.
    std::uint64_t GetDroppedCount() const;
    std::size_t GetQueuedCount() const;
    juce::CodeDocument& GetDocument() { return mDocument; }
    juce::CodeEditorComponent& GetEditor() { return *mEditor; }
    const Limits& GetLimits() const { return mLimits; }

private:
    void timerCallback() override;
    void TrimDocument();

    Limits mLimits;
    CodeTok mTokeniser;
    juce::CodeDocument mDocument;
    std::unique_ptr<juce::CodeEditorComponent> mEditor;

    mutable std::mutex mQueueMutex;
    std::deque<std::string> mQueue;
    std::uint64_t mDropped = 0;
    // What the document has already reported of mDropped.
    std::uint64_t mDroppedShown = 0;
};

} // namespace Norvane::JuceNorvaneLib::Widgets
