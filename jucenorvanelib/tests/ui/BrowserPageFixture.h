#pragma once

// A preset browser page over a real preset database of four presets in a temporary tree, built
// from a description as the editor builds it; the browser keeps the loads it is asked for.

#include "ui/SearchDialogSnippet.h"
#include "ui/builder/UIBuilderTestSupport.h"

#include "Preset/InstrumentTable.h"
#include "PresetBrowser/PresetBrowserController.h"
#include "PresetBrowser/Views/PresetBrowser.h"
#include "PresetBrowser/Views/PresetBrowserResultList.h"
#include "FixturePresetTree.h"
#include "PresetManagerTestSupport.h"
#include "TempFolder.h"
#include "UiTestHarness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace BrowserPageTest {

using Strings = std::vector<std::string>;

class Presets final : public Norvane::JuceNorvaneLib::IPresetManager
{
public:
    Presets() : IPresetManager(nullptr) {}
    void SelectMidiController(const std::string& name) override { mMidiControllers.push_back(name); }
    void AnnounceForAccessibility(const std::string& text) override { mAnnouncements.push_back(text); }
    Strings mMidiControllers;
    Strings mAnnouncements;
    // The in-house sound-design mode, as the plug-in's manager reads it from its marker file.
    bool IsSoundDesignModeEnabled() override { return mSoundDesign; }
    bool mSoundDesign = false;
};

class LoadRecordingBrowser final : public Norvane::JuceNorvaneLib::Browser::PresetBrowserController
{
public:
    using PresetBrowserController::PresetBrowserController;
    Strings mLoads;

protected:
    void RequestLoad(const std::string& path) override { mLoads.push_back(path); }
};

// The page's Home, All Sounds, Liked and User Filter buttons, in a row at the top.
inline const std::string kViewButtons =
    R"(<button title="Home Page Button" x="10" y="10" w="60" h="24" text="Home"/>)"
    R"(<button title="All Sounds Button" x="80" y="10" w="60" h="24" text="All"/>)"
    R"(<button title="Liked Sounds Button" x="150" y="10" w="60" h="24" text="Liked"/>)"
    R"(<button title="User Filter Button" x="220" y="10" w="60" h="24" text="User"/>)";

// The root on the desktop for a scope, so that keyboard focus is real.
class OnDesktop
{
public:
    explicit OnDesktop(juce::Component& root) : mRoot(root)
    {
        root.addToDesktop(juce::ComponentPeer::windowIsTemporary);
        root.setVisible(true);
    }
    ~OnDesktop() { mRoot.removeFromDesktop(); }
    OnDesktop(const OnDesktop&) = delete;
    OnDesktop& operator=(const OnDesktop&) = delete;

private:
    juce::Component& mRoot;
};

// The attributes the result list and its header require.
inline std::string ListLook()
{
    return R"( title-color="FFFFFFFF" header-color="FFFFFFFF" bar-color="FFFFFFFF" font="DejaVu Sans")"
           R"( fontsize-title="12" fontsize="11" scrollbar-width="4" row-height="20" bg-hover-color="FF0000C0")"
           R"( bg-active-color="FF00C000" text-color="FFC0C0C0" text-hover-color="FFFFFF00")"
           R"( text-active-color="FFFFFFFF" text-color-grey="FF808080")";
}

inline std::string ResultListElement(const std::string& extra = "")
{
    return R"(<presetbrowserresultlist title="PRL Body" x="10" y="44" w="580" h="240")" + ListLook() + extra + "/>";
}

using UiTest::DialogOf;

// Factory "Basses": Deep Bass (Bass > Sub); factory "Pads": Warm Pad (Pad > Soft, style Ambient)
// and Glass Pad (Pad, style Bassy); user "Ann's Bank": My Lead (Lead). Designer Ann throughout.
class Fixture : public UIBuilderTest::BuilderFixture
{
protected:
    Fixture()
    {
        Write({.bank = "Basses", .name = "Deep Bass", .type = "Bass", .subtype = "Sub"});
        Write({.bank = "Pads", .name = "Warm Pad", .type = "Pad", .subtype = "Soft",
               .characteristics = {{"Styles", {"Ambient"}}}});
        Write({.bank = "Pads", .name = "Glass Pad", .type = "Pad", .characteristics = {{"Styles", {"Bassy"}}}});
        Write({.kind = "User", .bank = "Ann's Bank", .name = "My Lead", .type = "Lead"});
        auto browser = std::make_unique<LoadRecordingBrowser>(
            mPresetsRoot + "/db.db3", nullptr, Strings{Norvane::JuceNorvaneLib::GetInstrumentName(2, true)});
        browser->Initialize(true, false);
        mBrowser = browser.get();
        mPresets.mPresetBrowserController = std::move(browser);
    }
    ~Fixture() override
    {
        mPresetBuilder.reset();
        mRoot->DeleteAllChildren();
    }

    void Write(TestSupport::FixturePreset preset)
    {
        preset.designer = "Ann";
        TestSupport::WriteFixturePreset(mPresetsRoot + "/" + Norvane::JuceNorvaneLib::GetInstrumentName(2, true),
                                        preset);
    }
    bool BuildWith(const std::string& components)
    {
        return BuildWithPresets(mPresetBuilder, mPresets, mStore, components);
    }
    Norvane::JuceNorvaneLib::DeclarativeUI::SmartComponent* Found(const std::string& name) const
    {
        return mPresetBuilder->FindComponent(name);
    }
    // The page around content, shown.
    Norvane::JuceNorvaneLib::Browser::Views::PresetBrowser& BuildPage(const std::string& content)
    {
        EXPECT_TRUE(BuildWith(R"(<presetbrowser title="PresetBrowser" x="0" y="0" w="600" h="300" bg-color="FF16181C">)"
                              + content + "</presetbrowser>"))
            << mPresetBuilder->GetLastError();
        auto& page = dynamic_cast<Norvane::JuceNorvaneLib::Browser::Views::PresetBrowser&>(*Found("PresetBrowser"));
        page.OnShowingChanged(true);
        return page;
    }
    // The row of the browser's result that holds the named preset; -1 when none does.
    int RowOf(const std::string& name) const
    {
        const auto& rows = mBrowser->GetResultRows();
        for (std::size_t i = 0; i < rows.size(); ++i)
            if (rows[i].mId.mName == name)
                return static_cast<int>(i);
        return -1;
    }
    // The names of the listed rows, in the list's order.
    Strings ListedNames(const Norvane::JuceNorvaneLib::Browser::Views::PresetBrowser& page) const
    {
        Strings names;
        for (int row = 0; row < page.GetResultList()->GetNbRows(); ++row)
            names.push_back(page.GetResultList()->GetText(
                row, Norvane::JuceNorvaneLib::Browser::Views::PresetBrowserResultList::kNameColumn));
        return names;
    }
    static Strings Sorted(Strings names)
    {
        std::sort(names.begin(), names.end());
        return names;
    }

    TestSupport::TempFolder mPresetFolder;
    std::string mPresetsRoot = mPresetFolder.MakeFolder("presets");
    Presets mPresets;
    LoadRecordingBrowser* mBrowser = nullptr;
    UiTest::ParamStore mStore;
    std::unique_ptr<UIBuilderTest::PresetBuilder> mPresetBuilder;
};

} // namespace BrowserPageTest
