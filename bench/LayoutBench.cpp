// Layout action: one pass sharing a row among 20 items (flexible, fixed and limited ones).
#include "Actions/Layout.h"
#include "DeclarativeUI/SmartComponent.h"
#include "SmartComponentTree.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

namespace DUI = Norvane::JuceNorvaneLib::DeclarativeUI;
using Norvane::Bench::Toolkit;
using Norvane::JuceNorvaneLib::Layout;
using Norvane::JuceNorvaneLib::LayoutItem;

void BM_Layout(benchmark::State& state)
{
    Toolkit();
    DUI::SmartComponent panel("panel");
    panel.setBounds(0, 0, 1001, 40);
    Layout::LayoutAttribute attribute;
    attribute.component = &panel;
    attribute.horizontal = true;
    attribute.listenComps = false;
    for (int i = 0; i < 20; ++i)
    {
        auto child = std::make_unique<DUI::SmartComponent>("item" + std::to_string(i));
        child->setBounds(0, 0, 30 + i, 40);
        child->setVisible(true);
        panel.addChildComponent(*child);
        LayoutItem item;
        item.component = child.get();
        item.fixed = i % 5 == 0;
        item.minLength = i % 7 == 0 ? 40 : 0;
        item.length = static_cast<float>(30 + i);
        attribute.items.push_back(item);
        panel.AddChild(std::move(child));
    }
    Layout layout("layout", attribute);
    int width = 1001;
    for (auto _ : state)
    {
        // Another width each time, so that every pass moves the items.
        width = width == 1001 ? 999 : 1001;
        panel.setSize(width, 40);
        layout.ApplyLayout(true);
    }
}
BENCHMARK(BM_Layout);

} // namespace
