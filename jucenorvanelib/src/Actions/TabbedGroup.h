#pragma once

#include "DeclarativeUI/ISmartComponentListener.h"
#include "DeclarativeUI/Signals.h"
#include "DeclarativeUI/Slots.h"

#include <boost/signals2/signal.hpp>

#include <rapidxml/rapidxml.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Norvane::JuceNorvaneLib::DeclarativeUI {
class SShared;
class SmartComponent;
} // namespace Norvane::JuceNorvaneLib::DeclarativeUI

namespace Norvane::JuceNorvaneLib::Widgets {
class ButtonBase;
}

namespace Norvane::JuceNorvaneLib {

// One button of a tabbed group and the pages it shows.
struct TabbedGroupEntry
{
    Widgets::ButtonBase* button = nullptr;
    std::vector<DeclarativeUI::SmartComponent*> pages;
};

// A set of buttons, each bound to one or more pages, of which one entry at a time is active: its
// button on and its pages shown, every other button off and its pages hidden. With one button it
// toggles between that button's pages and an optional "off" component. Its signals tell other
// actions which page became visible.
//
// Thread: the message thread only.
class TabbedGroup : public DeclarativeUI::ISmartComponentListener,
                    public DeclarativeUI::Signals,
                    public DeclarativeUI::Slots
{
public:
    struct Options
    {
        bool selectOnMouseEntry = false;
        std::int32_t allOffIdx = -1;
        bool setActiveOnShow = true;
        bool bringToFront = false;
        bool bringControlsToFront = false;
        bool closeInsteadOfOpen = false;
    };

    static std::unique_ptr<TabbedGroup> Create(const rapidxml::xml_node<>& node, const std::string& name,
                                               DeclarativeUI::SShared& shared);

    explicit TabbedGroup(const std::string& name);
    ~TabbedGroup() override;

    void onSmartComponentClicked(DeclarativeUI::SmartComponent* component, const juce::MouseEvent&) override;
    void onSmartComponentMouseEnter(DeclarativeUI::SmartComponent* component, const juce::MouseEvent&) override;
    void onSmartComponentDeleted(DeclarativeUI::SmartComponent* component) override;

    virtual void CheckConnections() {}
    // Throws CException for an index outside the entries (with more than one entry).
    virtual void SetActivePage(int index, bool byClick);
    virtual void OnButtonClicked(DeclarativeUI::SmartComponent* component);
    virtual void SetToggleActive(bool on);
    // Throws CException for bring-to-front together with close-instead-of-open.
    virtual void ReadAttributes(const rapidxml::xml_node<>& node, const std::string& name,
                                DeclarativeUI::SShared& shared);

    // Throws CException when an off component was given before.
    void AddConnection(Widgets::ButtonBase* button, const std::vector<DeclarativeUI::SmartComponent*>& pages,
                       DeclarativeUI::SmartComponent* offComponent);
    void HidePage(int index);
    void ShowPage(int index);

    const std::vector<TabbedGroupEntry>& GetEntries() const { return mEntries; }
    DeclarativeUI::SmartComponent* GetOffComponent() const { return mOffComponent; }
    const Options& GetOptions() const { return mOptions; }
    void SetOptions(const Options& options) { mOptions = options; }
    std::int32_t GetPreviousIndex() const { return mPreviousIndex; }

protected:
    // The group's own switch, whatever a derived kind makes of SetActivePage.
    void SwitchTo(int index, bool byClick);
    void EmitChangeFinished() { mChangeFinished(); }
    void EmitSwitchVisible(int index) { mSwitchVisible(index); }
    void EmitChangeFinishedForComponent(int index) { mChangeFinishedForComponent(index); }

private:
    void Show(DeclarativeUI::SmartComponent& component, bool shown) const;
    static void Raise(DeclarativeUI::SmartComponent& page);
    void Listen(DeclarativeUI::SmartComponent& component);
    bool IsValid(int index) const { return index >= 0 && static_cast<std::size_t>(index) < mEntries.size(); }
    void LogInvalid(const char* operation, int index) const;

    boost::signals2::signal<void(int)> mSwitchVisible;
    boost::signals2::signal<void(int)> mSwitchVisibleByClick;
    boost::signals2::signal<void()> mChangeFinished;
    boost::signals2::signal<void(int)> mChangeFinishedForComponent;
    std::vector<TabbedGroupEntry> mEntries;
    DeclarativeUI::SmartComponent* mOffComponent = nullptr;
    Options mOptions;
    std::int32_t mPreviousIndex = -1;
};

} // namespace Norvane::JuceNorvaneLib
