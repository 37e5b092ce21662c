/*
 * Animates the fader's padding between a folded and an unfolded size as the mouse leaves and
 * enters the slider. The constructor wires the timer and the mouse callbacks, but they get no
 * mouse events until SetAttributes adds the listener to the slider. Animate records the start, the
 * target and the time, and Tick then writes the padding in between and repaints until the duration
 * is over.
 */
#include "Widgets/Sliders/features/WithAutoFoldFader.h"

#include "DeclarativeUI/AttributesMap.h"
#include "Widgets/Sliders/SliderAttributeReader.h"

#include <algorithm>

namespace Norvane::JuceNorvaneLib::Widgets::Sliders {

namespace {

constexpr int kTickMs = 10;

float Eased(float x)
{
    // Two parabolas that meet at 0.5, slow at both ends: 0.25 gives 0.125 and 0.75 gives 0.875.
    return x < 0.5f ? 2.0f * x * x : (4.0f - 2.0f * x) * x - 1.0f;
}

} // namespace

WithAutoFoldFader::WithAutoFoldFader()
{
    mFoldTimer.SetCallback([this] { Tick(); });
    JuceNorvaneLib::MouseListener::Callbacks callbacks;
    callbacks.mEnter = [this](const juce::MouseEvent&) { Unfold(); };
    callbacks.mExit = [this](const juce::MouseEvent&) { Fold(); };
    mFoldListener.SetCallbacks(std::move(callbacks));
}

// The listener is a member: it leaves the slider before it goes, not while the slider is being
// destroyed after it.
WithAutoFoldFader::~WithAutoFoldFader()
{
    // Null if SetAttributes never got as far as adding the listener. The pointer is stored because
    // a virtual GetSlider no longer reaches the derived class during destruction.
    if (mListenedSlider != nullptr)
        mListenedSlider->removeMouseListener(&mFoldListener);
}

void WithAutoFoldFader::SetAttributes(const rapidxml::xml_node<>* node, const std::string& name,
                                      DeclarativeUI::SShared& shared, const DeclarativeUI::SParameterAttribute& parameters)
{
    WithFader::SetAttributes(node, name, shared, parameters);
    // Has to be taken after the base has read its attributes and before Apply below overwrites the
    // padding with the folded size.
    mUnfolded = {static_cast<float>(mPaddingHeight), static_cast<float>(mPaddingWidth)};
    const SliderAttributeReader reader(node, shared);
    mFolded.height = reader.Float("fader-padding-fold-height", mFolded.height);
    mFolded.width = reader.Float("fader-padding-fold-width", mFolded.width);
    // A negative duration is no duration: the fold jumps.
    mDurationMs = static_cast<std::uint64_t>(std::max(0.0f, reader.Float("fold-animation-duration-ms",
                                                                         static_cast<float>(mDurationMs))));
    Apply(mFolded);
    mListenedSlider = &GetSlider();
    // True also delivers the events of nested child components.
    mListenedSlider->addMouseListener(&mFoldListener, true);
}

void WithAutoFoldFader::AddAttributesToMap(DeclarativeUI::AttributesMap& map)
{
    WithFader::AddAttributesToMap(map);
    const auto self = [](ISlider& s) -> WithAutoFoldFader& { return dynamic_cast<WithAutoFoldFader&>(s); };
    const auto cself = [](const ISlider& s) -> const WithAutoFoldFader& {
        return dynamic_cast<const WithAutoFoldFader&>(s);
    };
    // Only stores the value: the padding on show stays, and a running animation keeps the target
    // it copied.
    map.Def<ISlider>(
        "fader-padding-fold-height", [cself](const ISlider& s) { return cself(s).mFolded.height; },
        [self](ISlider& s, float v) { self(s).mFolded.height = v; }, 0.0f);
    map.Def<ISlider>(
        "fader-padding-fold-width", [cself](const ISlider& s) { return cself(s).mFolded.width; },
        [self](ISlider& s, float v) { self(s).mFolded.width = v; }, 0.0f);
    map.Def<ISlider>(
        "fold-animation-duration-ms", [cself](const ISlider& s) { return static_cast<float>(cself(s).mDurationMs); },
        [self](ISlider& s, float v) { self(s).mDurationMs = static_cast<std::uint64_t>(std::max(0.0f, v)); }, 500.0f);
}

void WithAutoFoldFader::Apply(Padding p)
{
    // The cast drops the fraction, so 7.9 becomes 7.
    mPaddingWidth = static_cast<int>(p.width);
    mPaddingHeight = static_cast<int>(p.height);
}

void WithAutoFoldFader::Animate(Padding target)
{
    mTarget = target;
    // Starting from the current padding lets a fold reversed halfway go on without a jump; it
    // still takes the full duration.
    mStart = {static_cast<float>(mPaddingHeight), static_cast<float>(mPaddingWidth)};
    mAnimationStart = Now();
    mFoldTimer.startTimer(kTickMs);
}

void WithAutoFoldFader::Tick()
{
    const auto elapsed = std::chrono::duration<float, std::milli>(Now() - mAnimationStart).count();
    // The zero test is needed because elapsed may be 0 as well, which would lead to a division by
    // zero below.
    if (mDurationMs == 0 || elapsed > static_cast<float>(mDurationMs))
    {
        Apply(mTarget);
        mFoldTimer.stopTimer();
    }
    else
    {
        const float e = Eased(elapsed / static_cast<float>(mDurationMs));
        // From height 0 to 20 over 500 ms, 125 ms give e = 0.125 and a height of 2.5, applied as
        // 2.
        Apply({mStart.height + e * (mTarget.height - mStart.height), mStart.width + e * (mTarget.width - mStart.width)});
    }
    GetSlider().repaint();
}

} // namespace Norvane::JuceNorvaneLib::Widgets::Sliders
