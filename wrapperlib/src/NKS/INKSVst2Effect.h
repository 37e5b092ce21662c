#pragma once

struct AEffect;

namespace Norvane::WrapperLib {

// What the NKS channel needs of the VST2 effect that wraps the plug-in.
//
// Threads: whichever host thread sends or asks; the effect answers from settled state.
class INKSVst2Effect
{
public:
    virtual AEffect* GetAEffect() = 0;
    virtual bool HasEditor() const = 0;
    // True when the host answers the capability query with any non-zero value.
    virtual bool CanHostDo(const char* capability) const = 0;

protected:
    ~INKSVst2Effect() = default;
};

} // namespace Norvane::WrapperLib
