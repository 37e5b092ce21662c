#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace Norvane::JuceNorvaneLib::DeclarativeUI {
class SmartComponent;
}

// The in-memory form of a tour file. Plain values: the catalogue, the running tour and the overlay
// each hold their own copies, so a reload of the catalogue never leaves a reader with a dangling
// reference.
namespace Norvane::JuceNorvaneLib::Widgets::Tutorials {

// How a text block of a step is shown; the numbers are those the files' style names map to.
enum TutoTextStyleId : std::int32_t
{
    kStyleTitle = 0,
    kStyleHeader = 1,
    kStyleBody = 2,
    kStyleHeader2 = 3,
    kStyleBody2 = 4,
    kStyleHeader3 = 5,
    kStyleBody3 = 6,
    kStyleTips = 7,
    kStyleImage = 8,
    kStyleMainTitle = 9,
    kStyleAboveHeader = 10,
};
inline constexpr std::size_t kTextStyleCount = 11;

// The style names of the files, indexed by TutoTextStyleId.
const std::vector<std::string>& TextStyleNames();
// The style number of a file's style name; -1 for an unknown name.
int FindTextStyle(std::string_view name);

enum class Condition : std::int32_t
{
    Next = 0,
    None = 1,
};

struct ParamChange
{
    std::uint32_t paramId = 0;
    float value = 0.0f;
    // The value is in the parameter's own units, not normalised.
    bool mapped = false;
};

struct SlotCall
{
    std::string dest;
    std::string slot;
    std::string value;
};

struct Action
{
    std::string preset;
    std::vector<ParamChange> paramChanges;
    std::vector<SlotCall> slotCalls;
};

struct ScreenText
{
    std::int32_t style = kStyleBody;
    std::string text;
};

struct Zone
{
    std::string id;
    // x, y, w, h in the unscaled design units of the editor.
    juce::Rectangle<int> designBounds;
    juce::Rectangle<int> scaledBounds;
    juce::Rectangle<int> overlayBounds;
    std::int32_t offsetY = 0;
    std::string parentName;
    DeclarativeUI::SmartComponent* parent = nullptr; // not owned, resolved when a step is shown
};

struct Tooltip : Zone
{
    std::string text;
    // The file gave no coordinates: placed at its zone when shown.
    bool emptyCoords = false;
};

using TooltipMap = std::unordered_map<std::string, std::vector<Tooltip>>;

struct Screen
{
    std::string title;
    std::vector<ScreenText> texts;
    Condition condition = Condition::None;
    std::string components;
    std::vector<Zone> zones;
    TooltipMap tooltips;
};

struct Step
{
    Action action;
    Screen screen;
};

struct Tutorial
{
    std::string name;
    std::string category;
    std::string path;
    std::string preset;
    std::vector<Step> steps;
    Step closeStep;
};

// The rectangle in pixels at scale s: the smallest integer rectangle holding the design one,
// each edge clamped to the int range.
juce::Rectangle<int> ScaleDesignBounds(const juce::Rectangle<int>& design, float scale);

} // namespace Norvane::JuceNorvaneLib::Widgets::Tutorials
