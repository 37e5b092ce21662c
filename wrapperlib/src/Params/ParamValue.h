#pragma once

#include <cstddef>
#include <cstdint>

namespace Norvane::WrapperLib {

// The value of one parameter as the plug-in passes it around: a normalised float, or a block of
// bytes for data parameters. Copied often, so blocks of up to 16 bytes live inside the value and
// only larger ones go to the heap; a heap block is reused while new data fills between half of it
// and all of it, so a data parameter of stable size allocates once.
class ParamValue
{
public:
    enum Kind : std::int32_t
    {
        Float = 1,
        HeapData = 2,
        InlineData = 3,
    };

    static constexpr std::uint64_t kInlineCapacity = 16;

    ParamValue() = default;
    explicit ParamValue(float value) { SetFloat(value); }
    ParamValue(const ParamValue& other);
    ParamValue(ParamValue&& other) noexcept;
    ParamValue& operator=(const ParamValue& other);
    ParamValue& operator=(ParamValue&& other) noexcept;
    ~ParamValue();

    void SetFloat(float value);
    // The float of a float value; a data value logs and reads as 0.
    float GetFloat() const;

    // Stores n bytes from source, or n zero bytes when source is null. source may point into
    // this value's own data.
    void SetData(const void* source, std::uint64_t length);

    Kind GetKind() const { return mKind; }
    bool IsData() const { return mKind != Float; }
    bool IsFloat() const { return mKind == Float; }
    std::uint64_t GetLength() const { return mLength; }
    // Bytes of the heap block; 0 for inline data and floats.
    std::uint64_t GetCapacity() const { return mKind == HeapData ? mStorage.heap.capacity : 0; }
    const std::byte* GetData() const { return mKind == HeapData ? mStorage.heap.data : mStorage.bytes; }
    std::byte* GetData() { return mKind == HeapData ? mStorage.heap.data : mStorage.bytes; }

    bool operator==(const ParamValue& other) const;
    bool operator==(float value) const;

private:
    void ReleaseHeap();

    struct HeapBlock
    {
        std::byte* data;
        std::uint64_t capacity;
    };
    union Storage
    {
        float value;
        HeapBlock heap;
        std::byte bytes[kInlineCapacity];
    };

    Kind mKind = Float;
    Storage mStorage{.value = 0.0f};
    std::uint64_t mLength = sizeof(float);
};

} // namespace Norvane::WrapperLib
