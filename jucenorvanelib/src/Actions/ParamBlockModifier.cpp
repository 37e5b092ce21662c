/*
 * Resets, copies, cuts and swaps whole blocks of parameters, such as the settings of one slot
 * among several alike. Create runs a ModifierReader over the XML node, which yields the blocks,
 * their ignore lists, their groups and the flat list of parameter ids handed to the base class. At
 * run time each slot checks its indices, turns them into a group and a multiplier through Select,
 * and works through that group's blocks inside one undo transaction. With one group the index
 * steps through consecutive blocks; with several it picks the group.
 */
#include "Actions/ParamBlockModifier.h"

#include "Actions/BlockPattern.h"
#include "Preset/ScopedUndoTransaction.h"
#include "CException.h"
#include "CLog.h"
#include "DeclarativeUI/Builder/AttributeUtils.h"
#include "DeclarativeUI/Builder/SShared.h"
#include "DeclarativeUI/ParametersAttributes.h"
#include "DeclarativeUI/SignatureTraits.h"
#include "XMLUtils.h"
#include "stlutils/StringUtils.h"
#include "xml_tools.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstring>
#include <string_view>

namespace Norvane::JuceNorvaneLib::Actions {

namespace DUI = DeclarativeUI;

// The source file the description's faults name.
constexpr const char* kModifierSource = "jucenorvanelib/src/actions/ParamBlockModifier";

namespace {

constexpr std::string_view kTag = "param_block_modifier";
// RegisterSignalImpl accepts just these names, and Emit is called with the same spellings. Emit
// ignores a name it does not find, so a mismatch between the two would go unnoticed.
constexpr std::array<std::string_view, 4> kSignalNames = {"BeforePaste", "AfterPaste", "BeforeSwap", "AfterSwap"};

CLog& Log()
{
    return CSingleton<CLog>::GetInstance();
}

// The comma-separated items as written; an empty value has none and a trailing comma adds none.
std::vector<std::string> PatternItems(const std::string& value)
{
    // The call to back() relies on SplitAtCommas returning at least one item, even for an empty
    // value.
    auto items = stlutils::SplitAtCommas(value);
    if (items.back().empty())
        items.pop_back();
    return items;
}

// What Create gathers before anything is built.
class ModifierReader
{
public:
    // The reader keeps references to its arguments, so it must not outlive the call that supplies
    // them. Create uses it as a local.
    ModifierReader(const rapidxml::xml_node<>& node, const std::string& name, DUI::SShared& shared)
        : mNode(node), mName(name), mShared(shared),
          mStyle(shared.GetStyle(XMLUtils::FindAttribute(&node, "predefined-style").attribute))
    {
    }

    void ReadIndices()
    {
        mStart = XMLUtils::GetAttributeValue<int>("start-value", &mNode, nullptr, mShared.mVariables, 1, INT_MAX);
        mAlphabetical = XMLUtils::GetBoolAttributeValue("use-alphabetical-index", &mNode, nullptr, false,
                                                        mShared.mVariables);
        if (mStart < 0)
            throw CException(mName + ": invalid start value.", kModifierSource, __LINE__);
        // Numeric indices are single characters and the one after the start is needed as well. A
        // start of 8 gives '8' and '9'; a start of 9 would need a character beyond the digits.
        if (!mAlphabetical && mStart > 8)
            throw CException(mName + ": can't have a start value greater than 8 (the code needs to be changed).",
                             kModifierSource, __LINE__);
    }

    void ReadPatterns()
    {
        // Patterns are appended in reading order, and that position is what "first-param-block-1",
        // "first-param-block-2" and so on refer to in a group.
        for (auto found = XMLUtils::FindAttribute(&mNode, "block-start-param"); found; found = found.Next())
            for (const std::string& item : PatternItems(XmlValueOf(*found.attribute)))
                ReadBlockStartParam(item);
        // An ignore list is matched against the patterns read so far. Those from the node's
        // attributes are already there, but a "block" child has to be read before a list that
        // names it.
        WalkDirectChildren(mNode, [this](const rapidxml::xml_node<>& child) {
            const std::string_view tag = XmlNameOf(child);
            if (tag == "block")
            {
                const auto* pattern = child.first_attribute("block-start-param");
                XMLUtils::CheckRequiredAttribute(pattern, kModifierSource, __LINE__, "block-start-param", mName);
                ReadBlockStartParam(XmlValueOf(*pattern));
            }
            else if (tag == "copy_ignore" || tag == "swap_ignore")
                ReadIgnoreList(child, tag == "copy_ignore");
        });
        if (mBlocks.empty())
            throw CException(mName + ": param_block_modifier needs at least one block-start-param attribute.",
                             kModifierSource, __LINE__);
    }

    void ReadSizes()
    {
        mMaxBlock = XMLUtils::GetRequiredAttributeValue<int>("max-block", &mNode, nullptr, mShared.mVariables, INT_MAX,
                                                             mName);
        // Without the attribute mBlockSize stays at -1, and each block is then handled at its own
        // full size.
        if (XMLUtils::FindAttributeOrStyle("block-size", &mNode, mStyle) != nullptr)
            // A negative size is read as the whole block, as the parameter list is built then.
            mBlockSize = std::max(-1, XMLUtils::GetAttributeValue<int>("block-size", &mNode, mStyle,
                                                                        mShared.mVariables, -1, INT_MAX));
    }

    void ReadGroups(const ChildWalk& walk)
    {
        WalkChildren(walk, mNode, [this](const rapidxml::xml_node<>& child) {
            if (XmlNameOf(child) == "group")
                ReadGroupAttributes(child);
        });
        // Without any "group" child, all blocks form a single group, and an index then selects a
        // repetition of them instead of a group.
        if (mGroups.empty())
            mGroups.push_back(mBlocks);
        // Paste and swap pair the blocks of two groups by position.
        for (const auto& group : mGroups)
            if (group.size() != mGroups.front().size())
                throw CException(mName + ": every group must name the same number of blocks.", kModifierSource,
                                 __LINE__);
    }

    std::vector<std::uint32_t> ParameterList() const
    {
        // The size may be smaller than a block but not larger: for blocks of 12 parameters, 8
        // handles the first eight and leaves four untouched, while 16 throws.
        if (mBlockSize >= 0)
            for (const auto& block : mBlocks)
                if (block.mSize < static_cast<std::uint32_t>(mBlockSize))
                    throw CException(mName + ": param_block_modifier block-size is greater than the size of the block",
                                     kModifierSource, __LINE__);
        std::vector<std::uint32_t> ids;
        // The sum is made in 64 bits, so an id past the 32-bit range is caught here instead of
        // wrapping round to a small one that looks valid.
        const auto add = [&](std::uint64_t id) {
            if (id >= DUI::IViewControlled::kNoParam)
                throw CException(mName + ": the blocks run past the last parameter id.", kModifierSource, __LINE__);
            ids.push_back(static_cast<std::uint32_t>(id));
        };
        const bool several = mGroups.size() > 1;
        for (const auto& group : mGroups)
            for (const auto& block : group)
            {
                const std::uint64_t count = HandledCount(block);
                // With several groups each block already stands for one place, so it is listed
                // once. A single group is repeated: first id 100, size 10, four handled parameters
                // and a "max-block" of 3 give 100-103, 110-113 and 120-123.
                const std::uint64_t blocks = several ? 1 : static_cast<std::uint64_t>(std::max(mMaxBlock, 0));
                for (std::uint64_t i = 0; i < blocks; ++i)
                    for (std::uint64_t j = 0; j < count; ++j)
                        add(block.mFirstId + i * block.mSize + j);
            }
        return ids;
    }

    std::vector<ParamBlockModifier::Group> TakeGroups() { return std::move(mGroups); }
    // A "max-block" of 4 allows indices 0 to 3. Zero or less gives -1, with which IsValidIndex
    // refuses every index.
    int MaxIndex() const { return mMaxBlock > 0 ? mMaxBlock - 1 : -1; }
    int BlockSize() const { return mBlockSize; }

private:
    std::uint64_t HandledCount(const ParamBlockModifier::Block& block) const
    {
        return mBlockSize < 0 ? block.mSize : static_cast<std::uint64_t>(mBlockSize);
    }

    char IndexCharacter(int offset) const
    {
        // With a start of 1, offsets 0 and 1 give '1' and '2'. The alphabetical form does not use
        // the start value and gives 'A' and 'B'.
        return static_cast<char>((mAlphabetical ? 'A' : '0' + mStart) + offset);
    }

    void ReadBlockStartParam(const std::string& pattern)
    {
        const bool sized = XMLUtils::FindAttributeOrStyle("block-size", &mNode, mStyle) != nullptr;
        const BlockPattern block = ReadBlockPattern(
            {pattern, mName, kTag, IndexCharacter(0), IndexCharacter(1), !sized, kModifierSource}, mShared);
        mBlocks.push_back({block.mFirstId, block.mSize, {}, {}});
        mPatterns.push_back(pattern);
        mTemplates.push_back(block.mTemplate);
    }

    void CheckMacroFree() const
    {
        if (mShared.mConstants.contains(kBlockMacro))
            throw CException(mName + ": macro BLOCK_IDX is already defined. Can't use param_block_modifier :(",
                             kModifierSource, __LINE__);
    }

    void ReadIgnoreList(const rapidxml::xml_node<>& ignore, bool copy)
    {
        const auto* patternAttribute = ignore.first_attribute("block-start-param");
        XMLUtils::CheckRequiredAttribute(patternAttribute, kModifierSource, __LINE__, "block-start-param");
        CheckMacroFree();
        std::string resolved;
        {
            // The macro is set only within this scope, because a different value is put in its
            // place for the parameter names below.
            ScopedBlockMacro macro(mShared, BlockMacroText(mShared));
            resolved = mShared.ResolveConstants(XmlValueOf(*patternAttribute));
        }
        std::size_t k = 0;
        // The name may match a pattern as written or its template form, and the first match wins.
        // Reaching the end of the list means that no block has that name.
        while (k < mPatterns.size() && mPatterns[k] != resolved && mTemplates[k] != resolved)
            ++k;
        if (k == mPatterns.size())
            throw CException(resolved + " is not a valid param name", kModifierSource, __LINE__);
        // Several ignore elements for the same block add to one list, so the check for an empty
        // list below looks at the total.
        auto& list = copy ? mBlocks[k].mCopyIgnore : mBlocks[k].mSwapIgnore;
        {
            ScopedBlockMacro macro(mShared, std::to_string(mStart));
            WalkDirectChildren(ignore, [&](const rapidxml::xml_node<>& child) {
                if (XmlNameOf(child) != "multiple_params")
                    return;
                const auto* param = child.first_attribute("param");
                XMLUtils::CheckRequiredAttribute(param, kModifierSource, __LINE__, "param");
                bool internal = false;
                list.push_back(DUI::ResolveParamId(mName, mShared, mShared.ResolveConstants(XmlValueOf(*param)), internal));
            });
        }
        if (list.empty())
            throw CException("No parameters found to add to the list of parameters to ignore", kModifierSource,
                             __LINE__);
        // Pasting and swapping look ids up with a binary search, which needs ascending order.
        std::sort(list.begin(), list.end());
    }

    void ReadGroupAttributes(const rapidxml::xml_node<>& groupNode)
    {
        ParamBlockModifier::Group group;
        // Numbering starts at 1 and stops at the first missing or empty attribute: with 1, 2 and 4
        // present, the group gets two blocks. Number k takes its size and ignore lists from the
        // k-th pattern's block.
        for (std::size_t k = 1;; ++k)
        {
            const std::string value = XMLUtils::GetStringAttribute(mShared, "first-param-block-" + std::to_string(k),
                                                                   &groupNode, mStyle, "");
            if (value.empty())
                break;
            if (k > mBlocks.size())
                throw CException(mName + ": a group names more blocks than there are block-start-param patterns (" +
                                     std::to_string(mBlocks.size()) + ").",
                                 kModifierSource, __LINE__);
            bool internal = false;
            const std::uint32_t id = DUI::ResolveParamId(mName, mShared, value, internal);
            ParamBlockModifier::Block block = mBlocks[k - 1];
            // The ignored ids move along with the block: from first id 40 to 100, an ignored 43
            // becomes 103. For a move to a lower id the unsigned difference wraps, and adding it
            // wraps back, so moving from 40 to 10 turns 43 into 13.
            const std::uint32_t shift = id - block.mFirstId;
            for (auto* list : {&block.mCopyIgnore, &block.mSwapIgnore})
                for (std::uint32_t& ignored : *list)
                    ignored += shift;
            block.mFirstId = id;
            group.push_back(std::move(block));
        }
        mGroups.push_back(std::move(group));
    }

    const rapidxml::xml_node<>& mNode;
    const std::string& mName;
    DUI::SShared& mShared;
    const rapidxml::xml_node<>* mStyle;
    int mStart = 1;
    bool mAlphabetical = false;
    int mMaxBlock = 0;
    int mBlockSize = -1;
    std::vector<ParamBlockModifier::Block> mBlocks;
    // Patterns and templates run parallel to mBlocks: entry k of each belongs to the same block,
    // so the three must grow together.
    std::vector<std::string> mPatterns;
    std::vector<std::string> mTemplates;
    std::vector<ParamBlockModifier::Group> mGroups;
};

} // namespace

std::unique_ptr<ParamBlockModifier> ParamBlockModifier::Create(const rapidxml::xml_node<>& node,
                                                               const std::string& name, DUI::SShared& shared,
                                                               IUndoSystem* undo, const ChildWalk& walk)
{
    ModifierReader reader(node, name, shared);
    // The order matters: patterns need the index characters, the size check and the groups need
    // the blocks, and ignore lists must be complete before ReadGroups copies the blocks into
    // groups.
    reader.ReadIndices();
    reader.ReadPatterns();
    reader.ReadSizes();
    reader.ReadGroups(walk);
    // The ids are computed first because TakeGroups moves the groups out of the reader and leaves
    // nothing to list.
    const std::vector<std::uint32_t> ids = reader.ParameterList();
    return std::make_unique<ParamBlockModifier>(name, shared.mControllerGenerator, ids, reader.TakeGroups(),
                                                Settings{reader.MaxIndex(), reader.BlockSize(), undo});
}

// The flag mSeveralGroups reads the member mGroups, since the parameter has been moved from by
// then. Members are initialised in declaration order, so mGroups has to be declared before the
// flag.
ParamBlockModifier::ParamBlockModifier(const std::string& name, DUI::IParameterControllerGenerator* generator,
                                       const std::vector<std::uint32_t>& paramIds, std::vector<Group> groups,
                                       Settings settings)
    : ISmartComponentListener(name), IViewControlled(generator, paramIds, nullptr), mGroups(std::move(groups)),
      mSeveralGroups(mGroups.size() > 1), mSettings(settings)
{
    RegisterSlot("ResetBlock", DUI::SignatureOf<void(int)>, std::function<void(int)>([this](int i) { ResetBlock(i); }));
    RegisterSlot("CutPasteBlock", DUI::SignatureOf<void(int, int)>,
                 std::function<void(int, int)>([this](int s, int d) { CutPasteBlock(s, d); }));
    RegisterSlot("CopyPasteBlock", DUI::SignatureOf<void(int, int)>,
                 std::function<void(int, int)>([this](int s, int d) { CopyPasteBlock(s, d); }));
    RegisterSlot("SwapBlock", DUI::SignatureOf<void(int, int)>,
                 std::function<void(int, int)>([this](int l, int r) { SwapBlock(l, r); }));
}

ParamBlockModifier::~ParamBlockModifier() = default;

// Signals are created on first request, and a repeated request reuses the existing object, so
// earlier connections stay. Names outside kSignalNames return false.
bool ParamBlockModifier::RegisterSignalImpl(const std::string& name)
{
    if (std::find(kSignalNames.begin(), kSignalNames.end(), name) == kSignalNames.end())
        return false;
    auto& signal = mSignals[name];
    if (signal == nullptr)
        signal = std::make_unique<boost::signals2::signal<void()>>();
    RegisterSignal(name, DUI::SignatureOf<void()>, signal.get());
    return true;
}

// Runs the body of a slot and logs what it throws, so that no exception reaches the caller. The
// work may throw only types derived from std::exception, because noexcept turns any other into
// termination.
template <class Work>
void ParamBlockModifier::Guarded(const char* slot, Work&& work) noexcept
{
    try
    {
        work();
    }
    catch (const std::exception& e)
    {
        Log().Log("gui", CLog::Error, GetListenerName(), " [", slot, "] ", e.what());
    }
}

// A group index past the groups is refused like any other: the slots come from clicks, and a
// throw would leave them into the toolkit.
bool ParamBlockModifier::IsValidIndex(int index) const
{
    if (index < 0 || index > mSettings.mMaxIndex)
    {
        Log().Log("gui", CLog::Error, "Trying to reset slot: ", index, " whereas mMaxIndex=", mSettings.mMaxIndex);
        return false;
    }
    // Select indexes the groups unchecked, so this second limit is needed: with a "max-block" of 4
    // and two groups, index 2 passes the first test and is stopped here.
    if (mSeveralGroups && static_cast<std::size_t>(index) >= mGroups.size())
    {
        Log().Log("gui", CLog::Error, "Trying to reset slot: ", index, " whereas there are ", mGroups.size(),
                  " groups");
        return false;
    }
    return true;
}

// Expects an index that IsValidIndex has accepted. Index 2 gives the third group with multiplier 0
// when there are several, or the only group with multiplier 2.
ParamBlockModifier::Selection ParamBlockModifier::Select(int index) const
{
    if (mSeveralGroups)
        return {&mGroups[static_cast<std::size_t>(index)], 0};
    return {&mGroups.front(), static_cast<std::uint32_t>(index)};
}

// This must agree with the reader's method of the same name, which decided the ids registered with
// the base class.
std::uint32_t ParamBlockModifier::HandledCount(const Block& block) const
{
    return mSettings.mBlockSize < 0 ? block.mSize : static_cast<std::uint32_t>(mSettings.mBlockSize);
}

// A parameter without a default keeps its value. A data parameter is given a null block in place
// of a default number.
void ParamBlockModifier::ResetParameter(std::uint32_t id)
{
    DUI::IParameterController* controller = GetParameterController(static_cast<int>(id));
    if (!controller->HasDefaultValue())
        return;
    if (controller->IsDataParameter())
        SetParamDataById(static_cast<int>(id), nullptr, true);
    else
        SetParamValueById(static_cast<int>(id), true, controller->GetDefaultValue());
}

void ParamBlockModifier::CopyParameter(std::uint32_t from, std::uint32_t to)
{
    DUI::IParameterController* source = GetParameterController(static_cast<int>(from));
    if (!source->IsDataParameter())
    {
        SetParamValueById(static_cast<int>(to), true, source->GetValue());
        return;
    }
    const DataBlock view = source->GetDataValue();
    const auto* bytes = static_cast<const std::uint8_t*>(view.mData);
    // The bytes are copied before the write, so the data passed on does not depend on the source's
    // own buffer. A null pointer gives an empty copy whatever size the view reports.
    const std::vector<std::uint8_t> copy(bytes, bytes + (bytes != nullptr ? view.mSize : 0));
    const DataBlock data{copy.data(), static_cast<std::uint32_t>(copy.size())};
    SetParamDataById(static_cast<int>(to), &data, true);
}

void ParamBlockModifier::Emit(const std::string& name)
{
    const auto found = mSignals.find(name);
    if (found != mSignals.end() && found->second != nullptr)
        (*found->second)();
}

void ParamBlockModifier::ResetBlock(int index)
{
    Guarded("ResetBlock", [&] {
        if (!IsValidIndex(index))
            return;
        const Selection selection = Select(index);
        // The transaction opens after the index check, so a refused index starts none, and it
        // spans all blocks of the group.
        ScopedUndoTransaction transaction(mSettings.mUndo, "Reset Block");
        for (const Block& block : *selection.mGroup)
        {
            // The step is the block's full size even if fewer parameters are handled: first id
            // 100, size 10 and index 2 start at 120.
            const std::uint32_t base = block.mFirstId + block.mSize * selection.mMultiplier;
            for (std::uint32_t j = 0; j < HandledCount(block); ++j)
                ResetParameter(base + j);
        }
    });
}

void ParamBlockModifier::CopyPasteBlock(int sourceIndex, int destinationIndex)
{
    Guarded("CopyPasteBlock", [&] { PasteBlock(sourceIndex, destinationIndex, false); });
}

void ParamBlockModifier::CutPasteBlock(int sourceIndex, int destinationIndex)
{
    Guarded("CutPasteBlock", [&] { PasteBlock(sourceIndex, destinationIndex, true); });
}

// Copies block by block, pairing source and destination by position, which works because
// ReadGroups made the groups equally long. Only a plain copy emits the paste signals.
void ParamBlockModifier::PasteBlock(int sourceIndex, int destinationIndex, bool cut)
{
    if (!IsValidIndex(sourceIndex) || !IsValidIndex(destinationIndex))
        return;
    // Equal indices are refused because a cut would copy the block onto itself and then reset it,
    // losing its values.
    if (sourceIndex == destinationIndex)
    {
        Log().Log("gui", CLog::Error, "inSrcIdx: ", sourceIndex, "must be different than inDestIdx:", destinationIndex);
        return;
    }
    const Selection source = Select(sourceIndex);
    const Selection destination = Select(destinationIndex);
    ScopedUndoTransaction transaction(mSettings.mUndo, cut ? "Cut/Paste Block" : "Copy/Paste Block");
    // Emitting before the first read means that changes a receiver makes to the source are
    // included in the copy.
    if (!cut)
        Emit("BeforePaste");
    for (std::size_t k = 0; k < source.mGroup->size(); ++k)
    {
        const Block& s = (*source.mGroup)[k];
        const Block& d = (*destination.mGroup)[k];
        const std::uint32_t from = s.mFirstId + s.mSize * source.mMultiplier;
        const std::uint32_t to = d.mFirstId + d.mSize * destination.mMultiplier;
        for (std::uint32_t j = 0; j < HandledCount(s); ++j)
        {
            // Ignore lists hold ids of the block's first repetition, so the test uses mFirstId and
            // not the source base. With first id 100, size 10 and source index 2, an ignored 103
            // holds back parameter 123.
            if (!std::binary_search(s.mCopyIgnore.begin(), s.mCopyIgnore.end(), s.mFirstId + j))
                CopyParameter(from + j, to + j);
            // The reset has to follow the copy of the same parameter, or the default would be what
            // gets pasted. It also applies to parameters that the ignore list held back.
            if (cut)
                ResetParameter(from + j);
        }
    }
    if (!cut)
        Emit("AfterPaste");
}

void ParamBlockModifier::SwapBlock(int leftIndex, int rightIndex)
{
    Guarded("SwapBlock", [&] {
        if (!IsValidIndex(leftIndex) || !IsValidIndex(rightIndex))
            return;
        if (leftIndex == rightIndex)
        {
            Log().Log("gui", CLog::Error, "inLIdx: ", leftIndex, "must be different than inRIdx:", rightIndex);
            return;
        }
        const Selection left = Select(leftIndex);
        const Selection right = Select(rightIndex);
        // One write still to be made: the target id with either a number or its own copy of the
        // bytes.
        struct Pending
        {
            std::uint32_t mId;
            float mValue;
            std::vector<std::uint8_t> mData;
        };
        std::vector<Pending> values, data;
        // Reads one parameter and files it under the id that will receive it, without writing yet.
        // If the left side were written first, its old value would be gone before the right side
        // could take it.
        const auto record = [&](std::uint32_t from, std::uint32_t to) {
            DUI::IParameterController* source = GetParameterController(static_cast<int>(from));
            if (!source->IsDataParameter())
            {
                values.push_back({to, source->GetValue(), {}});
                return;
            }
            const DataBlock view = source->GetDataValue();
            const auto* bytes = static_cast<const std::uint8_t*>(view.mData);
            data.push_back({to, 0.0f, {bytes, bytes + (bytes != nullptr ? view.mSize : 0)}});
        };
        ScopedUndoTransaction transaction(mSettings.mUndo, "Swap Blocks");
        // Receivers run before the values are recorded, so whatever they change takes part in the
        // swap.
        Emit("BeforeSwap");
        for (std::size_t k = 0; k < left.mGroup->size(); ++k)
        {
            const Block& l = (*left.mGroup)[k];
            const Block& r = (*right.mGroup)[k];
            const std::uint32_t leftBase = l.mFirstId + l.mSize * left.mMultiplier;
            const std::uint32_t rightBase = r.mFirstId + l.mSize * right.mMultiplier;
            for (std::uint32_t j = 0; j < HandledCount(l); ++j)
            {
                // One test on the left block's list decides for the pair, so an ignored offset
                // stays as it is on both sides.
                if (std::binary_search(l.mSwapIgnore.begin(), l.mSwapIgnore.end(), l.mFirstId + j))
                    continue;
                record(leftBase + j, rightBase + j);
                record(rightBase + j, leftBase + j);
            }
        }
        // Writing starts once both sides are fully recorded: 0.2 on the left and 0.7 on the right
        // were stored as 0.7 for the left id and 0.2 for the right. Numbers go first, then data
        // blocks.
        for (const Pending& p : values)
            SetParamValueById(static_cast<int>(p.mId), false, p.mValue);
        for (const Pending& p : data)
        {
            // The block only points into the recorded bytes, which live in the list until the slot
            // ends.
            const DataBlock block{p.mData.data(), static_cast<std::uint32_t>(p.mData.size())};
            SetParamDataById(static_cast<int>(p.mId), &block, false);
        }
        Emit("AfterSwap");
    });
}

} // namespace Norvane::JuceNorvaneLib::Actions
