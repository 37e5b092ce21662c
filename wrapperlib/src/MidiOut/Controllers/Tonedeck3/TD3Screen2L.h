#pragma once

#include "MidiOut/Controllers/SysexButton.h"
#include "MidiOut/Controllers/SysexScreen.h"
#include "MidiOut/Controllers/Tonedeck3/TD3Format.h"

#include <rapidxml/rapidxml.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Norvane::WrapperLib {

// The controller's basic screen: two lines, each with an optional colour, and up to two icons,
// sent as one two-line message (kind 12, 14 in value layout, 16 with a left icon, 17 with both).
// Message thread only.
class TD3Screen2L : public SysexScreen
{
public:
    enum ScreenTimer : int
    {
        kHideSplitShortcut = 1,
    };
    static constexpr int kHideSplitShortcutMs = 250;

    TD3Screen2L(std::string_view name, const OutputHWManager& manager);
    ~TD3Screen2L() override;

    void timerCallback(int timerId) override;
    void DisplayImpl() override;
    void UpdateScreenContent(bool /*display*/) override {}
    // "text-l1", "text-l2", "color-l1", "color-l2", "icon-left", "icon-right".
    void ReadAttributes(const rapidxml::xml_node<>& element, SysexShared& shared);

    const TD3Format::Line& GetLine(int index) const { return index == 0 ? mLine1 : mLine2; }
    static std::optional<TD3Format::IconId> IconFromKeyword(std::string_view keyword);
    // The bytes before the first line feed.
    static std::string FirstLine(std::string_view text);

protected:
    bool mSplitShortcutShown = false;
    TD3Format::Line mLine1;
    TD3Format::Line mLine2;
    std::optional<TD3Format::IconId> mLeftIcon;
    std::optional<TD3Format::IconId> mRightIcon;
    std::uint16_t mSelectedIcon = 0;
    bool mValueLayout = false;
};

// The controller's back button, whose state follows the back button's hardware parameter (event
// kind 4); screen button presses are not its business. Message thread only.
class TD3BackButton final : public SysexButton
{
public:
    explicit TD3BackButton(std::string_view name) : SysexButton(name, std::nullopt) {}
    bool HandleControllerEvent(const ControllerEvent& event) override;
};

} // namespace Norvane::WrapperLib
