#pragma once

#include "DeclarativeUI/IViewControlled.h"
#include "DeclarativeUI/SmartComponent.h"
#include "Widgets/DraggablePoint.h"
#include "Widgets/EditGesture.h"
#include "Widgets/Screens/ParamEQPlot.h"
#include "Widgets/Screens/ParamEQResponse.h"

#include <rapidxml/rapidxml.hpp>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Norvane::JuceNorvaneLib {
class IUndoSystem;
class ScopedUndoTransaction;
namespace DeclarativeUI {
class SShared;
}
} // namespace Norvane::JuceNorvaneLib

namespace Norvane::JuceNorvaneLib::Widgets {

// A five-band parametric equaliser (low shelf, three peaks, high shelf): the summed response over
// a logarithmic 12 Hz .. 20 kHz axis with an optional grid, and one point per band that is on.
// Dragging a point sets its band's frequency and gain; with Ctrl or the right button it sets a
// peak's Q; a double click puts the gain back to 0 dB. Every value lives in the parameters.
//
// Thread: the message thread only.
class ParamEQ final : public DeclarativeUI::SmartComponent,
                      public DeclarativeUI::IViewControlled,
                      public DraggablePoint::Owner
{
public:
    static constexpr int kBands = 5;
    static constexpr int kMinParams = 18;
    static constexpr float kMaxGainDb = 30.0f;
    static constexpr int kMinHz = 12;
    static constexpr int kMaxHz = 20000;
    static constexpr int kRatio = kMaxHz / kMinHz;

    struct Options
    {
        juce::Colour colour{0x00000000};
        int pointSize = 10;
        int dbLines = 2;
        int freqLines = 1;
        bool drawGrid = true;
        bool drawGlow = false;
        bool invertedQ = false;
        // The image manager's name of the widget's "pin-image"; empty for none.
        std::string pinImage;
    };

    // Throws CException for fewer than 18 parameters and for grid counts below 1: the plot divides
    // by both.
    ParamEQ(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
            const std::vector<std::uint32_t>& ids, const Options& options);
    ~ParamEQ() override;
    static std::unique_ptr<ParamEQ> Create(const rapidxml::xml_node<>& node, const std::string& name,
                                           DeclarativeUI::SShared& shared);

    using UndoSystemGetter = std::function<IUndoSystem*()>;
    void SetUndoSystem(UndoSystemGetter undo) { mUndo = std::move(undo); }

    void OnParamValueChanged(std::uint32_t paramId) override;
    void PaintBackground(juce::Graphics& g) override;
    void LayoutChildren() override;
    void UpdateAfterChildrenLoading() override;

    // Point handlers: position is the centre the point proposes, in this widget's pixels. The
    // owner interface's handlers of the same names stay visible beside them.
    using DraggablePoint::Owner::OnPointDoubleClicked;
    using DraggablePoint::Owner::OnPointPressed;
    using DraggablePoint::Owner::OnPointReleased;
    void OnPointPressed(int band, const juce::MouseEvent& e);
    void OnPointDragged(int band, juce::Point<int> position, const juce::MouseEvent& e);
    // The band points handle their own mouse and call the handlers above; a drag reported through
    // the points' owner interface goes the same way.
    void OnPointDragged(DraggablePoint&, int band, juce::Point<int> centre, const juce::MouseEvent& e) override
    {
        OnPointDragged(band, centre, e);
    }
    void OnPointReleased();
    void OnPointDoubleClicked(int band, const juce::MouseEvent& e);
    void SelectBand(int band);

    // The displayed gain in decibels at a frequency (positive is a boost).
    double DisplayedDb(double hz) const;
    // The y of a displayed gain, clamped to the plot.
    float YForDb(double db) const;
    // The x of a frequency on the axis.
    float XForHz(double hz) const;
    double HzForX(double x) const;
    // The y of each dB grid line, from -dB-lines to +dB-lines.
    std::vector<int> DbLineYs() const;
    const std::vector<float>& GetCurveXs() const { return mXs; }
    const std::vector<float>& GetCurveYs() const { return mYs; }
    DraggablePoint& GetPoint(int band) const;
    int GetSelectedBand() const { return mSelected; }
    ParamEQResponse::Range GetRange(int band) const { return mRanges[static_cast<std::size_t>(band)]; }
    const Options& GetOptions() const { return mOptions; }

private:
    static ParamEQResponse::BandKind KindOf(int band) { return ParamEQResponse::KindOf(band, kBands); }
    std::uint32_t FrequencyId(int band) const;
    std::uint32_t GainId(int band) const;
    std::uint32_t QId(int band) const;
    std::uint32_t OnId(int band) const;
    float ValueOf(std::uint32_t id);
    void UpdateBand(int band);
    void RebuildCurve();
    ParamEQResponse::Plot Plot() const;
    float UsableWidth() const;
    float UsableHeight() const;
    float Scale() const;
    void Write(std::uint32_t id, float value);
    void BeginStroke(int band);
    void EndStroke();
    IUndoSystem* Undo() const;

    std::vector<std::uint32_t> mIds;
    Options mOptions;
    std::array<ParamEQResponse::BandState, kBands> mBands{};
    std::array<ParamEQResponse::Range, kBands> mRanges{};
    std::vector<std::unique_ptr<DraggablePoint>> mPoints;
    std::uint32_t mSelectionId = kNoParam;
    int mSelected = 0;
    float mDragStartQ = 0.0f;
    juce::Point<int> mPressAt;
    int mReferenceHeight = 0;
    std::vector<float> mXs;
    std::vector<float> mYs;
    juce::Path mCurve;
    juce::Path mFill;
    UndoSystemGetter mUndo;
    std::unique_ptr<ScopedUndoTransaction> mStroke;
    std::vector<std::unique_ptr<EditGesture>> mGestures;
};

} // namespace Norvane::JuceNorvaneLib::Widgets
