#pragma once

#include <XMLUtils.h>

#include <juce_graphics/juce_graphics.h>

#include <functional>
#include <map>
#include <string>

namespace Norvane::JuceNorvaneLib::DeclarativeUI {

// Colour constants of a user-interface description: name to colour, in byte-wise name order.
using ColourConstants = std::map<std::string, juce::Colour, std::less<>>;

// What the colour and drawable readers need of the user-interface builder's shared context: its
// string and numeric constants, how texts reference constants, and its colour constants.
// Read on the thread that builds the interface.
class ISharedContext : public XMLUtils::IConstantsContext
{
public:
    virtual const ColourConstants& GetColourConstants() const = 0;
};

} // namespace Norvane::JuceNorvaneLib::DeclarativeUI
