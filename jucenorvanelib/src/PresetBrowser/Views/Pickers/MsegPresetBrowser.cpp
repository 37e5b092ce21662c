/*
 * Shows a window of preset buttons over a fixed row of slots and loads the clicked button's
 * factory preset into the target chosen by a discrete parameter. The child components are
 * collected first, then a manager has to be linked before the final initialisation, which checks
 * it against the buttons and places them. Scrolling only moves the index of the first visible
 * button; one placement routine then derives bounds, visibility and the enabled state of the
 * scroll buttons from it. Clicks arrive through the listener interface, and a load is wrapped in
 * an undo transaction when none is running.
 */
#include "PresetBrowser/Views/Pickers/MsegPresetBrowser.h"

#include "CException.h"
#include "CLog.h"
#include "DeclarativeUI/Builder/SShared.h"
#include "DeclarativeUI/Builder/UIBuilder.h"
#include "DeclarativeUI/Builder/UIBuilderUtils.h"
#include "DeclarativeUI/ParametersAttributes.h"
#include "Dialogs/MessagePopup.h"
#include "Preset/IPresetManager.h"
#include "Preset/IUndoSystem.h"
#include "PresetBrowser/Views/Pickers/PickerErrors.h"
#include "xml_tools.h"

#include <algorithm>
#include <cstdlib>

namespace Norvane::JuceNorvaneLib::Browser::Views::Pickers {

namespace {

constexpr const char* kSource = "MsegPresetBrowser";
constexpr const char* kUndoName = "MSEG Envelope : Preset Load";

std::uint64_t ReadDecimal(const rapidxml::xml_attribute<>* attribute, std::uint64_t fallback)
{
    if (attribute == nullptr)
        return fallback;
    // Text without leading digits counts as 0, as a decimal reading of it does.
    return std::strtoull(XmlValueOf(*attribute).c_str(), nullptr, 10);
}

} // namespace

std::unique_ptr<MsegPresetBrowser> MsegPresetBrowser::Create(const rapidxml::xml_node<>& node, const std::string& name,
                                                             DeclarativeUI::UIBuilder& builder)
{
    const DeclarativeUI::SParameterAttribute params =
        DeclarativeUI::ReadParametersAttributes(&node, name, builder.GetContext(), "param");
    Options options;
    options.mScrollStep = ReadDecimal(node.first_attribute("scroll-step"), 1);
    if (const rapidxml::xml_attribute<>* atZero = node.first_attribute("index-at-zero"))
        options.mIndexAtZero = ParseXmlBool(XmlValueOf(*atZero), name, "index-at-zero");
    // The parameter may come as a list or as a single id; a single id is turned into a list of
    // one, and with neither the list stays empty.
    std::vector<std::uint32_t> ids = params.mParamIds;
    if (ids.empty() && params.mParamId != DeclarativeUI::SParameterAttribute::kNoParam)
        ids.push_back(params.mParamId);
    return std::make_unique<MsegPresetBrowser>(name, params.mGenerator, ids, builder.GetPresetManager(), options);
}

MsegPresetBrowser::MsegPresetBrowser(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                                     const std::vector<std::uint32_t>& paramIds, IPresetManager* presetManager,
                                     const Options& options)
    : SmartComponent(name),
      IViewControlled(generator, paramIds, this),
      ISmartComponentListener(name + "_Listener"),
      mPresetManager(presetManager),
      mOptions(options)
{
    mPresetLoaded = CreateSignal<void()>("PresetLoaded");
}

// Unlinks from the manager and from each child still held, since they would otherwise keep a
// pointer to a destroyed listener. Children that were deleted earlier are no longer in these
// members, because Forget cleared them.
MsegPresetBrowser::~MsegPresetBrowser()
{
    if (mManager != nullptr)
        mManager->RemoveHandler(*this);
    for (DeclarativeUI::SmartComponent* button : mPresetButtons)
        button->RemoveListener(this);
    for (DeclarativeUI::SmartComponent* scroll : {mLeft, mRight})
        if (scroll != nullptr)
            scroll->RemoveListener(this);
}

// Finds the children by names built from this component's own name. Both scroll buttons are
// mandatory, while slots and preset buttons are numbered from 1 and the search stops at the first
// gap: with _Slot1, _Slot2 and _Slot4 only two slots are used.
void MsegPresetBrowser::UpdateAfterChildrenLoading()
{
    const std::string name = getName().toStdString();
    mLeft = FindChild(name + "_ScrollLeft", false, 1);
    if (mLeft == nullptr)
        throw CException("Mseg Preset Browser : No left scroll button defined", kSource, __LINE__);
    mLeft->AddListener(this);
    mRight = FindChild(name + "_ScrollRight", false, 1);
    if (mRight == nullptr)
        throw CException("Mseg Preset Browser : No right scroll button defined", kSource, __LINE__);
    mRight->AddListener(this);
    for (int n = 1;; ++n)
    {
        SmartComponent* slot = FindChild(name + "_Slot" + std::to_string(n), false, 1);
        if (slot == nullptr)
            break;
        mSlots.push_back(slot);
    }
    for (int n = 1;; ++n)
    {
        SmartComponent* button = FindChild(name + "_Preset" + std::to_string(n), false, 1);
        if (button == nullptr)
            break;
        button->AddListener(this);
        mPresetButtons.push_back(button);
    }
}

void MsegPresetBrowser::InitAfterAllGUILoaded(const DeclarativeUI::ISharedContext& context)
{
    SmartComponent::InitAfterAllGUILoaded(context);
    if (mManager == nullptr)
        throw CException("Mseg Preset Browser : no manager linked.", kSource, __LINE__);
    // A button's position is used directly as the factory preset index, so the counts have to be
    // equal: _Preset1 loads entry 0, and the last button loads the last entry.
    if (mPresetButtons.size() != mManager->GetFactoryList().size())
        throw CException("Mseg Preset Browser : Number of buttons and presets don't match.", kSource, __LINE__);
    const auto& shared = dynamic_cast<const DeclarativeUI::SShared&>(context);
    mMessagePopup = &DeclarativeUI::GetRequiredComponentAs<Dialogs::MessagePopup>(shared, "MessagePopup");
    PlacePresetButtons();
}

void MsegPresetBrowser::LayoutChildren()
{
    SmartComponent::LayoutChildren();
    // A layout can come before the children are collected or after they were forgotten; there is
    // nothing to place then. Otherwise the buttons are placed again, because they copy their
    // bounds from slots that may just have moved.
    if (!mSlots.empty() && !mPresetButtons.empty() && mLeft != nullptr && mRight != nullptr)
        PlacePresetButtons();
}

void MsegPresetBrowser::PlacePresetButtons()
{
    const std::uint64_t count = mPresetButtons.size();
    const std::uint64_t slots = mSlots.size();
    for (std::uint64_t i = 0; i < count; ++i)
    {
        SmartComponent& button = *mPresetButtons[i];
        // The first test also protects the unsigned subtraction below, which would wrap for a
        // button before the window. With 4 slots and a first visible index of 6, buttons 6 to 9
        // take slots 0 to 3 and the others are hidden.
        if (i >= mFirstVisible && i < mFirstVisible + slots)
        {
            button.setVisible(true);
            button.toFront(false);
            button.setBounds(mSlots[i - mFirstVisible]->getBounds());
        }
        else
        {
            button.setVisible(false);
            button.toBack();
        }
    }
    if (mLeft != nullptr)
        mLeft->setEnabled(mFirstVisible > 0);
    if (mRight != nullptr)
        mRight->setEnabled(mFirstVisible + slots < count);
}

// Moves the window by the scroll step and clamps it at both ends, so the last page is always full.
// With 10 buttons, 4 slots and a step of 4, going right gives 0, 4, 6 and going left gives 6, 2,
// 0. The values are unsigned, so each comparison comes before the subtraction it guards.
void MsegPresetBrowser::ScrollBy(int direction)
{
    const std::uint64_t count = mPresetButtons.size();
    const std::uint64_t slots = mSlots.size();
    if (direction < 0)
    {
        if (mFirstVisible == 0)
            return;
        mFirstVisible = mFirstVisible > mOptions.mScrollStep ? mFirstVisible - mOptions.mScrollStep : 0;
    }
    else
    {
        // With more slots than buttons there is nothing to scroll to.
        if (mFirstVisible + slots >= count)
            return;
        mFirstVisible = std::min(mFirstVisible + mOptions.mScrollStep, count - slots);
    }
    PlacePresetButtons();
}

void MsegPresetBrowser::OnParamValueChanged(std::uint32_t)
{
    if (GetParamIdFromIdx(0) == kNoParam)
        return;
    // Turns the parameter's index into a zero-based target. With "index-at-zero" index 0 means
    // target 0; without it index 1 means target 0, and index 0 gives -1, which LoadPresetButton
    // refuses.
    mTarget = GetParameterController(kCurrent)->GetDiscreteIndex() + (mOptions.mIndexAtZero ? 1 : 0) - 1;
}

void MsegPresetBrowser::onSmartComponentClicked(DeclarativeUI::SmartComponent* component, const juce::MouseEvent&)
{
    // Has to come first: after Forget the scroll pointers are null, and a null component would
    // compare equal to them.
    if (component == nullptr)
        return;
    if (component == mLeft)
        return ScrollBy(-1);
    if (component == mRight)
        return ScrollBy(+1);
    const auto found = std::find(mPresetButtons.begin(), mPresetButtons.end(), component);
    if (found != mPresetButtons.end())
        LoadPresetButton(static_cast<std::size_t>(found - mPresetButtons.begin()));
}

void MsegPresetBrowser::LoadPresetButton(std::size_t index)
{
    if (mManager == nullptr)
        return;
    // A target the manager does not have (index 0 without "index-at-zero", or a parameter with more
    // values than targets) loads nothing rather than writing outside the manager's targets.
    if (mTarget < 0 || static_cast<std::uint64_t>(mTarget) >= mManager->GetTargetCount())
    {
        CSingleton<CLog>::GetInstance().Log("gui", CLog::Warning, "Mseg Preset Browser : no target ", mTarget,
                                            " in the preset manager: nothing loaded");
        return;
    }
    IUndoSystem* undo = mPresetManager != nullptr ? mPresetManager->GetUndoSystem() : nullptr;
    // Only a transaction opened here is named, given the announcement and ended here. If one is
    // already running, the load happens inside it and its owner stays in charge of closing it.
    const bool opened = undo != nullptr && !undo->IsInTransaction();
    if (opened)
    {
        undo->BeginTransaction(kUndoName, false);
        // Undo and redo name the same change again; the browser may be gone by then.
        auto announce = [safe = juce::Component::SafePointer<MsegPresetBrowser>(this)] {
            if (auto* browser = safe.getComponent())
                Emit("MsegPresetBrowser", browser->mPresetLoaded);
            return true;
        };
        // The same function serves both directions, so listeners of "PresetLoaded" hear of an undo
        // and a redo as well as of the first load, which is announced directly below.
        undo->AddLambdaChange(announce, announce, "");
    }
    if (mManager->LoadPreset(index, static_cast<std::size_t>(mTarget)))
        Emit("MsegPresetBrowser", mPresetLoaded);
    else if (mMessagePopup != nullptr)
        ShowLocalPresetError(*mMessagePopup, mManager->GetLastError());
    // Reached after a failed load as well, so a transaction opened above never stays open.
    if (opened)
        undo->EndTransaction(true);
}

// Losing any one of the watched children drops them all, as the remaining set could no longer be
// matched to the preset indices.
void MsegPresetBrowser::onSmartComponentDeleted(DeclarativeUI::SmartComponent* component)
{
    if (component == mLeft || component == mRight
        || std::find(mPresetButtons.begin(), mPresetButtons.end(), component) != mPresetButtons.end())
        Forget();
}

// Detaches from the children and clears the pointers, so that neither the destructor nor a later
// layout touches a deleted component. The slots stay listed, but with no buttons left
// LayoutChildren does not use them.
void MsegPresetBrowser::Forget()
{
    for (DeclarativeUI::SmartComponent* button : mPresetButtons)
        button->RemoveListener(this);
    for (DeclarativeUI::SmartComponent* scroll : {mLeft, mRight})
        if (scroll != nullptr)
            scroll->RemoveListener(this);
    mPresetButtons.clear();
    mLeft = nullptr;
    mRight = nullptr;
}

} // namespace Norvane::JuceNorvaneLib::Browser::Views::Pickers
