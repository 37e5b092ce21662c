#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

// The NKS parameter metadata: what an NKS host shows of the parameters (display attributes, the
// performance page, the navigation groups), its checks and its MessagePack blob.
namespace Norvane::WrapperLib::nks {

struct NKSParameter
{
    std::int32_t id = -1;
    std::string name;

    bool operator==(const NKSParameter&) const = default;
};

struct NKSSection
{
    std::string name;
    std::vector<NKSParameter> parameters;

    bool operator==(const NKSSection&) const = default;
};

struct NKSGroup
{
    std::string name;
    std::vector<NKSSection> sections;

    bool operator==(const NKSGroup&) const = default;
};

struct NKSParameterAttributes
{
    std::uint8_t type = 0;
    std::uint8_t style = 0;
    std::uint32_t valueCount = 0;
    std::vector<std::string> displayValues;

    bool operator==(const NKSParameterAttributes&) const = default;
};

struct NKSMetadata
{
    // Ordered by id, so that the checks report the same entry and the blob is the same every time.
    std::map<std::int32_t, NKSParameterAttributes> attributes;
    std::vector<NKSSection> performanceMode;
    std::vector<NKSGroup> groups;
};

struct NKSValidationResult
{
    std::int32_t code = 0;
    std::string message;

    bool IsValid() const { return code == 0; }
};

namespace metadata {

// Result codes of the checks.
enum Code : std::int32_t
{
    kValid = 0,
    kInvalidStyle = 2,
    kNoValueCount = 3,
    kInconsistentValueCount = 4,
    kDiscreteLowerBound = 5,
    kDiscreteUpperBound = 6,
    kIconStyleWithoutDisplayValues = 7,
    kNoPerformanceMode = 9,
    kUnnamedGroup = 10,
    kUnnamedSection = 11,
    kSectionWithoutValidId = 12,
};

NKSValidationResult Validate(const NKSMetadata& metadata);

// Validates, then replaces `out` with the packed blob; on a failed check `out` is left alone.
// Throws std::runtime_error when the packer refuses a value (a type above 4, a style above 7, a
// container beyond 2^32 - 1 elements).
NKSValidationResult Write(const NKSMetadata& metadata, std::vector<std::uint8_t>& out);

// printf-style text; throws std::runtime_error "Formatting error" when the result is empty.
std::string FormatMessage(const char* format, ...) __attribute__((format(printf, 1, 2)));

} // namespace metadata

} // namespace Norvane::WrapperLib::nks
