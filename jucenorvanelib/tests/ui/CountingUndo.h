#pragma once

#include "UndoSystemStub.h"

#include <string>
#include <vector>

namespace UiTest {

// An undo history that counts its transactions: the widgets' edits are one undo step each.
class CountingUndo final : public TestSupport::UndoSystemStub
{
public:
    void BeginTransaction(const std::string& name, bool) override
    {
        mNames.push_back(name);
        mOpen = true;
    }
    void EndTransaction(bool) override
    {
        mOpen = false;
        ++mClosed;
    }
    bool IsInTransaction() const override { return mOpen; }
    std::vector<std::string> mNames;
    bool mOpen = false;
    int mClosed = 0;
};

} // namespace UiTest
