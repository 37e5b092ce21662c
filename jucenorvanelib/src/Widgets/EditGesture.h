#pragma once

#include "DeclarativeUI/IParameterController.h"

namespace Norvane::JuceNorvaneLib::Widgets {

// One edit of a parameter from a widget: begun on construction and ended on destruction, so the
// host and the undo history never see an edit that begins without ending, even when the write in
// between throws.
class EditGesture
{
public:
    explicit EditGesture(DeclarativeUI::IParameterController& controller) : mController(controller)
    {
        mController.BeginEdit();
    }
    ~EditGesture() { mController.EndEdit(); }
    EditGesture(const EditGesture&) = delete;
    EditGesture& operator=(const EditGesture&) = delete;

private:
    DeclarativeUI::IParameterController& mController;
};

} // namespace Norvane::JuceNorvaneLib::Widgets
