#include "NorvaneProcessor/MultiCoreRequest.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

using Norvane::WrapperLib::MultiCoreRequest;
using Norvane::WrapperLib::ParamValue;

// The processing reads the request the parameter's values leave, each value replacing the last.
TEST(MultiCoreRequestTest, OnlyAFloatAboveOneHalfAsksForThePartsThread)
{
    ParamValue data;
    const std::uint8_t bytes[] = {1, 1, 1, 1};
    data.SetData(bytes, sizeof bytes);
    struct Case
    {
        const char* what;
        ParamValue value;
        bool present;
        bool requested;
    };
    const Case cases[] = {
        {"on", ParamValue(1.0f), true, true},
        {"just above one half", ParamValue(0.51f), true, true},
        {"one half", ParamValue(0.5f), true, false},
        {"off", ParamValue(0.0f), true, false},
        {"a data value", data, true, false},
        {"no parameter", ParamValue(), false, false},
    };
    const ParamValue on(1.0f);
    const ParamValue off(0.0f);
    MultiCoreRequest request;
    EXPECT_FALSE(request.IsRequested()) << "nothing asked yet";
    for (const Case& c : cases)
    {
        // From the other state, so that each value is seen to replace the last.
        request.Take(c.requested ? &off : &on);
        request.Take(c.present ? &c.value : nullptr);
        EXPECT_EQ(request.IsRequested(), c.requested) << c.what;
    }
}

} // namespace
