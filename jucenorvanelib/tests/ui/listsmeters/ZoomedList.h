#pragma once

// A result list of three columns shown inside a zoomable area, wired as the builder wires them (the
// list is the area's attached child); shared by the list tests and the scrolling benchmark.

#include "Widgets/ISRows.h"
#include "Widgets/ListsMeters/ZoomableComponent.h"
#include "Widgets/ResultList.h"

#include <memory>

namespace ListsMetersTest {

inline Norvane::JuceNorvaneLib::Widgets::ResultList&
AttachList(Norvane::JuceNorvaneLib::Widgets::ZoomableComponent& zoomable, Norvane::JuceNorvaneLib::Widgets::ISRows& rows,
           const Norvane::JuceNorvaneLib::Widgets::SResultListInfos& look, int width, int height)
{
    namespace W = Norvane::JuceNorvaneLib::Widgets;
    auto owned = std::make_unique<W::ResultList>(zoomable.GetAttachedComponentName(), look, rows);
    W::ResultList& list = *owned;
    for (int i = 0; i < 3; ++i)
        list.GetColumns().push_back(W::SResultListColumn{});
    zoomable.setBounds(0, 0, width, height);
    list.setBounds(0, 0, width, 20);
    zoomable.addAndMakeVisible(list);
    zoomable.AddChild(std::move(owned));
    zoomable.UpdateAfterChildrenLoading();
    list.UpdateAfterChildrenLoading();
    list.LayoutChildren();
    zoomable.LayoutChildren();
    return list;
}

} // namespace ListsMetersTest
