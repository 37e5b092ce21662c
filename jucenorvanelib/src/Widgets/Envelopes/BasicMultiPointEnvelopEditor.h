#pragma once

#include "DeclarativeUI/IViewControlled.h"
#include "Widgets/Envelopes/IMultiPointEnvelopeEditor.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Norvane::JuceNorvaneLib {
class IPresetManager;
}

namespace Norvane::JuceNorvaneLib::Widgets {

// The multi-segment envelope editor over engine parameters ("multisegment"). Its "param" list
// holds, for max points N, the time and level of point i at positions 2i and 2i + 1 (the time
// alone at i with "without-level") and the curve of segment i at 2N + i; further parameters take
// roles by their names: "EnvelopLastActivePointIndex" (the count, value index + 1 points),
// "Edited Point", "Edited X", "Edited Y" (the selection and its time and level), "Feedback Current
// Phase" and "Current Phase Position" (the playback marker), "Bipolar", "Added Point",
// "Removed Point", "LinkFirstAndLast", "Scale", "Snap To Grid" (then "grid-size" is required),
// "RandX<n>" and "RandY<n>" (the random time and level of point n - 1, shown by markers after the
// slot "ShowRandom").
// Insertions and removals are one undo step each. Several editors may lie on top of each other:
// the slot "Status" (editor index - 1, status 0..3) makes one of them the edited one (3).
//
// Thread: the message thread only.
class BasicMultiPointEnvelopEditor : public IMultiPointEnvelopeEditor, public DeclarativeUI::IViewControlled
{
public:
    class NotBendableSegment;

    BasicMultiPointEnvelopEditor(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                                 const std::vector<std::uint32_t>& paramIds, IPresetManager* presets = nullptr);
    ~BasicMultiPointEnvelopEditor() override;

    // Throws CException (and std::logic_error below 2 points) for what cannot be built.
    static std::unique_ptr<BasicMultiPointEnvelopEditor> Create(const rapidxml::xml_node<>& node,
                                                                const std::string& name,
                                                                DeclarativeUI::SShared& shared,
                                                                IPresetManager* presets);
    // The roles from the names of the bound parameters, then the attributes.
    void InitFromParameters(const rapidxml::xml_node<>& node, DeclarativeUI::SShared& shared);
    // Everything the description says, after construction: the base's attributes, then the
    // above. Throws what they throw.
    virtual void InitFromNode(const rapidxml::xml_node<>& node, DeclarativeUI::SShared& shared);

    // ---- the model ----
    int GetActivePointCount() override;
    float GetPointX(int i) override;
    float GetPointY(int i) override;
    float GetSegmentCurve(int i) override;
    float GetRandomX(int i) override;
    float GetRandomY(int i) override;
    float ScreenXToValue(int x, int previous) override;
    float ScreenYToValue(int y) override;
    int ValueToScreenX(int i) override;
    int ValueToScreenY(int i) override;
    void PushPointToParams(int i) override;
    void PushActivePointCount() override;
    void PushSegmentCurve(int i) override;
    void PushRandom(int i) override;
    void OnPointAdded(int i) override;
    void OnPointRemoved(int i) override;
    void CommitAddedPoint(int i) override;
    void CommitRemovedPoint(int i) override;
    bool CanRemoveLastPoint() override;
    void OnPointPressed(DraggablePoint& point, int i, juce::Point<int> position, const juce::MouseEvent& e) override;
    void OnPointReleased(DraggablePoint& point, int i, juce::Point<int> position, const juce::MouseEvent& e) override;
    void OnSegmentGestureBegan(int s) override;
    void OnSegmentGestureEnded(int s) override;
    void visibilityChanged() override;
    void OnPointDoubleClicked(DraggablePoint& point, int i, const juce::MouseEvent& e) override;
    void MovePoint(int x, int y, int i, bool commit, bool carryFollowing) override;
    void SetBipolar(bool bipolar) override;
    void SelectPoint(int i) override { SelectPoint(i, true); }
    void SelectPoint(int i, bool writeBack);
    BendableSegment* CreateSegment(const std::string& name, int i) override;
    int ClampPointX(int i, int x, bool carrying) override;
    int ClampPointY(int i, int y) override;
    void UpdateSegmentCurve(int i) override;
    void PlacePoint(int i) override;
    void EmitPointMoved(int i) override;

    void OnParamValueChanged(std::uint32_t paramId) override;
    // A rebinding (a block selector showing another envelope) moves the ids the editor writes to.
    void OnParamMappingChanged(std::size_t index, std::uint32_t paramId) override;
    virtual void SetStatus(int status);
    void SendLastPointPosition();
    void PaintBackground(juce::Graphics& g) override;

    int GetStatus() const { return mStatus; }
    int GetSnapGridX() const { return mSnapGridX; }
    float GetSnapThreshold() const { return mSnapThreshold; }
    bool IsSnapping() const { return mSnapping; }
    bool IsLinked() const { return mLinked; }
    juce::Rectangle<float> GetFeedbackMarkerBounds() const;
    // The position of a role (-1 unbound): "count", "selected", "editedX", "editedY", "phase",
    // "position", "bipolar", "added", "removed", "link", "scale", "snap".
    int GetRolePosition(const std::string& role) const;

protected:
    const std::vector<std::uint32_t>& GetParamIds() const { return mIds; }
    // With "zero-last-y" on an editor whose points carry levels, the last point's level is put back
    // to 0, written and re-placed (after an insertion made a new last point).
    void HoldLastLevelAtZero();

private:
    enum Role
    {
        kCount,
        kSelected,
        kEditedX,
        kEditedY,
        kPhase,
        kPosition,
        kBipolar,
        kAdded,
        kRemoved,
        kLink,
        kScale,
        kSnap,
        kRoles
    };

    int TimePosition(int i) const { return mHasLevel ? 2 * i : i; }
    int LevelPosition(int i) const { return 2 * i + 1; }
    int CurvePosition(int i) const { return 2 * mMaxPoints + i; }
    std::uint32_t IdAt(int position) const;
    float ValueAt(int position);
    void WriteAt(int position, float value);
    bool Bound(Role role) const { return mRoles[role] >= 0; }
    void PushEditedX();
    void PushEditedY();
    void PushSelectedPoint();
    // A position in grid steps, caught by the nearest step within the snap threshold.
    float Snap(float steps) const;
    void CopyLevel(int from, int to);
    void FollowPointParam(int position, bool applying);
    void FollowEditedX(float v);
    void FollowEditedY(float v);
    void RepaintMarker(const juce::Rectangle<float>& old);
    // The random time (level false) or level entry of point i; -1 for none.
    int RandomPosition(int i, bool level) const;
    void ReadRandomRole(const std::string& name, int position);
    void FollowRandomParam(int entry);
    // The host gestures of one drag: the positions whose edits were begun, ended together.
    void BeginGestures(std::vector<int> positions);
    void EndGestures();

    std::vector<std::uint32_t> mIds;
    std::vector<int> mGesturePositions;
    // Per point the positions of its random time and level ("RandX<n>", "RandY<n>"), -1 for none;
    // empty while no parameter names one.
    std::vector<int> mRandomPositions;
    IPresetManager* mPresets;
    int mRoles[kRoles];
    float mSnapThreshold = 0.2f;
    bool mInvertLink = false;
    int mSnapGridX = -1;
    int mSnapGridY = -1;
    float mGridAlpha = 0.08f;
    float mGridSnapFactor = 2.5f;
    float mGridQuarterFactor = 2.8f;
    std::uint64_t mFeedbackPhase = 0;
    float mFeedbackPosition = 0.0f;
    bool mLinked = false;
    bool mEndsAtZero = false;
    bool mSnapping = false;
    bool mDisplayGrid = true;
    bool mLastLevelAtZero = false;
    bool mUpdatingParamBlock = false;
    bool mFeedbackAsLine = false;
    int mIndex = 1;
    int mStatus = 3;
    juce::Colour mEditColour{0x00FFFFFF};
    juce::Colour mDisplayColour{0x00FFFFFF};
    juce::Colour mHighlightColour{0x00FFFFFF};
    boost::signals2::signal<void(double)>* mLastPosition = nullptr;
    boost::signals2::signal<void(int)>* mFirstSelected = nullptr;
    boost::signals2::signal<void(int)>* mLastSelected = nullptr;
};

// The handle of a segment without a curve parameter: it keeps the handle's place but is
// invisible and takes no clicks.
class BasicMultiPointEnvelopEditor::NotBendableSegment : public IMultiPointEnvelopeEditor::BendableSegment
{
public:
    NotBendableSegment(const std::string& name, IMultiPointEnvelopeEditor& editor, int index);
    void mouseEnter(const juce::MouseEvent&) override {}
    void mouseExit(const juce::MouseEvent&) override {}
    void mouseDown(const juce::MouseEvent&) override {}
    void mouseDrag(const juce::MouseEvent&) override {}
    void mouseUp(const juce::MouseEvent&) override {}
    void mouseDoubleClick(const juce::MouseEvent&) override {}
    void PaintBackground(juce::Graphics&) override {}
};

} // namespace Norvane::JuceNorvaneLib::Widgets
