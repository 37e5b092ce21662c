/*
 * Keeps a row of effect slots in step with their discrete parameters and shows in each slot the
 * picture of its effect. Create binds the parameters and picks out the two loading ones;
 * UpdateAfterChildrenLoading sorts the child pictures by slot and only then lets parameter changes
 * through. OnParamValueChanged swaps effects between slots, using the last value remembered for
 * each slot, and the end of a load goes through FinishLoading. Pictures are held by slot and
 * effect index, and ShowSlots derives what is visible from the current parameters.
 */
#include "Widgets/CablesKeyboards/Stomps.h"

#include "DeclarativeUI/Builder/SShared.h"
#include "DeclarativeUI/IParameterController.h"
#include "DeclarativeUI/ParametersAttributes.h"
#include "Widgets/Button.h"
#include "Widgets/CablesKeyboards/BoundParamIds.h"
#include "XMLUtils.h"

#include <CException.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace Norvane::JuceNorvaneLib::Widgets {

namespace {

constexpr const char* kSource = "widgets/Stomps";

// The check comes before the value is read because an absent attribute is a null pointer. Text
// that is not a number reads as 0, which the constructor refuses for "nb-effects".
int RequiredInt(const rapidxml::xml_node<>& node, const char* attribute, const std::string& name)
{
    const rapidxml::xml_attribute<>* found = node.first_attribute(attribute);
    XMLUtils::CheckRequiredAttribute(found, kSource, __LINE__, attribute, name);
    return std::atoi(found->value());
}

} // namespace

Stomps::Stomps(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
               const std::vector<std::uint32_t>& paramIds, const Settings& settings)
    : SmartComponent(name)
    , IViewControlled(generator, paramIds, this)
    , mSettings(settings)
{
    if (settings.mNbEffects < 1 || static_cast<int>(paramIds.size()) < settings.mNbEffects)
        throw CException(name + ": nb-effects must be at least 1 and name no more slots than param holds", kSource,
                         __LINE__);
    // Only the first mNbEffects ids are slots; the list may go on with others, such as the loading
    // parameters.
    mSlotParamIds.assign(paramIds.begin(), paramIds.begin() + settings.mNbEffects);
    mGroups.resize(static_cast<std::size_t>(settings.mNbEffects));
}

std::unique_ptr<Stomps> Stomps::Create(const rapidxml::xml_node<>& node, const std::string& name,
                                       DeclarativeUI::SShared& shared)
{
    const DeclarativeUI::SParameterAttribute parameters =
        DeclarativeUI::ReadParametersAttributes(&node, name, shared, "param");
    Settings settings;
    settings.mNbEffects = RequiredInt(node, "nb-effects", name);
    if (const rapidxml::xml_attribute<>* empty = node.first_attribute("empty-index"))
        settings.mEmptyIndex = std::atoi(empty->value());
    const std::vector<std::uint32_t> ids = BoundParamIds(parameters);
    // Built before the roles are known, since a parameter without a telling title is asked for its
    // name through the new object's controller.
    auto stomps = std::make_unique<Stomps>(name, parameters.mGenerator, ids, settings);
    // The loading parameters by their title, else by their parameter's name.
    for (std::size_t i = 0; i < ids.size(); ++i)
    {
        std::string role = i < parameters.mParamNames.size() ? parameters.mParamNames[i] : std::string();
        if (role != "Start Loading Stomps" && role != "Stop Loading Stomps")
            role = stomps->GetParameterControllerAt(i)->GetName();
        if (role == "Start Loading Stomps")
            stomps->mSettings.mStartLoading = ids[i];
        else if (role == "Stop Loading Stomps")
            stomps->mSettings.mStopLoading = ids[i];
    }
    return stomps;
}

int Stomps::SlotOf(std::uint32_t id) const
{
    const auto found = std::find(mSlotParamIds.begin(), mSlotParamIds.end(), id);
    return found == mSlotParamIds.end() ? -1 : static_cast<int>(found - mSlotParamIds.begin());
}

// The slot is 0-based; at() throws for one out of range.
int Stomps::EffectIn(int slot)
{
    return GetParameterController(static_cast<int>(mSlotParamIds.at(static_cast<std::size_t>(slot))))->GetDiscreteIndex();
}

// A negative effect or one past the slot's pictures gives null, which callers take as nothing to
// show or reset.
DeclarativeUI::SmartComponent* Stomps::GetPicture(int slot, int effect) const
{
    if (slot < 0 || slot >= static_cast<int>(mGroups.size()) || effect < 0)
        return nullptr;
    const auto& group = mGroups[static_cast<std::size_t>(slot)];
    return effect < static_cast<int>(group.size()) ? group[static_cast<std::size_t>(effect)] : nullptr;
}

void Stomps::UpdateAfterChildrenLoading()
{
    // Emptied first so that a second call does not list the pictures twice.
    for (auto& group : mGroups)
        group.clear();
    std::vector<SmartComponent*> pictures;
    for (juce::Component* component : getChildren())
        if (auto* child = dynamic_cast<SmartComponent*>(component); child != nullptr && GetChildLayout(*child)
                                                                    && child->GetTitle().rfind("Effect", 0) == 0)
            pictures.push_back(child);
    for (SmartComponent* child : pictures)
    {
        // The title begins with "Effect", so it is never empty and back() is valid.
        const std::string title = child->GetTitle();
        if (!std::isdigit(static_cast<unsigned char>(title.back())))
            throw CException(GetTitle() + ": the effect picture " + title + " does not end with its slot number",
                             kSource, __LINE__);
        // Only the last character counts, so slots 1 to 9 can be named. A digit beyond the number
        // of slots leaves the picture out of every group, its visibility untouched.
        const int slot = title.back() - '0';
        if (slot < 1 || slot > mSettings.mNbEffects)
            continue;
        mGroups[static_cast<std::size_t>(slot - 1)].push_back(child);
        child->setVisible(false);
    }
    // Only once the order is taken: bringing a child on top reorders the children.
    for (auto& group : mGroups)
        for (SmartComponent* child : group)
            child->setAlwaysOnTop(true);
    for (std::size_t s = 0; s < mSlotParamIds.size(); ++s)
    {
        const int values = GetParameterController(static_cast<int>(mSlotParamIds[s]))->GetNbDiscreteValues();
        // With an empty index, one value needs no picture: 8 values then ask for at least 7
        // pictures, otherwise for 8.
        if (static_cast<int>(mGroups[s].size()) < values - (mSettings.mEmptyIndex >= 0 ? 1 : 0))
            throw CException(GetTitle() + ": slot " + std::to_string(s + 1) + " has a picture for " +
                                 std::to_string(mGroups[s].size()) + " of its " + std::to_string(values) + " effects",
                             kSource, __LINE__);
        // Gives the first change of each slot a previous value to pass on in a swap.
        mValues[mSlotParamIds[s]] = GetParameterController(static_cast<int>(mSlotParamIds[s]))->GetValue();
    }
    mLoaded = true;
    ShowSlots();
}

// The value is recorded before the parameter is set, so a change notice raised by the set already
// finds it as the slot's last value.
void Stomps::Write(std::uint32_t id, float value)
{
    mValues[id] = value;
    SetParamValueById(static_cast<int>(id), false, value);
}

// Reaches the effect's controls through its picture in the first slot, and there only the direct
// children bound to parameters. An effect without a picture there is left as it is.
void Stomps::ResetControlsOf(int effect)
{
    SmartComponent* picture = GetPicture(0, effect);
    if (picture == nullptr)
        return;
    for (juce::Component* child : picture->getChildren())
        if (auto* bound = dynamic_cast<IViewControlled*>(child))
            bound->ResetAllParamsToDefault(true);
}

void Stomps::FinishLoading()
{
    // Cleared first, so that changes from here on count as ordinary selections again.
    mLoading = false;
    // Reads the slot parameters at each call instead of a list made beforehand, so an effect given
    // to one empty slot can be seen as taken when the next is filled.
    const auto used = [this](int effect) {
        for (std::size_t s = 0; s < mSlotParamIds.size(); ++s)
            if (EffectIn(static_cast<int>(s)) == effect)
                return true;
        return false;
    };
    for (std::size_t s = 0; s < mSlotParamIds.size(); ++s)
    {
        if (EffectIn(static_cast<int>(s)) != mSettings.mEmptyIndex)
            continue;
        const int n = GetParameterController(static_cast<int>(mSlotParamIds[s]))->GetNbDiscreteValues();
        // Takes the lowest free effect; when none is free the slot stays empty.
        for (int j = 0; j < n; ++j)
            if (j != mSettings.mEmptyIndex && !used(j))
            {
                // The normalised value of index j: with 5 values, index 2 is 2 / 4 = 0.5. A single
                // value would divide by 0, hence the 0.
                Write(mSlotParamIds[s], n == 1 ? 0.0f : static_cast<float>(j) / static_cast<float>(n - 1));
                ResetControlsOf(j);
                break;
            }
    }
    // Runs after the filling, so effects just placed are not reset twice. The first slot's number
    // of values stands for all slots.
    const int n = GetParameterController(static_cast<int>(mSlotParamIds[0]))->GetNbDiscreteValues();
    for (int i = 0; i < n; ++i)
        if (i != mSettings.mEmptyIndex && !used(i))
            ResetControlsOf(i);
    ShowSlots();
}

void Stomps::OnParamValueChanged(std::uint32_t paramId)
{
    // An unbound loading role is kNoParam: it must not match a change of no parameter.
    if (!mLoaded || paramId == kNoParam)
        return;
    // The loading parameters act by changing at all; their value is not looked at.
    if (paramId == mSettings.mStartLoading)
    {
        mLoading = true;
        return;
    }
    if (paramId == mSettings.mStopLoading)
    {
        FinishLoading();
        return;
    }
    const int slot = SlotOf(paramId);
    if (slot < 0)
        return;
    DeclarativeUI::IParameterController* controller = GetParameterController(static_cast<int>(paramId));
    const int index = controller->GetDiscreteIndex();
    // Only the button waits for the end of a load or of a busy controller; the swap below still
    // takes place.
    if (!controller->IsControllerBusy() && !mLoading)
        if (SmartComponent* picture = GetPicture(slot, index))
            if (auto* button = dynamic_cast<Button*>(picture->FindChild(picture->GetLastChildName(), false, 1)))
                button->SetToggleState(true);
    // The empty value may stand in several slots, so it never causes a swap.
    if (index != mSettings.mEmptyIndex)
    {
        // A sorted copy, because the order of mSlotParamIds itself is what ties an id to its slot.
        std::vector<std::uint32_t> others(mSlotParamIds.begin(), mSlotParamIds.end());
        std::sort(others.begin(), others.end());
        // Read before it is overwritten below. If slot 1 goes from 0.25 to 0.5 while slot 2 holds
        // 0.5, slot 2 is given the 0.25 and slot 1 is then remembered at 0.5.
        const float previous = mValues[paramId];
        for (const std::uint32_t other : others)
            if (other != paramId && GetParameterController(static_cast<int>(other))->GetDiscreteIndex() == index)
                Write(other, previous);
    }
    mValues[paramId] = controller->GetValue();
    ShowSlots();
}

// Everything is hidden first, so a slot shows one picture at most, and none when its effect has no
// picture.
void Stomps::ShowSlots()
{
    for (auto& group : mGroups)
        for (SmartComponent* picture : group)
            picture->setVisible(false);
    for (std::size_t s = 0; s < mSlotParamIds.size(); ++s)
        if (SmartComponent* picture = GetPicture(static_cast<int>(s), EffectIn(static_cast<int>(s))))
            picture->setVisible(true);
}

StompCable::StompCable(const std::string& name, int fromSlot, int toSlot)
    : SmartComponent(name), mFromSlot(fromSlot), mToSlot(toSlot)
{
}

// The slot numbers are kept as read, with no check against a number of slots.
std::unique_ptr<StompCable> StompCable::Create(const rapidxml::xml_node<>& node, const std::string& name)
{
    const int from = RequiredInt(node, "from-slot", name);
    return std::make_unique<StompCable>(name, from, RequiredInt(node, "to-slot", name));
}

} // namespace Norvane::JuceNorvaneLib::Widgets
