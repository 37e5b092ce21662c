#pragma once

#include "DeclarativeUI/SmartComponent.h"

#include <math/mapping/PotardMappingHolder.h>
#include <rapidxml/rapidxml.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Norvane::JuceNorvaneLib::DeclarativeUI {
class SShared;
}

namespace Norvane::JuceNorvaneLib::Widgets {

// A scale of ticks with value labels beside a control ("graduation"): main ticks every step of
// value and optional sub-ticks between them, placed through a value mapping (a parameter's, one
// named in the description, or linear 0..1) so that a logarithmic control gets a logarithmic
// scale. Main ticks closer than the minimum distance become sub-ticks; the start and the end of
// the range always carry a tick.
//
// Steps must be above 0; a step finer than one pixel is widened to whole multiples of itself so
// that no scale draws more ticks than it has pixels.
//
// Thread: the message thread only.
class GraduationComponent : public DeclarativeUI::SmartComponent
{
public:
    enum Style : std::int32_t
    {
        BottomToTop = 0,
        TopToBottom = 1,
        LeftToRight = 2,
        RightToLeft = 3,
    };

    struct Graduation
    {
        float position;
        float value; // as shown: the value times the factor
    };

    explicit GraduationComponent(const std::string& name);

    // Throws CException for a mapping given beside "param", an unknown style, a step that is not
    // above 0 and a number above its maximum.
    static std::unique_ptr<GraduationComponent> Create(const rapidxml::xml_node<>& node, const std::string& name,
                                                       DeclarativeUI::SShared& shared);
    void ReadAttributes(const rapidxml::xml_node<>& node, const rapidxml::xml_node<>* style,
                        DeclarativeUI::SShared& shared);

    void UpdateAfterChildrenLoading() override;
    void LayoutChildren() override;
    void PaintBackground(juce::Graphics& g) override;

    void ComputeGraduations();
    const std::vector<Graduation>& GetGraduations() const { return mGraduations; }
    const std::vector<float>& GetSubGraduations() const { return mSubGraduations; }
    const MappingTools::PotardMappingHolder& GetMapping() const { return mMapping; }

private:
    float ValueAt(float position) const;
    float FractionOf(float value) const;
    void PaintVertical(juce::Graphics& g, float position, bool main, const std::string& label);
    std::string Label(float value) const;

    std::int32_t mPadding = 0;
    MappingTools::PotardMappingHolder mMapping;
    float mGraduationStep = 0.1f;
    float mSubGraduationStep = 0.05f;
    bool mHasSubGraduations = true;
    std::int32_t mStyle = BottomToTop;
    float mFactor = 1.0f;
    std::int32_t mMinDistance = 15;
    std::int32_t mSubMinDistance = 5;
    bool mDrawText = true;
    float mLineWidth = 8.0f;
    float mSubLineWidth = 6.0f;
    float mLineDistance = 4.0f;
    juce::Colour mColour;
    bool mHasColour = false;
    std::vector<Graduation> mGraduations;
    std::vector<float> mSubGraduations;
};

} // namespace Norvane::JuceNorvaneLib::Widgets
