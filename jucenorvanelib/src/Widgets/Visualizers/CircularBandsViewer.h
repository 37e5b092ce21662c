#pragma once

#include "DeclarativeUI/IViewControlledWithParamList.h"
#include "DeclarativeUI/SmartComponent.h"

#include <rapidxml/rapidxml.hpp>

#include <atomic>
#include <memory>
#include <vector>

namespace Norvane::JuceNorvaneLib::DeclarativeUI {
class SShared;
}

namespace Norvane::JuceNorvaneLib::Widgets {

// N band values ("Band0".."Band<N-1>", N at least 4) as a closed smooth curve around the centre
// ("circular-bands-view"): band i at angle π/N + i·2π/N, its radius growing with its value; the
// inside filled with a radial gradient of the curve colour, both more opaque as the bands rise.
// Drawn in the parent's OpenGL pass.
//
// Thread: the message thread marks the curve dirty; the render thread rebuilds and draws it
// while it holds the message manager's lock.
class CircularBandsViewer : public DeclarativeUI::SmartComponent, public DeclarativeUI::IViewControlledWithParamList
{
public:
    // More bands than this are refused: each is a curve segment of 20 points.
    static constexpr std::size_t kMaxBands = 1024;

    CircularBandsViewer(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                        const DeclarativeUI::ParamAttributesWithExpectedNames& parameters, std::size_t bands,
                        juce::Colour colour);

    // Throws CException for fewer than 4 (or more than kMaxBands) bands and for a parameter title
    // that names no band.
    static std::unique_ptr<CircularBandsViewer> Create(const rapidxml::xml_node<>& node, const std::string& name,
                                                       DeclarativeUI::SShared& shared);

    void OnParamValueChanged(std::uint32_t paramId) override;
    void LayoutChildren() override;
    void RenderOpenGLWithinParentContext() override;
    // Without an OpenGL pass the same curve is painted here.
    void PaintBackground(juce::Graphics& g) override;

    // Rebuilds the curve for the current size and band values: 20 points a band and the closing
    // point, in pixels with y up; and the eased level of the bands' average.
    void RebuildCurve();
    const std::vector<juce::Point<float>>& GetCurve() const { return mCurve; }
    const std::vector<float>& GetAngles() const { return mAngles; }
    float GetLevel() const { return mLevel; }
    bool IsDirty() const { return mDirty.load(); }
    // The opacity of the fill for a level (ease in and out).
    static float Opacity(float level);

private:
    std::atomic<bool> mDirty{false};
    std::vector<juce::Point<float>> mCurve;
    std::vector<float> mOutline;
    float mLevel = 0.0f;
    juce::Colour mColour;
    std::size_t mBands;
    std::vector<float> mAngles;
};

} // namespace Norvane::JuceNorvaneLib::Widgets
