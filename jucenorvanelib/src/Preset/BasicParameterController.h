#pragma once

#include "Preset/IParameterController.h"
#include "Preset/BasicParametersDescriptors.h"

namespace Norvane::JuceNorvaneLib {

// The parameter controller of the stand-alone library: it reads and writes the record of its id
// in BasicParametersDescriptors (the default record when the id is not registered) and keeps
// its widget registered as a listener of that id for as long as it is bound to it.
class BasicParameterController : public DeclarativeUI::IParameterController
{
public:
    BasicParameterController(std::uint32_t paramId, IBoundListener* listener);
    ~BasicParameterController() override;

    // Moves the widget's registration from the current id to paramId.
    void Retarget(std::uint32_t paramId);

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
    std::uint32_t GetPlugInsBinding() const override { return 0xFFFFFFFFu; }
    const std::string& GetName() const override;
    std::string GetParamText() const override;
    std::string GetLeadingText() const override { return {}; }
    std::string GetValueText() const override;
    const std::string& GetDescription() const override;
    std::string GetUnitText() const override;
    const std::vector<std::string>& GetValueNames() const override;
    const MappingTools::PotardMappingHolder& GetValueMapping() const override;
    bool IsMidiAssignable() const override { return true; }
    bool IsMacroMapped() const override { return false; }
    bool IsMacroAssignable() const override { return false; }
    bool IsTransferAssignable() const override { return false; }
    bool IsSavedParam() const override { return true; }
    bool IsBypassParam() const override { return false; }
    bool IsDataParameter() const override;
    std::uint32_t GetDataSize() const override;
    bool IsPathParam() const override { return false; }
    bool HasAuxiliaryFlag() const override { return false; }
    bool BeginEdit() override { return true; }
    bool EndEdit() override { return true; }
    bool SelectForAssignment(bool, bool) override { return false; }
    void SetDataValueFromGui(const void* data, std::uint32_t size, bool refresh) override;
    void SetValueFromGui(bool refresh, float value) override;
    bool IsSelectedForMidiAssignment() const override { return false; }
    void ClearMidiCCSelection() override {}
    bool IsControllerBusy() const override { return false; }
    bool QueryPresetManager() override { return false; }

private:
    const BasicParametersDescriptors::Descriptor& Descriptor() const;
    void Register();
    void Unregister();

    IBoundListener* mListener;
};

} // namespace Norvane::JuceNorvaneLib
