#pragma once

// What the picture keyboards share: the plain reading of their numeric attributes, the sorted
// listing of their picture folders and the one-gesture write of a key's note.

#include "DeclarativeUI/IParameterController.h"
#include "Widgets/ButtonControlled.h"
#include "XMLUtils.h"

#include <CLog.h>
#include <CSingleton.h>

#include <rapidxml/rapidxml.hpp>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace Norvane::JuceNorvaneLib::Widgets::KeyboardSupport {

// Leading decimal digits as an int, 0 without any.
inline int PlainInt(const rapidxml::xml_node<>& node, const char* attribute)
{
    const rapidxml::xml_attribute<>* found = node.first_attribute(attribute);
    return found == nullptr ? 0 : static_cast<int>(std::strtol(found->value(), nullptr, 10));
}

inline int RequiredPlainInt(const rapidxml::xml_node<>& node, const char* attribute, const std::string& name,
                            const char* source)
{
    XMLUtils::CheckRequiredAttribute(node.first_attribute(attribute), source, __LINE__, attribute, name);
    return PlainInt(node, attribute);
}

// Sorted by name, so the first bad name reported is always the same one whatever the file system's order.
inline std::vector<juce::File> SortedChildren(const juce::File& folder, int what)
{
    juce::Array<juce::File> found = folder.findChildFiles(what, false);
    std::vector<juce::File> sorted(found.begin(), found.end());
    std::sort(sorted.begin(), sorted.end(),
              [](const juce::File& a, const juce::File& b) { return a.getFileName() < b.getFileName(); });
    return sorted;
}

// value to the key's note parameter as one host gesture, logged under who.
inline void WriteNote(ButtonControlled& key, const char* who, float value)
{
    DeclarativeUI::IParameterController& controller = *key.GetParameterControllerAt(0);
    CSingleton<CLog>::GetInstance().Log("gui_event", CLog::Notice, who, " key clicked, param:", controller.GetName(),
                                        " velocity:", value);
    controller.BeginEdit();
    key.SetParamValueById(static_cast<int>(key.GetParamIdFromIdx(0)), true, value);
    controller.EndEdit();
}

} // namespace Norvane::JuceNorvaneLib::Widgets::KeyboardSupport
