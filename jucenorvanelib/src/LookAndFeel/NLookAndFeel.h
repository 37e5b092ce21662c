#pragma once

#include "LookAndFeel/BaseLookAndFeel.h"

#include <CSingleton.h>

namespace Norvane::JuceNorvaneLib::LookAndFeel {

// The look and feel the whole editor draws with. Colours of its description become named colours
// of NColour (any built-in name), so that the toolkit's controls and every reader of NColour see
// the same values; the toolkit ids of LookAndFeelColourTable follow them.
//
// Destroying it (or any look and feel derived from it) releases NColour and the font registry:
// both start afresh on their next use, the description's colours gone. Root views hold a Ref to it,
// so that it goes with the last of them, while the toolkit is still up (at process exit it would be
// destroyed after the toolkit's shut-down, with typefaces already gone).
//
// Thread: the message thread; the singletons' creation and release take their own mutexes.
class NLookAndFeel : public BaseLookAndFeel, public CRefCountedSingleton<NLookAndFeel>
{
public:
    ~NLookAndFeel() override;

    using BaseLookAndFeel::InitFromXML;
    // Colours go to NColour::SetColour ("Colour <name> not defined." for a name it lacks); once
    // the whole element is read, the toolkit ids of LookAndFeelColourTable take NColour's values.
    bool InitFromXML(const rapidxml::xml_node<>* node, const DeclarativeUI::BasicShared& context) override;

protected:
    // For the process-wide instance (empty name) and for derived look and feels.
    explicit NLookAndFeel(std::string name = {});

private:
    friend class CSingleton<NLookAndFeel>;
};

} // namespace Norvane::JuceNorvaneLib::LookAndFeel
