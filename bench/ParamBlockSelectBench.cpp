// Block selection: one change of the selector parameter rebinding every widget of a panel.
#include "Actions/ParamBlockSelector.h"
#include "DeclarativeUI/Builder/IParameterControllerGenerator.h"
#include "DeclarativeUI/IParameterController.h"
#include "DeclarativeUI/SmartComponent.h"
#include "SmartComponentTree.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace {

namespace DUI = Norvane::JuceNorvaneLib::DeclarativeUI;
using Norvane::JuceNorvaneLib::Actions::ParamBlockSelector;

// A parameter with a fixed value; the selector's own parameter has four items.
class FixedController final : public DUI::IParameterController
{
public:
    explicit FixedController(std::uint32_t id) : IParameterController(id) {}
    float GetValue() const override { return 0.0f; }
    DataView GetDataValue() const override { return {}; }
    std::string GetDataText() const override { return {}; }
    bool HasName() const override { return true; }
    bool IsDiscrete() const override { return mParamId == 0; }
    int GetNbDiscreteValues() const override { return mParamId == 0 ? 4 : 0; }
    int GetDiscreteIndex() const override { return 0; }
    float GetPlainValue() const override { return 0.0f; }
    bool HasDefaultValue() const override { return true; }
    float GetDefaultValue() const override { return 0.0f; }
    std::uint32_t GetPlugInsBinding() const override { return 0; }
    const std::string& GetName() const override { return mName; }
    std::string GetParamText() const override { return {}; }
    std::string GetLeadingText() const override { return {}; }
    std::string GetValueText() const override { return {}; }
    const std::string& GetDescription() const override { return mName; }
    std::string GetUnitText() const override { return {}; }
    const std::vector<std::string>& GetValueNames() const override { return mNames; }
    const Norvane::MappingTools::PotardMappingHolder& GetValueMapping() const override { return mMapping; }
    bool IsMidiAssignable() const override { return false; }
    bool IsMacroMapped() const override { return false; }
    bool IsMacroAssignable() const override { return false; }
    bool IsTransferAssignable() const override { return false; }
    bool IsSavedParam() const override { return true; }
    bool IsBypassParam() const override { return false; }
    bool IsDataParameter() const override { return false; }
    std::uint32_t GetDataSize() const override { return 0; }
    bool IsPathParam() const override { return false; }
    bool HasAuxiliaryFlag() const override { return false; }
    bool BeginEdit() override { return true; }
    bool EndEdit() override { return true; }
    bool SelectForAssignment(bool, bool) override { return false; }
    void SetDataValueFromGui(const void*, std::uint32_t, bool) override {}
    void SetValueFromGui(bool, float) override {}
    bool IsSelectedForMidiAssignment() const override { return false; }
    void ClearMidiCCSelection() override {}
    bool IsControllerBusy() const override { return false; }
    bool QueryPresetManager() override { return false; }

private:
    std::string mName = "P";
    std::vector<std::string> mNames;
    Norvane::MappingTools::PotardMappingHolder mMapping;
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
        knobs.push_back(std::make_unique<Knob>(generator, 100 + i));
        selector.AddTarget(knobs.back()->getName().toStdString(), *knobs.back(), knobs.back().get());
    }
    unsigned block = 0;
    for (auto _ : state)
    {
        block = 1 - block;
        selector.SelectBlockIndex(block);
    }
    state.SetItemsProcessed(state.iterations() * 60);
}
BENCHMARK(BM_BlockSelect)->Unit(benchmark::kMicrosecond);

} // namespace
