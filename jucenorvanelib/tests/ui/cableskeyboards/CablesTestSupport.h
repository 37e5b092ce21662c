#pragma once

// What the cable tests share: a fixture patch of three inputs on one list of five sources ("None",
// "Osc", "Lfo", "Env", "Noise"), four output jacks in a module panel and the inputs in another, built
// by the real interface builder over a parameter store with an undo history that logs its
// transactions; the root is on the desktop so that showing and hiding mean what they do on screen.

#include "Preset/IPresetManager.h"
#include "UndoSystemStub.h"
#include "Widgets/CablesKeyboards/CableInput.h"
#include "Widgets/CablesKeyboards/CableManager.h"
#include "Widgets/CablesKeyboards/CableOutput.h"
#include "ui/ParamBindingTestSupport.h"
#include "ui/builder/ParamStoreBuilder.h"
#include "ui/builder/UIBuilderTestSupport.h"

#include <memory>
#include <string>
#include <vector>

namespace CablesTest {

namespace DUI = Norvane::JuceNorvaneLib::DeclarativeUI;
using Norvane::JuceNorvaneLib::Widgets::CableInput;
using Norvane::JuceNorvaneLib::Widgets::CableManager;
using Norvane::JuceNorvaneLib::Widgets::CableOutput;

enum FixtureParam : std::uint32_t
{
    kInA = 1,
    kInB = 2,
    kInC = 3,
    kLevel = 8, // continuous
    kMono = 9,  // a list of other sources
};

inline const std::vector<std::string> kSources = {"None", "Osc", "Lfo", "Env", "Noise"};

// The undo history as the widgets see it: every transaction begun and ended, and whether one is open.
class GroupLog final : public TestSupport::UndoSystemStub
{
public:
    void BeginTransaction(const std::string&, bool) override
    {
        ++mBegun;
        mOpen = true;
    }
    void EndTransaction(bool) override
    {
        ++mEnded;
        mOpen = false;
    }
    bool IsInTransaction() const override { return mOpen; }

    int mBegun = 0;
    int mEnded = 0;
    bool mOpen = false;
};

class PresetsWithGroups final : public Norvane::JuceNorvaneLib::IPresetManager
{
public:
    PresetsWithGroups() : IPresetManager(nullptr) {}
    Norvane::JuceNorvaneLib::IUndoSystem* GetUndoSystem() override { return &mUndo; }
    GroupLog mUndo;
};

// The jacks' places in the manager (400 x 300): outputs in a column at x 40, inputs at x 300.
inline juce::Point<int> OutputCentre(int j) { return {48, 38 + 60 * (j - 1)}; }
inline juce::Point<int> InputCentre(int i) { return {308, 48 + 80 * (i - 1)}; }

class Fixture : public UIBuilderTest::BuilderFixture
{
protected:
    Fixture()
    {
        for (const auto& [id, name] : {std::pair{kInA, "In A"}, std::pair{kInB, "In B"}, std::pair{kInC, "In C"}})
        {
            mStore.mParams[id] = UiTest::NamedParam(name, 0.0f, 0.0f);
            mStore.mParams[id].mItems = kSources;
        }
        mStore.mParams[kLevel] = UiTest::NamedParam("Level", 0.0f, 0.0f);
        mStore.mParams[kMono] = UiTest::NamedParam("Mono", 0.0f, 0.0f);
        mStore.mParams[kMono].mItems = {"None", "Osc", "Lfo", "Env", "Other"};
        mRoot->addToDesktop(juce::ComponentPeer::windowIsTemporary);
        mRoot->setVisible(true);
    }
    ~Fixture() override
    {
        mStoreBuilder.reset();
        mRoot->DeleteAllChildren();
        mRoot->removeFromDesktop();
    }

    static std::string Params(const std::vector<std::string>& names)
    {
        std::string text;
        for (const std::string& name : names)
            text += R"(<multiple_params param=")" + name + R"("/>)";
        return text;
    }
    static std::string Output(int j, const std::string& target, const std::string& colour)
    {
        const juce::Point<int> c = OutputCentre(j);
        return R"(<cableoutput title="Patch Out )" + std::to_string(j) + R"(" out-target=")" + target + R"(" x=")"
               + std::to_string(c.x - 8) + R"(" y=")" + std::to_string(c.y - 8)
               + R"(" w="16" h="16" bg-color="ff606060" cable-color=")" + colour + R"("/>)";
    }
    static std::string Input(int i, const std::string& param, const std::string& extra = "")
    {
        const juce::Point<int> c = InputCentre(i);
        return R"(<cableinput title="Patch In )" + std::to_string(i) + R"(" param=")" + param + R"(" x=")"
               + std::to_string(c.x - 208) + R"(" y=")" + std::to_string(c.y - 8)
               + R"(" w="16" h="16" bg-color="ff909090" )" + extra + "/>";
    }
    static std::string Outputs(const std::string& fourth = "Noise")
    {
        return Output(1, "Osc", "ffe04040") + Output(2, "Lfo", "ff40c0ff") + Output(3, "Env", "ffe0c020")
               + Output(4, fourth, "ff60e060");
    }
    // The sources in one module panel (covering the manager's left half), the inputs (placed in the
    // panel at x 200) in another.
    static std::string Jacks(const std::string& inputC = Input(3, "In C"), const std::string& outputs = Outputs())
    {
        return R"(<smartcomponent title="Sources" x="0" y="0" w="200" h="300">)" + outputs + R"(</smartcomponent><smartcomponent title="Destinations" x="200" y="0" w="200" h="300">)"
               + Input(1, "In A") + Input(2, "In B") + inputC + "</smartcomponent>";
    }

    // The manager's element: extra attributes, the jacks (the fixture's by default) and sub-menus.
    static std::string Patch(const std::string& extra = "", const std::string& jacks = Jacks(),
                             const std::string& params = Params({"In A", "In B", "In C"}),
                             const std::string& counts = R"(nb-inputs="3" nb-outputs="4" none-index="0")")
    {
        return R"(<cablemanager title="Patch" x="0" y="0" w="400" h="300" )" + counts + " " + extra + ">" + params
               + jacks + "</cablemanager>";
    }
    // extra: more of the root node before the components, a constants element say.
    bool BuildPatch(const std::string& components, const std::string& extra = "")
    {
        mStoreBuilder.reset();
        mRoot->DeleteAllChildren();
        mStoreBuilder = std::make_unique<UiTest::ParamStoreBuilder>(mStore, mRoot.get(), &mPresets);
        return mStoreBuilder->BuildUI(mFolder.Write("Test_gui.xml", Description(components, "", extra)), "", "", false,
                                      nullptr);
    }
    std::string LastError() const { return mStoreBuilder->GetLastError(); }
    template <class T = DUI::SmartComponent>
    T* Find(const std::string& name) const
    {
        return dynamic_cast<T*>(mStoreBuilder->FindComponent(name));
    }
    CableManager& Manager() const { return *Find<CableManager>("Patch"); }
    DUI::SmartComponent& Jack(const std::string& name) const { return *Find("Patch " + name); }

    // Value index k of the five sources as the store holds it.
    static float Encoded(int k) { return static_cast<float>(k) / 4.0f; }

    UiTest::ParamStore mStore;
    PresetsWithGroups mPresets;
    std::unique_ptr<UiTest::ParamStoreBuilder> mStoreBuilder;
};

// A mouse event on component c at its point p (its own coordinates), with the buttons and keys.
inline juce::MouseEvent MouseOn(juce::Component& c, juce::Point<int> p,
                                juce::ModifierKeys mods = juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier))
{
    const juce::Time now = juce::Time::getCurrentTime();
    const juce::Point<float> at = p.toFloat();
    return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), at, mods, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                            &c, &c, now, at, now, 1, false);
}

// A drag on the jack from its centre to a point of the manager and the release there.
inline void DragAndRelease(CableManager& manager, DUI::SmartComponent& jack, juce::Point<int> to,
                           juce::ModifierKeys mods = juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier))
{
    const juce::Point<int> centre(jack.getWidth() / 2, jack.getHeight() / 2);
    const juce::Point<int> local = jack.getLocalPoint(&manager, to);
    jack.mouseDown(MouseOn(jack, centre, mods));
    jack.mouseDrag(MouseOn(jack, centre + juce::Point<int>(4, 4), mods));
    jack.mouseDrag(MouseOn(jack, local, mods));
    jack.mouseUp(MouseOn(jack, local, {}));
}

} // namespace CablesTest
