/*
 * Turns screen contents into the controller's byte messages. Each builder fills a Message with
 * numbered fields and Serialize writes them out through FieldWriter, so the byte encoding is
 * decided in one place. Icons, colours and selections that have no value are left out of the
 * message. VisibleWindow decides which rows FullRefresh sends, and list views can compare two
 * windows to find the rows a move brings in.
 */
#include "MidiOut/Controllers/Tonedeck3/TD3Format.h"

#include "CLog.h"

#include <algorithm>
#include <array>
#include <utility>

namespace Norvane::WrapperLib::TD3Format {

namespace {

// Clearing the top bit keeps each character a legal SysEx data byte. ASCII passes unchanged; the
// bytes C3 A9 become 43 29.
void AppendText(Bytes& out, std::string_view text)
{
    for (const char c : text)
        out.push_back(static_cast<std::uint8_t>(static_cast<std::uint8_t>(c) & 0x7F));
}

// std::visit picks the overload by the type held in the variant, so Field::mType plays no part in
// the encoding.
struct FieldWriter
{
    Bytes& mOut;
    void operator()(std::uint8_t value) const { mOut.push_back(value); }
    void operator()(std::uint16_t value) const
    {
        // High bits first: 300 becomes 2 and 44, as 2 * 128 + 44 = 300. Both bytes stay below 128
        // for values up to 16383.
        mOut.push_back(static_cast<std::uint8_t>((value >> 7) & 0xFF));
        mOut.push_back(static_cast<std::uint8_t>(value & 0x7F));
    }
    void operator()(std::uint32_t argb) const
    {
        mOut.push_back(ScaleColourChannel(static_cast<std::uint8_t>(argb >> 16)));
        mOut.push_back(ScaleColourChannel(static_cast<std::uint8_t>(argb >> 8)));
        mOut.push_back(ScaleColourChannel(static_cast<std::uint8_t>(argb)));
    }
    void operator()(std::string_view text) const { AppendText(mOut, text); }
};

// Takes up to three keys from base on: text, colour flag, colour. Hence the second line starts at
// 3 and the extras of TwoLinesMsg at 6. A line without colour leaves its third key unused.
void SetLine(Message& message, std::uint8_t base, const Line& line)
{
    message.mFields[base] = Field::Text(line.mText);
    message.mFields[static_cast<std::uint8_t>(base + 1)] = Field::Byte(line.mHasColour ? 1 : 0);
    if (line.mHasColour)
        message.mFields[static_cast<std::uint8_t>(base + 2)] = Field::Colour(line.mColour);
}

std::string_view FirstLine(std::string_view text)
{
    return text.substr(0, text.find('\n'));
}

Bytes RowMsg(std::uint8_t kind, const ListState& list, std::size_t row, std::optional<std::size_t> selected)
{
    const ListRow& entry = list.mRows.at(row);
    NORVANE_LOG("controllers", CLog::Debug, entry.mLabel);
    Message message{kind, {}, {}};
    message.mFields[0] = Field::Text(entry.mLabel);
    // The row's own icon wins over the list's default; with neither, key 1 is left out.
    if (const std::optional<IconId> icon = entry.mSideIcon ? entry.mSideIcon : list.mDefaultSideIcon)
        message.mFields[1] = Field::Byte(static_cast<std::uint8_t>(*icon & 0xFF));
    message.mFields[2] = Field::Byte(list.mActiveRow && *list.mActiveRow == row ? 1 : 0);
    if (selected)
        message.mFields[3] = Field::Int14(static_cast<std::uint16_t>(*selected));
    return Serialize(message);
}

} // namespace

std::uint8_t ScaleColourChannel(std::uint8_t channel)
{
    // For 128 this is 63.2 + 1, cut to 64. The result stays in 1 to 127, so it fits a SysEx data
    // byte and never equals the 0 that closes a field.
    return static_cast<std::uint8_t>(static_cast<float>(channel) * 0.49411768f + 1.0f);
}

// White as a global colour gives 0, 0, 127, 127, 127, 0: kind, key, three channels, terminator.
Bytes Serialize(const Message& message)
{
    Bytes out;
    out.push_back(message.mKind);
    for (const std::uint8_t byte : message.mHeader)
        out.push_back(byte);
    for (const auto& [key, field] : message.mFields)
    {
        out.push_back(key);
        std::visit(FieldWriter{out}, field.mValue);
        out.push_back(0);
    }
    return out;
}

Bytes TwoLinesMsg(std::uint8_t kind, const Line& line1, const Line& line2, const std::vector<std::uint8_t>& extra)
{
    Message message{kind, {}, {}};
    SetLine(message, 0, line1);
    SetLine(message, 3, line2);
    for (std::size_t i = 0; i < extra.size() && i < 3; ++i)
        message.mFields[static_cast<std::uint8_t>(6 + i)] = Field::Byte(extra[i]);
    return Serialize(message);
}

Bytes PopupValueMsg(const PopupValue& popup)
{
    Message message{popup.mKind, {}, {}};
    message.mFields[0] = Field::Text(FirstLine(popup.mFirst));
    message.mFields[1] = Field::Text(FirstLine(popup.mSecond));
    message.mFields[2] = Field::Byte(popup.mValue);
    message.mFields[3] = Field::Byte(popup.mHasColour ? 1 : 0);
    if (popup.mHasColour)
        message.mFields[4] = Field::Colour(popup.mColour);
    return Serialize(message);
}

Bytes GlobalColourMsg(std::uint32_t argb)
{
    return Serialize({kGlobalColour, {}, {{0, Field::Colour(argb)}}});
}

Bytes ButtonResetMsg(std::size_t index)
{
    return Serialize({static_cast<std::uint8_t>(index + 1), {}, {{0, Field::Byte(0)}}});
}

Bytes TitleMsg(const ListState& list)
{
    NORVANE_LOG("controllers", CLog::Debug, list.mTitle, "has side icon: ", list.mDefaultSideIcon ? 1 : 0);
    const bool icons = list.mHasRowIcons || list.mDefaultSideIcon.has_value();
    Message message{icons ? kListTitleWithIcons : kListTitle, {}, {}};
    message.mFields[0] = Field::Text(list.mTitle);
    if (list.mTitleIcon)
        message.mFields[1] = Field::Byte(static_cast<std::uint8_t>(*list.mTitleIcon & 0xFF));
    message.mFields[2] = Field::Int14(static_cast<std::uint16_t>(list.mRows.size() & 0xFFFF));
    return Serialize(message);
}

Bytes AppendMsg(const ListState& list, std::size_t row, std::optional<std::size_t> selected)
{
    return RowMsg(kListAppend, list, row, selected);
}

Bytes PrependMsg(const ListState& list, std::size_t row, std::optional<std::size_t> selected)
{
    return RowMsg(kListPrepend, list, row, selected);
}

Bytes ScrollMsg(const ListState&, std::size_t selected)
{
    NORVANE_LOG("controllers", CLog::Debug, "");
    // An append message carrying the selection field alone, without label, icon or active flag.
    return Serialize({kListAppend, {}, {{3, Field::Int14(static_cast<std::uint16_t>(selected))}}});
}

Window VisibleWindow(std::size_t rows, std::size_t selected)
{
    // With 20 rows, selection 10 gives [7, 14), selection 0 gives [0, 7) and selection 19 gives
    // [13, 20). Raising end to at least 7 before subtracting keeps the unsigned result from
    // wrapping: 5 rows give [0, 5).
    const std::size_t end = std::min(rows, std::max<std::size_t>(selected, 3) + 4);
    return {std::max<std::size_t>(end, 7) - 7, end};
}

void FullRefresh(const ListState& list, bool shown, const std::function<void(const Bytes&)>& send)
{
    if (!shown)
        return;
    const Window window = VisibleWindow(list.mRows.size(), list.mSelected);
    NORVANE_LOG("controllers", CLog::Debug, "Visible range [", window.mStart, ", ", window.mEnd, "[");
    send(TitleMsg(list));
    for (std::size_t row = window.mStart; row < window.mEnd; ++row)
        send(AppendMsg(list, row, list.mSelected));
}

IconId TypeIcon(std::string_view typeName)
{
    static constexpr std::array<std::pair<std::string_view, IconId>, 14> kIcons = {{
        {"Bass", 1},
        {"Brass & Winds", 2},
        {"Drums", 3},
        {"Electric Piano", 4},
        {"Keys", 5},
        {"Lead", 6},
        {"Organ", 7},
        {"Pad", 8},
        {"Piano", 9},
        {"Sequence", 10},
        {"Sound Effects", 11},
        {"Strings", 12},
        {"Template", 13},
        {"Vocal", 14},
    }};
    // Exact, case-sensitive match; an unlisted name gets 15.
    for (const auto& [name, icon] : kIcons)
        if (name == typeName)
            return icon;
    return 15;
}

std::optional<IconId> InstrumentIcon(std::uint32_t instrument)
{
    static constexpr std::array<IconId, 97> kIcons = {
        18, 42, 39, 28, 16, 48, 35, 49, 58, 59, //
        56, 52, 37, 33, 54, 44, 53, 24, 59, 59, //
        59, 45, 30, 59, 31, 26, 25, 44, 59, 59, //
        59, 59, 59, 59, 38, 55, 29, 24, 59, 59, //
        59, 59, 59, 59, 59, 59, 59, 59, 59, 59, //
        43, 57, 32, 59, 59, 59, 34, 35, 53, 18, //
        59, 59, 59, 59, 51, 40, 59, 46, 50, 36, //
        59, 28, 44, 59, 47, 59, 21, 22, 59, 59, //
        59, 20, 59, 19, 59, 23, 17, 58, 59, 59, //
        41, 27, 59, 39, 59, 87, 88,
    };
    // Instrument numbers count from 1: 1 reads the first entry, 97 the last, and from 98 on the
    // result is 59. 0 has to leave here, as instrument - 1 would wrap.
    if (instrument == 0)
        return std::nullopt;
    if (instrument > kIcons.size())
        return 59;
    return kIcons[instrument - 1];
}

} // namespace Norvane::WrapperLib::TD3Format
