#pragma once

#include "DeclarativeUI/IViewControlledWithParamList.h"
#include "DeclarativeUI/SmartComponent.h"
#include "Preset/UndoTransactionScope.h"
#include "Widgets/Envelopes/FunctionPoints.h"
#include "Widgets/Envelopes/LooperPin.h"
#include "Widgets/Envelopes/TracerDrawing.h"

#include <rapidxml/rapidxml.hpp>

#include <boost/signals2/signal.hpp>

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Norvane::JuceNorvaneLib {
class IPresetManager;
}

namespace Norvane::JuceNorvaneLib::DeclarativeUI {
class SShared;
}

namespace Norvane::JuceNorvaneLib::Widgets {

class CopyBlockComponent;
class ISaveAsPicker;

// What a function editor's element sets; the loop pins' look comes with the base.
struct FunctionEditorAttributes : LooperPinAttributes
{
    bool mEdgeContinuity = true;
    float mResetValue = 0.0f;
    juce::Colour mPointColour{0xFFFFFFFF};
    juce::Colour mUnselectedFill{0xFFFFFFFF};
    juce::Colour mSelectedFill{0xFFFFFFFF};
    juce::Colour mSpecificColour{0xFF7FFF00};
    juce::Colour mCurveColour{0xFFFF0000};
    juce::Colour mGridColour{0xFFD3D3D3};
    int mPointSize = 40;
    float mPointBorderSize = 2.0f;
    bool mCircleAround = true;
    int mSegmentHandleSize = 30;
    int mPointsLimit = 32;
    float mMaxTension = 1000.0f;
    bool mStereoFeedback = false;
    juce::Colour mFeedbackColour{0xFFFFFFFF};
    float mFeedbackWidth = -1.0f;
    bool mMidiCurve = false;
    // 0 smooth scanner, 1 hard scanner, 2 vertical bar, 3 point.
    int mFeedbackType = 0;
    int mFeedbackPointSize = 35;
    // The shapes' root: the samples folder instead of the presets folder.
    bool mIsSamplePath = false;
    std::string mPresetFolder;
    // Resolved at construction; empty when the builder offers no such folder.
    std::string mPresetRootFolder;
    // The preset-folder below the root.
    std::string mShapePresetFolder;

    // Throws CException for an unknown feedback type and what the readers throw.
    void Read(const rapidxml::xml_node<>& node, DeclarativeUI::SShared& shared);
    // The root from the builder's folders (either may be empty: none), and the shape folder in it.
    void ResolvePresetFolders(const std::string& presetsFolder, const std::string& samplesFolder);
};

// The editor of a function drawn as break points joined by bendable segments: a periodic shape
// (edge continuity), an envelope with a sustain point, or a loopable envelope with loop pins. A click
// on the background adds a point that the same press drags; points move between their neighbours,
// segments bend by vertical drags, Alt-click toggles the selection and an Alt-drag draws a rubber
// band (Ctrl is the popup gesture on this platform). In draw mode a press paints grid columns.
//
// Where the points live is the subclass's business: every committed edit ends in CommitPoints. Each
// user action is one host gesture and one undo step, closed on release, hide and destruction.
//
// Thread: the message thread only.
class FunctionEditor : public DeclarativeUI::SmartComponent,
                       public FunctionEditorAttributes,
                       public DeclarativeUI::IViewControlledWithParamList,
                       public DraggablePoint::Owner,
                       public BendableSegment::Owner,
                       public LooperPin::Owner
{
public:
    enum Role
    {
        kHorizontalGrid,
        kVerticalGrid,
        kSnapToGrid,
        kSustainPoint,
        kLoopStartPoint,
        kTensionMode,
        kFeedbackPhase,
        kFeedbackSegment,
        kFeedbackPhaseAdditional,
        kFeedbackSegmentAdditional,
        kBipolar,
        kDrawMode,
        kCurrentPresetPath,
        kRoles
    };
    enum Mode
    {
        kFunction,
        kEnvelope,
        kLoopableEnvelope
    };
    static const std::vector<std::string>& RoleNames();

    // Throws CException for stereo feedback without its two parameters.
    FunctionEditor(const std::string& name, const FunctionEditorAttributes& attributes,
                   DeclarativeUI::IParameterControllerGenerator* generator,
                   const DeclarativeUI::ParamAttributesWithExpectedNames& parameters, IPresetManager* presets);
    ~FunctionEditor() override;

    // Stores the points wherever the subclass keeps them.
    virtual void CommitPoints() = 0;
    void OnParamValueChanged(std::uint32_t paramId) override;

    // ---- state ----
    FunctionPoints& Points() { return mPoints; }
    const FunctionPoints& Points() const { return mPoints; }
    int GetCount() const { return static_cast<int>(mPoints.size()); }
    int GetSustainIndex() const { return mSustainIndex; }
    int GetLoopStartIndex() const { return mLoopStartIndex; }
    int GetFunctionMode() const { return mFunctionMode; }
    int GetDrawMode() const { return mDrawMode; }
    // The draw-mode cursor's picture: the icon font's pen in black on a clear 30 x 30 image, made
    // once the children exist; invalid before.
    const juce::Image& GetIconImage() const { return mIconImage; }
    // The x of the line that marks the sustain point in envelope mode.
    float GetSustainLineX() const;
    bool IsBipolar() const { return mBipolar; }
    bool IsMenuOpen() const { return mMenuOpen; }
    bool IsBound(int role) const { return mIds[static_cast<std::size_t>(role)] != kNoParam; }
    unsigned GetHorizontalDivisions() const { return mDivisionsX; }
    const std::vector<int>& GetSelectedPoints() const { return mSelectedPoints; }
    const std::vector<int>& GetSelectedSegments() const { return mSelectedSegments; }
    juce::Rectangle<int> GetRubberBand() const { return mRubberBand; }
    const LooperPin& GetStartPin() const { return *mPins.mStart; }
    const LooperPin& GetEndPin() const { return *mPins.mEnd; }
    bool IsGestureOpen() const { return mGestureStep.has_value(); }

    // ---- editing (value coordinates are 0..1, y up; screen ones component pixels) ----
    // The index of the new point, -1 when the limit is reached.
    int AddPointAt(float screenX, float screenY);
    void DeletePoint(int i);
    void DeleteSelectedPoints();
    void ResetPoints(bool withDefault);
    void DoubleCurve();
    void FlipHorizontally();
    void FlipVertically();
    void Shift(int direction);
    void SetSustainIndex(int i);
    void SetLoopStartIndex(int i);
    // Throws CException, changing nothing, for a mode whose marker parameters are unbound.
    void SetFunctionMode(int mode);
    void ClearSelection();
    void DrawColumns(juce::Point<float> at, bool press);

    // ---- menus: the items offered and what choosing one does ----
    using MenuItems = std::vector<std::pair<int, std::string>>;
    static constexpr int kFirstCopyMenuId = 6;
    // Far above any copy entry, so that the two never meet.
    static constexpr int kSaveAsMenuId = 1 << 20;
    static constexpr const char* kShapeExtension = ".xml";
    MenuItems EditorMenuItems() const;
    // The editor menu as shown: its items and, with nothing selected, the "Save as..." of a file
    // browser among the editor's children (else its siblings) that can save, and with a copy
    // component among the children a "Copy to" submenu of its entries from id 6.
    juce::PopupMenu EditorMenu() const;
    // The file picker whose save the menu offers: the first child, else the first sibling; or null.
    ISaveAsPicker* FindFileBrowser() const;
    MenuItems PointMenuItems(int i) const;
    void ApplyEditorMenuItem(int id);
    void ApplyPointMenuItem(int i, int id);

    // Writes the preset root joined with a path below it into the current-preset-path parameter;
    // a path that is absolute or climbs out of the root is refused with a log line.
    void SetCurrentPresetRelativeToRoot(const std::string& relative);

    // ---- drawing ----
    // The curve as drawn, in component pixels (y down): one vertex per pixel column of a bent
    // segment, only the end of a straight one. Rebuilt when an edit marked it dirty.
    const std::vector<juce::Point<float>>& Tessellate();
    int GetTessellations() const { return mTessellations; }
    // The play position of a feedback channel (0 primary, 1 additional) as a dot's bounds.
    std::optional<juce::Rectangle<float>> ComputeFeedbackPoint(int channel) const;
    // The alpha factor of vertical grid line i of n.
    static float GridLineAlpha(int i, int n);

    // ---- owners of the handles ----
    void OnPointDragged(DraggablePoint& point, int index, juce::Point<int> centre, const juce::MouseEvent& e) override;
    void OnPointPressed(DraggablePoint& point, int index, juce::Point<int> centre, const juce::MouseEvent& e) override;
    void OnPointReleased(DraggablePoint& point, int index, juce::Point<int> centre, const juce::MouseEvent& e) override;
    void OnPointEntered(DraggablePoint& point, int index, const juce::MouseEvent& e) override;
    void OnPointExited(DraggablePoint& point, int index, const juce::MouseEvent& e) override;
    void OnPointDoubleClicked(DraggablePoint& point, int index, const juce::MouseEvent& e) override;
    int GetSegmentLevelY(int index) override;
    void SetSegmentBend(int index, float bend) override;
    void UpdateSegmentPosition(int index) override;
    float GetMaxTension() override { return mMaxTension; }
    void OnSegmentDragged(BendableSegment& segment, int index, juce::Point<int> position,
                          const juce::MouseEvent& e) override;
    void OnSegmentPressed(BendableSegment& segment, int index, juce::Point<int> position,
                          const juce::MouseEvent& e) override;
    void OnSegmentReleased(BendableSegment& segment, int index, juce::Point<int> position,
                           const juce::MouseEvent& e) override;
    void PinDragStarted(int pinId) override;
    void PinDragEnded(int pinId) override;
    void PinDragged(int pinId, juce::Point<int> position) override;

    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    bool keyPressed(const juce::KeyPress& key) override;
    void visibilityChanged() override;
    void UpdateAfterChildrenLoading() override;
    void LayoutChildren() override;
    void PaintBackground(juce::Graphics& g) override;
    void PaintDebugOverlay(juce::Graphics& g) override;
    // The OpenGL pass (the view's render thread, message manager locked): the curve through the
    // function tracer program, the rubber band and the play dots. Headless, the software paint
    // draws the curve instead.
    void RenderOpenGLWithinParentContext() override;
    // Seconds of animation the shader has been given; its clock starts at the first frame.
    double GetShaderTime() const { return mShaderClock.Seconds(); }

protected:
    // The role of the parameter whose gesture every point edit is (the subclass' storage); -1 none.
    virtual int DataRole() const { return -1; }
    // One user action: a host gesture on the given roles and one undo step, until EndGesture.
    void BeginGesture(const std::string& action, std::vector<int> roles);
    void EndGesture();
    std::vector<int> PointGestureRoles() const { return {DataRole(), kSustainPoint, kLoopStartPoint}; }
    // The edit of a slot or a menu: its own gesture unless one is open already.
    class ScopedEdit
    {
    public:
        ScopedEdit(FunctionEditor& editor, const std::string& action);
        ~ScopedEdit();
        ScopedEdit(const ScopedEdit&) = delete;
        ScopedEdit& operator=(const ScopedEdit&) = delete;

    private:
        FunctionEditor& mEditor;
        bool mOpened;
    };

    void Commit(bool singlePoint);
    void RecolourPoints();
    void PlacePins();
    void MarkDirty();
    void ReadMarkerFromParameter(int role);
    void Layout();
    // The handles of a point just inserted: coloured, parented, the segment behind the points.
    void AdoptHandles(int i);
    void WriteRole(int role, float value);
    // The marker's index and its parameter, without the cascades of the setters.
    void StoreMarker(int role, int i);

    std::vector<std::uint32_t> mIds;
    bool mUpdating = false;
    bool mBatch = false;

private:
    void RegisterSlots();
    void LoadGridChoices(int role, std::vector<int>& choices);
    void ApplyGridChoice(int role);
    void OpenEditorMenu();
    void OpenPointMenu(int i);
    void SelectPoint(int i, bool selected);
    int NearestPointToX(float x) const;
    void BuildCurve();
    void PaintGrid(juce::Graphics& g) const;
    void PaintCurve(juce::Graphics& g);
    juce::Colour MarkerColour(int i) const;

    IPresetManager* mPresets;
    // The first copy component among the children, found once they exist.
    juce::Component::SafePointer<CopyBlockComponent> mCopyBlock;
    juce::Image mIconImage;
    juce::MouseCursor mDrawCursor{juce::MouseCursor::CrosshairCursor};
    FunctionPoints mPoints;
    SmartComponent mContainer;
    LooperPins mPins;
    int mDrawMode = 0;
    int mLastColumn = -1;
    bool mDeselectGuard = false;
    bool mPropagating = false;
    bool mBipolar = false;
    bool mMenuOpen = false;
    bool mDirty = true;
    bool mRubberBanding = false;
    int mCurrentPoint = -1;
    int mFunctionMode = kFunction;
    int mSustainIndex = 0;
    int mLoopStartIndex = 0;
    int mPinDragged = -1;
    unsigned mDivisionsX = 16, mDivisionsY = 1;
    std::vector<int> mGridChoicesX{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 16, 24, 32};
    std::vector<int> mGridChoicesY;
    std::vector<int> mSelectedPoints;
    std::vector<int> mSelectedSegments;
    juce::Rectangle<int> mRubberBand;
    juce::Point<int> mPressAt;
    juce::Colour mSustainColour, mLoopStartColour;
    float mFeedbackPhase[2] = {0.0f, 0.0f};
    int mFeedbackSegment[2] = {0, 0};
    std::vector<juce::Point<float>> mCurve;
    int mTessellations = 0;
    TracerDrawing::ShaderClock mShaderClock;
    std::vector<int> mGestureRoles;
    std::optional<UndoTransactionScope> mGestureStep;
    boost::signals2::signal<void()>* mFunctionReset = nullptr;
};

} // namespace Norvane::JuceNorvaneLib::Widgets
