#pragma once

namespace Norvane::WrapperLib {

class MultiCoreRequest;
class IParamReads;

// The processing's multi-core request taken from slot 0's live "MultiCore" parameter (none when the
// instrument has none). Shared by the slots' hosting, after a part's engine is in force, and by the
// engine exchange's site, when slot 0's processing locks are given back, so that the exchange need
// not ask the slots. Message thread, as MultiCoreRequest::Take is.
void PublishMultiCoreRequest(const IParamReads& params, MultiCoreRequest& request);

} // namespace Norvane::WrapperLib
