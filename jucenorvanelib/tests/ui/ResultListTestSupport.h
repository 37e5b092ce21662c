#pragma once

// What the result-list tests share: a look with distinct colours, mouse events at a time of their
// own, and a listener that records what the list tells.

#include "Widgets/ResultList.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <string>
#include <vector>

namespace UiTest {

// Begins a drag of the list's rows as a drag of the mouse does (the list's next release ends it).
// Fails when the list refused it, so that no test goes on with a drag that never began.
inline ::testing::AssertionResult BeginRowDrag(Norvane::JuceNorvaneLib::Widgets::ResultList& list,
                                               std::vector<int> rows)
{
    struct Container final : juce::DragAndDropContainer
    {
    };
    static Container container;
    const juce::Image image(juce::Image::ARGB, 10, 10, true);
    if (list.DragRows(rows, &container, image, {}))
        return ::testing::AssertionSuccess();
    std::string listed;
    for (const int row : rows)
        listed += (listed.empty() ? "" : ", ") + std::to_string(row);
    return ::testing::AssertionFailure() << "the list refused to drag rows " << listed;
}

inline Norvane::JuceNorvaneLib::Widgets::SResultListInfos TestResultListLook()
{
    Norvane::JuceNorvaneLib::Widgets::SResultListInfos infos;
    infos.font = "DejaVu Sans";
    infos.titleFont = infos.font;
    infos.fontSize = 10.0f;
    infos.titleFontSize = 12.0f;
    infos.rowHeight = 20.0f;
    infos.bgHoverColour = juce::Colour(0xFF0000C0);
    infos.bgActiveColour = juce::Colour(0xFF00C000);
    infos.textHoverColour = juce::Colour(0xFFFFFF00);
    infos.textActiveColour = juce::Colour(0xFFFFFFFF);
    infos.secondaryTextColour = juce::Colour(0xFF808080);
    return infos;
}

// A mouse event at (x, y) of the component, at the given time in milliseconds.
inline juce::MouseEvent MouseAtTime(juce::Component& c, int x, int y, std::int64_t ms,
                                    juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier,
                                    juce::Point<float> downAt = {-1.0f, -1.0f})
{
    const juce::Point<float> at(static_cast<float>(x), static_cast<float>(y));
    const juce::Time time(ms);
    return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), at, mods, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                            &c, &c, time, downAt.x < 0 ? at : downAt, time, 1, false);
}

inline void ClickAt(juce::Component& c, int x, int y, std::int64_t ms,
                    juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier)
{
    c.mouseDown(MouseAtTime(c, x, y, ms, mods));
    c.mouseUp(MouseAtTime(c, x, y, ms, mods));
}

struct ResultListRecorder : Norvane::JuceNorvaneLib::Widgets::ResultList::IListener
{
    void OnRowClicked(int row, int kind) override { clicks.push_back({row, kind}); }
    void OnDeleteRequested(const std::vector<int>& selection) override { deletes.push_back(selection); }
    void OnSelectionChanged(const std::vector<int>& selection) override { selections.push_back(selection); }
    void OnRowHovered(int row) override { hovers.push_back(row); }

    std::vector<std::pair<int, int>> clicks;
    std::vector<std::vector<int>> deletes;
    std::vector<std::vector<int>> selections;
    std::vector<int> hovers;
};

} // namespace UiTest
