#pragma once

// What the tests of the lists, viewers and meters share: a real interface builder over a parameter
// store, building a description from its components (placed at 0,0 with a size of 10 unless they
// say otherwise) and shared components, and synthetic mouse events.

#include "ui/ParamBindingTestSupport.h"
#include "ui/SmartComponentTestSupport.h"
#include "ui/UiTestHarness.h"
#include "ui/builder/ParamStoreBuilder.h"
#include "ui/builder/UIBuilderTestSupport.h"

#include <cstring>
#include <memory>
#include <string>

namespace ListsMetersTest {

namespace DUI = Norvane::JuceNorvaneLib::DeclarativeUI;

class StoreBuildFixture : public UIBuilderTest::BuilderFixture
{
protected:
    ~StoreBuildFixture() override
    {
        mStoreBuilder.reset();
        mRoot->DeleteAllChildren();
    }

    // Builds a description of the components and shared components with a fresh builder.
    bool Build(const std::string& components, const std::string& shared = "", const std::string& actions = "")
    {
        mStoreBuilder.reset();
        mRoot->DeleteAllChildren();
        mStoreBuilder = std::make_unique<UiTest::ParamStoreBuilder>(mStore, mRoot.get());
        mStoreBuilder->mProcessorSlot = mProcessorSlot;
        const std::string extra = shared.empty() ? std::string() : "<sharedcomponents>" + shared + "</sharedcomponents>";
        return mStoreBuilder->BuildUI(mFolder.Write("Test_gui.xml", Description(components, actions, extra)),
                                      mInstrumentName, "", false, nullptr);
    }
    std::string LastError() const { return mStoreBuilder->GetLastError(); }
    template <class T = DUI::SmartComponent>
    T* Find(const std::string& name) const
    {
        return dynamic_cast<T*>(mStoreBuilder->FindComponent(name));
    }
    // An 8-byte data parameter holding a tip's region, two floats; (-1, -1) is none.
    void AddRegionParam(std::uint32_t id, const std::string& name, float start = -1.0f, float end = -1.0f)
    {
        AddParam(id, name, 0.0f);
        mStore.mParams[id].mDataSize = 8;
        mStore.mParams[id].mData = RegionBytes(start, end);
    }
    static std::vector<std::uint8_t> RegionBytes(float start, float end)
    {
        std::vector<std::uint8_t> bytes(8);
        std::memcpy(bytes.data(), &start, 4);
        std::memcpy(bytes.data() + 4, &end, 4);
        return bytes;
    }
    void AddParam(std::uint32_t id, const std::string& name, float value, std::vector<std::string> items = {})
    {
        UiTest::StoredParam p = UiTest::NamedParam(name, value, value);
        p.mItems = std::move(items);
        mStore.mParams[id] = p;
    }

    UiTest::ParamStore mStore;
    std::unique_ptr<UiTest::ParamStoreBuilder> mStoreBuilder;
    // The processor slot and instrument the builder serves (the main instrument's by default).
    std::uint32_t mProcessorSlot = 0;
    std::string mInstrumentName;
};

// A mouse event on the component at (x, y), as the toolkit would deliver it.
inline juce::MouseEvent MouseOn(juce::Component& c, float x = 1.0f, float y = 1.0f,
                                juce::ModifierKeys mods = juce::ModifierKeys())
{
    const juce::Time now = juce::Time::getCurrentTime();
    return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), {x, y}, mods, 0.0f, 0.0f, 0.0f, 0.0f,
                            0.0f, &c, &c, now, {x, y}, now, 1, false);
}

} // namespace ListsMetersTest
