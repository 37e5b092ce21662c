#pragma once

// The instrument's state as a host keeps it, read back as the host tests need it: JUCE's VST3
// hosting wraps the component's state (the instrument's text archive) with the controller's.

#include <juce_audio_processors/juce_audio_processors.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace HostStateText {

// The component's own state: the instrument's archive of names and values.
inline std::string ComponentState(juce::AudioPluginInstance& instance)
{
    juce::MemoryBlock block;
    instance.getStateInformation(block);
    const std::unique_ptr<juce::XmlElement> xml =
        juce::AudioProcessor::getXmlFromBinary(block.getData(), static_cast<int>(block.getSize()));
    const juce::XmlElement* component = xml != nullptr ? xml->getChildByName("IComponent") : nullptr;
    juce::MemoryBlock bytes;
    if (component == nullptr || !bytes.fromBase64Encoding(component->getAllSubText()))
        return {};
    return {static_cast<const char*>(bytes.getData()), bytes.getSize()};
}

// The text the archive keeps right after a text ("<length> <text>"); empty when it has none.
inline std::string ArchivedTextAfter(const std::string& archive, const std::string& text)
{
    std::size_t at = archive.find(" " + std::to_string(text.size()) + " " + text + " ");
    if (at == std::string::npos)
        return {};
    at += std::to_string(text.size()).size() + text.size() + 3;
    const std::size_t space = archive.find(' ', at);
    if (space == std::string::npos || space == at)
        return {};
    const std::size_t length = std::stoul(archive.substr(at, space - at));
    return archive.substr(space + 1, length);
}

// The number the archive keeps right after a name (a parameter's value: "<length> <name> <value>");
// none when it has none.
inline std::optional<double> ArchivedNumberAfter(const std::string& archive, const std::string& name)
{
    const std::string key = " " + std::to_string(name.size()) + " " + name + " ";
    const std::size_t at = archive.find(key);
    if (at == std::string::npos)
        return std::nullopt;
    const std::size_t from = at + key.size();
    const std::string token = archive.substr(from, archive.find_first_of(" \n", from) - from);
    char* end = nullptr;
    const double value = std::strtod(token.c_str(), &end);
    if (token.empty() || end != token.c_str() + token.size())
        return std::nullopt;
    return value;
}

// The assignments of the MIDI configuration an archive keeps, each as its attributes
// ("controller=\"20\" paramid=\"280\" channel=\"0\""), in the configuration's order.
inline std::vector<std::string> MidiAssignments(const std::string& archive)
{
    const std::string config = ArchivedTextAfter(archive, "__STATE__RESERVED__MIDICONFIG");
    const std::string opening = "<assignment ";
    std::vector<std::string> assignments;
    for (std::size_t at = config.find(opening); at != std::string::npos; at = config.find(opening, at + 1))
    {
        const std::size_t from = at + opening.size();
        assignments.push_back(config.substr(from, config.find_first_of("/>", from) - from));
    }
    return assignments;
}

} // namespace HostStateText
