/*
 * Packs preset paths and an optional origin into one juce::var object, and reads each of them back
 * out of whatever description a drag delivers.
 */
#include "PresetBrowser/Views/PresetsDrag.h"

namespace Norvane::JuceNorvaneLib::Browser::Views {

namespace {
const juce::Identifier kPresets{"presets"};
const juce::Identifier kOrigin{"origin"};
} // namespace

juce::var MakePresetsDragDescription(const std::vector<std::string>& paths, const std::string& origin)
{
    juce::Array<juce::var> list;
    for (const std::string& path : paths)
        list.add(juce::String(path));
    // The returned var holds a counted reference to this object, which is deleted with the last
    // var that refers to it.
    auto* object = new juce::DynamicObject();
    object->setProperty(kPresets, list);
    if (!origin.empty())
        object->setProperty(kOrigin, juce::String(origin));
    return juce::var(object);
}

std::string ReadPresetsDragOrigin(const juce::var& description)
{
    // A description that is a bare string is taken as the origin itself.
    if (description.isString())
        return description.toString().toStdString();
    return description.getProperty(kOrigin, {}).toString().toStdString();
}

std::vector<std::string> ReadPresetsDragDescription(const juce::var& description)
{
    std::vector<std::string> paths;
    // getArray gives null for an absent or non-array property, so a foreign description yields an
    // empty list.
    if (const juce::Array<juce::var>* list = description.getProperty(kPresets, {}).getArray())
        for (const juce::var& path : *list)
            if (path.isString() && path.toString().isNotEmpty())
                paths.push_back(path.toString().toStdString());
    return paths;
}

} // namespace Norvane::JuceNorvaneLib::Browser::Views
