#pragma once

#include "DeclarativeUI/ISmartComponentListener.h"
#include "DeclarativeUI/IViewControlled.h"
#include "DeclarativeUI/Signals.h"
#include "DeclarativeUI/Slots.h"

#include <boost/signals2/signal.hpp>
#include <rapidxml/rapidxml.hpp>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Norvane::JuceNorvaneLib::DeclarativeUI {
class SShared;
class SmartComponent;
} // namespace Norvane::JuceNorvaneLib::DeclarativeUI

namespace Norvane::JuceNorvaneLib::Actions {

// Sorts on-screen components into four numbered groups ("group_dispatcher"). Each node owns a
// discrete parameter whose value is its group (0 none, 1 to 4) and a few components; in edit
// mode a click on a component puts its node into the current group or takes it out, and every
// component shows its group by the colour and dash of its border. A group value outside 0 to 4 is
// logged ("gui", error) and changes nothing.
//
// Thread: the message thread only.
class GroupDispatcher : public DeclarativeUI::ISmartComponentListener,
                        public DeclarativeUI::IViewControlled,
                        public DeclarativeUI::Signals,
                        public DeclarativeUI::Slots
{
public:
    static constexpr int kGroupCount = 5;

    struct Entry
    {
        std::uint32_t mParamId = 0;
        // Owned by the component tree.
        std::vector<DeclarativeUI::SmartComponent*> mComponents;
    };

    GroupDispatcher(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                    std::vector<std::uint32_t> paramIds, std::vector<Entry> entries);
    ~GroupDispatcher() override;

    // Reads the element; a node without a parameter or naming an unknown component is a CException.
    static std::unique_ptr<GroupDispatcher> Create(const rapidxml::xml_node<>& node, const std::string& name,
                                                   DeclarativeUI::SShared& shared);

    void onSmartComponentClicked(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& event) override;
    void onSmartComponentDeleted(DeclarativeUI::SmartComponent* component) override;
    void OnParamValueChanged(std::uint32_t paramId) override;

    void CurrentGroupNumberChanged(int group);
    void ClearGroup(int group);
    void EditModeChanged(int mode);
    void RefreshGroup(int index);
    void RefreshEmptiness();

    int GetCurrentGroup() const { return mCurrentGroup; }
    bool IsEditMode() const { return mEditMode; }
    const std::vector<Entry>& GetEntries() const { return mEntries; }

    static constexpr std::uint32_t kUngroupedColour = 0xFF5E5E62;
    static constexpr std::uint32_t kUngroupedEditColour = 0xFFFFFFFF;
    static constexpr std::array<std::uint32_t, kGroupCount> kGroupColours = {0xFF5E5E62, 0xFF28C897, 0xFFEC9CF9,
                                                                             0xFF46C6F5, 0xFFFF9187};
    static constexpr float kGroupedDash = -1.0f;
    static constexpr float kUngroupedDash = 2.0f;

private:
    int GroupOf(const Entry& entry);
    static bool IsGroup(int value) { return value >= 0 && value < kGroupCount; }
    void ShowGroup(DeclarativeUI::SmartComponent& component, int group) const;
    void ApplyLook();
    void Refresh();
    template <class Work>
    void Guarded(const char* where, Work&& work) noexcept;

    std::vector<Entry> mEntries;
    std::array<int, kGroupCount> mCounters{};
    int mCurrentGroup = 0;
    bool mEditMode = false;
    boost::signals2::signal<void(int, int)> mGroupChanged;
    boost::signals2::signal<void(int)> mSelectGroup;
    boost::signals2::signal<void(int)> mGroupIsEmpty;
    boost::signals2::signal<void(int)> mGroupIsNonEmpty;
};

} // namespace Norvane::JuceNorvaneLib::Actions
