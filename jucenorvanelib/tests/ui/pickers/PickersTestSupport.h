#pragma once

// A real preset database filled from fixture preset files, a preset manager with its browser, and
// a reader that turns a toolkit menu into lines ("Bank/Branch/Name #id") for comparisons.

#include "FixturePresetTree.h"
#include "Preset/IPresetManager.h"
#include "Preset/InstrumentTable.h"
#include "PresetBrowser/PresetBrowserController.h"
#include "TempFolder.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <string>
#include <vector>

namespace PickersTest {

using Strings = std::vector<std::string>;

class Presets final : public Norvane::JuceNorvaneLib::IPresetManager
{
public:
    Presets() : IPresetManager(nullptr) { mCurrentPreset.mId.mInstrument = Norvane::JuceNorvaneLib::ThisInstrumentId; }
};

// Presets of this instrument on disk and indexed in db.db3 before the first menu opens.
class PresetTree
{
public:
    void Write(const TestSupport::FixturePreset& preset)
    {
        TestSupport::WriteFixturePreset(mRoot + "/" + Norvane::JuceNorvaneLib::GetInstrumentName(2, true), preset);
    }
    // Opens the database and fills it from the files, on this thread.
    void Index(Norvane::JuceNorvaneLib::IPresetManager& presets)
    {
        auto browser = std::make_unique<Norvane::JuceNorvaneLib::Browser::PresetBrowserController>(
            mRoot + "/db.db3", nullptr, Strings{Norvane::JuceNorvaneLib::GetInstrumentName(2, true)});
        browser->Initialize(true, false);
        mBrowser = browser.get();
        presets.mPresetBrowserController = std::move(browser);
    }

    TestSupport::TempFolder mFolder;
    std::string mRoot = mFolder.MakeFolder("presets");
    Norvane::JuceNorvaneLib::Browser::PresetBrowserController* mBrowser = nullptr;
};

// One line per item: the sub-menu path, the item text and its id; ticked items end with " v".
inline void ReadMenu(const juce::PopupMenu& menu, const std::string& path, Strings& lines)
{
    for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
    {
        const juce::PopupMenu::Item& item = it.getItem();
        const std::string text = item.text.toStdString();
        const std::string tick = item.isTicked ? " v" : "";
        if (item.subMenu != nullptr)
        {
            lines.push_back(path + text + "/" + tick);
            ReadMenu(*item.subMenu, path + text + "/", lines);
        }
        else if (!item.isSeparator)
            lines.push_back(path + text + " #" + std::to_string(item.itemID) + tick);
    }
}

inline Strings MenuLines(const juce::PopupMenu& menu)
{
    Strings lines;
    ReadMenu(menu, "", lines);
    return lines;
}

} // namespace PickersTest
