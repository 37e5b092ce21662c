#pragma once

// A builder without parameters and a fixture that writes descriptions into a resources folder of
// its own and builds them into a real root view.

#include "DeclarativeUI/Builder/UIBuilder.h"
#include "DeclarativeUI/ViewComp.h"
#include "Preset/IPresetManager.h"
#include "Resources.h"
#include "TempFolder.h"
#include "ui/ParamBindingTestSupport.h"
#include "ui/UiTestHarness.h"

#include <memory>
#include <optional>
#include <string>

namespace UIBuilderTest {

using namespace Norvane::JuceNorvaneLib::DeclarativeUI;

// The base builder with no parameter controllers; the skin setting lives in a member.
class PlainBuilder : public UIBuilder
{
public:
    explicit PlainBuilder(SmartComponent* root, SShared::Host host = SShared::Host::Editor)
        : UIBuilder(nullptr, nullptr, root, host)
    {
    }
    std::unique_ptr<Norvane::JuceNorvaneLib::DeclarativeUI::IParameterController>
    CreateParameterController(std::uint32_t, SmartComponent*, IViewControlled*) override
    {
        return nullptr;
    }
    void RetargetParameterController(Norvane::JuceNorvaneLib::DeclarativeUI::IParameterController*,
                                     std::uint32_t) override
    {
    }
    std::optional<std::string> ReadSkinSetting() override { return mStoredSkin; }
    void StoreSkinSetting(const std::string& skin) override { mStoredSkin = skin; }

    std::optional<std::string> mStoredSkin;
};

// A builder that has the instrument's preset manager and parameters of a store; a part's view
// derives from it to serve its part.
class PresetBuilder : public UIBuilder
{
public:
    PresetBuilder(Norvane::JuceNorvaneLib::IPresetManager& presets, UiTest::ParamStore& store, SmartComponent* root)
        : UIBuilder(&presets, nullptr, root, SShared::Host::Editor), mStore(store)
    {
    }
    std::unique_ptr<Norvane::JuceNorvaneLib::DeclarativeUI::IParameterController>
    CreateParameterController(std::uint32_t id, SmartComponent* owner, IViewControlled* view) override
    {
        return mStore.CreateParameterController(id, owner, view);
    }
    void RetargetParameterController(Norvane::JuceNorvaneLib::DeclarativeUI::IParameterController* controller,
                                     std::uint32_t id) override
    {
        mStore.RetargetParameterController(controller, id);
    }
    std::optional<std::string> ReadSkinSetting() override { return std::nullopt; }
    // The skin asked for last (the next build would take it); the builds here keep theirs.
    void StoreSkinSetting(const std::string& skin) override { mStoredSkin = skin; }
    std::string GetSamplesFolderPath() override { return mSamplesFolder; }

    std::optional<std::string> mStoredSkin;
    // The samples manager's folder the widgets are told of; none when empty.
    std::string mSamplesFolder;

private:
    UiTest::ParamStore& mStore;
};

// A root view, a builder over it and a resources folder the descriptions are written to.
class BuilderFixture : public UiTest::UiFixture
{
protected:
    BuilderFixture()
    {
        Norvane::Resources::GetInstance().AddNewResourcesPath(mFolder.Path().string());
        mRoot->setSize(800, 600);
    }

    // Writes the description (a complete file text) and builds it with a fresh builder.
    bool Build(const std::string& text, const std::string& file = "Test_gui.xml")
    {
        const std::string path = mFolder.Write(file, text);
        return BuildFile(path);
    }
    bool BuildFile(const std::string& path)
    {
        // The actions of the old tree go before the tree they point into.
        mBuilder.reset();
        mRoot->DeleteAllChildren();
        mBuilder = std::make_unique<PlainBuilder>(mRoot.get(), mHost);
        mBuilder->mStoredSkin = mStoredSkin;
        return mBuilder->BuildUI(path, "", "", false, nullptr);
    }
    // Builds the components with a fresh builder over a preset manager (the old tree goes first).
    bool BuildWithPresets(std::unique_ptr<PresetBuilder>& builder, Norvane::JuceNorvaneLib::IPresetManager& presets,
                          UiTest::ParamStore& store, const std::string& components)
    {
        const std::string path = mFolder.Write("Test_gui.xml", Description(components));
        builder.reset();
        mRoot->DeleteAllChildren();
        builder = std::make_unique<PresetBuilder>(presets, store, mRoot.get());
        return builder->BuildUI(path, "", "", false, nullptr);
    }
    // A description of syntax version 2 around a components element's content and an actions
    // element's content. Components that do not say where they are go to (0, 0) with a size of 10.
    static std::string Description(const std::string& components, const std::string& actions = "",
                                   const std::string& extra = "")
    {
        return "<rootnode syntax_version=\"2\">" + extra + "<components x=\"0\" y=\"0\" w=\"800\" h=\"600\">"
               + Placed(components) + "</components><actions>" + actions + "</actions></rootnode>";
    }
    // Adds x, y, w and h to every element with a title that lacks them (not to styled ones).
    static std::string Placed(std::string text)
    {
        for (std::size_t at = text.find(" title=\""); at != std::string::npos; at = text.find(" title=\"", at + 1))
        {
            const std::size_t begin = text.rfind('<', at);
            std::size_t end = text.find('>', at);
            if (end == std::string::npos)
                break;
            if (text[end - 1] == '/')
                --end;
            std::string added;
            if (text.substr(begin, end - begin).find("predefined-style=") != std::string::npos)
                continue;
            for (const char* attribute : {" x=\"", " y=\"", " w=\"", " h=\""})
                if (text.substr(begin, end - begin).find(attribute) == std::string::npos)
                    added += std::string(attribute) + (attribute[1] == 'x' || attribute[1] == 'y' ? "0\"" : "10\"");
            text.insert(end, added);
        }
        return text;
    }
    SmartComponent* Find(const std::string& name) const { return mBuilder->FindComponent(name); }

    TestSupport::TempFolder mFolder;
    std::unique_ptr<ViewComp> mRoot = std::make_unique<ViewComp>("root");
    std::unique_ptr<PlainBuilder> mBuilder;
    SShared::Host mHost = SShared::Host::Editor;
    std::optional<std::string> mStoredSkin;
};

} // namespace UIBuilderTest
