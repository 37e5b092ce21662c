// The commands whose effect is the editor's (its size, its renderer's anti-aliasing and its frame
// limit) are the editor views' (EditorViews/); the internal commands reach them through here.

#include "VST3/BaseController.h"

#include "EditorViews/EditorViews.h"

namespace Norvane::WrapperLib {

BaseController::EditorCommandFlow BaseController::HandleEditorCommand(ParamId id, const ParamValue& value,
                                                                      std::int32_t origin)
{
    return mEditorViews->HandleCommand(id, value, origin);
}

} // namespace Norvane::WrapperLib
