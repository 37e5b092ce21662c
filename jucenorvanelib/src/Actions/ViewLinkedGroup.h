#pragma once

#include "DeclarativeUI/ISmartComponentListener.h"
#include "DeclarativeUI/IViewControlled.h"
#include "DeclarativeUI/Slots.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <rapidxml/rapidxml.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Norvane::JuceNorvaneLib::DeclarativeUI {
class SShared;
}

namespace Norvane::JuceNorvaneLib::Actions {

// Links bound parameters in numbered link groups ("view_linked_group"): when one changes, the
// others of its group take the same value ("copy") or move by the same amount ("offset"). Group 0
// links nothing; groups are given at run time by "ChangeGroupValue" (index, group). "SuspendLinks"
// or a held modifier key ("suspend-link") stops the propagation.
//
// In offset mode each parameter keeps a stored value that is not clamped, so linked parameters
// keep their distance after one of them has been held at 0 or 1.
//
// Thread: the message thread only; the busy flag drops the notifications of the action's own
// writes, so one change is propagated once.
class ViewLinkedGroup : public DeclarativeUI::ISmartComponentListener,
                        public DeclarativeUI::IViewControlled,
                        public DeclarativeUI::Slots
{
public:
    enum class Mode : std::int32_t
    {
        Copy = 0,
        Offset = 1,
    };

    enum class SuspendKey : std::int32_t
    {
        None = 0,
        Alt = 1,
        CtrlCmd = 2,
        Shift = 3,
    };

    struct Options
    {
        Mode mMode = Mode::Copy;
        SuspendKey mSuspendKey = SuspendKey::None;
    };

    // The modifier keys held now; the toolkit's by default.
    using ModifierSource = std::function<juce::ModifierKeys()>;

    ViewLinkedGroup(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                    std::vector<std::uint32_t> paramIds, Options options, ModifierSource modifiers = {});
    ~ViewLinkedGroup() override;

    static std::unique_ptr<ViewLinkedGroup> Create(const rapidxml::xml_node<>& node, const std::string& name,
                                                   DeclarativeUI::SShared& shared);

    void onSmartComponentClicked(DeclarativeUI::SmartComponent*, const juce::MouseEvent&) override {}
    void OnParamValueChanged(std::uint32_t paramId) override;

    void ChangeGroupValue(int index, int group);
    void SuspendLinks(int value) { mSuspended = value > 0; }

    Mode GetMode() const { return mOptions.mMode; }
    SuspendKey GetSuspendKey() const { return mOptions.mSuspendKey; }
    std::uint32_t GetGroupOf(std::size_t index) const { return mLinks.at(index).mGroup; }

private:
    struct Link
    {
        std::uint32_t mParamId = 0;
        std::uint32_t mGroup = 0;
    };
    struct StoredValue
    {
        std::uint32_t mParamId = 0;
        float mValue = 0.0f;
    };

    float ValueOf(std::uint32_t paramId);
    float ChangeOf(std::uint32_t paramId);
    bool IsSuspendKeyHeld() const;
    StoredValue* FindStored(std::uint32_t paramId);
    void Propagate(std::uint32_t paramId, std::uint32_t group, float change);

    Options mOptions;
    std::vector<Link> mLinks;
    std::vector<StoredValue> mStoredValues;
    bool mBusy = false;
    bool mSuspended = false;
    ModifierSource mModifiers;
};

} // namespace Norvane::JuceNorvaneLib::Actions
