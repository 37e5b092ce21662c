/*
 * Reads the parameters bound to an element and puts their ids in TipRole order, refusing an
 * element that lacks a needed one.
 */
#include "Widgets/ListsMeters/TipParameters.h"

#include "DeclarativeUI/IViewControlledWithParamList.h"

#include <CException.h>

namespace Norvane::JuceNorvaneLib::Widgets {

TipParameters ReadTipParameters(const rapidxml::xml_node<>& node, const std::string& name,
                                DeclarativeUI::SShared& shared, std::size_t roleCount)
{
    // The order must match TipRole, since a role is used as the index of its title.
    static const std::vector<std::string> kTitles = {"highlight-on", "highlight-edit", "highlight-hover",
                                                     "highlighted-region"};
    // roleCount may be at most 4, the size of kTitles; 3 leaves out "highlighted-region".
    const std::vector<std::string> titles(kTitles.begin(), kTitles.begin() + static_cast<std::ptrdiff_t>(roleCount));
    const DeclarativeUI::ParamAttributesWithExpectedNames parameters{
        DeclarativeUI::ReadParametersAttributes(&node, name, shared, "param"), titles};
    TipParameters tips{DeclarativeUI::IViewControlledWithParamList::IdsByRole(parameters),
                       parameters.mAttributes.mGenerator};
    // Pads a short list with kNoParam, so the loop can index each role and one test finds the
    // missing ones.
    tips.mIds.resize(roleCount, DeclarativeUI::IViewControlled::kNoParam);
    for (std::size_t role = 0; role < roleCount; ++role)
        if (tips.mIds[role] == DeclarativeUI::IViewControlled::kNoParam)
            throw CException(name + ": Missing required parameter " + titles[role] + ".",
                             "DeclarativeUI/IViewControlledWithParamList", __LINE__);
    return tips;
}

} // namespace Norvane::JuceNorvaneLib::Widgets
