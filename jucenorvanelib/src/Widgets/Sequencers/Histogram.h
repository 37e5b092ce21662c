#pragma once

#include "DeclarativeUI/IViewControlled.h"
#include "DeclarativeUI/SmartComponent.h"

#include <juce_events/juce_events.h>
#include <rapidxml/rapidxml.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Norvane::JuceNorvaneLib {
class IUndoSystem;
class ScopedUndoTransaction;
} // namespace Norvane::JuceNorvaneLib

namespace Norvane::JuceNorvaneLib::DeclarativeUI {
class SShared;
}

namespace Norvane::JuceNorvaneLib::Widgets {

class EditGesture;

// A bar-graph editor, one bar per parameter (bar i for harmonic i + 1): drawn with the mouse
// (free, line, reset to the zero line, scale), reset by a double click, filled by slots with the
// harmonic series of standard waveforms, with optional subsets of harmonics locked. A signed
// histogram grows its bars up or down from the middle line. A stroke is one undo step and one
// host gesture per bar it touches.
//
// Thread: the message thread only.
class Histogram final : public DeclarativeUI::SmartComponent, public DeclarativeUI::IViewControlled, public juce::Timer
{
public:
    enum Tool : int { kDraw = 0, kLine = 1, kReset = 2, kScale = 3, kByModifiers = 4 };
    struct Options
    {
        int barCount = 16;
        bool isSigned = false;
        float shift = 0.0f;
        bool feedbackMode = false;
    };
    using UndoSystemGetter = std::function<IUndoSystem*()>;

    // Throws CException when the bar count is not the number of parameters.
    Histogram(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
              const std::vector<std::uint32_t>& ids, Options options);
    ~Histogram() override;

    // Throws CException as the constructor, and for a "shift" that is no number.
    static std::unique_ptr<Histogram> Create(const rapidxml::xml_node<>& node, const std::string& name,
                                             DeclarativeUI::SShared& shared);
    void SetUndoSystem(UndoSystemGetter undo) { mUndo = std::move(undo); }
    void SetLabelWord(std::string word) { mLabelWord = std::move(word); }

    int BarIndexAt(int x) const;
    float ValueAt(int y) const;
    // The bar's rectangle for a value, in the widget's pixels.
    juce::Rectangle<int> BarBounds(int bar, float value) const;
    void EditAt(int x, int y, juce::ModifierKeys mods);
    void SetBarValue(int bar, float value);
    void SetRestriction(int mode);
    void UpdateHoverText(int x);
    void SetTool(int tool) { mTool = tool; }
    void Reset();
    void Animate();
    // The waveform slots: bar i's value as a function of i.
    void FillBars(const std::function<float(int)>& value, const std::string& undoName);

    const std::vector<float>& GetDisplayedValues() const { return mDisplayed; }
    bool IsLocked(int bar) const { return mLocked[static_cast<std::size_t>(bar)]; }
    float GetZeroLevel() const { return mZeroLevel; }
    const std::string& GetHoverText() const { return mHoverText; }

    void mouseMove(const juce::MouseEvent& e) override;
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    void mouseDoubleClick(const juce::MouseEvent& e) override;
    void UpdateAfterChildrenLoading() override;
    void PaintBackground(juce::Graphics& g) override;
    void OnParamValueChanged(std::uint32_t paramId) override;
    void timerCallback() override;
    // An animation running when the editor closes ends at its targets: nothing ticks while closed.
    void OnShowingChanged(bool showing) override;
    bool RegisterSlotImpl(const std::string& name) override;
    bool RegisterSignalImpl(const std::string& name) override;

private:
    DeclarativeUI::IParameterController& ControllerOf(int bar);
    void Write(int bar, float normalized, bool readBack);
    void EndStroke();
    IUndoSystem* Undo() const { return mUndo ? mUndo() : nullptr; }

    std::vector<std::uint32_t> mIds;
    Options mOptions;
    float mZeroLevel = 0.0f;
    std::vector<float> mDisplayed;
    std::vector<float> mDragCopy;
    std::vector<bool> mLocked;
    std::vector<float> mTargets;
    int mFrame = 0;
    int mTool = kDraw;
    int mRestriction = 0;
    bool mButtonDown = false;
    bool mDragged = false;
    int mAnchorBar = -1;
    int mCurrentBar = -1;
    float mAnchorValue = 0.0f;
    float mCurrentValue = 0.0f;
    float mLastY = 0.0f;
    std::string mLabelWord;
    std::string mHoverText;
    UndoSystemGetter mUndo;
    // Open for the stroke in progress (or the slot running): one per bar written, in order.
    std::vector<std::pair<int, std::unique_ptr<EditGesture>>> mGestures;
    std::unique_ptr<ScopedUndoTransaction> mStroke;
    boost::signals2::signal<void()>* mAnimationTriggered = nullptr;
};

} // namespace Norvane::JuceNorvaneLib::Widgets
