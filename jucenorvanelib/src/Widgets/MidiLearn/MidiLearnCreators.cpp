#include "Widgets/MidiLearn/MidiLearnCreators.h"

#include "DeclarativeUI/Builder/UIBuilder.h"
#include "Widgets/MidiLearn/MidiAssignmentResultList.h"
#include "Widgets/MidiLearn/NorvaneToolbarMidiConfig.h"

namespace Norvane::JuceNorvaneLib::Widgets::MidiLearn {

Created CreateAssignmentList(const ComponentRequest& r)
{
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

} // namespace Norvane::JuceNorvaneLib::Widgets::MidiLearn
