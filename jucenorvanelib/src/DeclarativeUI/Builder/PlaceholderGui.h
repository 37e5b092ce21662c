#pragma once

#include <string>
#include <string_view>

// Pieces of the description the widget editor shows: its widget's description between the root
// opening and the hidden background with the root closing, or a centred "No widget to show".
namespace Norvane::JuceNorvaneLib::DeclarativeUI::PlaceholderGui {

inline constexpr std::string_view kRootOpening = R"(<components title="GUI" x="0" y="0" w="PW" h="PH">)";
inline constexpr std::string_view kHiddenBackgroundAndRootClosing =
    R"(<smartcomponent title="Toolbar_bottom_BG" x="0" y="0" w="PW" h="PH" hide="1" /> </components>)";
inline constexpr std::string_view kMessageElementOpening =
    R"(<smartcomponent title="message" center-x="PW/2" center-y="PH/2" w="FILL" h="20" text-color="BABABA" font-size="20" )";
inline constexpr std::string_view kElementClosing = "/>";
inline constexpr std::string_view kMessageTextAttribute = R"(text="No widget to show")";
inline constexpr std::string_view kMessageText = "No widget to show";

// The whole description of the screen without a widget.
inline std::string NoWidgetDescription()
{
    return std::string(kRootOpening) + std::string(kMessageElementOpening) + std::string(kMessageTextAttribute) +
           std::string(kElementClosing) + std::string(kHiddenBackgroundAndRootClosing);
}

} // namespace Norvane::JuceNorvaneLib::DeclarativeUI::PlaceholderGui
