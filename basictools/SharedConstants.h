#pragma once

#include <array>
#include <string>
#include <string_view>

// Names and texts both libraries read. Texts and ordered lists are constexpr (nothing runs at load);
// sets and maps are functions returning a container built on first use, so that no reader in
// another static initialiser can see one half-built. Preset-specific groups have their own headers
// beside this one (PresetFolderNames.h, PresetMetadataKeys.h, PresetLoaderNames.h, TutorialNames.h,
// ReservedFileNames.h).

// Characters a user-given name may hold (naming dialogs, and the default set a text box accepts).
inline constexpr std::string_view AllowedNameCharacters =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789._- (){}[]&'";

// Punctuation a free-text field (a comment, say) accepts besides the name characters.
inline constexpr std::string_view ExtraTextCharacters = "+,;:!?=<>#/\\\"";

// The path component under which an imported bank's picture is kept among its additional files.
inline constexpr std::string_view BankImagePathComponent = "__Bank_Image";

// Members of an instrument's product information that hold a link.
inline constexpr std::string_view ResourcesUrlKey = "ResourcesUrl";
inline constexpr std::string_view FaqUrlKey = "FAQUrl";

// Reserved node paths of the multi-column browsers' reorder and regroup files.
inline constexpr std::string_view MCBRootNodeName = "##ROOT";
inline constexpr std::string_view MCBLegacyNodeName = "##LEGACY";

// The parameters every multi-column browser binds first, at positions 0 to 4 in this order.
inline constexpr std::array<std::string_view, 5> MCBBoundParameterNames = {
    "selected-item", "pre-selected-item", "selected-item-name", "pre-selected-item-name", "legacy-activated"};

// The tag of liked presets, which the tag views keep apart from the user's own tags.
inline constexpr std::string_view LikedTagName = "Liked";

// Attributes of component shadow effects. The composed names are written out so that they stay
// constexpr; SharedConstantsTest holds them to their parts (prefix + "shadow" + suffix).
inline constexpr std::string_view ShadowAttr = "shadow";
inline constexpr std::string_view ShadowColorAttr = "shadow-color";
inline constexpr std::string_view ShadowRadiusAttr = "shadow-radius";
inline constexpr std::string_view ShadowOffsetAttr = "shadow-offset";
inline constexpr std::string_view DropPrefix = "drop-";
inline constexpr std::string_view InnerPrefix = "inner-";
inline constexpr std::string_view UseCacheAttr = "use-cache";
inline constexpr std::string_view OnValue = "on";
inline constexpr std::string_view DropShadowFx = "drop-shadow";
inline constexpr std::string_view DropShadowApproxAttr = "drop-shadow-allow-approximation";
inline constexpr std::string_view InnerShadowFx = "inner-shadow";
inline constexpr std::string_view InnerShadowOverChildrenAttr = "inner-shadow-over-children";
inline constexpr std::string_view InnerShadowApproxAttr = "inner-shadow-allow-approximation";
inline constexpr std::string_view DualInnerShadowFx = "dual-inner-shadow";
inline constexpr std::string_view DualInnerShadowOverChildrenAttr = "dual-inner-shadow-over-children";
inline constexpr std::string_view DualInnerShadowApproxAttr = "dual-inner-shadow-allow-approximation";

// What a reader that has no text returns by reference.
inline const std::string EmptyText;

// Pieces of the description the widget editor's preview shows: PreviewOpen, then the widget's own
// description or the message element (opening, text attribute, closing), then PreviewClose.
inline constexpr std::string_view PreviewOpen = R"(<components title="GUI" x="0" y="0" w="PW" h="PH">)";
inline constexpr std::string_view PreviewClose =
    R"(<smartcomponent title="Toolbar_bottom_BG" x="0" y="0" w="PW" h="PH" hide="1" /> </components>)";
// Ends with a blank and without its closing: the text attribute follows.
inline constexpr std::string_view PreviewMessageElement =
    R"(<smartcomponent title="message" center-x="PW/2" center-y="PH/2" w="FILL" h="20" text-color="BABABA" font-size="20" )";
inline constexpr std::string_view PreviewElementEnd = "/>";
inline constexpr std::string_view PreviewNoWidgetAttr = R"(text="No widget to show")";
inline constexpr std::string_view PreviewNoWidgetText = "No widget to show";

// Names of MIDI notes 0 to 127; note 60 is C3.
inline constexpr std::array<std::string_view, 128> MidiNoteNames = {
    "C-2", "C#-2", "D-2", "D#-2", "E-2", "F-2", "F#-2", "G-2", "G#-2", "A-2", "A#-2", "B-2",
    "C-1", "C#-1", "D-1", "D#-1", "E-1", "F-1", "F#-1", "G-1", "G#-1", "A-1", "A#-1", "B-1",
    "C0", "C#0", "D0", "D#0", "E0", "F0", "F#0", "G0", "G#0", "A0", "A#0", "B0",
    "C1", "C#1", "D1", "D#1", "E1", "F1", "F#1", "G1", "G#1", "A1", "A#1", "B1",
    "C2", "C#2", "D2", "D#2", "E2", "F2", "F#2", "G2", "G#2", "A2", "A#2", "B2",
    "C3", "C#3", "D3", "D#3", "E3", "F3", "F#3", "G3", "G#3", "A3", "A#3", "B3",
    "C4", "C#4", "D4", "D#4", "E4", "F4", "F#4", "G4", "G#4", "A4", "A#4", "B4",
    "C5", "C#5", "D5", "D#5", "E5", "F5", "F#5", "G5", "G#5", "A5", "A#5", "B5",
    "C6", "C#6", "D6", "D#6", "E6", "F6", "F#6", "G6", "G#6", "A6", "A#6", "B6",
    "C7", "C#7", "D7", "D#7", "E7", "F7", "F#7", "G7", "G#7", "A7", "A#7", "B7",
    "C8", "C#8", "D8", "D#8", "E8", "F8", "F#8", "G8",
};
