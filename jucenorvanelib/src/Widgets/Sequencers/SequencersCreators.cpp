#include "Widgets/Sequencers/SequencersCreators.h"

#include "DeclarativeUI/Builder/UIBuilder.h"
#include "Preset/IUndoSystemGetter.h"
#include "Widgets/Sequencers/Histogram.h"
#include "Widgets/Sequencers/StepSequencer.h"

namespace Norvane::JuceNorvaneLib::Widgets::SequencersCreators {

// The step sliders are the element's children, built by the builder as usual.
std::unique_ptr<SmartComponent> StepSequencer(const ComponentRequest& r)
{
    auto sequencer = Widgets::StepSequencer::Create(r.node, r.name, r.builder.GetContext());
    if (IUndoSystemGetter* undo = r.builder.GetUndoSystemGetter())
        sequencer->SetUndoSystem([undo] { return &undo->GetUndoSystem(); });
    return sequencer;
}

std::unique_ptr<SmartComponent> Histogram(const ComponentRequest& r)
{
    auto histogram = Widgets::Histogram::Create(r.node, r.name, r.builder.GetContext());
    if (IUndoSystemGetter* undo = r.builder.GetUndoSystemGetter())
        histogram->SetUndoSystem([undo] { return &undo->GetUndoSystem(); });
    return histogram;
}

} // namespace Norvane::JuceNorvaneLib::Widgets::SequencersCreators
