#pragma once

#include "MidiOut/Controllers/SysexButton.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Norvane::WrapperLib {

// One of the third-generation controller's eight screen buttons: shows its mode, texts, icon and
// colour with the button message of its index (kinds 1 to 8) and clears the field when hidden. An
// index of 8 or more names no button: it is reported once the tree is built and never sent (its
// kind would be a screen message, or the global colour for 255). Message thread only.
class TD3SysexButton : public SysexButton
{
public:
    enum class Style : std::uint32_t
    {
        Default = 0,
        Folded = 1,
        Active = 2,
        ActiveTab = 3,
        // "tab": a tab without the active marker's fill.
        Style4 = 4,
        On = 5,
    };
    static constexpr std::uint64_t kButtonCount = 8;
    static constexpr std::size_t kMaxTextBytes = 10;

    explicit TD3SysexButton(std::string_view name);
    ~TD3SysexButton() override;

    void OnTreeBuilt(SysexShared& shared) override;
    void DisplayImpl() override;
    // "style", "icon" and "icon-active" after the button's own attributes.
    void SetAttributes(const rapidxml::xml_node<>& element, SysexShared& shared) override;
    // main: the active text while on (when there is one), else the text; the second line is empty.
    virtual std::string GetButtonText(bool main) const;

    Style GetStyle() const { return mStyle; }

    static Style StyleFromKeyword(std::string_view keyword);
    static std::optional<std::uint16_t> IconFromKeyword(std::string_view keyword);

private:
    bool HasSendableIndex() const;

    Style mStyle = Style::Default;
    std::optional<std::uint16_t> mIcon;
    std::optional<std::uint16_t> mIconActive;
    boost::signals2::scoped_connection mHiddenConnection;
};

} // namespace Norvane::WrapperLib
