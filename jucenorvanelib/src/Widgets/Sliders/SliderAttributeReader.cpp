/*
 * Gives slider code typed access to XML attributes, plus two helpers that turn colour text and
 * font file names into usable objects. The reader looks up the element's style once, on
 * construction, and passes node, style and the shared constants to the lookup functions on each
 * call. The two helpers catch standard exceptions and return a substitute, whereas the reader's
 * methods catch nothing.
 */
#include "Widgets/Sliders/SliderAttributeReader.h"

#include "DeclarativeUI/Builder/AttributeUtils.h"
#include "DeclarativeUI/Builder/SShared.h"
#include "CLog.h"
#include "CSingleton.h"
#include "LookAndFeel/NColour.h"
#include "LookAndFeel/NFont.h"

#include <XMLUtils.h>

#include <limits>
#include <stdexcept>

namespace Norvane::JuceNorvaneLib::Widgets::Sliders {

juce::Colour SlotColour(const std::string& text)
{
    try
    {
        // The top byte is alpha, so six digits give a fully transparent colour: "FF8000" becomes
        // 0x00FF8000, and "FFFFFF" equals the unset colour itself.
        return juce::Colour(static_cast<juce::uint32>(std::stoul(text, nullptr, 16)));
    }
    catch (const std::exception&)
    {
        return juce::Colour(kUnsetColour);
    }
}

juce::Font SliderFont(const std::string& fileName)
{
    try
    {
        return CSingleton<LookAndFeel::NFont>::GetInstance().GetFont(fileName);
    }
    catch (const std::exception& error)
    {
        CSingleton<CLog>::GetInstance().Log("description", CLog::Error, error.what());
        return juce::Font();
    }
}

// Keeps pointers into the XML document and a reference to shared, so both must outlive the reader.
SliderAttributeReader::SliderAttributeReader(const rapidxml::xml_node<>* node, DeclarativeUI::SShared& shared)
    : mNode(node), mStyle(shared.GetStyleOf(node)), mShared(shared)
{
}

const rapidxml::xml_attribute<>* SliderAttributeReader::Find(std::string_view name) const
{
    return XMLUtils::FindAttributeOrStyle(name, mNode, mStyle);
}

bool SliderAttributeReader::Bool(std::string_view name, bool fallback) const
{
    return XMLUtils::GetBoolAttributeValue(name, mNode, mStyle, fallback, mShared.GetNumericConstants());
}

float SliderAttributeReader::Float(std::string_view name, float fallback) const
{
    return XMLUtils::GetAttributeValue<float>(name, mNode, mStyle, mShared.GetNumericConstants(), fallback,
                                              std::numeric_limits<float>::max());
}

int SliderAttributeReader::Int(std::string_view name, int fallback) const
{
    return XMLUtils::GetAttributeValue<int>(name, mNode, mStyle, mShared.GetNumericConstants(), fallback,
                                            std::numeric_limits<int>::max());
}

std::string SliderAttributeReader::Text(std::string_view name, std::string_view fallback) const
{
    const auto* a = Find(name);
    if (a == nullptr)
        return std::string(fallback);
    // The explicit length matters because rapidxml can leave values without a terminator.
    // Constants are resolved in the attribute's text only; the fallback above is returned as
    // given.
    return mShared.ResolveConstants(std::string_view(a->value(), a->value_size()));
}

juce::Colour SliderAttributeReader::Colour(std::string_view name, juce::Colour fallback) const
{
    return LookAndFeel::NColour::FindColourFromAttribute(name, mNode, mStyle, mShared).value_or(fallback);
}

std::string SliderAttributeReader::Tag() const
{
    // A null node gives an empty tag, so an error text can still be put together.
    return mNode != nullptr ? std::string(mNode->name(), mNode->name_size()) : std::string();
}

} // namespace Norvane::JuceNorvaneLib::Widgets::Sliders
