#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

// The screen messages of the third-generation controller: a kind byte, then numbered typed fields
// (key, value bytes, 00). The bytes are the controller's wire format. Pure functions; any thread.
namespace Norvane::WrapperLib::TD3Format {

using Bytes = std::vector<std::uint8_t>;
using IconId = std::uint16_t;

enum class FieldType : std::uint8_t
{
    Byte = 1,
    Int14 = 2,
    Colour = 3,
    Text = 4,
};

// A Text field views its bytes: the text must outlive Serialize.
struct Field
{
    FieldType mType = FieldType::Byte;
    std::variant<std::uint8_t, std::uint16_t, std::uint32_t, std::string_view> mValue;

    static Field Byte(std::uint8_t value) { return {FieldType::Byte, value}; }
    static Field Int14(std::uint16_t value) { return {FieldType::Int14, value}; }
    static Field Colour(std::uint32_t argb) { return {FieldType::Colour, argb}; }
    static Field Text(std::string_view text) { return {FieldType::Text, text}; }
};

struct Message
{
    std::uint8_t mKind = 0;
    Bytes mHeader;
    // Encoded in ascending key order whatever the order of insertion.
    std::map<std::uint8_t, Field> mFields;
};

// Message kinds.
enum Kind : std::uint8_t
{
    kGlobalColour = 0,
    kButtonFirst = 1, // kind = button index + 1, up to 8
    kTwoLines = 12,
    kFilterTwoLines = 13,
    kValueTwoLines = 14,
    kTwoLinesLeftIcon = 16,
    kTwoLinesBothIcons = 17,
    kListTitle = 20,
    kListAppend = 21,
    kListPrepend = 22,
    kPopupTwoLines = 24,
    kPopupTwoLinesByte = 27,
    kPopupValue = 28,
    kPopupValueAlt = 29,
    kListTitleWithIcons = 40,
};

struct Line
{
    std::string mText;
    std::uint32_t mColour = 0;
    bool mHasColour = false;
};

struct PopupValue
{
    std::string mFirst;
    std::string mSecond;
    std::uint8_t mValue = 0;
    std::uint32_t mColour = 0;
    bool mHasColour = false;
    std::uint8_t mKind = kPopupValue;
};

// What the list messages read of a list view.
struct ListRow
{
    std::string mLabel;
    std::optional<IconId> mSideIcon;
};
struct ListState
{
    std::string mTitle;
    std::optional<IconId> mTitleIcon;
    std::optional<IconId> mDefaultSideIcon;
    std::vector<ListRow> mRows;
    std::optional<std::size_t> mActiveRow;
    std::size_t mSelected = 0;
    bool mHasRowIcons = false;
};

// c' = trunc(c * 0.49411768f + 1): never 0, 255 gives 127.
std::uint8_t ScaleColourChannel(std::uint8_t channel);
Bytes Serialize(const Message& message);

// extra: up to three bytes for keys 6, 7 and 8.
Bytes TwoLinesMsg(std::uint8_t kind, const Line& line1, const Line& line2, const std::vector<std::uint8_t>& extra = {});
Bytes PopupValueMsg(const PopupValue& popup);
Bytes GlobalColourMsg(std::uint32_t argb);
// The short form that clears a button: kind index + 1, key 0 = 0.
Bytes ButtonResetMsg(std::size_t index);

Bytes TitleMsg(const ListState& list);
Bytes AppendMsg(const ListState& list, std::size_t row, std::optional<std::size_t> selected);
Bytes PrependMsg(const ListState& list, std::size_t row, std::optional<std::size_t> selected);
Bytes ScrollMsg(const ListState& list, std::size_t selected);

// The rows [mStart, mEnd) a list of n rows shows around selection s: at most seven, the selected
// row fourth from the top except near the ends.
struct Window
{
    std::size_t mStart = 0;
    std::size_t mEnd = 0;
};
Window VisibleWindow(std::size_t rows, std::size_t selected);
// The title, then every row of the visible window carrying the selection; nothing when not shown.
void FullRefresh(const ListState& list, bool shown, const std::function<void(const Bytes&)>& send);

IconId TypeIcon(std::string_view typeName);
std::optional<IconId> InstrumentIcon(std::uint32_t instrument);

} // namespace Norvane::WrapperLib::TD3Format
