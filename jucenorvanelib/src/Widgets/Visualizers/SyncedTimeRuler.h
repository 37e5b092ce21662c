#pragma once

#include "DeclarativeUI/IViewControlled.h"
#include "Widgets/Visualizers/TimeRuler.h"

#include <array>
#include <memory>
#include <string>

namespace Norvane::JuceNorvaneLib::Widgets {

// A time ruler counted in steps ("syncedtimeruler"): bars of four beats at a resolution of 4, 6,
// 8, 12, 16, 24 or 32 steps a bar. Zoom, scrolling, signals and slots are the time ruler's; the
// lines and labels it can fit are worked out again at every layout, bar lines always, and every
// fourth bar keeps its number when no bar number fits.
//
// Thread: the message thread.
class SyncedTimeRuler : public TimeRuler
{
public:
    // The resolutions, in the order of a controlling parameter's steps.
    static constexpr std::array<int, 7> kResolutions{32, 24, 16, 12, 8, 6, 4};

    SyncedTimeRuler(const std::string& name, int rulerHeight, float defaultZoom, int resolution, int length);

    // Builds the plain kind, or, bound to "param", the kind whose parameter picks the resolution,
    // or, bound to a parameter list, the kind whose first parameter switches steps on and off.
    // Throws CException for a missing "ruler_height" or "length", a negative length, and a
    // resolution that is missing or none of the seven (and the readers' errors).
    static std::unique_ptr<TimeRuler> Create(const rapidxml::xml_node<>& node, const std::string& name,
                                             DeclarativeUI::SShared& shared);

    // 0 a bar start, 1 a beat start, 2 the odd steps at 6 and 8, 3 and 4 the finer sub-steps.
    static int StepLevel(int resolution, int step);
    // "bar", "bar.beat" or "bar.beat.sub", empty for steps that carry no text.
    static std::string StepLabel(int resolution, int step);

    void LayoutChildren() override;
    void PaintBackground(juce::Graphics& g) override;

    int GetResolution() const { return mResolution; }
    const std::array<bool, 5>& GetLabelLevels() const { return mLabelLevels; }
    const std::array<bool, 5>& GetTickLevels() const { return mTickLevels; }
    // The levels for the current width and font.
    void ComputeLevels();

protected:
    void SetResolution(int resolution) { mResolution = resolution; }
    int GetLength() const { return mLength; }
    void PaintSteps(juce::Graphics& g);

private:
    int mResolution;
    int mLength;
    std::array<bool, 5> mLabelLevels{};
    std::array<bool, 5> mTickLevels{};
};

// The resolution follows a parameter's step (32 down to 4); the length counts thirty-seconds of a bar.
class SyncedTimeRulerControlled : public SyncedTimeRuler, public DeclarativeUI::IViewControlled
{
public:
    SyncedTimeRulerControlled(const std::string& name, int rulerHeight, float defaultZoom, int length,
                              DeclarativeUI::IParameterControllerGenerator* generator, std::uint32_t paramId);
    void OnParamValueChanged(std::uint32_t paramId) override;
};

// Shows steps while its first parameter is on (any step but the first), the time graduation otherwise.
class SyncableTimeRuler : public SyncedTimeRuler, public DeclarativeUI::IViewControlled
{
public:
    SyncableTimeRuler(const std::string& name, int rulerHeight, float defaultZoom, int resolution, int length,
                      DeclarativeUI::IParameterControllerGenerator* generator, const std::vector<std::uint32_t>& ids);
    void OnParamValueChanged(std::uint32_t paramId) override;
    void PaintBackground(juce::Graphics& g) override;
    bool IsSynced() const { return mSynced; }

private:
    std::uint32_t mFirstId;
    bool mSynced = false;
};

} // namespace Norvane::JuceNorvaneLib::Widgets
