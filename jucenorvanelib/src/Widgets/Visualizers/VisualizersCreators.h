#pragma once

#include "DeclarativeUI/Builder/ComponentTable.h"

#include <memory>
#include <span>

// The builder's creators of the visualizers, one per tag; the component table names them beside
// their tags.
namespace Norvane::JuceNorvaneLib::Widgets::VisualizersCreators {

using DeclarativeUI::ComponentRequest;
using DeclarativeUI::SmartComponent;

std::unique_ptr<SmartComponent> Spectrum(const ComponentRequest& r);
std::unique_ptr<SmartComponent> Oscilloscope(const ComponentRequest& r);
std::unique_ptr<SmartComponent> OpenGLOscilloscope(const ComponentRequest& r);
std::unique_ptr<SmartComponent> StreamFeedbackTracer(const ComponentRequest& r);
std::unique_ptr<SmartComponent> SampleWaveformViewer(const ComponentRequest& r);
std::unique_ptr<SmartComponent> EnvFollowerVisualizer(const ComponentRequest& r);
std::unique_ptr<SmartComponent> WaveformDisplay(const ComponentRequest& r);
std::unique_ptr<SmartComponent> VoiceModulator(const ComponentRequest& r);
std::unique_ptr<SmartComponent> FeedbackTracer(const ComponentRequest& r);
std::unique_ptr<SmartComponent> SampleViewer(const ComponentRequest& r);
std::unique_ptr<SmartComponent> DiscreteSampleViewer(const ComponentRequest& r);
std::unique_ptr<SmartComponent> CircularBandsViewer(const ComponentRequest& r);
std::unique_ptr<SmartComponent> ZoomRuler(const ComponentRequest& r);
std::unique_ptr<SmartComponent> TimeRuler(const ComponentRequest& r);
std::unique_ptr<SmartComponent> SyncedTimeRuler(const ComponentRequest& r);
std::unique_ptr<SmartComponent> SampleMarker(const ComponentRequest& r);
std::unique_ptr<SmartComponent> VarloWaveDrawer(const ComponentRequest& r);
std::unique_ptr<SmartComponent> SampleLoader(const ComponentRequest& r);

// The tags of this family with their creators, for the library's assembly of the builder's tables.
std::span<const DeclarativeUI::ComponentEntry> Entries();

} // namespace Norvane::JuceNorvaneLib::Widgets::VisualizersCreators
