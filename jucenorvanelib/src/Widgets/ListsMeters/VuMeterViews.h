#pragma once

#include "Widgets/ListsMeters/IVuMeter.h"

#include <memory>
#include <string>
#include <vector>

namespace Norvane::JuceNorvaneLib::Widgets {

// A drawn level meter ("softvumeter"): the bar in coloured zones ("optionalcolor" children, each
// from its threshold in dB; the whole bar in the clip zone's colour once the level or the peak
// reaches it), with optional glow, backlight and separations between zones.
class SoftVuMeter : public IVuMeter
{
public:
    struct Zone
    {
        float threshold = 0.0f;
        juce::Colour colour;
        juce::Colour gradient;
        bool hasGradient = false;
    };

    using IVuMeter::IVuMeter;

    static std::unique_ptr<SoftVuMeter> Create(const rapidxml::xml_node<>& element, const std::string& name,
                                               DeclarativeUI::SShared& shared);

    void SetAttributes(const rapidxml::xml_node<>& node, DeclarativeUI::SShared& shared) override;
    bool NeedsRepaint(bool isPeak, float oldPosition, float newPosition) const override;
    void PaintBackground(juce::Graphics& g) override;
    bool RegisterSlotImpl(const std::string& name) override;
    const DeclarativeUI::AttributesMap& GetAttributesMap() const override;

    const std::vector<Zone>& GetZones() const { return mZones; }
    float GetBacklight() const { return mBacklight; }
    float GetGlow() const { return mGlow; }
    float GetGlowAlpha() const { return mGlowAlpha; }
    float GetSeparation() const { return mSeparation; }
    void SetBacklight(float v) { Store(mBacklight, v); }
    void SetGlow(float v) { Store(mGlow, v); }
    void SetGlowAlpha(float v) { Store(mGlowAlpha, v); }
    void SetSeparation(float v) { Store(mSeparation, v); }

private:
    void Store(float& field, float value);
    Zone BaseZone() const;
    void DrawSegment(juce::Graphics& g, float from, float to, const Zone& zone, bool first) const;
    // Along the bar: position 0..1 to a pixel coordinate.
    float Coordinate(float position) const;
    juce::Rectangle<float> Across(float a, float b) const;
    juce::Colour Lighten(juce::Colour c) const;
    juce::Colour PeakCursorColour(bool clipping, float peak) const;

    std::vector<Zone> mZones;
    Zone mClipZone;
    bool mHasClipZone = false;
    float mBacklight = 0.0f;
    float mGlow = 0.0f;
    float mGlowAlpha = 0.2f;
    float mSeparation = 1.0f;
};

// A level meter drawn from images ("imagevumeter"): a strip with one frame per level step, or one
// image cropped to the level, and a peak drawn from its own image, strip frames or segments.
class ImageVuMeter : public IVuMeter
{
public:
    struct PeakSegment
    {
        juce::Image image;
        float offset = 0.0f;
        float size = 0.0f;
    };

    using IVuMeter::IVuMeter;

    static std::unique_ptr<ImageVuMeter> Create(const rapidxml::xml_node<>& element, const std::string& name,
                                                DeclarativeUI::SShared& shared);

    void SetAttributes(const rapidxml::xml_node<>& node, DeclarativeUI::SShared& shared) override;
    bool NeedsRepaint(bool isPeak, float oldPosition, float newPosition) const override;
    void OnLevelChanged(float level) override;
    void OnPeakChanged(float peak) override;
    void PaintBackground(juce::Graphics& g) override;

    int GetImageCount() const { return mImageCount; }
    int GetCurrentFrame() const { return mCurrentFrame; }
    int GetPeakSegmentIndex() const { return mPeakSegmentIndex; }
    const std::vector<PeakSegment>& GetPeakSegments() const { return mPeakSegments; }
    const std::string& GetPeakImageName() const { return mPeakName; }

private:
    int FrameOf(float level) const;
    int SegmentOf(float peak) const;
    void BuildPeakSegments(int overlap);
    void DrawBand(juce::Graphics& g, const juce::Image& image, juce::Rectangle<int> band) const;

    int mImageCount = 0;
    int mCurrentFrame = 1;
    std::vector<PeakSegment> mPeakSegments;
    int mPeakSegmentIndex = -1;
    std::string mPeakName;
};

} // namespace Norvane::JuceNorvaneLib::Widgets
