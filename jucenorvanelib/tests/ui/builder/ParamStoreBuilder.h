#pragma once

// The interface builder over a test's parameter store, parameter names resolved by the store, for
// building fixture descriptions whose widgets and actions are bound to parameters; the
// instrument's preset manager may be given.

#include "DeclarativeUI/Builder/UIBuilder.h"
#include "DeclarativeUI/IViewControlled.h"

#include "ui/ParamBindingTestSupport.h"

#include <memory>
#include <string>
#include <string_view>

namespace UiTest {

class ParamStoreBuilder : public DUI::UIBuilder
{
public:
    ParamStoreBuilder(ParamStore& store, DUI::SmartComponent* root,
                      Norvane::JuceNorvaneLib::IPresetManager* presets = nullptr,
                      Norvane::JuceNorvaneLib::IMidiAssignmentManager* midi = nullptr)
        : UIBuilder(presets, midi, root, DUI::SShared::Host::Editor), mStore(store)
    {
    }
    std::unique_ptr<DUI::IParameterController> CreateParameterController(std::uint32_t id, DUI::SmartComponent* owner,
                                                                         DUI::IViewControlled* listener) override
    {
        return mStore.CreateParameterController(id, owner, listener);
    }
    void RetargetParameterController(DUI::IParameterController* controller, std::uint32_t id) override
    {
        mStore.RetargetParameterController(controller, id);
    }
    std::uint32_t GetParamIdFromName(std::string_view, std::string_view name, bool&) override
    {
        for (const auto& [id, param] : mStore.mParams)
            if (param.mName == name)
                return id;
        return DUI::IViewControlled::kNoParam;
    }
    std::string GetSamplesFolderPath() override { return mSamplesFolder; }
    std::uint32_t GetProcessorSlot() const override { return mProcessorSlot; }

    std::string mSamplesFolder;
    std::uint32_t mProcessorSlot = 0;

private:
    ParamStore& mStore;
};

} // namespace UiTest
