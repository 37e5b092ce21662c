/*
 * Builds complete sample browsers from XML text and turns what they do into strings a test can
 * compare. The constructor fills the parameter store and writes the sample files; the static
 * functions compose a description, and BuildFirstPanel or BuildPanel sends it through BuildStore,
 * finds the browser by its title and connects its signals to mSignals. The store, manager, undo
 * counter and signal list belong to the fixture, not to a build, so a second build in the same
 * test starts from the parameter values and recorded signals the first one left.
 */
#pragma once

// A fixture GUI for the sample browser panels: a sample instrument's samples manager that names
// a samples root in the test's temporary folder (factory banks Drums and Bass, the user bank Mine,
// each with real audio files made by sox), path parameters in a parameter store, and a builder
// over both.

#include "SampleBrowserTestSupport.h"

#include "SampleBrowser/Views/NewSampleBrowser.h"
#include "SampleBrowser/Views/SampleBrowser.h"

#include "RootSamplesManager.h"
#include "Samples/ISamplesManager.h"
#include "ui/CountingUndo.h"
#include "ui/SmartComponentTestSupport.h"
#include "ui/builder/ParamStoreBuilder.h"

#include <memory>
#include <string>
#include <vector>

namespace SampleBrowserTest {

using Norvane::JuceNorvaneLib::ISamplesManager;
using Norvane::JuceNorvaneLib::SampleError;
using UiTest::RootSamplesManager;

// Passes a borrowed samples manager to the components being built. The manager has to outlive this
// builder.
class SamplesStoreBuilder : public UiTest::ParamStoreBuilder
{
public:
    using ParamStoreBuilder::ParamStoreBuilder;
    // Returns whatever the pointer holds at the moment of the call, null included, so it has to be
    // set before BuildUI for a component that asks during the build.
    Norvane::JuceNorvaneLib::ISamplesManager* GetSamplesManager() override { return mManager; }
    Norvane::JuceNorvaneLib::ISamplesManager* mManager = nullptr;
};

// These ids are the keys of mStore.mParams and the arguments of SetPath and Text. The XML knows
// the same parameters by their names instead, such as Path1 or Cue.
enum PanelParam : std::uint32_t
{
    kPath1 = 10,
    kPath2 = 20,
    kCue = 30,
    kSlot = 40,
    kPlain = 50,
};

class SampleBrowserPanelFixture : public SampleListFixture
{
protected:
    SampleBrowserPanelFixture()
    {
        // This is just a path string at this point; the MakeSample calls further down create the
        // folders under it.
        mManager.mRoot = Root();
        // Three parameters are made paths. Slot and Plain below get neither the data size nor the
        // path flag, so a description can also bind a parameter that is no path.
        for (const auto& [id, name] : std::vector<std::pair<std::uint32_t, std::string>>{
                 {kPath1, "Path1"}, {kPath2, "Path2"}, {kCue, "Cue"}})
        {
            mStore.mParams[id] = UiTest::NamedParam(name, 0.0f, 0.0f);
            // 512 bytes is also the length SetPath pads to, so the two numbers have to change
            // together.
            mStore.mParams[id].mDataSize = 512;
            mStore.mParams[id].mPath = true;
        }
        mStore.mParams[kSlot] = UiTest::NamedParam("Slot", 0.0f, 0.0f);
        mStore.mParams[kSlot].mItems = {"A", "B"};
        mStore.mParams[kPlain] = UiTest::NamedParam("Plain", 0.0f, 0.0f);
        // The path starts at the temporary folder, hence the leading Samples, and the second
        // argument is the tone's frequency in hertz, different for each file.
        MakeSample("Samples/Factory/Drums/kick.wav", "60");
        MakeSample("Samples/Factory/Drums/snare.wav", "200");
        MakeSample("Samples/Factory/Bass/sub.wav", "40");
        MakeSample("Samples/User/Mine/lead.wav", "880");
        MakeSample("Samples/User/Mine/pluck.wav", "660");
    }
    ~SampleBrowserPanelFixture() override
    {
        // The builder has to go before the components it built. Left to the member destructors it
        // would go after this body, when the children are already deleted.
        mStoreBuilder.reset();
        mRoot->DeleteAllChildren();
    }

    // The browser's children: the two bank lists and the sample list in their scrolling areas and
    // the three buttons.
    static std::string Children(const std::string& listAttributes = "", const std::string& sampleTag = "newsamplelist")
    {
        // The scroller's title has no underscore while the list's has one, and attached_comp must
        // repeat the list's title exactly. Suffix UserBankList with x 210 gives
        // SBUserBankListScroller at 210, holding SB_UserBankList at 0. listAttributes follows the
        // fixed attributes, so it must not name one of them again: XML does not allow an attribute
        // twice in a tag.
        const auto scrolled = [&](const std::string& tag, const std::string& suffix, int x) {
            return R"(<zoomablecomponent title="SB)" + suffix + R"(Scroller" attached_comp="SB_)" + suffix + R"(" x=")" +
                   std::to_string(x) + R"(" y="30" w="200" h="200"><)" + tag + R"( title="SB_)" + suffix +
                   R"(" x="0" y="0" w="200" h="200" item-height="24" item-padding-x="0" item-padding-y="4" )"
                   R"(bg-color="FF262A30" text-color="FFD0D4D8" hover-color="FF3A4048" bg-color-selected="FF3A6EA5" )"
                   R"(text-color-selected="FFFFFFFF" border-color-selected="FFE0C060" border="1" border-thickness="1" )" +
                   listAttributes + "/></zoomablecomponent>";
        };
        // sampleTag changes the type of the third list alone; its title stays SB_SampleList, so
        // lookups by name work for any tag.
        return scrolled("newsamplebanklist", "FactoryBankList", 0) + scrolled("newsamplebanklist", "UserBankList", 210) +
               scrolled(sampleTag, "SampleList", 420) +
               R"(<button title="SB_Close" x="580" y="0" w="40" h="24" text="X"/>)"
               R"(<button title="SB_ImportFolder" x="0" y="240" w="100" h="24" text="Folder"/>)"
               R"(<button title="SB_ImportSample" x="110" y="240" w="100" h="24" text="Sample"/>)";
    }
    // The argument replaces the cue parameter instead of adding to it: an empty string leaves
    // sample-path-1 as the sole parameter.
    static std::string Params(const std::string& extra = R"(<multiple_params title="cue-sample-path" param="Cue"/>)")
    {
        return R"(<multiple_params title="sample-path-1" param="Path1"/>)" + extra;
    }
    // The default bank Drums is one of the folders the constructor creates, while the default user
    // bank Default has no folder on disk, since the user bank there is Mine.
    static std::string Panel(const std::string& attributes = "", const std::string& params = Params(),
                             const std::string& children = Children())
    {
        return R"(<newsamplebrowser title="SB" x="0" y="300" w="640" h="280" default-bank="Drums" )"
               R"(default-sample="No sample" default-user-bank="Default" )" + attributes + ">" + params + children +
               "</newsamplebrowser>";
    }
    // The first browser's children; withUser: the user bank list and both import buttons.
    static std::string FirstChildren(bool withUser = true, const std::string& listAttributes = "")
    {
        const auto scrolled = [&](const std::string& tag, const std::string& suffix, int x, int w) {
            return R"(<zoomablecomponent title="FB)" + suffix + R"(Scroller" attached_comp="FB_)" + suffix + R"(" x=")" +
                   std::to_string(x) + R"(" y="30" w=")" + std::to_string(w) + R"(" h="200"><)" + tag +
                   R"( title="FB_)" + suffix + R"(" x="0" y="0" w=")" + std::to_string(w) +
                   R"(" h="200" text-color="FFD0D4D8" text-color-selected="FFFFFFFF" )" + listAttributes +
                   "/></zoomablecomponent>";
        };
        std::string children = scrolled("samplebanklist", "FactoryBankList", 0, 200) +
                               scrolled("samplelist", "SampleList", 420, 200) +
                               R"(<button title="FB_Close" x="580" y="0" w="40" h="24" text="X"/>)";
        // Without the user part the list and both import buttons are absent from the description,
        // not hidden, so looking them up by title finds nothing.
        if (withUser)
            children += scrolled("samplebanklist", "UserBankList", 210, 200) +
                        R"(<button title="FB_ImportFolder" x="0" y="240" w="100" h="24" text="Folder"/>)"
                        R"(<button title="FB_ImportSample" x="110" y="240" w="100" h="24" text="Sample"/>)";
        return children;
    }
    // Parameters by position, as "multiple_params" children.
    static std::string Positional(const std::vector<std::string>& names)
    {
        std::string params;
        // The names Path1 and Slot become titles p0 and p1, so the titles carry no meaning beyond
        // the order.
        for (std::size_t i = 0; i < names.size(); ++i)
            params += R"(<multiple_params title="p)" + std::to_string(i) + R"(" param=")" + names[i] + R"("/>)";
        return params;
    }
    static std::string FirstPanel(const std::string& attributes, const std::string& params,
                                  const std::string& children = FirstChildren())
    {
        return R"(<samplebrowser title="FB" x="0" y="300" w="640" h="280" default-bank="Drums" )"
               R"(default-sample="No sample" default-user-bank="Default" )" + attributes + ">" + params + children +
               "</samplebrowser>";
    }
    // Throws when the build fails, because a reference has to be returned; GoogleTest reports the
    // exception as a failure of the running test.
    SB::SampleBrowser& BuildFirstPanel(const std::string& attributes = "",
                                       const std::string& params = Positional({"Path1"}),
                                       const std::string& children = FirstChildren())
    {
        if (!BuildStore(FirstPanel(attributes, params, children)))
            throw std::runtime_error("no first sample browser built: " + mStoreBuilder->GetLastError());
        auto& browser = dynamic_cast<SB::SampleBrowser&>(*mStoreBuilder->FindComponent("FB"));
        // The lambda refers to this fixture, so the browser must not outlive it; the destructor
        // sees to that by deleting the root's children.
        browser.SetUndoSystem([this] { return &mUndo; });
        // An entry is the signal's name, a space and the text, the form LastSignal takes apart.
        // Capturing name by value copies a pointer to a string literal, which stays valid after
        // the loop.
        for (const char* name : {"FileNameChanged", "RemovedSample", "RemovedFolder"})
            UiTest::SignalOf<void(const std::string&)>(browser, name).connect(
                [this, name](const std::string& text) { mSignals.push_back(std::string(name) + " " + text); });
        UiTest::SignalOf<void(const std::string&, int)>(browser, "FileNameChangedOnIdx")
            .connect([this](const std::string& text, int slot) {
                mSignals.push_back("FileNameChangedOnIdx " + text + " " + std::to_string(slot));
            });
        return browser;
    }
    // Replaces the previous build, so references from an earlier BuildPanel or BuildFirstPanel are
    // dead afterwards. On failure the new builder is kept, because the callers read GetLastError
    // from it.
    bool BuildStore(const std::string& components)
    {
        mStoreBuilder.reset();
        mRoot->DeleteAllChildren();
        mStoreBuilder = std::make_unique<SamplesStoreBuilder>(mStore, mRoot.get());
        // Set between construction and BuildUI, so the manager is already there when components
        // are created. With mWithManager false they get null.
        mStoreBuilder->mManager = mWithManager ? &mManager : nullptr;
        const bool built = mStoreBuilder->BuildUI(
            mFolder.Write("Test_gui.xml", Description(UiTest::kMessagePopupDescription + components)), "", "", false,
            nullptr);
        if (built)
            StorePopup().setVisible(false);
        return built;
    }
    // Connects a different set of signals from BuildFirstPanel: SamplePathChanged and the bank
    // list switch are recorded here, FileNameChangedOnIdx is not.
    SB::NewSampleBrowser& BuildPanel(const std::string& attributes = "", const std::string& params = Params(),
                                     const std::string& children = Children())
    {
        if (!BuildStore(Panel(attributes, params, children)))
            throw std::runtime_error("no sample browser built: " + mStoreBuilder->GetLastError());
        auto& browser = dynamic_cast<SB::NewSampleBrowser&>(*mStoreBuilder->FindComponent("SB"));
        browser.SetUndoSystem([this] { return &mUndo; });
        for (const char* name : {"FileNameChanged", "SamplePathChanged", "RemovedSample", "RemovedFolder"})
            UiTest::SignalOf<void(const std::string&)>(browser, name).connect(
                [this, name](const std::string& text) { mSignals.push_back(std::string(name) + " " + text); });
        UiTest::SignalOf<void(int)>(browser, "SwitchedToFactoryBankList").connect([this](int factory) {
            mSignals.push_back("SwitchedToFactoryBankList " + std::to_string(factory));
        });
        return browser;
    }
    Norvane::JuceNorvaneLib::Dialogs::MessagePopup& StorePopup() const
    {
        return dynamic_cast<Norvane::JuceNorvaneLib::Dialogs::MessagePopup&>(
            *mStoreBuilder->FindComponent("MessagePopup"));
    }
    std::string StorePopupMessage() const
    {
        // Visibility counts here, so a text left over in a closed popup is not taken for a new
        // message.
        DUI::SmartComponent* message = StorePopup().GetMessageComponent();
        return StorePopup().isVisible() && message != nullptr ? message->GetText() : "<none>";
    }
    std::string Text(std::uint32_t id) const
    {
        // The text ends at the first zero byte, or at the end of the data when there is none. An
        // unknown id makes at() throw.
        const auto& data = mStore.mParams.at(id).mData;
        return {data.begin(), std::find(data.begin(), data.end(), std::uint8_t{0})};
    }
    // The host (a preset, an undo, automation) writes the path parameter.
    void SetPath(std::uint32_t id, const std::string& path)
    {
        auto& data = mStore.mParams[id].mData;
        data.assign(path.begin(), path.end());
        // Fills the rest with zeros, so nothing of a longer earlier path remains: a path of 40
        // characters is followed by 472 zeros. A path beyond 512 bytes would be cut.
        data.resize(512, 0);
        // Comes last, so whoever is notified finds the finished buffer.
        mStore.Announce(id);
    }
    // Takes a path below the samples root, such as User/Mine/lead.wav, whereas MakeSample expects
    // Samples in front of it.
    std::string Sample(const std::string& relative) const { return Root() + "/" + relative; }
    std::string LastSignal(const std::string& name) const
    {
        for (auto it = mSignals.rbegin(); it != mSignals.rend(); ++it)
            if (it->rfind(name + " ", 0) == 0)
                return it->substr(name.size() + 1);
        return "<none>";
    }

    UiTest::ParamStore mStore;
    RootSamplesManager mManager;
    // Read by BuildStore alone, so a test has to clear it before it builds.
    bool mWithManager = true;
    std::unique_ptr<SamplesStoreBuilder> mStoreBuilder;
    UiTest::CountingUndo mUndo;
    std::vector<std::string> mSignals;
};

} // namespace SampleBrowserTest
