#pragma once

#include <cstdint>

namespace Norvane::WrapperLib {

class INKSKeyLightsSite;

// The colours an NKS host shows on its keyboard for the instrument's keyboard settings: playable
// range, per-note colours, split, bass and MIDI zones, read from slot 0's reserved state
// parameters through the site it is handed.
//
// Threads: message thread only.
class NKSKeyLights
{
public:
    explicit NKSKeyLights(INKSKeyLightsSite& site) : mSite(site) {}

    // The key lights for a keyboard parameter that changed; -1 sends them all.
    void Update(std::int32_t id);

private:
    INKSKeyLightsSite& mSite;
};

} // namespace Norvane::WrapperLib
