#pragma once

#include "Params/ParamListener.h"

#include <cstdint>
#include <vector>

namespace Norvane::WrapperLib {

// One rule of an instrument's parameter-actions description. Actions are owned by the slot that
// built them and hear about the parameters they watch through the controller's one
// parameter-change path; the writes they make carry their own origin number, so that each can
// tell its own changes from everybody else's.
class IParamAction : public IParamListener
{
public:
    ~IParamAction() override = default;

    // The origin number of the changes this action makes (13 and above).
    std::int32_t GetOriginId() const { return mOriginId; }

    // The parameters whose changes the action wants to hear about; registered once the whole
    // description of the slot is built.
    virtual std::vector<ParamId> GetWatchedParamIds() const { return {}; }

    void OnParamChanged(ParamId, const ParamValue&, std::int32_t) override {}

protected:
    explicit IParamAction(std::int32_t originId) : mOriginId(originId) {}

private:
    std::int32_t mOriginId;
};

} // namespace Norvane::WrapperLib
