// How the keyboard selector paints itself: black keys first, each excluded from the clip once
// painted, then the white keys, the zone band and the borders, then the fades and the root marker.

#include "Widgets/CablesKeyboards/KeyboardSelector.h"

#include <algorithm>
#include <cmath>

namespace Norvane::JuceNorvaneLib::Widgets {

// Eight colours cover the cases: white or black, held or not, inside the zone or not. Both paint
// paths ask here for held keys, but PaintBlackKey's outline style takes the white key colours for
// a black key that is not held.
juce::Colour KeyboardSelector::KeyColour(int note) const
{
    const bool held = IsHeld(note);
    const bool in = InZone(note);
    if (IsWhite(note))
        return held ? (in ? mWhitePressedActive : mWhitePressedInactive) : (in ? mWhiteActive : mWhiteInactive);
    return held ? (in ? mBlackPressedActive : mBlackPressedInactive) : (in ? mBlackActive : mBlackInactive);
}

void KeyboardSelector::PaintBackground(juce::Graphics& g)
{
    SmartComponent::PaintBackground(g);
    if (mNbKeys < 1 || (mDontDisplayIfAllRangeAvailable && mFirst <= mFirstKey && mLast >= mFirstKey + mNbKeys))
        return;
    const float band = mFadeBand * static_cast<float>(getHeight());
    {
        // Every key painted below is cut out of the clip, and the saved state bounds that: when it
        // ends, the fades and the root marker can paint over the keys again, and the shift down by
        // the band is gone too.
        const juce::Graphics::ScopedSaveState state(g);
        g.addTransform(juce::AffineTransform::translation(0.0f, band));
        // The two rows above the keys are shut off because the contour of a zone edge reaches one
        // pixel outside its key and would otherwise mark the fade band.
        g.excludeClipRegion({0, -2, getWidth(), 2});
        PaintBlackKeys(g);
        PaintWhiteKeys(g);
    }
    PaintFadingZones(g);
    PaintRootMarker(g);
}

void KeyboardSelector::PaintBlackKey(juce::Graphics& g, int note)
{
    const juce::Rectangle<int> r = mKeyBounds[static_cast<std::size_t>(note)];
    const bool in = InZone(note);
    if (mFillBlackNotes)
    {
        g.setColour(KeyColour(note));
        g.fillRect(r);
    }
    else
    {
        g.setColour(in ? mBlackActive : mBlackInactive);
        g.drawRect(r, 1);
        const juce::Colour inner =
            IsHeld(note) ? KeyColour(note) : (in ? mWhiteActive : mWhiteInactive);
        g.setColour(inner);
        // In the outline style the inside is inset by 1 at the sides and by mBlackHReduc at top
        // and bottom: a key 30 high with a reduction of 2 gets an inside 26 high. The max() calls
        // keep a very small key from giving a negative size.
        g.fillRect(r.getX() + 1, r.getY() + mBlackHReduc, std::max(r.getWidth() - 2, 0),
                   std::max(r.getHeight() - 2 * mBlackHReduc, 0));
    }
    // White keys are painted later as full rectangles, so this cut is what keeps them off the
    // black key. It takes one more row above and below, which also leaves just the side columns of
    // PaintZoneEdgeContour's ring visible.
    g.excludeClipRegion({r.getX(), r.getY() - 1, r.getWidth(), r.getHeight() + 2});
}

void KeyboardSelector::PaintZoneEdgeContour(juce::Graphics& g, int note, bool inside, bool following)
{
    if (!mBlackActiveContour)
        return;
    const juce::Rectangle<int> r = mKeyBounds[static_cast<std::size_t>(note)];
    // A ring one pixel wide around the key. What lies over one neighbour is taken out of it, the
    // next key with following and the previous key without, so the ring marks the side facing the
    // other neighbour.
    juce::RectangleList<int> contour(r.expanded(1));
    contour.subtract(r);
    if (following && note < LastKey())
        contour.subtract(mKeyBounds[static_cast<std::size_t>(note + 1)].translated(1, 0));
    if (!following && note > mFirstKey)
        contour.subtract(mKeyBounds[static_cast<std::size_t>(note - 1)]);
    g.setColour(inside ? mWhiteActive : mWhiteInactive);
    g.fillRectList(contour);
    for (const juce::Rectangle<int>& part : contour)
        g.excludeClipRegion(part);
}

void KeyboardSelector::PaintBlackKeys(juce::Graphics& g)
{
    const bool empty = mLast < mFirst;
    // The walk starts after mFirstKey, while PaintWhiteKeys starts on it: the first key is taken
    // to be white.
    for (int note = NextBlack(mFirstKey); note <= LastKey(); note = NextBlack(note))
    {
        PaintBlackKey(g, note);
        if (empty)
            continue;
        if (note == mFirst - 1)
            PaintZoneEdgeContour(g, note, false, false);
        else if (note == mFirst && InZone(note))
            PaintZoneEdgeContour(g, note, true, true);
        // A separate test, not a further else: in a zone of the single black key 61, that key is
        // both first and last and needs both contours. With a zone of 62..65, key 61 gets the
        // outside contour above and key 66 the one below.
        if (note == mLast && InZone(note))
            PaintZoneEdgeContour(g, note, true, false);
        else if (note == mLast + 1)
            PaintZoneEdgeContour(g, note, false, true);
    }
}

void KeyboardSelector::PaintWhiteKeys(juce::Graphics& g)
{
    const int keyH = static_cast<int>((1.0f - mFadeBand) * static_cast<float>(getHeight()));
    const int w = getWidth();
    // The zone band: a line at the top and at the bottom over the zone's white keys.
    int a = IsWhite(mFirst) ? mFirst : mFirst + 1;
    // The band runs from white key to white key, so a black zone end moves inwards: 61..66 becomes
    // 62..65. A zone of one black key gives b below a, and no band is drawn.
    int b = IsWhite(mLast) ? mLast : mLast - 1;
    float u = 0.0f;
    bool band = true;
    if (mConstantSpacedNotes)
    {
        a -= mFirstKey;
        b -= mFirstKey;
        u = static_cast<float>(w) / static_cast<float>(mNbKeys);
    }
    else
    {
        band = mFirst >= mFirstKey && mLast >= mFirstKey;
        // Counts the white keys before a note. From key 60, note 62 gives 1 and note 65 gives 3;
        // with 7 white keys over 700 pixels the band then starts at 100 and is 300 wide. Notes at
        // or below the first key all give 0, hence the test of band.
        const auto whiteIndex = [this](int note) {
            int index = 0;
            for (int n = mFirstKey; n < note; n = NextWhite(n))
                ++index;
            return index;
        };
        a = whiteIndex(a);
        b = whiteIndex(b);
        u = mWhiteCount > 0 ? static_cast<float>(w) / static_cast<float>(mWhiteCount) : 0.0f;
    }
    if (band && b >= a && mLast >= mFirst)
    {
        g.setColour(mBlackActive);
        for (const float y : {0.0f, static_cast<float>(keyH - 1)})
        {
            const juce::Rectangle<int> line =
                juce::Rectangle<float>(static_cast<float>(a) * u, y, static_cast<float>(b + 1 - a) * u, 1.0f)
                    .getSmallestIntegerContainer();
            g.fillRect(line);
            // Cut out so that the keys and the two border lines drawn across the whole width at
            // the end leave the zone's lines alone.
            g.excludeClipRegion(line);
        }
    }
    int previous = -1;
    for (int note = mFirstKey; note <= LastKey(); note = NextWhite(note))
    {
        const juce::Rectangle<int> r = mKeyBounds[static_cast<std::size_t>(note)];
        g.setColour(KeyColour(note));
        g.fillRect(r.getX() + 1, 0, std::max(r.getWidth() - 1, 0), r.getHeight());
        // A separator stands between two white keys and takes the active colour when either is in
        // the zone, so both ends of the zone are closed. The column belongs to the right-hand key,
        // whose fill starts one pixel further on.
        const bool zoneSide = InZone(note) || (previous >= 0 && InZone(previous));
        juce::Colour separator = zoneSide ? mBlackActive : mBlackInactive;
        if (mCBorderColour.getARGB() != 0 && note % 12 == 0)
            separator = mCBorderColour;
        g.setColour(separator);
        g.fillRect(r.getX(), 0, 1, r.getHeight());
        previous = note;
    }
    g.setColour(previous >= 0 && InZone(previous) ? mBlackActive : mBlackInactive);
    g.fillRect(w - 1, 0, 1, keyH);
    g.setColour(mBlackInactive);
    g.fillRect(0, 0, w, 1);
    g.fillRect(0, keyH - 1, w, 1);
}

void KeyboardSelector::PaintFadingZones(juce::Graphics& g)
{
    if (!Bound(kLowFading))
        return;
    const auto key = [this](int note) { return mKeyBounds[static_cast<std::size_t>(std::clamp(note, 0, 127))]; };
    const float band = std::trunc(mFadeBand * static_cast<float>(getHeight()));
    const float h = static_cast<float>(getHeight());
    g.setColour(mFadingColour);
    float xa = static_cast<float>(key(mFirst).getX()) - (IsWhite(mFirst) ? 0.0f : 1.0f);
    if (IsWhite(mFirst) && mFirst > 0 && !IsWhite(mFirst - 1))
        xa = static_cast<float>(key(mFirst - 1).getRight() + 1);
    float xb = static_cast<float>(key(mLowEnd).getX());
    if (IsWhite(mLowEnd) && mLowEnd > 0 && !IsWhite(mLowEnd - 1))
        xb = static_cast<float>(key(mLowEnd - 1).getRight());
    if (mFirst != mLowEnd)
    {
        juce::Path low;
        // The vertical side stands at the zone's first note and the top edge runs to mLowEnd, so
        // the wedge covers less of each key towards mLowEnd. The high fade mirrors it. Where a
        // white end key has a black key beside it, the edge is taken from the black key, which
        // overlaps the white one.
        low.addTriangle(xa, band, xb, band, xa, h);
        g.fillPath(low);
    }
    float xc = static_cast<float>(key(mHighStart).getRight());
    if (IsWhite(mHighStart) && mHighStart < 127 && !IsWhite(mHighStart + 1))
        xc = static_cast<float>(key(mHighStart + 1).getX());
    float xd = static_cast<float>(key(mLast).getRight() + 1);
    if (IsWhite(mLast) && mLast < 127 && !IsWhite(mLast + 1))
        xd = static_cast<float>(key(mLast + 1).getX() - 1);
    if (mHighStart != mLast)
    {
        juce::Path high;
        high.addTriangle(xc, band, xd, band, xd, h);
        g.fillPath(high);
    }
    const bool editing = mMode == 3 || mMode == 4;
    g.setColour(editing ? mFadingBarColour.interpolatedWith(juce::Colour(0xFFFFFFFFu), 0.2f) : mFadingBarColour);
    g.fillRect(juce::Rectangle<float>(xb, 0.0f, xc - xb, band - 1.0f));
}

void KeyboardSelector::PaintRootMarker(juce::Graphics& g)
{
    if (!Bound(kRootNote) || mRootMarker.isEmpty())
        return;
    const int from = std::max(mRoot - 1, 0);
    const int to = std::min(mRoot + 1, LastKey());
    for (const bool inside : {true, false})
    {
        const juce::Graphics::ScopedSaveState state(g);
        // The marker shows its zone side's colour only over the keys of that side.
        juce::RectangleList<int> hidden;
        for (int other = std::max(from, mFirstKey); other <= to; ++other)
            if (InZone(other) != inside)
                hidden.add(mKeyBounds[static_cast<std::size_t>(other)]);
        // Needs its own loop after all keys are added: a white neighbour added later would hide
        // the part of a black key it lies under. With a zone starting at root 61, key 60 is hidden
        // in the first pass, but the part covered by 61 is given back.
        for (int other = std::max(from, mFirstKey); other <= to; ++other)
            if (!IsWhite(other) && InZone(other) == inside)
                hidden.subtract(mKeyBounds[static_cast<std::size_t>(other)]);
        for (const juce::Rectangle<int>& part : hidden)
            g.excludeClipRegion(part);
        g.setColour(inside ? mRootActive : mRootInactive);
        g.fillRect(mRootMarker);
    }
    g.excludeClipRegion(mRootMarker);
}

} // namespace Norvane::JuceNorvaneLib::Widgets
