#pragma once

namespace Steinberg {
class IPlugView;
namespace Vst {
class EditorView;
}
} // namespace Steinberg

namespace Norvane::WrapperLib {

class IEditorViewHost;
class JucedBaseView;

// The editor view the host holds, one at a time, and the one kept across the host's views: a
// reopening hands the kept view out again, its window and that window's image with it, so it makes
// no native window (the host's is all that is new). The kept view holds a reference of its own,
// given up by LetGoOfKept (the interface going); the host's view is only recorded, never owned.
// Each view handed out, and its going, is told to the host (IEditorViewHost::OpenViewChanged).
//
// Thread: the message thread only, but Open and OpenAbout, which any thread may call.
class HostEditorView
{
public:
    // The host outlives this record and every view it hands out.
    explicit HostEditorView(IEditorViewHost& host);
    HostEditorView(const HostEditorView&) = delete;
    HostEditorView& operator=(const HostEditorView&) = delete;

    // A view for the host: the kept one when the host let go of it last, else a new empty one (the
    // interface is placed once the host asks it something that needs it), kept when none is. Null
    // while the host holds a view.
    Steinberg::IPlugView* Create();
    // The host's request for a view of the given type, from any thread (it runs on the message
    // thread, the caller waiting): a view from Create for the editor type while the plug-in is live,
    // else null; a refusal or a throw on the way is logged, never passed on to the host.
    Steinberg::IPlugView* Open(const char* viewType);
    // The host's view; null while none is out (or it is not one of ours).
    JucedBaseView* GetOpenView() const;
    bool IsOpen() const { return mOpen != nullptr; }
    // The host's view shows its about panel; nothing while none is open. Asked from another thread
    // (a VST2 host's own), the call runs on the message thread and waits for it.
    void OpenAbout() const;
    // The host's view went (destroyed, or the plug-in terminates); false when none was recorded.
    bool Forget();
    // The edit controller heard that the host's view went (editorDestroyed): it is forgotten, and a
    // notice without its view or with no view recorded is logged as a fault; once no instance shows
    // an editor, the pictures no widget holds go.
    void Destroyed(Steinberg::Vst::EditorView* editor);
    // The kept view gives up its own reference: it goes now when no host holds it, else with the
    // host's last reference; the next Create makes and keeps a new one.
    void LetGoOfKept();

private:
    Steinberg::IPlugView* OpenOnMessageThread();

    IEditorViewHost& mHost;
    Steinberg::Vst::EditorView* mOpen = nullptr;
    JucedBaseView* mKept = nullptr;
};

} // namespace Norvane::WrapperLib
