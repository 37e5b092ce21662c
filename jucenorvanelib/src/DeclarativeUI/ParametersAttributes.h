#pragma once

#include <rapidxml/rapidxml.hpp>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Norvane::JuceNorvaneLib::DeclarativeUI {

class IParameterControllerGenerator;
class SShared;

// The parameter attributes of a widget element, read before the widget is made: which parameters
// it binds ("param", "multi-param" over "param-idx-min".."param-idx-max", "multiple_params" and
// "params" children, also from its predefined style), its tooltip options and the generator of
// its parameter controllers.
struct SParameterAttribute
{
    static constexpr std::uint32_t kNoParam = 0xFFFFFFFFu;

    std::string mParamName;
    std::uint32_t mParamId = kNoParam;
    bool mIsInternal = false;
    std::vector<std::uint32_t> mParamIds;
    std::vector<std::string> mParamNames;
    bool mShowTooltip = true;
    // 0 false, 1 true, 2 not given.
    std::int32_t mTooltipPopup = 2;
    bool mTooltipDescription = true;
    IParameterControllerGenerator* mGenerator = nullptr;
};

// One parameter attribute read.
struct SParamRef
{
    std::string mParamName;
    std::uint32_t mParamId = SParameterAttribute::kNoParam;
    bool mIsInternal = false;
};

// The most parameters one "multi-param" range may name: a range is a loop over its indexes, so a
// mistyped bound must not run for billions of steps.
inline constexpr std::int64_t kMaxMultiParamCount = 4096;

// Reads everything above from the element (never null) of the widget named componentName;
// attributeName is the single-parameter attribute ("param"). Every failure is an exception (a
// reversed "multi-param" range a std::length_error, the others CException); nothing is logged.
SParameterAttribute ReadParametersAttributes(const rapidxml::xml_node<>* node, const std::string& componentName,
                                             SShared& shared, std::string_view attributeName);

// The parameter that one attribute of node names (its value with constants resolved); the node's
// own "internal" attribute says whether it is an internal parameter.
SParamRef ReadParameterAttribute(const rapidxml::xml_node<>* node, const std::string& componentName,
                                 const rapidxml::xml_attribute<>* attribute, SShared& shared);

// The id of a parameter name through the context's resolver; a name it does not know is an error
// with the context's strict ids, otherwise read as a decimal number (leading digits), else -1.
std::uint32_t ResolveParamId(const std::string& componentName, const SShared& shared, const std::string& paramName,
                             bool& isInternal);

// The parameters of the node's "multiple_params" children in their order, "-1" giving an unbound
// position (kNoParam) that a strict build would otherwise refuse, for widgets whose parameters
// are roles by position; without such children, the node's parameter attributes.
std::vector<std::uint32_t> ReadParameterRoles(const rapidxml::xml_node<>& node, const std::string& componentName,
                                              SShared& shared);

// Appends the parameters of the "multiple_params" and "params" children of the node's style, then
// of the node. A titled "multiple_params" of the node replaces the one of the same title from its
// style; two of the node's own with one title are refused as a typo.
void AddMultipleParameterNodes(const rapidxml::xml_node<>* node, const std::string& componentName, SShared& shared,
                               std::vector<std::uint32_t>& ids, std::vector<std::string>& names);

} // namespace Norvane::JuceNorvaneLib::DeclarativeUI
