// The filter lists' look per item state (off, on, under the pointer, disabled, obscured), their
// pictures, and the colours they hand to other widgets.
#include "PresetBrowser/Views/SimpleFilledComponent.h"

#include "DeclarativeUI/Builder/AttributeUtils.h"
#include "DeclarativeUI/Builder/SShared.h"
#include "Graphics/NDrawable.h"
#include "Graphics/ShapeRecord.h"
#include "LookAndFeel/IconFont.h"
#include "LookAndFeel/NColour.h"
#include "LookAndFeel/NFont.h"
#include "LookAndFeel/NorvaneImageManager.h"
#include "PresetBrowser/Views/ViewGuard.h"
#include "Widgets/EditableButton.h"
#include "Widgets/ResultListInfos.h"

#include <CLog.h>
#include <XMLUtils.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <system_error>

namespace Norvane::JuceNorvaneLib::Browser::Views {

bool IsUnsetFilledListColour(juce::Colour colour)
{
    return colour.getARGB() == SimpleFilledComponent::kUnsetColour;
}

juce::Colour FilledListColourOr(juce::Colour colour, juce::Colour fallback)
{
    return IsUnsetFilledListColour(colour) ? fallback : colour;
}

namespace {

constexpr int kLargestFilledListLimit = std::numeric_limits<int>::max();
constexpr const char* kFilledListPlaceholder = " + ";


// The alpha of "highlight-alpha" as a byte: 0 at or below 0, 255 at or above 1.
juce::uint8 FilledListHighlightAlpha(float alpha)
{
    if (!(alpha > 0.0f))
        return 0;
    if (alpha >= 1.0f)
        return 255;
    return static_cast<juce::uint8>(std::lround(alpha * 255.0f));
}

// A name from the preset database becomes part of a file path: one that names a folder or climbs
// out of the pictures' folder has no picture.
bool IsPlainFilledListPictureName(const std::string& name)
{
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos
           && name.find('\\') == std::string::npos && name.find('\0') == std::string::npos;
}

bool IsFilledListPictureFile(const std::string& path)
{
    std::error_code error;
    return !path.empty() && std::filesystem::is_regular_file(std::filesystem::path(path), error);
}

} // namespace

// The attributes of one node (else its predefined style), each read only when present.
struct SimpleFilledComponent::FilledListLookReader
{
    const rapidxml::xml_node<>& node;
    const rapidxml::xml_node<>* style;
    DeclarativeUI::SShared& shared;

    void Colour(const char* attribute, juce::Colour& into) const
    {
        if (const auto found = LookAndFeel::NColour::FindColourFromAttribute(attribute, &node, style, shared))
            into = *found;
    }
    void Text(const char* attribute, std::string& into) const
    {
        into = XMLUtils::GetStringAttribute(shared, attribute, &node, style, into);
    }
    void Flag(const char* attribute, bool& into) const
    {
        into = XMLUtils::GetBoolAttributeValue(attribute, &node, style, into, shared.GetNumericConstants());
    }
    // A size or a count: up to the largest int, never below 0.
    int Size(const char* attribute, int fallback) const
    {
        return std::max(0, XMLUtils::GetAttributeValue<int>(attribute, &node, style, shared.GetNumericConstants(),
                                                            fallback, kLargestFilledListLimit));
    }
};

// ---- reading

void SimpleFilledComponent::ReadLookColours(const rapidxml::xml_node<>& node, DeclarativeUI::SShared& shared,
                                            Look& look)
{
    const FilledListLookReader read{node, shared.GetStyleOf(&node), shared};
    Colours& c = look.mColours;
    read.Colour("item-bg-color", look.mChip);
    read.Colour("item-hover-color", c.mHover);
    read.Colour("hover-active-color", c.mHoverActive);
    read.Colour("text-color-hover", c.mTextHover);
    read.Colour("text-color-active", c.mTextActive);
    read.Colour("border-color-active", c.mBorderActive);
    read.Colour("border-hover-color", c.mBorderHover);
    read.Colour("item-disable-color", c.mTextDisabled);
    read.Colour("item-bg-disable-color", c.mBackgroundDisabled);
    read.Colour("item-border-disable-color", c.mBorderDisabled);
    read.Colour("title-text-color", c.mTitleText);
    read.Colour("title-text-selected-color", c.mTitleTextSelected);
    c.mBorderThickness = read.Size("item-border-thickness", c.mBorderThickness);
    c.mCornerSize = static_cast<float>(read.Size("item-rounded-corners-size", static_cast<int>(c.mCornerSize)));
    c.mHighlightAlpha = XMLUtils::GetAttributeValue<float>("highlight-alpha", &node, read.style,
                                                           shared.GetNumericConstants(), c.mHighlightAlpha,
                                                           std::numeric_limits<float>::max());
    ReadItemPictures(read, c);
    c.mEllipsizeAfter = read.Size("nb-char-before-ellipsize", c.mEllipsizeAfter);
    read.Flag("multiple-selection-using-command", c.mCommandAddsToSelection);
    read.Flag("preview-panel", c.mPreviewPanel);
    read.Flag("close-on-click", c.mCloseOnClick);
    static const std::map<std::string, NotMatching> modes = {
        {"show", NotMatching::Show}, {"obscure", NotMatching::Obscure}, {"hide", NotMatching::Hide}};
    // Any other text keeps the default.
    std::string mode;
    read.Text("not-matching", mode);
    if (const auto found = modes.find(mode); found != modes.end())
        c.mNotMatching = found->second;
}

void SimpleFilledComponent::ReadItemPictures(const FilledListLookReader& read, Colours& c)
{
    read.Text("item-bg-img-on", c.mPictures.mOn);
    read.Text("item-bg-img-off", c.mPictures.mOff);
    read.Text("item-bg-img-on-hover", c.mPictures.mOnHover);
    read.Text("item-bg-img-off-hover", c.mPictures.mOffHover);
    read.Text("item-bg-img-disable", c.mPictures.mDisabled);
    if (c.mPictures.mOnHover.empty())
        c.mPictures.mOnHover = c.mPictures.mOn;
    if (c.mPictures.mOffHover.empty())
        c.mPictures.mOffHover = c.mPictures.mOff;
    read.Text("image-path", c.mImagePath);
    read.Text("image-type", c.mImageType);
}

// ---- selection helpers

void SimpleFilledComponent::SetSelectedNames(const std::vector<std::string>& names, SelectOptions options)
{
    const std::set<std::string> wanted(names.begin(), names.end());
    mSelected = wanted;
    if (!options.mEmitEachItem)
    {
        Refresh();
        return;
    }
    // Each item is set in turn and the selection reported as it stands then, so the last report
    // carries the whole new selection.
    for (Chip& chip : mChips)
    {
        chip.mSelected = wanted.count(chip.mName) != 0;
        Emit("SimpleFilledComponent SelectedNames", mSignals.selectedNames, JoinNames(GetSelectedNames()));
    }
    Refresh();
}

void SimpleFilledComponent::EmitNameAdded(const std::string& name)
{
    Emit("SimpleFilledComponent AddOrRemoveNames", mSignals.addOrRemoveNames, name, 1);
}

std::set<std::string> SimpleFilledComponent::GetVisibleNames() const
{
    std::set<std::string> names;
    for (const Chip& chip : mChips)
        if (chip.mName != kFilledListPlaceholder && !IsExtraItem(chip))
            names.insert(chip.mName);
    return names;
}

void SimpleFilledComponent::DropHiddenChips()
{
    const bool hide = mLook.mColours.mNotMatching == NotMatching::Hide;
    const bool onlySelected = mLook.mColours.mNotMatching != NotMatching::Show && ShowsOnlySelected();
    std::erase_if(mChips, [&](const Chip& chip) {
        return (hide && !chip.mMatching) || (onlySelected && !chip.mSelected);
    });
}

void SimpleFilledComponent::EmitComponentChanged()
{
    if (mSignals.componentChanged == nullptr)
        return;
    // The selected names that show, sorted.
    const std::set<std::string> shown = GetVisibleNames();
    std::vector<std::string> both;
    for (const std::string& name : GetSelectedNames())
        if (shown.count(name) != 0)
            both.push_back(name);
    Emit("SimpleFilledComponent ComponentChanged", mSignals.componentChanged, JoinNames(both));
}

// ---- colours for other widgets

void SimpleFilledComponent::SetTextColorActive(const std::string& text)
{
    const juce::Colour colour = Widgets::ParseHexSlotColour(text);
    Colours& c = mLook.mColours;
    c.mTextActive = colour;
    c.mTitleTextSelected = colour;
    // Bordered items: the border under the pointer follows the new active border from now on.
    if (DrawsItemBorders())
        c.mBorderHover = juce::Colour(kUnsetColour);
    EmitListenersColor();
    repaint();
}

juce::Colour SimpleFilledComponent::GetListenersColour() const
{
    const Colours& c = mLook.mColours;
    if (GetSelectedNames().empty())
        return FilledListColourOr(c.mTitleText, mLook.mText);
    return FilledListColourOr(c.mTitleTextSelected, FilledListColourOr(c.mTextActive, mLook.mText));
}

void SimpleFilledComponent::EmitListenersColor()
{
    if (mSignals.updateListenersColor == nullptr)
        return;
    Emit("SimpleFilledComponent UpdateListenersColor", mSignals.updateListenersColor,
         GetListenersColour().toDisplayString(true).toStdString());
}

// ---- pictures

std::string SimpleFilledComponent::GetItemImagePath(const std::string& name, PictureQuery query)
{
    const std::string key = query.mHover ? name + "_hover" : name;
    if (const auto cached = mItemPicturePaths.find(key); cached != mItemPicturePaths.end())
        return cached->second;
    const Colours& c = mLook.mColours;
    if (c.mImagePath.empty())
        return {};
    // "image-path" is a prefix, glued on as written: a folder ends with its "/", and a prefix such
    // as "pictures/type_" names files "type_<name>" there.
    const auto find = [&](const std::string& stem) -> std::string {
        if (!IsPlainFilledListPictureName(stem))
            return {};
        const std::string candidate = c.mImagePath + (query.mHover ? "hover/" : "") + stem + "." + c.mImageType;
        const std::string path =
            CSingleton<LookAndFeel::NorvaneImageManager>::GetInstance().ResolveImagePath(candidate);
        return IsFilledListPictureFile(path) ? path : std::string();
    };
    std::string path = find(name);
    if (path.empty() && query.mUseDefault)
        path = find("default");
    if (!path.empty())
        mItemPicturePaths[key] = path;
    return path;
}

// ---- states

bool SimpleFilledComponent::IsChipUsable(const Chip& chip) const
{
    if (!isEnabled())
        return false;
    return chip.mMatching || chip.mSelected || mLook.mColours.mNotMatching != NotMatching::Obscure;
}

bool SimpleFilledComponent::IsChipShown(const Chip& chip) const
{
    return chip.mMatching || (mLook.mColours.mNotMatching == NotMatching::Obscure && chip.mSelected);
}

std::string SimpleFilledComponent::DisplayedName(const Chip& chip) const
{
    return Widgets::EditableButton::ShortenForDisplay(chip.mName, mLook.mColours.mEllipsizeAfter);
}

bool SimpleFilledComponent::HasHoverLook() const
{
    const Colours& c = mLook.mColours;
    // Without a hover background the items do not change under the pointer, unless a hover
    // picture of their own is given.
    return !IsUnsetFilledListColour(c.mHover) || c.mPictures.mOnHover != c.mPictures.mOn
           || c.mPictures.mOffHover != c.mPictures.mOff;
}

const SimpleFilledComponent::Chip* SimpleFilledComponent::GetHoveredChip() const
{
    return mPointer && HasHoverLook() ? ChipAt(*mPointer) : nullptr;
}

bool SimpleFilledComponent::IsHighlightedChip(const Chip& chip) const
{
    if (!mHighlightedChip || *mHighlightedChip >= mChips.size())
        return false;
    const Chip& lit = mChips[*mHighlightedChip];
    return lit.mBounds == chip.mBounds && lit.mName == chip.mName;
}

bool SimpleFilledComponent::IsChipHovered(const Chip& chip) const
{
    const auto same = [&chip](const Chip* other) {
        return other != nullptr && other->mBounds == chip.mBounds && other->mName == chip.mName;
    };
    return same(GetHoveredChip()) ||
           (mHighlightedChip && *mHighlightedChip < mChips.size() && same(&mChips[*mHighlightedChip]));
}

void SimpleFilledComponent::HighlightChip(std::optional<std::size_t> index)
{
    // An item that is not there (a stale index from before a refill) leaves the highlight as it is.
    if (index && *index >= mChips.size())
        return;
    if (index != mHighlightedChip)
    {
        mHighlightedChip = index;
        repaint();
    }
    // The highlighted item (a filter's focused one) is brought into a scrolled area's view.
    if (index)
        ShowChipInView(*index);
}

void SimpleFilledComponent::mouseMove(const juce::MouseEvent& e)
{
    SmartComponent::mouseMove(e);
    RunUserAction("SimpleFilledComponent hover", this, [&] {
        const Chip* before = GetHoveredChip();
        const bool titleBefore = before != nullptr && IsTitleHovered(*before);
        // The item and its title button: the one under the pointer may change within the chip.
        const std::optional<juce::Rectangle<int>> was =
            before != nullptr ? std::optional<juce::Rectangle<int>>(before->mBounds.getUnion(before->mTitle))
                              : std::nullopt;
        mPointer = e.getPosition();
        const Chip* now = GetHoveredChip();
        if (now == before && (now == nullptr || IsTitleHovered(*now) == titleBefore))
            return;
        if (was)
            repaint(*was);
        if (now != nullptr)
            repaint(now->mBounds.getUnion(now->mTitle));
    });
}

void SimpleFilledComponent::mouseExit(const juce::MouseEvent& e)
{
    SmartComponent::mouseExit(e);
    RunUserAction("SimpleFilledComponent hover end", this, [&] {
        if (const Chip* before = GetHoveredChip())
            repaint(before->mBounds.getUnion(before->mTitle));
        mPointer.reset();
    });
}

juce::Colour SimpleFilledComponent::ChipBackground(const Chip& chip, ChipState state) const
{
    const Colours& c = mLook.mColours;
    const bool on = chip.mSelected;
    if (!state.mUsable)
        return FilledListColourOr(c.mBackgroundDisabled,
                                  (on ? mLook.mActiveChip : mLook.mChip).withMultipliedAlpha(kDimmedAlpha));
    // The filter's focused item (the keyboard's or the hardware's walk) shows whether it is on or
    // not: the hover colour, else a light veil, so that a list without a hover look shows it too.
    if (IsHighlightedChip(chip))
        return FilledListColourOr(c.mHover, juce::Colour(kHighlightVeil));
    if (state.mHovered)
        return on ? FilledListColourOr(c.mHoverActive, mLook.mActiveChip) : FilledListColourOr(c.mHover, mLook.mChip);
    return on ? mLook.mActiveChip : mLook.mChip;
}

juce::Colour SimpleFilledComponent::OwnDisabledTextColour() const
{
    // The disabled look inherits from the list's own: only a colour that differs is one of its own.
    const juce::Colour disabled =
        const_cast<SimpleFilledComponent*>(this)->GetDisableDrawable().GetTextPart().GetColour();
    return disabled == GetTextPart().GetColour() ? juce::Colour(kUnsetColour) : disabled;
}

juce::Colour SimpleFilledComponent::ChipTextColour(const Chip& chip, ChipState state) const
{
    const Colours& c = mLook.mColours;
    const juce::Colour plain = chip.mSelected ? FilledListColourOr(c.mTextActive, mLook.mText) : mLook.mText;
    if (!state.mUsable)
        return FilledListColourOr(c.mTextDisabled, FilledListColourOr(OwnDisabledTextColour(),
                                                                      plain.withMultipliedAlpha(kDimmedAlpha)));
    // As a button's: under the pointer an item that is on keeps its active colour when it has one.
    if (state.mHovered && !IsUnsetFilledListColour(c.mTextHover))
        return chip.mSelected && !IsUnsetFilledListColour(c.mTextActive) ? c.mTextActive : c.mTextHover;
    return plain;
}

juce::Colour SimpleFilledComponent::ChipBorderColour(const Chip& chip, ChipState state, Frame frame) const
{
    const Colours& c = mLook.mColours;
    // The border of an item that is on, made from the active text colour when none is given; the
    // one under the pointer the same at "highlight-alpha" unless a hover border is given. A title
    // button takes the active border at its own fixed alpha under the pointer.
    const juce::Colour activeText = FilledListColourOr(c.mTextActive, mLook.mText);
    const juce::Colour active = FilledListColourOr(c.mBorderActive, activeText);
    const juce::uint8 alpha = FilledListHighlightAlpha(c.mHighlightAlpha);
    const juce::Colour itemHover = IsUnsetFilledListColour(c.mBorderActive)
                                       ? activeText.withAlpha(alpha)
                                       : FilledListColourOr(c.mBorderHover, c.mBorderActive.withAlpha(alpha));
    const juce::Colour hover = frame == Frame::TitleButton ? active.withAlpha(kTitleHoverBorderAlpha) : itemHover;
    const juce::Colour shown = chip.mSelected ? active : (state.mHovered ? hover : juce::Colours::transparentBlack);
    if (!state.mUsable)
        return FilledListColourOr(c.mBorderDisabled, shown.withMultipliedAlpha(kDimmedAlpha));
    return shown;
}

// ---- painting

void SimpleFilledComponent::PaintChipPicture(juce::Graphics& g, const Chip& chip, ChipState state) const
{
    const Colours::Pictures& p = mLook.mColours.mPictures;
    const std::string& on = state.mHovered ? p.mOnHover : p.mOn;
    const std::string& off = state.mHovered ? p.mOffHover : p.mOff;
    const std::string& plain = chip.mSelected ? on : off;
    const bool ownDisabled = !state.mUsable && !p.mDisabled.empty();
    const std::string& name = ownDisabled ? p.mDisabled : plain;
    if (name.empty())
        return;
    const juce::Image picture =
        mStatePictures.Get(CSingleton<LookAndFeel::NorvaneImageManager>::GetInstance().ResolveImagePath(name));
    if (!picture.isValid())
        return;
    juce::Graphics::ScopedSaveState saved(g);
    g.setOpacity(state.mUsable || ownDisabled ? 1.0f : kDimmedAlpha);
    g.drawImage(picture, chip.mBounds.toFloat(), juce::RectanglePlacement::stretchToFit);
}

SimpleFilledComponent::ChipState SimpleFilledComponent::StateOf(const Chip& chip) const
{
    const bool usable = IsChipUsable(chip);
    return {.mUsable = usable, .mHovered = usable && IsChipHovered(chip)};
}

void SimpleFilledComponent::PaintChipFrame(juce::Graphics& g, const Chip& chip) const
{
    PaintFrame(g, chip, StateOf(chip), Frame::Item);
}

void SimpleFilledComponent::PaintFrame(juce::Graphics& g, const Chip& chip, ChipState state, Frame frame) const
{
    const Colours& c = mLook.mColours;
    const juce::Rectangle<float> bounds = chip.mBounds.toFloat();
    // Corners and border grow with the UI scale, as the item they frame does.
    const float scale = GetScale();
    const float corner = c.mCornerSize * scale;
    g.setColour(ChipBackground(chip, state));
    g.fillRoundedRectangle(bounds, corner);
    PaintChipPicture(g, chip, state);
    // A title button is a button of the list's own: its border is always on, as thick as the list's
    // (scaled already); an item's is on along the list's bordered look, at the items' thickness.
    const float thickness = frame == Frame::TitleButton
                                ? GetBorder().GetScaledThickness()
                                : (DrawsItemBorders() ? static_cast<float>(c.mBorderThickness) * scale : 0.0f);
    if (thickness > 0.0f)
    {
        g.setColour(ChipBorderColour(chip, state, frame));
        StrokeItemBorder(g, bounds, corner, thickness);
    }
}

bool SimpleFilledComponent::DrawsItemBorders() const
{
    return GetBorderOn() && GetBorder().GetScaledThickness() > 0.0f;
}

void SimpleFilledComponent::StrokeItemBorder(juce::Graphics& g, juce::Rectangle<float> bounds, float corner,
                                             float thickness) const
{
    const Graphics::Sides sides = GetBorderSides();
    if (sides == Graphics::NDrawable::AllSides)
    {
        g.drawRoundedRectangle(bounds.reduced(thickness / 2.0f), corner, thickness);
        return;
    }
    // Only the list's bordered sides, along the item's own corners: a look of the item's size,
    // unscaled (the sizes given are the drawn ones), strokes them as the list strokes its own.
    Graphics::NDrawable face;
    face.WriteCornerSize(corner);
    face.WriteRoundedCorners(corner > 0.0f ? Graphics::NDrawable::AllSides : Graphics::Sides{0});
    face.GetAttributesMap().GetAttributeAccessor("border-style").setter(face, static_cast<unsigned>(sides));
    const Graphics::ShapeRecord path = face.GetBorderPath(thickness, bounds);
    g.strokePath(path.path, juce::PathStrokeType(thickness));
}

bool SimpleFilledComponent::IsTitleHovered(const Chip& chip) const
{
    return mLook.mLayout.mTitleButton && mPointer && HasHoverLook() && chip.mTitle.contains(*mPointer);
}

juce::Colour SimpleFilledComponent::ChipTextColourOf(const Chip& chip) const
{
    return ChipTextColour(chip, StateOf(chip));
}

juce::Rectangle<int> SimpleFilledComponent::CrossArea(juce::Rectangle<int> chipBounds) const
{
    const auto width = static_cast<float>(mLook.mChipHeight / 2 + mLook.mGap) * GetScale();
    return chipBounds.removeFromRight(static_cast<int>(width));
}

juce::Font SimpleFilledComponent::ItemFont() const
{
    // The list's own look, not its hover or disabled one: a name keeps its width whatever the state.
    return GetTextPart().GetFont();
}

juce::Justification SimpleFilledComponent::ItemJustification() const
{
    return juce::Justification(GetTextPart().GetJustification());
}

juce::Font* SimpleFilledComponent::CrossFont() const
{
    if (mCrossFontLookedUp)
        return mCrossFont ? &*mCrossFont : nullptr;
    // Looked up once, at the first cross drawn. A font missing or holding no font has no close glyph
    // (the registry logs why): the cross is then drawn as two lines.
    mCrossFontLookedUp = true;
    mCrossFont = LookAndFeel::NFont::GetInstance().TryGetFont(LookAndFeel::IconFont::kFile);
    return mCrossFont ? &*mCrossFont : nullptr;
}

void SimpleFilledComponent::PaintPlainChip(juce::Graphics& g, const Chip& chip, juce::Rectangle<int> text) const
{
    const juce::Font font = ItemFont();
    g.setFont(font);
    PaintChipFrame(g, chip);
    g.setColour(ChipTextColourOf(chip));
    if (chip.mRemovable)
    {
        // The cross that removes the filter, at the chip's right end.
        const juce::Rectangle<int> area = CrossArea(text);
        text.removeFromRight(area.getWidth());
        if (const juce::Font* icons = CrossFont())
        {
            g.setFont(icons->withHeight(font.getHeight() * kCrossGlyphRatio));
            g.drawText(juce::String::charToString(LookAndFeel::IconFont::kCloseGlyph), area,
                       juce::Justification::centred, false);
            g.setFont(font);
        }
        else
        {
            const float size = static_cast<float>(mLook.mChipHeight) * 0.3f * GetScale();
            const juce::Rectangle<float> cross = area.toFloat().withSizeKeepingCentre(size, size);
            g.drawLine({cross.getTopLeft(), cross.getBottomRight()}, 1.5f);
            g.drawLine({cross.getTopRight(), cross.getBottomLeft()}, 1.5f);
        }
    }
    if (chip.mNameInside)
        g.drawText(juce::String::fromUTF8(DisplayedName(chip).c_str()), text, ItemJustification(), true);
}

} // namespace Norvane::JuceNorvaneLib::Browser::Views
