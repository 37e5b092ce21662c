/*
 * Moves the parameter bindings of registered targets from one repeated parameter block to another
 * when a selector parameter changes. Setup reads the blocks from XML, builds the selector, then
 * registers components and actions, noting for each of their entries which block it falls in.
 * Later, a new selector value becomes a block index, and its distance from the current block,
 * times the block size, shifts the noted entries. The offsets are relative to one shared current
 * index, so the targets have to sit on the same block between selections, and a failed switch puts
 * them back. Signals bracket each switch so that envelope editors can follow it.
 */
#include "Actions/ParamBlockSelector.h"

#include "Actions/BlockPattern.h"
#include "CException.h"
#include "CLog.h"
#include "DeclarativeUI/Builder/AttributeUtils.h"
#include "DeclarativeUI/Builder/SShared.h"
#include "DeclarativeUI/ParametersAttributes.h"
#include "DeclarativeUI/SignalConnector.h"
#include "DeclarativeUI/SignatureTraits.h"
#include "DeclarativeUI/SmartComponent.h"
#include "Widgets/Envelopes/BasicMultiPointEnvelopEditor.h"
#include "XMLUtils.h"
#include "stlutils/StringUtils.h"
#include "xml_tools.h"

#include <algorithm>
#include <climits>
#include <cstdint>

namespace Norvane::JuceNorvaneLib::Actions {

namespace DUI = DeclarativeUI;

namespace {

constexpr std::string_view kTag = "param_block_selector";
constexpr char kQuote = '"';

std::string RequiredTitle(const rapidxml::xml_node<>& node, const DUI::SShared& shared)
{
    const auto* title = node.first_attribute("title");
    XMLUtils::CheckRequiredAttribute(title, __FILE__, __LINE__, "title");
    return shared.ResolveConstants(XmlValueOf(*title));
}

// Holds references only, so the node, the name and the shared state must outlive it; Create uses
// it as a local while all three are alive.
class SelectorReader
{
public:
    SelectorReader(const rapidxml::xml_node<>& node, const std::string& name, DUI::SShared& shared)
        : mNode(node), mName(name), mShared(shared)
    {
    }

    // Gathers blocks from two places, the attributes of the node itself and its direct "block"
    // children, in that order. Each pattern yields one first id and one size.
    std::vector<ParamBlockSelector::Block> ReadBlocks()
    {
        const int start = XMLUtils::GetAttributeValue<int>("start-value", &mNode, nullptr, mShared.mVariables, 1, INT_MAX);
        if (start < 0)
            throw CException(mName + ": invalid start value.", __FILE__, __LINE__);
        // The index is written as a single character and the following one is needed too: 8 gives
        // '8' and '9', whereas 9 would need a character after '9', which is no longer a digit.
        if (start > 8)
            throw CException(mName + ": can't have a start value greater than 8 (the code needs to be changed).",
                             __FILE__, __LINE__);
        const char first = static_cast<char>('0' + start);
        std::vector<ParamBlockSelector::Block> blocks;
        const auto read = [&](const std::string& pattern) {
            // The pattern is read with two consecutive index digits, '1' and '2' for a start value
            // of 1.
            const BlockPattern block = ReadBlockPattern({pattern, mName, kTag, first, static_cast<char>(first + 1), true}, mShared);
            blocks.push_back({block.mFirstId, block.mSize});
        };
        // The attribute may occur several times, and each occurrence may list several patterns
        // separated by commas.
        for (auto found = XMLUtils::FindAttribute(&mNode, "block-start-param"); found; found = found.Next())
            for (const std::string& item : stlutils::SplitAtCommas(XmlValueOf(*found.attribute)))
                read(item);
        // Children with other names are skipped here because ReadTargets handles the target
        // elements. Unlike the attribute on the node, the one on a "block" child is taken whole,
        // without splitting at commas.
        WalkDirectChildren(mNode, [&](const rapidxml::xml_node<>& child) {
            if (XmlNameOf(child) != "block")
                return;
            const auto* pattern = child.first_attribute("block-start-param");
            XMLUtils::CheckRequiredAttribute(pattern, __FILE__, __LINE__, "block-start-param");
            read(XmlValueOf(*pattern));
        });
        if (blocks.empty())
            throw CException(mName + ": param_block_selector needs at least one block-start-param attribute.", __FILE__,
                             __LINE__);
        return blocks;
    }

    bool ReadBool(std::string_view attribute) const
    {
        return XMLUtils::GetBoolAttributeValue(attribute, &mNode, nullptr, false, mShared.mVariables);
    }

    // Must run after the selector has its blocks and settings, since each target added is matched
    // against them at once. The walk decides which children are visited, and names other than the
    // two below are ignored.
    void ReadTargets(ParamBlockSelector& selector, const ChildWalk& walk)
    {
        WalkChildren(walk, mNode, [&](const rapidxml::xml_node<>& child) {
            if (XmlNameOf(child) == "smartcomponent")
                AddComponentTarget(selector, child);
            else if (XmlNameOf(child) == "action")
                AddActionTarget(selector, child);
        });
    }

private:
    void AddComponentTarget(ParamBlockSelector& selector, const rapidxml::xml_node<>& child)
    {
        const std::string title = RequiredTitle(child, mShared);
        const auto found = mShared.mComponents.find(title);
        // A title registered with a null component is treated like an unknown title.
        if (found == mShared.mComponents.end() || found->second == nullptr)
            throw CException(mName + ": smartcomponent " + title + " not found.", __FILE__, __LINE__);
        DUI::SmartComponent* component = found->second;
        const bool includeChildren = XMLUtils::GetBoolAttributeValue("include-children", &child, nullptr, false,
                                                                     mShared.mVariables);
        auto* bound = dynamic_cast<DUI::IViewControlled*>(component);
        // With include-children, a component that binds no parameters itself is accepted as a mere
        // container for its children.
        if (!includeChildren && bound == nullptr)
            throw CException(mName + ": if include-children is false, smartcomponent " + kQuote + title + kQuote +
                                 " must be a IViewControlled.",
                             __FILE__, __LINE__);
        // The component itself is added before the exclude list is read, so that list affects its
        // descendants only.
        if (bound != nullptr)
            selector.AddTarget(title, *bound, component);
        std::vector<std::string> exclude;
        // Constants are resolved before the split, so one constant can expand to several
        // comma-separated names, and again on each single item.
        for (auto found = XMLUtils::FindAttribute(&child, "exclude"); found; found = found.Next())
            for (const std::string& item : stlutils::SplitAtCommas(mShared.ResolveConstants(XmlValueOf(*found.attribute))))
                exclude.push_back(mShared.ResolveConstants(item));
        if (includeChildren)
            selector.AddChildTargets(*component, exclude);
        else if (!exclude.empty())
            throw CException(mName + ": exclude is accepted only if include-children is true", __FILE__, __LINE__);
    }

    // Actions are found by title, so they must already be registered in the shared state when the
    // selector is created.
    void AddActionTarget(ParamBlockSelector& selector, const rapidxml::xml_node<>& child)
    {
        const std::string title = RequiredTitle(child, mShared);
        const auto found = mShared.mActions.find(title);
        if (found == mShared.mActions.end() || found->second == nullptr)
            throw CException(mName + ": action " + title + " not found.", __FILE__, __LINE__);
        auto* bound = dynamic_cast<DUI::IViewControlled*>(found->second);
        if (bound == nullptr)
            throw CException(mName + ": action " + kQuote + title + kQuote + " is not a IViewControlled.", __FILE__,
                             __LINE__);
        if (child.first_attribute("include-children") != nullptr)
            throw CException(mName + ": include-children is not accepted on actions.", __FILE__, __LINE__);
        // Without a component there is no deletion notice to drop this record, so the action has
        // to outlive its use by the selector.
        selector.AddTarget(title, *bound, nullptr);
    }

    const rapidxml::xml_node<>& mNode;
    const std::string& mName;
    DUI::SShared& mShared;
};

} // namespace

std::unique_ptr<ParamBlockSelector> ParamBlockSelector::Create(const rapidxml::xml_node<>& node,
                                                               const std::string& name, DUI::SShared& shared,
                                                               const ChildWalk& walk)
{
    const DUI::SParameterAttribute parameter = DUI::ReadParametersAttributes(&node, name, shared, "param");
    SelectorReader reader(node, name, shared);
    std::vector<Block> blocks = reader.ReadBlocks();
    const Settings settings{reader.ReadBool("param-first-item-none"),
                            reader.ReadBool("ignore-params-outside-block-range")};
    auto selector = std::make_unique<ParamBlockSelector>(name, parameter.mGenerator, parameter.mParamId,
                                                         std::move(blocks), settings);
    // Keeps every later offset within a signed 32-bit integer, as a move spans fewer blocks than
    // the selector has values. The product is taken in 64 bits: a size of 100,000,000 with 16
    // values gives 1,600,000,000 and passes, with 32 values it gives 3,200,000,000 and is refused.
    const std::int64_t items = selector->GetParameterController(static_cast<int>(parameter.mParamId))->GetNbDiscreteValues();
    for (const Block& block : selector->GetBlocks())
        if (static_cast<std::int64_t>(block.mSize) * items > INT32_MAX)
            throw CException(name + ": Block size is way too big, there must be a problem in the parameters you gave.",
                             __FILE__, __LINE__);
    // The attribute is a count while the selector stores the highest index, so 4 becomes 3. Zero
    // or less sets no limit here.
    const int maxBlock = XMLUtils::GetAttributeValue<int>("max-block", &node, nullptr, shared.mVariables, 0, INT_MAX);
    if (maxBlock > 0)
        selector->SetMaxBlock(maxBlock - 1);
    reader.ReadTargets(*selector, walk);
    return selector;
}

// Only the selector parameter is bound to this object; the parameters of the targets stay bound in
// the targets themselves. The signals are registered by name so that they can be connected by name
// later.
ParamBlockSelector::ParamBlockSelector(const std::string& name, DUI::IParameterControllerGenerator* generator,
                                       std::uint32_t selectorParamId, std::vector<Block> blocks, Settings settings)
    : ISmartComponentListener(name), IViewControlled(generator, {selectorParamId}, nullptr),
      mBlocks(std::move(blocks)), mSettings(settings), mSelectorParamId(selectorParamId)
{
    RegisterSignal("BlockUpdated", DUI::SignatureOf<void()>, &mBlockUpdated);
    RegisterSignal("BlockUpdating", DUI::SignatureOf<void(int)>, &mBlockUpdating);
}

ParamBlockSelector::~ParamBlockSelector() = default;

// Finds the block whose half-open range holds the id: with first id 100 and size 10, 109 is inside
// and 110 is not. An empty result means the id lies in none of them.
std::optional<std::size_t> ParamBlockSelector::BlockOf(std::uint32_t id) const
{
    std::optional<std::size_t> found;
    for (std::size_t b = 0; b < mBlocks.size(); ++b)
    {
        // The lower bound is tested first because the ids are unsigned: the subtraction would wrap
        // to a large number for a smaller id.
        if (id < mBlocks[b].mFirstId || id - mBlocks[b].mFirstId >= mBlocks[b].mSize)
            continue;
        // The search goes on after a hit to detect overlapping blocks. An overlap is therefore
        // noticed only when a looked-up id lies in it.
        if (found)
            throw CException(GetListenerName() + ": blocks managed by the same param_block_selector can't overlap !",
                             __FILE__, __LINE__);
        found = b;
    }
    return found;
}

std::string ParamBlockSelector::OutsideError(const std::string& targetName, const std::string& paramName,
                                             std::uint32_t id) const
{
    std::string text = "ParamBlockSelector '" + GetListenerName() + "': Bad parameter in target " + kQuote +
                       targetName + kQuote + ":\n" + "  Got param " + paramName + " (id " + std::to_string(id) +
                       ").\n" + "  But expected a param ";
    // A null controller gives an empty name, so the message can still be built for an id that has
    // no parameter.
    const auto nameOf = [this](std::uint32_t paramId) {
        const auto controller = GetGenerator()->CreateParameterController(paramId, nullptr, nullptr);
        return controller != nullptr ? controller->GetName() : std::string();
    };
    for (std::size_t b = 0; b < mBlocks.size(); ++b)
    {
        const std::uint32_t first = mBlocks[b].mFirstId;
        const std::uint32_t end = first + mBlocks[b].mSize;
        if (b > 0)
            text += "  or ";
        text += "between " + nameOf(first) + " (id " + std::to_string(first) + ") and " + nameOf(end) + " (id " +
                std::to_string(end) + ").\n";
    }
    return text + "  You might want to add " + kQuote + targetName + kQuote +
           " to the exclude list, or check the block-start-param attributes.\n";
}

// Records the block of each entry once, while the target still has its initial ids. After a move
// the ids lie outside these ranges and could not be matched again, so targets must be added before
// the first selection.
void ParamBlockSelector::AddTarget(const std::string& name, DUI::IViewControlled& target,
                                   DUI::SmartComponent* component)
{
    Target record{&target, component, {}};
    for (std::size_t i = 0; i < target.GetNumEntries(); ++i)
    {
        const std::uint32_t id = target.GetParamIdFromIdx(static_cast<int>(i));
        std::optional<std::size_t> block;
        if (id != kNoParam)
        {
            block = BlockOf(id);
            // When outside parameters are ignored, the entry keeps an empty block and stays on its
            // parameter through every selection.
            if (!block && !mSettings.mIgnoreOutside)
                throw CException(OutsideError(name, target.GetParameterControllerAt(i)->GetName(), id), __FILE__,
                                 __LINE__);
        }
        // Pushed for unbound and ignored entries as well, because SelectBlockIndex looks the block
        // up by entry position.
        record.mBlockOfParam.push_back(block);
    }
    // Listening brings the deletion notice that removes the record. It starts after the checks, so
    // a refused target is neither listened to nor recorded.
    if (component != nullptr)
        component->AddListener(this);
    mTargets.push_back(std::move(record));
}

// Walks the whole component tree below the given one, depth first. Names are compared exactly.
void ParamBlockSelector::AddChildTargets(juce::Component& component, const std::vector<std::string>& exclude)
{
    for (int i = 0; i < component.getNumChildComponents(); ++i)
    {
        juce::Component* child = component.getChildComponent(i);
        const std::string name = child->getName().toStdString();
        // Skipping an excluded child also skips everything beneath it.
        if (std::find(exclude.begin(), exclude.end(), name) != exclude.end())
            continue;
        if (auto* bound = dynamic_cast<DUI::IViewControlled*>(child))
            AddTarget(name, *bound, dynamic_cast<DUI::SmartComponent*>(child));
        // Runs for unbound children too, since a plain container may hold bound components.
        AddChildTargets(*child, exclude);
    }
}

// Drops the record before a later selection could use a dangling pointer. Targets added without a
// component, such as actions, are not matched.
void ParamBlockSelector::onSmartComponentDeleted(DUI::SmartComponent* component)
{
    std::erase_if(mTargets, [component](const Target& t) { return t.mComponent == component; });
}

void ParamBlockSelector::onAllGUILoaded()
{
    for (const Target& target : mTargets)
    {
        // The cast yields null for targets without a component as well as for other component
        // types, so both are passed over.
        auto* editor = dynamic_cast<Widgets::BasicMultiPointEnvelopEditor*>(target.mComponent);
        if (editor != nullptr && !DUI::SignalConnector(*this, *editor).Connect("BlockUpdating", "UpdatingParamBlock"))
            throw CException("Cannot connect signal BlockUpdating from ParamBlockSelector to slot UpdatingParamBlock "
                             "from BasicMultiPointEnvelopEditor",
                             __FILE__, __LINE__);
    }
}

// Turns the selector value into a block index. With a leading "none" item, value 0 gives no index,
// 1 gives block 0 and 3 gives block 2; without it the value is the index.
std::optional<int> ParamBlockSelector::BlockIndexOfSelector()
{
    int index = GetParameterController(static_cast<int>(mSelectorParamId))->GetDiscreteIndex();
    if (mSettings.mFirstItemNone)
    {
        if (index == 0)
            return std::nullopt;
        --index;
    }
    return index;
}

void ParamBlockSelector::OnParamValueChanged(std::uint32_t paramId)
{
    if (paramId != mSelectorParamId)
        return;
    // Called by the parameter controllers on a host or widget change: nothing may leave here.
    try
    {
        const std::optional<int> index = BlockIndexOfSelector();
        // Choosing "none" leaves the targets and the current index as they are, so going from
        // block 2 to "none" and back to block 2 moves nothing.
        if (!index || *index == mCurrentBlock)
            return;
        // A negative limit means no limit. An index above the limit is ignored and the targets
        // stay on their present block.
        if (mMaxBlock < 0 || *index <= mMaxBlock)
            SelectBlockIndex(static_cast<unsigned>(*index));
    }
    catch (const std::exception& e)
    {
        CSingleton<CLog>::GetInstance().Log("gui", CLog::Error, GetListenerName(), " [OnParamValueChanged] ", e.what());
    }
}

void ParamBlockSelector::SelectBlockIndex(unsigned index)
{
    // The move is relative: going from block 0 to 3 with size 50 adds 150, and from there to block
    // 1 the delta is -2, which subtracts 100.
    const std::int32_t delta = static_cast<std::int32_t>(index) - mCurrentBlock;
    mBlockUpdating(1);
    // The ids of each target as they were before it moved, to put them back when one refuses.
    std::vector<std::vector<std::uint32_t>> before;
    before.reserve(mTargets.size());
    try
    {
        for (Target& target : mTargets)
        {
            const auto offset = [&](std::size_t i) {
                // Entries the target gained since it was added have no recorded block; like
                // unbound and ignored ones, they get an offset of 0.
                if (i >= target.mBlockOfParam.size() || !target.mBlockOfParam[i])
                    return 0;
                // The product wraps in unsigned arithmetic and the cast restores the sign: -2
                // times 50 becomes 4294967196, then -100. The size check in Create keeps the true
                // value in range.
                return static_cast<int>(static_cast<std::uint32_t>(delta) * mBlocks[*target.mBlockOfParam[i]].mSize);
            };
            // Saved before the move, so that a target failing halfway through its own offset is
            // also among those restored.
            before.push_back(IdsOf(*target.mTarget));
            target.mTarget->OffsetParamIds(offset);
        }
    }
    catch (...)
    {
        // The targets moved so far go back to the current block: left on the new one, the next
        // selection would move them from a block they are not on. A target that refuses its new
        // block still ends the update: an envelope editor told of it would otherwise stop writing
        // its edited point for good.
        for (std::size_t t = 0; t < before.size(); ++t)
            RestoreIds(*mTargets[t].mTarget, before[t]);
        mBlockUpdating(0);
        // The current index has not been changed yet, so it still matches the restored targets
        // when the error reaches the caller.
        throw;
    }
    // Updated before the signals, so a slot that triggers another selection computes its offset
    // from the new block. BlockUpdated is emitted only after a complete switch.
    mCurrentBlock = static_cast<int>(index);
    mBlockUpdating(0);
    mBlockUpdated();
}

// Unbound entries are kept in the list too, so that positions match when RestoreIds writes the ids
// back.
std::vector<std::uint32_t> ParamBlockSelector::IdsOf(const DUI::IViewControlled& target)
{
    std::vector<std::uint32_t> ids;
    ids.reserve(target.GetNumEntries());
    for (std::size_t i = 0; i < target.GetNumEntries(); ++i)
        ids.push_back(target.GetParamIdFromIdx(static_cast<int>(i)));
    return ids;
}

void ParamBlockSelector::RestoreIds(DUI::IViewControlled& target, const std::vector<std::uint32_t>& ids)
{
    // Bound to these ids a moment ago, the target normally takes them back; a refresh that throws
    // again leaves them set all the same, and the other targets must still be put back.
    try
    {
        // Both bounds are checked because the number of entries may have changed since the ids
        // were saved. Entries that still have their old id are not written again.
        for (std::size_t i = 0; i < ids.size() && i < target.GetNumEntries(); ++i)
            if (target.GetParamIdFromIdx(static_cast<int>(i)) != ids[i])
                target.SetParamIdForIndex(i, ids[i], false);
        target.RefreshAllParameters();
    }
    catch (const std::exception& e)
    {
        CSingleton<CLog>::GetInstance().Log("gui", CLog::Error, GetListenerName(), " [SelectBlockIndex] ", e.what());
    }
}

} // namespace Norvane::JuceNorvaneLib::Actions
