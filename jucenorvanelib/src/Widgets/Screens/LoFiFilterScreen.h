#pragma once

#include "Graphics/StateColour.h"
#include "Widgets/Curves/ParamListGesture.h"
#include "Widgets/Screens/AxisLockedDrag.h"
#include "Widgets/Visualizers/Spectrum.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Norvane::JuceNorvaneLib::Widgets {

// The lo-fi effect's display: the spectrum of its input and output streams with a marker at the
// Nyquist frequency of its reduced rate (half its "freq") and the curves of its two filters, the
// one before the rate reduction and the one after it (filled). A horizontal drag edits
// "freq-cont", a vertical one "jitter"; "SetDisplayMode" lets other widgets bring the pre-filter
// forward, and "idle" gives the normal view back 300 ms later.
//
// Thread: the message thread only; the overlays are drawn by the toolkit, like the spectrum.
class LoFiFilterScreen final : public Spectrum
{
public:
    enum Role : std::size_t
    {
        Freq,
        FreqCont,
        Jitter,
        PreFilterOn,
        PreFilterFreq,
        PostFilterOn,
        PostFilterFreq,
        RoleCount
    };
    enum class Mode
    {
        Normal = 0,
        PreFilter = 1,
        PostFilter = 2,
    };
    using Clock = std::function<std::chrono::steady_clock::time_point()>;

    struct Looks
    {
        Graphics::StateColour mNyquist{juce::Colour(0xFFFFFFFF), std::nullopt, std::nullopt, nullptr};
        float mNyquistThickness = 1.5f;
        Graphics::StateColour mCurve{juce::Colour(0xFF0000FF), std::nullopt, std::nullopt, nullptr};
        float mCurveThickness = 2.0f;
    };

    // streamIds: the input's then the output's stream parameter.
    LoFiFilterScreen(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                     std::vector<std::uint32_t> streamIds, const std::array<std::uint32_t, RoleCount>& roles,
                     const Description& description, const Looks& looks);
    ~LoFiFilterScreen() override;
    // Throws CException naming the first parameter the element does not give.
    static std::unique_ptr<LoFiFilterScreen> Create(const rapidxml::xml_node<>& node, const std::string& name,
                                                    DeclarativeUI::SShared& shared);

    void SetUndoSystem(ParamListGesture::UndoSystemGetter undo) { mStroke.SetUndoSystem(std::move(undo)); }
    void SetClock(Clock clock) { mClock = std::move(clock); }

    void OnParamValueChanged(std::uint32_t paramId) override;
    void LayoutChildren() override;
    void PaintBackground(juce::Graphics& g) override;
    bool RegisterSlotImpl(const std::string& name) override;
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;

    // The timer's own work before the spectrum's pull: readiness and the idle delay. Tests drive
    // it with their clock.
    void Tick();
    void SetDisplayMode(const std::string& mode);
    // The idle delay runs on the timer, so it keeps the timer's period while it is pending.
    bool HasPendingDrawing() const override { return mIdlePending; }

    Mode GetMode() const { return mMode; }
    float GetNyquist() const { return mNyquist; }
    bool IsPreFilterOn() const { return mPre.mOn; }
    bool IsPostFilterOn() const { return mPost.mOn; }
    bool IsReady() const { return mReady; }
    // A filter's cutoff and curve: one point per band edge, in drawing coordinates (y up, one
    // unit per display point); empty before the spectrum has its band edges.
    float CutoffOf(bool post) const;
    std::vector<juce::Point<float>> CurveOf(bool post) const;
    // The marker's x in display points, none before the spectrum is ready or on an empty axis.
    std::optional<float> NyquistX() const;

private:
    struct Filter
    {
        bool mOn = false;
        float mOctaves = 0.0f;
        std::vector<juce::Point<float>> mPoints;
        bool mDirty = false;
    };

    void timerCallback() override;
    void Rebuild(Filter& filter, bool post);
    void PaintFilter(juce::Graphics& g, const Filter& filter, bool post, float alphaFactor) const;
    void PaintNyquist(juce::Graphics& g) const;
    float Offset() const;

    std::array<std::uint32_t, RoleCount> mRoles;
    Looks mLooks;
    bool mReady = false;
    Mode mMode = Mode::Normal;
    float mNyquist = 22050.0f;
    Filter mPre;
    Filter mPost;
    bool mIdlePending = false;
    std::chrono::steady_clock::time_point mIdleSince;
    Clock mClock = [] { return std::chrono::steady_clock::now(); };
    AxisLockedDrag mDrag;
    bool mDragging = false;
    ParamListGesture mStroke{*this};
};

} // namespace Norvane::JuceNorvaneLib::Widgets
