#include "Units/UnitTree.h"

#include "Units/IUnitTreeSite.h"
#include "Units/UnitsAndProgramLists.h"

namespace Norvane::WrapperLib {

void UnitTree::Build()
{
    Clear();
    UnitsAndProgramLists::Build(mSite.Tables(), mSite.FirstProgramChangeId(), mSite.ParameterGroups(),
                                [this](ParamId id) { return mSite.FindHostParameter(id); });
}

void UnitTree::Clear()
{
    mSite.Tables().Clear();
}

} // namespace Norvane::WrapperLib
