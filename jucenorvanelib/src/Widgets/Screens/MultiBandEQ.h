#pragma once

#include "DeclarativeUI/IViewControlledWithParamList.h"
#include "DeclarativeUI/SmartComponent.h"
#include "Widgets/DraggablePoint.h"
#include "Widgets/Screens/MultiBandEQBand.h"

#include <rapidxml/rapidxml.hpp>

#include <memory>
#include <string>
#include <vector>

namespace Norvane::JuceNorvaneLib::DeclarativeUI {
class SShared;
}

namespace Norvane::JuceNorvaneLib::Widgets {

// The multi-band equaliser ("multibandeq"): one band per "band" element (low shelf, high shelf or
// peak), each a draggable point over the combined response on a 10 Hz .. 30 kHz logarithmic axis
// and a -15 .. +15 dB axis, with a frequency grid, a 0 dB line and a gradient fill. A drag moves a
// band's frequency and gain; with Ctrl or the right button, or the wheel over a point, its Q; a
// double click gives it 0 dB; a press makes it the edited band.
//
// Thread: the message thread only.
class MultiBandEQ final : public DeclarativeUI::SmartComponent,
                          public DeclarativeUI::IViewControlledWithParamList,
                          public DraggablePoint::Owner,
                          public MultiBandEQBand::Owner
{
public:
    static constexpr float kMinHz = 10.0f;
    static constexpr float kMaxHz = 30000.0f;
    static constexpr float kMinDb = -15.0f;
    static constexpr float kMaxDb = 15.0f;
    enum Role : std::size_t
    {
        EditedBand,
        Scale,
    };
    struct Looks
    {
        juce::Colour mGrid{0xFF000000};
        // Transparent white: the curve's own colour.
        juce::Colour mAlpha{0x00FFFFFF};
        float mLineThickness = 2.0f;
        float mPrettyAlpha = 0.4f;
    };

    MultiBandEQ(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                const DeclarativeUI::ParamAttributesWithExpectedNames& parameters);
    ~MultiBandEQ() override;
    // Throws CException for a band without its frequency or gain, of an unknown type or with too
    // many parameters, and for an edited-band parameter whose values are not one per band.
    static std::unique_ptr<MultiBandEQ> Create(const rapidxml::xml_node<>& node, const std::string& name,
                                               DeclarativeUI::SShared& shared);

    void SetUndoSystem(ParamListGesture::UndoSystemGetter undo);

    void OnParamValueChanged(std::uint32_t paramId) override;
    void LayoutChildren() override;
    void PaintBackground(juce::Graphics& g) override;
    bool RegisterSlotImpl(const std::string& name) override;

    void OnPointDragged(DraggablePoint& point, int index, juce::Point<int> centre, const juce::MouseEvent& e) override;
    void OnPointPressed(DraggablePoint& point, int index, juce::Point<int> centre, const juce::MouseEvent& e) override;
    void OnPointReleased(DraggablePoint& point, int index, juce::Point<int> centre, const juce::MouseEvent& e) override;
    void OnPointDoubleClicked(DraggablePoint& point, int index, const juce::MouseEvent& e) override;
    void OnPointWheelMoved(DraggablePoint& point, int index, const juce::MouseEvent& e,
                           const juce::MouseWheelDetails& wheel) override;
    void OnBandChanged(MultiBandEQBand& band, std::size_t index) override;

    std::size_t GetBandCount() const { return mBands.size(); }
    MultiBandEQBand& GetBand(std::size_t index) const { return *mBands[index]; }
    DraggablePoint& GetPoint(std::size_t index) const { return *mPoints[index]; }
    const std::vector<float>& GetColumnFrequencies() const { return mFrequencies; }
    const std::vector<float>& GetCurve() const { return mCurve; }
    const std::vector<std::size_t>& GetMinorColumns() const { return mMinor; }
    const std::vector<std::size_t>& GetMajorColumns() const { return mMajor; }
    const Looks& GetLooks() const { return mLooks; }
    // The y of a gain on the dB axis.
    float YOfDb(float db) const;

private:
    void AddBand(std::unique_ptr<MultiBandEQBand> band);
    void ComputeSumCurve();
    void PlacePoint(std::size_t index);
    void MarkSelectedPoint();
    float ScaleValue();

    Looks mLooks;
    std::vector<std::unique_ptr<MultiBandEQBand>> mBands;
    std::vector<std::unique_ptr<DraggablePoint>> mPoints;
    float mQAnchor = 0.0f;
    std::vector<float> mFrequencies;
    std::vector<float> mCurve;
    std::vector<std::size_t> mMinor;
    std::vector<std::size_t> mMajor;
    ParamListGesture::UndoSystemGetter mUndo;
    MultiBandEQBand* mEditing = nullptr;
};

} // namespace Norvane::JuceNorvaneLib::Widgets
