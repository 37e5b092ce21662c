#pragma once

#include "DeclarativeUI/IViewControlled.h"
#include "DeclarativeUI/SmartComponent.h"
#include "Streams/SoundWatch.h"
#include "Widgets/PullPacer.h"
#include "Widgets/Visualizers/SpectrumAnalysis.h"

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
//
// Thread: the message thread; the audio thread only writes the streams.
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
    void PaintGrid(juce::Graphics& g, float fontHeight) const;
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
};

} // namespace Norvane::JuceNorvaneLib::Widgets
