#pragma once

#include "Widgets/Visualizers/ISampleViewer.h"

#include <rapidxml/rapidxml.hpp>

#include <memory>
#include <utility>

namespace Norvane::JuceNorvaneLib::DeclarativeUI {
class SShared;
}

namespace Norvane::JuceNorvaneLib::Widgets {

// The silhouette of a sample slot ("sampleviewer"): per channel the outline along the column
// maxima and back along the minima, filled, at least 4 px thick where the audio is silent.
class SampleViewer : public ISampleViewer
{
public:
    using ISampleViewer::ISampleViewer;

    // Throws CException without "memory-index" or "listen-slot".
    static std::unique_ptr<SampleViewer> Create(const rapidxml::xml_node<>& node, const std::string& name,
                                                DeclarativeUI::SShared& shared);

    void BuildGeometry(const std::vector<SampleColumn>& first, const std::vector<SampleColumn>& second) override;
    void DrawWaveform() override;
    void PaintWaveform(juce::Graphics& g) override;

    // x, y pairs (y up from the bottom): the upper edge left to right, then the lower right to left.
    const std::array<std::vector<float>, 2>& GetOutlines() const { return mOutlines; }

protected:
    void GetMargins(float width, float height, float& horizontal, float& vertical) const override;

private:
    std::array<std::vector<float>, 2> mOutlines;
};

// The bars of a sample slot ("discretesampleviewer"): columns grouped into rounded bars of
// "bar-width" px, "bar-padding" px apart, each spanning the lowest and highest value of its columns.
class DiscreteSampleViewer : public ISampleViewer
{
public:
    DiscreteSampleViewer(const std::string& name, MultiSampleMemory* memory, std::uint64_t listenSlot, float barWidth,
                         float barPadding);

    // Throws CException without "memory-index" or "listen-slot", or for a bar width or padding
    // that is not a positive number.
    static std::unique_ptr<DiscreteSampleViewer> Create(const rapidxml::xml_node<>& node, const std::string& name,
                                                        DeclarativeUI::SShared& shared);

    void LayoutChildren() override;
    void BuildGeometry(const std::vector<SampleColumn>& first, const std::vector<SampleColumn>& second) override;
    void DrawWaveform() override;
    void PaintWaveform(juce::Graphics& g) override;

    // The outline of one bar (x, y pairs), a square of the bar width centred on y = 0.
    const std::vector<float>& GetTemplate() const { return mTemplate; }
    // Three points (x, y pairs) per triangle, the template's count of triangles per bar.
    const std::vector<float>& GetTriangles() const { return mTriangles; }

private:
    void MakeTemplate();

    std::vector<float> mTriangles;
    std::vector<float> mTemplate;
    // The bar width and corner size the template was made for.
    std::pair<float, float> mTemplateFor{-1.0f, -1.0f};
    float mBarWidth;
    float mBarPadding;
};

} // namespace Norvane::JuceNorvaneLib::Widgets
