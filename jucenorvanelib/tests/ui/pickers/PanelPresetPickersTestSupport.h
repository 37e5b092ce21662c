/*
 * Builds a panel from a description against real preset files in a test folder, so that pickers
 * can be tested together with the manager that loads for them. A test writes its factory and user
 * files first, then calls BuildPanel, which adds the popups and a two-target manager and links it
 * to the named handlers. Loads then show up as values in the parameter store, which outlives a
 * rebuild, while components and the manager are replaced by it.
 */
#pragma once

// A panel-preset manager over two targets with factory and user files on disk, linked to the
// pickers of a description, and the shared popups they need.

#include "Actions/LocalPresetManager.h"
#include "ui/CountingUndo.h"
#include "ui/MessagePopupSnippet.h"
#include "Preset/IPresetManager.h"
#include "ui/builder/UIBuilderTestSupport.h"

#include <filesystem>
#include <string>
#include <vector>

namespace PickersTest {

class UndoPresets final : public Norvane::JuceNorvaneLib::IPresetManager
{
public:
    UndoPresets() : IPresetManager(nullptr) {}
    Norvane::JuceNorvaneLib::IUndoSystem* GetUndoSystem() override { return mWithUndo ? &mUndo : nullptr; }
    UiTest::CountingUndo mUndo;
    bool mWithUndo = true;
};

// Starts hidden; BuildPanel puts it into each description ahead of the components under test.
inline const std::string kTextInputPopup =
    R"(<text-input-popup title="TextInputPopup" x="0" y="0" w="300" h="200" hide="1">)"
    R"(<label title="TextInputPopup Title" x="0" y="0" w="300" h="30"/>)"
    R"(<label title="TextInputPopup Message" x="0" y="40" w="300" h="20"/>)"
    R"(<button title="TextInputPopup Buttons 1" x="200" y="160" w="80" h="30"/>)"
    R"(<button title="TextInputPopup Buttons 2" x="100" y="160" w="80" h="30"/>)"
    R"(<textbox title="TextInputPopup Text Entry" x="0" y="80" w="300" h="20" editable="1"/></text-input-popup>)";

class PanelPresetFixture : public UIBuilderTest::BuilderFixture
{
protected:
    // Level of target 0, level of target 1, the discrete chooser of the target.
    static constexpr std::uint32_t kLevel0 = 10, kLevel1 = 12, kChooser = 11;

    // Both levels start at 0.5, so a loaded value is visible as a change. The chooser's four items
    // make index n the normalised value n / 3.
    PanelPresetFixture()
    {
        mStore.mParams[kLevel0] = UiTest::NamedParam("Level A", 0.5f, 0.0f);
        mStore.mParams[kLevel1] = UiTest::NamedParam("Level B", 0.5f, 0.0f);
        mStore.mParams[kChooser] = UiTest::NamedParam("Envelope", 0.5f, 0.0f);
        mStore.mParams[kChooser].mItems = {"Off", "Env 1", "Env 2", "Env 3"};
    }
    ~PanelPresetFixture() override
    {
        // The builder goes before the components it built, in the same order as when BuildPanel
        // starts over.
        mPresetBuilder.reset();
        mRoot->DeleteAllChildren();
    }

    std::filesystem::path Base() const { return mFolder.Path() / "resources" / "panels" / "env"; }
    void WriteFactory(const std::string& name, float value) const
    {
        mFolder.Write("resources/panels/env/Factory/" + name + ".env", File("Factory", value));
    }
    void WriteUser(const std::string& name, float value) const
    {
        mFolder.Write("resources/panels/env/User/" + name + ".env", File("User", value));
    }
    // The id counts within a target's controlled block, not in the store: the same file sets
    // parameter 10 in target 0 and 12 in target 1.
    static std::string File(const std::string& flag, float value)
    {
        return "<rootnode><protection flag=\"" + flag + "\"/><size nb-params=\"1\"/><param id=\"0\" value=\"" +
               std::to_string(value) + "\"/></rootnode>";
    }
    // Builds components with the manager action linked to handlers.
    bool BuildPanel(const std::string& components, const std::string& handlers)
    {
        // Several handlers are given as one comma-separated string; an empty string leaves the
        // attribute out, so no picker is linked.
        const std::string action =
            "<localpresetmanager title=\"env\" extension=\"env\" path=\"panels/env\"" +
            (handlers.empty() ? std::string() : " handler=\"" + handlers + "\"") + ">"
            "<controlled-block><controlled param=\"10\"/></controlled-block>"
            "<controlled-block><controlled param=\"12\"/></controlled-block></localpresetmanager>";
        const std::string path = mFolder.Write(
            "Test_gui.xml", Description(UiTest::kMessagePopupDescription + kTextInputPopup + components, action));
        mPresetBuilder.reset();
        mRoot->DeleteAllChildren();
        mPresetBuilder = std::make_unique<UIBuilderTest::PresetBuilder>(mPresets, mStore, mRoot.get());
        // Has to be set before BuildUI runs, because the description is built there.
        mPresetBuilder->mSamplesFolder = mSamplesFolder;
        return mPresetBuilder->BuildUI(path, "", "", false, nullptr);
    }
    // Gives null if the action is of another type. The pointer is good until the next BuildPanel.
    Norvane::JuceNorvaneLib::Actions::LocalPresetManager* Manager() const
    {
        return dynamic_cast<Norvane::JuceNorvaneLib::Actions::LocalPresetManager*>(mPresetBuilder->FindAction("env"));
    }
    float Value(std::uint32_t id) { return mStore.mParams[id].mValue; }

    UndoPresets mPresets;
    UiTest::ParamStore mStore;
    // The samples folder the next panel's builder offers.
    std::string mSamplesFolder;
    // Declared after the presets and the store it was given, so it is destroyed before them.
    std::unique_ptr<UIBuilderTest::PresetBuilder> mPresetBuilder;
};

} // namespace PickersTest
