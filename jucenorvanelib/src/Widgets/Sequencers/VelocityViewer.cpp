/*
 * Keeps a low and a high velocity and paints them as ticks and numbers on a vertical scale with 1
 * at the bottom. A new range, from the slot or a direct call, is stored unchecked and a repaint is
 * requested. Painting first asks whether the range can be shown and only then computes positions
 * from the present size, scale and font, so no layout is cached.
 */
#include "Widgets/Sequencers/VelocityViewer.h"

#include "DeclarativeUI/GuiBorder.h"
#include "Graphics/NDrawable.h"
#include "DeclarativeUI/Builder/NodeAttributes.h"

#include <cmath>

namespace Norvane::JuceNorvaneLib::Widgets {

namespace {

// Maps 1 to 0 and 127 to 126/127, about 0.992, so the highest velocity stops slightly short of the
// scale's upper end.
float ViewerScalePosition(int velocity)
{
    return static_cast<float>(velocity - 1) * (1.0f / 127.0f);
}

bool ViewerShows(int velocity)
{
    return velocity >= 1 && velocity <= 127;
}

} // namespace

VelocityViewer::VelocityViewer(const std::string& name, float notesHeight)
    : SmartComponent(name), mNotesHeight(notesHeight)
{
}

std::unique_ptr<VelocityViewer> VelocityViewer::Create(const rapidxml::xml_node<>& node, const std::string& name,
                                                       DeclarativeUI::SShared& shared)
{
    const double height = NodeAttributes(node, shared).Number("notes-height", 20.0);
    // A height that evaluates to infinity or NaN would spoil the tick positions, so it becomes 20.
    return std::make_unique<VelocityViewer>(name, std::isfinite(height) ? static_cast<float>(height) : 20.0f);
}

bool VelocityViewer::RegisterSlotImpl(const std::string& name)
{
    if (name != "SetSelectedVelocityRange")
        return SmartComponent::RegisterSlotImpl(name);
    CreateSlot<void(int, int)>(name, [this](int low, int high) { SetSelectedVelocityRange(low, high); });
    return true;
}

void VelocityViewer::SetSelectedVelocityRange(int low, int high)
{
    mLow = low;
    mHigh = high;
    repaint();
}

bool VelocityViewer::HasMarks() const
{
    // The initial 0 and 0 fails here, so a new viewer paints nothing. Of a pair, both ends must be
    // showable: 60 and 200 gives no marks at all.
    return ViewerShows(mLow) && (mHigh == mLow || ViewerShows(mHigh));
}

VelocityViewer::Marks VelocityViewer::ComputeMarks()
{
    const float h = static_cast<float>(getHeight());
    const float notes = mNotesHeight * GetScale();
    const juce::Rectangle<float> bounds = GetCurrentDrawable().GetTextPart().GetTextBounds(std::to_string(mLow), true);
    Marks m;
    m.single = mHigh == mLow;
    // One number takes its rounded height plus one; a pair the height plus one, truncated.
    m.textHeight = m.single ? static_cast<int>(std::round(bounds.getHeight())) + 1
                            : static_cast<int>(bounds.getHeight() + 1.0f);
    const float th = static_cast<float>(m.textHeight);
    // Half a note height stays free below the lowest tick. With h 200 and notes 20, velocity 1
    // gives row 190 and velocity 127 gives 190 - 0.992 * 180, truncated to 11.
    const auto tick = [&](int v) { return static_cast<int>((h - 0.5f * notes) - ViewerScalePosition(v) * (h - notes)); };
    const auto top = [&](int v) { return static_cast<int>((h - th) - ViewerScalePosition(v) * (h - th)); };
    m.tickLow = tick(mLow);
    m.tickHigh = tick(mHigh);
    m.textLow = top(mLow);
    m.textHigh = top(mHigh);
    if (m.single)
        return m;
    // The two numbers stay a text height apart, and inside the widget as a pair.
    if (m.textLow - m.textHigh < m.textHeight)
    {
        // With a text height of 14, tops at 100 and 94 are 6 apart, so each moves by 4, to 104 and
        // 90.
        const int d = (m.textHeight - (m.textLow - m.textHigh)) / 2;
        m.textLow += d;
        m.textHigh -= d;
    }
    if (m.textHigh < 0)
    {
        m.textLow -= m.textHigh;
        m.textHigh = 0;
    }
    // The bottom check comes last, so in a widget too short for both numbers the lower one is kept
    // and the upper one runs past the top edge.
    const int bottom = static_cast<int>(h - th);
    if (m.textLow > bottom)
    {
        m.textHigh -= m.textLow - bottom;
        m.textLow = bottom;
    }
    return m;
}

void VelocityViewer::paint(juce::Graphics& g)
{
    DeclarativeUI::GuiBorder::Run("VelocityViewer::paint", [&] {
        if (!HasMarks())
            return;
        const Marks m = ComputeMarks();
        Graphics::NDrawable& d = GetCurrentDrawable();
        const float w = static_cast<float>(getWidth());
        g.setColour(d.GetBorder().GetColour());
        // False for a zero width, where there is no tick to fill.
        if (0.8f * w < w)
            for (const int y : {m.tickLow, m.tickHigh})
                g.fillRect(juce::Rectangle<float>(0.8f * w, static_cast<float>(y), 0.19999999f * w, 1.0f));
        g.setColour(d.GetTextPart().GetColour());
        g.setFont(d.GetTextPart().GetFont());
        const int x = static_cast<int>(0.25f * w);
        const int tw = static_cast<int>(0.7f * w);
        g.drawText(std::to_string(mLow), x, m.textLow, tw, m.textHeight, juce::Justification::centredBottom, true);
        if (!m.single)
            g.drawText(std::to_string(mHigh), x, m.textHigh, tw, m.textHeight, juce::Justification::centredBottom,
                       true);
    });
}

} // namespace Norvane::JuceNorvaneLib::Widgets
