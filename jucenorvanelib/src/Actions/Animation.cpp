#include "Actions/Animation.h"

#include "CException.h"
#include "CLog.h"
#include "DeclarativeUI/Builder/AttributeUtils.h"
#include "DeclarativeUI/Builder/SShared.h"
#include "DeclarativeUI/GuiBorder.h"
#include "DeclarativeUI/SignatureTraits.h"
#include "DeclarativeUI/SmartComponent.h"
#include "Widgets/Button.h"
#include "XMLUtils.h"
#include "xml_tools.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>

namespace Norvane::JuceNorvaneLib {

using DeclarativeUI::SignatureOf;
using DeclarativeUI::SmartComponent;

namespace {

std::int64_t SteadyNow()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

constexpr const char* kStripKey = "img-path";

CLog& Log()
{
    return CSingleton<CLog>::GetInstance();
}

} // namespace

std::unique_ptr<Animation> Animation::Create(const rapidxml::xml_node<>& node, const std::string& name,
                                             SmartComponent& widget, DeclarativeUI::SShared& shared)
{
    const auto& vars = shared.mVariables;
    const auto flag = [&](std::string_view attribute, bool defaultValue) {
        return XMLUtils::GetBoolAttributeValue(attribute, &node, nullptr, defaultValue, vars);
    };
    const auto number = [&](const char* attribute, double defaultValue, double max) {
        return XMLUtils::GetAttributeValue<double>(attribute, &node, nullptr, vars, defaultValue, max);
    };
    Settings s;
    s.timeMs = static_cast<int>(number("time-ms", 0.0, std::numeric_limits<std::int32_t>::max()));
    s.nbStep = static_cast<int>(number("nb-step", 0.0, std::numeric_limits<std::int32_t>::max()));
    const auto* type = FindXmlAttribute(&node, "type");
    XMLUtils::CheckRequiredAttribute(type, __FILE__, __LINE__, "type", "animation");
    s.type.assign(type->value(), type->value_size());
    if (const auto* path = FindXmlAttribute(&node, "img-path"))
        s.imgPath = shared.ResolveConstants(std::string_view(path->value(), path->value_size()));
    if (const auto* ext = FindXmlAttribute(&node, "img-ext"); ext != nullptr && !s.imgPath.empty())
    {
        s.imgExt = shared.ResolveConstants(std::string_view(ext->value(), ext->value_size()));
        if (!s.imgExt.starts_with('.'))
            s.imgExt.insert(0, ".");
    }
    s.reverse = flag("reverse", false);
    s.resetStepAtEnd = flag("reset-step-at-end", true);
    const bool fading = flag("alpha-fading", false);
    s.preloadImages = flag("preload-images", true);
    s.drawAsImage = flag("draw-as-image", false);
    const bool show = s.type == "show";
    const double maxFloat = std::numeric_limits<float>::max();
    s.alphaBegin = static_cast<float>(number("alpha-begin", fading ? (show ? 0.0 : 1.0) : -1.0, maxFloat));
    s.alphaEnd = static_cast<float>(number("alpha-end", fading ? (show ? 1.0 : 0.0) : -1.0, maxFloat));
    if (const auto* easing = FindXmlAttribute(&node, "easing"))
        s.easing = Easing::GetEasingType(std::string_view(easing->value(), easing->value_size()));
    s.trigOnSignal = flag("trig-on-signal", false);
    s.trigEvenOnFirstTime = flag("trig-even-on-first-time", false);
    s.loop = flag("loop", false);
    s.realTime = flag("real-time", false);
    if (s.type == "on" || s.type == "off")
    {
        if (dynamic_cast<Widgets::Button*>(&widget) == nullptr)
            throw CException(name + " should be a button to have access to type on or off", __FILE__, __LINE__);
    }
    else if (!show && s.type != "hide")
        throw CException("Type not known for animation " + name + ". Enabled are show or hide", __FILE__, __LINE__);
    return std::make_unique<Animation>(name, widget, s);
}

Animation::Animation(const std::string& name, SmartComponent& widget, const Settings& s)
    : ISmartComponentListener(name), mComponent(&widget), mTimeMs(s.timeMs), mNbStep(s.nbStep), mEasing(s.easing),
      mReverse(s.reverse), mDrawAsImage(s.drawAsImage), mType(s.type), mImgPath(s.imgPath), mImgExt(s.imgExt),
      mAlphaBegin(s.alphaBegin), mAlphaEnd(s.alphaEnd), mTarget(widget.isVisible()),
      mResetStepAtEnd(s.resetStepAtEnd), mTrigOnSignal(s.trigOnSignal), mTrigEvenOnFirstTime(s.trigEvenOnFirstTime),
      mLoop(s.loop), mRealTime(s.realTime), mPreloadImages(s.preloadImages), mClock(SteadyNow)
{
    widget.AddListener(this);
    if (!mImgPath.empty() && !widget.LoadImage(kStripKey, mImgPath + mImgExt))
        throw CException(StripMissing(), __FILE__, __LINE__);
    RegisterSignal("AnimationStarted", SignatureOf<void()>, &mStarted);
    RegisterSignal("AnimationEnded", SignatureOf<void()>, &mEnded);
    RegisterSignal("AnimationLastStep", SignatureOf<void()>, &mLastStep);
    RegisterSlot("TrigAnimation", SignatureOf<void()>, std::function<void()>([this] {
                     if (mTrigOnSignal)
                         Animate(mPendingTarget);
                 }));
    RegisterSlot("SetImgPath", SignatureOf<void(const std::string&)>,
                 std::function<void(const std::string&)>([this](const std::string& path) { SetImgPath(path); }));
    RegisterSlot("CancelAnimation", SignatureOf<void()>, std::function<void()>([this] { mCancelled = true; }));
    RegisterSlot("ResetAnimationCancelled", SignatureOf<void()>, std::function<void()>([this] { mCancelled = false; }));
    RegisterSlot("SetRelativeSpeed", SignatureOf<void(double)>,
                 std::function<void(double)>([this](double speed) { SetRelativeSpeed(speed); }));
    RegisterSlot("SetReversed", SignatureOf<void(int)>, std::function<void(int)>([this](int r) { SetReversed(r); }));
    RegisterSlot("SetEnabled", SignatureOf<void(int)>, std::function<void(int)>([this](int on) { mEnabled = on != 0; }));
}

Animation::~Animation()
{
    stopTimer();
    DisconnectIncoming();
}

// With one step (or none) there is no interval between steps to divide: the step period is 1 ms.
int Animation::StepPeriodMs() const
{
    const float divisor = static_cast<float>(mNbStep - 1) * mSpeed;
    if (mNbStep <= 1 || divisor <= 0.0f)
        return 1;
    return std::max(1, static_cast<int>(static_cast<float>(mTimeMs) / divisor));
}

bool Animation::Animate(bool visible)
{
    if (!mEnabled || mComponent == nullptr)
        return false;
    if (mCancelled)
    {
        mCancelled = false;
        return false;
    }
    mTarget = visible;
    Log().Log("gui", CLog::Notice, "I'm visible ", visible ? "1" : "0", " :", mComponent->GetTitle(), " for animation ",
              GetListenerName());
    mStep = 0;
    mStartTime = mClock();
    stopTimer();
    if (visible)
    {
        mComponent->juce::Component::setVisible(true);
        if (mType != "show")
            return mType == "hide";
    }
    else if (mType != "hide")
        return true;
    PreloadImages();
    if (mDrawAsImage)
    {
        mComponent->SetBufferedToImage(true);
        mComponent->MarkBufferDirty();
    }
    mStarted();
    if (mSpeed == 0.0f)
        return false;
    timerCallback();
    return false;
}

void Animation::timerCallback()
{
    if (mComponent == nullptr)
        return;
    if (mRealTime && mTimeMs > 0)
        mStep = static_cast<int>(static_cast<float>(mNbStep) * static_cast<float>(ElapsedMs())
                                 / static_cast<float>(mTimeMs));
    if (mStep >= mNbStep)
        return Finish();
    if (mStep == mNbStep - 1)
        mLastStep();
    if (mAlphaBegin >= 0.0f && mAlphaEnd >= 0.0f)
    {
        // A single step shows the final opacity.
        const float position = mNbStep > 1 ? static_cast<float>(mStep) / static_cast<float>(mNbStep - 1) : 1.0f;
        mComponent->setAlpha(Easing::ApplyEasing(mEasing, mAlphaBegin + (mAlphaEnd - mAlphaBegin) * position));
    }
    if (!mImgPath.empty() && !mDrawAsImage)
        ShowFrame();
    mComponent->repaint();
    ++mStep;
    if (mSpeedChanged)
        mStartTime = mClock();
    startTimer(StepPeriodMs());
}

void Animation::Finish()
{
    mEnded();
    if (mResetStepAtEnd)
        mStep = 0;
    if (mDrawAsImage)
        mComponent->SetBufferedToImage(false);
    stopTimer();
    if (!mTarget)
        mComponent->juce::Component::setVisible(false);
    if (mLoop)
        Animate(mTarget);
    else if (mResetStepAtEnd)
    {
        mComponent->SetImage({});
        mComponent->repaint();
    }
}

bool Animation::onSmartComponentVisibilityChanging(SmartComponent* /*component*/, bool visible)
{
    if (!mEnabled)
        return true;
    if (!mFirstChangeSeen)
    {
        mFirstChangeSeen = true;
        if (!mTrigEvenOnFirstTime)
        {
            mTarget = visible;
            return true;
        }
    }
    if (visible == mTarget)
        return false;
    if (!mTrigOnSignal)
    {
        bool answer = false;
        DeclarativeUI::GuiBorder::Run("animation", [&] { answer = Animate(visible); });
        return answer;
    }
    mPendingTarget = visible;
    if ((mType == "hide" && visible) || (mType == "show" && !visible))
    {
        mTarget = visible;
        return true;
    }
    return false;
}

void Animation::onSmartComponentToggleStateChanged(SmartComponent* component)
{
    const auto* button = dynamic_cast<Widgets::Button*>(component);
    if (button == nullptr || button->GetToggleState() != (mType == "on") || (mType != "on" && mType != "off"))
        return;
    mStep = 0;
    stopTimer();
    timerCallback();
}

void Animation::onSmartComponentDeleted(SmartComponent* /*component*/)
{
    stopTimer();
    mComponent = nullptr;
}

std::string Animation::StripMissing() const
{
    return "Can't find image strip " + mImgPath + " for slider " + (mComponent != nullptr ? mComponent->GetTitle() : "");
}

void Animation::PreloadImages()
{
    if (!mPreloadImages || mImgPath.empty() || mComponent == nullptr)
        return;
    for (int i = 1; i <= mNbStep; ++i)
        mComponent->GetImageFromStrip(kStripKey, i);
}

void Animation::ShowFrame()
{
    const int i = mReverse ? mNbStep - 1 - mStep : mStep;
    mComponent->SetImage(mComponent->GetImageFromStrip(kStripKey, i + 1));
}

void Animation::SetImgPath(const std::string& path)
{
    mImgPath = path;
    if (mComponent == nullptr)
        return;
    if (path.empty() || !mComponent->LoadImage(kStripKey, mImgPath + mImgExt))
    {
        Log().Log("gui", CLog::Error, StripMissing());
        if (path.empty())
            return;
    }
    if (mDrawAsImage)
        return;
    ShowFrame();
    mComponent->repaint();
}

void Animation::SetRelativeSpeed(double speed)
{
    mSpeedChanged = true;
    if (speed == 0.0)
    {
        stopTimer();
        mSpeed = 0.0f;
        return;
    }
    const bool wasPaused = mSpeed == 0.0f;
    mSpeed = static_cast<float>(speed);
    if (wasPaused)
        timerCallback();
    else
        startTimer(std::max(1, StepPeriodMs() - static_cast<int>(ElapsedMs())));
}

void Animation::SetReversed(int reversed)
{
    const bool on = reversed > 0;
    if (on == mReverse)
        return;
    mReverse = on;
    if (isTimerRunning())
        mStep = mNbStep - 1 - mStep;
    else
        Animate(true);
}

} // namespace Norvane::JuceNorvaneLib
