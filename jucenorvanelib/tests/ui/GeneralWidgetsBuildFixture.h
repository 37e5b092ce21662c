#pragma once

// A fixture description holding every general widget, over a fixture parameter set, built by the
// real interface builder into a root view.

#include "ui/ParamBindingTestSupport.h"
#include "ui/builder/ParamStoreBuilder.h"
#include "ui/builder/UIBuilderTestSupport.h"

#include <memory>
#include <string>

namespace GeneralWidgetsTest {

namespace DUI = Norvane::JuceNorvaneLib::DeclarativeUI;

// Parameter ids of the fixture set.
enum FixtureParam : std::uint32_t
{
    kLevel = 1,     // continuous
    kSteps = 2,     // five steps
    kRouting = 3,   // a bit set of 8 cells
    kOrder = 4,     // four order bytes
    kPosition0 = 5, // 5..8: the positions of slots 0..3
    kPhase = 9,
    kModAmount = 10, // two values
};

class BuildFixture : public UIBuilderTest::BuilderFixture
{
protected:
    BuildFixture()
    {
        mStore.mParams[kLevel] = UiTest::NamedParam("Level", 0.25f, 0.0f);
        mStore.mParams[kSteps] = UiTest::NamedParam("Steps", 0.5f, 0.0f);
        mStore.mParams[kSteps].mItems = {"a", "b", "c", "d", "e"};
        mStore.mParams[kRouting] = UiTest::NamedParam("Routing", 5.0f / 255.0f, 0.0f);
        mStore.mParams[kRouting].mMax = 255.0f;
        mStore.mParams[kOrder] = UiTest::NamedParam("Order", 0.0f, 0.0f);
        mStore.mParams[kOrder].mDataSize = 4;
        mStore.mParams[kOrder].mData = {0, 1, 2, 3};
        for (std::uint32_t k = 0; k < 4; ++k)
        {
            mStore.mParams[kPosition0 + k] = UiTest::NamedParam("Position" + std::to_string(k), 0.0f, 0.0f);
            mStore.mParams[kPosition0 + k].mItems = {"1", "2", "3", "4"};
        }
        mStore.mParams[kPhase] = UiTest::NamedParam("Phase", 0.3f, 0.0f);
        mStore.mParams[kModAmount] = UiTest::NamedParam("ModAmount", 0.0f, 0.0f);
        mStore.mParams[kModAmount].mItems = {"off", "on"};
    }
    // The tree's widgets hold controllers of the store: they go first.
    ~BuildFixture() override
    {
        mStoreBuilder.reset();
        mRoot->DeleteAllChildren();
    }

    // Builds the components (description text) with the store's parameters.
    bool BuildWithStore(const std::string& components)
    {
        const std::string path = mFolder.Write("Test_gui.xml", Description(components));
        mStoreBuilder.reset();
        mRoot->DeleteAllChildren();
        mStoreBuilder = std::make_unique<UiTest::ParamStoreBuilder>(mStore, mRoot.get());
        return mStoreBuilder->BuildUI(path, "", "", false, nullptr);
    }
    DUI::SmartComponent* FindBuilt(const std::string& name) const { return mStoreBuilder->FindComponent(name); }

    // Four slots in a row, each 50 wide, bound to the order and the four positions.
    static std::string Slots(const std::string& extra = "")
    {
        std::string text = R"(<draggable_slot_container title="slots" param="Order" x="0" y="0" w="200" h="40" )" + extra
                           + R"(><multiple_params param="Order"/>)";
        for (int k = 0; k < 4; ++k)
            text += R"(<multiple_params param="Position)" + std::to_string(k) + R"("/>)";
        for (int k = 0; k < 4; ++k)
            text += R"(<draggable_slot title="slot)" + std::to_string(k) + R"(" slot-index=")" + std::to_string(k)
                    + R"(" x="0" y="0" w="50" h="40"/>)";
        return text + "</draggable_slot_container>";
    }

    UiTest::ParamStore mStore;
    std::unique_ptr<UiTest::ParamStoreBuilder> mStoreBuilder;
};

} // namespace GeneralWidgetsTest
