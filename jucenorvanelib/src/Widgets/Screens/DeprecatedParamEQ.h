#pragma once

#include "DeclarativeUI/IViewControlled.h"
#include "DeclarativeUI/SmartComponent.h"
#include "Widgets/Curves/ParamListGesture.h"
#include "Widgets/Screens/ParamEQPlot.h"
#include "Widgets/Screens/ParamEQResponse.h"

#include <rapidxml/rapidxml.hpp>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Norvane::JuceNorvaneLib::DeclarativeUI {
class SShared;
}

namespace Norvane::JuceNorvaneLib::Widgets {

// The earlier four-band parametric equaliser (low shelf, two peaks, high shelf): the response of
// the same band designs as ParamEQ over a ±40 dB plot whose frequency axis and band ranges the
// description sets, in a frame with a solid grid and a gradient fill. It draws and hit-tests its
// band markers itself: a press on a marker moves the band to the pointer, a drag sets frequency
// and gain, or a peak's Q with Ctrl or the right button.
//
// The instruments that use it choose it per part; the builder knows no parts yet, so no tag makes
// it (the "param-eq" tag makes ParamEQ).
//
// Thread: the message thread only.
class DeprecatedParamEQ final : public DeclarativeUI::SmartComponent, public DeclarativeUI::IViewControlled
{
public:
    static constexpr int kBands = 4;
    static constexpr int kParams = 14;
    static constexpr float kMaxGainDb = 40.0f;

    struct Options
    {
        juce::Colour colour{0x00000000};
        int pointSize = 10;
        int minHz = 12;
        int maxHz = 20000;
        int dbLines = 2;
        int freqLines = 11;
        bool drawGrid = true;
        bool drawGlow = false;
        // The marker image's name, empty for drawn markers.
        std::string pinImage;
        std::array<ParamEQResponse::Range, kBands> ranges{};
    };

    // Throws CException for fewer than 14 parameters, grid counts the plot would divide by, and
    // a frequency axis that is not rising (its log ratio would be 0 or undefined).
    DeprecatedParamEQ(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                      const std::vector<std::uint32_t>& ids, const Options& options);
    // Throws CException as the constructor does, for one of min-freq and max-freq without the
    // other and for a pin image the interface does not have.
    static std::unique_ptr<DeprecatedParamEQ> Create(const rapidxml::xml_node<>& node, const std::string& name,
                                                     DeclarativeUI::SShared& shared);

    void SetUndoSystem(ParamListGesture::UndoSystemGetter undo) { mStroke.SetUndoSystem(std::move(undo)); }

    void OnParamValueChanged(std::uint32_t paramId) override;
    void LayoutChildren() override;
    void UpdateAfterChildrenLoading() override;
    void PaintBackground(juce::Graphics& g) override;
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    void visibilityChanged() override;

    ParamEQResponse::Plot GetPlot() const;
    // The displayed gain in decibels at a frequency (positive is a boost).
    double DisplayedDb(double hz) const;
    // A band marker's centre in this widget's pixels.
    juce::Point<int> MarkerCentre(int band) const;
    // The band whose marker a press at this position takes, -1 when none.
    int HitTest(juce::Point<int> at) const;
    int GetDraggedBand() const { return mDragged; }
    bool IsBandOn(int band) const { return mBands[static_cast<std::size_t>(band)].on; }
    const ParamEQResponse::Curve& GetCurve() const { return mCurve; }
    const Options& GetOptions() const { return mOptions; }

private:
    static ParamEQResponse::BandKind KindOf(int band) { return ParamEQResponse::KindOf(band, kBands); }
    std::uint32_t FrequencyId(int band) const;
    std::uint32_t GainId(int band) const;
    std::uint32_t QId(int band) const;
    std::uint32_t OnId(int band) const;
    float ValueOf(std::uint32_t id);
    float BandX(int band) const;
    void UpdateBands();
    void Apply(const juce::MouseEvent& e);
    void Write(std::uint32_t id, float value);
    void PaintGrid(juce::Graphics& g) const;
    void PaintMarkers(juce::Graphics& g) const;

    std::vector<std::uint32_t> mIds;
    Options mOptions;
    std::array<ParamEQResponse::BandState, kBands> mBands{};
    ParamEQResponse::Curve mCurve;
    juce::Path mLine;
    juce::Path mFill;
    int mDragged = -1;
    float mDragStartQ = 0.0f;
    int mPressY = 0;
    int mReferenceHeight = 0;
    int mPinHeight = 0;
    ParamListGesture mStroke{*this};
};

} // namespace Norvane::JuceNorvaneLib::Widgets
