#pragma once

#include "DeclarativeUI/Builder/UIBuilder.h"

namespace Norvane::JuceNorvaneLib::Debug {

// Holds the stand-alone model (basic preset manager and MIDI-learn manager) for as long as one
// builder uses it: the last holder to go destroys both, the next one makes them afresh. Two
// widget editors of two plug-in instances share the model; the first one closed leaves it to
// the other.
class BasicModelUse
{
public:
    BasicModelUse();
    ~BasicModelUse();
    BasicModelUse(const BasicModelUse&) = delete;
    BasicModelUse& operator=(const BasicModelUse&) = delete;
};

// An interface builder that needs no plug-in: its widgets are bound to the stand-alone model's
// parameters (BasicParametersDescriptors). The widget editor's own window is built with it.
//
// Thread: the message thread only.
class BasicUIBuilder : private BasicModelUse, public DeclarativeUI::UIBuilder
{
public:
    BasicUIBuilder(DeclarativeUI::SmartComponent* rootView, int slotIndex);

    std::unique_ptr<DeclarativeUI::IParameterController> CreateParameterController(
        std::uint32_t paramId, DeclarativeUI::SmartComponent* owner, DeclarativeUI::IViewControlled* listener) override;
    void RetargetParameterController(DeclarativeUI::IParameterController* controller, std::uint32_t paramId) override;
    // One "gui" notice line per model parameter: name, id and value.
    void DumpParameterInfos(bool includeAll) override;
    // The id of the model parameter of that name; an unknown name is logged and throws CException.
    std::uint32_t GetParamIdFromName(std::string_view componentName, std::string_view paramName,
                                     bool& internal) override;

    int GetSlotIndex() const { return mSlotIndex; }

private:
    int mSlotIndex;
};

} // namespace Norvane::JuceNorvaneLib::Debug
