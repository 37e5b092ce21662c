#include "stlutils/Base64.h"

#include <array>

namespace stlutils {
namespace {

constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr std::uint8_t kInvalid = 0xFF;
constexpr std::uint8_t kPadding = 0xFE;

constexpr std::array<std::uint8_t, 256> MakeDecodeTable()
{
    std::array<std::uint8_t, 256> table{};
    table.fill(kInvalid);
    for (std::size_t i = 0; i < kAlphabet.size(); ++i)
        table[static_cast<unsigned char>(kAlphabet[i])] = static_cast<std::uint8_t>(i);
    table[static_cast<unsigned char>('=')] = kPadding;
    return table;
}

constexpr std::array<std::uint8_t, 256> kDecodeTable = MakeDecodeTable();

} // namespace

std::string EncodeBase64(std::span<const std::uint8_t> bytes)
{
    std::string text;
    text.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3)
    {
        const std::uint32_t group = (bytes[i] << 16) | (bytes[i + 1] << 8) | bytes[i + 2];
        text += kAlphabet[(group >> 18) & 0x3F];
        text += kAlphabet[(group >> 12) & 0x3F];
        text += kAlphabet[(group >> 6) & 0x3F];
        text += kAlphabet[group & 0x3F];
    }
    const std::size_t rest = bytes.size() - i;
    if (rest > 0)
    {
        const std::uint32_t group = (bytes[i] << 16) | (rest == 2 ? bytes[i + 1] << 8 : 0);
        text += kAlphabet[(group >> 18) & 0x3F];
        text += kAlphabet[(group >> 12) & 0x3F];
        text += rest == 2 ? kAlphabet[(group >> 6) & 0x3F] : '=';
        text += '=';
    }
    return text;
}

bool DecodeBase64(std::string_view text, std::vector<std::uint8_t>& bytes)
{
    bytes.clear();
    bytes.reserve(text.size() / 4 * 3);
    for (std::size_t i = 0; i < text.size(); i += 4)
    {
        if (i + 4 > text.size())
            return false;
        std::array<std::uint8_t, 4> sextets{};
        for (std::size_t j = 0; j < 4; ++j)
            sextets[j] = kDecodeTable[static_cast<unsigned char>(text[i + j])];
        for (const std::uint8_t sextet : {sextets[0], sextets[1]})
            if (sextet == kInvalid || sextet == kPadding)
                return false;
        if (sextets[2] == kInvalid || sextets[3] == kInvalid || (sextets[2] == kPadding && sextets[3] != kPadding))
            return false;

        bytes.push_back(static_cast<std::uint8_t>((sextets[0] << 2) | (sextets[1] >> 4)));
        if (sextets[2] != kPadding)
        {
            bytes.push_back(static_cast<std::uint8_t>(((sextets[1] & 0x0F) << 4) | (sextets[2] >> 2)));
            if (sextets[3] != kPadding)
                bytes.push_back(static_cast<std::uint8_t>(((sextets[2] & 0x03) << 6) | sextets[3]));
        }
    }
    return true;
}

} // namespace stlutils
