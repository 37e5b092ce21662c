/*
 * Spreads a parameter change to the members of its group, either as a value or as a distance.
 * OnParamValueChanged finds the link, has ChangeOf work out what to pass on, and calls Propagate
 * unless linking is suspended or the group is 0. In offset mode ChangeOf and Propagate share
 * mStoredValues: the first updates the entry of the parameter that moved, the second those of its
 * followers, whose own notifications are dropped as busy.
 */
#include "Actions/ViewLinkedGroup.h"

#include "DeclarativeUI/Builder/SShared.h"
#include "DeclarativeUI/GuiBorder.h"
#include "DeclarativeUI/ParametersAttributes.h"
#include "DeclarativeUI/SignatureTraits.h"
#include "xml_tools.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <string_view>

namespace Norvane::JuceNorvaneLib::Actions {

namespace DUI = DeclarativeUI;

namespace {

std::string_view RawAttribute(const rapidxml::xml_node<>& node, std::string_view name)
{
    const auto* attribute = FindXmlAttribute(&node, name);
    return attribute == nullptr ? std::string_view() : std::string_view(attribute->value(), attribute->value_size());
}

// An absent or unknown word means no suspend key; nothing is thrown.
ViewLinkedGroup::SuspendKey SuspendKeyOf(std::string_view text)
{
    using Key = ViewLinkedGroup::SuspendKey;
    if (text == "alt")
        return Key::Alt;
    if (text == "ctrlcmd")
        return Key::CtrlCmd;
    if (text == "shift")
        return Key::Shift;
    return Key::None;
}

} // namespace

ViewLinkedGroup::ViewLinkedGroup(const std::string& name, DUI::IParameterControllerGenerator* generator,
                                 std::vector<std::uint32_t> paramIds, Options options, ModifierSource modifiers)
    : ISmartComponentListener(name),
      IViewControlled(generator, paramIds, nullptr),
      mOptions(options),
      mModifiers(modifiers ? std::move(modifiers) : ModifierSource([] { return juce::ModifierKeys::currentModifiers; }))
{
    // All parameters start in group 0, so nothing is linked until "ChangeGroupValue" arrives.
    for (const std::uint32_t id : paramIds)
        mLinks.push_back({id, 0});
    // Seeded with the current values so that the first change is measured from where the parameter
    // stood. Copy mode leaves the list empty.
    if (mOptions.mMode == Mode::Offset)
        for (const std::uint32_t id : paramIds)
            mStoredValues.push_back({id, ValueOf(id)});
    RegisterSlot("ChangeGroupValue", DUI::SignatureOf<void(int, int)>,
                 std::function<void(int, int)>([this](int index, int group) { ChangeGroupValue(index, group); }));
    RegisterSlot("SuspendLinks", DUI::SignatureOf<void(int)>,
                 std::function<void(int)>([this](int value) { SuspendLinks(value); }));
}

ViewLinkedGroup::~ViewLinkedGroup()
{
    // The slots capture this, so they are disconnected before the members they use are destroyed.
    DisconnectIncoming();
}

std::unique_ptr<ViewLinkedGroup> ViewLinkedGroup::Create(const rapidxml::xml_node<>& node, const std::string& name,
                                                         DUI::SShared& shared)
{
    const DUI::SParameterAttribute attributes = DUI::ReadParametersAttributes(&node, name, shared, "param");
    Options options;
    options.mMode = RawAttribute(node, "mode") == "offset" ? Mode::Offset : Mode::Copy;
    options.mSuspendKey = SuspendKeyOf(RawAttribute(node, "suspend-link"));
    std::vector<std::uint32_t> ids = attributes.mParamIds;
    // Testing ids beside std::move(ids) is sound in either evaluation order: the move is only a
    // cast here, and the vector is emptied later, inside make_unique.
    return std::make_unique<ViewLinkedGroup>(name, ids.empty() ? nullptr : attributes.mGenerator, std::move(ids),
                                             options);
}

// An index outside the list is ignored. Joining a group writes nothing; the parameter keeps its
// value until a member of that group changes.
void ViewLinkedGroup::ChangeGroupValue(int index, int group)
{
    if (index < 0 || static_cast<std::size_t>(index) >= mLinks.size())
        return;
    mLinks[static_cast<std::size_t>(index)].mGroup = static_cast<std::uint32_t>(group);
}

float ViewLinkedGroup::ValueOf(std::uint32_t paramId)
{
    return GetParameterController(static_cast<int>(paramId))->GetValue();
}

// The pointer stays valid because the list does not grow after construction.
ViewLinkedGroup::StoredValue* ViewLinkedGroup::FindStored(std::uint32_t paramId)
{
    const auto found = std::find_if(mStoredValues.begin(), mStoredValues.end(),
                                    [paramId](const StoredValue& s) { return s.mParamId == paramId; });
    return found == mStoredValues.end() ? nullptr : &*found;
}

// The offset is taken (and the stored value moved on) before any reason to stop is looked at, so a
// change made while unlinked still sets the distance kept once linking applies again.
float ViewLinkedGroup::ChangeOf(std::uint32_t paramId)
{
    // Copy mode returns the new value itself, offset mode the old value minus the new: a move from
    // 0.4 to 0.6 gives -0.2, which Propagate subtracts. The old value is the unclamped one, so a
    // parameter stored as 1.2 and shown at 1 that is moved to 0.9 gives 0.3.
    const float value = ValueOf(paramId);
    switch (mOptions.mMode)
    {
    case Mode::Copy: return value;
    case Mode::Offset:
    {
        StoredValue* stored = FindStored(paramId);
        if (stored == nullptr || stored->mValue == value)
            return 0.0f;
        const float change = stored->mValue - value;
        stored->mValue = value;
        return change;
    }
    }
    return 0.0f;
}

bool ViewLinkedGroup::IsSuspendKeyHeld() const
{
    const juce::ModifierKeys held = mModifiers();
    switch (mOptions.mSuspendKey)
    {
    case SuspendKey::None: return false;
    case SuspendKey::Alt: return held.isAltDown();
    // In JUCE this is the command key on macOS and ctrl elsewhere.
    case SuspendKey::CtrlCmd: return held.isCommandDown();
    case SuspendKey::Shift: return held.isShiftDown();
    }
    return false;
}

void ViewLinkedGroup::OnParamValueChanged(std::uint32_t paramId)
{
    if (mBusy)
        return;
    // Cleared however the propagation ends.
    const juce::ScopedValueSetter<bool> busy(mBusy, true);
    DUI::GuiBorder::Run("view_linked_group", [&] {
        const auto link = std::find_if(mLinks.begin(), mLinks.end(),
                                       [paramId](const Link& l) { return l.mParamId == paramId; });
        // These returns leave only the lambda; the busy flag is restored when the method ends.
        if (link == mLinks.end())
            return;
        const std::uint32_t group = link->mGroup;
        const float change = ChangeOf(paramId);
        if (mSuspended || IsSuspendKeyHeld() || group == 0)
            return;
        Propagate(paramId, group, change);
    });
}

void ViewLinkedGroup::Propagate(std::uint32_t paramId, std::uint32_t group, float change)
{
    for (const Link& link : mLinks)
    {
        if (link.mGroup != group)
            continue;
        const auto id = static_cast<int>(link.mParamId);
        if (mOptions.mMode == Mode::Copy)
        {
            // The source is in its own group too, but already holds the value and so is not
            // written again.
            if (ValueOf(link.mParamId) != change)
                SetParamValueById(id, true, change);
            continue;
        }
        if (change == 0.0f || link.mParamId == paramId)
            continue;
        StoredValue* stored = FindStored(link.mParamId);
        if (stored == nullptr)
            continue;
        // Only the written value is clamped. With a follower at 0.9, a source going from 0.4 to
        // 0.7 stores 1.2 and writes 1; when the source returns to 0.4, the follower returns to
        // 0.9. Storing the clamped 1 would bring it back to 0.7.
        stored->mValue -= change;
        SetParamValueById(id, true, std::clamp(stored->mValue, 0.0f, 1.0f));
    }
}

} // namespace Norvane::JuceNorvaneLib::Actions
