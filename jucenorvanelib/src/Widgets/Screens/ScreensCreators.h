#pragma once

#include "DeclarativeUI/Builder/ComponentTable.h"

#include <memory>
#include <span>

// The builder's creators of the effect and filter screens, one per tag; the component table names
// them beside their tags.
namespace Norvane::JuceNorvaneLib::Widgets::ScreensCreators {

using DeclarativeUI::ComponentRequest;
using DeclarativeUI::SmartComponent;

std::unique_ptr<SmartComponent> MultiModeBiquad(const ComponentRequest& r);
std::unique_ptr<SmartComponent> Dravel(const ComponentRequest& r);
std::unique_ptr<SmartComponent> Comb(const ComponentRequest& r);
std::unique_ptr<SmartComponent> Formant(const ComponentRequest& r);
std::unique_ptr<SmartComponent> Phaser(const ComponentRequest& r);
std::unique_ptr<SmartComponent> Tarsel(const ComponentRequest& r);
std::unique_ptr<SmartComponent> Distortion(const ComponentRequest& r);
std::unique_ptr<SmartComponent> Reverb(const ComponentRequest& r);
std::unique_ptr<SmartComponent> GrainShape(const ComponentRequest& r);
std::unique_ptr<SmartComponent> TranceGateShape(const ComponentRequest& r);
std::unique_ptr<SmartComponent> ParamEQ(const ComponentRequest& r);
std::unique_ptr<SmartComponent> LfoShape(const ComponentRequest& r);
std::unique_ptr<SmartComponent> Surgeon(const ComponentRequest& r);
std::unique_ptr<SmartComponent> Tessan(const ComponentRequest& r);
std::unique_ptr<SmartComponent> Cluster(const ComponentRequest& r);
std::unique_ptr<SmartComponent> TarselLfo(const ComponentRequest& r);
std::unique_ptr<SmartComponent> EqSpectrum(const ComponentRequest& r);
std::unique_ptr<SmartComponent> LoFi(const ComponentRequest& r);
std::unique_ptr<SmartComponent> MultiBand(const ComponentRequest& r);
std::unique_ptr<SmartComponent> Dispersion(const ComponentRequest& r);

// The tags of this family with their creators, for the library's assembly of the builder's tables.
std::span<const DeclarativeUI::ComponentEntry> Entries();

} // namespace Norvane::JuceNorvaneLib::Widgets::ScreensCreators
