/*
 * Resolves a stream parameter's value by handing it to the generator's resolver, and answers null
 * for anything unusable.
 */
#include "Widgets/Visualizers/StreamSource.h"

#include "DeclarativeUI/Builder/IParameterControllerGenerator.h"

namespace Norvane::JuceNorvaneLib::Widgets {

FeedbackStream* FindFeedbackStream(DeclarativeUI::IParameterControllerGenerator* generator,
                                   const DeclarativeUI::IParameterController::DataView& value)
{
    auto* resolver = dynamic_cast<IFeedbackStreamResolver*>(generator);
    // The cast yields null for a null generator too, so one test covers both cases.
    if (resolver == nullptr || value.mData == nullptr || value.mSize < 8)
        return nullptr;
    return resolver->FindFeedbackStream(value);
}

} // namespace Norvane::JuceNorvaneLib::Widgets
