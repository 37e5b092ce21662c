#pragma once

#include "NorvaneProcessor/EngineCacheSettings.h"

namespace Norvane::WrapperLib {

// The settings of the engine cache (the smooth transition between the presets' engines), read and
// written by a caller that needs none of the rest of the processor manager that keeps them.
//
// Threads: the message thread.
class IEngineCacheConfig
{
public:
    virtual const EngineCacheSettings& GetEngineCacheSettings() const = 0;
    virtual void SetEngineCacheSettings(EngineCacheSettings settings) = 0;

protected:
    ~IEngineCacheConfig() = default;
};

} // namespace Norvane::WrapperLib
