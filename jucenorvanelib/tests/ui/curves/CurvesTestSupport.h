#pragma once

// What the tests of the curve and XY editors share: an undo history that counts its steps.

#include "UndoSystemStub.h"

#include <string>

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

} // namespace CurvesTest
