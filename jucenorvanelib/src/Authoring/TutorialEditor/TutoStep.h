#pragma once

#include "Widgets/Tutorials/TutorialModel.h"

#include <rapidxml/rapidxml.hpp>

#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// One step of a tour under edit and its reading from, and writing into, the step's "screen"
// element. The element stays the owner of everything the editor does not edit (tooltips, preset
// and parameter settings, signals to other slots, bodies and zones it cannot read), so a save never
// drops what the author did not touch.
//
// Thread: the message thread only.
namespace Norvane::JuceNorvaneLib::TutoEditor {

// The slots a step may call on a linked button when the tour shows it.
enum SwitchAction : int
{
    kSwitchOn = 1,
    kSwitchOff = 2,
};
// "SwitchOn", "SwitchOff"; empty for any other number.
std::string_view SwitchActionName(int action);
// 1 or 2; 0 for any other slot name.
int FindSwitchAction(std::string_view slot);

// Attributes of an element beyond those the editor writes itself ("hide" and any other), kept in
// the file's order and written back after the editor's own.
using ExtraAttributes = std::vector<std::pair<std::string, std::string>>;

struct ComponentAction
{
    int action = kSwitchOn;
    // The "value" the signal carries, kept as the file had it.
    std::string value = "1";
    ExtraAttributes extraAttributes;
};

struct Substep
{
    std::string text;
    int style = Widgets::Tutorials::kStyleBody;
    ExtraAttributes extraAttributes;
};

// A zone of a step as the editor keeps it: the tour's record plus the file's other attributes.
struct EditorZone : Widgets::Tutorials::Zone
{
    ExtraAttributes extraAttributes;
    // Drawn, moved or resized in this session: only such zones get a parent by position on save,
    // so a tour saved untouched keeps its zone elements as they were.
    bool edited = false;

    bool IsHidden() const;
};

struct StepController
{
    int id = 0;
    std::vector<std::string> components;
    std::vector<std::string> listeners;
    std::map<std::string, ComponentAction> componentActions;
    rapidxml::xml_node<>* screen = nullptr; // in the controller's document
    std::vector<Substep> substeps;
    std::vector<EditorZone> zones;
    std::string title;
    std::string preset;
};

// Reads the step of screen at the GUI scale. The screen's "text" attribute becomes the first
// substep and leaves the element. A number that does not convert throws std::invalid_argument or
// std::out_of_range (the whole screen is then unreadable).
StepController ReadStep(rapidxml::xml_document<>& document, rapidxml::xml_node<>& screen, int id, float scale);

// Writes the step back into its screen element at the GUI scale. A zone whose pixel rectangle is
// still the one its design rectangle gives is written with its design rectangle, so untouched zones
// never creep at fractional scales; an edited one gets its pixel rectangle divided by the scale,
// rounded to nearest (and that becomes its design rectangle).
void WriteStep(rapidxml::xml_document<>& document, StepController& step, float scale);

// "a;b" from the non-empty names.
std::string JoinNames(const std::vector<std::string>& names);

} // namespace Norvane::JuceNorvaneLib::TutoEditor
