// The editor painted with the product's look and feel: the widget tree with a toolkit control on
// every panel, and a popup menu's items.
#include "LookAndFeel/NLookAndFeel.h"
#include "SmartComponentTree.h"

#include <benchmark/benchmark.h>

#include <functional>
#include <memory>
#include <vector>

namespace {

using Norvane::Bench::MakeTree;
using Norvane::Bench::Toolkit;
using Norvane::JuceNorvaneLib::LookAndFeel::NLookAndFeel;

// One control of each kind the look and feel draws, in turn.
std::unique_ptr<juce::Component> MakeControl(int index)
{
    switch (index % 5)
    {
    case 0: {
        auto box = std::make_unique<juce::ComboBox>();
        box->addItemList({"Sine", "Saw", "Square"}, 1);
        box->setSelectedItemIndex(index % 3, juce::dontSendNotification);
        return box;
    }
    case 1:
        return std::make_unique<juce::TextButton>("Button");
    case 2: {
        auto toggle = std::make_unique<juce::ToggleButton>("On");
        toggle->setToggleState(index % 2 == 0, juce::dontSendNotification);
        return toggle;
    }
    case 3: {
        auto bar = std::make_unique<juce::ScrollBar>(false);
        bar->setRangeLimits(0.0, 100.0);
        bar->setCurrentRange(index % 50, 30.0);
        return bar;
    }
    default: {
        auto slider = std::make_unique<juce::Slider>(juce::Slider::LinearBar, juce::Slider::NoTextBox);
        slider->setValue(static_cast<double>(index % 10) / 10.0);
        return slider;
    }
    }
}

// Goal: at most 16 ms for the 1200 x 800 editor on one core.
void BM_LookAndFeelFullEditorRepaint(benchmark::State& state)
{
    Toolkit();
    NLookAndFeel& lookAndFeel = NLookAndFeel::GetInstance();
    lookAndFeel.ScalePopupMenuFont(1.0f);
    auto root = MakeTree(1200, 800, 300, 20);
    root->setLookAndFeel(&lookAndFeel);
    std::vector<std::unique_ptr<juce::Component>> controls;
    for (int i = 0; i < root->getNumChildComponents(); ++i)
    {
        juce::Component* panel = root->getChildComponent(i);
        auto control = MakeControl(i);
        control->setBounds(panel->getLocalBounds().reduced(6, panel->getHeight() / 2 - 12));
        panel->addAndMakeVisible(*control);
        controls.push_back(std::move(control));
    }
    juce::Image image(juce::Image::ARGB, 1200, 800, true, juce::SoftwareImageType());
    for (auto _ : state)
    {
        juce::Graphics g(image);
        root->paintEntireComponent(g, true);
        benchmark::DoNotOptimize(image.getPixelAt(600, 400));
    }
    controls.clear();
    root->setLookAndFeel(nullptr);
    root.reset();
    NLookAndFeel::DestroyInstance();
}
BENCHMARK(BM_LookAndFeelFullEditorRepaint)->Unit(benchmark::kMillisecond);

// Twenty items of a 240-wide menu: text, ticks, submenu arrows, a separator and a highlight.
void BM_LookAndFeelPopupMenuItems(benchmark::State& state)
{
    Toolkit();
    NLookAndFeel& lookAndFeel = NLookAndFeel::GetInstance();
    lookAndFeel.ScalePopupMenuFont(1.0f);
    juce::Image image(juce::Image::ARGB, 240, 20 * 30, true, juce::SoftwareImageType());
    for (auto _ : state)
    {
        juce::Graphics g(image);
        lookAndFeel.drawPopupMenuBackground(g, image.getWidth(), image.getHeight());
        for (int i = 0; i < 20; ++i)
            lookAndFeel.drawPopupMenuItem(g, {0, i * 30, 240, 30}, i == 10, i % 7 != 0, i == 3, i % 4 == 0, i % 5 == 0,
                                          "Oscillator " + juce::String(i), i % 3 == 0 ? "Ctrl+" + juce::String(i) : "",
                                          nullptr, nullptr);
        benchmark::DoNotOptimize(image.getPixelAt(120, 100));
    }
    NLookAndFeel::DestroyInstance();
}
BENCHMARK(BM_LookAndFeelPopupMenuItems)->Unit(benchmark::kMicrosecond);

} // namespace
