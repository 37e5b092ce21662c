#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace Norvane::JuceNorvaneLib {

// Type name to its subtypes, and characteristic group to its allowed values; one table for
// instruments, one for effects. Iterated in key order.
using SubtypesByType = std::map<std::string, std::vector<std::string>>;
using CharacteristicGroups = std::map<std::string, std::vector<std::string>>;

const SubtypesByType& GetSubtypesByTypeTable(bool effect);
const CharacteristicGroups& GetCharacteristicGroups(bool effect);

// The first type, in key order, whose list holds subtype (so effect "Doubler" is a "Delay").
std::optional<std::string> FindTypeOfSubtype(const SubtypesByType& table, const std::string& subtype);
// names with the table's subtypes of type that it lacks, sorted without case (as the database's
// list of a type's subtypes is shown).
std::vector<std::string> WithTableSubtypes(std::vector<std::string> names, const std::string& type, bool effect);
// The instrument types in the order they are shown.
const std::vector<std::string>& GetInstrumentTypeDisplayOrder();
// The types of present that the display order knows, in that order; other names are dropped.
std::vector<std::string> OrderTypesForDisplay(const std::set<std::string>& present);

inline constexpr const char* FactoryBankName = "Factory";
inline constexpr const char* VintageFactoryBankName = "Vintage Factory";
// The banks that hold an instrument's factory content (exact, case-sensitive names).
const std::vector<std::string>& GetFactoryBanks(std::int64_t instrumentId);
bool IsFactoryBank(std::int64_t instrumentId, const std::string& bank);

// Appends name to the category's list, creating the category; duplicates are kept.
void AddCharacteristic(const std::string& name, const std::string& category,
                       std::map<std::string, std::vector<std::string>>& characteristics);

// The longest name a file or folder may take, in bytes.
inline constexpr std::size_t kMaxFileNameBytes = 255;
// 0 valid, 1 empty, 2 starts or ends with a space, 3 with a dot, 4 reserved by the system, 6 longer
// than kMaxFileNameBytes: no file or folder can take it.
int CheckNameValidity(const std::string& name);
// The user-facing text of a CheckNameValidity code for a kind of name ("bank", "preset", or empty).
std::string GetNameValidityMessage(const std::string& kind, int code);

// Why a name cannot be given to what the user writes, as the save dialog tells it.
struct NameRefusal
{
    std::string mTitle;
    std::string mMessage;
};
// The naming rules of every path that writes a preset (the save dialog, the console, an import, a copy to a bank, a
// move or a bank rename): the bank passes CheckNameValidity, and the factory bank's name, in any case, is reserved
// unless the preset written may be a factory preset (sound-design mode). Nothing when the bank may be written.
std::optional<NameRefusal> RefuseBankName(const std::string& bank, bool factoryAllowed);
// RefuseBankName, then CheckNameValidity of the preset's name.
std::optional<NameRefusal> RefusePresetNames(const std::string& bank, const std::string& name, bool factoryAllowed);


} // namespace Norvane::JuceNorvaneLib
