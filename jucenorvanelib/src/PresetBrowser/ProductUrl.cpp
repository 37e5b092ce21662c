#include "PresetBrowser/ProductUrl.h"

#include "Preset/IPresetManager.h"

namespace Norvane::JuceNorvaneLib {

std::optional<std::string> GetProductUrl(IPresetManager* manager, std::int32_t instrument, const std::string& key)
{
    juce::var information;
    if (manager == nullptr || !manager->GetProductInfo(information, instrument))
        return std::nullopt;
    const juce::DynamicObject* object = information.getDynamicObject();
    const juce::Identifier name(juce::String::fromUTF8(key.c_str()));
    if (object == nullptr || !object->hasProperty(name))
        return std::nullopt;
    // A member of another kind is passed over rather than thrown at a menu item's action.
    const juce::var& member = object->getProperty(name);
    if (!member.isString() || member.toString().isEmpty())
        return std::nullopt;
    return member.toString().toStdString();
}

} // namespace Norvane::JuceNorvaneLib
