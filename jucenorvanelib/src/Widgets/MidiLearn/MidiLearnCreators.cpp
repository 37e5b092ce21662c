/*
 * Connects description tags to the MIDI-learn widgets: the builder finds a creator by the hash of
 * its tag, and the creator passes the element, the name and the builder's services to the widget's
 * own Create.
 */
#include "Widgets/MidiLearn/MidiLearnCreators.h"

#include "DeclarativeUI/Builder/UIBuilder.h"
#include "Widgets/MidiLearn/MidiAssignmentResultList.h"
#include "Widgets/MidiLearn/NorvaneToolbarMidiConfig.h"
#include "DeclarativeUI/TagHash.h"

#include <array>
#include <span>

namespace Norvane::JuceNorvaneLib::Widgets::MidiLearn {

Created CreateAssignmentList(const ComponentRequest& r)
{
    // The manager and the presets go on as pointers and may be null; the widget's Create decides
    // what it cannot do without.
    return MidiAssignmentResultList::Create(r.node, r.name, r.builder.GetContext(),
                                            r.builder.GetMidiAssignmentManager(), r.builder.GetPresetManager());
}

Created CreateAssignmentListHeader(const ComponentRequest& r)
{
    return MidiAssignmentResultListHeader::Create(r.node, r.name, r.builder.GetContext());
}

Created CreateToolbarMidiConfig(const ComponentRequest& r)
{
    return NorvaneToolbarMidiConfig::Create(r.node, r.name, r.builder.GetContext(),
                                            r.builder.GetMidiAssignmentManager());
}

std::span<const DeclarativeUI::ComponentEntry> Entries()
{
    using DeclarativeUI::TagHash;
    // The returned span does not own its entries, so the array is static: a plain local one would
    // be gone when the caller reads it.
    static constexpr auto kEntries = std::to_array<DeclarativeUI::ComponentEntry>({
        {TagHash("midiassignmentresultlist"), CreateAssignmentList}, // MidiAssignmentResultList
        {TagHash("midiassignmentresultlistheader"), CreateAssignmentListHeader}, // MidiAssignmentResultListHeader
        {TagHash("toolbar_midiconfig"), CreateToolbarMidiConfig}, // NorvaneToolbarMidiConfig
    });
    return kEntries;
}

} // namespace Norvane::JuceNorvaneLib::Widgets::MidiLearn
