/*
 * Holds a float, a few inline bytes or an owned heap block in one union and switches between these
 * forms. mKind tells which member is valid, so an old heap block is released before the union
 * takes another form. Copying goes through SetFloat and SetData, while moving hands the heap block
 * over.
 */
#include "Params/ParamValue.h"

#include "CLog.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>

namespace Norvane::WrapperLib {

namespace {

// The block comes zeroed, and a failed allocation throws. It must go back through FreeBlock, which
// matches the array form of new.
std::byte* AllocateBlock(std::uint64_t length)
{
    return std::make_unique<std::byte[]>(length).release();
}

void FreeBlock(std::byte* block)
{
    std::unique_ptr<std::byte[]> doomed(block);
}

void CopyOrClear(std::byte* target, const void* source, std::uint64_t length)
{
    // memmove: the source may be this value's own block.
    if (source)
        std::memmove(target, source, length);
    else
        std::memset(target, 0, length);
}

} // namespace

// The member initialisers have already made this a plain float, so the assignment finds no heap
// block to release.
ParamValue::ParamValue(const ParamValue& other)
{
    *this = other;
}

ParamValue::ParamValue(ParamValue&& other) noexcept
{
    *this = std::move(other);
}

ParamValue& ParamValue::operator=(const ParamValue& other)
{
    if (this == &other)
        return *this;
    // The length is copied, not the capacity: 40 bytes held in an 80-byte block need only a
    // 40-byte block in a target that has none to reuse.
    if (other.IsData())
        SetData(other.GetData(), other.mLength);
    else
        SetFloat(other.GetFloat());
    return *this;
}

ParamValue& ParamValue::operator=(ParamValue&& other) noexcept
{
    // Without this test a self-move would free the block and then keep the reset value.
    if (this == &other)
        return *this;
    ReleaseHeap();
    mKind = other.mKind;
    mStorage = other.mStorage;
    mLength = other.mLength;
    // A heap block now belongs here; whatever it held, the source falls back to a fresh value.
    other.mKind = Float;
    other.mStorage = Storage{.value = 0.0f};
    other.mLength = sizeof(float);
    return *this;
}

ParamValue::~ParamValue()
{
    ReleaseHeap();
}

void ParamValue::ReleaseHeap()
{
    if (mKind == HeapData)
    {
        FreeBlock(mStorage.heap.data);
        // mLength is not adjusted here; the setters and the move assignment write it afterwards.
        mStorage.heap = {nullptr, 0};
        mKind = InlineData;
    }
}

void ParamValue::SetFloat(float value)
{
    ReleaseHeap();
    mStorage.value = value;
    mKind = Float;
    mLength = sizeof(float);
}

float ParamValue::GetFloat() const
{
    if (IsData())
    {
        CSingleton<CLog>::GetInstance().Log("internal", CLog::Error,
                                            "GetFloat called on a ParamValue containing data.");
        return 0.0f;
    }
    return mStorage.value;
}

void ParamValue::SetData(const void* source, std::uint64_t length)
{
    if (length > kInlineCapacity)
    {
        // A block of 100 bytes is reused for 50 to 100 bytes; 49 bytes get a new block of 49, so a
        // large block does not linger for small data.
        if (mKind == HeapData && mStorage.heap.capacity >= length && 2 * length >= mStorage.heap.capacity)
        {
            CopyOrClear(mStorage.heap.data, source, length);
        }
        else
        {
            // Fill the new block before the old one goes: the source may lie inside it.
            std::byte* block = AllocateBlock(length);
            CopyOrClear(block, source, length);
            ReleaseHeap();
            mStorage.heap = {block, length};
            mKind = HeapData;
        }
    }
    else
    {
        // Staged for the same reason: the source may be this value's heap block or inline bytes.
        std::array<std::byte, kInlineCapacity> staged{};
        if (source)
            std::memcpy(staged.data(), source, length);
        ReleaseHeap();
        // All 16 bytes are written, so those past the length are zero, and a null source leaves
        // nothing but zeros.
        std::memcpy(mStorage.bytes, staged.data(), staged.size());
        mKind = InlineData;
    }
    mLength = length;
}

bool ParamValue::operator==(const ParamValue& other) const
{
    // Plain float comparison: a NaN value is unequal even to itself.
    if (IsFloat() && other.IsFloat())
        return GetFloat() == other.GetFloat();
    if (IsFloat() != other.IsFloat())
        return false;
    return mLength == other.mLength && std::equal(GetData(), GetData() + mLength, other.GetData());
}

bool ParamValue::operator==(float value) const
{
    return IsFloat() && GetFloat() == value;
}

} // namespace Norvane::WrapperLib
