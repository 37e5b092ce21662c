#pragma once

#include "DeclarativeUI/IParameterController.h"

namespace Norvane::JuceNorvaneLib {
class FeedbackStream;
}

namespace Norvane::JuceNorvaneLib::DeclarativeUI {
class IParameterControllerGenerator;
}

namespace Norvane::JuceNorvaneLib::Widgets {

// Finds the stream a stream parameter's value names. The value is a handle of the instrument's
// stream registry, never an address: a value restored, copied or typed in finds nothing once its
// stream has gone. The parameter-controller generator that builds an interface over a running
// instrument also offers this interface.
//
// Thread: the message thread.
class IFeedbackStreamResolver
{
public:
    virtual ~IFeedbackStreamResolver() = default;
    // Null for a value that names no live stream.
    virtual FeedbackStream* FindFeedbackStream(const DeclarativeUI::IParameterController::DataView& value) = 0;
};

// The stream named by value through generator's resolver; null without one.
FeedbackStream* FindFeedbackStream(DeclarativeUI::IParameterControllerGenerator* generator,
                                   const DeclarativeUI::IParameterController::DataView& value);

} // namespace Norvane::JuceNorvaneLib::Widgets
