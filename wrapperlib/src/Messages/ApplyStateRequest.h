#pragma once

#include "Preset/PresetData.h"

#include <juce_events/juce_events.h>

#include <utility>

namespace Norvane::WrapperLib {

// A restored state on its way to the message thread. It carries its own copy of the record: the
// instrument's record may be replaced by the next setState before this one is applied.
class ApplyStateRequest final : public juce::Message
{
public:
    explicit ApplyStateRequest(JuceNorvaneLib::PresetData record) : mRecord(std::move(record)) {}
    const JuceNorvaneLib::PresetData mRecord;
};

} // namespace Norvane::WrapperLib
