#include "PresetBrowser/Views/PresetsDrag.h"

namespace Norvane::JuceNorvaneLib::Browser::Views {

namespace {
const juce::Identifier kPresets{"presets"};
}

juce::var MakePresetsDragDescription(const std::vector<std::string>& paths)
{
    juce::Array<juce::var> list;
    for (const std::string& path : paths)
        list.add(juce::String(path));
    auto* object = new juce::DynamicObject();
    object->setProperty(kPresets, list);
    return juce::var(object);
}

std::vector<std::string> ReadPresetsDragDescription(const juce::var& description)
{
    std::vector<std::string> paths;
    if (const juce::Array<juce::var>* list = description.getProperty(kPresets, {}).getArray())
        for (const juce::var& path : *list)
            if (path.isString() && path.toString().isNotEmpty())
                paths.push_back(path.toString().toStdString());
    return paths;
}

} // namespace Norvane::JuceNorvaneLib::Browser::Views
