#pragma once

#include "AudioFile/SoundFile.h"
#include "DeclarativeUI/IViewControlled.h"
#include "DeclarativeUI/SmartComponent.h"

#include <rapidxml/rapidxml.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Norvane::JuceNorvaneLib::DeclarativeUI {
class SShared;
}

namespace Norvane::JuceNorvaneLib::Widgets {

// The waveform of the audio file a data parameter names ("samplewaveformviewer"): one line, a
// zigzag through each pixel column's extremes when more samples than pixels are shown, the curve
// itself when fewer, over a faint centre line; a fresh file swells in with a short animation. It
// takes and announces the zoom pair and the length signals of the sample views, so rulers and
// markers attach to it. Where the view draws with OpenGL the waveform is drawn in its OpenGL pass;
// elsewhere (or with "opengl" 0) the toolkit paints it.
//
// Thread: the message thread. The OpenGL pass runs on the view's render thread while the message
// manager is locked, so it never overlaps a load, a zoom or a layout: the display data it rebuilds
// when a zoom left them flagged, and the zoom it announces after drawing, are handed over by that
// lock. Once laid out, neither a frame nor a zoom allocates.
class SampleWaveformViewer : public DeclarativeUI::SmartComponent,
                             public DeclarativeUI::IViewControlled,
                             protected juce::MultiTimer
{
public:
    enum Timer
    {
        kLoadTimer = 0,
        kAnimationTimer = 1,
    };

    SampleWaveformViewer(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                         std::uint32_t paramId);
    ~SampleWaveformViewer() override;

    static std::unique_ptr<SampleWaveformViewer> Create(const rapidxml::xml_node<>& element, const std::string& name,
                                                        DeclarativeUI::SShared& shared);

    void OnParamValueChanged(std::uint32_t paramId) override;
    void InitAfterAllGUILoaded(const DeclarativeUI::ISharedContext& context) override;
    void LayoutChildren() override;
    void PaintBackground(juce::Graphics& g) override;
    void RenderOpenGLWithinParentContext() override;
    void mouseDown(const juce::MouseEvent& e) override;

    // The deferred load and one animation step, as the timers run them (tests drive them).
    void LoadPending();
    void StepAnimation();
    bool IsLoadPending() const { return isTimerRunning(kLoadTimer); }
    bool IsAnimating() const { return isTimerRunning(kAnimationTimer); }

    void SetZoom(double length, double start);
    void ComputeDisplayData();

    const std::vector<float>& GetSamples() const { return mSamples; }
    double GetSampleCount() const { return mCount; }
    double GetSampleRate() const { return mSampleRate; }
    float GetAmplitude() const { return mAmplitude; }
    bool IsPointMode() const { return mPointMode; }
    const std::vector<float>& GetUpper() const { return mUpper; }
    const std::vector<float>& GetLower() const { return mLower; }
    const std::vector<juce::Point<float>>& GetPoints() const { return mPoints; }
    juce::Colour GetCurveColour() const { return mCurve; }

private:
    void timerCallback(int timerId) override;
    bool LoadFile(const std::string& path);
    void AnnounceLength();
    // What one drawing needs, in pixels with y downwards.
    struct Frame
    {
        float mWidth = 0.0f;
        float mHeight = 0.0f;
        float mMiddle = 0.0f;
        float mLineWidth = 0.0f;
        float mSwing = 0.0f;     // a display value of 1 lies this far from the middle
        float mGlowDepth = 0.0f;
        bool mPoints = false;    // the curve through the points is drawn
        bool mColumns = false;   // the zigzag through the columns is drawn
    };
    Frame GetFrame(float lineWidth) const;
    juce::Colour CentreLineColour() const;
    void DrawTrace(const Frame& f) const;
    void DrawGlow(const Frame& f) const;
    void AnnounceZoomAfterDrawing();
    bool DrawsWithOpenGL() const;
    // The picture again: through the OpenGL pass where there is one (the toolkit's painting
    // announces a new zoom there too).
    void Redraw();
    bool HasDisplayData() const;

    SoundFile mFile;
    std::string mPath;
    std::string mLoadedPath;
    std::vector<float> mSamples;
    double mCount = 0.0;
    double mSampleRate = 0.0;
    double mZoomStart = 0.0;
    double mZoomEnd = 1.0;
    float mProgress = 1.0f;
    float mAmplitude = 1.0f;
    bool mAnnounceZoom = true;
    bool mPointMode = false;
    bool mRecompute = true;
    std::vector<juce::Point<float>> mPoints;
    std::vector<float> mLower;
    std::vector<float> mUpper;
    juce::Colour mCurve{0x00000000};
    juce::Colour mGlow{0x00000000};
    boost::signals2::signal<void(double, double)>* mZoomChanged = nullptr;
    boost::signals2::signal<void(double)>* mLengthChanged = nullptr;
    boost::signals2::signal<void(int)>* mSampleLength = nullptr;
    boost::signals2::signal<void(double, double)>* mSampleLengthAndRate = nullptr;
    boost::signals2::signal<void(int)>* mEmptySample = nullptr;
    boost::signals2::signal<void()>* mClickOnEmpty = nullptr;
};

} // namespace Norvane::JuceNorvaneLib::Widgets
