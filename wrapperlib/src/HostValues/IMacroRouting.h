#pragma once

#include "Params/ParamIds.h"
#include "Params/ParamValue.h"

#include <cstdint>
#include <optional>

namespace Norvane::WrapperLib {

struct ParameterDescriptor;

// What the road of parameter changes and the edit history ask of the macros: which parameters the
// macros drive or move, which parameter the host records an edit under, and the hand-over of an
// applied change to the macros. Threads: the message thread.
class IMacroRouting
{
public:
    // A destination a macro drives: the host never records the values the macros give it (its
    // automation would fight them); a musician's own turn of it is an edit like any other.
    virtual bool IsMacroDriven(ParamId id) const = 0;
    virtual bool IsMacroSource(ParamId id) const = 0;
    // The first destination of the source's mappings (of the first `mappings`) that has one.
    virtual std::optional<ParamId> FirstDestinationOf(ParamId source, std::uint64_t mappings) const = 0;
    // The host parameter an edit of id is recorded under (id itself, a mirrored control's target, a
    // mapping slot's destination for its curve points and bounds); kNoParamId for none.
    virtual ParamId HostEditParamId(const ParameterDescriptor& descriptor, ParamId id) const = 0;
    // While the macros' mappings are read again (their writes are no edits of the sound): the
    // controller's reload of them, or the manager's own.
    virtual bool IsReloadingMappings() const = 0;
    virtual bool IsManagerLoadingMappings() const = 0;
    // The applied change by the descriptor's mapping roles.
    virtual void HandChangeToMacros(std::uint32_t origin, ParamId id, const ParamValue& value,
                                    const ParameterDescriptor& descriptor) = 0;

protected:
    ~IMacroRouting() = default;
};

} // namespace Norvane::WrapperLib
