/*
 * Feeds the colours of a description into the shared named colours, then copies those into the
 * toolkit's colour ids.
 */
#include "LookAndFeel/NLookAndFeel.h"

#include "LookAndFeel/ILookAndFeelFonts.h"
#include "LookAndFeel/LookAndFeelColourTable.h"
#include "LookAndFeel/NColour.h"

namespace Norvane::JuceNorvaneLib::LookAndFeel {

NLookAndFeel::NLookAndFeel(std::string name) : BaseLookAndFeel(std::move(name)) {}

NLookAndFeel::~NLookAndFeel()
{
    CSingleton<NColour>::DestroyInstance();
    // Releases whichever fonts are in use, so installed ones get the call too.
    GetLookAndFeelFonts().Release();
}

bool NLookAndFeel::InitFromXML(const rapidxml::xml_node<>* node, const DeclarativeUI::BasicShared& context)
{
    NColour& colours = NColour::GetInstance();
    BaseLookAndFeel::InitFromXML(node, context, [&colours](const std::string& name, juce::Colour colour) {
        colours.SetColour(name, colour);
    });
    // Runs after the whole description is read, and over every entry, so names it did not set take
    // NColour's current value.
    for (const LookAndFeelColourTable::Entry& entry : LookAndFeelColourTable::Entries())
    {
        const juce::Colour colour = colours.GetColour(std::string(entry.name));
        for (const int id : entry.colourIds)
            setColour(id, colour);
    }
    return true;
}

} // namespace Norvane::JuceNorvaneLib::LookAndFeel
