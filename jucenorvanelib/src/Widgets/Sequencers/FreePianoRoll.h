#pragma once

#include "DeclarativeUI/IViewControlledWithParamList.h"
#include "DeclarativeUI/SmartComponent.h"
#include "Widgets/Sequencers/FreePianoRollNotes.h"
#include "Widgets/Sequencers/SequencerEdit.h"

#include <juce_events/juce_events.h>
#include <rapidxml/rapidxml.hpp>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Norvane::JuceNorvaneLib::Dialogs {
class MessagePopup;
}

namespace Norvane::JuceNorvaneLib::DeclarativeUI {
class SShared;
}

namespace Norvane::JuceNorvaneLib::Widgets {

class FreePianoRoll;

// A companion view of a free piano roll (velocity lane, range strip): told of every change of the
// notes shown and of the selected time range, synchronously on the message thread.
class IFreePianoRollListener
{
public:
    virtual void OnNotesChanged(const FreePianoRollNoteList& notes) = 0;
    virtual void OnRangeChanged(const FreePianoRollRange& range) = 0;
    FreePianoRoll* GetPianoRoll() const { return mPianoRoll; }

protected:
    ~IFreePianoRollListener();

private:
    friend class FreePianoRoll;
    FreePianoRoll* mPianoRoll = nullptr;
};

// The play state a view of the free roll's time axis shows, from its own parameters: the track
// length, whether the sequencer runs and where it plays. Changes repaint narrow strips only, since
// the play position moves continuously while the sequencer runs.
struct FreePianoRollTransport
{
    bool running = false;
    float position = 0.0f;
    int trackLength = 1;

    // Each repaints what changed on view, whose width spans trackMaxLength steps.
    void SetRunning(bool on, juce::Component& view, int trackMaxLength, float scale);
    void SetPosition(float steps, juce::Component& view, int trackMaxLength, float scale);
    void SetTrackLength(int length, juce::Component& view, int trackMaxLength, float scale);
    // The step lines below the notes.
    static void PaintSteps(juce::Graphics& g, const juce::Component& view, int trackMaxLength, juce::Colour lines);
    // Over the notes: the track's end, the inactive steps after it and the play line.
    void PaintOver(juce::Graphics& g, const juce::Component& view, int trackMaxLength, float scale,
                   juce::Colour end, juce::Colour inactive, juce::Colour playLine) const;
    // The strip repainted around a time in steps: from 2 px (scaled) before it, 10 px wide.
    static juce::Rectangle<int> StripAt(const juce::Component& view, float steps, int trackMaxLength, float scale);
};

// A note editor over pitch rows and step columns: notes of any start and length are drawn,
// moved, resized, copied and deleted with the mouse and keys, imported from MIDI files and
// transformed by commands. The whole list lives in the "Data" parameter, written once at the end
// of every edit; a drag, a key, a command or an import is one undo step and one host gesture per
// parameter it writes. During a gesture the editor shows a working copy of the committed list.
//
// Thread: the message thread only.
class FreePianoRoll final : public DeclarativeUI::SmartComponent,
                            public DeclarativeUI::IViewControlledWithParamList,
                            public juce::Timer
{
public:
    enum Role : int { kIsRunning = 0, kPosition = 1, kData = 2, kTrackLength = 3, kScale = 4, kScaleMode = 5 };
    enum DragMode : int { kNone = 0, kLeftEdge = 1, kRightEdge = 2, kMove = 3, kLasso = 4, kShiftClick = 5, kVelocity = 6 };
    struct Colours
    {
        juce::Colour bgDark{0xff4c4c4c};
        juce::Colour bgLight{0xff545454};
        juce::Colour inactive{0xff404040};
        juce::Colour lines{0xff404040};
        juce::Colour notes{0xff202020};
        juce::Colour editedNote{0xffffffff};
        juce::Colour trackLength{0xffffffff};
        juce::Colour playbackLine{0xffff4040};
        juce::Colour cursor{0xffffffff};
    };
    struct Options
    {
        FreePianoRollGrid grid;
        Colours colours;
    };
    using UndoSystemGetter = std::function<IUndoSystem*()>;

    static const std::vector<std::string>& RoleNames();
    // Throws CException for a grid that cannot be shown and a "Data" parameter of another size.
    FreePianoRoll(const std::string& name, const DeclarativeUI::ParamAttributesWithExpectedNames& parameters,
                  const Options& options);
    ~FreePianoRoll() override;
    static std::unique_ptr<FreePianoRoll> Create(const rapidxml::xml_node<>& node, const std::string& name,
                                                 DeclarativeUI::SShared& shared);
    void SetUndoSystem(UndoSystemGetter undo) { mSession.SetUndoSystem(std::move(undo)); }
    // The popup that shows import errors (the GUI's "MessagePopup" when there is one).
    void SetMessagePopup(Dialogs::MessagePopup* popup) { mPopup = popup; }

    void AddListener(IFreePianoRollListener* listener);
    void RemoveListener(IFreePianoRollListener* listener);
    // The piano roll registered under name in the built GUI; null when there is none of this kind.
    static FreePianoRoll* Find(const DeclarativeUI::ISharedContext& context, const std::string& name);

    // The velocity lane's share of an edit: its list shown here while it drags, the range it
    // selects, and its list taken back as one undo step when it lets go. Every other listener
    // is told; `from` is not, except of the commit.
    void ShowCompanionList(const FreePianoRollNoteList& list, IFreePianoRollListener* from);
    void SetCompanionRange(const FreePianoRollRange& range, IFreePianoRollListener* from);
    void CommitCompanionList(const FreePianoRollNoteList& list, IFreePianoRollListener* from);

    // The list shown: the working list during a gesture, else the committed one.
    const FreePianoRollNoteList& GetNotes() const { return mWorking ? mWorkingList : mCommitted; }
    const FreePianoRollNoteList& GetCommittedNotes() const { return mCommitted; }
    FreePianoRollRange GetRange() const { return mPendingShown ? mPendingRange : mCommittedRange; }
    const FreePianoRollGrid& GetGrid() const { return mOptions.grid; }
    int GetTrackLength() const { return mTransport.trackLength; }
    float GetPlayPosition() const { return mTransport.position; }
    bool IsRunning() const { return mTransport.running; }
    int GetDragMode() const { return mDragMode; }
    const std::string& GetLastMessage() const { return mLastMessage; }

    // The commands the description connects to and the keys reach.
    void Clear();
    void Legato();
    void Duplicate();
    void ApplyScale();
    void Transpose(int semitones);
    void LoadMidiFile(const std::string& path);
    void CopySelection();
    void DeleteSelectedNotes();

    juce::Colour GetNoteColour(float velocityFraction) const;

    void mouseMove(const juce::MouseEvent& e) override;
    void mouseExit(const juce::MouseEvent& e) override;
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    void mouseDoubleClick(const juce::MouseEvent& e) override;
    bool keyPressed(const juce::KeyPress& key) override;
    void timerCallback() override;
    void OnParamValueChanged(std::uint32_t paramId) override;
    void PaintBackground(juce::Graphics& g) override;
    void UpdateAfterChildrenLoading() override;
    void InitAfterAllGUILoaded(const DeclarativeUI::ISharedContext& context) override;
    bool RegisterSignalImpl(const std::string& name) override;
    bool RegisterSlotImpl(const std::string& name) override;

private:
    class Edit;
    friend class Edit;

    // Shared steps of every edit.
    FreePianoRollNoteList& Shown() { return mWorking ? mWorkingList : mCommitted; }
    void Settle();
    void Commit();
    void SnapAllAndCommit();
    void SendShown();
    void NotifyNotes(const FreePianoRollNoteList& list, const IFreePianoRollListener* except = nullptr);
    void NotifyRange(const FreePianoRollRange& range, const IFreePianoRollListener* except = nullptr);
    void ResetNudge();
    void ResetAfterPurge();
    void PurgeAndCommit();
    void WriteTrackLength(int length);
    void ShowError(const std::string& path, const char* reason);
    void LoadData();

    // Mouse and keys.
    float StepAt(float x) const;
    float RowAt(float y) const;
    void UpdateHover(const juce::MouseEvent& e);
    void SetHovered(int index);
    void PressEmpty(float step, bool shift);
    void PressNote(bool shift);
    void DragLeftEdge(float dx);
    void DragLasso(juce::Point<float> at);
    void DragVelocity(float dy);
    void ResizeSelectedNotes(bool repair, float dx);
    void MoveSelectedNotes(int semitones, float dx);
    void ReleaseGesture(float dx, float dy);
    void DoubleClick(const juce::MouseEvent& e);
    bool Nudge(int pitch, float time, float length, bool gridStep, int direction);
    bool HandleKey(const juce::KeyPress& key);
    float PasteClipboard(bool deselectAfter);
    void SelectAll();
    FreePianoRollRange CoverSelectedCommitted() const;

    // One edit's undo step and host gestures: opened on the first parameter written, the "Data"
    // block written once when the outermost edit ends and differs from the parameter's value.
    void Write(int role, const std::function<void()>& write);
    void EndEdit();

    void PaintRows(juce::Graphics& g) const;
    void PaintNotes(juce::Graphics& g, float stepWidth, float rowHeight) const;

    Options mOptions;
    FreePianoRollNoteList mCommitted;
    FreePianoRollNoteList mWorkingList;
    FreePianoRollNoteList mClipboard;
    FreePianoRollNoteList mNudgeBackup;
    float mClipboardSpan = 0.0f;
    bool mWorking = false;
    FreePianoRollNotes::DataBuffer mBuffer{};
    FreePianoRollRange mCommittedRange;
    FreePianoRollRange mPendingRange;
    bool mPendingShown = false;

    // Nudges: offsets relative to the committed list and the anchor note.
    float mNudgeTime = 0.0f;
    int mNudgePitch = 0;
    float mNudgeLength = 0.0f;
    int mAnchor = -1;
    float mAnchorFraction = 0.0f;
    bool mOnGrid = false;

    int mHovered = -1;
    int mDragMode = kNone;
    juce::Point<float> mDragAnchor;
    juce::Point<float> mPressPixel;
    juce::Rectangle<float> mLasso;
    bool mThreshold = false;
    bool mFineMove = false;

    FreePianoRollTransport mTransport;
    int mScale = 0;
    int mScaleMode = 0;

    std::vector<IFreePianoRollListener*> mListeners;
    boost::signals2::signal<void(int)>* mHoveredNote = nullptr;
    DeclarativeUI::SmartComponent* mRoot = nullptr;
    Dialogs::MessagePopup* mPopup = nullptr;
    std::string mLastMessage;

    SequencerEdit mSession;
    int mEditDepth = 0;
    bool mDataDirty = false;
    const char* mEditName = "Edit Notes";
};

} // namespace Norvane::JuceNorvaneLib::Widgets
