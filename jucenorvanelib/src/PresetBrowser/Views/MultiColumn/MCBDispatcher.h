#pragma once

// Holds several multi-column browsers and shows one at a time ("MCBDispatcher"). Its slots act on
// the active browser, its signals repeat the active browser's text signals, and it switches
// browsers by index, by name, when a browser takes the keyboard focus, or when its bound
// "selected-item" parameter names an entry another browser holds.
//
// Signals: "ItemNameChanged", "ItemPathChanged", "ParentItemNameChanged",
// "FirstColumnItemNameChanged" (text), "ActiveBrowserChanged" (int).
// Slots: "Next", "Back", "Previous", "Validate", "OpenBrowser", "CloseBrowser", "SelectRandom",
// "NavigateToNext", "NavigateToPrevious", "ToggleVisibleBrowser", "ChangeActiveBrowserIndex" (int),
// "ChangeActiveBrowserString" (text).
// Thread: the message thread only.

#include "DeclarativeUI/IViewControlledWithParamList.h"
#include "DeclarativeUI/SmartComponent.h"
#include "PresetBrowser/Views/MultiColumn/IMCBBrowser.h"

#include <cstddef>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace Norvane::JuceNorvaneLib::Browser::MultiColumn {

class MCBDispatcher : public DeclarativeUI::SmartComponent,
                      public DeclarativeUI::IViewControlledWithParamList,
                      public IMCBBrowser::Listener
{
public:
    MCBDispatcher(const std::string& name, const DeclarativeUI::ParamAttributesWithExpectedNames& parameters,
                  std::string defaultBrowser);
    ~MCBDispatcher() override;
    static std::unique_ptr<MCBDispatcher> Create(const rapidxml::xml_node<>& node, const std::string& name,
                                                 DeclarativeUI::SShared& shared);

    void UpdateAfterChildrenLoading() override;
    void LayoutChildren() override;
    bool keyPressed(const juce::KeyPress& key) override;
    bool RegisterSignalImpl(const std::string& name) override;
    bool RegisterSlotImpl(const std::string& name) override;
    void OnParamValueChanged(std::uint32_t paramId) override;

    void OnBrowserSignal(IMCBBrowser& browser, const std::string& name, const std::string& text) override;
    void OnBrowserFocused(IMCBBrowser& browser) override;
    void OnBrowserHidden(IMCBBrowser& browser) override;

    void Show();
    void Hide() { setVisible(false); }
    void ActivateBrowserAt(std::size_t index);
    void ActivateBrowserByName(const std::string& name);
    IMCBBrowser* GetActiveBrowser() const;
    const std::vector<IMCBBrowser*>& GetBrowsers() const { return mBrowsers; }

private:
    std::unordered_map<std::string, boost::signals2::signal<void(const std::string&)>*> mTextSignals;
    boost::signals2::signal<void(int)>* mActiveBrowserChanged = nullptr;
    std::vector<IMCBBrowser*> mBrowsers;
    std::vector<juce::Component::SafePointer<IMCBBrowser>> mListenedBrowsers;
    std::string mDefaultBrowser;
    std::size_t mActiveIndex = 0;
    bool mHasActiveIndex = false;
    std::uint32_t mSelectedItemId = kNoParam;
};

} // namespace Norvane::JuceNorvaneLib::Browser::MultiColumn
