#pragma once

#include "PresetBrowser/Views/FilledListPictures.h"
#include "PresetBrowser/Views/SmartFilledBank.h"

#include <juce_core/juce_core.h>

#include <memory>
#include <string>

namespace Norvane::JuceNorvaneLib::Browser::Views {

// The banks as square tiles ("smartfilledbankimage"), the sound-banks page of the browser: each
// tile shows the bank's image file, when the bank images folder holds one, with the bank's name
// on a band at its foot; a bank without one gets a tile of its own colour (always the same for a
// name) with its name on it. "tile-size" sets the side (96 by default). The chosen bank is framed
// in the active colour, banks the other filters leave without results are dimmed. A picture
// changed on disk shows at the next repaint; pictures larger than BankImages allows are not read.
// Tab walks the tiles after the list (Shift+Tab back), Return or Space choose the focused one.
//
// Thread: the message thread only.
class SmartFilledBankImage : public SmartFilledBank
{
public:
    static constexpr int kDefaultTileSize = 96;
    static constexpr int kCaptionHeight = 22;
    static constexpr const char* kTileHint =
        ": preset bank. Navigate through banks with Tab, Press Enter to select one or Escape to stop browsing.";

    SmartFilledBankImage(const std::string& name, IPresetManager* presetManager, std::string filter, const Look& look,
                         int tileSize);

    // Throws CException for a "filter" that is not a bank filter.
    static std::unique_ptr<SmartFilledBankImage> Create(const rapidxml::xml_node<>& node, const std::string& name,
                                                        DeclarativeUI::SShared& shared, IPresetManager* presetManager);

    // The colour of the tile of a bank without image.
    static juce::Colour GeneratedColour(const std::string& bank);
    // The bank's picture as its tile shows it; null when it has none (or one that cannot be read).
    juce::Image GetTileImage(const std::string& bank);
    int GetTileSize() const { return mTileSize; }

    void ReloadBankImage(const std::string& bank) override;
    // Places the tiles in rows across the width; in a scroll area the tiles then take the height of
    // their rows.
    void resized() override;

protected:
    // The tile of a bank: its picture with the name below, or a colour of its own with the name.
    void PaintChip(juce::Graphics& g, const Chip& chip) override;

private:
    void FitHeightToRows(int rows);

    int mTileSize;
    FilledListPictures mPictures;
};

} // namespace Norvane::JuceNorvaneLib::Browser::Views
