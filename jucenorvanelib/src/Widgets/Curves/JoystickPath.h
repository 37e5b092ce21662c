#pragma once

#include "DeclarativeUI/IViewControlled.h"
#include "DeclarativeUI/SmartComponent.h"
#include "Widgets/Curves/ParamListGesture.h"
#include "Widgets/DraggablePoint.h"

#include <rapidxml/rapidxml.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Norvane::JuceNorvaneLib::DeclarativeUI {
class SShared;
}

namespace Norvane::JuceNorvaneLib::Widgets {

// The parameter table of a joystick path of n points: X, Y, synced rate and free rate of every
// point in four blocks of n consecutive ids, then the single roles. Built from the declared
// parameters by their names: the first of the role texts a name contains decides its role, and a
// block role binds the declared id and the n - 1 ids after it.
struct JoystickPathTable
{
    enum Block : std::uint32_t
    {
        kX = 0,
        kY,
        kRateSynced,
        kRateFree,
        kBlockCount
    };
    enum Single : std::uint32_t
    {
        kLastActive = 0,
        kFeedbackNext,
        kFeedbackPosition,
        kEditedPoint,
        kEditedX,
        kEditedY,
        kEditedRateSynced,
        kEditedRateFree,
        kSingleCount
    };
    static constexpr std::uint32_t kNoParam = DeclarativeUI::IViewControlled::kNoParam;

    // names[i] is the name of the parameter declared with ids[i].
    static JoystickPathTable Match(const std::vector<std::string>& names, const std::vector<std::uint32_t>& ids,
                                   std::uint32_t n);

    std::uint32_t At(Block block, std::uint32_t point) const { return mIds[block * mN + point]; }
    std::uint32_t At(Single role) const { return mIds[kBlockCount * mN + role]; }
    bool Bound(Block block) const { return mN > 0 && At(block, 0) != kNoParam; }
    bool Bound(Single role) const { return At(role) != kNoParam; }
    // Every bound id once, in table order.
    std::vector<std::uint32_t> BoundIds() const;

    std::uint32_t mN = 0;
    std::vector<std::uint32_t> mIds;
};

// A path of up to "nb-points" positions in a square that the engine travels point after point
// ("joystick-path"): the active points (0 up to "Last Active Point Index") are draggable points
// joined by segments over a faint centre cross, with a round cursor where the engine's feedback
// says it is. A click on an empty spot adds a point, a popup click (right button or Ctrl) removes
// the last, a drag moves a point (snapping onto the first point when within 0.05 unless Shift is
// held), a double-click puts the first point in the centre. The selected point is mirrored into
// the "Edited" parameters so that other controls can edit it.
//
// Every value lives in parameters: the path writes them with the widget notified and moves, shows
// and selects its points only from the notifications. A press, its drag and its release are one
// undo step and one host gesture per parameter; so is each slot call ("ResetPath",
// "GenerateRandomPath").
//
// Refused at build: no point, fewer X or Y ids than points, no feedback parameters, a derived id
// the instrument lacks, an index parameter that is not discrete over the points, "min-points"
// above the points, "pt-img-index" outside them. A feedback index beyond the points draws no
// cursor; without "Last Active Point Index" the path keeps its first "min-points" points.
//
// Thread: the message thread only.
class JoystickPath : public DraggablePoint::Owner,
                     public DeclarativeUI::SmartComponent,
                     public DeclarativeUI::IViewControlled
{
public:
    static constexpr int kNominalPointSize = 80;
    static constexpr float kCursorSize = 25.0f;
    static constexpr float kSnapDistance = 0.05f;
    static constexpr juce::uint32 kDefaultSegmentColour = 0xFF358ABE;
    // Values 0 .. 2^31 - 1, as the C library's generator gives them.
    using RandomSource = std::function<std::uint32_t()>;

    struct Settings
    {
        std::uint32_t mMinPoints = 1;
        std::optional<std::uint32_t> mImagePoint;
        juce::Colour mSegmentColour{kDefaultSegmentColour};
    };

    // declared: the parameters in their declaration order with their names.
    JoystickPath(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                 const std::vector<std::uint32_t>& declared, const std::vector<std::string>& names, std::uint32_t n,
                 const Settings& settings, const DraggablePointStyle& style);
    ~JoystickPath() override;

    // Throws CException for the refusals above and what the attribute readers throw.
    static std::unique_ptr<JoystickPath> Create(const rapidxml::xml_node<>& node, const std::string& name,
                                                DeclarativeUI::SShared& shared);

    void SetUndoSystem(ParamListGesture::UndoSystemGetter undo) { mGesture.SetUndoSystem(std::move(undo)); }
    void SetRandomSource(RandomSource source) { mRandom = std::move(source); }

    void UpdateAfterChildrenLoading() override;
    void LayoutChildren() override;
    void PaintBackground(juce::Graphics& g) override;
    void OnParamValueChanged(std::uint32_t paramId) override;
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    void visibilityChanged() override;

    void OnPointDragged(DraggablePoint& point, int index, juce::Point<int> centre, const juce::MouseEvent& e) override;
    void OnPointPressed(DraggablePoint& point, int index, juce::Point<int> centre, const juce::MouseEvent& e) override;
    void OnPointReleased(DraggablePoint& point, int index, juce::Point<int> centre, const juce::MouseEvent& e) override;
    void OnPointDoubleClicked(DraggablePoint& point, int index, const juce::MouseEvent& e) override;

    // The slots' bodies, each one undo step.
    void ResetPath();
    void GenerateRandomPath();

    // The arithmetic of a path of size (w, h) with points of side s: the centre of position (x, y),
    // Y upwards, truncated to whole pixels; and back, 0 on an axis no wider than a point.
    static juce::Point<int> CentreIn(int w, int h, int s, float x, float y);
    static juce::Point<float> PositionIn(int w, int h, int s, juce::Point<int> centre);
    // A draw of the generator (0 .. 2^31 - 1) as a value 0 .. 1.
    static float RandomValue(std::uint32_t draw);

    // The side of a point: 80 unscaled pixels.
    int GetPointSize() const;
    // The centre of the point at parameter position (x, y), Y upwards.
    juce::Point<int> CentreFor(float x, float y) const;
    // The parameter position (Y upwards, unclamped) of a centre; 0 on an axis no wider than a point.
    juce::Point<float> PositionFor(juce::Point<int> centre) const;
    // The cursor's centre, none where the engine is not travelling a segment of the path.
    std::optional<juce::Point<float>> CursorCentre() const;

    const JoystickPathTable& GetTable() const { return mTable; }
    std::uint32_t GetLastActive() const { return mLastActive; }
    std::uint32_t GetEditedPoint() const { return mEditedPoint; }
    DraggablePoint& GetPoint(std::uint32_t index) const { return *mPoints[index]; }
    bool IsEditing() const { return mGesture.IsOpen(); }

private:
    struct Found;
    Found Locate(std::uint32_t paramId) const;
    float Read(std::uint32_t id);
    int ReadIndex(std::uint32_t id);
    float IndexValue(std::uint32_t index) const;
    void Write(std::uint32_t id, float value);
    void Mirror(JoystickPathTable::Single role, std::uint32_t source);
    void Place(std::uint32_t index, float x, float y);
    bool RemoveLast(const juce::MouseEvent& e);
    void AddAt(juce::Point<int> position);
    juce::Point<int> CentreOfPoint(std::uint32_t index) const;
    void FollowLastActive();
    void FollowEditedPoint();
    void FollowPosition(std::uint32_t index);
    void ShowActivePoints();
    void Run(const char* what, const std::function<void()>& body);

    JoystickPathTable mTable;
    Settings mSettings;
    std::uint32_t mLastActive = 0;
    std::uint32_t mEditedPoint = 0;
    std::uint32_t mFeedbackNext = 0;
    float mFeedbackPosition = 0.0f;
    float mScale = 1.0f;
    std::vector<std::unique_ptr<DraggablePoint>> mPoints;
    RandomSource mRandom;
    ParamListGesture mGesture;
};

} // namespace Norvane::JuceNorvaneLib::Widgets
