#pragma once

#include "SharedConstants.h"

#include <array>
#include <string_view>

// Fixed names the interface builder's steps share. Plain literals: nothing to construct, readable
// from any thread.
namespace Norvane::JuceNorvaneLib::DeclarativeUI::BuilderConstants {

// Name of the root view in the component table.
inline constexpr std::string_view kRootViewName = "View Component";

// Variables that position and size expressions may use.
inline constexpr std::string_view kParentWidth = "PW";
inline constexpr std::string_view kParentHeight = "PH";
inline constexpr std::string_view kPreviousXBegin = "PXB";
inline constexpr std::string_view kPreviousXEnd = "PXE";
inline constexpr std::string_view kPreviousXCentre = "PXC";
inline constexpr std::string_view kPreviousYBegin = "PYB";
inline constexpr std::string_view kPreviousYEnd = "PYE";
inline constexpr std::string_view kPreviousYCentre = "PYC";
inline constexpr std::string_view kFill = "FILL";
inline constexpr std::array<std::string_view, 9> kExpressionVariables = {
    kParentWidth,    kParentHeight,  kPreviousXBegin,  kPreviousXEnd, kPreviousXCentre,
    kPreviousYBegin, kPreviousYEnd,  kPreviousYCentre, kFill};
// The ones a new build context starts with, all 0 (the centres are never entered there).
inline constexpr std::array<std::string_view, 7> kInitialVariables = {
    kParentWidth, kParentHeight, kPreviousXBegin, kPreviousXEnd, kPreviousYBegin, kPreviousYEnd, kFill};

inline constexpr std::string_view kSkinsFolder = "gui_xml/skins/";
// Key of the instrument's product information that holds the address of its resources (manual,
// reinstall page), opened in the system's browser.
inline constexpr std::string_view kResourcesUrl = ResourcesUrlKey;
inline constexpr std::string_view kProgressBarPopup = "ProgressBarPopup";
inline constexpr std::string_view kTextInputPopup = "TextInputPopup";
inline constexpr std::string_view kBrowserComboboxMessagePopup = "BrowserComboboxMessagePopup";

// Reserved constant names.
inline constexpr std::string_view kSkinMacro = "__SKIN__";
inline constexpr std::string_view kSizeMacro = "__SIZE__";
inline constexpr std::string_view kBlockIndexMacro = "BLOCK_IDX";

} // namespace Norvane::JuceNorvaneLib::DeclarativeUI::BuilderConstants
