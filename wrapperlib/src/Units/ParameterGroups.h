#pragma once

#include "Params/ParamIds.h"

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Norvane::WrapperLib {

struct ParameterDescriptor;

// One named section of a group: the host parameters it holds, each with its name shortened by the
// group and section words.
struct ParameterSection
{
    std::string mName;
    std::vector<std::pair<ParamId, std::string>> mEntries;
};

struct ParameterGroup
{
    std::string mName;
    std::vector<ParameterSection> mSections;
};

// The description of a slot-0 host parameter by id (null when it has none).
using ParamDescriptorLookup = std::function<const ParameterDescriptor*(ParamId)>;

// Which text of a description names its parameter in the groups: the host's unit tree shows the
// description's name, NKS hosts the display name.
enum class ParameterNameSource
{
    Name,
    DisplayName,
};

// The host parameters 0..count-1 of slot 0 arranged into groups of sections, in the order the
// host's unit tree and the NKS texts show them: "Master" first, "Main" first within a group.
std::vector<ParameterGroup> BuildParameterGroups(std::size_t hostParamCount, const ParamDescriptorLookup& lookup,
                                                 ParameterNameSource names = ParameterNameSource::Name);

// When name begins with prefix, the rest (trimmed of white space) replaces it, unless that rest is
// empty or begins with a digit ("Filter 2" keeps its number).
void StripLeadingPrefix(std::string& name, std::string_view prefix);

} // namespace Norvane::WrapperLib
