#pragma once

#include "Params/ParamIds.h"
#include "XMLUtils.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace Norvane::WrapperLib {

class ActionsParameterControllerGenerator;
class IActionsController;

// The shared context of one actions description while its actions are built: constants, the
// syntax switch, where the description lives and how parameter names become ids.
class ActionsBuildContext : public XMLUtils::IConstantsContext
{
public:
    const stlutils::StringConstants& GetStringConstants() const override { return mStringConstants; }
    const ConstantsHashMap& GetNumericConstants() const override { return mNumericConstants; }
    bool UsesConstantReferences() const override { return mUsesConstantReferences; }

    // 0xFFFFFFFF for a name the slot's instrument does not have.
    ParamId ResolveParamName(const std::string& name) const
    {
        return mParamNameToId ? mParamNameToId(name) : kNoParamId;
    }

    stlutils::StringConstants mStringConstants;
    ConstantsHashMap mNumericConstants;
    // Set from the description's syntax version (above 1).
    bool mUsesConstantReferences = false;
    std::string mResourcesFolder;
    std::function<ParamId(const std::string&)> mParamNameToId;
    // The processor id of an engine processor instance name; none when the name is unknown.
    std::function<std::optional<std::int32_t>(const std::string&)> mProcessorNameToId;
    IActionsController* mController = nullptr;
    ActionsParameterControllerGenerator* mGenerator = nullptr;
    std::uint32_t mSlot = 0;
    InstrumentId mInstrumentId = 0;
};

} // namespace Norvane::WrapperLib
