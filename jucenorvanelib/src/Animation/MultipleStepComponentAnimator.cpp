/*
 * Reads step sequences from XML and plays them on a timer, one independent Transition per widget.
 * StartAll gives each widget a transition through StartStep and calls timerCallback directly for
 * the first frame; from then on Advance places the widget by elapsed time and calls
 * BeginTransition for the next step. A widget that is through stays in mTransitions as inactive
 * until all are, then the map is cleared and Finish sends the closing signals. When disabled,
 * StartStep applies the end pose and the same path goes straight to Finish. mCurrentSteps
 * remembers the step of each widget so that it can be placed again when the root is resized.
 */
#include "Animation/MultipleStepComponentAnimator.h"

#include "CException.h"
#include "DeclarativeUI/Builder/AttributeUtils.h"
#include "DeclarativeUI/Builder/SShared.h"
#include "DeclarativeUI/GuiBorder.h"
#include "DeclarativeUI/ParametersAttributes.h"
#include "DeclarativeUI/SignatureTraits.h"
#include "DeclarativeUI/SmartComponent.h"
#include "XMLUtils.h"
#include "math/ArithmeticExpression.h"
#include "xml_tools.h"

#include <algorithm>
#include <utility>
#include <chrono>
#include <cstdlib>

namespace Norvane::JuceNorvaneLib {

namespace {

using DeclarativeUI::SmartComponent;

// A steady clock never jumps when the system time is changed, so elapsed times cannot go backward.
std::int64_t SteadyNow()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

std::string_view TextOf(const rapidxml::xml_attribute<>& attribute)
{
    return {attribute.value(), attribute.value_size()};
}

// A missing attribute counts as 0, so a step without rectangles describes an empty area at the
// root's origin.
double Expression(const rapidxml::xml_node<>& node, std::string_view name, const DeclarativeUI::SShared& shared)
{
    const auto* attribute = FindXmlAttribute(&node, name);
    return attribute == nullptr ? 0.0 : ArithmeticExpression(TextOf(*attribute)).Evaluate(shared.mVariables);
}

bool Flag(const rapidxml::xml_node<>& node, std::string_view name, bool defaultValue)
{
    const auto* attribute = FindXmlAttribute(&node, name);
    return attribute == nullptr ? defaultValue : ParseXmlBool(TextOf(*attribute), "step", name);
}

// The caller must have checked that time-ms exists, because it is used here without a test. It is
// read as a plain number, unlike the rectangles and no-start, which are expressions over the
// shared variables.
MultipleStepComponentAnimator::Step ReadStep(const rapidxml::xml_node<>& node, const DeclarativeUI::SShared& shared)
{
    MultipleStepComponentAnimator::Step step;
    step.timeMs = std::atof(FindXmlAttribute(&node, "time-ms")->value());
    if (const auto* easing = FindXmlAttribute(&node, "easing"))
        step.easing = Easing::GetEasingType(TextOf(*easing));
    step.noStart = Expression(node, "no-start", shared) != 0.0;
    step.initialBounds = {Expression(node, "initial-pos-x", shared), Expression(node, "initial-pos-y", shared),
                          Expression(node, "initial-width", shared), Expression(node, "initial-height", shared)};
    step.finalBounds = {Expression(node, "final-pos-x", shared), Expression(node, "final-pos-y", shared),
                        Expression(node, "final-width", shared), Expression(node, "final-height", shared)};
    step.toFront = Flag(node, "to-front", false);
    step.drawAsImage = Flag(node, "draw-as-image", true);
    return step;
}

// The value after share of the way from a to b, never past b.
double Toward(double a, double b, float eased)
{
    // The limit matters for easing curves that overshoot: from 0 to 100 an eased value of 1.1
    // gives 110 and is cut to 100, and from 100 to 40 it gives 34 and is raised to 40.
    const double v = a + (b - a) * eased;
    return b >= a ? std::min(v, b) : std::max(v, b);
}

} // namespace

std::unique_ptr<MultipleStepComponentAnimator> MultipleStepComponentAnimator::Create(const rapidxml::xml_node<>& node,
                                                                                     const std::string& name,
                                                                                     DeclarativeUI::SShared& shared)
{
    Setup setup;
    setup.root = shared.mRootComponent;
    if (const auto* component = FindXmlAttribute(&node, "component"))
    {
        const std::string rootName = shared.ResolveConstants(TextOf(*component));
        const auto found = shared.mComponents.find(rootName);
        if (found == shared.mComponents.end() || found->second == nullptr)
            throw CException("The Animator root component " + rootName + " has not been found.", __FILE__, __LINE__);
        setup.root = found->second;
    }
    const auto attributes = DeclarativeUI::ReadParametersAttributes(&node, name, shared, "param");
    setup.generator = attributes.mGenerator;
    if (!attributes.mParamIds.empty())
    {
        setup.paramIds = attributes.mParamIds;
        for (std::size_t i = 0; i < attributes.mParamIds.size() && i < attributes.mParamNames.size(); ++i)
        {
            const std::string& paramName = attributes.mParamNames[i];
            // The role follows from a part of the parameter's name. A name with both words counts
            // as Disable, and with several matches the last one wins.
            if (paramName.find("Disable") != std::string::npos)
                setup.disableParam = attributes.mParamIds[i];
            else if (paramName.find("Position") != std::string::npos)
                setup.positionParam = attributes.mParamIds[i];
        }
    }
    else if (attributes.mParamId != DeclarativeUI::SParameterAttribute::kNoParam)
    {
        setup.paramIds = {attributes.mParamId};
        // A single parameter without a list has no name to look at and always takes the Disable
        // role.
        setup.disableParam = attributes.mParamId;
    }
    setup.oneWay = XMLUtils::GetBoolAttributeValue("is-one-way", &node, nullptr, false, shared.mVariables);
    for (const auto* child = node.first_node("smartcomponent"); child != nullptr;
         child = child->next_sibling("smartcomponent"))
    {
        const auto* title = FindXmlAttribute(child, "title");
        XMLUtils::CheckRequiredAttribute(title, __FILE__, __LINE__, "title");
        const std::string widgetName = shared.ResolveConstants(TextOf(*title));
        const auto found = shared.mComponents.find(widgetName);
        if (found == shared.mComponents.end() || found->second == nullptr)
            throw CException("[MultipleStepComponentAnimator] Unknown component " + widgetName, __FILE__, __LINE__);
        SmartComponent* widget = found->second;
        // An init-step of -1 means the same as none: the widget gets no pose when the GUI has
        // loaded.
        if (const auto* init = FindXmlAttribute(child, "init-step"); init != nullptr && std::atoi(init->value()) != -1)
            setup.initialSteps[widget] = std::atoi(init->value());
        // The entry is made even when no step follows, so the widget is still listened to. A title
        // that occurs twice adds its steps to the same sequence.
        auto& steps = setup.steps[widget];
        for (const auto* step = child->first_node("step"); step != nullptr; step = step->next_sibling("step"))
            if (FindXmlAttribute(step, "time-ms") != nullptr)
                steps.push_back(ReadStep(*step, shared));
    }
    return std::make_unique<MultipleStepComponentAnimator>(name, std::move(setup));
}

MultipleStepComponentAnimator::MultipleStepComponentAnimator(const std::string& name, Setup setup)
    : ISmartComponentListener(name), IViewControlled(setup.generator, setup.paramIds, nullptr), mRoot(setup.root),
      mDisableParam(setup.disableParam), mPositionParam(setup.positionParam), mOneWay(setup.oneWay),
      mSteps(std::move(setup.steps)), mInitialSteps(std::move(setup.initialSteps)), mClock(SteadyNow)
{
    if (mRoot != nullptr)
        mRoot->AddListener(this);
    for (const auto& [widget, steps] : mSteps)
        widget->AddListener(this);
    RegisterSignal("mscompanim_isrunning", DeclarativeUI::SignatureOf<void(int)>, &mRunning);
    RegisterSignal("mscompanim_ended", DeclarativeUI::SignatureOf<void()>, &mEnded);
    RegisterSignal("mscompanim_direction", DeclarativeUI::SignatureOf<void(int)>, &mDirection);
    RegisterSlot("animate", DeclarativeUI::SignatureOf<void(int)>,
                 std::function<void(int)>([this](int v) { Animate(v); }));
    RegisterSlot("animateVoid", DeclarativeUI::SignatureOf<void()>, std::function<void()>([this] { Animate(1); }));
    RegisterSlot("interuptVoid", DeclarativeUI::SignatureOf<void()>, std::function<void()>([this] { Interrupt(); }));
}

MultipleStepComponentAnimator::~MultipleStepComponentAnimator()
{
    stopTimer();
    DisconnectIncoming();
}

// Any value above 0 plays forward and is reduced to 1; 0 plays backward.
void MultipleStepComponentAnimator::Animate(int direction)
{
    mForward = direction > 0;
    StartAll(std::min(direction, 1));
}

void MultipleStepComponentAnimator::StartAll(int direction)
{
    stopTimer();
    for (auto& [widget, steps] : mSteps)
        StartStep(*widget, direction);
    mDirection(direction);
    // Called directly so that the first frame, or the jump when disabled, happens now and not one
    // tick later. This call also starts the timer again.
    timerCallback();
}

// The widgets stay where the last frame put them and mEnded is not sent. As no transition is left,
// the next start begins its sequence afresh and does not turn a move around.
void MultipleStepComponentAnimator::Interrupt()
{
    mTransitions.clear();
    if (!isTimerRunning())
        return;
    stopTimer();
    mRunning(0);
}

// With a root of 800 by 600 the fractions 0.25, 0.5, 0.5, 0.25 become x 200, y 300, width 400 and
// height 150.
juce::Rectangle<double> MultipleStepComponentAnimator::Scaled(juce::Rectangle<double> f) const
{
    const double w = mRoot != nullptr ? mRoot->getWidth() : 0.0;
    const double h = mRoot != nullptr ? mRoot->getHeight() : 0.0;
    return {f.getX() * w, f.getY() * h, f.getWidth() * w, f.getHeight() * h};
}

// A widget without area cannot be scaled to a rectangle: it is left where it is.
void MultipleStepComponentAnimator::Place(SmartComponent& widget, juce::Rectangle<double> r) const
{
    const auto own = widget.getBounds().toDouble();
    if (own.getWidth() <= 0.0 || own.getHeight() <= 0.0)
        return;
    // JUCE's getBounds leaves the transform out, so each call starts from the layout and nothing
    // adds up over the frames. Example: own bounds x 100, width 200 and a target of x 300, width
    // 400 give a scale of 2 and a shift of 300 - 100 * 2 = 100, which maps 100 to 300 and the
    // right edge 300 to 700.
    const double sx = r.getWidth() / own.getWidth();
    const double sy = r.getHeight() / own.getHeight();
    widget.setTransform(juce::AffineTransform::scale(static_cast<float>(sx), static_cast<float>(sy))
                            .translated(static_cast<float>(r.getX() - own.getX() * sx),
                                        static_cast<float>(r.getY() - own.getY() * sy)));
}

void MultipleStepComponentAnimator::ApplyPose(SmartComponent& widget, int index, bool useFinal)
{
    const auto& steps = mSteps[&widget];
    // Also catches the index -1 that StartStep computes for a widget without steps.
    if (index < 0 || static_cast<std::size_t>(index) >= steps.size())
        return;
    const Step& s = steps[static_cast<std::size_t>(index)];
    // False brings the widget forward without moving the keyboard focus to it.
    if (s.toFront)
        widget.toFront(false);
    Place(widget, Scaled(useFinal ? s.finalBounds : s.initialBounds));
    mCurrentSteps[&widget] = index;
}

void MultipleStepComponentAnimator::StartStep(SmartComponent& widget, int direction)
{
    const bool backward = direction == 0;
    // The widget gets no new transition, but a forward move already under way goes on, since
    // StartAll still calls timerCallback.
    if (backward && mOneWay)
        return;
    const auto& steps = mSteps[&widget];
    if (mDisabled)
    {
        if (backward)
            ApplyPose(widget, 0, false);
        else
            ApplyPose(widget, static_cast<int>(steps.size()) - 1, true);
        return;
    }
    if (const auto found = mTransitions.find(&widget); found != mTransitions.end())
    {
        Transition& t = found->second;
        if (t.active)
        {
            // A widget in motion turns around where it is. With a duration of 400 and 100 elapsed,
            // the way back starts at 300 of 400, which for a linear move is the same point. The
            // steps after it then follow in the new direction from t.stepIndex.
            t.direction = 1 - t.direction;
            std::swap(t.from, t.to);
            t.elapsed = t.duration - t.elapsed;
        }
        return;
    }
    // The first step's flag decides for the whole sequence; BeginTransition tests the same flag
    // when it switches the buffering off at the end.
    if (!steps.empty() && steps.front().drawAsImage)
    {
        widget.SetBufferedToImage(true);
        widget.MarkBufferDirty();
    }
    // The index given lies one outside the sequence, so that BeginTransition's own move by one
    // lands on the last step backward or the first step forward.
    if (backward)
        BeginTransition(widget, 0, static_cast<int>(steps.size()));
    else
        BeginTransition(widget, direction, -1);
}

void MultipleStepComponentAnimator::BeginTransition(SmartComponent& widget, int direction, int index)
{
    const auto& steps = mSteps[&widget];
    const int next = direction == 1 ? index + 1 : index - 1;
    if (next >= 0 && static_cast<std::size_t>(next) < steps.size())
    {
        const Step& s = steps[static_cast<std::size_t>(next)];
        mCurrentSteps[&widget] = next;
        const auto& target = direction != 0 ? s.finalBounds : s.initialBounds;
        const auto& start = direction != 0 ? s.initialBounds : s.finalBounds;
        if (s.toFront)
            widget.toFront(false);
        Transition t;
        t.stepIndex = next;
        t.direction = direction;
        t.to = Scaled(target);
        // With noStart the move begins at the widget's layout rectangle, not at the place where an
        // earlier transform shows it.
        t.from = s.noStart ? widget.getBounds().toDouble() : Scaled(start);
        t.duration = s.timeMs;
        t.easing = s.easing;
        t.active = true;
        // lastTime and elapsed start at 0, so time by which the previous step ran over is not
        // carried into this one.
        mTransitions[&widget] = t;
        return;
    }
    // The entry is overwritten and not erased because this can run inside timerCallback's loop
    // over mTransitions, where erasing the current element would break the iteration.
    mTransitions[&widget] = Transition{};
    if (!steps.empty() && steps.front().drawAsImage)
    {
        widget.SetBufferedToImage(false);
        widget.repaint();
    }
}

void MultipleStepComponentAnimator::Advance(SmartComponent& widget, Transition& t, std::int64_t now)
{
    // A lastTime of 0 marks a transition not yet ticked, or one just released from a pause: this
    // call only notes the time. Later calls add whole milliseconds, so 40.9 ms count as 40.
    if (t.lastTime != 0)
        t.elapsed += static_cast<double>((now - t.lastTime) / 1'000'000);
    t.lastTime = now;
    // Equal rectangles make the step a wait: its time runs but the widget is not placed.
    if (t.from != t.to)
    {
        const double p = t.duration > 0.0 ? std::min(1.0, t.elapsed / t.duration) : 1.0;
        const float v = Easing::ApplyEasing(t.easing, static_cast<float>(p));
        Place(widget, {Toward(t.from.getX(), t.to.getX(), v), Toward(t.from.getY(), t.to.getY(), v),
                       Toward(t.from.getWidth(), t.to.getWidth(), v), Toward(t.from.getHeight(), t.to.getHeight(), v)});
    }
    // For a duration of 100 and ticks 40 ms apart the shares are 0, 0.4, 0.8 and 1, and that last
    // tick also sets up the next step. The call overwrites t, so direction and index go in by
    // value and t must not be used as the old step afterwards.
    if (t.elapsed > t.duration || t.duration == 0.0)
        BeginTransition(widget, t.direction, t.stepIndex);
}

void MultipleStepComponentAnimator::SetPausedByTutorial(bool paused)
{
    if (paused == mPausedByTutorial)
        return;
    mPausedByTutorial = paused;
    if (paused)
    {
        if (isTimerRunning())
        {
            stopTimer();
            mHeldByPause = true;
        }
        return;
    }
    // Without this reset the next tick would add the whole pause to elapsed, and the widgets would
    // jump to the end of their step.
    for (auto& [widget, transition] : mTransitions)
        transition.lastTime = 0;
    if (std::exchange(mHeldByPause, false))
        startTimer(kTickMs);
}

void MultipleStepComponentAnimator::timerCallback()
{
    // Reached when StartAll is called during a pause: the transitions are set up, but their first
    // frame waits for the release.
    if (mPausedByTutorial)
    {
        stopTimer();
        mHeldByPause = true;
        return;
    }
    if (!mDisabled)
    {
        // Happens for instance when a one-way animator at rest is told to go backward: no running
        // or ended signal follows.
        if (mTransitions.empty())
            return;
        const std::int64_t now = mClock();
        // A transition that reaches its end is replaced in place by the next step's: the map keeps its keys.
        for (auto& [widget, transition] : mTransitions)
            if (transition.active)
                Advance(*widget, transition, now);
        startTimer(kTickMs);
        mRunning(1);
        if (std::any_of(mTransitions.begin(), mTransitions.end(), [](const auto& e) { return e.second.active; }))
            return;
        // Finished entries have to go, because StartStep starts nothing for a widget that still
        // has one.
        mTransitions.clear();
    }
    Finish();
}

// The timer stops before the signals go out, so a slot on mEnded that starts a new animation keeps
// its timer.
void MultipleStepComponentAnimator::Finish()
{
    stopTimer();
    mRunning(0);
    mEnded();
}

void MultipleStepComponentAnimator::OnParamValueChanged(std::uint32_t paramId)
{
    if (paramId != mDisableParam && paramId != mPositionParam)
        return;
    DeclarativeUI::GuiBorder::Run("ms-component-animator parameter", [&] {
        const float v = std::clamp(GetParameterController(static_cast<int>(paramId))->GetValue(), 0.0f, 1.0f);
        if (paramId == mDisableParam)
        {
            mDisabled = v > 0.0f;
            return;
        }
        // Only crossing 0.5 starts a move: from 0.2 to 0.4 nothing happens, from 0.4 to 0.7 all
        // widgets go forward. Before the GUI has loaded mForward stays as it is, so onAllGUILoaded
        // still sees the difference.
        const bool forward = v >= 0.5f;
        if (forward == mForward || !mGuiLoaded)
            return;
        mForward = forward;
        StartAll(forward ? 1 : 0);
    });
}

void MultipleStepComponentAnimator::onAllGUILoaded()
{
    // The initial poses come first so that a forward position parameter can replace them below.
    // mGuiLoaded must be set before OnParamValueChanged is called, or that call would return
    // without effect.
    for (const auto& [widget, index] : mInitialSteps)
        ApplyPose(*widget, index, false);
    mGuiLoaded = true;
    if (mPositionParam == kNoParam)
        return;
    const bool wasDisabled = mDisabled;
    // The widgets take the pose of the parameter's direction at once, without a slide.
    mDisabled = true;
    OnParamValueChanged(mPositionParam);
    mDisabled = wasDisabled;
}

void MultipleStepComponentAnimator::onSmartComponentResized(SmartComponent* component)
{
    if (component != mRoot || mRoot == nullptr)
        return;
    // The rectangles are fractions of the root, so each widget is placed anew in its recorded
    // step. ApplyPose writes mCurrentSteps during this loop, but only for a key that already
    // exists, which leaves the iteration intact.
    for (const auto& [widget, index] : mCurrentSteps)
        ApplyPose(*widget, index, mForward);
}

void MultipleStepComponentAnimator::onSmartComponentDeleted(SmartComponent* component)
{
    if (component == mRoot)
        mRoot = nullptr;
    // All four maps are keyed by raw pointer; an entry left in any of them would be used by a
    // later tick, start or resize.
    mSteps.erase(component);
    mTransitions.erase(component);
    mInitialSteps.erase(component);
    mCurrentSteps.erase(component);
}

} // namespace Norvane::JuceNorvaneLib
