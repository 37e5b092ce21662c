/*
 * Rebuilds the host's unit tree by clearing the site's tables, then combining slot 0's
 * program-change id, grouped descriptions and host parameters.
 */
#include "Units/UnitTree.h"

#include "Units/IUnitTreeSite.h"
#include "Units/ParameterGroups.h"
#include "Units/UnitsAndProgramLists.h"

#include <cstddef>
#include <optional>
#include <vector>

namespace Norvane::WrapperLib {

void UnitTree::Build()
{
    Clear();
    UnitsAndProgramLists::Build(mSite.Tables(), mSite.FirstProgramChangeId(), ParameterGroups(),
                                [this](ParamId id) { return mSite.FindHostParameter(id); });
}

std::vector<ParameterGroup> UnitTree::ParameterGroups() const
{
    const std::optional<std::size_t> count = mSite.HostParamCount();
    // Without groups, Build still adds the root and any program-change units.
    if (!count)
        return {};
    return BuildParameterGroups(*count, [this](ParamId id) { return mSite.FindDescriptor(id); });
}

void UnitTree::Clear()
{
    mSite.Tables().Clear();
}

} // namespace Norvane::WrapperLib
