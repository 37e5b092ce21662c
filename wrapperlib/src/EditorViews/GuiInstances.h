#pragma once

#include <cstddef>

namespace Norvane::WrapperLib {

class HostEditorView;

// The process's initialised plug-in objects that use the toolkit, each known by its host editor
// view: the last one to go takes the toolkit's shared pictures with it.
//
// Thread: the message thread only.
class GuiInstances
{
public:
    // Adds the instance of view once; registering it again changes nothing. The log tells whether
    // the toolkit already served other instances (or this one, registered before).
    static void Register(const HostEditorView& view);
    // Takes the instance of view off; when none is left, the registry's images and drawables go.
    static void Release(const HostEditorView& view);
    static bool IsRegistered(const HostEditorView& view);
    static std::size_t Count();
    // The editors shown by the process's instances (each instance shows at most one).
    static std::size_t OpenEditorCount();
};

} // namespace Norvane::WrapperLib
