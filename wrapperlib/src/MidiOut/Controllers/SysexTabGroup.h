#pragma once

#include "MidiOut/Controllers/ISysexAction.h"

#include <rapidxml/rapidxml.hpp>

#include <boost/signals2/signal.hpp>

#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <set>
#include <string_view>
#include <vector>

namespace Norvane::WrapperLib {

class SysexButton;
class SysexComponent;

// Buttons as mutually exclusive tabs: one state is current, its button on and the others off, and
// each state names the components shown while it is current. Message thread only.
class SysexTabGroup final : public ISysexAction
{
public:
    static constexpr std::uint64_t kNone = std::numeric_limits<std::uint64_t>::max();

    explicit SysexTabGroup(std::string_view name);
    ~SysexTabGroup() override;

    // "all-off-idx", then the "default" and "controller" children.
    void SetAttributes(const rapidxml::xml_node<>& element, SysexShared& shared);
    // The default state, exclusively: every other state's button and components go off.
    void OnTreeBuilt(SysexShared& shared) override;
    void SetState(std::uint64_t index, bool exclusive, bool notify);

    std::uint64_t GetCurrent() const { return mCurrent; }
    std::uint64_t GetDefaultIndex() const { return mDefaultIndex; }
    std::uint64_t GetAllOffIndex() const { return mAllOffIndex; }
    std::size_t GetStateCount() const { return mButtons.size(); }

private:
    struct TabState
    {
        std::set<SysexComponent*> mComponents;
        boost::signals2::signal<void(int)> mActivated;
    };

    void ParseControllerChild(const rapidxml::xml_node<>& element, SysexShared& shared);
    void OnButtonOn(std::uint64_t index);
    void OnButtonOff(SysexButton& button, std::uint64_t index);
    TabState& StateOf(std::uint64_t index) { return *mStates.at(mButtons[index]); }
    void Hide(SysexComponent& component);
    void Show(SysexComponent& component);

    std::vector<SysexButton*> mButtons;
    std::map<SysexButton*, std::unique_ptr<TabState>> mStates;
    std::uint64_t mCurrent = kNone;
    std::uint64_t mDefaultIndex = 0;
    std::uint64_t mAllOffIndex = kNone;
    boost::signals2::signal<void(int)> mStateChanged;
    // Ended when the group goes, so that the buttons never call into it afterwards.
    std::vector<boost::signals2::scoped_connection> mButtonConnections;
};

} // namespace Norvane::WrapperLib
