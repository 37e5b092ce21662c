#pragma once

#include "DeclarativeUI/IViewControlled.h"
#include "Widgets/Curves/NoteCurveData.h"
#include "Widgets/Curves/ParamListGesture.h"
#include "Widgets/Envelopes/IMultiPointEnvelopeEditor.h"

#include <juce_events/juce_events.h>

#include <array>
#include <vector>

namespace Norvane::JuceNorvaneLib::Widgets {

// A curve over the MIDI notes ("notecurveeditor"): note 0 at the left edge, 127 at the right, a
// multi-point envelope whose whole curve lives in one 384-byte data parameter (kept in presets)
// and whose value at each note goes to the engine as a 512-byte table. Parameters: 128 note
// indicators, the curve block, the note table (needed only with "send-to-processor", on by
// default). Played notes glow as vertical markers over an octave grid labelled C-2 .. C8.
//
// A press, its drag and its release (or a bend) are one undo step and one host gesture per block;
// they end on release, when the editor is hidden and when it is destroyed. A block of any other
// size than 384 bytes is never read (the default straight curve shows), a count outside 2..32 is
// clamped and logged, and the table never holds a non-finite value.
//
// Thread: the message thread only.
class NoteCurveEditor : public IMultiPointEnvelopeEditor, public DeclarativeUI::IViewControlled, private juce::Timer
{
public:
    static constexpr int kIndicators = 128;
    static constexpr int kGuiData = 128;
    static constexpr int kNoteTable = 129;
    static constexpr int kMarkerTicks = 20;
    static constexpr int kMarkerPeriodMs = 60;

    NoteCurveEditor(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                    const std::vector<std::uint32_t>& ids);
    ~NoteCurveEditor() override;

    // Throws CException "Note curve editor - Wrong number of parameters" for a list too short.
    static std::unique_ptr<NoteCurveEditor> Create(const rapidxml::xml_node<>& node, const std::string& name,
                                                   DeclarativeUI::SShared& shared);
    void SetUndoSystem(ParamListGesture::UndoSystemGetter undo) { mGesture.SetUndoSystem(std::move(undo)); }

    void InitFromXML(const rapidxml::xml_node<>& node, DeclarativeUI::SShared& shared) override;

    // ---- the model: the mirror of the curve block ----
    int GetActivePointCount() override { return mCurve.mCount; }
    float GetPointX(int i) override;
    float GetPointY(int i) override;
    float GetSegmentCurve(int i) override;
    float ScreenXToValue(int x, int previous) override;
    float ScreenYToValue(int y) override;
    int ValueToScreenX(int i) override;
    int ValueToScreenY(int i) override;
    void PushPointToParams(int i) override;
    void PushActivePointCount() override;
    void PushSegmentCurve(int i) override;
    void OnSegmentGestureBegan(int s) override;
    void OnSegmentGestureEnded(int s) override;

    void OnPointPressed(DraggablePoint& point, int i, juce::Point<int> position, const juce::MouseEvent& e) override;
    void OnPointReleased(DraggablePoint& point, int i, juce::Point<int> position, const juce::MouseEvent& e) override;
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    void visibilityChanged() override;
    void PaintBackground(juce::Graphics& g) override;
    void OnParamValueChanged(std::uint32_t paramId) override;
    // One fading step of the markers (a test runs it instead of waiting).
    void timerCallback() override;

    // Both blocks from the points on screen (the table only with send-to-processor).
    void WriteBlocks();
    const NoteCurveData::Curve& GetMirror() const { return mCurve; }
    bool SendsToProcessor() const { return mSendToProcessor; }
    int MarkerCounter(int note) const { return mCounters[static_cast<std::size_t>(note)]; }
    bool IsFading() const { return isTimerRunning(); }
    bool IsEditing() const { return mGesture.IsOpen(); }

private:
    void ConsumeGuiData(bool check);
    void WriteBlockData(const std::array<std::uint8_t, NoteCurveData::kGuiBlockSize>& block);
    void PaintGrid(juce::Graphics& g);
    void PaintMarkers(juce::Graphics& g);

    std::vector<std::uint32_t> mIds;
    NoteCurveData::Curve mCurve;
    std::array<std::uint8_t, NoteCurveData::kGuiBlockSize> mLastBlock{};
    bool mSendToProcessor = true;
    std::array<int, kIndicators> mCounters{};
    std::array<int, kIndicators> mHeights{};
    ParamListGesture mGesture;
};

} // namespace Norvane::JuceNorvaneLib::Widgets
