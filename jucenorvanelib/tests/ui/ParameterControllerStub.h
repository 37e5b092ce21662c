#pragma once

#include "DeclarativeUI/IParameterController.h"

#include <cstdint>
#include <string>
#include <vector>

namespace TestSupport {

// A parameter controller that answers every question with "nothing": tests derive from it and
// override only what their case looks at, instead of each spelling out the whole interface.
class ParameterControllerStub : public Norvane::JuceNorvaneLib::DeclarativeUI::IParameterController
{
public:
    using IParameterController::IParameterController;

    float GetValue() const override { return 0.0f; }
    DataView GetDataValue() const override { return {}; }
    std::string GetDataText() const override { return {}; }
    bool HasName() const override { return true; }
    bool IsDiscrete() const override { return false; }
    int GetNbDiscreteValues() const override { return 0; }
    int GetDiscreteIndex() const override { return 0; }
    float GetPlainValue() const override { return 0.0f; }
    bool HasDefaultValue() const override { return false; }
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
    bool IsSavedParam() const override { return false; }
    bool IsBypassParam() const override { return false; }
    bool IsDataParameter() const override { return false; }
    std::uint32_t GetDataSize() const override { return 0; }
    bool IsPathParam() const override { return false; }
    bool HasAuxiliaryFlag() const override { return false; }
    bool BeginEdit() override { return false; }
    bool EndEdit() override { return false; }
    bool SelectForAssignment(bool, bool) override { return false; }
    void SetDataValueFromGui(const void*, std::uint32_t, bool) override {}
    void SetValueFromGui(bool, float) override {}
    bool IsSelectedForMidiAssignment() const override { return false; }
    void ClearMidiCCSelection() override {}
    bool IsControllerBusy() const override { return false; }
    bool QueryPresetManager() override { return false; }

    std::string mName;
    std::vector<std::string> mNames;
    Norvane::MappingTools::PotardMappingHolder mMapping;
};

} // namespace TestSupport
