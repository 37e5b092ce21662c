#pragma once

// The feed itself lives with the widgets that read it, below this library.
#include "Streams/FeedbackStream.h"

namespace Norvane::WrapperLib {

using JuceNorvaneLib::FeedbackStream;

} // namespace Norvane::WrapperLib
