/*
 * Draws a strip along the piano roll's time axis: a cursor marker while the time range is empty,
 * otherwise a band over the range, with the selected notes on top in both cases. It finds its roll
 * by name once the GUI is loaded and registers as a listener. From then on each callback stores
 * what it was told and requests a repaint, and painting works from that stored state without
 * asking the roll.
 */
#include "Widgets/Sequencers/FreePianoRollRangeDisplay.h"

#include "DeclarativeUI/GuiBorder.h"
#include "Graphics/NDrawable.h"
#include "DeclarativeUI/Builder/NodeAttributes.h"

#include <CException.h>

#include <algorithm>
#include <cmath>

namespace Norvane::JuceNorvaneLib::Widgets {

namespace {

// An infinite or NaN size falls back to the default, a negative one becomes 0.
float RangeDisplaySize(const NodeAttributes& a, const char* name, float fallback)
{
    const double v = a.Number(name, fallback);
    return std::isfinite(v) ? static_cast<float>(std::max(v, 0.0)) : fallback;
}

} // namespace

FreePianoRollRangeDisplay::FreePianoRollRangeDisplay(const std::string& name, const Options& options)
    : SmartComponent(name), mOptions(options)
{
}

std::unique_ptr<FreePianoRollRangeDisplay> FreePianoRollRangeDisplay::Create(const rapidxml::xml_node<>& node,
                                                                             const std::string& name,
                                                                             DeclarativeUI::SShared& shared)
{
    const NodeAttributes a(node, shared);
    Options o;
    const double steps = a.Number("track-max-length", 32.0);
    // Every position is a fraction of the longest length: none would divide by zero.
    if (!(steps >= 1.0 && steps <= 2147483647.0))
        throw CException(name + ": track-max-length must be at least 1", "widgets/FreePianoRollRangeDisplay",
                         __LINE__);
    o.trackMaxLength = static_cast<int>(steps);
    o.pianoRoll = a.Text("free-piano-roll");
    a.ReadColour("range-color", o.range);
    a.ReadColour("selected-notes-color", o.selectedNotes);
    a.ReadColour("cursor-color", o.cursor);
    o.rangeHeight = RangeDisplaySize(a, "range-height", o.rangeHeight);
    o.selectedNotesHeight = RangeDisplaySize(a, "selected-notes-height", o.selectedNotesHeight);
    o.cursorHeight = RangeDisplaySize(a, "cursor-height", o.cursorHeight);
    o.cursorWidth = RangeDisplaySize(a, "cursor-width", o.cursorWidth);
    return std::make_unique<FreePianoRollRangeDisplay>(name, o);
}

// The lookup waits until the whole GUI exists, so the roll may be declared after this view.
// Without a match the strip stays unconnected.
void FreePianoRollRangeDisplay::InitAfterAllGUILoaded(const DeclarativeUI::ISharedContext& context)
{
    if (FreePianoRoll* roll = FreePianoRoll::Find(context, mOptions.pianoRoll))
        roll->AddListener(this);
}

void FreePianoRollRangeDisplay::OnNotesChanged(const FreePianoRollNoteList& notes)
{
    mNotes = notes;
    repaint();
}

void FreePianoRollRangeDisplay::OnRangeChanged(const FreePianoRollRange& range)
{
    mRange = range;
    repaint();
}

FreePianoRollRange FreePianoRollRangeDisplay::Band() const
{
    // An empty or inverted range starts as an impossible band, for 32 steps 33..-1, which the
    // first selected note replaces through min and max: a note at 2..5 gives 2..5. With no
    // selected note it stays inverted, and the caller draws nothing. A real range is only ever
    // widened: 4..8 with a note at 6..10 gives 4..10.
    FreePianoRollRange band = mRange.start < mRange.end
                                  ? mRange
                                  : FreePianoRollRange{static_cast<float>(mOptions.trackMaxLength) + 1.0f, -1.0f};
    for (const FreePianoRollNote& n : mNotes)
        if (n.IsSelected())
            band = {std::min(band.start, n.start), std::max(band.end, n.End())};
    return band;
}

void FreePianoRollRangeDisplay::PaintBackground(juce::Graphics& g)
{
    DeclarativeUI::GuiBorder::Run("FreePianoRollRangeDisplay::PaintBackground", [&] {
        const float s = GetScale();
        const float h = static_cast<float>(getHeight());
        const float stepWidth = static_cast<float>(getWidth()) / static_cast<float>(mOptions.trackMaxLength);
        g.fillAll(GetCurrentDrawable().GetBackground().GetColour());
        if (mRange.Empty())
        {
            // Positions are steps times the step width: at 320 px for 32 steps, a cursor at step 8
            // stands at x = 80. The marker hangs from the bottom edge, its size scaled but its
            // position not.
            const float x = mRange.start * stepWidth;
            const float ch = mOptions.cursorHeight * s;
            const float c = mOptions.cursorWidth * 0.5f * s;
            g.setColour(mOptions.cursor);
            g.fillRect(juce::Rectangle<float>(x - 1.5f * s, h - ch, 3.0f * s, ch));
            juce::Path triangle;
            // The triangle points down, its flat side level with the top of the bar and as wide as
            // the cursor width.
            triangle.addTriangle(x, h - ch + c, x - c, h - ch, x + c, h - ch);
            g.fillPath(triangle);
        }
        else if (const FreePianoRollRange band = Band(); band.start < band.end)
        {
            g.setColour(mOptions.range);
            g.fillRect(juce::Rectangle<float>(band.start * stepWidth, 0.0f, (band.end - band.start) * stepWidth,
                                              mOptions.rangeHeight * s));
        }
        // Drawn after the band and from the same top edge, so the band shows below the notes only
        // where it is the taller of the two.
        g.setColour(mOptions.selectedNotes);
        for (const FreePianoRollNote& n : mNotes)
            if (n.IsSelected())
                g.fillRect(juce::Rectangle<float>(n.start * stepWidth, 0.0f, n.length * stepWidth,
                                                  mOptions.selectedNotesHeight * s));
    });
}

} // namespace Norvane::JuceNorvaneLib::Widgets
