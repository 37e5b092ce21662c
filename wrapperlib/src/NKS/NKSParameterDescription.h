#pragma once

#include "NKS/NKSMetadata.h"
#include "Params/ParamIds.h"

#include <pluginterfaces/base/ftypes.h>
#include <pluginterfaces/base/ibstream.h>

#include <string>
#include <utility>
#include <vector>

namespace Norvane::WrapperLib {

class INKSParameterSource;

// The instrument's parameters as an NKS host shows them: the performance page (at most eight
// controls, read from the performance MIDI layout) and the navigation groups, by display names;
// the metadata blob that carries both with each parameter's display attributes; and the same
// description as a text file for the sound designers. It reaches the instrument only through the
// source it is handed.
//
// Threads: the message thread; WriteMetadata on the host's thread that asks for the metadata.
class NKSParameterDescription
{
public:
    // The source outlives the description.
    explicit NKSParameterDescription(const INKSParameterSource& source) : mSource(source) {}

    // The performance layout's controllers in their fixed order, each named by its parameter's
    // short display name (else its display name); the factory layout first, then the user's of
    // that name, else the default layout.
    std::vector<nks::NKSParameter> GetPerformanceParameters() const;
    // The same as (id, name) pairs.
    std::vector<std::pair<ParamId, std::string>> GetPerformanceEntries() const;
    // Slot 0's host parameters by group and section, by display names; none while slot 0 has no
    // descriptions.
    std::vector<nks::NKSGroup> GetGroups() const;
    nks::NKSMetadata BuildMetadata() const;
    // The metadata blob into the stream: kResultOk when the whole blob was written, kResultFalse
    // otherwise (logged).
    Steinberg::tresult WriteMetadata(Steinberg::IBStream* stream) const;
    // The performance controls and the groups as text into "<instrument>_NKS2.txt" on the user's
    // desktop, where the sound designers pick it up; false when it could not be written.
    bool WriteDescription() const;
    // The same file in that folder.
    bool WriteDescriptionInto(const std::string& folder) const;

private:
    const INKSParameterSource& mSource;
};

} // namespace Norvane::WrapperLib
