/*
 * Expands a short parameter description into a full id list, then copies values from chosen blocks
 * into an in-memory clipboard and writes them back into other blocks. Slots are the usual way in:
 * the copy slots empty the clipboard count first, CopyAtIndex appends one block at a time, and the
 * paste paths divide the count by the block size to learn how many whole blocks are held. The
 * clipboard is either floats or byte vectors, chosen once by the options. A paste may be wrapped
 * in an undo transaction, which has to be opened before the first value is written and closed
 * after the last.
 */
#include "Actions/ParamCopier.h"

#include "CException.h"
#include "CLog.h"
#include "DeclarativeUI/Builder/SShared.h"
#include "DeclarativeUI/ParametersAttributes.h"
#include "DeclarativeUI/SignatureTraits.h"
#include "Preset/IPresetManager.h"
#include "Preset/IUndoSystem.h"
#include "xml_tools.h"

#include <cstdlib>
#include <cstring>

namespace Norvane::JuceNorvaneLib::Actions {

namespace DUI = DeclarativeUI;

namespace {

const char* RawAttribute(const rapidxml::xml_node<>& node, std::string_view name)
{
    const auto* attribute = FindXmlAttribute(&node, name);
    return attribute == nullptr ? nullptr : attribute->value();
}

int IntAttribute(const rapidxml::xml_node<>& node, std::string_view name)
{
    // A missing attribute and text that is no number both give 0. The text is read up to its
    // terminator, so the document must have been parsed with terminated strings, as rapidxml does
    // by default.
    const char* text = RawAttribute(node, name);
    return text == nullptr ? 0 : std::atoi(text);
}

bool FlagAttribute(const rapidxml::xml_node<>& node, std::string_view name)
{
    // Only a value that reads as 1 sets the flag: "true" and "2" both leave it off.
    return IntAttribute(node, name) == 1;
}

CLog& Log()
{
    return CSingleton<CLog>::GetInstance();
}

} // namespace

// Expects the list already expanded as Create builds it: S selectors, S * P block parameters, one
// position. Nothing here checks that length, so another caller has to keep to it.
ParamCopier::ParamCopier(const std::string& name, DUI::IParameterControllerGenerator* generator,
                         const std::vector<std::uint32_t>& paramIds, int selectorsCount, int blockSize,
                         Options options, IPresetManager* presetManager)
    : IViewControlled(generator, paramIds, nullptr),
      ISmartComponentListener(name),
      mOptions(std::move(options)),
      mSelectorsCount(selectorsCount),
      mBlockSize(blockSize),
      mParamIds(paramIds),
      mPresetManager(presetManager)
{
    RegisterSignal("CopySignal", DUI::SignatureOf<void(int)>, &mCopySignal);
    RegisterSignal("PasteSignal", DUI::SignatureOf<void(int)>, &mPasteSignal);
    RegisterSignal("CopySignalVoid", DUI::SignatureOf<void()>, &mCopySignalVoid);
    RegisterSignal("PasteSignalVoid", DUI::SignatureOf<void()>, &mPasteSignalVoid);
    using Void = std::function<void()>;
    using Int = std::function<void(int)>;
    // mOptions is read when the slot runs, not when it is registered.
    RegisterSlot("Copy", DUI::SignatureOf<void()>, Void([this] { Copy(mOptions.mReset); }));
    RegisterSlot("CopyAsReset", DUI::SignatureOf<void()>, Void([this] { Copy(true); }));
    RegisterSlot("Paste", DUI::SignatureOf<void()>, Void([this] { Paste(); }));
    // The transaction is opened before the paste so that the values written by this first paste
    // belong to it; "PasteLast" mirrors this by closing only after its own paste.
    RegisterSlot("PasteFirst", DUI::SignatureOf<void()>, Void([this] {
                     BeginPasteTransaction();
                     Paste();
                 }));
    RegisterSlot("PasteLast", DUI::SignatureOf<void()>, Void([this] {
                     Paste();
                     EndPasteTransaction();
                 }));
    // CopyAtIndex appends, so the slot sets the count back to 0 first. Two calls in a row
    // therefore leave just the second block in the clipboard, whereas Copy gathers all selected
    // blocks.
    RegisterSlot("CopyAtIndex", DUI::SignatureOf<void(int)>, Int([this](int b) {
                     mClipboardCount = 0;
                     CopyAtIndex(b, mOptions.mReset, true);
                 }));
    RegisterSlot("CopyAtIndexAsReset", DUI::SignatureOf<void(int)>, Int([this](int b) {
                     mClipboardCount = 0;
                     CopyAtIndex(b, true, true);
                 }));
    RegisterSlot("PasteAtIndex", DUI::SignatureOf<void(int)>, Int([this](int b) { PasteAtIndex(b, true); }));
    // Room for all S blocks at once. Both factors are widened before the multiplication so that it
    // is not done in int. The clipboard of the other kind stays empty.
    const auto size = static_cast<std::size_t>(selectorsCount) * static_cast<std::size_t>(blockSize);
    if (mOptions.mIsData)
        mDataClipboard.resize(size);
    else
        mFloatClipboard.resize(size);
}

ParamCopier::~ParamCopier()
{
    // The slots capture this, so incoming connections are dropped before the rest goes. The test
    // below matters: without an open transaction, EndPasteTransaction would fall back on the
    // preset manager's undo system and end one this copier did not begin.
    DisconnectIncoming();
    if (mOpenTransaction != nullptr)
        EndPasteTransaction();
}

std::unique_ptr<ParamCopier> ParamCopier::Create(const rapidxml::xml_node<>& node, const std::string& name,
                                                 DUI::SShared& shared, IPresetManager* presetManager)
{
    const DUI::SParameterAttribute attributes = DUI::ReadParametersAttributes(&node, name, shared, "param");
    const int selectors = IntAttribute(node, "selectors_count");
    const int jump = IntAttribute(node, "jump");
    Options options;
    options.mIsData = FlagAttribute(node, "is_data");
    options.mReset = FlagAttribute(node, "reset");
    options.mPasteInSelected = FlagAttribute(node, "paste-in-selected");
    options.mNotEmpty = FlagAttribute(node, "not-empty");
    if (const char* transaction = RawAttribute(node, "transaction_name"))
        options.mTransactionName = transaction;

    const std::vector<std::uint32_t>& ids = attributes.mParamIds;
    // A negative count would size the clipboard from a wrapped number.
    if (selectors < 0)
        throw CException("[ParamCopier] selectors_count must not be negative: " + std::to_string(selectors),
                         __FILE__, __LINE__);
    // The description gives the S selectors, the first and last id of the first block, and the
    // position parameter, hence S + 3. The indexing below relies on this check.
    if (ids.size() != static_cast<std::size_t>(selectors) + 3)
        throw CException("[ParamCopier] invalid number of parameters :" + std::to_string(ids.size()), "Create", 262);
    const std::uint32_t first = ids[static_cast<std::size_t>(selectors)];
    const std::uint32_t last = ids[static_cast<std::size_t>(selectors) + 1];
    // On unsigned ids a last id before the first gives a block of about four billion parameters.
    if (last < first)
        throw CException("[ParamCopier] the last parameter of the first block comes before its first: "
                             + std::to_string(last) + " < " + std::to_string(first),
                         __FILE__, __LINE__);
    // Both ends belong to the block. Ids 100 to 103 give a block size of 4, and with a jump of 2 a
    // stride of 6, so the second block starts at 106.
    const std::uint32_t blockSize = last - first + 1;
    const std::uint32_t stride = static_cast<std::uint32_t>(jump) + blockSize;

    std::vector<std::uint32_t> list(ids.begin(), ids.begin() + selectors);
    for (int b = 0; b < selectors; ++b)
        for (std::uint32_t j = 0; j < blockSize; ++j)
            list.push_back(first + static_cast<std::uint32_t>(b) * stride + j);
    // The position parameter goes last because Paste and BeginPasteTransaction find it with
    // mParamIds.back().
    list.push_back(ids.back());
    return std::make_unique<ParamCopier>(name, attributes.mGenerator, list, selectors, static_cast<int>(blockSize),
                                         std::move(options), presetManager);
}

std::uint32_t ParamCopier::IdAt(std::size_t position) const
{
    // Asks the binding for the id at this place in the list instead of reading mParamIds.
    return GetParamIdFromIdx(static_cast<int>(position));
}

float ParamCopier::ValueAt(std::size_t position)
{
    // Selectors fill the first S places of the list, so for a position below S this is the
    // selector value of the block with that number.
    return GetParameterController(static_cast<int>(IdAt(position)))->GetValue();
}

void ParamCopier::Copy(bool asReset)
{
    // Selected blocks are packed one after another from the start of the clipboard, whatever their
    // numbers: with blocks 1 and 3 selected, block 3 becomes the second stored block.
    // CopySignalVoid is emitted once at the end, also when no block was selected.
    mClipboardCount = 0;
    for (int b = 0; b < mSelectorsCount; ++b)
        if (ValueAt(static_cast<std::size_t>(b)) == 1.0f)
            CopyAtIndex(b, asReset, false);
    mCopySignalVoid();
}

// A block outside the list would read the first bound parameter P times into the clipboard.
void ParamCopier::CopyAtIndex(int block, bool asReset, bool emitVoid)
{
    if (block < 0 || block >= mSelectorsCount)
    {
        Log().Log("gui", CLog::Error, "[ParamCopier] ", GetListenerName(), ": no block ", block, " to copy");
        return;
    }
    // Skips the selectors, then the earlier blocks: with 4 selectors and blocks of 3, block 2
    // starts at position 4 + 2 * 3 = 10.
    const auto base = static_cast<std::size_t>(mSelectorsCount) + static_cast<std::size_t>(block * mBlockSize);
    // The first parameter that cannot be copied ends the block, and neither signal below is
    // emitted for it.
    for (int j = 0; j < mBlockSize; ++j)
        if (!CopyParameter(IdAt(base + static_cast<std::size_t>(j)), asReset))
            return;
    mCopySignal(block);
    if (emitVoid)
        mCopySignalVoid();
}

bool ParamCopier::CopyParameter(std::uint32_t id, bool asReset)
{
    DUI::IParameterController* controller = GetParameterController(static_cast<int>(id));
    // The count doubles as the index of the next free entry, and moves on only after a successful
    // copy.
    const auto slot = static_cast<std::size_t>(mClipboardCount);
    if (mOptions.mIsData)
    {
        if (!controller->IsDataParameter() || slot >= mDataClipboard.size())
            return false;
        const DUI::IParameterController::DataView data = controller->GetDataValue();
        if (data.mSize > kMaxDataSize)
        {
            // Logged as raised by the copy the slot asked for, where the copier's source says so.
            Log().Log("parameters", CLog::Error, ::Norvane::Detail::SourceFileName(__FILE__), ':', __LINE__,
                      " [CopyAtIndex] [Param Copier] : param data is bigger than max allowed : ", data.mSize);
            return false;
        }
        const auto* bytes = static_cast<const std::uint8_t*>(data.mData);
        // The bytes are duplicated, so later edits of the parameter do not reach the clipboard. A
        // null pointer gives an empty entry instead of a read through null. asReset has no effect
        // on data parameters.
        mDataClipboard[slot].mBytes.assign(bytes, bytes + (bytes == nullptr ? 0 : data.mSize));
    }
    else
    {
        if (controller->IsDataParameter() || slot >= mFloatClipboard.size())
            return false;
        // Copying as reset takes the default value, or the current value when the parameter has no
        // default.
        mFloatClipboard[slot] =
            asReset && controller->HasDefaultValue() ? controller->GetDefaultValue() : controller->GetValue();
    }
    ++mClipboardCount;
    return true;
}

void ParamCopier::Paste()
{
    // At least one whole block must be stored. Otherwise nothing is written and no signal is sent.
    if (mClipboardCount < mBlockSize || mBlockSize == 0)
        return;
    const int position = GetParameterController(static_cast<int>(mParamIds.back()))->GetDiscreteIndex();
    // With mNotEmpty a discrete index of 2 means block 2; without it the index counts from one and
    // means block 1. The void signal is held back in the call because it is emitted here.
    PasteAtIndex(mOptions.mNotEmpty ? position : position - 1, false);
    mPasteSignalVoid();
}

void ParamCopier::PasteAtIndex(int firstBlock, bool emitVoid)
{
    // Only whole blocks count: 7 values in blocks of 3 give 2. The zero test avoids a division by
    // zero.
    const int stored = mBlockSize == 0 ? 0 : mClipboardCount / mBlockSize;
    // Entries past the copied count are left from earlier copies (or were never filled): pasting
    // them into the selected blocks would write stale or zero values.
    const int blocks = mOptions.mPasteInSelected && stored == 0 ? 0 : mSelectorsCount;
    for (int i = 0; i < blocks; ++i)
    {
        // Stays 0 when pasting into selected blocks, so each of them receives the first stored
        // block even if several were copied.
        int source = 0;
        if (mOptions.mPasteInSelected)
        {
            const float selector = ValueAt(static_cast<std::size_t>(i));
            // Any nonzero selector counts as selected here, while Copy asks for exactly 1. A NaN
            // fails both comparisons and is skipped.
            if (!(selector < 0.0f || selector > 0.0f))
                continue;
        }
        else
        {
            if (i < firstBlock)
                continue;
            // With 4 blocks, firstBlock 1 and 2 stored, block 1 gets stored block 0, block 2 gets
            // stored block 1, and block 3 ends the loop.
            if (i >= firstBlock + stored)
                break;
            source = i - firstBlock;
        }
        const auto base = static_cast<std::size_t>(mSelectorsCount) + static_cast<std::size_t>(i * mBlockSize);
        for (int j = 0; j < mBlockSize; ++j)
            PasteParameter(IdAt(base + static_cast<std::size_t>(j)),
                           static_cast<std::size_t>(source * mBlockSize + j));
        mPasteSignal(i);
    }
    if (emitVoid)
        mPasteSignalVoid();
}

void ParamCopier::PasteParameter(std::uint32_t id, std::size_t source)
{
    if (mOptions.mIsData)
    {
        if (source >= mDataClipboard.size())
            return;
        const std::vector<std::uint8_t>& bytes = mDataClipboard[source].mBytes;
        GetParameterController(static_cast<int>(id))
            ->SetDataValueFromGui(bytes.data(), static_cast<std::uint32_t>(bytes.size()), true);
    }
    else if (source < mFloatClipboard.size())
        SetParamValueById(static_cast<int>(id), true, mFloatClipboard[source]);
}

IUndoSystem* ParamCopier::UndoSystem() const
{
    return mPresetManager == nullptr ? nullptr : mPresetManager->GetUndoSystem();
}

void ParamCopier::BeginPasteTransaction()
{
    IUndoSystem* undo = UndoSystem();
    if (undo == nullptr)
        return;
    // Only the transaction name marks the position with "@": the action's own name is taken as written.
    const bool named = !mOptions.mTransactionName.empty();
    std::string name = named ? mOptions.mTransactionName : GetListenerName();
    const std::size_t at = name.find('@');
    if (named && at != std::string::npos)
    {
        const int position = GetParameterController(static_cast<int>(mParamIds.back()))->GetDiscreteIndex();
        // The number put in counts the target block from one in both modes: index 2 gives "3" with
        // mNotEmpty, where the paste starts at block 2, and "2" without it, where it starts at
        // block 1. Only the first "@" is replaced.
        name.replace(at, 1, std::to_string(position + (mOptions.mNotEmpty ? 1 : 0)));
    }
    undo->BeginTransaction(name, true);
    // Remembered so that the matching end goes to the same undo system, and so that the destructor
    // can tell a transaction is still open.
    mOpenTransaction = undo;
}

void ParamCopier::EndPasteTransaction()
{
    // The transaction closed is the one this copier opened, also when the preset manager has
    // changed its undo system since.
    IUndoSystem* undo = mOpenTransaction != nullptr ? mOpenTransaction : UndoSystem();
    mOpenTransaction = nullptr;
    if (undo != nullptr)
        undo->EndTransaction(false);
}

} // namespace Norvane::JuceNorvaneLib::Actions
