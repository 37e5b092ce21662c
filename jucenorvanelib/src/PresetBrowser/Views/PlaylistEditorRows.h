#pragma once

#include "UserPresets/IPlaylistController.h"
#include "Widgets/Button.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>
#include <string>
#include <vector>

namespace Norvane::JuceNorvaneLib::Browser::Views {

// How the playlist editor dresses its rows; the editor hands it to every row at each layout.
struct PlaylistRowLook
{
    // The preset's number and type, and the name of a placeholder.
    juce::Colour mGrey{0xFF8FA4B0};
    // The editor's font height, unscaled (14 when its description sets none).
    float mFontHeight = 14.0f;
    // The editor's typeface and style when its description names one; else a song's is the
    // toolkit's default and a preset's the row's own.
    std::optional<juce::Font> mTypeface;
    // Where a row's text starts, scaled.
    int mTextX = 0;
    float mScale = 1.0f;
};

// The row of one song of the playlist editor: the song's name as the button's own text, so that it
// takes the editor's look (justification, colours by state, the on background; white until the
// editor styles it), in the editor's font 1.3 times as high, from the editor's text inset. The
// button paints it all: the row has no painting of its own. It carries a copy of the song
// (its position, name and presets) so that a menu or a drag can act on the row alone. The editor
// takes the mouse and the keyboard for its rows and switches a row on while it is selected; a row
// only paints.
//
// Thread: the message thread only.
class SongDetailComponent : public Widgets::Button
{
public:
    SongDetailComponent(const std::string& name, const PlaylistModel::PlaylistSong& song);

    int GetSongIndex() const { return mSongIndex; }
    const std::string& GetSongName() const { return mSongName; }
    const std::vector<PlaylistModel::PlaylistPreset>& GetPresets() const { return mPresets; }
    void SetLook(const PlaylistRowLook& look);
    const PlaylistRowLook& GetLook() const { return mLook; }
    // 1.3 times the editor's scaled font height, within 0.1 to 10000.
    float GetFontHeight() const;
    // The font the name is drawn in.
    juce::Font GetFont() const;

    void LayoutChildren() override;

private:
    // The name's font and inset as the look gives them.
    void ApplyLook();

    int mSongIndex;
    std::string mSongName;
    std::vector<PlaylistModel::PlaylistPreset> mPresets;
    PlaylistRowLook mLook;
};

// The row of one preset entry of the playlist editor, in three columns: the preset's position in
// its song (from 1) and its type in the grey colour, its name between them in the row's text
// colour (a placeholder's in grey italics, any other name upright), each justified as the row's
// text. A preset that cannot be loaded is drawn at half its alpha. It carries a copy of the
// entry's preset.
//
// Thread: the message thread only.
class PresetsDetailComponent : public Widgets::Button
{
public:
    PresetsDetailComponent(const std::string& name, const PlaylistModel::PlaylistPreset& preset, juce::Colour grey);

    const PlaylistModel::PlaylistPreset& GetPreset() const { return mPreset; }
    juce::Colour GetGreyColour() const { return mGrey; }
    void SetLook(const PlaylistRowLook& look);
    const PlaylistRowLook& GetLook() const { return mLook; }

    // The three columns: number, name, type (x and width each; the type's width is mTextWidth).
    struct Columns
    {
        int mNumberX = 0;
        int mNumberWidth = 0;
        int mNameX = 0;
        int mTextWidth = 0;
        int mTypeX = 0;
        int mNameWidth = 0;
    };
    // The number column is 20 pixels (scaled) wider than "9999" in the font; name and type share a
    // third each of what is left after it and the text inset on both sides. That leaves the last
    // third empty: a name wider than its third (nameWidth, its text's width) takes what it needs
    // of that empty room, pushing the type along, so that a narrow editor shows it whole instead of
    // cutting it at its third.
    static Columns GetColumns(int width, int textX, float scale, int widthOf9999, int nameWidth = 0);
    // The row's text font (the look's typeface when it has one) at the look's height.
    juce::Font GetFont() const;

    void PaintBackground(juce::Graphics& g) override;

private:
    PlaylistModel::PlaylistPreset mPreset;
    juce::Colour mGrey;
    PlaylistRowLook mLook;
};

} // namespace Norvane::JuceNorvaneLib::Browser::Views
