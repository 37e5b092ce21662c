/*
 * Turns the parameters of an element into a role-ordered id list and builds the binding from it,
 * so that an entry's index is its role. Titles are matched to the expected names when there are
 * any, otherwise position decides.
 */
#include "DeclarativeUI/IViewControlledWithParamList.h"

#include "CException.h"

#include <algorithm>

namespace Norvane::JuceNorvaneLib::DeclarativeUI {

namespace {

constexpr const char* kClass = "IViewControlledWithParamList";

} // namespace

std::vector<std::uint32_t> IViewControlledWithParamList::IdsByRole(const ParamAttributesWithExpectedNames& parameters)
{
    const auto& expected = parameters.mExpectedNames;
    const auto& ids = parameters.mAttributes.mParamIds;
    const auto& titles = parameters.mAttributes.mParamNames;
    // Roles that nobody fills keep kNoParam, so the result has one element per expected name.
    std::vector<std::uint32_t> byRole(expected.size(), kNoParam);
    if (titles.empty())
    {
        if (ids.size() > expected.size())
            throw CException(std::string(kClass) + " : param count and param name incompatible", __FILE__, __LINE__);
        // One untitled id 5 for two roles gives 5, kNoParam.
        std::copy(ids.begin(), ids.end(), byRole.begin());
        return byRole;
    }
    // Equal sizes make ids[i] valid for each title in the loop below.
    if (titles.size() != ids.size())
        throw CException(std::string(kClass) + " : param count and param name incompatible", __FILE__, __LINE__);
    for (std::size_t i = 0; i < titles.size(); ++i)
    {
        const auto role = std::find(expected.begin(), expected.end(), titles[i]);
        if (role == expected.end())
            throw CException(std::string(kClass) + " : unsupported parameter " + titles[i], __FILE__, __LINE__);
        // Expected A, B with the single title B and id 7 gives kNoParam, 7; if a title occurs
        // twice, the later id wins.
        byRole[static_cast<std::size_t>(role - expected.begin())] = ids[i];
    }
    return byRole;
}

// IdsByRole is static because it runs before the base exists. Unfilled roles still count as ids,
// so a generator is needed as soon as one role is expected. The owner is null, so entries have no
// MIDI marking.
IViewControlledWithParamList::IViewControlledWithParamList(IParameterControllerGenerator* generator,
                                                           const ParamAttributesWithExpectedNames& parameters)
    : IViewControlled(generator, IdsByRole(parameters), nullptr)
{
}

// A role index beyond the list also yields kNoParam and so throws like an unfilled role.
void IViewControlledWithParamList::CheckRequiredParam(const IViewControlled& list, const std::string& name,
                                                      std::size_t role)
{
    if (list.GetParamIdFromIdx(static_cast<int>(role)) == kNoParam)
        throw CException(name + ": Missing required parameter " + ".", __FILE__, __LINE__);
}

} // namespace Norvane::JuceNorvaneLib::DeclarativeUI
