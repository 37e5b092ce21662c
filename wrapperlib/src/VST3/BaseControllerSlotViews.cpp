// The views of the part slots inside the main interface are the editor views' (EditorViews/); the
// plug-in object's calls hand them on.

#include "VST3/BaseController.h"

#include "EditorViews/EditorViews.h"

namespace Norvane::WrapperLib {

bool BaseController::BuildSlotView(std::uint32_t slot, const std::string& instrumentName, bool checkCase)
{
    return mEditorViews->BuildSlotView(slot, instrumentName, checkCase);
}

void BaseController::CloseSlotView(std::uint32_t slot, bool notify)
{
    mEditorViews->CloseSlotView(slot, notify);
}

bool BaseController::IsSlotViewOpen(std::uint32_t slot) const
{
    return mEditorViews->IsSlotViewOpen(slot);
}

JucedUIBuilder* BaseController::GetSlotGuiBuilder(std::uint32_t slot) const
{
    return mEditorViews->GetSlotGuiBuilder(slot);
}

void BaseController::ShowPartView(std::uint32_t part)
{
    mEditorViews->ShowPartView(part);
}

} // namespace Norvane::WrapperLib
