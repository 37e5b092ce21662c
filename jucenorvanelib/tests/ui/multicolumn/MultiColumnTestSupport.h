/*
 * Builds components from an XML description and drives them as a user would. The fixture's
 * constructor points the resources folder and XDG_CONFIG_HOME at its temporary tree,
 * BuildComponents writes and builds the description there, and the helpers then click rows, call
 * slots and read back rows, signals or parameter text. Both settings are process-wide, so the
 * destructor restores them for the tests that follow. A build has to succeed before anything is
 * looked up by name, because the lookups go through the current builder.
 */
#pragma once

// A fixture GUI for the multi-column browsers: the shared popups, a file browser over a fixture
// tree in a temporary resources folder, data parameters for its item and name, and a listener
// recording what it publishes.

#include "Dialogs/MessagePopup.h"
#include "PresetBrowser/Views/MultiColumn/IMCBBrowser.h"
#include "PresetBrowser/Views/MultiColumn/MCBBrowserListContainer.h"
#include "PresetBrowser/Views/MultiColumn/MCBFileBrowser.h"
#include "ui/ButtonTestSupport.h"
#include "ui/MessagePopupSnippet.h"
#include "ui/builder/ParamStoreBuilder.h"
#include "ui/samplebrowser/RootSamplesManager.h"
#include "ui/builder/UIBuilderTestSupport.h"

#include <Resources.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace MultiColumnTest {

namespace MC = Norvane::JuceNorvaneLib::Browser::MultiColumn;
namespace DUI = Norvane::JuceNorvaneLib::DeclarativeUI;

// Keys of the parameters in mStore.mParams. The descriptions bind by the names given in the
// fixture's constructor ("Item", "ItemName", "Legacy"), so a new parameter needs an entry there as
// well as an id here.
enum FixtureParam : std::uint32_t
{
    kItem = 1,
    kItemName = 2,
    kLegacy = 3,
};

struct Recorder : MC::IMCBBrowser::Listener
{
    void OnBrowserSignal(MC::IMCBBrowser&, const std::string& name, const std::string& text) override
    {
        mSignals.emplace_back(name, text);
    }
    void OnBrowserFocused(MC::IMCBBrowser&) override {}
    // Hides the browser here in the listener, so a test can check both the count and the browser's
    // visibility.
    void OnBrowserHidden(MC::IMCBBrowser& browser) override
    {
        ++mHidden;
        browser.setVisible(false);
    }
    std::string Last(const std::string& name) const
    {
        for (auto it = mSignals.rbegin(); it != mSignals.rend(); ++it)
            if (it->first == name)
                return it->second;
        return "<none>";
    }
    std::vector<std::pair<std::string, std::string>> mSignals;
    int mHidden = 0;
};

// An 8 x 8 picture of one colour.
inline void WriteSolidPng(const std::filesystem::path& file, juce::Colour colour)
{
    std::filesystem::create_directories(file.parent_path());
    juce::Image image(juce::Image::ARGB, 8, 8, true);
    image.clear(image.getBounds(), colour);
    juce::File out(file.string());
    // A JUCE file stream opens an existing file at its end, so without the deletion a second
    // picture would be appended to the first.
    out.deleteFile();
    juce::FileOutputStream stream(out);
    ASSERT_TRUE(juce::PNGImageFormat().writeImageToStream(image, stream));
}

// BuildComponents puts this ahead of the tested components and hides it by its title after the
// build, so the title must stay the same in both places.
inline const std::string kTextInputPopup =
    R"(<text-input-popup title="TextInputPopup" x="0" y="0" w="300" h="200">)"
    R"(<label title="TextInputPopup Title" x="0" y="0" w="300" h="30"/>)"
    R"(<label title="TextInputPopup Message" x="0" y="40" w="300" h="20"/>)"
    R"(<button title="TextInputPopup Buttons 1" x="200" y="160" w="80" h="30"/>)"
    R"(<button title="TextInputPopup Buttons 2" x="100" y="160" w="80" h="30"/>)"
    R"(<textbox title="TextInputPopup Text Entry" x="0" y="80" w="300" h="20" editable="1"/></text-input-popup>)";

// The builder of an instrument with samples when it is given a samples manager.
class SamplesBuilder : public UiTest::ParamStoreBuilder
{
public:
    using ParamStoreBuilder::ParamStoreBuilder;
    // Null until BuildComponents assigns it, which it does before BuildUI so that the components
    // can ask for it while they are being built.
    Norvane::JuceNorvaneLib::ISamplesManager* GetSamplesManager() override { return mManager; }
    Norvane::JuceNorvaneLib::ISamplesManager* mManager = nullptr;
};

class BrowserFixture : public UIBuilderTest::BuilderFixture
{
protected:
    BrowserFixture()
    {
        mOldResources = Norvane::Resources::GetInstance().GetResourcesFolder();
        Norvane::Resources::GetInstance().SetResourcesFolder(mFolder.Path().string());
        // The value is copied because setenv may invalidate the pointer. An unset variable leaves
        // mOldConfig empty, which tells the destructor to unset it again.
        if (const char* config = std::getenv("XDG_CONFIG_HOME"))
            mOldConfig = config;
        ::setenv("XDG_CONFIG_HOME", (mFolder.Path() / "config").c_str(), 1);
        // The tests address rows by index, so adding a file here can shift them. Pads/Warm/w1.wav
        // is the one path deep enough to fill three columns: Pads, Warm, w1.wav.
        for (const char* file : {"Content/Factory/Bass/b1.wav", "Content/Factory/Bass/b2.wav",
                                 "Content/Factory/Keys/k1.wav", "Content/Factory/Pads/Warm/w1.wav",
                                 "Content/User/u1.wav"})
            mFolder.Write(file, "RIFF");
        for (std::uint32_t id : {kItem, kItemName})
        {
            mStore.mParams[id] = UiTest::NamedParam(id == kItem ? "Item" : "ItemName", 0.0f, 0.0f);
            // Gives the two text parameters a byte size; Text() reads their bytes up to the first
            // zero.
            mStore.mParams[id].mDataSize = 512;
        }
        mStore.mParams[kLegacy] = UiTest::NamedParam("Legacy", 0.0f, 0.0f);
    }
    ~BrowserFixture() override
    {
        // The builder goes before the components, as in a rebuild, and the global settings are
        // restored only after both are gone.
        mStoreBuilder.reset();
        mRoot->DeleteAllChildren();
        Norvane::Resources::GetInstance().SetResourcesFolder(mOldResources);
        if (mOldConfig.empty())
            ::unsetenv("XDG_CONFIG_HOME");
        else
            ::setenv("XDG_CONFIG_HOME", mOldConfig.c_str(), 1);
    }

    static std::string Params()
    {
        return R"(<multiple_params title="selected-item" param="Item"/>)"
               R"(<multiple_params title="selected-item-name" param="ItemName"/>)"
               R"(<multiple_params title="legacy-activated" param="Legacy"/>)";
    }
    // Passing other children replaces the parameter bindings, so a test that wants both has to
    // include Params() in its own text.
    static std::string FileBrowser(const std::string& attributes, const std::string& children = Params())
    {
        return R"(<MCBFileBrowser title="Files" x="0" y="0" w="480" h="200" root-folder="Content" )"
               R"(extensions=".wav" user-folders-file="folders.json" )" + attributes + ">" + children +
               "</MCBFileBrowser>";
    }
    bool BuildComponents(const std::string& components)
    {
        const std::string path =
            mFolder.Write("Test_gui.xml", Description(UiTest::kMessagePopupDescription + kTextInputPopup + components));
        // Tears down the previous build, so references and pointers obtained from it must not be
        // used after this call.
        mStoreBuilder.reset();
        mRoot->DeleteAllChildren();
        auto builder = std::make_unique<SamplesBuilder>(mStore, mRoot.get());
        builder->mManager = mSamples;
        mStoreBuilder = std::move(builder);
        const bool built = mStoreBuilder->BuildUI(path, "", "", false, nullptr);
        if (!built)
            ADD_FAILURE() << mStoreBuilder->GetLastError();
        else
        {
            // Both popups start hidden, so a later visibility check shows that the tested action
            // opened one.
            Popup().setVisible(false);
            FindBuilt("TextInputPopup")->setVisible(false);
        }
        return built;
    }
    MC::MCBFileBrowser& BuildBrowser(const std::string& attributes)
    {
        EXPECT_TRUE(BuildComponents(FileBrowser(attributes)));
        auto* browser = dynamic_cast<MC::MCBFileBrowser*>(mStoreBuilder->FindComponent("Files"));
        EXPECT_NE(browser, nullptr);
        // The recorder is attached after the build, so it holds nothing the browser published
        // while being built.
        browser->SetListener(&mRecorder);
        return *browser;
    }
    DUI::SmartComponent* FindBuilt(const std::string& name) const { return mStoreBuilder->FindComponent(name); }
    std::string Text(std::uint32_t id) const
    {
        const auto& data = mStore.mParams.at(id).mData;
        // Takes the bytes before the first zero, or all of them if there is none: 'a', 'b', 0, 0
        // gives "ab".
        return {data.begin(), std::find(data.begin(), data.end(), std::uint8_t{0})};
    }
    std::string Content(const std::string& relative) const { return (mFolder.Path() / "Content" / relative).string(); }
    static std::string Shown(const MC::MCBTreeNode* node)
    {
        return node == nullptr ? "<none>" : std::string(node->GetDisplayName());
    }
    // Indexes count from zero. A column must already be open, so clicks go left to right: Pads
    // first, then Warm in the column it opens. A failed assertion leaves this helper but not the
    // calling test.
    static void ClickRow(MC::IMCBBrowser& browser, std::size_t column, std::size_t row)
    {
        MC::MCBBrowserListContainer* list = browser.GetList(column);
        ASSERT_NE(list, nullptr) << "column " << column;
        MC::MCBBrowserItem* item = list->GetItem(row);
        ASSERT_NE(item, nullptr) << "row " << row;
        ButtonTest::Click(*item);
    }
    static std::vector<std::string> Rows(const MC::IMCBBrowser& browser, std::size_t column)
    {
        std::vector<std::string> rows;
        // A column that is not there gives an empty list, while a row without an item gives
        // "<unmade>", which keeps the later rows at their own indexes.
        if (const MC::MCBBrowserListContainer* list = browser.GetList(column))
            for (std::size_t i = 0; i < list->GetItemCount(); ++i)
                rows.push_back(list->GetItem(i) != nullptr ? list->GetItem(i)->GetItemText() : "<unmade>");
        return rows;
    }
    static void CallSlot(DUI::SmartComponent& component, const std::string& name)
    {
        DUI::SignalInfo info;
        ASSERT_TRUE(component.GetSlot(name, info)) << name;
        // The cast needs the exact stored type and throws on any other, so a slot that takes text
        // has to go through the overload below.
        boost::any_cast<std::function<void()>>(info.mValue)();
    }
    static void CallSlot(DUI::SmartComponent& component, const std::string& name, const std::string& text)
    {
        DUI::SignalInfo info;
        ASSERT_TRUE(component.GetSlot(name, info)) << name;
        boost::any_cast<std::function<void(const std::string&)>>(info.mValue)(text);
    }
    Norvane::JuceNorvaneLib::Dialogs::MessagePopup& Popup() const
    {
        return dynamic_cast<Norvane::JuceNorvaneLib::Dialogs::MessagePopup&>(*FindBuilt("MessagePopup"));
    }
    void ClickPopupButton(int index)
    {
        // The button titles count from one, so index 0 presses "MessagePopup Buttons 1". The click
        // goes straight to the popup's handler.
        Popup().onSmartComponentClicked(FindBuilt("MessagePopup Buttons " + std::to_string(index + 1)),
                                        Popup().MakeSyntheticMouseEvent());
    }

    // Declared before the builder, which is constructed with it, so that it is destroyed later.
    UiTest::ParamStore mStore;
    std::unique_ptr<UiTest::ParamStoreBuilder> mStoreBuilder;
    // The samples manager the builder offers; none for an instrument without samples.
    Norvane::JuceNorvaneLib::ISamplesManager* mSamples = nullptr;
    // Browsers built by BuildBrowser report here; the fixture's destructor deletes them before
    // this member goes. It is not cleared between builds.
    Recorder mRecorder;
    std::string mOldResources;
    std::string mOldConfig;
};

// The maker's marker files looked for in a system root of the test's own; the resources are read
// again on entry and, with the old root, on exit.
class SoundDesignMarkerRoot
{
public:
    SoundDesignMarkerRoot(const TestSupport::TempFolder& folder, std::string resources)
        : mFolder(folder), mResources(std::move(resources))
    {
        // The variable has to be set before Reset, so that the new resources instance is created
        // under the test's root.
        mEnv = std::make_unique<TestSupport::ScopedEnv>("NORVANE_SYSTEM_ROOT", mFolder.MakeFolder("system").c_str());
        Reset();
    }
    ~SoundDesignMarkerRoot()
    {
        // Restores the variable first; the other order would create the new instance under the
        // test's root again.
        mEnv.reset();
        Reset();
    }
    // Writes the named markers with their text and removes the others.
    void Markers(const std::vector<std::pair<std::string, std::string>>& markers) const
    {
        const std::string folder = mFolder.MakeFolder("system/Norvane");
        // Removing a file that does not exist is no error, so an empty list simply clears both
        // markers.
        for (const char* name : {"sounddesignmode.txt", "validatormode.txt"})
            std::filesystem::remove(std::filesystem::path(folder) / name);
        for (const auto& [name, text] : markers)
            std::ofstream(std::filesystem::path(folder) / name) << text;
    }

private:
    void Reset() const
    {
        // Destroying the singleton drops its folder too, so it is set again at once. References to
        // the old instance are invalid from here on.
        Norvane::Resources::DestroyInstance();
        Norvane::Resources::GetInstance().SetResourcesFolder(mResources);
    }
    // Held by reference, so the folder must outlive this object.
    const TestSupport::TempFolder& mFolder;
    std::string mResources;
    std::unique_ptr<TestSupport::ScopedEnv> mEnv;
};

} // namespace MultiColumnTest
