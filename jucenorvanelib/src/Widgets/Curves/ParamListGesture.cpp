/*
 * Groups a widget's parameter writes into one undo transaction and one EditGesture per parameter
 * written. Begin opens the transaction, Write and WriteData both pass through InAction, and End
 * closes everything. An action is open exactly while mTransaction is set, so End on a closed one
 * does nothing.
 */
#include "Widgets/Curves/ParamListGesture.h"

#include "Preset/ScopedUndoTransaction.h"
#include "DeclarativeUI/IParameterController.h"
#include "Widgets/EditGesture.h"

namespace Norvane::JuceNorvaneLib::Widgets {

ParamListGesture::ParamListGesture(DeclarativeUI::IViewControlled& view) : mView(view) {}

ParamListGesture::~ParamListGesture()
{
    End();
}

void ParamListGesture::Begin(const std::string& name)
{
    End();
    mTransaction = std::make_unique<ScopedUndoTransaction>(mUndo ? mUndo() : nullptr, name);
}

template <class F>
void ParamListGesture::InAction(std::uint32_t paramId, F&& write)
{
    const bool single = !IsOpen();
    if (single)
        Begin("Edit");
    // The gesture has to exist before the first write it covers. A parameter without a controller
    // gets none, yet the write still runs, and the next write looks the controller up again.
    if (!mEdits.contains(paramId))
        if (DeclarativeUI::IParameterController* c = mView.GetParameterController(static_cast<int>(paramId)))
            mEdits.emplace(paramId, std::make_unique<EditGesture>(*c));
    write();
    if (single)
        End();
}

void ParamListGesture::Write(std::uint32_t paramId, float value, WriteOptions options)
{
    InAction(paramId, [&] { mView.SetParamValueById(static_cast<int>(paramId), options.mNotifyWidget, value); });
}

void ParamListGesture::WriteData(std::uint32_t paramId, const void* data, std::uint32_t size)
{
    InAction(paramId, [&] {
        const DeclarativeUI::IViewControlled::DataBlock block{data, size};
        mView.SetParamDataById(static_cast<int>(paramId), &block, false);
    });
}

void ParamListGesture::End()
{
    // The host hears every gesture end before the undo step closes.
    mEdits.clear();
    mTransaction.reset();
}

} // namespace Norvane::JuceNorvaneLib::Widgets
