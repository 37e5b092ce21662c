#include "PresetBrowser/Views/PlaylistEditorRows.h"

#include "Graphics/TextDrawable.h"

#include <algorithm>
#include <cmath>

namespace Norvane::JuceNorvaneLib::Browser::Views {

namespace {

// The colour with its alpha multiplied by factor, rounded to the nearest step.
juce::Colour WithAlphaFactor(juce::Colour colour, float factor)
{
    const float alpha = std::round(static_cast<float>(colour.getAlpha()) * factor);
    return colour.withAlpha(static_cast<juce::uint8>(std::clamp(alpha, 0.0f, 255.0f)));
}

} // namespace

SongDetailComponent::SongDetailComponent(const std::string& name, const PlaylistModel::PlaylistSong& song)
    : Button(name, true), mSongIndex(song.mIdx), mSongName(song.mName), mPresets(song.mPresets)
{
    setInterceptsMouseClicks(false, false);
    SetText(song.mName);
    GetTextPart().WriteColour(juce::Colours::white);
    SetAccessibilityTexts(song.mName, "The song " + song.mName + " of the playlist", {}, false);
}

void SongDetailComponent::SetLook(const PlaylistRowLook& look)
{
    mLook = look;
    ApplyLook();
    repaint();
}

void SongDetailComponent::ApplyLook()
{
    Graphics::TextDrawable& text = GetTextPart();
    if (mLook.mTypeface)
        text.WriteFont(*mLook.mTypeface);
    // Written unscaled: the text drawable scales it again as it draws.
    text.WriteFontSize(GetFontHeight() / std::max(text.GetScaleFactor(), 1.0e-3f));
    const juce::Rectangle<float> area = getLocalBounds().withTrimmedLeft(mLook.mTextX).toFloat();
    if (!area.isEmpty() && text.GetDrawingRectangle() != area)
        text.SetSubBounds(area);
}

void SongDetailComponent::LayoutChildren()
{
    Button::LayoutChildren();
    ApplyLook();
}

float SongDetailComponent::GetFontHeight() const
{
    return std::clamp(1.3f * mLook.mFontHeight * mLook.mScale, 0.1f, 10000.0f);
}

juce::Font SongDetailComponent::GetFont() const
{
    return GetTextPart().GetFont();
}

PresetsDetailComponent::PresetsDetailComponent(const std::string& name, const PlaylistModel::PlaylistPreset& preset,
                                               juce::Colour grey)
    : Button(name, true), mPreset(preset), mGrey(grey)
{
    setInterceptsMouseClicks(false, false);
    SetAccessibilityTexts(preset.mName, "Loads the preset " + preset.mName, {}, false);
}

void PresetsDetailComponent::SetLook(const PlaylistRowLook& look)
{
    mLook = look;
    repaint();
}

PresetsDetailComponent::Columns PresetsDetailComponent::GetColumns(int width, int textX, float scale, int widthOf9999,
                                                                   int nameWidth)
{
    Columns columns;
    columns.mNumberX = textX;
    columns.mNumberWidth = static_cast<int>(20.0f * scale + static_cast<float>(widthOf9999));
    const int room = width - (columns.mNumberWidth + 2 * textX);
    columns.mTextWidth = room / 3;
    columns.mNameX = textX + columns.mNumberWidth;
    // The name never takes the type's third: at most all the room but that.
    columns.mNameWidth = std::max(columns.mTextWidth, std::min(nameWidth, room - columns.mTextWidth));
    columns.mTypeX = columns.mNameX + columns.mNameWidth;
    return columns;
}

juce::Font PresetsDetailComponent::GetFont() const
{
    // The editor's typeface and style, else the row's own, at the editor's row size.
    const juce::Font font = mLook.mTypeface ? *mLook.mTypeface : GetTextPart().GetFont();
    return font.withHeight(std::clamp(mLook.mFontHeight * mLook.mScale, 0.1f, 10000.0f));
}

void PresetsDetailComponent::PaintBackground(juce::Graphics& g)
{
    // The row's own drawable, whose colours follow its on and hover states: none of the button's
    // images or overlays (a disabled editor's shade would sit under the texts, not over them).
    DeclarativeUI::SmartComponent::PaintBackground(g);
    const float k = mPreset.mAvailable ? 1.0f : 0.5f;
    const juce::Font font = GetFont();
    juce::Font nameFont = font;
    nameFont.setItalic(mPreset.mPlaceholder);
    const juce::String name(mPreset.mName);
    // Whole pixels covering the name: the text is cut at its column's edge.
    const int nameWidth = static_cast<int>(std::ceil(nameFont.getStringWidthFloat(name)));
    const Columns columns =
        GetColumns(getWidth(), mLook.mTextX, mLook.mScale, font.getStringWidth("9999"), nameWidth);
    const int h = getHeight();
    // The columns sit as the row's text would (the editor's justification, centred when it sets
    // none); the name takes the row's text colour, which follows its on and hover states.
    const juce::Justification justification(GetTextPart().GetJustification());
    g.setFont(font);
    g.setColour(WithAlphaFactor(mGrey, k));
    g.drawText(juce::String(mPreset.mIdx + 1), columns.mNumberX, 0, columns.mNumberWidth, h, justification, false);
    g.setFont(nameFont);
    g.setColour(WithAlphaFactor(mPreset.mPlaceholder ? mGrey : GetTextPart().GetColour(), k));
    g.drawText(name, columns.mNameX, 0, columns.mNameWidth, h, justification, false);
    // The type in the name's font.
    g.setColour(WithAlphaFactor(mGrey, k));
    g.drawText(juce::String(mPreset.mType), columns.mTypeX, 0, columns.mTextWidth, h, justification, false);
}

} // namespace Norvane::JuceNorvaneLib::Browser::Views
