#pragma once

#include <functional>
#include <string>
#include <utility>

namespace Norvane::WrapperLib {

// One recorded edit that can be undone and redone. A false answer from Undo or Redo means that the
// step cannot be done yet: the undo system tries the same step again later.
class UndoableChange
{
public:
    virtual ~UndoableChange() = 0;

    virtual bool Redo() = 0;
    virtual bool Undo() = 0;
    // Absorbs a later change into this one; true when it did (the later one is then dropped).
    virtual bool MergeWith(const UndoableChange& later);
    // True when applying the change would change nothing; such a change is erased after a merge.
    virtual bool IsNoOp() const;

    std::string mName;
};

inline UndoableChange::~UndoableChange() = default;
inline bool UndoableChange::MergeWith(const UndoableChange&)
{
    return false;
}
inline bool UndoableChange::IsNoOp() const
{
    return false;
}

// A change described by user-interface code with a pair of callbacks; both must be set.
class LambdaUndoableChange final : public UndoableChange
{
public:
    LambdaUndoableChange(std::function<bool()> redo, std::function<bool()> undo)
        : mRedo(std::move(redo))
        , mUndo(std::move(undo))
    {
    }

    bool Redo() override { return mRedo(); }
    bool Undo() override { return mUndo(); }

    std::function<bool()> mRedo;
    std::function<bool()> mUndo;
};

} // namespace Norvane::WrapperLib
