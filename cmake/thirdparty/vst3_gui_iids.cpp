// The SDK copy shipped with JUCE defines no storage for the editor-side interface ids;
// the editor view and the host-side run loop need them.
#include <pluginterfaces/base/funknown.h>
#include <pluginterfaces/gui/iplugview.h>

namespace Steinberg {
DEF_CLASS_IID(IPlugView)
DEF_CLASS_IID(IPlugFrame)
namespace Linux {
DEF_CLASS_IID(IEventHandler)
DEF_CLASS_IID(ITimerHandler)
DEF_CLASS_IID(IRunLoop)
} // namespace Linux
} // namespace Steinberg
