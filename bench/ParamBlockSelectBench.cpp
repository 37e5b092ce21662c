// Block selection: one change of the selector parameter rebinding every widget of a panel.
#include "Actions/ParamBlockSelector.h"
#include "DeclarativeUI/Builder/IParameterControllerGenerator.h"
#include "DeclarativeUI/IParameterController.h"
#include "DeclarativeUI/SmartComponent.h"
#include "ParameterControllerStub.h"
#include "SmartComponentTree.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace {

namespace DUI = Norvane::JuceNorvaneLib::DeclarativeUI;
using Norvane::JuceNorvaneLib::Actions::ParamBlockSelector;

// A parameter with a fixed value; the selector's own parameter has four items.
class FixedController final : public TestSupport::ParameterControllerStub
{
public:
    explicit FixedController(std::uint32_t id) : ParameterControllerStub(id) { mName = "P"; }
    // The id is read at each call rather than fixed at construction, so the answer stays right
    // after the generator has retargeted the controller.
    bool IsDiscrete() const override { return mParamId == 0; }
    int GetNbDiscreteValues() const override { return mParamId == 0 ? 4 : 0; }
    bool HasDefaultValue() const override { return true; }
    bool IsSavedParam() const override { return true; }
    bool BeginEdit() override { return true; }
    bool EndEdit() override { return true; }
};

class FixedGenerator final : public DUI::IParameterControllerGenerator
{
public:
    std::unique_ptr<DUI::IParameterController> CreateParameterController(std::uint32_t id, DUI::SmartComponent*,
                                                                        DUI::IViewControlled*) override
    {
        return std::make_unique<FixedController>(id);
    }
    void RetargetParameterController(DUI::IParameterController* controller, std::uint32_t id) override
    {
        // Retargeting only rewrites the id of the existing controller. The time measured is thus
        // that of the selector and the widgets, with next to nothing spent on the parameter side.
        controller->mParamId = id;
    }
};

class Knob final : public DUI::SmartComponent, public DUI::IViewControlled
{
public:
    Knob(FixedGenerator& generator, std::uint32_t id)
        : SmartComponent("knob" + std::to_string(id)), IViewControlled(&generator, {id}, this)
    {
    }
    // The repaint request stands for what a real widget does at least when its value changes.
    void OnParamValueChanged(std::uint32_t) override { repaint(); }
};

// Goal: under 1 ms for 60 widgets moved to another block and back.
void BM_BlockSelect(benchmark::State& state)
{
    Norvane::Bench::Toolkit();
    FixedGenerator generator;
    ParamBlockSelector selector("selector", &generator, 0, {{100, 60}}, {});
    std::vector<std::unique_ptr<Knob>> knobs;
    for (std::uint32_t i = 0; i < 60; ++i)
    {
        // The ids run from 100 to 159, matching the {100, 60} given to the selector. Each knob has
        // its own heap allocation, so the references handed to AddTarget stay valid while the
        // vector grows.
        knobs.push_back(std::make_unique<Knob>(generator, 100 + i));
        selector.AddTarget(knobs.back()->getName().toStdString(), *knobs.back(), knobs.back().get());
    }
    unsigned block = 0;
    for (auto _ : state)
    {
        // Alternates 1, 0, 1, 0, so that each pass asks for a different block from the pass before
        // and is not a repeated selection.
        block = 1 - block;
        selector.SelectBlockIndex(block);
    }
    // A pass is one move of 60 widgets; the goal's move there and back is therefore two passes,
    // twice the time reported.
    state.SetItemsProcessed(state.iterations() * 60);
}
BENCHMARK(BM_BlockSelect)->Unit(benchmark::kMicrosecond);

} // namespace
