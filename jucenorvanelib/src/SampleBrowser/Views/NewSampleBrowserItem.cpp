/*
 * Draws one row of a list and turns mouse input on it into calls on two outside receivers.
 * Construction fixes the text, the logo and whether the row can be removed; the style and look
 * setters afterwards change only colours, font and geometry. The mouse handlers keep two flags,
 * pointer over the row and pointer over the remove square, which painting reads to pick the fill
 * and the remove glyph. Painting and hit testing share the same bounds methods, so the drawn
 * button and the clickable one coincide.
 */
#include "SampleBrowser/Views/NewSampleBrowserItem.h"

#include "LookAndFeel/IconFont.h"
#include "LookAndFeel/NFont.h"
#include "PresetBrowser/Views/ViewGuard.h"

#include <algorithm>
#include <filesystem>
#include <optional>

namespace Norvane::JuceNorvaneLib::SampleBrowser {

namespace {

// Marks both "no hover look" and "no border". The comparison is exact: another fully transparent
// colour, such as 0x00000000, counts as set.
const juce::Colour kUnset(0x00FFFFFF);

// "/a/Kick.wav" gives "Kick.wav", or "Kick" without the extension. A path ending in a separator
// has an empty last element, so the whole name is shown. A dot in first place is no extension:
// ".wav" stays as it is.
std::string DisplayText(const std::string& name, bool showExtension)
{
    const std::filesystem::path path(name);
    std::string shown = path.filename().string();
    if (shown.empty())
        shown = name;
    if (!showExtension)
        if (const auto dot = shown.rfind('.'); dot != std::string::npos && dot > 0)
            shown.erase(dot);
    return shown;
}

// The order of the tests decides: an explorer folder gets the folder icon even when it is also
// flagged as a bank. An empty result means no logo, and the text then gets no icon offset.
std::string LogoText(const ItemKind& kind, const ItemStyle& style)
{
    if (kind.mFirstGeneration)
        return kind.mFactory && kind.mShownAsBank ? NewSampleBrowserItem::kFactoryBankGlyph : "";
    if (!style.displayIcon)
        return {};
    if (!kind.mFolder)
        return style.sampleIcon;
    if (kind.mExplorer)
        return style.folderIcon;
    if (kind.mShownAsBank)
        return kind.mFactory ? NewSampleBrowserItem::kFactoryBankGlyph : NewSampleBrowserItem::kUserBankGlyph;
    return style.folderIcon;
}

// One glyph of the icon font, centred in its square.
void DrawGlyph(juce::Graphics& g, const juce::Font& icons, const std::string& glyph, juce::Rectangle<int> area,
               float height, juce::Colour colour)
{
    g.setColour(colour);
    g.setFont(icons.withHeight(height));
    g.drawText(juce::String::fromUTF8(glyph.c_str()), area, juce::Justification::centred, false);
}

} // namespace

NewSampleBrowserItem::NewSampleBrowserItem(const std::string& name, const ItemKind& kind, const ItemStyle& style,
                                           bool soundDesignMode)
    : SmartComponent(name), mKind(kind), mText(DisplayText(name, style.showExtension)),
      mLogoText(LogoText(kind, style)),
      // Factory content stays unless its designers work on it; explorer rows are never removed.
      mHasRemoveButton(!kind.mExplorer && (!kind.mFactory || soundDesignMode))
{
    setWantsKeyboardFocus(false);
    // A sign that is empty here stays empty for good, since SetOpen only swaps one that exists.
    if (kind.mExplorer && kind.mFolder && style.displayIcon)
        mFolderSign = kExplorerFolderGlyph;
    ApplyStyle(style);
}

void NewSampleBrowserItem::SetOpen(bool open)
{
    mOpen = open;
    if (!mFolderSign.empty())
        mFolderSign = open ? kExplorerOpenGlyph : kExplorerFolderGlyph;
    repaint();
}

// A 200 by 20 row has its button at x 180, 20 by 20. The empty rectangle of a row without a button
// contains no point.
juce::Rectangle<int> NewSampleBrowserItem::GetRemoveButtonBounds() const
{
    if (!mHasRemoveButton)
        return {};
    return {getWidth() - getHeight(), 0, getHeight(), getHeight()};
}

void NewSampleBrowserItem::SetLook(juce::Colour text, juce::Colour background, juce::Colour border, juce::Colour hover)
{
    mTextColour = text;
    // A look given by the list shows the remove glyph clearly; the style's own is faint.
    mRemoveColour = text.withAlpha(static_cast<juce::uint8>(0xB2));
    mRemoveHoverColour = text;
    mBackground = background;
    mBorder = border;
    // Transparent white means no hover look: the row then needs no repaint on mouse moves.
    mHover = hover;
    SetRepaintsOnMouseActivity(hover != kUnset);
    repaint();
}

// Overwrites the text, background, hover and remove colours of an earlier SetLook but leaves the
// border colour, so a selected look has to be given again afterwards.
void NewSampleBrowserItem::ApplyStyle(const ItemStyle& style)
{
    mBackground = style.bgColour;
    mTextColour = style.textColour;
    mIconColour = style.textColour;
    mRemoveColour = style.textColour.withAlpha(static_cast<juce::uint8>(0x1A));
    mRemoveHoverColour = style.textColour;
    mHover = style.hoverColour;
    SetRepaintsOnMouseActivity(mHover != kUnset);
    mFontHeight = style.fontSize * style.scale;
    mFont = style.font.withHeight(mFontHeight);
    mJustification = style.justification;
    mTextX = style.textX;
    mBorderThickness = style.borderThickness;
    mCornerSize = style.cornerSize;
    repaint();
}

// Call once per row, as each call appends the mark to the shown text. The mark comes after the
// extension was cut, so it survives in either display mode.
void NewSampleBrowserItem::SetDamaged(const std::string& reason)
{
    mDamaged = true;
    mDamageReason = reason;
    mText += " (damaged)";
    repaint();
}

void NewSampleBrowserItem::paint(juce::Graphics& g)
{
    const auto bounds = getLocalBounds().toFloat();
    juce::Colour fill = mBackground;
    if (mHovered && mHover != kUnset)
        fill = mHover;
    g.setColour(fill);
    g.fillRoundedRectangle(bounds, mCornerSize);
    if (mBorderThickness > 0.0f && mBorder != kUnset)
    {
        g.setColour(mBorder);
        // A stroke is centred on its outline, so a border 2 wide is drawn 1 inside the bounds;
        // otherwise its outer half would be clipped.
        g.drawRoundedRectangle(bounds.reduced(mBorderThickness * 0.5f), mCornerSize, mBorderThickness);
    }
    const int h = getHeight();
    const std::optional<juce::Font> icons =
        LookAndFeel::NFont::GetInstance().TryGetFont(LookAndFeel::IconFont::kFile);
    if (!mLogoText.empty())
        PaintIcons(g, icons);
    const juce::Rectangle<int> textArea = GetTextArea();
    g.setColour(mDamaged ? mTextColour.withMultipliedAlpha(0.5f) : mTextColour);
    g.setFont(mFont);
    // One line at a minimum scale of 1.0: a long name is shortened, never squeezed.
    g.drawFittedText(juce::String::fromUTF8(mText.c_str()), textArea, juce::Justification(mJustification), 1, 1.0f);
    if (!IsRemoveButtonShown())
        return;
    const juce::Colour remove = mOverRemoveButton ? mRemoveHoverColour : mRemoveColour;
    if (icons.has_value())
    {
        DrawGlyph(g, *icons, kRemoveGlyph, GetRemoveButtonBounds(), h * 0.6f, remove);
        return;
    }
    // Without the icon font two lines stand in for the glyph: in a row 20 high the cross fills the
    // middle 8 by 8 of the square.
    const auto cross = GetRemoveButtonBounds().toFloat().reduced(h * 0.3f);
    g.setColour(remove);
    g.drawLine({cross.getTopLeft(), cross.getBottomRight()}, 1.5f);
    g.drawLine({cross.getTopRight(), cross.getBottomLeft()}, 1.5f);
}

// In a row 20 high a folder moves its text by 18, an explorer folder by 16 and a sample by 8.
int NewSampleBrowserItem::GetIconOffset() const
{
    if (mLogoText.empty())
        return 0;
    const float h = static_cast<float>(getHeight());
    // The explorer's folder sign sits left of its icon and takes a little less room than a logo.
    if (mKind.mExplorer)
        return static_cast<int>(h * (mKind.mFolder ? 0.8f : 0.4f));
    return static_cast<int>(h * (mKind.mFolder ? 0.9f : 0.4f));
}

// The button's width is set aside even while the button is hidden, so the text does not shift on
// hover. With width 200, height 20, offset 18 and text x 4, the text starts at 22 and is 158 wide.
// A row too narrow for this gets width 0, not a negative one.
juce::Rectangle<int> NewSampleBrowserItem::GetTextArea() const
{
    const int left = GetIconOffset() + mTextX;
    const int removeWidth = mHasRemoveButton ? getHeight() : 0;
    return {left, 0, std::max(0, getWidth() - (removeWidth + left)), getHeight()};
}

juce::Rectangle<int> NewSampleBrowserItem::GetIconBounds() const
{
    const int h = getHeight();
    return {mKind.mExplorer && mKind.mFolder ? h / 2 : 0, 0, h, h};
}

void NewSampleBrowserItem::PaintIcons(juce::Graphics& g, const std::optional<juce::Font>& icons) const
{
    const int h = getHeight();
    if (icons.has_value())
    {
        DrawGlyph(g, *icons, mLogoText, GetIconBounds(), h * 0.6f, mTextColour);
        if (!mFolderSign.empty())
            DrawGlyph(g, *icons, mFolderSign, {0, 0, h, h}, h * 0.4f, mIconColour);
        return;
    }
    // Without the icon font the glyph's place still shows as a small mark.
    g.setColour(mTextColour.withMultipliedAlpha(0.7f));
    const float side = h * 0.3f;
    if (mKind.mFolder)
        g.fillRect(juce::Rectangle<float>(h * 0.25f, (h - side) * 0.5f, side * 1.3f, side));
    else
        g.fillEllipse(juce::Rectangle<float>(h * 0.12f, (h - side * 0.6f) * 0.5f, side * 0.6f, side * 0.6f));
}

void NewSampleBrowserItem::mouseEnter(const juce::MouseEvent&)
{
    mHovered = true;
    repaint();
}

void NewSampleBrowserItem::mouseExit(const juce::MouseEvent&)
{
    mHovered = false;
    // No move event follows once the pointer has left, so without this the remove glyph would
    // still look hovered at the next entry.
    mOverRemoveButton = false;
    repaint();
}

void NewSampleBrowserItem::mouseMove(const juce::MouseEvent& e)
{
    const bool over = mHasRemoveButton && GetRemoveButtonBounds().contains(e.getPosition());
    // Moves arrive in quick succession; only a change of the flag repaints, and only the button's
    // square.
    if (over == mOverRemoveButton)
        return;
    mOverRemoveButton = over;
    repaint(GetRemoveButtonBounds());
}

void NewSampleBrowserItem::mouseUp(const juce::MouseEvent& e)
{
    // The second release of a double click is the double click's, not a second choice.
    if (e.mods.isPopupMenu() || e.getNumberOfClicks() > 1 || !getLocalBounds().contains(e.getPosition()))
        return;
    // Taken from the release position, not from the hover flag. A release on the button never
    // reaches the click listener, even when no container is set.
    const bool onRemove = mHasRemoveButton && GetRemoveButtonBounds().contains(e.getPosition());
    Browser::Views::RunUserAction("NewSampleBrowserItem click", nullptr, [&] {
        if (onRemove)
        {
            if (mContainer != nullptr)
                mContainer->onItemRemoved(this);
        }
        else if (mClickListener != nullptr)
            mClickListener->OnItemClicked(this);
    });
}

// JUCE sends this after the second release, which mouseUp ignores, so a double click on the row's
// text gives one OnItemClicked and then one OnItemDoubleClicked.
void NewSampleBrowserItem::mouseDoubleClick(const juce::MouseEvent& e)
{
    if (mClickListener == nullptr || e.mods.isPopupMenu())
        return;
    Browser::Views::RunUserAction("NewSampleBrowserItem double click", nullptr,
                                  [&] { mClickListener->OnItemDoubleClicked(this); });
}

} // namespace Norvane::JuceNorvaneLib::SampleBrowser
