#pragma once

#include <string>

namespace Norvane::WrapperLib {

// The sample rates the engine supports, both ends included. Until the engine reports its own the
// range is 44100 to 384000 Hz.
struct SampleRateRange
{
    static constexpr const char* kNoticeTitle = "Unsupported Sample Rate";

    float mMinimum = 44100.0f;
    float mMaximum = 384000.0f;

    // False for a rate that is not a number.
    bool Contains(float rate) const { return mMinimum <= rate && rate <= mMaximum; }
    // The rate processing runs at: a rate that is not a number counts as below the range.
    float Clamp(float rate) const
    {
        if (!(rate >= mMinimum))
            return mMinimum;
        return rate > mMaximum ? mMaximum : rate;
    }
    // The ends as whole hertz, truncated toward zero, as the notice and the standalone
    // application's messages give them.
    int MinimumHz() const { return static_cast<int>(mMinimum); }
    int MaximumHz() const { return static_cast<int>(mMaximum); }
    std::string NoticeMessage() const
    {
        return "This sample rate is not supported. Please select a sample rate between " +
               std::to_string(MinimumHz()) + " Hz and " + std::to_string(MaximumHz()) + " Hz.";
    }
};

// A notice the user is shown: its title names it, so that it can be recognised and hidden later.
struct UserNotice
{
    std::string mTitle;
    std::string mMessage;
};

} // namespace Norvane::WrapperLib
