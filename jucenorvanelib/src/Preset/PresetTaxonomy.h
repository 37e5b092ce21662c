#pragma once

#include <map>
#include <string>
#include <vector>

namespace Norvane::JuceNorvaneLib {

// Type name to its subtypes, and characteristic group to its allowed values; one table for
// instruments, one for effects. Iterated in key order.
using SubtypesByType = std::map<std::string, std::vector<std::string>>;
using CharacteristicGroups = std::map<std::string, std::vector<std::string>>;

const SubtypesByType& GetSubtypesByTypeTable(bool effect);
const CharacteristicGroups& GetCharacteristicGroups(bool effect);

// Appends name to the category's list, creating the category; duplicates are kept.
void AddCharacteristic(const std::string& name, const std::string& category,
                       std::map<std::string, std::vector<std::string>>& characteristics);

// 0 valid, 1 empty, 2 starts or ends with a space, 3 with a dot, 4 reserved by the system.
int CheckNameValidity(const std::string& name);
// The user-facing text of a CheckNameValidity code for a kind of name ("bank", "preset", or empty).
std::string GetNameValidityMessage(const std::string& kind, int code);

// Issues of a preset check, grouped by code.
class ValidationReport
{
public:
    void AddIssue(int code, const std::string& text) { mIssues[code].push_back(text); }
    const std::map<int, std::vector<std::string>>& Issues() const { return mIssues; }

private:
    std::map<int, std::vector<std::string>> mIssues;
};

} // namespace Norvane::JuceNorvaneLib
