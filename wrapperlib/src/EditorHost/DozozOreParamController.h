#pragma once

#include "DeclarativeUI/IParameterController.h"
#include "Params/ParamIds.h"

#include <cstdint>

namespace Norvane::WrapperLib {

class BaseParameter;
class IControllerCore;
struct ParameterDescriptor;

// The editor's binding of one widget to one parameter of the plug-in: the widget's questions are
// answered from the parameter's description and its current value, its edits go to the controller
// under the origin the binding was given.
class DozozOreParamController : public JuceNorvaneLib::DeclarativeUI::IParameterController
{
public:
    DozozOreParamController(IControllerCore& controller, ParamId paramId, std::int32_t origin);
    ~DozozOreParamController() override = default;

    float GetValue() const override;
    DataView GetDataValue() const override;
    std::string GetDataText() const override;
    bool HasName() const override;
    bool IsDiscrete() const override;
    int GetNbDiscreteValues() const override;
    int GetDiscreteIndex() const override;
    float GetPlainValue() const override;
    bool HasDefaultValue() const override;
    float GetDefaultValue() const override;
    std::uint32_t GetPlugInsBinding() const override;
    const std::string& GetName() const override;
    std::string GetParamText() const override;
    std::string GetLeadingText() const override;
    std::string GetValueText() const override;
    const std::string& GetDescription() const override;
    std::string GetUnitText() const override;
    const std::vector<std::string>& GetValueNames() const override;
    const MappingTools::PotardMappingHolder& GetValueMapping() const override;
    bool IsMidiAssignable() const override;
    bool IsMacroMapped() const override;
    bool IsMacroAssignable() const override;
    bool IsTransferAssignable() const override;
    bool IsSavedParam() const override;
    bool IsBypassParam() const override;
    bool IsDataParameter() const override;
    std::uint32_t GetDataSize() const override;
    bool IsPathParam() const override;
    bool HasAuxiliaryFlag() const override;
    bool BeginEdit() override;
    bool EndEdit() override;
    bool SelectForAssignment(bool remove, bool synchronise) override;
    void SetDataValueFromGui(const void* data, std::uint32_t size, bool refresh) override;
    void SetValueFromGui(bool refresh, float value) override;
    bool IsSelectedForMidiAssignment() const override;
    void ClearMidiCCSelection() override;
    bool IsControllerBusy() const override;
    // Whether the controller has a preset manager to answer the widget's preset questions.
    bool QueryPresetManager() override;
    std::string GetDisplayName() const override;
    // -1: the editor shows the texts the host shows for the parameters, and the engine's own
    // wording differs from them (its decimals, its units): the engine is asked for none.
    std::int32_t GetEngineTextNumber() const override { return -1; }

    std::int32_t GetOrigin() const { return mOrigin; }

private:
    // The description of the bound id; an empty default one while the id has none.
    const ParameterDescriptor& Descriptor() const;
    // Null while the id names no parameter.
    const BaseParameter* Parameter() const;

    IControllerCore& mController;
    std::int32_t mOrigin;
};

} // namespace Norvane::WrapperLib
