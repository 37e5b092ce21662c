// The source editor's children, its knob layout next to the owner destination and the lighting of
// modulations on destination sliders.

#include "Widgets/Modulation/SourceEditorBase.h"

#include "Widgets/Modulation/SidechainDropZone.h"
#include "Widgets/Sliders/features/WithModulationDisplay.h"
#include "Widgets/Sliders/views/SoftKnob.h"

#include <algorithm>

namespace Norvane::JuceNorvaneLib::Widgets {

namespace {

// The layout's own placements are kept by the parents' child tables, so that a later relayout of
// the tree (a resized parent) scales them instead of restoring the description's positions.
void SourceEditorPlace(DeclarativeUI::SmartComponent& c, int x, int y, int w, int h)
{
    // Bounds go first, so that what the next call records is the new placement and not the one
    // before it.
    c.setBounds(x, y, w, h);
    c.UpdateChildRelativeBounds();
}

} // namespace

// Pixel sizes and grid shape for one layout pass, computed afresh by ComputeMetrics so nothing
// scaled is kept between passes. ColX gives a column's left edge inside the background: with ks
// 40, sp 5 and m 3, column 0 starts at 8 and column 1 at 53.
struct SourceEditorBase::Metrics
{
    int ks = 0, sks = 0, sp = 0, m = 0, w = 0;
    int items = 0, cols = 1, rows = 1, perRow = 1;
    int Pitch() const { return ks + sp; }
    int ColX(int k) const { return k * Pitch() + m + sp; }
};

// Each length is scaled and truncated on its own, and positions and the background size are then
// built from these integers, so gaps stay equal across the grid. Scaling a finished sum instead
// could differ by a pixel from knob to knob.
SourceEditorBase::Metrics SourceEditorBase::ComputeMetrics(int itemCount) const
{
    const float s = GetScaleFactor();
    Metrics out;
    out.ks = static_cast<int>(s * static_cast<float>(mKnobSize));
    out.sks = static_cast<int>(s * static_cast<float>(mSidechainKnobSize));
    out.sp = static_cast<int>(s * static_cast<float>(mSpaceBetweenKnobs));
    out.m = static_cast<int>(s * static_cast<float>(mMargin));
    out.w = static_cast<int>(s * static_cast<float>(mBgMargin));
    out.items = itemCount;
    // At least one per row, because this value is a divisor here and in FullLayout.
    out.perRow = std::max<int>(1, mMaxKnobPerRow);
    out.cols = std::max(1, std::min(out.perRow, itemCount));
    // Rounds up without floating point: with 4 per row, 4 items give 3 / 4 + 1 = 1 row and 5 items
    // give 4 / 4 + 1 = 2. No items still count as one row, so the per-row vectors in FullLayout
    // are never empty.
    out.rows = itemCount > 0 ? (itemCount - 1) / out.perRow + 1 : 1;
    return out;
}

// Collects the editor's children by name, numbered from 1 to mSrcLimit, and creates one drop zone
// for each side-chain knob. A number with no matching child is skipped without leaving a gap, so a
// position in these lists is not always the number in the name less one.
void SourceEditorBase::UpdateAfterChildrenLoading()
{
    const std::string n = getName().toStdString();
    mBackground = FindChild(n + " Background", true, 1);
    if (mBackground == nullptr)
        mBgMargin = 0;
    else
    {
        const Graphics::NDrawable& look = mBackground->GetCurrentDrawable();
        // The outline is remembered as it is at loading. ScaleBackgroundOutline computes from
        // these two values each time, so repeated layouts do not compound the scale.
        mBgBorderThickness = look.GetBorderOn() ? look.GetBorder().GetScaledThickness() : 0.0f;
        mBgCornerSize = look.GetScaledCornerSize();
    }
    const Graphics::IScaleProvider* provider = FindScaleProvider();
    const float s = GetScaleFactor();
    DeclarativeUI::SmartComponent& holder = mBackground != nullptr ? *mBackground : *this;
    for (std::uint32_t i = 1; i <= mSrcLimit; ++i)
    {
        const std::string index = std::to_string(i);
        if (auto* knob = dynamic_cast<Sliders::SoftKnob*>(FindChild(n + " Amount " + index, true, 1)))
        {
            mAmountKnobs.push_back(knob);
            knob->AddListener(this);
        }
        if (auto* knob = dynamic_cast<Sliders::SoftKnob*>(FindChild(n + " Sidechain " + index, true, 1)))
        {
            mSidechainKnobs.push_back(knob);
            knob->AddListener(this);
            // Zones are added in the same step as side-chain knobs, which keeps both lists the
            // same length and lets one index serve both.
            auto zone = std::make_unique<SidechainDropZone>(n + "Drop Amount " + index, this, mSidechainKnobSize,
                                                            mSidechainZoneBgColour, mSrcColours);
            zone->setBounds(0, 0, static_cast<int>(s * static_cast<float>(mKnobSize)),
                            static_cast<int>(s * static_cast<float>(mKnobSize + mSidechainKnobSize)));
            zone->SetScaleProvider(provider);
            zone->setVisible(false);
            // mDropZones keeps plain pointers while the holder takes ownership below, so the
            // pointer has to be taken before the move.
            mDropZones.push_back(zone.get());
            holder.addChildComponent(zone.get(), -1);
            holder.AddChild(std::move(zone));
        }
        if (DeclarativeUI::SmartComponent* placeholder = FindChild(n + " Fixed Modulation Placeholder " + index, true, 1))
            mPlaceholders.push_back(placeholder);
    }
}

// The background's outline follows the editor's scale; written unscaled, as its drawable stores
// lengths, so its own scale provider is divided out. Each write repaints only a change.
void SourceEditorBase::ScaleBackgroundOutline()
{
    // For example, a stored thickness of 2 with an editor scale of 3 and a provider scale of 1.5
    // is written as 4, which the provider's 1.5 brings back to 6 on screen.
    Graphics::NDrawable& look = mBackground->GetCurrentDrawable();
    const float provider = look.GetScaleFactor();
    const float s = GetScaleFactor();
    look.GetBorder().WriteThickness(s * mBgBorderThickness / provider);
    look.WriteCornerSize(s * mBgCornerSize / provider);
}

// Rebuilds the entry list and picks one of two layouts. LightLayout keeps knobs where they are
// while drop zones are visible, so targets do not move under the pointer; FullLayout recomputes
// the size, position and grid of the whole editor.
void SourceEditorBase::UpdateContent()
{
    std::vector<DeclarativeUI::SmartComponent*> placeholders;
    for (DeclarativeUI::SmartComponent* p : mPlaceholders)
        if (p->IsWantedVisible())
            placeholders.push_back(p);
    // A locked editor returns before the entry list is touched, so the list keeps its last content
    // until the lock is released and this runs again.
    if ((mAmountKnobs.empty() && placeholders.empty()) || mContentLocked)
        return;
    UpdateModulationList();
    if (mEntries.empty() && placeholders.empty())
    {
        if (isVisible())
            Hide();
        return;
    }
    // In these two cases the light path is not taken: either the only entry left is shown while an
    // amount is being edited, or there are no entries and no edit, which leaves just placeholders
    // to lay out.
    const bool oneEdited = mEntries.size() == 1 && mEditedAmountId.has_value();
    const bool noneUnedited = mEntries.empty() && !mEditedAmountId.has_value();
    if (mDropZonesVisible && ListsConsistent() && !oneEdited && !noneUnedited)
        LightLayout();
    else
        FullLayout(placeholders);
}

// Sizes the editor around its items, places it by the owner and fills the grid with modulations
// first and wanted placeholders after them. Entries beyond the number of amount knobs are not
// shown.
void SourceEditorBase::FullLayout(const std::vector<DeclarativeUI::SmartComponent*>& placeholders)
{
    const std::size_t shown = std::min(mEntries.size(), mAmountKnobs.size());
    const Metrics m = ComputeMetrics(static_cast<int>(shown + placeholders.size()));
    const bool consistent = ListsConsistent();
    const bool special = (mEntries.size() == 1 && mEditedAmountId) || (mEntries.empty() && !mEditedAmountId);
    // Rows with a side-chain get a strip of side-chain knob height under them; while a source is
    // dragged over, every row has one (a drop zone may add a side-chain anywhere).
    std::vector<bool> strip(static_cast<std::size_t>(m.rows), false);
    if (consistent)
        for (std::size_t k = 0; k < shown; ++k)
            if (mEntries[k].mInfo.mHasSidechain)
                strip[k / static_cast<std::size_t>(m.cols)] = true;
    const bool allStrips = mDragOver && consistent;
    // above[r] counts the strips over row r, which push that row down. Strips under rows 0 and 2
    // of three give 0, 1, 1; with a strip under every row it is 0, 1, 2.
    std::vector<int> above(static_cast<std::size_t>(m.rows), 0);
    for (int r = 1; r < m.rows; ++r)
        above[static_cast<std::size_t>(r)] = allStrips ? r : above[static_cast<std::size_t>(r - 1)] + (strip[static_cast<std::size_t>(r - 1)] ? 1 : 0);
    int scRows = static_cast<int>(std::count(strip.begin(), strip.end(), true));
    if (allStrips && !special)
        scRows = m.rows;

    const int bw = (m.cols + 1) * m.sp + 2 * m.m + m.cols * m.ks;
    const int bh = (m.rows + 1) * m.sp + 2 * m.m + m.rows * m.ks + scRows * m.sks;
    const int width = bw + 2 * m.w, height = bh + 2 * m.w;
    const juce::Rectangle<int> owner = GetOwnerArea();
    const int parentW = getParentWidth(), parentH = getParentHeight();
    // Centres the background, not the whole editor, on the owner; the margin is taken off because
    // the background starts that far inside. The result is then kept from passing the parent's
    // left edge, or else its right edge.
    const int x0 = owner.getX() - m.w - (bw - owner.getWidth()) / 2;
    const int x = x0 < 0 ? 0 : std::min(x0, parentW - width);
    // Opens below the owner with the background overlapping it by one pixel, unless the bottom
    // would pass the parent's. With an owner at y 100 of height 20, a margin of 4 and an editor
    // height of 60, the bottom would be 176, so in a parent 170 high the editor goes above, at y
    // 41.
    const int y = owner.getY() - m.w + owner.getHeight() + height > parentH ? owner.getY() - height + 1
                                                                           : owner.getBottom() - m.w - 1;
    SourceEditorPlace(*this, x, y, width, height);
    if (mBackground != nullptr)
    {
        SourceEditorPlace(*mBackground, m.w, m.w, bw, bh);
        ScaleBackgroundOutline();
    }

    const int n = m.items;
    // The number of items in an incomplete last row. Fewer items than one full row give 0, since
    // the background has already been narrowed to them and they need no centring.
    const int f = n < m.perRow ? 0 : n % m.perRow;
    const auto yOf = [&](int row) { return m.m + m.sp + row * m.Pitch() + m.sks * above[static_cast<std::size_t>(row)]; };
    for (int j = 0; j < n - f; ++j)
        PlaceItem(m, static_cast<std::size_t>(j), m.ColX(j % m.perRow), yOf(j / m.perRow), placeholders);
    // An incomplete last row is centred under the full ones.
    const int d = n - f;
    // Centring falls between columns when perRow and f differ in parity, hence the half pitch to
    // the left. With 4 per row, one leftover item starts at column 2 less half a pitch, which is
    // 1.5; two leftover items take columns 1 and 2 with no shift.
    const int h = (m.perRow + f) % 2 == 1 ? -(m.Pitch() / 2) : 0;
    for (int t = 0; t < f; ++t)
        PlaceItem(m, static_cast<std::size_t>(d + t), m.ColX(t + (m.perRow - f + 1) / 2) + h, yOf(d / m.perRow),
                  placeholders);
    // Knobs left from a longer list are hidden, otherwise they would still show their former
    // parameters.
    for (std::size_t k = shown; k < mAmountKnobs.size(); ++k)
    {
        mAmountKnobs[k]->setVisible(false);
        if (consistent)
            mDropZones[k]->setVisible(false);
    }
    for (std::size_t k = shown; k < mSidechainKnobs.size(); ++k)
        mSidechainKnobs[k]->setVisible(false);
    Show();
}

// Refreshes the knobs without resizing the editor. When one entry has gone from the list, its
// place stays empty and the later entries keep their places on screen, although each is now shown
// by the knob one index lower.
void SourceEditorBase::LightLayout()
{
    const Metrics m = ComputeMetrics(static_cast<int>(mEntries.size()));
    const std::size_t r = std::min(mEntries.size(), mAmountKnobs.size());
    // g is the first knob whose parameter no longer matches its entry, or r when all match. For
    // knobs A, B, C and entries A, C it is 1.
    std::size_t g = r;
    for (std::size_t k = 0; k < r && g == r; ++k)
        if (static_cast<std::int32_t>(mAmountKnobs[k]->GetParamIdFromIdx(0)) != mEntries[k].mInfo.mAmountId)
            g = k;
    if (g < r)
    {
        mAmountKnobs[g]->setVisible(false);
        mDropZones[g]->setVisible(false);
    }
    // The knob after the last entry is spare once the list is shorter. PlaceItem shows again those
    // knobs that still have an entry.
    if (r < mDropZones.size())
    {
        mAmountKnobs[r]->setVisible(false);
        mDropZones[r]->setVisible(false);
    }
    for (std::size_t j = 0; j < r; ++j)
    {
        // Entries from the gap on take the position of the next knob. Going upwards matters: knob
        // j + 1 is read here before its own turn moves it. The clamp covers the last knob, which
        // has no successor.
        const std::size_t k = j < g ? j : std::min(j + 1, mAmountKnobs.size() - 1);
        const juce::Point<int> at = mAmountKnobs[k]->getPosition();
        PlaceItem(m, j, at.x, at.y, {});
        const DisplayedModulation& e = mEntries[j];
        const bool foreignSidechain = e.mInfo.mHasSidechain
                                      && (!mEditedSidechainId || e.mInfo.mSidechainAmountId != *mEditedSidechainId);
        if (foreignSidechain)
        {
            PaintKnob(*mAmountKnobs[j], Dimmed(e.mColour));
            PaintKnob(*mSidechainKnobs[j], Dimmed(e.mSidechainColour));
            continue;
        }
        // PlaceItem leaves zones alone while they are visible, so they are placed here. The zone
        // is the one at index k, which already belongs to that place on screen, not the one at j.
        PlaceDropZone(m, e, *mDropZones[k], at.x, at.y);
        // This replaces the colours PlaceItem has just set: an entry that already has a side-chain
        // is dimmed, one that can still take a drop keeps its full colour.
        const bool dim = e.mInfo.mHasSidechain;
        PaintKnob(*mAmountKnobs[j], dim ? Dimmed(e.mColour) : e.mColour);
        PaintKnob(*mSidechainKnobs[j], dim ? Dimmed(e.mSidechainColour) : e.mSidechainColour);
    }
    Show();
}

// Binds and places one grid item. Items below r are modulations, those after them placeholders:
// with 3 shown entries, item 4 is placeholder 1.
void SourceEditorBase::PlaceItem(const Metrics& m, std::size_t item, int x, int y,
                                 const std::vector<DeclarativeUI::SmartComponent*>& placeholders)
{
    const std::size_t r = std::min(mEntries.size(), mAmountKnobs.size());
    if (item >= r)
    {
        if (item - r < placeholders.size())
            SourceEditorPlace(*placeholders[item - r], x, y, m.ks, m.ks);
        return;
    }
    const DisplayedModulation& e = mEntries[item];
    if (ListsConsistent() && !mDropZonesVisible && !e.mEdited)
        PlaceDropZone(m, e, *mDropZones[item], x, y);
    Sliders::SoftKnob& knob = *mAmountKnobs[item];
    SourceEditorPlace(knob, x, y, m.ks, m.ks);
    knob.SetParamIdForIndex(0, static_cast<std::uint32_t>(e.mInfo.mAmountId), true);
    knob.setVisible(true);
    const std::uint32_t dest = static_cast<std::uint32_t>(GetCurrentIndex());
    if (!mSrcTooltips.empty())
        knob.mTooltipTemplate = GetSourceTooltip(e.mInfo.mSource, dest, e.mInfo.mAmountId) + ": @";
    // While an amount is being edited, the other entries are dimmed whatever their activation
    // says; otherwise the activation parameter decides.
    bool active = true;
    if (mEditedAmountId && *mEditedAmountId != e.mInfo.mAmountId)
        active = false;
    else
        active = IsModulationActivated(e.mInfo.mSource, dest);
    PaintKnob(knob, active ? e.mColour : Dimmed(e.mColour));
    if (item >= mSidechainKnobs.size())
        return;
    Sliders::SoftKnob& sc = *mSidechainKnobs[item];
    if (!e.mInfo.mHasSidechain)
    {
        sc.setVisible(false);
        return;
    }
    // Centred under the amount knob, in the strip FullLayout reserved: with ks 40 and sks 20 it is
    // inset by 10.
    SourceEditorPlace(sc, x + (m.ks - m.sks) / 2, y + m.ks, m.sks, m.sks);
    sc.SetParamIdForIndex(0, static_cast<std::uint32_t>(e.mInfo.mSidechainAmountId), true);
    sc.setVisible(true);
    // A side-chain never looks active under an inactive modulation.
    const bool scActive = active && IsSidechainActivated(e.mInfo.mSource, dest);
    PaintKnob(sc, scActive ? e.mSidechainColour : Dimmed(e.mSidechainColour));
    if (!mSrcTooltips.empty() && e.mInfo.mSidechainSource < mSrcTooltips.size())
        sc.mTooltipTemplate = mSrcTooltips[e.mInfo.mSidechainSource] + " SC: @";
}

// The zone covers the knob and the strip below it, and is visible only during a drag over an entry
// without a side-chain. It is positioned even when hidden, so a later change of visibility finds
// it in place.
void SourceEditorBase::PlaceDropZone(const Metrics& m, const DisplayedModulation& e, SidechainDropZone& zone, int x,
                                     int y)
{
    const bool shown = mDragOver && !e.mInfo.mHasSidechain;
    SourceEditorPlace(zone, x, y, m.ks, m.ks + m.sks);
    zone.SetSourceIndex(e.mInfo.mSource);
    zone.setVisible(shown);
    if (!mSrcColours.empty() && mDraggedSource < mSrcColours.size())
        zone.SetCircleBorderColour(mSrcColours[mDraggedSource]);
    zone.repaint();
}

void SourceEditorBase::PaintKnob(DeclarativeUI::SmartComponent& knob, juce::Colour colour)
{
    // Layouts run often, so an unchanged knob is neither written nor repainted. Both colours are
    // compared because either may have been changed alone.
    if (knob.GetForeground().GetColour() == colour && knob.GetBorder().GetColour() == colour)
        return;
    knob.GetForeground().WriteColour(colour);
    knob.GetBorder().WriteColour(colour);
    knob.repaint();
}

void SourceEditorBase::ApplyModulationToDisplays(const std::vector<Sliders::WithModulationDisplay*>& displays,
                                                 std::int32_t amountId, std::optional<std::int32_t> activationId,
                                                 juce::Colour colour, bool bipolar)
{
    for (Sliders::WithModulationDisplay* d : displays)
        d->ShowModulationOf(amountId, activationId, colour, bipolar);
}

} // namespace Norvane::JuceNorvaneLib::Widgets
