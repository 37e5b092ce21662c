#pragma once

namespace Norvane::WrapperLib {

// What follows a change of one of the editor's own settings ("GUI Size", "Anti-aliasing",
// "FrameLimiter"): it is none of them, it goes no further, or it goes on as any change.
enum class EditorCommandFlow
{
    NotEditorCommand,
    Stop,
    Continue,
};

} // namespace Norvane::WrapperLib
