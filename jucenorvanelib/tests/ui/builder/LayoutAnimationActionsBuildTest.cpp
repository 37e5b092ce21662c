#include "Actions/KnobMover.h"
#include "Actions/RidoPresetManager.h"
#include "Dialogs/MessagePopup.h"

#include "ui/ParamBindingTestSupport.h"
#include "ui/builder/ParamStoreBuilder.h"
#include "ui/builder/UIBuilderTestSupport.h"

#include <gtest/gtest.h>

namespace {

using Norvane::JuceNorvaneLib::KnobMover;
using Norvane::JuceNorvaneLib::Actions::RidoPresetManager;
using Norvane::JuceNorvaneLib::Dialogs::MessagePopup;
using UiTest::ParamStoreBuilder;

// A description with a panel of a knob and a label under an overlay, a shared message popup, and
// the knob mover and the rido preset manager over them.
class LayoutAnimationActionsBuildTest : public UIBuilderTest::BuilderFixture
{
protected:
    // The 0.8 given to Cutoff is what the mover test expects as its slider's target; the 0.5
    // beside it differs, so the two cannot be mistaken for each other.
    LayoutAnimationActionsBuildTest()
    {
        mStore.mParams[1] = UiTest::NamedParam("Cutoff", 0.8f, 0.5f);
        mStore.mParams[2] = UiTest::NamedParam("Loading", 0.0f, 0.0f);
    }
    // The tree's widgets hold controllers of the store: they go first.
    ~LayoutAnimationActionsBuildTest() override
    {
        mStoreBuilder.reset();
        mRoot->DeleteAllChildren();
    }

    // Can be called again within a test: the file is written anew, and the earlier builder and its
    // widgets go before a new builder gets the emptied root. On false the new builder stays, so
    // its GetLastError can still be read.
    bool BuildWithStore(const std::string& actions)
    {
        const std::string components =
            R"(<smartcomponent title="panel" x="0" y="0" w="200" h="100">)"
            R"(<knob title="k1" param="Cutoff" x="10" y="10" w="30" h="30"/><label title="lbl" x="50" y="10" w="40" h="20"/>)"
            R"(</smartcomponent><smartcomponent title="ov" x="0" y="0" w="200" h="100"/>)"
            R"(<message-popup title="MessagePopup" x="0" y="0" w="300" h="200">)"
            R"(<label title="MessagePopup Title" x="0" y="0" w="300" h="30"/>)"
            R"(<label title="MessagePopup Title Icon" x="0" y="0" w="30" h="30"/>)"
            R"(<label title="MessagePopup Message" x="10" y="40" w="280" h="100"/>)"
            R"(<button title="MessagePopup Buttons 1" x="0" y="160" w="80" h="30"/></message-popup>)";
        const std::string path = mFolder.Write("Test_gui.xml", Description(components, actions));
        mStoreBuilder.reset();
        mRoot->DeleteAllChildren();
        mStoreBuilder = std::make_unique<ParamStoreBuilder>(mStore, mRoot.get());
        return mStoreBuilder->BuildUI(path, "", "", false, nullptr);
    }

    UiTest::ParamStore mStore;
    std::unique_ptr<ParamStoreBuilder> mStoreBuilder;
};

TEST_F(LayoutAnimationActionsBuildTest, AKnobMoverIsBuiltOverItsOverlayAndStartsOnASignal)
{
    ASSERT_TRUE(BuildWithStore(R"(<knob-mover title="km" component="ov" time-ms="100" nb-step="4" type="show">)"
                               R"(<knob title="k1"/><smartcomponent title="lbl"/></knob-mover>)"))
        << mStoreBuilder->GetLastError();
    auto* mover = dynamic_cast<KnobMover*>(mStoreBuilder->FindAction("km"));
    ASSERT_NE(mover, nullptr);
    auto* overlay = mStoreBuilder->FindComponent("ov");
    EXPECT_FALSE(overlay->isVisible());
    // The action lists two widgets, the knob k1 and the label lbl, but only the knob gets a fake
    // slider, and that slider is a child of the overlay.
    ASSERT_EQ(mover->GetFakeSliders().size(), 1u);
    EXPECT_EQ(mover->GetFakeSliders().front()->getParentComponent(), overlay);
    mover->StartAnimation();
    EXPECT_TRUE(overlay->isVisible());
    EXPECT_FLOAT_EQ(mover->GetFakeSliders().front()->mTarget, 0.8f);

    // This second build deletes the first one's widgets, so mover and overlay must not be used
    // from here on.
    EXPECT_FALSE(BuildWithStore(R"(<knob-mover title="km" component="ov" time-ms="100" nb-step="4" type="spin"/>)"));
    EXPECT_NE(mStoreBuilder->GetLastError().find("Invalid type for knob mover: valid types are 'show' and 'hide'."),
              std::string::npos)
        << mStoreBuilder->GetLastError();
}

TEST_F(LayoutAnimationActionsBuildTest, ARidoPresetManagerReportsAFailedLoadInTheSharedPopup)
{
    ASSERT_TRUE(BuildWithStore(R"(<rido_preset_manager title="rido" preset-loading="Loading">)"
                               R"(<param key="cut" name="Cutoff"/></rido_preset_manager>)"))
        << mStoreBuilder->GetLastError();
    auto* rido = dynamic_cast<RidoPresetManager*>(mStoreBuilder->FindAction("rido"));
    ASSERT_NE(rido, nullptr);
    // The path is relative: the expected full path is the resources folder, a slash and this text.
    // No such preset is meant to exist, so the load has to fail on opening the file.
    rido->Load("presets/none.xml", RidoPresetManager::LoadMode::ResourcesFolder);
    // Found by the title the fixture's description gives the popup; the action's own XML does not
    // name it.
    auto* popup = dynamic_cast<MessagePopup*>(mStoreBuilder->FindComponent("MessagePopup"));
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(popup->isVisible());
    auto* message = popup->GetMessageComponent();
    ASSERT_NE(message, nullptr);
    const std::string resources = Norvane::Resources::GetInstance().GetResourcesFolder();
    EXPECT_EQ(rido->GetLastLoadedPath(), resources + "/presets/none.xml");
    EXPECT_NE(message->GetText().find("An error occured when loading file " + resources
                                      + "/presets/none.xml. File could not be opened."),
              std::string::npos)
        << message->GetText();
}

} // namespace
