#pragma once

#include <cstdint>

namespace Steinberg::Vst {
class EditController;
}

namespace Norvane::WrapperLib {

class JucedBaseView;
class ParamMappingMgr;
class UndoSystem;

// What the editor view the host holds asks of the plug-in: the edit controller the host made it
// from, the interface it shows, and the few services its keys and its description's commands reach.
// The plug-in object answers it and outlives every view it hands out.
//
// Thread: the message thread (the view runs the host's calls there).
class IEditorViewHost
{
public:
    // The edit controller whose view this is: the view holds a reference of it while a host holds
    // the view.
    virtual Steinberg::Vst::EditController& GetEditController() = 0;
    // Places the plug-in's interface in the view (building it at the first call); false when the
    // view is not the plug-in's current one or the plug-in is not initialised or is ending.
    virtual bool ConnectEditorView(JucedBaseView& view) = 0;
    // The interface built again from its description, in place.
    virtual void ReloadGuiDescription() = 0;
    virtual void SetGuiVisible(bool visible) = 0;
    // Whether the plug-in is initialised and not ending: only then is a view handed to the host.
    virtual bool IsLive() const = 0;
    // The view now handed to the host, or null once it went: the interface that is placed in it
    // keeps it (told by the record of the host's view, HostEditorView, never by a view itself).
    virtual void OpenViewChanged(JucedBaseView* view) = 0;

    // Whether the host is the maker's standalone application.
    virtual bool IsStandalone() const = 0;
    // Whether the host is an NKS host, and whether it set its view mode since the last call.
    virtual bool IsNksHost() const = 0;
    virtual bool TakeViewModeChanged() = 0;
    // The host kind found when the plug-in was initialised.
    virtual std::int32_t GetHostApplication() const = 0;

    // The plug-in's undo history (the standalone application's undo keys).
    virtual UndoSystem& GetUndo() = 0;
    // The plug-in's macros (the description's "Automap").
    virtual ParamMappingMgr& GetMacros() = 0;
    // The standalone application's audio settings.
    virtual void OpenAudioSettings() = 0;

protected:
    ~IEditorViewHost() = default;
};

} // namespace Norvane::WrapperLib
