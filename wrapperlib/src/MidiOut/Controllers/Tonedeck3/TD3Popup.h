#pragma once

#include "MidiOut/Controllers/Tonedeck3/TD3Screen2L.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace Norvane::WrapperLib {

// A transient page showing what just happened on the hardware side: a parameter's value, the
// split point, or a part's transpose or octave ("event-type" says which event it takes). It is sent
// only when such an event arrives or "DisplayPopup" asks, never by the periodic refresh; the
// controller decides how long it stays. It keeps copies of the last payload so that
// "DisplayPopup" can show it again. Message thread only.
class TD3Popup final : public TD3Screen2L
{
public:
    enum class EventType : std::uint32_t
    {
        None = 0,
        ParamValue = 1,
        SplitPoint = 2,
        Transpose = 3,
    };
    // Transparent white: what a colour text that is not hexadecimal gives.
    static constexpr std::uint32_t kFallbackColour = 0x00FFFFFF;

    TD3Popup(std::string_view name, const OutputHWManager& manager);
    ~TD3Popup() override;

    // The two-line screen's attributes, then "event-type".
    void ReadAttributes(const rapidxml::xml_node<>& element, SysexShared& shared);
    bool HandleControllerEvent(const ControllerEvent& event) override;
    void DisplayImpl() override;

    static EventType EventTypeFromKeyword(std::string_view keyword);
    // Leading blanks and a 0x prefix are accepted; the low 32 bits of the number; the fallback
    // colour when the text does not begin with a hexadecimal number of at most 64 bits.
    static std::uint32_t ParseHexColour(std::string_view text);

    EventType GetEventType() const { return mEventType; }
    std::uint32_t GetValueColour() const { return mValueColour; }

private:
    struct ParamValuePayload
    {
        bool mFresh = false;
        std::string mFirst;
        std::string mSecond;
        std::uint8_t mValue = 0;
    };
    struct TransposePayload
    {
        int mPart = 0;
        std::string mText;
        bool mIsTranspose = false;
        int mValue = 0;
    };

    bool TakeEvent(const ControllerEvent& event);
    void ShowNow();

    EventType mEventType = EventType::None;
    ParamValuePayload mParamValue;
    std::uint32_t mValueColour = 0;
    std::uint8_t mSplitPoint = 0;
    TransposePayload mTranspose;
};

} // namespace Norvane::WrapperLib
