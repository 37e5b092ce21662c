/*
 * Gathers the parameter writes of one edit under a lazily opened undo transaction and one gesture
 * per controller, until End closes them.
 */
#include "Widgets/Sequencers/SequencerEdit.h"

#include "Preset/ScopedUndoTransaction.h"
#include "Widgets/EditGesture.h"

#include <algorithm>

namespace Norvane::JuceNorvaneLib::Widgets {

SequencerEdit::SequencerEdit() = default;

SequencerEdit::~SequencerEdit()
{
    End();
}

void SequencerEdit::Write(DeclarativeUI::IParameterController& controller, const std::string& name,
                          const std::function<void()>& write)
{
    if (mTransaction == nullptr)
        mTransaction = std::make_unique<ScopedUndoTransaction>(mUndo ? mUndo() : nullptr, name);
    // Controllers are told apart by address, so a second write to the same one reuses its gesture.
    const bool open = std::any_of(mGestures.begin(), mGestures.end(),
                                  [&controller](const auto& g) { return g.first == &controller; });
    if (!open)
        mGestures.emplace_back(&controller, std::make_unique<EditGesture>(controller));
    write();
}

void SequencerEdit::End()
{
    // Gestures go first, so that they end while the undo step is still open.
    mGestures.clear();
    mTransaction.reset();
}

} // namespace Norvane::JuceNorvaneLib::Widgets
