#pragma once

#include "DeclarativeUI/NameHash.h"

#include <rapidxml/rapidxml.hpp>
#include <tsl/robin_map.h>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace Norvane::JuceNorvaneLib::DeclarativeUI {

class SShared;

enum class TemplateAttributeType : std::uint8_t
{
    Double = 0,
    String = 1,
    Color = 2,
    Index = 3,
};

// One declared parameter of a component template.
struct TemplateAttribute
{
    std::string mName;
    // Empty when none was declared.
    std::string mDefault;
    TemplateAttributeType mType = TemplateAttributeType::Double;
};

// A reusable block of description: the element whose children are its body (an inherited
// template shares its base's element) and its declared parameters in declaration order. The
// element belongs to a description document that outlives the template table.
struct ComponentTemplate
{
    const rapidxml::xml_node<>* mNode = nullptr;
    std::vector<TemplateAttribute> mAttributes;
};

using ComponentTemplateMap = tsl::robin_map<std::string, ComponentTemplate, NameHash, std::equal_to<>>;

} // namespace Norvane::JuceNorvaneLib::DeclarativeUI

namespace Norvane::JuceNorvaneLib::DeclarativeUI {

// Loads an included description file and gives its root element; the document stays loaded as
// long as the builder needs its elements. The interface builder implements it; failures throw.
class IDescriptionFileLoader
{
public:
    virtual ~IDescriptionFileLoader() = default;
    // fileName has its constants resolved already.
    virtual rapidxml::xml_node<>* LoadDescriptionFile(const std::string& fileName) = 0;
    // The name under which the file is entered in the include stack: one file named two ways
    // must give one name, or a cycle through it is only stopped by the depth limit.
    virtual std::string CanonicalName(const std::string& fileName) { return fileName; }
};

// The values of one template instance: attribute name to value, views into the description.
using TemplateInstanceValues = tsl::robin_map<std::string_view, std::string_view>;

// A constant that a template instance replaced, to be put back afterwards.
struct SavedConstant
{
    enum class Kind : std::uint8_t
    {
        Number = 1,
        String = 2,
        Colour = 3,
    };
    std::string mName;
    Kind mKind = Kind::Number;
    double mNumber = 0.0;
    std::string mText;
    std::uint32_t mColour = 0;
};

// Reads a "templates" element into the context's template table: "template" children (new or
// inherited "id:base") and "template-xml-file" children, whose file's first "templates" element is
// read the same way (inside an include scope, so a file including itself is refused).
void ParseTemplates(const rapidxml::xml_node<>& templates, SShared& context, IDescriptionFileLoader& loader);

// The values of one use: its style's attributes, then its own, except "id" and "predefined-style".
TemplateInstanceValues CollectInstanceValues(const rapidxml::xml_node<>& use, const SShared& context);
// One constant per declared attribute; replaced constants (inside a template body) go to saved.
void DefineTemplateConstants(std::vector<SavedConstant>& saved, SShared& context,
                             const std::vector<TemplateAttribute>& attributes, const TemplateInstanceValues& values);
// Removes them and restores what they replaced; clears saved.
void UndefineTemplateConstants(std::vector<SavedConstant>& saved, SShared& context,
                               const std::vector<TemplateAttribute>& attributes);

} // namespace Norvane::JuceNorvaneLib::DeclarativeUI
