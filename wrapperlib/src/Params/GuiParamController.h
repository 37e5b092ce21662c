#pragma once

#include "Params/ParamChangeOrigin.h"
#include "Params/ParamIds.h"
#include "Params/ParamListener.h"
#include "Params/ParamValue.h"

#include <cstdint>

namespace juce {
class Component;
}

namespace Norvane::WrapperLib {

class IParamManager;

// Base of the controllers that bind one widget to one parameter. It listens to its parameter under
// the origin number the param manager handed out, and never hears back its own writes.
class GuiParamController : public IParamListener
{
public:
    // The controller core's origin of a value shown but not stored.
    static constexpr ParamChangeOrigin kGhostOrigin = kOriginMidiTakeover;

    GuiParamController(IParamManager& manager, ParamId id, juce::Component* component);
    ~GuiParamController() override;
    GuiParamController(const GuiParamController&) = delete;
    GuiParamController& operator=(const GuiParamController&) = delete;

    void OnParamChanged(ParamId id, const ParamValue& value, std::int32_t origin) override;

    IParamManager& GetParamManager() const { return mParamManager; }
    ParamId GetParamId() const { return mParamId; }
    std::int32_t GetOriginId() const { return mOriginId; }
    juce::Component* GetComponent() const { return mComponent; }

protected:
    // The bound parameter took a new value from someone else.
    virtual void OnValueChanged(ParamId id, const ParamValue& value) = 0;
    // A value to show without storing it.
    virtual void OnGhostValue(ParamId /*id*/, const ParamValue& /*value*/) {}

private:
    IParamManager& mParamManager;
    ParamId mParamId;
    std::int32_t mOriginId;
    juce::Component* mComponent;
};

} // namespace Norvane::WrapperLib
