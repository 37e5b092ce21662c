#pragma once

#include "NKS/NKSMetadata.h"

#include <vector>

namespace juce {
class PopupMenu;
}

namespace Norvane::WrapperLib::nks {

// The instrument's host layout as the sound designers check it: a sub-menu "Performance" with the
// performance controls, then one sub-menu per group. A section of several parameters becomes a
// sub-menu of its group; a section of one puts its parameter straight into the group. Items are
// numbered from 1 in the order they are added; what is chosen is not used.
juce::PopupMenu MakeNksDescriptionMenu(const std::vector<NKSParameter>& performance,
                                       const std::vector<NKSGroup>& groups);

} // namespace Norvane::WrapperLib::nks
