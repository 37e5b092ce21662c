/*
 * Joins markup tags to the visualizers' factories. Entries returns rows that each pair a tag's
 * hash with a function here; that function hands the request's node, name and builder context to
 * the widget's static Create and returns the result as a SmartComponent. The functions hold no
 * state of their own, and an exception from Create passes straight through to the caller. The
 * marker and the drawer are also given access to the undo system, and the sample loader gets the
 * samples manager.
 */
#include "Widgets/Visualizers/VisualizersCreators.h"

#include "DeclarativeUI/Builder/UIBuilder.h"
#include "Preset/IUndoSystemGetter.h"
#include "Widgets/Visualizers/CircularBandsViewer.h"
#include "Widgets/Visualizers/EnvFollowerVisualizer.h"
#include "Widgets/Visualizers/FeedbackTracer.h"
#include "Widgets/Visualizers/Oscilloscope.h"
#include "Widgets/Visualizers/SampleLoader.h"
#include "Widgets/Visualizers/SampleMarker.h"
#include "Widgets/Visualizers/SampleViewer.h"
#include "Widgets/Visualizers/SampleWaveformViewer.h"
#include "Widgets/Visualizers/Spectrum.h"
#include "Widgets/Visualizers/StreamFeedbackTracer.h"
#include "Widgets/Visualizers/SyncedTimeRuler.h"
#include "Widgets/Visualizers/TimeRuler.h"
#include "Widgets/Visualizers/VarloWaveDrawer.h"
#include "Widgets/Visualizers/VoiceModulator.h"
#include "Widgets/Visualizers/WaveformDisplay.h"
#include "Widgets/Visualizers/ZoomRuler.h"
#include "DeclarativeUI/TagHash.h"

#include <array>
#include <span>

namespace Norvane::JuceNorvaneLib::Widgets::VisualizersCreators {

std::unique_ptr<SmartComponent> Spectrum(const ComponentRequest& r)
{
    // The Widgets:: prefix is needed: in this namespace plain Spectrum is this function, which
    // hides the class of the same name.
    return Widgets::Spectrum::Create(r.node, r.name, r.builder.GetContext());
}

std::unique_ptr<SmartComponent> Oscilloscope(const ComponentRequest& r)
{
    // One class serves two tags; this creator and OpenGLOscilloscope differ only in the Drawing
    // value, so a change to Create reaches both.
    return Widgets::Oscilloscope::Create(r.node, r.name, r.builder.GetContext(), Widgets::Oscilloscope::Drawing::Software);
}

std::unique_ptr<SmartComponent> OpenGLOscilloscope(const ComponentRequest& r)
{
    return Widgets::Oscilloscope::Create(r.node, r.name, r.builder.GetContext(), Widgets::Oscilloscope::Drawing::OpenGL);
}

std::unique_ptr<SmartComponent> StreamFeedbackTracer(const ComponentRequest& r)
{
    return Widgets::StreamFeedbackTracer::Create(r.node, r.name, r.builder.GetContext());
}

std::unique_ptr<SmartComponent> SampleWaveformViewer(const ComponentRequest& r)
{
    return Widgets::SampleWaveformViewer::Create(r.node, r.name, r.builder.GetContext());
}

std::unique_ptr<SmartComponent> EnvFollowerVisualizer(const ComponentRequest& r)
{
    return Widgets::EnvFollowerVisualizer::Create(r.node, r.name, r.builder.GetContext());
}

std::unique_ptr<SmartComponent> WaveformDisplay(const ComponentRequest& r)
{
    return Widgets::WaveformDisplay::Create(r.node, r.name, r.builder.GetContext());
}

std::unique_ptr<SmartComponent> VoiceModulator(const ComponentRequest& r)
{
    // Create throws CException when the node names no parameter, so a null pointer is not how that
    // failure arrives.
    return Widgets::VoiceModulator::Create(r.node, r.name, r.builder.GetContext());
}

std::unique_ptr<SmartComponent> FeedbackTracer(const ComponentRequest& r)
{
    return Widgets::FeedbackTracer::Create(r.node, r.name, r.builder.GetContext());
}

std::unique_ptr<SmartComponent> SampleViewer(const ComponentRequest& r)
{
    return Widgets::SampleViewer::Create(r.node, r.name, r.builder.GetContext());
}

std::unique_ptr<SmartComponent> DiscreteSampleViewer(const ComponentRequest& r)
{
    // None of the headers included above bears this class's name; it comes in through one of them.
    return Widgets::DiscreteSampleViewer::Create(r.node, r.name, r.builder.GetContext());
}

std::unique_ptr<SmartComponent> CircularBandsViewer(const ComponentRequest& r)
{
    return Widgets::CircularBandsViewer::Create(r.node, r.name, r.builder.GetContext());
}

std::unique_ptr<SmartComponent> ZoomRuler(const ComponentRequest& r)
{
    return Widgets::ZoomRuler::Create(r.node, r.name, r.builder.GetContext());
}

std::unique_ptr<SmartComponent> TimeRuler(const ComponentRequest& r)
{
    return Widgets::TimeRuler::Create(r.node, r.name, r.builder.GetContext());
}

std::unique_ptr<SmartComponent> SyncedTimeRuler(const ComponentRequest& r)
{
    return Widgets::SyncedTimeRuler::Create(r.node, r.name, r.builder.GetContext());
}

// A marker drag is one step of the editor's undo history.
std::unique_ptr<SmartComponent> SampleMarker(const ComponentRequest& r)
{
    auto marker = Widgets::SampleMarker::Create(r.node, r.name, r.builder.GetContext());
    // A builder may have no getter, and then the marker is returned without an undo source. The
    // lambda keeps the raw getter pointer, so the getter must outlive the marker; it asks for the
    // undo system at each call instead of holding on to one.
    if (IUndoSystemGetter* undo = r.builder.GetUndoSystemGetter())
        marker->SetUndoSystem([undo] { return &undo->GetUndoSystem(); });
    return marker;
}

// A sweep over the row is one step of the editor's undo history.
std::unique_ptr<SmartComponent> VarloWaveDrawer(const ComponentRequest& r)
{
    // SetUndoSystem is declared by the drawer, so the pointer keeps its concrete type until the
    // return converts it to SmartComponent.
    auto drawer = Widgets::VarloWaveDrawer::Create(r.node, r.name, r.builder.GetContext());
    if (IUndoSystemGetter* undo = r.builder.GetUndoSystemGetter())
        drawer->SetUndoSystem([undo] { return &undo->GetUndoSystem(); });
    return drawer;
}

std::unique_ptr<SmartComponent> SampleLoader(const ComponentRequest& r)
{
    return Widgets::SampleLoader::Create(r.node, r.name, r.builder.GetContext(), r.builder.GetSamplesManager());
}

std::span<const DeclarativeUI::ComponentEntry> Entries()
{
    using DeclarativeUI::TagHash;
    // The array is static because the returned span only points at it; a local array would be gone
    // when the caller reads it. constexpr makes the hashes compile-time values, and to_array
    // counts the rows, so a new tag needs just its row here and a creator. Rows stand in
    // alphabetical order of the tag text, which says nothing about the order of the hashes.
    static constexpr auto kEntries = std::to_array<DeclarativeUI::ComponentEntry>({
        {TagHash("circular-bands-view"), CircularBandsViewer}, // CircularBandsViewer
        {TagHash("discretesampleviewer"), DiscreteSampleViewer}, // DiscreteSampleViewer
        {TagHash("env-follower-visualizer"), EnvFollowerVisualizer}, // EnvFollowerVisualizer
        {TagHash("feedbacktracer"), FeedbackTracer}, // FeedbackTracer
        {TagHash("opengl_oscilloscope"), OpenGLOscilloscope}, // OpenGLOscilloscope
        {TagHash("oscilloscope"), Oscilloscope}, // Oscilloscope
        {TagHash("sampleloader"), SampleLoader}, // SampleLoader
        {TagHash("samplemarker"), SampleMarker}, // SampleMarker
        {TagHash("sampleviewer"), SampleViewer}, // SampleViewer
        {TagHash("samplewaveformviewer"), SampleWaveformViewer}, // SampleWaveformViewer
        {TagHash("spectrum"), Spectrum}, // Spectrum
        {TagHash("streamfeedbacktracer"), StreamFeedbackTracer}, // StreamFeedbackTracer
        {TagHash("syncedtimeruler"), SyncedTimeRuler}, // SyncedTimeRulerControlled
        {TagHash("timeruler"), TimeRuler}, // TimeRuler
        {TagHash("varlo-wavedrawer"), VarloWaveDrawer}, // VarloWaveDrawer
        {TagHash("voicemodulator"), VoiceModulator}, // VoiceModulator
        {TagHash("waveformdisplay"), WaveformDisplay}, // WaveformDisplay
        {TagHash("zoomruler"), ZoomRuler}, // ZoomRuler
    });
    return kEntries;
}

} // namespace Norvane::JuceNorvaneLib::Widgets::VisualizersCreators
