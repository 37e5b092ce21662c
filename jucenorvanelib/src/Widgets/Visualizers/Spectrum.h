#pragma once

#include "DeclarativeUI/IViewControlled.h"
#include "DeclarativeUI/SmartComponent.h"
#include "Streams/SoundWatch.h"
#include "Widgets/PullPacer.h"
#include "Widgets/Visualizers/SpectrumAnalysis.h"
#include "Widgets/Visualizers/SpectrumCurve.h"

#include <rapidxml/rapidxml.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Norvane::JuceNorvaneLib::DeclarativeUI {
class SShared;
}

namespace Norvane::JuceNorvaneLib::Widgets {

// The spectrum analyser ("spectrum"): the frequency spectrum of one or more streams the
// instrument sends back (its output, the engine's streams), each bound through a stream
// parameter, drawn as curves, filled areas or intensity columns over a logarithmic or linear
// frequency axis with a dB grid. A timer pulls the streams and analyses them (SpectrumAnalysis).
// Where the view draws with OpenGL the grid and the curves are drawn in its OpenGL pass and the
// toolkit paints the labels over them; elsewhere the toolkit paints everything.
//
// Thread: the message thread; the audio thread only writes the streams. The OpenGL pass runs on
// the view's render thread while the message manager is locked, so it never overlaps a pull, a
// layout or a painting; it reads the levels, the look and the axis the message thread left.
class Spectrum : public DeclarativeUI::SmartComponent,
                 public DeclarativeUI::IViewControlled,
                 protected juce::Timer,
                 private SoundWatch::IListener
{
public:
    enum class DisplayMode
    {
        Curve = 0,
        Gradient = 1,
        PlainCurve = 2,
        CurveGradient = 3,
        PlainCurveOutlined = 4,
    };

    struct Look
    {
        DisplayMode mMode = DisplayMode::Curve;
        int mDbLinesInterval = 12;
        float mPaddingRatio = 0.0f;
        float mMinDb = -160.0f;
        float mMaxDb = 0.0f;
        bool mDbAutoScale = false;
        bool mExpAlphaMapping = false;
        float mAlphaOrder = 4.0f;
        bool mFrequencyLabels = true;
        bool mVerticalLines = true;
        bool mAmplitudeLabels = true;
        bool mLabelsOnTop = true;
        bool mFlipCurve = false;
        bool mFillPrettyAlpha = false;
        bool mClipCurveInBounds = true;
        float mCurveThickness = 4.0f;
        int mPullPeriodMs = 10;
        juce::Colour mGrid{0xFF4F4F4F};
        juce::Colour mGridHighlight{0xFF717171};
        juce::Colour mBoldLines{0xFF717171};
        juce::Colour mAmplitudeLabelsColour{0xFF717171};
        // Drawn in the view's OpenGL pass where the view has one.
        bool mOpenGL = true;
    };

    // Throws CException when a bound parameter is not a data parameter.
    Spectrum(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
             std::vector<std::uint32_t> streamParamIds, const SpectrumSettings& settings, const Look& look);
    ~Spectrum() override;

    // How an element analyses and looks; the alpha mapping's order is the caller's.
    struct Description
    {
        SpectrumSettings mSettings;
        Look mLook;
    };

    // Throws CException, its text beginning with the name, for a malformed element.
    static std::unique_ptr<Spectrum> Create(const rapidxml::xml_node<>& element, const std::string& name,
                                            DeclarativeUI::SShared& shared);
    // Throws as Create does.
    static Description ReadDescription(const rapidxml::xml_node<>& element, const std::string& name,
                                       DeclarativeUI::SShared& shared, float alphaOrder);

    void OnParamValueChanged(std::uint32_t paramId) override;
    void UpdateAfterChildrenLoading() override;
    void InitAfterAllGUILoaded(const DeclarativeUI::ISharedContext& context) override;
    void LayoutChildren() override;
    void OnShowingChanged(bool showing) override;
    void PaintBackground(juce::Graphics& g) override;
    void RenderOpenGLWithinParentContext() override;
    void mouseDown(const juce::MouseEvent& e) override;
    bool RegisterSlotImpl(const std::string& name) override;

    // One pull of the streams, as the timer does while the widget shows; true when a frame was
    // analysed. Tests drive it as their clock.
    bool Pull();
    // One tick of the timer: a pull while the widget shows, a repaint when it changed the display,
    // and the pull period paced by PullPacer (seldom while nothing changes).
    void Tick(bool showing);
    int GetPullPeriodMs() const { return getTimerInterval(); }

    void SetStreamColour(std::size_t stream, juce::Colour colour);
    void SetOutlineColour(std::size_t stream, juce::Colour colour);
    // index counts from 1; outside 1..S nothing changes.
    void DisplaySpectrum(int index, int show);
    void SetDbScale(int minimum, int maximum);

    const SpectrumAnalysis& GetAnalysis() const { return mAnalysis; }
    const Look& GetLook() const { return mLook; }
    juce::Colour GetStreamColour(std::size_t stream) const { return mColours[stream]; }
    juce::Colour GetOutlineColour(std::size_t stream) const { return mOutlines[stream]; }
    FeedbackStream* GetStream(std::size_t stream) const { return mStreams[stream]; }
    bool IsPulling() const { return isTimerRunning(); }
    // Quiet, with streams whose watch can wake it: it pulls again when sound comes.
    bool IsWaitingForSound() const { return mSoundWatch != nullptr; }
    // The dB range the labels and lines use: [bottom, top].
    std::pair<float, float> GetDrawnDbRange() const;
    // A stream's tables for the OpenGL pass, from its levels as they stand.
    void BuildCurve(std::size_t stream);
    const SpectrumCurveTables& GetCurveTables(std::size_t stream) const { return mCurves[stream]; }

protected:
    // The streams' colours and whether they show, under their plain names for one stream and
    // numbered from 1 for several.
    void ReadStreamLooks(const rapidxml::xml_node<>& element, DeclarativeUI::SShared& shared);
    // Plans the analysis for a rate before any stream has told its own; a rate not above 0
    // changes nothing.
    void PlanForRate(float rate) { mAnalysis.SetSampleRate(rate); }
    void timerCallback() override;
    // True while a kind of spectrum has drawing of its own to finish (a fade, a curve to
    // recompute): the timer then keeps its own period however quiet the streams are.
    virtual bool HasPendingDrawing() const { return false; }

private:
    void StartPulling();
    // Whether a curve stands above the display's bottom. A display that shows one goes on pulling
    // however quiet its pulls: the silence that follows a sound wakes nobody, so a display that
    // waited then would keep the sound's last curve on the screen.
    bool ShowsCurve() const;
    // Stops pulling until sound comes, when the streams' watch can say so; false otherwise.
    bool WaitForSound();
    void StopWaitingForSound();
    void OnSoundStarted() override;
    // The grid as rectangles (component pixels, y down) in their colours, lines s pixels wide.
    template <class Fill>
    void ForEachGridRectangle(float fontHeight, float s, Fill fill) const;
    // On the message thread, for the OpenGL pass: the frequency axis of the analysis's range and
    // room in the curve tables for every display point.
    void PrepareForOpenGL();
    bool DrawsWithOpenGL() const;
    // The curves again (and the labels when they may have changed).
    void Redraw(bool labels);
    void DrawCurve(std::size_t stream) const;
    SpectrumCurveShape CurveShape() const;
    void PaintLabels(juce::Graphics& g, const juce::Font& font, float fontHeight) const;
    void PaintCurve(juce::Graphics& g, std::size_t stream);
    float YOfLevel(float level) const;
    void WidenAutoRange(const std::vector<float>& levels);

    SpectrumAnalysis mAnalysis;
    Look mLook;
    PullPacer mPacer{10};
    // Its streams are bound: it pulls whenever it shows.
    bool mPullsWanted = false;
    // The watch it waits on for sound, while it waits.
    SoundWatch* mSoundWatch = nullptr;
    std::vector<std::uint32_t> mStreamParamIds;
    std::vector<FeedbackStream*> mStreams;
    std::vector<juce::Colour> mColours;
    std::vector<juce::Colour> mOutlines;
    std::vector<SpectrumCurveTables> mCurves;
    struct Axis
    {
        std::vector<std::pair<float, bool>> mLines; // frequency, shortened
        std::vector<std::pair<float, std::string>> mLabels;
        float mRate = -1.0f;
        float mMin = 0.0f;
        float mMax = 0.0f;
        bool mLogarithmic = true;
    };
    Axis mAxis;
};

} // namespace Norvane::JuceNorvaneLib::Widgets
