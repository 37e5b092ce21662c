#pragma once

#include "NorvaneProcessor/EngineCacheSettings.h"
#include "actions/IParamAction.h"

#include <rapidxml/rapidxml.hpp>

namespace Norvane::WrapperLib {

class ActionsBuildContext;

// The "engine_cache" rule of an instrument: how many engine processors of each kind the processor
// manager keeps ready, its total capacity and how presets change over between engines. It reacts
// to no parameter; the processing set-up copies its settings into the processor manager.
class EngineCache : public IParamAction
{
public:
    static constexpr const char* kTag = "engine_cache";

    // Throws Norvane::CException for an unknown processor name, an unknown transition kind or a
    // missing or malformed attribute.
    EngineCache(std::int32_t originId, const rapidxml::xml_node<>& node, const ActionsBuildContext& context);

    const EngineCacheSettings& GetSettings() const { return mSettings; }
    bool IsSmoothTransition() const { return mSmoothTransition; }

private:
    EngineCacheSettings mSettings;
    bool mSmoothTransition = false;
};

} // namespace Norvane::WrapperLib
