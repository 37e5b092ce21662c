/*
 * Sends the look of one hardware button as a message of numbered fields: mode, text count, colour
 * flag, icon, colour and two texts. SetAttributes reads the style and the icons, and DisplayImpl
 * combines them with the current toggle state. When the button is hidden, the connection made in
 * the constructor sends a reset message and stops the refresh timer. Both paths send nothing
 * unless the button has an index below kButtonCount.
 */
#include "MidiOut/Controllers/Tonedeck3/TD3SysexButton.h"

#include "MidiOut/Controllers/SysexShared.h"
#include "MidiOut/Controllers/Tonedeck3/TD3Format.h"

#include "CLog.h"
#include "CSingleton.h"
#include "XMLUtils.h"

#include <array>
#include <utility>

namespace Norvane::WrapperLib {

namespace {

// The mode byte to send for each toggle state.
struct ModeBytes
{
    std::uint8_t mOff;
    std::uint8_t mOn;
};

// By style: with an icon, without one.
constexpr std::array<std::pair<ModeBytes, ModeBytes>, 6> kModes = {{
    {{10, 12}, {1, 1}}, // Default
    {{4, 6}, {4, 6}},   // Folded
    {{2, 3}, {2, 3}},   // Active
    {{5, 7}, {5, 7}},   // ActiveTab
    {{5, 6}, {5, 6}},   // Style4
    {{11, 11}, {3, 3}}, // On
}};

// The result is a view into the given string, which must outlive it. DisplayImpl therefore keeps
// both texts in local variables until the message is serialized.
std::string_view Cut(const std::string& text)
{
    return std::string_view(text).substr(0, TD3SysexButton::kMaxTextBytes);
}

} // namespace

TD3SysexButton::TD3SysexButton(std::string_view name) : SysexButton(name, std::nullopt)
{
    mHiddenConnection = HiddenSignal().connect([this] {
        if (!IsBuilt() || !HasSendableIndex())
            return;
        SendSysex(TD3Format::ButtonResetMsg(static_cast<std::size_t>(*GetIndex())));
        stopTimer(kRefresh);
    });
}

TD3SysexButton::~TD3SysexButton()
{
    DisconnectIncoming();
}

TD3SysexButton::Style TD3SysexButton::StyleFromKeyword(std::string_view keyword)
{
    static constexpr std::array<std::pair<std::string_view, Style>, 5> kStyles = {{
        {"folded", Style::Folded},
        {"active", Style::Active},
        {"active-tab", Style::ActiveTab},
        {"tab", Style::Style4},
        {"on", Style::On},
    }};
    for (const auto& [word, style] : kStyles)
        if (word == keyword)
            return style;
    // A missing or unknown "style" gives the default look and is not reported.
    return Style::Default;
}

std::optional<std::uint16_t> TD3SysexButton::IconFromKeyword(std::string_view keyword)
{
    static constexpr std::array<std::pair<std::string_view, std::uint16_t>, 8> kIcons = {{
        {"arrow-top", 1},
        {"arrow-bottom", 2},
        {"validate", 15},
        {"delete", 16},
        {"favorite-empty", 17},
        {"favorite-filled", 18},
        {"search", 22},
        {"edit", 24},
    }};
    for (const auto& [word, icon] : kIcons)
        if (word == keyword)
            return icon;
    return std::nullopt;
}

void TD3SysexButton::SetAttributes(const rapidxml::xml_node<>& element, SysexShared& shared)
{
    SysexButton::SetAttributes(element, shared);
    mStyle = StyleFromKeyword(XMLUtils::GetStringAttribute(shared, "style", &element, nullptr, ""));
    mIcon = IconFromKeyword(XMLUtils::GetStringAttribute(shared, "icon", &element, nullptr, ""));
    mIconActive = IconFromKeyword(XMLUtils::GetStringAttribute(shared, "icon-active", &element, nullptr, ""));
    // Without this, a button with only "icon" would send no icon field while it is on.
    if (mIcon && !mIconActive)
        mIconActive = mIcon;
}

void TD3SysexButton::OnTreeBuilt(SysexShared&)
{
    // This only logs and building goes on; HasSendableIndex later keeps such a button from
    // sending. A button with no index at all is not reported.
    if (GetIndex() && *GetIndex() >= kButtonCount)
        CSingleton<CLog>::GetInstance().Log("midi", CLog::Error, "Condition failed  => ",
                                            "[TD3SysexButton] Index assignment must be within 1..8 (inclusive)",
                                            "\nin file : ", __FILE__, ":", __LINE__, "\n(title=", GetName(), ")");
}

bool TD3SysexButton::HasSendableIndex() const
{
    return GetIndex() && *GetIndex() < kButtonCount;
}

std::string TD3SysexButton::GetButtonText(bool main) const
{
    // There is no second text here, so with this method DisplayImpl counts either no text or one.
    if (!main)
        return {};
    if (GetToggleState() && !GetActiveText().empty())
        return GetActiveText();
    return GetText();
}

void TD3SysexButton::DisplayImpl()
{
    if (!HasSendableIndex())
        return;
    const bool on = GetToggleState();
    // Each state has its own colour. A button that is on but has no active colour is sent without
    // a colour; it does not fall back to the normal one.
    const bool hasColour = on ? GetActiveColour().has_value() : HasColour();
    const std::uint32_t colour = on ? GetActiveColour().value_or(0) : GetColour();
    const std::optional<std::uint16_t> icon = on ? mIconActive : mIcon;
    // The style's number is the row, so kModes must follow the order of the Style enumerators and
    // have a row for each.
    const auto& modes = kModes[static_cast<std::size_t>(mStyle)];
    // The normal icon picks the column in both states, even when the active icon is the one shown.
    // In the default style a button with an icon sends 10 when off and 12 when on; without one it
    // sends 1 for both.
    const ModeBytes mode = mIcon ? modes.first : modes.second;

    using TD3Format::Field;
    // The index counts from 0 and the number in the message from 1, so index 0 is sent as 1.
    TD3Format::Message message{static_cast<std::uint8_t>(*GetIndex() + 1), {}, {}};
    message.mFields[0] = Field::Byte(on ? mode.mOn : mode.mOff);
    message.mFields[2] = Field::Byte(hasColour ? 1 : 0);
    if (icon)
        message.mFields[3] = Field::Byte(static_cast<std::uint8_t>(*icon & 0xFF));
    if (hasColour)
        message.mFields[4] = Field::Colour(colour);
    const std::string main = GetButtonText(true);
    const std::string second = GetButtonText(false);
    // Texts are set only for a button without a normal icon. With "Play" as its text, the count is
    // 1, field 5 holds "Play" and field 6 is an empty text.
    if (!mIcon)
    {
        message.mFields[1] = Field::Byte(static_cast<std::uint8_t>((main.empty() ? 0 : 1) + (second.empty() ? 0 : 1)));
        message.mFields[5] = Field::Text(Cut(main));
        message.mFields[6] = Field::Text(Cut(second));
    }
    SendSysex(TD3Format::Serialize(message));
}

} // namespace Norvane::WrapperLib
