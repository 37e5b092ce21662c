#pragma once

#include "Params/ParamChangeOrigin.h"

#include <cstdint>

namespace Norvane::WrapperLib {

class BaseParameter;

// The rules the reserved commands read their parameters by, shared with the parts they hand the
// commands on to (the hardware's commands, the NKS key lights), so that those read them here
// instead of asking the reserved commands back. Pure; any thread the caller's parameters allow.
namespace ReservedCommandRules {

// The item of a value among the parameter's items: 0 for a list of none, and without a parameter.
std::int32_t ItemIndexOf(const BaseParameter* parameter, float value);

// Origins the browsing commands ignore: everything but the host, MIDI and recorded macros, and
// every origin while the editor's preset save dialog shows. The dialog is asked only when the
// origin alone does not decide.
template <typename SaveDialogShowing>
bool IsCommandOriginIgnored(std::int32_t origin, const SaveDialogShowing& saveDialogShowing)
{
    return origin > kOriginMacroRecorded ||
           (origin != kOriginHost && origin != kOriginMidiController && origin != kOriginMacroRecorded) ||
           saveDialogShowing();
}

} // namespace ReservedCommandRules

} // namespace Norvane::WrapperLib
