// The atoms exist before any test starts the toolkit, which reads them once.
#include "WindowManagerAtoms.h"

namespace {

const bool gAtomsMade = (UiTest::MakeWindowManagerAtoms(), true);

} // namespace
