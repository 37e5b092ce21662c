#pragma once

// The names a host shows for the instrument's parameters, read from the bundle's description:
// the tests name parameters by their code names ("FREQ_FILTRE1"), which never change, and find
// them under the display names the host shows ("Filter 1 Cutoff").

#include <juce_core/juce_core.h>

#include <functional>
#include <map>
#include <memory>
#include <string>

namespace HostParameterNames {

// Each described parameter's code name with its display name, for those that have one.
inline const std::map<std::string, std::string>& DisplayNames(const std::string& bundle)
{
    static const std::map<std::string, std::string> names = [&bundle] {
        std::map<std::string, std::string> read;
        const std::unique_ptr<juce::XmlElement> root =
            juce::XmlDocument::parse(juce::File(bundle + "/Contents/Resources/Tarsel3.xml"));
        std::function<void(const juce::XmlElement&)> walk = [&](const juce::XmlElement& node) {
            for (const juce::XmlElement* child : node.getChildIterator())
            {
                if (child->hasTagName("param") && child->getStringAttribute("display_name").isNotEmpty())
                    read[child->getStringAttribute("name").toStdString()] =
                        child->getStringAttribute("display_name").toStdString();
                walk(*child);
            }
        };
        if (root != nullptr)
            walk(*root);
        return read;
    }();
    return names;
}

// The title a host shows for a parameter: its display name, or the name itself when the
// description gives none (the controller's own parameters, names that already are titles).
inline std::string HostTitleOf(const std::string& bundle, const std::string& codeName)
{
    const std::map<std::string, std::string>& names = DisplayNames(bundle);
    const auto found = names.find(codeName);
    return found == names.end() ? codeName : found->second;
}

} // namespace HostParameterNames
