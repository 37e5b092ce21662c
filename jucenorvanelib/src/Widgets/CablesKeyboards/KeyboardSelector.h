#pragma once

#include "DeclarativeUI/IViewControlledWithParamList.h"
#include "DeclarativeUI/SmartComponent.h"
#include "Preset/UndoTransactionScope.h"
#include "Widgets/EditGesture.h"

#include <boost/signals2/signal.hpp>
#include <juce_graphics/juce_graphics.h>
#include <rapidxml/rapidxml.hpp>

#include <array>
#include <bitset>
#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <string>
#include <vector>

namespace Norvane::JuceNorvaneLib::DeclarativeUI {
class SShared;
}

namespace Norvane::JuceNorvaneLib::Widgets {

// The look and options of a keyboard selector's element.
struct KeyboardSelectorAttributes
{
    int mNbKeys = 0;
    int mFirstKey = 0;
    float mBlackHeight = 0.5f;
    float mBlackWidth = 0.7f;
    int mBlackHReduc = 1;
    bool mFillBlackNotes = true;
    bool mBlackActiveContour = true;
    juce::Colour mWhiteInactive;
    juce::Colour mWhiteActive;
    juce::Colour mBlackInactive;
    juce::Colour mBlackActive;
    juce::Colour mWhitePressedActive;
    juce::Colour mWhitePressedInactive;
    juce::Colour mBlackPressedActive;
    juce::Colour mBlackPressedInactive;
    juce::Colour mRootInactive;
    juce::Colour mRootActive;
    juce::Colour mCBorderColour{0x00000000u};
    juce::Colour mFadingColour{0x00FFFFFFu};
    juce::Colour mFadingBarColour{0x00FFFFFFu};
    bool mIsRealKeyboard = false;
    bool mDontDisplayIfAllRangeAvailable = false;
    bool mSelectorMouseInteraction = true;
    bool mConstantSpacedNotes = false;
};

// A drawn piano keyboard on which the mouse picks a zone of notes ("keyboardselector"): a first and
// a last note, a root note and two fade widths, each a parameter given by its role ("FirstNote",
// "LastNote", "RootNote", "LowFading", "HighFading"); notes are written as note / 127 and read as
// trunc(v * 128). With "NotePressed" (the first of one parameter per key) it shows held notes, and
// in real-keyboard mode ("is-real-kbd") a press holds its key's parameter at 1 until released.
//
// Mouse modes: 0 first note, 1 last note, 2 root note, 3 low fade, 4 high fade, 7 move the zone.
// A drag, from the press to the release, is one step of the undo history and one host gesture for
// each parameter it writes, however long it lasts; a drag cut short (the widget hidden or gone)
// ends them.
//
// Thread: the message thread only.
class KeyboardSelector : public DeclarativeUI::SmartComponent,
                         public DeclarativeUI::IViewControlledWithParamList,
                         public KeyboardSelectorAttributes
{
public:
    enum Role
    {
        kFirstNote = 0,
        kLastNote,
        kRootNote,
        kLowFading,
        kHighFading,
        kNotePressed,
    };
    static constexpr int kNone = 255;

    // Throws CException for a key range or a set of roles the widget cannot serve.
    KeyboardSelector(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                     const DeclarativeUI::SParameterAttribute& parameters, const KeyboardSelectorAttributes& attributes);
    ~KeyboardSelector() override;

    static std::unique_ptr<KeyboardSelector> Create(const rapidxml::xml_node<>& node, const std::string& name,
                                                    DeclarativeUI::SShared& shared);
    static const std::vector<std::string>& RoleNames();

    void OnParamValueChanged(std::uint32_t paramId) override;
    // Reads every bound parameter once the widget stands.
    void UpdateAfterChildrenLoading() override;
    void InitAfterAllGUILoaded(const DeclarativeUI::ISharedContext& context) override;
    void PaintBackground(juce::Graphics& g) override;
    void LayoutChildren() override;
    void mouseMove(const juce::MouseEvent& e) override;
    void mouseExit(const juce::MouseEvent& e) override;
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    void visibilityChanged() override;
    // A panel or page above hidden mid-drag: the release may never come, so the drag ends here.
    void OnShowingChanged(bool showing) override;

    void SetActiveZone(int first, int last);
    // The history a drag is one step of (none: the gestures alone group it).
    void SetUndoSystem(IUndoSystem* undo) { mUndo = undo; }

    int GetFirstNote() const { return mFirst; }
    int GetLastNote() const { return mLast; }
    int GetRootNote() const { return mRoot; }
    int GetLowFadeEnd() const { return mLowEnd; }
    int GetHighFadeStart() const { return mHighStart; }
    int GetMouseMode() const { return mMode; }
    bool IsHeld(int note) const { return note >= 0 && note < 128 && mHeld.test(static_cast<std::size_t>(note)); }
    juce::Rectangle<int> GetKeyBounds(int note) const { return mKeyBounds.at(static_cast<std::size_t>(note)); }
    juce::Rectangle<int> GetRootMarker() const { return mRootMarker; }
    float GetFadeBandFactor() const { return mFadeBand; }
    // The key under x (only x counts), as the mouse finds it.
    int KeyAt(float x) const;

    static bool IsWhite(int note);
    static int NextWhite(int note);
    static int NextBlack(int note);

private:
    bool Bound(Role role) const { return GetParamIdFromIdx(role) != kNoParam; }
    float ValueOf(Role role);
    int NoteOf(Role role, int whenUnbound);
    void Write(Role role, float value, bool notify);
    void WriteNote(Role role, int note) { Write(role, static_cast<float>(note) / 127.0f, true); }
    void ComputeKeyBounds();
    void ComputeRootMarkerBounds();
    void HandleSelectorMouse(juce::Point<float> position, bool isDrag, bool buttonDown);
    int ChooseMode(juce::Point<float> position, int key) const;
    void PlayKeyAt(float x);
    void ReleaseHeldKey();
    void EmitZone(int first, int last) { (*mZoneDragged)(first, last); }
    void BeginDrag();
    void EndDrag();

    // Painting (KeyboardSelectorPainting.cpp).
    bool InZone(int note) const { return mFirst <= note && note <= mLast; }
    juce::Colour KeyColour(int note) const;
    void PaintWhiteKeys(juce::Graphics& g);
    void PaintBlackKeys(juce::Graphics& g);
    void PaintBlackKey(juce::Graphics& g, int note);
    void PaintZoneEdgeContour(juce::Graphics& g, int note, bool inside, bool following);
    void PaintRootMarker(juce::Graphics& g);
    void PaintFadingZones(juce::Graphics& g);
    int LastKey() const { return mFirstKey + mNbKeys - 1; }

    std::uint32_t mProcessing = kNoParam;
    int mFirst = 0;
    int mLast = 127;
    int mLowEnd = 0;
    int mHighStart = 127;
    int mRoot = kNone;
    int mWhiteCount = 0;
    int mMode = 0;
    bool mMoveStarted = false;
    int mLastMoveKey = 0;
    float mFadeBand = 0.0f;
    std::bitset<128> mHeld;
    int mMouseHeldKey = kNone;
    std::array<juce::Rectangle<int>, 128> mKeyBounds{};
    juce::Rectangle<int> mRootMarker;
    boost::signals2::signal<void(int, int)>* mZoneDragged = nullptr;
    boost::signals2::signal<void(int)>* mRootDragged = nullptr;
    IUndoSystem* mUndo = nullptr;
    // The drag under way: its undo step and a gesture per parameter it wrote.
    std::optional<UndoTransactionScope> mDragStep;
    std::vector<std::pair<std::uint32_t, std::unique_ptr<EditGesture>>> mDragEdits;
    bool mDragging = false;
};

} // namespace Norvane::JuceNorvaneLib::Widgets
