#pragma once

#include "Widgets/CablesKeyboards/PictureKeyboardKey.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Norvane::JuceNorvaneLib::Widgets {

// One picture layer of an eight-positions keyboard key. It shows one of up to eight pictures, chosen
// by its own state and by whether the black or the white key just below it is down.
//
// Thread: the message thread only.
class EightPositionsKeyboardKey : public PictureKeyboardKey
{
public:
    // Throws CException for a discrete parameter: its upper half would round soft presses to off.
    EightPositionsKeyboardKey(const std::string& name, int note, DeclarativeUI::IParameterControllerGenerator* generator,
                              std::uint32_t paramId);

    // Own state (bit 0), black key below down (bit 1), white key below down (bit 2).
    int ComputePositionIndex() const;
    int GetPositionIndex() const { return mPositionIndex; }
    // Recomputes the position; reloads the picture when it changed or none is loaded.
    void UpdatePosition();
    void SetBlackKeyBelowDown(bool down) { mBlackKeyBelowDown = down; }
    void SetWhiteKeyBelowDown(bool down) { mWhiteKeyBelowDown = down; }
    // The picture of each position, index 0 for position 1; empty where a layer has none.
    void SetPositionPaths(std::vector<std::string> paths) { mPositionPaths = std::move(paths); }
    const std::vector<std::string>& GetPositionPaths() const { return mPositionPaths; }
    // Empty, logged, for a position the layer has no picture of.
    std::string GetKeyPositionImagePath(int positionIndex) const;
    void UpdateImage();
    const juce::Image& GetCurrentImage() const { return mImage; }

    // A hit where the picture is at least a quarter opaque: the layer above lets clicks through
    // its transparent parts to the key beside it.
    bool hitTest(int x, int y) override;
    void PaintBackground(juce::Graphics& g) override;

private:
    int mPositionIndex = 0;
    bool mWhiteKeyBelowDown = false;
    bool mBlackKeyBelowDown = false;
    std::vector<std::string> mPositionPaths;
    juce::Image mImage;
};

} // namespace Norvane::JuceNorvaneLib::Widgets
