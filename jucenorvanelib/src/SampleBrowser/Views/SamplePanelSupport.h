#pragma once

// What both sample browser panels do alike towards the host and the user: a chosen path written
// as one gesture and one undo step, and a failure told in the shared message popup.
//
// Thread: the message thread only.

#include "DeclarativeUI/IViewControlled.h"

#include <cstdint>
#include <functional>
#include <string>

namespace Norvane::JuceNorvaneLib {
class IUndoSystem;
}
namespace Norvane::JuceNorvaneLib::Dialogs {
class MessagePopup;
}

namespace Norvane::JuceNorvaneLib::SampleBrowser {

// Writes text (without terminator) into the data parameter id, between a begin and an end of an
// edit and inside one undo transaction named after what and the file. Nothing for kNoParam.
void WriteSamplePathParam(DeclarativeUI::IViewControlled& binding, std::uint32_t id, const std::string& text,
                          const std::function<IUndoSystem*()>& undo, const std::string& what);

// The popup as an error with that title and message and an "Ok" button; nothing without a popup.
void ShowSampleError(Dialogs::MessagePopup* popup, const std::string& title, const std::string& message);

} // namespace Norvane::JuceNorvaneLib::SampleBrowser
