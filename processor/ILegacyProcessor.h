#pragma once

#include <NorvaneProcessor/IProcessor.h>

#include <cstdint>
#include <cstring>

namespace Norvane::Processor {

// Adapts the versioned host interface to an engine that renders fixed blocks: it publishes the
// legacy information records from its template values and declares the engine-side operations.
template <std::int32_t kInputs, std::int32_t kOutputs, std::int32_t kBlockSize>
class ILegacyProcessor : public IProcessor_V9
{
public:
    static constexpr std::size_t kTextSize = 256;
    static constexpr std::size_t kNotificationBufferSize = 2048;

    ILegacyProcessor()
    {
        FillLegacyRecord(mInfoV3, 3);
        FillLegacyRecord(mInfoV4, 4);
        mInfoV4.mLayoutD = kOutputs;
        FillLegacyRecord(mInfoV5, 5);
        mInfoV5.mLayoutD = kOutputs;
        mInfoV5.mLayoutFlag = 0;
        mHandler = nullptr;
    }

    // Publishes a parameter's display text as the tooltip data parameter.
    virtual void UpdateTooltipText(std::int32_t index, float value)
    {
        ValueToText(index, value);
        if (mValueText[0] == '\0')
            return;
        mDataParameterChanged = 1;
        std::memset(mTooltipText, 0, sizeof(mTooltipText));
        std::memcpy(mTooltipText, mValueText, strnlen(mValueText, sizeof(mTooltipText) - 1));
    }
    // inputs may be null; only channels 0 and 1 of each array are used.
    virtual void Render(float** inputs, float** outputs, std::int32_t frameCount, const NorvaneTransport* transport) = 0;
    virtual void Reset() = 0;
    virtual void LoadInitPatch() = 0;
    virtual void GetStateBlock(float** data, std::int32_t* size) = 0;
    virtual void ApplyAllParameters() = 0;
    virtual void NoteOnOff(std::int32_t note, std::int32_t velocity, std::int32_t channel) = 0;
    virtual void PolyPressure(std::int32_t note, std::int32_t value) = 0;
    virtual void TransportStart() = 0;
    virtual void TransportStop() = 0;
    // Leaves the NUL-terminated text in the value-text buffer; empty when the parameter has none.
    virtual void ValueToText(std::int32_t index, float value) = 0;

    std::int32_t GetBlockSize() override { return mInfoV3.mBlockSize; }

protected:
    char mTooltipText[kTextSize] = {};
    char mValueText[kTextSize] = {};
    std::uint8_t mDataParameterChanged = 0;
    std::uint8_t mNotificationBuffer[kNotificationBufferSize] = {};
    std::int32_t mNotificationCount = 0;

private:
    // The parameter count stays 0 until Initialize publishes it.
    static void FillLegacyRecord(Info& record, std::int32_t version)
    {
        record.mParameterNumber = 0;
        record.mLayoutA = kOutputs;
        record.mLayoutB = kInputs;
        record.mLayoutC = 0;
        record.mBlockSize = kBlockSize;
        record.mInterfaceVersion = version;
    }
};

} // namespace Norvane::Processor
