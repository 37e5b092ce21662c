#pragma once

// What the tests of the curve and XY editors share: an undo history that counts its steps, and
// the parameters of a velocity curve editor (128 indicators, the count, the point pairs).

#include "UndoSystemStub.h"
#include "ui/ParamBindingTestSupport.h"

#include <cstdint>
#include <string>
#include <vector>

namespace CurvesTest {

class CountingUndo final : public TestSupport::UndoSystemStub
{
public:
    void BeginTransaction(const std::string&, bool) override
    {
        mOpen = true;
        ++mBegun;
    }
    void EndTransaction(bool) override
    {
        mOpen = false;
        ++mClosed;
    }
    bool IsInTransaction() const override { return mOpen; }
    bool mOpen = false;
    int mBegun = 0;
    int mClosed = 0;
};

// Indicators I0..I127 at ids first..first+127, "Count" (0..maxPoints) after them, then X0, Y0,
// X1, ... from first + 129.
struct VelocityParams
{
    std::uint32_t mFirst = 1000;
    int mMaxPoints = 4;

    std::uint32_t Indicator(int k) const { return mFirst + static_cast<std::uint32_t>(k); }
    std::uint32_t Count() const { return mFirst + 128; }
    std::uint32_t X(int i) const { return mFirst + 129 + static_cast<std::uint32_t>(2 * i); }
    std::uint32_t Y(int i) const { return X(i) + 1; }

    // The editor's list: the indicators, the count, the pairs.
    std::vector<std::uint32_t> Ids() const
    {
        std::vector<std::uint32_t> ids;
        for (int k = 0; k < 128; ++k)
            ids.push_back(Indicator(k));
        ids.push_back(Count());
        for (int i = 0; i < mMaxPoints; ++i)
            ids.insert(ids.end(), {X(i), Y(i)});
        return ids;
    }
    void AddTo(UiTest::ParamStore& store, float count = 0.0f) const
    {
        const auto add = [&](std::uint32_t id, const std::string& name, float value,
                             std::vector<std::string> items = {}) {
            UiTest::StoredParam p = UiTest::NamedParam(name, value, value);
            p.mItems = std::move(items);
            store.mParams[id] = p;
        };
        for (int k = 0; k < 128; ++k)
            add(Indicator(k), "I" + std::to_string(k), 0.0f);
        std::vector<std::string> counts;
        for (int n = 0; n <= mMaxPoints; ++n)
            counts.push_back(std::to_string(n));
        add(Count(), "Count", count, counts);
        for (int i = 0; i < mMaxPoints; ++i)
        {
            add(X(i), "X" + std::to_string(i), 0.0f);
            add(Y(i), "Y" + std::to_string(i), 0.0f);
        }
    }
    // The parameter children of an editor, pairs pairs long (fewer or more than the store holds
    // to make a refused list).
    std::string Xml(int pairs = -1, bool count = true) const
    {
        std::string xml;
        for (int k = 0; k < 128; ++k)
            xml += R"(<multiple_params param="I)" + std::to_string(k) + R"("/>)";
        if (count)
            xml += R"(<multiple_params param="Count"/>)";
        for (int i = 0; i < 2 * (pairs < 0 ? mMaxPoints : pairs); ++i)
            xml += R"(<multiple_params param=")" + std::string(i % 2 == 0 ? "X" : "Y") + std::to_string(i / 2) + R"("/>)";
        return xml;
    }
};

} // namespace CurvesTest
