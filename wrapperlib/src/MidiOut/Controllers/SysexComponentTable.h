#pragma once

#include <rapidxml/rapidxml.hpp>

#include <memory>
#include <string>
#include <string_view>

namespace Norvane::WrapperLib {

class SysexComponent;
class SysexShared;

// The component of a screen-description tag, made from its title and, for the kinds that read
// them, the element's own attributes; null for a tag that names no component.
std::unique_ptr<SysexComponent> CreateSysexComponent(std::string_view tag, const std::string& title,
                                                     const rapidxml::xml_node<>& element, SysexShared& shared);

} // namespace Norvane::WrapperLib
