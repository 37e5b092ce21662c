/*
 * Turns a builder request into a sequencer widget: each creator passes the request's node, name
 * and context to the widget's own Create, and some then hand over a way to reach the undo system.
 * Entries lists the creators under hashed tags, which is how the rest of the library gets at them.
 * The creators keep no state of their own. Inside this namespace a creator hides the widget class
 * of the same name, hence the Widgets:: prefix on the classes.
 */
#include "Widgets/Sequencers/SequencersCreators.h"

#include "DeclarativeUI/Builder/UIBuilder.h"
#include "Preset/IUndoSystemGetter.h"
#include "DeclarativeUI/Builder/NodeAttributes.h"
#include "Widgets/Sequencers/FreePianoRoll.h"
#include "Widgets/Sequencers/FreePianoRollRangeDisplay.h"
#include "Widgets/Sequencers/FreeVelocityRoll.h"
#include "Widgets/Sequencers/Histogram.h"
#include "Widgets/Sequencers/PianoRoll.h"
#include "Widgets/Sequencers/PianoRollWithFloatParams.h"
#include "Widgets/Sequencers/PianoRuler.h"
#include "Widgets/Sequencers/RhythmicPatternEditor.h"
#include "Widgets/Sequencers/Scales.h"
#include "Widgets/Sequencers/StepSequencer.h"
#include "Widgets/Sequencers/TranceGateSequencerEditor.h"
#include "Widgets/Sequencers/VelocityRollWithFloatParams.h"
#include "Widgets/Sequencers/VelocityViewer.h"
#include "DeclarativeUI/TagHash.h"

#include <array>
#include <span>

namespace Norvane::JuceNorvaneLib::Widgets::SequencersCreators {

// The step sliders are the element's children, built by the builder as usual.
std::unique_ptr<SmartComponent> StepSequencer(const ComponentRequest& r)
{
    auto sequencer = Widgets::StepSequencer::Create(r.node, r.name, r.builder.GetContext());
    // The builder may have no getter, and the widget then stays without an undo system. The lambda
    // holds the getter by pointer and asks it for the system on each call, so the getter must
    // outlive the widget's use of it. The other creators that set an undo system work the same
    // way.
    if (IUndoSystemGetter* undo = r.builder.GetUndoSystemGetter())
        sequencer->SetUndoSystem([undo] { return &undo->GetUndoSystem(); });
    return sequencer;
}

std::unique_ptr<SmartComponent> Histogram(const ComponentRequest& r)
{
    // Errors are not caught here: what Create throws reaches the builder, and no half-made widget
    // is returned.
    auto histogram = Widgets::Histogram::Create(r.node, r.name, r.builder.GetContext());
    if (IUndoSystemGetter* undo = r.builder.GetUndoSystemGetter())
        histogram->SetUndoSystem([undo] { return &undo->GetUndoSystem(); });
    return histogram;
}

std::unique_ptr<SmartComponent> FreePianoRoll(const ComponentRequest& r)
{
    auto roll = Widgets::FreePianoRoll::Create(r.node, r.name, r.builder.GetContext());
    if (IUndoSystemGetter* undo = r.builder.GetUndoSystemGetter())
        roll->SetUndoSystem([undo] { return &undo->GetUndoSystem(); });
    return roll;
}

// The companions find their roll by name once the whole GUI is loaded; their edits go through it.
std::unique_ptr<SmartComponent> FreeVelocityRoll(const ComponentRequest& r)
{
    return Widgets::FreeVelocityRoll::Create(r.node, r.name, r.builder.GetContext());
}

std::unique_ptr<SmartComponent> FreePianoRollRangeDisplay(const ComponentRequest& r)
{
    return Widgets::FreePianoRollRangeDisplay::Create(r.node, r.name, r.builder.GetContext());
}

std::unique_ptr<SmartComponent> PianoRuler(const ComponentRequest& r)
{
    // No undo system is handed over here, nor for the velocity viewer and the rhythmic pattern
    // editor.
    return Widgets::PianoRuler::Create(r.node, r.name, r.builder.GetContext());
}

std::unique_ptr<SmartComponent> VelocityViewer(const ComponentRequest& r)
{
    return Widgets::VelocityViewer::Create(r.node, r.name, r.builder.GetContext());
}

// The step buttons are the element's children, built by the builder as usual.
std::unique_ptr<SmartComponent> RhythmicPatternEditor(const ComponentRequest& r)
{
    return Widgets::RhythmicPatternEditor::Create(r.node, r.name, r.builder.GetContext());
}

std::unique_ptr<SmartComponent> TranceGateSequencerEditor(const ComponentRequest& r)
{
    auto editor = Widgets::TranceGateSequencerEditor::Create(r.node, r.name, r.builder.GetContext());
    if (IUndoSystemGetter* undo = r.builder.GetUndoSystemGetter())
        editor->SetUndoSystem([undo] { return &undo->GetUndoSystem(); });
    return editor;
}

// "param-type" "float" binds the roll to a sequencer's per-note parameters, anything else to grids.
std::unique_ptr<SmartComponent> PianoRoll(const ComponentRequest& r)
{
    // A missing attribute reads as "data" and so takes the grid branch. The comparison is exact,
    // so "Float" ends up there too.
    const bool floats = NodeAttributes(r.node, r.builder.GetContext()).Text("param-type", "data") == "float";
    // Held by the base type so that either branch can fill it and the undo hookup below serves
    // both kinds of roll.
    std::unique_ptr<Widgets::PianoRoll> roll;
    if (floats)
        roll = Widgets::PianoRollWithFloatParams::Create(r.node, r.name, r.builder.GetContext());
    else
        roll = Widgets::PianoRoll::Create(r.node, r.name, r.builder.GetContext());
    if (IUndoSystemGetter* undo = r.builder.GetUndoSystemGetter())
        roll->SetUndoSystem([undo] { return &undo->GetUndoSystem(); });
    return roll;
}

// The note buttons and weight bars are the element's children, built by the builder as usual.
std::unique_ptr<SmartComponent> Scales(const ComponentRequest& r)
{
    auto scales = Widgets::Scales::Create(r.node, r.name, r.builder.GetContext());
    if (IUndoSystemGetter* undo = r.builder.GetUndoSystemGetter())
        scales->SetUndoSystem([undo] { return &undo->GetUndoSystem(); });
    return scales;
}

// The faders are the element's children, built by the builder as usual.
std::unique_ptr<SmartComponent> VelocityRoll(const ComponentRequest& r)
{
    auto roll = Widgets::VelocityRollWithFloatParams::Create(r.node, r.name, r.builder.GetContext());
    // This roll takes the getter through SetFaderUndoSystem, not SetUndoSystem as the other
    // widgets here do.
    if (IUndoSystemGetter* undo = r.builder.GetUndoSystemGetter())
        roll->SetFaderUndoSystem([undo] { return &undo->GetUndoSystem(); });
    return roll;
}

std::span<const DeclarativeUI::ComponentEntry> Entries()
{
    using DeclarativeUI::TagHash;
    // The returned span only points at this array, so the array must be static to outlive the
    // call. Being constexpr, the hashes are worked out at compile time, and to_array counts the
    // entries, so a new tag needs just one more line. One tag may stand for two classes, as
    // "pianoroll" does, where the creator picks between them.
    static constexpr auto kEntries = std::to_array<DeclarativeUI::ComponentEntry>({
        {TagHash("freepianoroll"), FreePianoRoll}, // FreePianoRoll
        {TagHash("freepianoroll-rangedisplay"), FreePianoRollRangeDisplay}, // FreePianoRollRangeDisplay
        {TagHash("freevelocityroll"), FreeVelocityRoll}, // FreeVelocityRoll
        {TagHash("histogram"), Histogram}, // Histogram
        {TagHash("pianoroll"), PianoRoll}, // PianoRoll, PianoRollWithFloatParams
        {TagHash("pianoruler"), PianoRuler}, // PianoRuler
        {TagHash("rhythmic-pattern-editor"), RhythmicPatternEditor}, // RhythmicPatternEditor
        {TagHash("scales"), Scales}, // Scales
        {TagHash("step-sequencer"), StepSequencer}, // StepSequencer
        {TagHash("trance-gate-sequencer-editor"), TranceGateSequencerEditor}, // TranceGateSequencerEditor
        {TagHash("velocityroll"), VelocityRoll}, // VelocityRollWithFloatParams
        {TagHash("velocityviewer"), VelocityViewer}, // VelocityViewer
    });
    return kEntries;
}

} // namespace Norvane::JuceNorvaneLib::Widgets::SequencersCreators
