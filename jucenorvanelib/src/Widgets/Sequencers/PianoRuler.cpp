/*
 * Draws a strip of piano keys from the top note down and turns mouse drags on it into scrolling or
 * zooming of a separate note view. Create checks the key range and stores the view's name.
 * InitAfterAllGUILoaded later resolves that name to the pointer which mouseDrag uses. Painting and
 * dragging share no geometry: paint derives key heights from the ruler's own size, while a zoom
 * resizes the component attached to the view. The marked note arrives through the "SetHoveredNote"
 * slot and only affects painting.
 */
#include "Widgets/Sequencers/PianoRuler.h"

#include "DeclarativeUI/Builder/SShared.h"
#include "DeclarativeUI/Builder/UIBuilderUtils.h"
#include "DeclarativeUI/GuiBorder.h"
#include "Graphics/NDrawable.h"
#include "DeclarativeUI/Builder/NodeAttributes.h"
#include "Widgets/ListsMeters/ZoomableComponent.h"

#include <CException.h>

#include <algorithm>
#include <array>
#include <cmath>

namespace Norvane::JuceNorvaneLib::Widgets {

namespace {

constexpr const char* kRulerSource = "widgets/PianoRuler";

// The double modulo keeps the pitch class in 0..11 for negative notes too; 61 gives 1, a black
// key, and -1 gives 11, a white one.
bool RulerBlackKey(int note)
{
    const int pc = ((note % 12) + 12) % 12;
    return pc == 1 || pc == 3 || pc == 6 || pc == 8 || pc == 10;
}

} // namespace

PianoRuler::PianoRuler(const std::string& name, const Options& options) : SmartComponent(name), mOptions(options)
{
    setMouseCursor(juce::MouseCursor::DraggingHandCursor);
}

// Reads the options from the node. The view named by "zoomable-comp" is stored as text and looked
// up only after the GUI is built, so it may be declared after the ruler.
std::unique_ptr<PianoRuler> PianoRuler::Create(const rapidxml::xml_node<>& node, const std::string& name,
                                               DeclarativeUI::SShared& shared)
{
    const NodeAttributes a(node, shared);
    Options o;
    o.zoomable = a.Text("zoomable-comp");
    const double minNote = a.Number("minimum-midi-note", 0.0);
    const double count = a.Number("nb-notes", 128.0);
    // Keys are drawn one by one: a huge count would never finish painting.
    if (!(minNote >= 0.0 && count >= 1.0 && minNote + count <= 128.0))
        throw CException(name + ": the keys must lie within the MIDI notes 0..127", kRulerSource, __LINE__);
    // The range test above is written as a negated condition so that NaN fails it as well. The
    // casts drop fractions, and a count of at least 1 keeps the division by the key count in paint
    // valid.
    o.minNote = static_cast<int>(minNote);
    o.noteCount = static_cast<int>(count);
    const double zoom = a.Number("max-zoom", 4.0);
    // An infinite, NaN, zero or negative zoom falls back to 4, since it scales the height limit in
    // mouseDrag.
    o.maxZoom = std::isfinite(zoom) && zoom > 0.0 ? static_cast<float>(zoom) : 4.0f;
    a.ReadColour("white-keys-color", o.whiteKeys);
    a.ReadColour("black-keys-color", o.blackKeys);
    return std::make_unique<PianoRuler>(name, o);
}

// Octaves are numbered so that note 0 is "C-2"; 127 gives 127 / 12 - 2 = 8 and pitch class 7, so
// "G8".
std::string PianoRuler::NoteName(int note)
{
    static const std::array<const char*, 12> names = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};
    return std::string(names[static_cast<std::size_t>(((note % 12) + 12) % 12)]) + std::to_string(note / 12 - 2);
}

void PianoRuler::SetHoveredNote(int note)
{
    // Any negative note means no note and is stored as -1, the value paint and GetHoveredNote rely
    // on.
    mHovered = note < 0 ? -1 : note;
    repaint();
}

bool PianoRuler::RegisterSlotImpl(const std::string& name)
{
    if (name != "SetHoveredNote")
        return SmartComponent::RegisterSlotImpl(name);
    CreateSlot<void(int)>(name, [this](int note) { SetHoveredNote(note); });
    return true;
}

void PianoRuler::InitAfterAllGUILoaded(const DeclarativeUI::ISharedContext& context)
{
    const auto& shared = dynamic_cast<const DeclarativeUI::SShared&>(context);
    // The cast gives null for a component of another type, which is reported here instead of
    // leaving a ruler that silently ignores drags.
    mZoomable = dynamic_cast<ZoomableComponent*>(
        DeclarativeUI::GetRequiredComponent(shared, mOptions.zoomable, getName().toStdString(), ""));
    if (mZoomable == nullptr)
        throw CException(getName().toStdString() + ": " + mOptions.zoomable + " is not a zoomable component",
                         kRulerSource, __LINE__);
}

void PianoRuler::LayoutChildren()
{
    SmartComponent::LayoutChildren();
    // Key heights and label positions follow from the component's size, so a new layout needs a
    // full redraw.
    repaint();
}

void PianoRuler::mouseDown(const juce::MouseEvent& e)
{
    DeclarativeUI::GuiBorder::Run("PianoRuler::mouseDown", [&] {
        // Screen coordinates keep the drag distance right even if the ruler itself moves while the
        // view scrolls or zooms.
        mLast = localPointToGlobal(e.getMouseDownPosition());
    });
}

void PianoRuler::mouseDrag(const juce::MouseEvent& e)
{
    DeclarativeUI::GuiBorder::Run("PianoRuler::mouseDrag", [&] {
        const juce::Point<int> p = localPointToGlobal(e.getPosition());
        const int dx = mLast.x - p.x;
        const int dy = p.y - mLast.y;
        const int right = p.x - mLast.x;
        // Updated on each event and before any early return, so every step is the movement since
        // the previous event and not since the mouse went down.
        mLast = p;
        if (mZoomable == nullptr)
            return;
        // The larger movement decides the action for this event alone, so one drag can alternate
        // between scrolling and zooming; a tie scrolls.
        if (std::abs(dx) <= std::abs(dy))
        {
            mZoomable->ScrollBy(0, dy);
            return;
        }
        DeclarativeUI::SmartComponent* c = mZoomable->GetAttached();
        if (c == nullptr || c->getHeight() <= 0)
            return;
        // The largest factor this event may apply before the content exceeds its scaled initial
        // height times the maximum zoom. With scale 1, initial height 400, maximum zoom 4 and
        // current height 800 it is 1600 / 800 = 2.
        const float limit = GetScale() * static_cast<float>(c->GetInitialBounds().getHeight()) * mOptions.maxZoom
                            / static_cast<float>(c->getHeight());
        // Each pixel to the right adds one percent and each pixel to the left removes one. At the
        // height limit the factor is capped at 1, so dragging further right changes nothing.
        const float f = std::min(1.0f + 0.01f * static_cast<float>(right), limit);
        // Moves the content up by the growth in proportion to the mouse's height on the ruler: a
        // factor of 1.5 at y 200 shifts it by 100 pixels.
        const int y = c->getY() - static_cast<int>((f - 1.0f) * static_cast<float>(e.y));
        // The content never gets lower than the view, so zooming out stops once it just fills it.
        // X and width stay as they are.
        const int height = std::max(mZoomable->getHeight(), static_cast<int>(static_cast<float>(c->getHeight()) * f));
        c->setBounds(c->getX(), y, c->getWidth(), height);
    });
}

void PianoRuler::paint(juce::Graphics& g)
{
    DeclarativeUI::GuiBorder::Run("PianoRuler::paint", [&] {
        const float w = static_cast<float>(getWidth());
        const float h = static_cast<float>(getHeight());
        const int count = mOptions.noteCount;
        const float k = h / static_cast<float>(count);
        // One past the highest note. Row i shows note top - 1 - i, and the lower edge of note n
        // lies at (top - n) * k: with top 128, note 60 is row 67 and ends at 68 * k.
        const int top = mOptions.minNote + count;
        for (int i = 0; i < count; ++i)
        {
            g.setColour(RulerBlackKey(top - 1 - i) ? mOptions.blackKeys : mOptions.whiteKeys);
            // The keys start at the middle and run past the right edge, where they are clipped;
            // the left half is left for the labels.
            g.fillRect(juce::Rectangle<float>(0.5f * w, static_cast<float>(i) * k, w, k));
        }
        const Graphics::NDrawable& d = GetCurrentDrawable();
        const juce::Colour text = d.GetTextPart().GetColour().withAlpha(static_cast<juce::uint8>(0xCC));
        const juce::Colour outline = d.GetBorder().GetColour();
        const juce::Font font = d.GetTextPart().GetFont();
        const int textHeight = static_cast<int>(std::round(font.getHeight()));
        g.setFont(font);
        const int half = static_cast<int>(0.5f * w);
        juce::Rectangle<int> hoveredLabel;
        if (mHovered >= 0)
        {
            // Adding 0.5 before the cast rounds to the nearest pixel. The C lines below are
            // rounded the same way, so a hovered C falls on its own line.
            const int y = static_cast<int>(static_cast<float>(top - mHovered) * k + 0.5f);
            hoveredLabel = {0, y - textHeight - 1, half, textHeight + 1};
            g.setColour(text);
            g.drawText(NoteName(mHovered), hoveredLabel, juce::Justification::centredBottom, true);
            if (w > 0.0f)
            {
                g.setColour(outline);
                g.fillRect(juce::Rectangle<float>(0.0f, static_cast<float>(y), w, 1.0f));
            }
        }
        // Runs to count inclusive because it visits key edges, not keys: the last one is the lower
        // edge of the lowest note.
        for (int i = 0; i <= count; ++i)
        {
            const int n = top - i;
            const int y = static_cast<int>(static_cast<float>(i) * k + 0.5f);
            // Pitch class 5 is F. Its lower edge borders E with no black key between them, so a
            // short line separates the two white keys.
            if (n % 12 == 5 && w > 0.0f)
            {
                g.setColour(outline);
                g.fillRect(half, y, half, 1);
            }
            else if (n % 12 == 0)
            {
                const juce::Rectangle<int> label{0, y - textHeight - 1, half, textHeight + 1};
                // The hovered note's label wins: a C label that would overlap it is left out, and
                // its line then covers just the right half so that it doesn't run through the
                // hovered text.
                const bool drawn = mHovered < 0 || !label.intersects(hoveredLabel);
                if (drawn)
                {
                    g.setColour(text);
                    g.drawText(NoteName(n), label, juce::Justification::centredBottom, true);
                }
                g.setColour(outline);
                g.fillRect(drawn ? 0 : half, y, drawn ? getWidth() : getWidth() - half, 1);
            }
        }
    });
}

} // namespace Norvane::JuceNorvaneLib::Widgets
