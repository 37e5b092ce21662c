#pragma once

#include "Widgets/Envelopes/BasicMultiPointEnvelopEditor.h"
#include "Widgets/Envelopes/LoopableMultipointEnvelopEditor.h"

#include <cstdint>
#include <memory>
#include <random>
#include <vector>

namespace Norvane::JuceNorvaneLib::Widgets {

// Three editing aids over a multi-segment editor ("regen-drawing_multisegment",
// "regen-drawing_loopablemultisegment"):
// - while the parameter "Regen On" is on, "Regen Amount" morphs the levels from their shape at
//   switch-on towards a random variation of it (each editor's own generator, seeded alike);
// - while "Drawing Tool" selects a shape (1 flat, 2 rising, 3 falling), clicking or dragging
//   rewrites the grid column under the mouse through the mouse height;
// - a right-button drag selects a band whose points (but the first) go at the release.
// The drawing tool and the selection show cursors drawn from the icon font.
//
// Thread: the message thread only.
template <class Editor>
class MsegRegenDrawingFeature : public Editor, public IMultiPointEnvelopeEditor::EnvelopeListener
{
public:
    MsegRegenDrawingFeature(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                            const std::vector<std::uint32_t>& paramIds, IPresetManager* presets);

    static std::unique_ptr<MsegRegenDrawingFeature> Create(const rapidxml::xml_node<>& node, const std::string& name,
                                                           DeclarativeUI::SShared& shared, IPresetManager* presets);

    void InitFromNode(const rapidxml::xml_node<>& node, DeclarativeUI::SShared& shared) override;
    // The editor's, then the two cursors in the "cursor-color" (the icon font's glyphs U+E9FE and
    // U+E9F1 on 30 x 30 pictures).
    void UpdateAfterChildrenLoading() override;
    void OnParamValueChanged(std::uint32_t paramId) override;
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    void PaintDebugOverlay(juce::Graphics& g) override;

    void PointInserted(int) override {}
    bool PointRemoving(int index) override { return index < this->GetActiveCount(); }
    void PointPlaced(const juce::Component&, int) override {}

    // The drawing-tool stroke over the grid column under the mouse.
    void DrawColumn(const juce::MouseEvent& e);

    bool IsRegenerating() const { return mRegenOn; }
    int GetDrawingTool() const { return mDrawingTool; }
    juce::Rectangle<int> GetSelection() const { return mSelection; }
    const std::vector<float>& GetTargets() const { return mTargets; }
    const juce::Image& GetDrawingCursorImage() const { return mDrawingCursorImage; }
    const juce::Image& GetSelectionCursorImage() const { return mSelectionCursorImage; }

private:
    std::uint32_t IdOfRole(int position) const;
    void StartRegeneration();
    void ApplyAmount(float amount);
    // The outline's y at x over segment i, as drawn.
    float CurveAt(int i, float x) const;
    void RestoreCursor();

    int mRegenOnIndex = -1;
    bool mRegenOn = false;
    int mRegenAmountIndex = -1;
    float mLastAmount = 0.0f;
    std::vector<float> mStarts;
    std::vector<float> mTargets;
    std::mt19937 mRandom;
    int mDrawingToolIndex = -1;
    int mDrawingTool = 0;
    int mCurrentColumn = -1;
    std::vector<int> mColumnPoints;
    juce::Rectangle<int> mSelection;
    juce::MouseCursor mDrawingCursor;
    juce::MouseCursor mSelectionCursor;
    juce::Image mDrawingCursorImage;
    juce::Image mSelectionCursorImage;
    juce::Colour mCursorColour{0xFFFFFFFF};
};

extern template class MsegRegenDrawingFeature<BasicMultiPointEnvelopEditor>;
extern template class MsegRegenDrawingFeature<LoopableMultipointEnvelopEditor>;

} // namespace Norvane::JuceNorvaneLib::Widgets
