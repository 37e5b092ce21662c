#pragma once

#include "Params/ParamIds.h"
#include "Params/ParamValue.h"
#include "HostValues/UndoableChange.h"

namespace Norvane::WrapperLib {

class IControllerCore;

// The change of one parameter's value. Later changes of the same parameter merge into it, and a
// change that comes back to its start value is a no-op, so a gesture collapses into one change.
class ParameterUndoableChange final : public UndoableChange
{
public:
    // Builds the display name: "<name> : <old> > <new>" for floats, "<name> modified" for data.
    ParameterUndoableChange(ParamId id, const ParamValue& oldValue, const ParamValue& newValue,
                            IControllerCore& controller);

    bool Redo() override { return Apply(mNewValue); }
    bool Undo() override { return Apply(mOldValue); }
    bool MergeWith(const UndoableChange& later) override;
    bool IsNoOp() const override { return mNewValue == mOldValue; }

    ParamId mParamId;
    ParamValue mOldValue;
    ParamValue mNewValue;
    IControllerCore& mController;

private:
    // Applied as an edit of its own, with the undo system's origin, so that it is not recorded.
    bool Apply(const ParamValue& value);
    void BuildName();
    std::string ValueText(float value) const;
};

} // namespace Norvane::WrapperLib
