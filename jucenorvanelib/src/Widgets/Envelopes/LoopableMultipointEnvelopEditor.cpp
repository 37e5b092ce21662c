/*
 * Keeps a loop start index and a sustain index consistent with the envelope's points, stores both
 * in discrete parameters and shows them as two draggable pins. Changes arrive from pin drags
 * (PinDragged), parameter notifications (OnParamValueChanged) and point edits (AddPoint,
 * RemovePoint). These paths adjust mLoopStart and mSustainPoint, send corrected values back
 * through WriteIndex and move the pins with PlacePin. ReadLoopRoles has to run before
 * notifications can be matched to a role; UpdateAfterChildrenLoading then takes in the first
 * values.
 */
#include "Widgets/Envelopes/LoopableMultipointEnvelopEditor.h"

#include "CLog.h"
#include "DeclarativeUI/Builder/SShared.h"
#include "DeclarativeUI/IParameterController.h"
#include "DeclarativeUI/ParametersAttributes.h"

#include <algorithm>
#include <cstdlib>

namespace Norvane::JuceNorvaneLib::Widgets {

LoopableMultipointEnvelopEditor::LoopableMultipointEnvelopEditor(
    const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
    const std::vector<std::uint32_t>& paramIds, IPresetManager* presets)
    : BasicMultiPointEnvelopEditor(name, generator, paramIds, presets)
{
    // The pins keep a reference to this editor, so they must not outlive it. They become child
    // components later, in UpdateAfterChildrenLoading.
    mPins.mStart = std::make_unique<LooperPin>(name + "StartPin", LooperPin::kStart, *this);
    mPins.mEnd = std::make_unique<LooperPin>(name + "EndPin", LooperPin::kEnd, *this);
}

LoopableMultipointEnvelopEditor::~LoopableMultipointEnvelopEditor()
{
    // JUCE's child list holds plain pointers while mPins owns the pins, so they leave the list
    // before they are freed.
    removeChildComponent(mPins.mStart.get());
    removeChildComponent(mPins.mEnd.get());
    mPins.mEnd.reset();
    mPins.mStart.reset();
}

std::unique_ptr<LoopableMultipointEnvelopEditor> LoopableMultipointEnvelopEditor::Create(
    const rapidxml::xml_node<>& node, const std::string& name, DeclarativeUI::SShared& shared, IPresetManager* presets)
{
    const DeclarativeUI::SParameterAttribute params = DeclarativeUI::ReadParametersAttributes(&node, name, shared, "param");
    auto editor = std::make_unique<LoopableMultipointEnvelopEditor>(name, shared.mControllerGenerator,
                                                                    params.mParamIds, presets);
    editor->InitFromNode(node, shared);
    return editor;
}

void LoopableMultipointEnvelopEditor::InitFromNode(const rapidxml::xml_node<>& node, DeclarativeUI::SShared& shared)
{
    BasicMultiPointEnvelopEditor::InitFromNode(node, shared);
    ReadLoopRoles();
    // The two flags read here, for empty loops and for a loop on the last point, bound the
    // indices, so they must be set before the first parameter value is handled.
    ReadAttributes(node, shared);
}

void LoopableMultipointEnvelopEditor::ReadLoopRoles()
{
    for (std::size_t position = 0; position < GetParamIds().size(); ++position)
    {
        const std::uint32_t id = GetParamIds()[position];
        if (id == kNoParam)
            continue;
        const std::string& name = GetParameterControllerAt(position)->GetName();
        // Roles are matched by substring, so a prefix in the name does no harm. "Display Sust
        // Point" does not contain "Sustain Point", so the first test cannot claim it. If two names
        // fit one role, the later position wins.
        if (name.find("Sustain Point") != std::string::npos)
            mSustainParam = id;
        else if (name.find("Loop Start") != std::string::npos)
            mLoopStartParam = id;
        else if (name.find("Display Sust Point") != std::string::npos)
            mDisplayParam = id;
    }
}

int LoopableMultipointEnvelopEditor::Centre(int i) const
{
    const DraggablePoint* point = GetPointComponentAt(i);
    return point != nullptr && i < GetActiveCount() ? point->getX() + point->getWidth() / 2 : -1;
}

// Does not test for kNoParam; callers check the id first.
int LoopableMultipointEnvelopEditor::DiscreteIndex(std::uint32_t id)
{
    return GetParameterController(static_cast<int>(id))->GetDiscreteIndex();
}

// Scales the index to 0..1 over the largest possible point count, not the active one, so a stored
// value keeps its meaning when points are added. With GetMaxPoints() at 16, index 3 is written as
// 3 / 15 = 0.2. An absent parameter is skipped here, so callers need no test.
void LoopableMultipointEnvelopEditor::WriteIndex(std::uint32_t id, int index)
{
    if (id != kNoParam)
        SetParamValueById(static_cast<int>(id), false,
                          GetMaxPoints() <= 1 ? 0.0f
                                              : static_cast<float>(index) / static_cast<float>(GetMaxPoints() - 1));
}

// The start pin's left edge and the end pin's right edge lie on their points' centres. With a
// centre at 100 and a pin 14 wide, the end pin goes to x = 86, so the pin must have its size
// before it is placed.
void LoopableMultipointEnvelopEditor::PlacePin(int pinId)
{
    LooperPin& pin = GetPin(pinId);
    if (pinId == LooperPin::kStart)
        pin.setTopLeftPosition(Centre(mLoopStart), 0);
    else
        pin.setTopLeftPosition(Centre(mSustainPoint) - pin.getWidth(), 0);
    repaint();
}

void LoopableMultipointEnvelopEditor::PinDragStarted(int pinId)
{
    // The first pin pressed holds the drag until it is released; PinDragged ignores the other one
    // meanwhile.
    if (mDraggedPin < 0)
        mDraggedPin = pinId;
}

void LoopableMultipointEnvelopEditor::PinDragEnded(int pinId)
{
    if (mDraggedPin == pinId)
        mDraggedPin = -1;
}

void LoopableMultipointEnvelopEditor::PinDragged(int pinId, juce::Point<int> position)
{
    if (pinId != mDraggedPin)
        return;
    const int n = GetActiveCount();
    int nearest = 0;
    // The strict comparison lets the lower index win when two centres are equally near.
    for (int i = 1; i < n; ++i)
        if (std::abs(position.x - Centre(i)) < std::abs(position.x - Centre(nearest)))
            nearest = i;
    int& index = pinId == LooperPin::kStart ? mLoopStart : mSustainPoint;
    if (nearest == index)
        return;
    // With 6 points, the default flags and the loop start at 2, an end dragged to point 5 stops at
    // 4, and one dragged to point 0 stops at 3. The upper bound is applied last, so it wins if the
    // two conflict.
    if (pinId == LooperPin::kEnd)
    {
        nearest = std::max(nearest, mSupportEmptyLoop ? mLoopStart : mLoopStart + 1);
        nearest = std::min(nearest, mLoopOnLastPoint ? n - 1 : n - 2);
    }
    else
        nearest = std::min(nearest, mSupportEmptyLoop ? mSustainPoint : mSustainPoint - 1);
    index = nearest;
    WriteIndex(pinId == LooperPin::kStart ? mLoopStartParam : mSustainParam, index);
    PlacePin(pinId);
}

// An index outside 1..n - 2 (n - 1 if the loop may end on the last point) is ignored. The
// parameter is written only on request, because AddPoint and RemovePoint have already written it;
// a displaced loop start is written either way.
void LoopableMultipointEnvelopEditor::SetSustainPoint(int index, bool notify)
{
    const int n = GetActiveCount();
    if (index < 1 || index > (mLoopOnLastPoint ? n - 1 : n - 2))
        return;
    // The loop start makes room: with the start at 3 and a new sustain index of 2, it moves to 1.
    if (mLoopStart >= index)
    {
        mLoopStart = index - 1;
        WriteIndex(mLoopStartParam, mLoopStart);
    }
    mSustainPoint = index;
    if (!mLoopShown)
        for (int i = 0; i < n; ++i)
            GetPointComponentAt(i)->SetShowImage(i == mSustainPoint);
    if (notify)
        WriteIndex(mSustainParam, mSustainPoint);
    repaint();
}

void LoopableMultipointEnvelopEditor::LoopEndChanged()
{
    if (mSustainParam == kNoParam)
        return;
    const int n = GetActiveCount();
    if (mLoopStartParam != kNoParam)
        mLoopStart = DiscreteIndex(mLoopStartParam);
    const int e = DiscreteIndex(mSustainParam);
    if (!mLoopShown)
    {
        // With the loop hidden, a sustain value on a forbidden last point steps back by one, and
        // the correction is written back: of 5 points, index 4 becomes 3.
        const int c = e == n - 1 && !mLoopOnLastPoint ? 1 : 0;
        SetSustainPoint(e - c, c != 0);
        return;
    }
    // A repeated value, or the echo of a value this editor wrote itself, stops here.
    if (e == mSustainPoint)
        return;
    // The new end lies on or before the loop start. A start at 0 cannot move further down, so
    // without empty loops the end goes to 1; otherwise the start gives way. An end of 2 with the
    // start at 4 pulls the start to 1, or to 2 if empty loops are allowed.
    if (e <= mLoopStart)
    {
        if (mLoopStart == 0 && !mSupportEmptyLoop)
        {
            mSustainPoint = mLoopStart + 1;
            WriteIndex(mSustainParam, mSustainPoint);
        }
        else
        {
            mSustainPoint = e;
            // A sustain point at 0 leaves no point before it: the loop starts on it.
            mLoopStart = std::max(0, mSupportEmptyLoop ? e : e - 1);
            WriteIndex(mLoopStartParam, mLoopStart);
            PlacePin(LooperPin::kStart);
        }
    }
    else if (e < (mLoopOnLastPoint ? n : n - 1))
        mSustainPoint = e;
    else
    {
        mSustainPoint = mLoopOnLastPoint ? n - 1 : n - 2;
        WriteIndex(mSustainParam, mSustainPoint);
        LogWarning("gui", "LoopEndChanged [MSEG] Pt " + std::to_string(mSustainPoint));
    }
    PlacePin(LooperPin::kEnd);
}

void LoopableMultipointEnvelopEditor::ShowPins(bool shown)
{
    for (LooperPin* pin : {mPins.mStart.get(), mPins.mEnd.get()})
    {
        // Passing false brings the pin forward without taking the keyboard focus.
        if (shown)
            pin->toFront(false);
        else
            pin->toBack();
        pin->setVisible(shown);
        pin->setEnabled(shown);
        pin->setInterceptsMouseClicks(shown, shown);
    }
}

void LoopableMultipointEnvelopEditor::SetLoopShown(bool shown)
{
    // The loop and the sustain point's image exclude each other. The pins are placed in any status
    // but appear only in status 3, where SetStatus calls this again.
    mLoopShown = shown;
    const bool editable = GetStatus() == 3;
    if (DraggablePoint* sustain = mSustainPoint < GetActiveCount() ? GetPointComponentAt(mSustainPoint) : nullptr;
        sustain != nullptr && editable)
        sustain->SetShowImage(!shown);
    if (shown)
    {
        PlacePin(LooperPin::kStart);
        PlacePin(LooperPin::kEnd);
        if (editable)
            ShowPins(true);
    }
    else
        ShowPins(false);
    repaint();
}

int LoopableMultipointEnvelopEditor::AddPoint(int x, int y, bool commit, float curveBefore, float curveAfter)
{
    const int r = BasicMultiPointEnvelopEditor::AddPoint(x, y, commit, curveBefore, curveAfter);
    // A point added past the end becomes the last one, which a fixed end keeps at level 0.
    if (commit && isVisible())
        HoldLastLevelAtZero();
    if (r < 0 || !commit)
        return r;
    // Points from r upwards have moved up by one, so an index at or above r follows its point:
    // inserting at 2 turns a sustain index of 3 into 4. With the loop hidden, SetSustainPoint also
    // moves the image.
    if (mSustainPoint >= r)
    {
        WriteIndex(mSustainParam, mSustainPoint + 1);
        if (mLoopShown)
        {
            ++mSustainPoint;
            PlacePin(LooperPin::kEnd);
        }
        else
            SetSustainPoint(mSustainPoint + 1, false);
    }
    if (mLoopStart >= r)
    {
        ++mLoopStart;
        WriteIndex(mLoopStartParam, mLoopStart);
        PlacePin(LooperPin::kStart);
    }
    return r;
}

void LoopableMultipointEnvelopEditor::RemovePoint(int i, bool commit)
{
    const int before = GetActiveCount();
    BasicMultiPointEnvelopEditor::RemovePoint(i, commit);
    // The base may refuse the removal; an unchanged count means that no index has shifted.
    if (i <= 0 || !commit || GetActiveCount() == before)
        return;
    if (mLoopStart >= i)
    {
        --mLoopStart;
        WriteIndex(mLoopStartParam, mLoopStart);
        PlacePin(LooperPin::kStart);
    }
    if (mSustainPoint < i)
        return;
    // Without empty loops, this holds when the sustain point itself was removed and the loop start
    // is directly before it. The next point has taken over the index, so the end can stay. If that
    // index is now the last one and the loop is shown, both move down: with 4 points left, 2 and 3
    // become 1 and 2.
    if (mSustainPoint - 1 == mLoopStart)
    {
        if (mSustainPoint == GetActiveCount() - 1 && mLoopShown)
        {
            // The sustain point was the one before the last: the loop moves down with it.
            --mSustainPoint;
            mLoopStart = std::max(0, mLoopStart - 1);
            WriteIndex(mSustainParam, mSustainPoint);
            PlacePin(LooperPin::kStart);
            PlacePin(LooperPin::kEnd);
        }
        WriteIndex(mLoopStartParam, mLoopStart);
        return;
    }
    WriteIndex(mSustainParam, mSustainPoint - 1);
    if (mLoopShown)
    {
        --mSustainPoint;
        PlacePin(LooperPin::kEnd);
    }
    else
        SetSustainPoint(mSustainPoint - 1, false);
}

void LoopableMultipointEnvelopEditor::OnPointDoubleClicked(DraggablePoint&, int i, const juce::MouseEvent&)
{
    if (mLoopShown)
        return;
    SetSustainPoint(i, true);
    repaint();
}

void LoopableMultipointEnvelopEditor::EmitPointMoved(int i)
{
    // Pins hold plain coordinates, so they have to be placed again when their point moves.
    BasicMultiPointEnvelopEditor::EmitPointMoved(i);
    if (i == mLoopStart)
        PlacePin(LooperPin::kStart);
    if (i == mSustainPoint)
        PlacePin(LooperPin::kEnd);
}

void LoopableMultipointEnvelopEditor::OnParamValueChanged(std::uint32_t paramId)
{
    // Roles without a parameter hold kNoParam, so this id would otherwise match one of them.
    if (paramId == kNoParam)
        return;
    if (paramId == mSustainParam)
        LoopEndChanged();
    else if (paramId == mLoopStartParam)
    {
        const int s = DiscreteIndex(mLoopStartParam);
        const int e = mSustainParam != kNoParam ? DiscreteIndex(mSustainParam) : mSustainPoint;
        mSustainPoint = e;
        if (s != mLoopStart)
        {
            const int last = mLoopOnLastPoint ? GetActiveCount() : GetActiveCount() - 1;
            if (e < last)
            {
                mLoopStart = s;
                // A start that reaches the end pushes the end ahead of it: with 8 points, a start
                // of 4 and an end of 4, the end becomes 5, or stays at 4 if empty loops are
                // allowed.
                if (!(s < e || (s == e && mSupportEmptyLoop)))
                {
                    mSustainPoint = mSupportEmptyLoop ? s : s + 1;
                    WriteIndex(mSustainParam, mSustainPoint);
                    PlacePin(LooperPin::kEnd);
                }
            }
            else
            {
                mLoopStart = std::max(0, mSupportEmptyLoop ? e : e - 1);
                WriteIndex(mLoopStartParam, mLoopStart);
            }
            PlacePin(LooperPin::kStart);
        }
    }
    else if (paramId == mDisplayParam)
        SetLoopShown(GetParameterController(static_cast<int>(paramId))->GetValue() > 0.0f);
    else
        BasicMultiPointEnvelopEditor::OnParamValueChanged(paramId);
}

void LoopableMultipointEnvelopEditor::SetStatus(int status)
{
    // The base goes first because SetLoopShown asks GetStatus().
    BasicMultiPointEnvelopEditor::SetStatus(status);
    if (!mPins.mStart)
        return;
    if (status == 3)
        SetLoopShown(mLoopShown);
    else
        ShowPins(false);
}

void LoopableMultipointEnvelopEditor::UpdateAfterChildrenLoading()
{
    BasicMultiPointEnvelopEditor::UpdateAfterChildrenLoading();
    const int side = static_cast<int>(mPinSize * static_cast<float>(getHeight()));
    for (LooperPin* pin : {mPins.mStart.get(), mPins.mEnd.get()})
    {
        pin->setSize(side, side);
        addAndMakeVisible(*pin);
    }
    // The display parameter comes first, since LoopEndChanged treats the sustain value differently
    // when the loop is hidden.
    for (const std::uint32_t id : {mDisplayParam, mSustainParam, mLoopStartParam})
        if (id != kNoParam)
            OnParamValueChanged(id);
    // Adding the pins made them visible, so this hides them again if the loop is not shown, even
    // without a display parameter.
    SetLoopShown(mLoopShown);
}

void LoopableMultipointEnvelopEditor::LayoutChildren()
{
    // Points are laid out before the pins, which take their places from the points' centres.
    BasicMultiPointEnvelopEditor::LayoutChildren();
    if (!mPins.mStart)
        return;
    const int side = static_cast<int>(mPinSize * static_cast<float>(getHeight()));
    mPins.mStart->setSize(side, side);
    mPins.mEnd->setSize(side, side);
    PlacePin(LooperPin::kStart);
    PlacePin(LooperPin::kEnd);
}

void LoopableMultipointEnvelopEditor::PaintDebugOverlay(juce::Graphics& g)
{
    BasicMultiPointEnvelopEditor::PaintDebugOverlay(g);
    if (mLoopShown && mPins.mStart->isVisible() && mPins.mEnd->isVisible())
        DrawLoop(*this, *mPins.mStart, *mPins.mEnd, g, static_cast<float>(getHeight()), 0.0f);
}

} // namespace Norvane::JuceNorvaneLib::Widgets
