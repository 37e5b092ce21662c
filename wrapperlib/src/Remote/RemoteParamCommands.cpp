// The console's MIDI and parameter commands.

#include "Remote/RemoteController.h"

#include "CLog.h"
#include "HostValues/IChangeRoad.h"
#include "Macros/IMacroMappingReads.h"
#include "ParamModel/BaseParameter.h"
#include "ParamModel/IParamReads.h"
#include "Params/InstrumentParamDescArray.h"
#include "Params/ParamChangeOrigin.h"
#include "Params/ParameterDescriptors.h"
#include "Params/ParamIdLookup.h"
#include "Params/ParamValue.h"
#include "Remote/CommandTokenizer.h"
#include "Remote/IConsoleHost.h"
#include "Standalone/IStandaloneHost.h"
#include "Standalone/StandaloneHostNotifier.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <limits>
#include <stdexcept>
#include <unordered_map>
#include <variant>

namespace Norvane::WrapperLib {

namespace {

// Cc, Note and Midi give this answer when the standalone application has no host, before they look
// at their arguments' values.
const char* const kStandaloneOnly = "Error: midi commands only available in standalone.";

// Turns the command's own name into the slot its parameters are looked up in: "set1" and "get1"
// give 1, "set2" and "get2" give 2. Other names, plain "set" and "get" among them, give 0, which
// ResolveParam treats as a lookup by slot parameter name.
std::size_t SlotOf(const std::string& name)
{
    if (name == "set1" || name == "get1")
        return 1;
    if (name == "set2" || name == "get2")
        return 2;
    return 0;
}

// A MIDI data value written as a whole decimal number from 0 to maximum; why not otherwise.
std::variant<int, std::string> ParseMidiByte(const std::string& token, int maximum)
{
    // Whatever maximum a caller asks for, a value above 127 would set the top bit and no longer be
    // a data byte.
    maximum = std::min(maximum, 127);
    // The refusals are only the tail of a sentence: the caller puts "Error: bad channel: " or the
    // like before them.
    const std::string range = "between 0 and " + std::to_string(maximum) + ".";
    int value = 0;
    // from_chars throws nothing and skips no blanks or plus sign. It stops at the first character
    // that is no digit, so "12x" leaves end short of the token's end and is refused as no number.
    const auto [end, error] = std::from_chars(token.data(), token.data() + token.size(), value);
    if (token.empty() || error == std::errc::invalid_argument || end != token.data() + token.size())
        return "'" + token + "' is not a number; it must be " + range;
    // A number too large for int, such as 99999999999, is still read to its last digit, so it
    // passes the test above and gets the range answer here, as -1 and 128 do.
    if (error != std::errc() || value < 0 || value > maximum)
        return "must be " + range;
    return value;
}

// The note number of a token: a number 0..127 or a note name; why not otherwise.
std::variant<int, std::string> ParseNote(const std::unordered_map<std::string, int>& names, const std::string& token)
{
    // Names are tried first and must match exactly, capital letter included. They begin with a
    // letter, so they can't hide a number.
    if (const auto named = names.find(token); named != names.end())
        return named->second;
    if (!token.empty() && std::isdigit(static_cast<unsigned char>(token.front())))
        return ParseMidiByte(token, 127);
    return "'" + token + "' is neither a note number 0..127 nor a note name C-2..G8 (C3 is 60, sharps as C#3).";
}

// The length of the message of a status byte; 0 for system exclusive, which ends at F7.
std::size_t MidiMessageLength(std::uint8_t status)
{
    // Channel messages 8x, 9x, Ax, Bx and Ex and the song position F2 carry two data bytes. The
    // caller has already refused bytes below 80, which this test would otherwise take for a
    // status.
    if (status < 0xC0 || (status >= 0xE0 && status <= 0xEF) || status == 0xF2)
        return 3;
    // Program change Cx, channel pressure Dx, and F1 and F3 carry one data byte. What is left
    // after the F0 test, F4 to FF, is a status byte alone.
    if (status < 0xE0 || status == 0xF1 || status == 0xF3)
        return 2;
    if (status == 0xF0)
        return 0;
    return 1;
}

// Counts octaves from -2: 0 gives "C-2", 61 gives "C#3" (61 % 12 is 1, 61 / 12 - 2 is 3) and 127
// gives "G8". The note must not be negative, or the remainder would index before the table.
std::string NoteName(int note)
{
    static const char* const kPitchClasses[] = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};
    return kPitchClasses[note % 12] + std::to_string(note / 12 - 2);
}

// A descriptor without an item list counts as having no items. Setting it by index is then refused
// for any number, and DiscreteIndex answers 0.
std::size_t ItemCount(const ParameterDescriptor& descriptor)
{
    return descriptor.mItemList != nullptr ? descriptor.mItemList->mTexts.size() : 0;
}

// Undoes the k / (n - 1) scaling of SetOneParam by cutting 0..1 into n equal bands. With 5 items,
// index 2 is stored as 0.5, and 5 * 0.5 = 2.5 truncates back to 2.
std::size_t DiscreteIndex(const ParameterDescriptor& descriptor, float normalized)
{
    const auto n = static_cast<long long>(ItemCount(descriptor));
    // NaN would pass through the clamp below unchanged, and converting it to an integer is
    // undefined.
    if (n <= 0 || !std::isfinite(normalized))
        return 0;
    // The value is limited before the conversion so that the product fits the integer type, and
    // the index after it: 1.0 with 5 items gives 5, which becomes the last index, 4.
    const long long index = static_cast<long long>(static_cast<double>(n) * std::clamp(normalized, -1.0f, 2.0f));
    return static_cast<std::size_t>(std::clamp(index, 0LL, n - 1));
}

std::string ArgumentCountError(const std::string& name, const std::string& usage)
{
    return "Error: incorrect number of arguments in command '" + name + "'.\nusage: " + usage;
}

} // namespace

// Takes raw bytes holding any number of messages one after another, splits them by status byte and
// sends each on its own. An empty answer means no error. The addresses sent point into the
// caller's vector, so it must stay unchanged while this runs.
std::string RemoteController::SendMidiMessages(const std::vector<std::uint8_t>& bytes)
{
    // The whole list is checked before anything is sent: a list refused at its end must not have
    // played its beginning.
    std::vector<std::pair<std::size_t, std::size_t>> messages;
    // Each entry is the offset and length of one message within bytes.
    std::size_t at = 0;
    while (at < bytes.size())
    {
        // Running status is not accepted: in 90 3C 40 3C 00 the second 3C stands where a new
        // message must start, and the whole list is refused.
        const std::uint8_t status = bytes[at];
        if (status < 0x80)
            return "Error: bad midi message : should start with a status byte";
        std::size_t length = MidiMessageLength(status);
        if (length == 0)
        {
            // The message runs to the first F7, and both F0 and F7 count in its length: F0 01 02
            // F7 has length 4. The size limit below is held against that full length.
            std::size_t end = at + 1;
            while (end < bytes.size() && bytes[end] != 0xF7)
                ++end;
            if (end == bytes.size())
                return "Error: Unfinished SysEx: missing F7.";
            length = end - at + 1;
            if (length > JuceNorvaneLib::IStandaloneHost::kMaxMidiMessageBytes)
                return "Error: SysEx too long: at most " +
                       std::to_string(JuceNorvaneLib::IStandaloneHost::kMaxMidiMessageBytes) + " bytes.";
        }
        else if (bytes.size() - at < length)
            return "Error: bad midi message: length does not match status byte.";
        // Data bytes have their top bit clear; a set one would be read as a status byte.
        const auto data = bytes.begin() + static_cast<std::ptrdiff_t>(at + 1);
        // The closing F7 has its top bit set and must stay out of the check, hence one byte less
        // for system exclusive. For a lone status byte such as F8 the range is empty and passes.
        const auto dataEnd = bytes.begin() + static_cast<std::ptrdiff_t>(at + length - (status == 0xF0 ? 1 : 0));
        if (std::any_of(data, dataEnd, [](std::uint8_t byte) { return byte >= 0x80; }))
            return "Error: bad midi message: data bytes must be below 80.";
        messages.emplace_back(at, length);
        at += length;
    }
    // Asked after the checks, so a malformed list is reported even without a host. Cc, Note and
    // Midi have already answered kStandaloneOnly in that case.
    if (mHost->StandaloneApplication().GetHost() == nullptr)
        return {};
    // The pair reads {byte count, address of the bytes} as the standalone application expects.
    for (const auto& [offset, length] : messages)
        mHost->StandaloneApplication().SendPointerValuePair(static_cast<std::uint64_t>(length),
                                          reinterpret_cast<std::uint64_t>(bytes.data() + offset));
    return {};
}

std::string RemoteController::Cc(const Tokens& tokens)
{
    if (mHost->StandaloneApplication().GetHost() == nullptr)
        return kStandaloneOnly;
    // The command name and the channel, then number and value pairs, make an even count of at
    // least four.
    if (tokens.size() < 4 || tokens.size() % 2 != 0)
        return "Error: incorrect number of arguments in command 'cc'.\nusage:\n" + GetCommand("cc").usage;
    // Channels are written from 0 to 15, as they stand in the low half of the status byte, not
    // from 1 to 16.
    const auto channel = ParseMidiByte(tokens[1], 15);
    if (const auto* why = std::get_if<std::string>(&channel))
        return "Error: bad channel: " + *why;
    // All pairs are collected into one list and sent together at the end, so a bad pair anywhere
    // means that none of them is sent.
    std::vector<std::uint8_t> bytes;
    for (std::size_t i = 2; i + 1 < tokens.size(); i += 2)
    {
        const auto number = ParseMidiByte(tokens[i], 127);
        const auto value = ParseMidiByte(tokens[i + 1], 127);
        for (const auto* read : {&number, &value})
            if (const auto* why = std::get_if<std::string>(read))
                return "Error: bad cc/value: " + *why;
        // "cc 1 7 100" becomes B1 07 64. The channel was held to 15, so adding it cannot spill
        // into the upper half of the status byte.
        bytes.insert(bytes.end(), {static_cast<std::uint8_t>(0xB0 + std::get<int>(channel)),
                                   static_cast<std::uint8_t>(std::get<int>(number)),
                                   static_cast<std::uint8_t>(std::get<int>(value))});
    }
    return SendMidiMessages(bytes);
}

std::string RemoteController::Note(const Tokens& tokens)
{
    if (mHost->StandaloneApplication().GetHost() == nullptr)
        return kStandaloneOnly;
    // Built ahead because three different count checks below return it.
    const std::string countError =
        "Error: incorrect number of arguments in command 'note'.\nusage:\n" + GetCommand("note").usage;
    if (tokens.size() < 4)
        return countError;
    if (tokens[1] != "on" && tokens[1] != "off")
        return "Error: expected 'on' or 'off' after 'note'";
    const bool on = tokens[1] == "on";
    const auto channelRead = ParseMidiByte(tokens[2], 15);
    if (const auto* why = std::get_if<std::string>(&channelRead))
        return "Error: bad channel: " + *why;
    const int channel = std::get<int>(channelRead);
    // "note off 0 all" is sent as controller 123, MIDI's All Notes Off, with value 0 on that
    // channel. It must be handled before the pair count check, which would refuse its four tokens.
    if (tokens[3] == "all")
    {
        if (on)
            return "Error: can't use 'all' for note on. Only note off.";
        if (tokens.size() != 4)
            return countError;
        return SendMidiMessages({static_cast<std::uint8_t>(0xB0 + channel), 123, 0});
    }
    // Command, on or off, and channel, then note and velocity pairs, make an odd count of at least
    // five.
    if (tokens.size() < 5 || tokens.size() % 2 == 0)
        return countError;
    const auto status = static_cast<std::uint8_t>((on ? 0x90 : 0x80) + channel);
    // The name table is filled at the first note command that gets this far and kept for later
    // ones. It holds the names from "C-2" to "G8", and each maps back to the number NoteName made
    // it from.
    if (mNoteNumbers.empty())
    {
        mNoteNumbers.reserve(128);
        for (int note = 0; note < 128; ++note)
            mNoteNumbers.emplace(NoteName(note), note);
    }
    std::vector<std::uint8_t> bytes;
    for (std::size_t i = 3; i + 1 < tokens.size(); i += 2)
    {
        const auto note = ParseNote(mNoteNumbers, tokens[i]);
        if (const auto* why = std::get_if<std::string>(&note))
            return "Error: bad note: " + *why;
        const auto velocity = ParseMidiByte(tokens[i + 1], 127);
        if (const auto* why = std::get_if<std::string>(&velocity))
            return "Error: bad velocity: " + *why;
        // "note on 0 C3 100" becomes 90 3C 64. Several pairs make a chord, as they go out in one
        // list.
        bytes.insert(bytes.end(), {status, static_cast<std::uint8_t>(std::get<int>(note)),
                                   static_cast<std::uint8_t>(std::get<int>(velocity))});
    }
    return SendMidiMessages(bytes);
}

std::string RemoteController::Midi(const Tokens& tokens)
{
    // The tokens are joined before reading, so "90 3c 40" and "903c40" mean the same, and where
    // the blanks fall has no effect on how the digits pair up.
    std::string text;
    for (std::size_t i = 1; i < tokens.size(); ++i)
        text += tokens[i];
    if (mHost->StandaloneApplication().GetHost() == nullptr)
        return kStandaloneOnly;
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (text.empty())
        return "Error: empty midi message.";
    // With only hex digits left and their count even, std::stoi below always gets two digits: it
    // can neither throw nor exceed 255.
    if (text.find_first_not_of("0123456789abcdef") != std::string::npos)
        return "Error: bad midi message: " + text;
    if (text.size() % 2 != 0)
        return "Error: bad midi message size (should be even): " + text;
    std::vector<std::uint8_t> bytes;
    bytes.reserve(text.size() / 2);
    for (std::size_t i = 0; i < text.size(); i += 2)
        bytes.push_back(static_cast<std::uint8_t>(std::stoi(text.substr(i, 2), nullptr, 16)));
    return SendMidiMessages(bytes);
}

// Turns a name into an id and its descriptor, or nothing if the instrument has no such parameter.
// With slot 0 the name itself says which part is meant. With slot 1 or 2 the command says it: the
// name is looked up without a part, and the slot is then put into the id.
std::optional<RemoteController::ResolvedParam> RemoteController::ResolveParam(std::size_t slot,
                                                                               const std::string& name) const
{
    const InstrumentId instrument = mHost->Params().GetSlotInstrument(static_cast<std::uint32_t>(slot));
    std::optional<ParamId> id;
    if (slot == 0)
        id = GetParamIdFromSlotParamName(instrument, name);
    else if (std::optional<ParamId> own = GetParamIdFromName(instrument, name))
        id = MakeSlotParamId(*own, static_cast<std::uint32_t>(slot));
    if (!id)
        return std::nullopt;
    // A name may carry any part's prefix: the parameter must belong to a part this instrument has,
    // or a set would answer success for nothing and a get would show a sentinel as a value.
    if (mHost->Params().FindParamInterface(*id) == nullptr)
        return std::nullopt;
    // A result always carries a descriptor that is not null, so callers use the pointer without a
    // test of their own.
    const ParameterDescriptor* descriptor = mHost->Params().GetParamDescriptorById(*id);
    if (descriptor == nullptr)
        return std::nullopt;
    return ResolvedParam{*id, descriptor};
}

std::string RemoteController::SetParams(const Tokens& tokens)
{
    const std::size_t slot = SlotOf(tokens[0]);
    // Every name would be refused as unknown, while the names are right and the parts are missing.
    if (slot != 0 && !HasParts())
        return kNoPartsError;
    // The command name and then name and value pairs make an odd count of at least three.
    if (tokens.size() < 3 || tokens.size() % 2 == 0)
        return ArgumentCountError(tokens[0], GetCommand(tokens[0]).usage);
    // Unlike the MIDI lists, pairs are applied one by one: a refused pair adds its error line to
    // the reply, while those before and after it are still set.
    std::string reply;
    for (std::size_t i = 1; i + 1 < tokens.size(); i += 2)
        reply += SetOneParam(slot, tokens[i], tokens[i + 1]);
    return reply;
}

// The descriptor decides how the token is read: as raw bytes for a data parameter, otherwise as a
// number that is either normalised ("0.5n"), an item index, or a value in the parameter's own
// range. Each answer ends in a newline, because SetParams strings them together.
std::string RemoteController::SetOneParam(std::size_t slot, const std::string& name, const std::string& token)
{
    if (name.empty() || token.empty())
        return "Error: empty argument.\n";
    const std::optional<ResolvedParam> param = ResolveParam(slot, name);
    if (!param)
        return "Error: invalid parameter name: " + name + "\n";
    // The engine plays what the macros make of such a parameter, whatever value it holds: a set
    // would be read back by get and never heard.
    if (mHost->Macros().FindMappingRecord(param->id).IsMacroDrivenDestination())
        return "Error: " + name + " is driven by a macro: set the macro instead.\n";
    const ParameterDescriptor& descriptor = *param->descriptor;
    if (descriptor.mDefaultValue.IsData())
    {
        // For a parameter of fixed size, the length of its default value is the size expected.
        const std::uint64_t size = descriptor.mDefaultValue.GetLength();
        std::string bytes = token;
        if (!descriptor.HasFlag(ParamFlags::VariableSize))
        {
            if (bytes.size() > size)
                return "Error: data is too big for this parameter. Expected Data Size: " + std::to_string(size) + "\n";
            // A shorter token is filled up with zero bytes: with a size of 8, "abc" is stored as
            // those three characters and five zeros. A parameter of variable size takes the token
            // as it is.
            bytes.resize(size, '\0');
        }
        ParamValue value;
        value.SetData(bytes.data(), bytes.size());
        mHost->Changes().SetParamValue(static_cast<std::uint32_t>(kOriginInternal), param->id, value);
        return "\"" + name + "\" -> \"" + token + "\"\n";
    }

    char* end = nullptr;
    // strtof leaves end at the first character it did not use: the start of the token if there was
    // no number at all. It also accepts "inf" and "nan", so the range checks below have to deal
    // with those.
    const float number = std::strtof(token.c_str(), &end);
    // A number, with only the normalised mark after it: "0.5xyz" is no value.
    const std::string_view rest(end);
    if (end == token.c_str() || !(rest.empty() || rest == "n"))
        return "Error: incorrect value for param " + name + ": " + token + "\n";
    // "nan" reads whole as a number: only an "n" after the number marks a normalised value.
    const bool normalisedToken = rest == "n";
    float p = 0.0f;
    if (normalisedToken)
    {
        // Written as a negated "within range" because every comparison with NaN is false: "nann"
        // is refused here, while "number < 0 || number > 1" would let it through. The mapped range
        // below is tested the same way.
        if (!(number >= 0.0f && number <= 1.0f))
            return "Error: bad normalized value for param " + name + ": " + token + "\n";
        p = number;
    }
    else if (descriptor.mDiscrete)
    {
        const std::size_t n = ItemCount(descriptor);
        const std::string badDiscrete = "Error: bad discrete value for param " + name + ": " + token +
                                        ".\nParam has " + std::to_string(n) + " values.\n";
        // Truncating NaN, an infinity or a value beyond int to an index is undefined: refused.
        if (!std::isfinite(number) || std::fabs(number) >= 2147483648.0f)
            return badDiscrete;
        // The fraction is dropped, so "2.7" chooses item 2. With no items, any index is refused
        // below, and n - 1 is never reached with n at 0.
        const long long k = static_cast<long long>(number);
        if (k < 0 || static_cast<std::size_t>(k) >= n)
            return badDiscrete;
        // Spreads the indices evenly over 0..1: with 5 items, index 2 gives 2 / 4 = 0.5. A single
        // item would divide zero by zero, so it is given 0.
        p = n == 1 ? 0.0f : static_cast<float>(k) / static_cast<float>(n - 1);
    }
    else
    {
        const float minimum = descriptor.mMapping.GetMin();
        const float maximum = descriptor.mMapping.GetMax();
        if (!(number >= minimum && number <= maximum))
            return "Error: bad mapped value for param " + name + ": " + token + ".\nShould be between " +
                   std::to_string(minimum) + " and " + std::to_string(maximum) + ".\n";
        p = descriptor.mMapping.PlainToNormalized(number);
    }
    ParamValue value(p);
    mHost->Changes().SetChosenParamValue(static_cast<std::uint32_t>(kOriginInternal), param->id, value);
    if (normalisedToken)
        return "\"" + name + "\" -> " + std::to_string(p) + "n\n";
    // Shows the number as typed and then what was stored: item 2 of 5 answers 2.000000
    // (0.500000n).
    return "\"" + name + "\" -> " + std::to_string(number) + " (" + std::to_string(p) + "n)\n";
}

std::string RemoteController::GetParams(const Tokens& tokens)
{
    const std::size_t slot = SlotOf(tokens[0]);
    if (slot != 0 && !HasParts())
        return kNoPartsError;
    if (tokens.size() < 2)
        return ArgumentCountError(tokens[0], GetCommand(tokens[0]).usage);
    std::string reply;
    // Names are answered one by one, so an unknown name gives an error line among the values of
    // the others.
    for (std::size_t i = 1; i < tokens.size(); ++i)
        reply += GetOneParam(slot, tokens[i]);
    return reply;
}

std::string RemoteController::GetOneParam(std::size_t slot, const std::string& name)
{
    if (name.empty())
        return "Error: empty argument.\n";
    const std::optional<ResolvedParam> param = ResolveParam(slot, name);
    if (!param)
        return "Error: invalid parameter name: " + name + "\n";
    const ParameterDescriptor& descriptor = *param->descriptor;
    if (descriptor.mDefaultValue.IsData())
    {
        // ResolveParam has already found an interface for this id, so asking for it by reference
        // is justified here.
        const ParamValue& value = mHost->Params().GetParamInterface(param->id).GetValue();
        const auto* bytes = reinterpret_cast<const char*>(value.IsFloat() ? nullptr : value.GetData());
        std::string shown;
        // A data parameter may hold a float at the moment: the bytes of that float are then shown,
        // as GetData is not asked of such a value.
        if (value.IsFloat())
        {
            const float number = value.GetFloat();
            shown.assign(reinterpret_cast<const char*>(&number), sizeof(number));
        }
        else
            shown.assign(bytes, static_cast<std::size_t>(value.GetLength()));
        // The bytes are copied by length, not up to the first zero, so the zero padding that
        // SetOneParam adds is part of the answer.
        return name + ": " + shown + "\n";
    }
    const float p = mHost->Params().GetParamFloatValue(param->id);
    // The reply shows an item index or a value in the parameter's range, the same form that a set
    // takes without the "n" mark, and the normalised value in brackets.
    const float shown = descriptor.mDiscrete ? static_cast<float>(DiscreteIndex(descriptor, p))
                                             : descriptor.mMapping.NormalizedToPlain(p);
    return name + ": " + std::to_string(shown) + "(" + std::to_string(p) + ")\n";
}

std::string RemoteController::CompleteCc(const Tokens& tokens, unsigned long index)
{
    // Index 0 is the command name, so 1 is the channel. Controller numbers and values get no
    // suggestions.
    if (index != 1)
        return {};
    std::vector<std::string> channels;
    for (int channel = 0; channel < 16; ++channel)
        channels.push_back(std::to_string(channel));
    return CompleteFromCandidates(tokens.size() > 1 ? tokens[1] : std::string(), channels, true);
}

std::string RemoteController::CompleteNote(const Tokens& tokens, unsigned long index)
{
    // The index may lie just past the last token when a new word is begun: the prefix is then
    // empty.
    const std::string prefix = index < tokens.size() ? tokens[index] : std::string();
    if (index == 1)
        return CompleteFromCandidates(prefix, {"on", "off"}, true);
    if (index != 2)
        return {};
    std::vector<std::string> channels;
    for (int channel = 0; channel < 16; ++channel)
        channels.push_back(std::to_string(channel));
    return CompleteFromCandidates(prefix, channels, true);
}

std::string RemoteController::CompleteSet(const Tokens& tokens, unsigned long index)
{
    // An index equal to the token count is a new word and allowed. Beyond it, the name read at
    // index - 1 for a value would lie outside the list.
    if (index > tokens.size())
        return "Error: internal autocompletion error";
    const std::size_t slot = SlotOf(tokens[0]);
    const std::string token = index < tokens.size() ? tokens[index] : std::string();
    // Names stand at odd positions and their values at even ones, as SetParams reads them.
    if (index % 2 == 1)
        return CompleteParamName(slot, token);
    // At a value's place the reply is a hint, the range and the current value, not a list of
    // candidates. An unknown name or a data parameter gets none.
    const std::optional<ResolvedParam> param = ResolveParam(slot, tokens[index - 1]);
    if (!param || param->descriptor->mDefaultValue.IsData())
        return {};
    const ParameterDescriptor& descriptor = *param->descriptor;
    const float p = mHost->Params().GetParamFloatValue(param->id);
    if (descriptor.mDiscrete)
    {
        // The count is made signed before one is taken off, so an empty item list shows -1 rather
        // than a huge unsigned number.
        const std::size_t n = ItemCount(descriptor);
        return "Range:0..." + std::to_string(static_cast<long long>(n) - 1) +
               "\nCurrent:" + std::to_string(DiscreteIndex(descriptor, p));
    }
    return "Range:" + std::to_string(descriptor.mMapping.GetMin()) + "..." +
           std::to_string(descriptor.mMapping.GetMax()) +
           "\nCurrent:" + std::to_string(descriptor.mMapping.NormalizedToPlain(p));
}

std::string RemoteController::CompleteGet(const Tokens& tokens, unsigned long index)
{
    return CompleteParamName(SlotOf(tokens[0]), index < tokens.size() ? tokens[index] : std::string());
}

std::string RemoteController::CompleteParamName(std::size_t slot, const std::string& prefix)
{
    // Each slot has its own set of names, filled at the first completion that finds descriptors
    // for its instrument and reused from then on. While there are none, the set stays empty and
    // the next completion tries again.
    auto& names = mParamNames[slot];
    if (names.empty())
    {
        std::cout << "Creating param names set." << std::flush;
        if (const ParameterDescriptors* descriptors =
                FindParameterDescriptors(mHost->Params().GetSlotInstrument(static_cast<std::uint32_t>(slot))))
        {
            // Parameter ids come in two runs, both counted from 0: the second run below is told
            // apart by kInternalParamBit set in the id.
            for (std::size_t i = 0; i < descriptors->GetNbVstParams(); ++i)
                names.insert(descriptors->GetDescriptor(static_cast<ParamId>(i)).name);
            for (std::size_t i = 0; i < descriptors->GetNbInternalParams(); ++i)
                names.insert(descriptors->GetDescriptor(static_cast<ParamId>(i) | kInternalParamBit).name);
        }
    }
    // The case-insensitive order keeps the names of one prefix together.
    std::string reply;
    // Names are parted by newlines with none at the end. The walk starts at the first name not
    // below the prefix and stops at the first that doesn't begin with it. An empty prefix lists
    // them all.
    bool first = true;
    for (auto name = names.lower_bound(prefix); name != names.end() && StartsWithIgnoringCase(*name, prefix); ++name)
    {
        if (!first)
            reply += '\n';
        first = false;
        reply += *name;
    }
    return reply;
}

} // namespace Norvane::WrapperLib
