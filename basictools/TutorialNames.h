#pragma once

#include <array>
#include <string>
#include <string_view>
#include <unordered_map>

// Names of the tours: the text styles and switch states of a step, the signals, slots and attributes
// of the tour action and focus overlay, and the element and attribute names of tour files (the
// files under resources/gui_xml/tutorials rely on these texts).

// Text styles of a step by number (a style's number is its position here).
inline constexpr std::array<std::string_view, 11> TutorialTextStyles = {
    "title", "header", "body", "header2", "body2", "header3", "body3", "tips", "image", "maintitle", "above-header"};
// The same table as maps; the last maps each style number to itself (the editor's style menu
// answers with a number through it).
const std::unordered_map<int, std::string>& TutorialTextStyleNames();
const std::unordered_map<std::string, int>& TutorialTextStyleNumbers();
const std::unordered_map<int, int>& TutorialTextStyleMenuNumbers();

// What a step does to a switch it names: 1 "SwitchOn", 2 "SwitchOff".
const std::unordered_map<int, std::string>& TutorialSwitchStateNames();
const std::unordered_map<std::string, int>& TutorialSwitchStateNumbers();

// Signals of the tour action.
inline constexpr std::string_view TutoLaunchedSignal = "TutoLaunched";
inline constexpr std::string_view TutoLaunchedVoidSignal = "TutoLaunchedVoid";
inline constexpr std::string_view TutoHelpLaunchedSignal = "TutoHelpLaunched";
inline constexpr std::string_view TutoClosedVoidSignal = "TutoClosedVoid";
// Its slots, none with an argument.
inline constexpr std::string_view LoadTutoHelpSlot = "LoadTutoHelp";
inline constexpr std::string_view CloseTutoHelpSlot = "CloseTutoHelp";
inline constexpr std::string_view CloseTutoSlot = "CloseTuto";
// Its element's attribute (or its style's).
inline constexpr std::string_view LaunchFirstTimeAttr = "launch-first-time";
// Settings of the first-launch start and the welcome message.
inline constexpr std::string_view StartTutoOnLaunchName = "StartTutoOnLaunch";
inline constexpr std::string_view StartNewsTutoName = "StartNewsTuto";
// Prefix of the pre-action signals, completed by a signature suffix ("void", "string_int", ...).
inline constexpr std::string_view InternalPreActionName = "__Internal_PreAction";

// Element and attribute names of tour files.
inline constexpr std::string_view TutoCategoryNode = "category";
inline constexpr std::string_view TutoSetNode = "set";
inline constexpr std::string_view TutoScreenNode = "screen";
inline constexpr std::string_view TutoZoneNode = "zone";
inline constexpr std::string_view TutoTooltipNode = "tooltip";
inline constexpr std::string_view TutoIdAttr = "id";
inline constexpr std::string_view TutoXAttr = "x";
inline constexpr std::string_view TutoYAttr = "y";
inline constexpr std::string_view TutoWAttr = "w";
inline constexpr std::string_view TutoHAttr = "h";
inline constexpr std::string_view TutoParentAttr = "parent";
inline constexpr std::string_view TutoOffsetYAttr = "offset-y";
inline constexpr std::string_view TutoHideAttr = "hide";
inline constexpr std::string_view TutoBodyNode = "body";
inline constexpr std::string_view TutoImageNode = "image";
// The same text as TutoHideAttr, read on body elements.
inline constexpr std::string_view TutoBodyHideAttr = "hide";
inline constexpr std::string_view TutoPathAttr = "path";
inline constexpr std::string_view TutoPresetAttr = "preset";
inline constexpr std::string_view TutoTitleAttr = "title";
inline constexpr std::string_view TutoSkipAttr = "skip";
inline constexpr std::string_view TutoTextAttr = "text";
inline constexpr std::string_view TutoStyleAttr = "style";
inline constexpr std::string_view TutoCondAttr = "cond";
inline constexpr std::string_view TutoComponentsAttr = "components";
inline constexpr std::string_view TutoSignalNode = "signal";
inline constexpr std::string_view TutoDestAttr = "dest";
inline constexpr std::string_view TutoSlotAttr = "slot";
inline constexpr std::string_view TutoValueAttr = "value";
inline constexpr std::string_view TutoParamAttr = "param";

// The focus overlay.
inline constexpr std::string_view FocusColorAttr = "focus-color";
inline constexpr std::string_view ViewportAttr = "viewport";
// Connected to the "IsScrolling" signal of the component "viewport" names.
inline constexpr std::string_view ViewportScrolledSlot = "ViewportScrolled";

// Names the tour code compares with.
inline constexpr std::string_view RoutingHelpName = "Routing Help";
inline constexpr std::string_view UnknownHostName = "Unknown Host";
