/*
 * Lets a test build an interface whose parameter bindings end in a plain in-memory store. The
 * builder's virtual calls are forwarded: a name is turned into one of the store's ids, and
 * controllers are created or moved to another parameter by such an id.
 */
#pragma once

// The interface builder over a test's parameter store: names resolve to the store's ids, and the
// instrument's preset manager may be given.

#include "DeclarativeUI/Builder/UIBuilder.h"
#include "ui/ParamBindingTestSupport.h"

#include <memory>
#include <string>

namespace UIBuilderTest {

class StoreBuilder : public Norvane::JuceNorvaneLib::DeclarativeUI::UIBuilder
{
public:
    using SmartComponent = Norvane::JuceNorvaneLib::DeclarativeUI::SmartComponent;
    using IParameterController = Norvane::JuceNorvaneLib::DeclarativeUI::IParameterController;
    using IViewControlled = Norvane::JuceNorvaneLib::DeclarativeUI::IViewControlled;

    // The store is held by reference and must outlive the builder. No MIDI assignment manager is
    // passed on.
    StoreBuilder(UiTest::ParamStore& store, SmartComponent* root,
                 Norvane::JuceNorvaneLib::IPresetManager* presets = nullptr)
        : UIBuilder(presets, nullptr, root, Norvane::JuceNorvaneLib::DeclarativeUI::SShared::Host::Editor),
          mStore(store)
    {
    }
    std::unique_ptr<IParameterController> CreateParameterController(std::uint32_t id, SmartComponent* owner,
                                                                    IViewControlled* listener) override
    {
        return mStore.CreateParameterController(id, owner, listener);
    }
    void RetargetParameterController(IParameterController* controller, std::uint32_t id) override
    {
        mStore.RetargetParameterController(controller, id);
    }
    // Scans the store and returns the first exact match, or kNoParam when there is none. The first
    // argument is ignored and the flag keeps the caller's value.
    std::uint32_t GetParamIdFromName(std::string_view, std::string_view name, bool&) override
    {
        for (const auto& [id, param] : mStore.mParams)
            if (param.mName == name)
                return id;
        return IViewControlled::kNoParam;
    }
    std::string GetSamplesFolderPath() override { return mSamplesFolder; }

    // Empty until a test sets it.
    std::string mSamplesFolder;

private:
    UiTest::ParamStore& mStore;
};

} // namespace UIBuilderTest
