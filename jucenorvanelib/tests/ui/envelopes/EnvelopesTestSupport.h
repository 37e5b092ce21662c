#pragma once

// What the envelope editors' tests share: mouse events of a drag, whose press and current
// positions differ, and an undo history that records its transactions.

#include "Preset/IPresetManager.h"
#include "UndoSystemStub.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <string>
#include <vector>

namespace EnvelopesTest {

// The event at `at` of a press at `down`, both in c's coordinates.
inline juce::MouseEvent DragEvent(juce::Component& c, juce::Point<float> down, juce::Point<float> at,
                                  juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier)
{
    const juce::Time now = juce::Time::getCurrentTime();
    return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), at, mods, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                            &c, &c, now, down, now, 1, false);
}

// The undo history's transactions as "begin <name>" and "end" lines.
class UndoHistory final : public TestSupport::UndoSystemStub
{
public:
    void BeginTransaction(const std::string& name, bool) override
    {
        mLines.push_back("begin " + name);
        mOpen = true;
    }
    void EndTransaction(bool) override
    {
        mLines.push_back("end");
        mOpen = false;
    }
    bool IsInTransaction() const override { return mOpen; }

    std::vector<std::string> mLines;
    bool mOpen = false;
};

class PresetsWithHistory final : public Norvane::JuceNorvaneLib::IPresetManager
{
public:
    PresetsWithHistory() : IPresetManager(nullptr) {}
    Norvane::JuceNorvaneLib::IUndoSystem* GetUndoSystem() override { return &mHistory; }
    UndoHistory mHistory;
};

} // namespace EnvelopesTest
