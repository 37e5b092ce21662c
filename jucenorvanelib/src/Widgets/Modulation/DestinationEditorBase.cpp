/*
 * Shows the modulations of one source as a list of destination rows and tells other widgets which
 * destinations are being edited. The constructor reads names and groups from the description,
 * UpdateAfterChildrenLoading finds each row's widgets, and InitAfterAllGUILoaded looks up the
 * source editor, so the three must run in that order before UpdateContent has anything to show.
 * UpdateContent then fetches the current source's modulations into mModulations, binds row k to
 * modulation k and places the editor under its owner. Visibility changes and hovering over an
 * amount read the same list to emit signals and to have the source editor draw or clear a
 * modulation.
 */
#include "Widgets/Modulation/DestinationEditorBase.h"

#include "CException.h"
#include "CLog.h"
#include "DeclarativeUI/Builder/AttributeUtils.h"
#include "DeclarativeUI/Builder/SShared.h"
#include "DeclarativeUI/IParameterController.h"
#include "DeclarativeUI/IViewControlled.h"
#include "Widgets/ButtonBase.h"
#include "DeclarativeUI/Builder/NodeAttributes.h"
#include "Widgets/ListsMeters/ZoomableComponent.h"
#include "Widgets/Modulation/SourceEditorBase.h"
#include "Widgets/Sliders/views/SoftBar.h"
#include "stlutils/StringUtils.h"

#include <algorithm>

namespace Norvane::JuceNorvaneLib::Widgets {

namespace {

// Depth first in child order.
void CollectDestinationZoomables(const juce::Component& c, std::vector<ZoomableComponent*>& out)
{
    // A match does not end the descent, so a zoomable nested in another is collected too, after
    // the outer one.
    for (juce::Component* child : c.getChildren())
    {
        if (auto* z = dynamic_cast<ZoomableComponent*>(child))
            out.push_back(z);
        CollectDestinationZoomables(*child, out);
    }
}

std::vector<std::string> DestinationEditorNames(const NodeAttributes& a)
{
    std::vector<std::string> names;
    if (!a.Has("dest-names"))
        return names;
    // Empty items are dropped, so "A,,B" gives two names and the count checks see two.
    for (std::string& item : stlutils::SplitAtCommas(a.Text("dest-names")))
        if (!item.empty())
            names.push_back(std::move(item));
    return names;
}

} // namespace

DestinationEditorBase::DestinationEditorBase(const rapidxml::xml_node<>* node, const std::string& name,
                                             DeclarativeUI::SShared& shared)
    : IModulationEditor(node, name, shared), ISmartComponentListener(name + "_Listener")
{
    if (node != nullptr)
    {
        const NodeAttributes a(*node, shared);
        const double offset = a.Number("offset-x-from-source", 0.0);
        // Written as a negated range test so that NaN, for which every comparison is false, is
        // refused as well. Converting a double outside the range of int would be undefined.
        if (!(offset >= -2147483648.0 && offset <= 2147483647.0))
            throw CException("attribute offset-x-from-source too big (max 2147483647)", "DestinationEditorBase",
                             __LINE__);
        mOffsetXFromSource = static_cast<int>(offset);
        mDestNames = DestinationEditorNames(a);
        mSourceEditorName = a.Text("source-editor-name");
    }
    // These signal names appear again as text in the Emit calls, spelled exactly so; change both
    // together. The first argument carries the state or the amount's parameter id, the second the
    // destination or group index.
    mDestIsEdited = CreateSignal<void(int, int)>("DestIsEdited");
    mGroupIsEdited = CreateSignal<void(int, int)>("GrouptIsEdited");
    mDestSwitchModId = CreateSignal<void(int, int)>("DestSwitchModId");
    mAmountIsHovered = CreateSignal<void(int, int)>("AmountIsHovered");
    if (node != nullptr)
        ReadGroups(*node, shared);
    // An empty list passes here, and so does one that is too long; UpdateAfterChildrenLoading
    // later demands the exact number. With mNbDest at 8, five names throw here, while none or ten
    // throw there.
    if (!mDestNames.empty() && mDestNames.size() < mNbDest)
        throw CException("[DestinationEditorBase] dest-names: Must declare " + std::to_string(mNbDest)
                             + " destination names. Only " + std::to_string(mDestNames.size())
                             + " destination names are declared",
                         "DestinationEditorBase", __LINE__);
    // The slot replaces existing names and does not extend the list. The sign is tested before the
    // cast to size_t, where a negative index would become a huge one. Nothing here redraws the
    // rows.
    CreateSlot<void(const std::string&, int)>("SetDestName", [this](const std::string& text, int index) {
        if (index >= 0 && static_cast<std::size_t>(index) < mDestNames.size())
            mDestNames[static_cast<std::size_t>(index)] = text;
        else
            ::LogError("gui", "[DestinationEditorBase] Slot SetDestNameused with an invalid index "
                                  + std::to_string(index));
    });
}

DestinationEditorBase::~DestinationEditorBase()
{
    // Done in the destructor body, while the members still exist, because the SetDestName slot
    // captures this and writes mDestNames.
    DisconnectIncoming();
}

// Fills two maps: mGroupNames from group id to name, and mDestGroups from destination to the ids
// of the groups it belongs to. A destination may be listed by several groups; the set keeps each
// id once.
void DestinationEditorBase::ReadGroups(const rapidxml::xml_node<>& node, DeclarativeUI::SShared& shared)
{
    for (const rapidxml::xml_node<>* content = node.first_node("content"); content != nullptr;
         content = content->next_sibling("content"))
    {
        // Numbering restarts with every content element, so groups without an id in two of them
        // share ids: their destinations add up and the later name replaces the earlier.
        std::uint8_t counter = 0;
        for (const rapidxml::xml_node<>* group = content->first_node("dest-group"); group != nullptr;
             group = group->next_sibling("dest-group"))
        {
            const NodeAttributes a(*group, shared);
            // A group without an id takes the number after the previous group's. Three groups with
            // no id, id 5 and no id become 0, 5 and 6.
            const double idValue = a.Number("id", counter);
            // The first test is negated so that NaN is refused along with negative numbers.
            if (!(idValue >= 0.0) || idValue > 255.0)
                throw CException("attribute id too big: " + a.Text("id") + " (max 255)", "DestinationEditorBase",
                                 __LINE__);
            counter = static_cast<std::uint8_t>(idValue);
            mGroupNames[counter] = a.Text("name");
            std::vector<std::uint32_t> dests;
            // Each item is evaluated as an expression, so it need not be a plain number. Blank
            // items, such as the one after a trailing comma, are skipped.
            for (const std::string& item : stlutils::SplitAtCommas(a.Text("dests")))
                if (!stlutils::TrimChars(item, " ").empty())
                    dests.push_back(static_cast<std::uint32_t>(XMLUtils::EvaluateExpression(shared, item)));
            // Ranges dest-from/dest-to, dest-from2/dest-to2, ...: the first range not taken ends them.
            for (int k = 1; k < 4096; ++k)
            {
                const std::string suffix = k == 1 ? std::string() : std::to_string(k);
                const int from = a.Int("dest-from" + suffix, -1), to = a.Int("dest-to" + suffix, -1);
                // Both ends belong to the range: 4 to 7 adds 4, 5, 6 and 7. Equal ends count as no
                // range and stop the search, so a single destination belongs in the dests list.
                if (from < 0 || to <= from)
                    break;
                for (int d = from; d <= to; ++d)
                    dests.push_back(static_cast<std::uint32_t>(d));
            }
            // The destination joins the named parent as well, so editing it marks both groups.
            // Only this one level is followed: a parent's own parent is not added.
            const int parent = a.Int("parent", -1);
            for (std::uint32_t d : dests)
            {
                mDestGroups[d].insert(counter);
                if (parent >= 0)
                    mDestGroups[d].insert(static_cast<std::uint8_t>(parent));
            }
            ++counter;
        }
    }
}

// Returns null for a destination in no group. The result points into mDestGroups and is not a
// copy, so do not keep it across a change to the map.
const std::unordered_set<std::uint8_t>* DestinationEditorBase::GroupsOf(std::uint32_t dest) const
{
    const auto found = mDestGroups.find(dest);
    return found != mDestGroups.end() ? &found->second : nullptr;
}

void DestinationEditorBase::UpdateAfterChildrenLoading()
{
    const std::string n = getName().toStdString();
    for (int r = 1;; ++r)
    {
        // Rows are numbered from 1 and found by name: an editor called "Env" looks for "Env Dest 1
        // Container", then "Env Dest 2 Container". The first missing container ends the search, so
        // a gap in the numbering cuts off the rows after it.
        const std::string prefix = n + " Dest " + std::to_string(r) + " ";
        DeclarativeUI::SmartComponent* container = FindChild(prefix + "Container", true, 1);
        if (container == nullptr)
            break;
        DestinationRow row;
        row.mContainer = container;
        row.mText = container->FindChild(prefix + "Text", false, 1);
        row.mAmount = dynamic_cast<Sliders::SoftBar*>(container->FindChild(prefix + "Amount", false, 1));
        // These two are required because UpdateContent uses them without a null check. The other
        // widgets of a row are optional and tested before use.
        if (row.mText == nullptr || row.mAmount == nullptr)
            throw CException("[DestinationEditorBase] must define a Text component and an Amount Slider",
                             "UpdateAfterChildrenLoading", __LINE__);
        auto* onOff = container->FindChild(prefix + "OffOn", false, 1);
        // The component must be a button as well as parameter controlled; a component of that name
        // of any other kind leaves the row without a switch.
        row.mOnOff = dynamic_cast<ButtonBase*>(onOff) != nullptr ? dynamic_cast<DeclarativeUI::IViewControlled*>(onOff)
                                                                  : nullptr;
        row.mSidechainSource =
            dynamic_cast<DeclarativeUI::IViewControlled*>(container->FindChild(prefix + "Sidechain Source", false, 1));
        row.mSidechainAmount =
            dynamic_cast<Sliders::SoftBar*>(container->FindChild(prefix + "Sidechain Amount", false, 1));
        row.mSidechainBorder = container->FindChild(prefix + "Sidechain Amount Border", false, 1);
        // The amount is listened to for hovering, the sidechain source for drags and double
        // clicks; both report to the same handlers, which tell them apart by type.
        row.mAmount->AddListener(this);
        if (auto* sc = dynamic_cast<DeclarativeUI::SmartComponent*>(row.mSidechainSource))
            sc->AddListener(this);
        mRows.push_back(row);
    }
    auto* global = FindChild(n + " OffOn", true, 1);
    mGlobalOnOff = dynamic_cast<ButtonBase*>(global) != nullptr ? dynamic_cast<DeclarativeUI::IViewControlled*>(global)
                                                                : nullptr;
    // Collected once, after the children exist; a zoomable added later would not be refitted by
    // UpdateContent.
    CollectDestinationZoomables(*this, mZoomables);
    if (mDestNames.size() != mNbDest)
        throw CException("[DestinationEditorBase] wrong number of destination names defined "
                             + std::to_string(mDestNames.size()) + " (param) vs " + std::to_string(mNbDest)
                             + " (gui attribute)",
                         "UpdateAfterChildrenLoading", __LINE__);
}

void DestinationEditorBase::InitAfterAllGUILoaded(const DeclarativeUI::ISharedContext& context)
{
    IModulationEditor::InitAfterAllGUILoaded(context);
    // The source editor is a separate widget, so the lookup waits until the whole interface is
    // loaded. Until then, or if the name finds nothing suitable, GetSourceEditor returns null.
    mSourceEditorRef = dynamic_cast<SourceEditorBase*>(FindModulationWidget(context, mSourceEditorName));
}

// Also returns null once the source editor has been destroyed, so call it afresh each time and
// test the result, as the callers here do.
SourceEditorBase* DestinationEditorBase::GetSourceEditor() const
{
    return dynamic_cast<SourceEditorBase*>(mSourceEditorRef.getComponent());
}

void DestinationEditorBase::UpdateContent()
{
    if (mRows.empty())
        return;
    mModulations = GetModulationsForSource(GetCurrentIndex());
    // Modulations beyond the last row are dropped: twelve for eight rows keep the first eight.
    // From here on each entry has a row with the same index.
    if (mModulations.size() > mRows.size())
        mModulations.resize(mRows.size());
    for (std::size_t k = 0; k < mModulations.size(); ++k)
    {
        const DestinationModulation& m = mModulations[k];
        DestinationRow& row = mRows[k];
        row.mContainer->setVisible(true);
        row.mText->SetText(m.mDestName);
        row.mText->repaint();
        row.mAmount->SetParamIdForIndex(0, static_cast<std::uint32_t>(m.mAmountId), true);
        // An id of -1 means there is no such parameter; cast to an unsigned id it would turn into
        // 4294967295.
        if (row.mOnOff != nullptr && m.mOnOffId != -1)
            row.mOnOff->SetParamIdForIndex(0, static_cast<std::uint32_t>(m.mOnOffId), true);
        if (row.mSidechainSource != nullptr && row.mSidechainAmount != nullptr)
        {
            row.mSidechainSource->SetParamIdForIndex(0, static_cast<std::uint32_t>(m.mSidechainSourceId), true);
            row.mSidechainAmount->SetParamIdForIndex(0, static_cast<std::uint32_t>(m.mSidechainAmountId), true);
            // Comes after both bindings, since it reads the value through the parameter id just
            // given to the sidechain source.
            RefreshSidechain(k);
        }
    }
    if (mGlobalOnOff != nullptr)
    {
        const int id = GetSourceOnOffParamId(GetCurrentIndex());
        if (id != -1)
            mGlobalOnOff->SetParamIdForIndex(0, static_cast<std::uint32_t>(id), true);
    }
    // With three modulations and eight rows, the rows at index 3 to 7 are hidden.
    for (std::size_t k = mModulations.size(); k < mRows.size(); ++k)
        mRows[k].mContainer->setVisible(false);
    const juce::Rectangle<int> owner = GetOwnerArea();
    // The offset is given unscaled. An owner at x 100 with offset 20 and scale 1.5 gives 130; in a
    // parent 800 wide, an editor 300 wide is held at 500 at most, so its right edge stays inside.
    int x = owner.getX() + static_cast<int>(GetScaleFactor() * static_cast<float>(mOffsetXFromSource));
    x = x < 0 ? 0 : std::min(x, getParentWidth() - getWidth());
    setBounds(x, owner.getBottom(), getWidth(), getHeight());
    UpdateChildRelativeBounds();
    // Lists of rows follow the rows now shown.
    for (ZoomableComponent* z : mZoomables)
        z->FitToReferenceChild();
    if (mModulations.empty())
        Hide();
    else
        Show();
}

// Sends the flag once for each group that holds the destination, parents included; a destination
// without groups sends nothing.
void DestinationEditorBase::EmitGroups(std::uint32_t dest, int flag)
{
    if (const auto* groups = GroupsOf(dest))
        for (std::uint8_t g : *groups)
            Emit("GrouptIsEdited", mGroupIsEdited, flag, static_cast<int>(g));
}

// Signals and source editor calls go out before the base class changes the visibility. Showing
// marks just the destinations in mModulations, so that list has to be filled first.
void DestinationEditorBase::setVisible(bool visible)
{
    if (visible)
        for (const DestinationModulation& m : mModulations)
        {
            Emit("DestIsEdited", mDestIsEdited, 1, static_cast<int>(m.mDestIndex));
            Emit("DestSwitchModId", mDestSwitchModId, m.mAmountId, static_cast<int>(m.mDestIndex));
            EmitGroups(m.mDestIndex, 1);
        }
    else
    {
        // Hiding clears every destination and group, not just those in mModulations, because
        // UpdateContent may have replaced that list since the marks were set.
        for (std::uint32_t d = 0; d < mNbDest; ++d)
            Emit("DestIsEdited", mDestIsEdited, 0, static_cast<int>(d));
        for (const auto& [g, name] : mGroupNames)
            Emit("GrouptIsEdited", mGroupIsEdited, 0, static_cast<int>(g));
    }
    // Hover marks are reset on showing as well as on hiding, so none outlasts a change of
    // visibility.
    for (const DestinationModulation& m : mModulations)
        Emit("AmountIsHovered", mAmountIsHovered, 0, static_cast<int>(m.mDestIndex));
    if (SourceEditorBase* source = GetSourceEditor())
        for (const DestinationModulation& m : mModulations)
        {
            if (visible)
                source->ShowModulationOnDestination(m.mDestIndex, static_cast<std::uint8_t>(GetCurrentIndex()),
                                                           m.mAmountId);
            else
                source->ClearModulationOnDestination(m.mDestIndex);
        }
    IModulationEditor::setVisible(visible);
}

void DestinationEditorBase::AmountHover(DeclarativeUI::SmartComponent* c, bool hovered)
{
    // Sidechain sources share this listener and their enter and exit events arrive here too; they
    // are not SoftBars and end here.
    if (dynamic_cast<Sliders::SoftBar*>(c) == nullptr)
        return;
    SourceEditorBase* source = GetSourceEditor();
    // All groups are cleared first, then those of the matching row are marked again below.
    for (const auto& [g, name] : mGroupNames)
        Emit("GrouptIsEdited", mGroupIsEdited, 0, static_cast<int>(g));
    for (std::size_t k = 0; k < mModulations.size(); ++k)
    {
        const DestinationModulation& m = mModulations[k];
        if (k < mRows.size() && static_cast<DeclarativeUI::SmartComponent*>(mRows[k].mAmount) == c)
        {
            Emit("AmountIsHovered", mAmountIsHovered, hovered ? 1 : 0, static_cast<int>(m.mDestIndex));
            // The flag is 1 on leaving as well as on entering, so the groups of the row just left
            // remain marked.
            EmitGroups(m.mDestIndex, 1);
            if (source == nullptr)
                continue;
            if (hovered)
                source->ShowModulationOnDestination(m.mDestIndex, static_cast<std::uint8_t>(GetCurrentIndex()),
                                                           m.mAmountId);
            else
                source->ClearModulationOnDestination(m.mDestIndex);
        }
        else if (source != nullptr)
            source->ClearModulationOnDestination(m.mDestIndex);
    }
}

void DestinationEditorBase::onSmartComponentMouseEnter(DeclarativeUI::SmartComponent* c, const juce::MouseEvent&)
{
    AmountHover(c, true);
}

void DestinationEditorBase::onSmartComponentMouseExit(DeclarativeUI::SmartComponent* c, const juce::MouseEvent&)
{
    AmountHover(c, false);
}

void DestinationEditorBase::onSmartComponentDoubleClicked(DeclarativeUI::SmartComponent* c, const juce::MouseEvent&)
{
    SidechainEvent(c);
}

void DestinationEditorBase::onSmartComponentMouseDrag(DeclarativeUI::SmartComponent* c, const juce::MouseEvent&)
{
    SidechainEvent(c);
}

void DestinationEditorBase::SidechainEvent(DeclarativeUI::SmartComponent* c)
{
    // Only a sidechain source can change what RefreshSidechain shows, so events from the amount
    // sliders are ignored.
    if (dynamic_cast<Sliders::SoftBar*>(c) != nullptr)
        return;
    for (std::size_t k = 0; k < mModulations.size() && k < mRows.size(); ++k)
        if (dynamic_cast<DeclarativeUI::SmartComponent*>(mRows[k].mSidechainSource) == c
            && mRows[k].mSidechainAmount != nullptr)
            RefreshSidechain(k);
}

// Requires row k to have both a sidechain source and a sidechain amount; the callers check this.
// The amount and its border are shown while the source's value is above zero, and then take the
// colour of the chosen source if one is found.
void DestinationEditorBase::RefreshSidechain(std::size_t k)
{
    DestinationRow& row = mRows[k];
    const std::uint32_t id = row.mSidechainSource->GetParamIdFromIdx(0);
    if (id == DeclarativeUI::IViewControlled::kNoParam)
        return;
    DeclarativeUI::IParameterController* c = row.mSidechainSource->GetParameterController(static_cast<int>(id));
    const float v = c->GetValue();
    row.mSidechainAmount->setVisible(v > 0.0f);
    if (row.mSidechainBorder != nullptr)
        row.mSidechainBorder->setVisible(v > 0.0f);
    SourceEditorBase* source = GetSourceEditor();
    if (source == nullptr)
        return;
    const int n = c->GetNbDiscreteValues();
    if (n < 1)
        return;
    // Maps the value to a step from 0 to n - 1. With n = 5, a value of 0.5 gives step 2, and 1.0
    // gives 5, which is limited to 4.
    const int step = std::min(n - 1, static_cast<int>(v * static_cast<float>(n)));
    // Step 0 has no colour, so step s uses entry s - 1: step 2 takes the second colour. A step
    // beyond the list leaves the present colours alone.
    if (step < 1 || static_cast<std::size_t>(step - 1) >= source->mSrcColours.size())
        return;
    const juce::Colour colour = source->mSrcColours[static_cast<std::size_t>(step - 1)];
    // Writing and repainting only on a difference spares redraws, as this runs on every drag event
    // of the sidechain source.
    if (row.mSidechainAmount->GetForeground().GetColour() != colour)
    {
        row.mSidechainAmount->GetForeground().WriteColour(colour);
        row.mSidechainAmount->repaint();
    }
    if (row.mSidechainBorder != nullptr && row.mSidechainBorder->GetBorder().GetColour() != colour)
    {
        row.mSidechainBorder->GetBorder().WriteColour(colour);
        row.mSidechainBorder->repaint();
    }
}

} // namespace Norvane::JuceNorvaneLib::Widgets
