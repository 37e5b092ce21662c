#include "Actions/KnobMover.h"

#include "CException.h"
#include "DeclarativeUI/Builder/SShared.h"
#include "DeclarativeUI/SignatureTraits.h"
#include "DeclarativeUI/SmartComponent.h"
#include "Widgets/Slider.h"
#include "XMLUtils.h"
#include "xml_tools.h"

#include <cstdlib>
#include <functional>

namespace Norvane::JuceNorvaneLib {

using DeclarativeUI::SignatureOf;
using DeclarativeUI::SmartComponent;

namespace {

// The string is built from pointer and length, since RapidXML can leave values without a
// terminating zero. The check must come before found is dereferenced, as a missing attribute gives
// null.
std::string RequiredText(const rapidxml::xml_node<>& node, const char* attribute)
{
    const auto* found = FindXmlAttribute(&node, attribute);
    XMLUtils::CheckRequiredAttribute(found, __FILE__, __LINE__, attribute);
    return {found->value(), found->value_size()};
}

SmartComponent& NamedChild(const rapidxml::xml_node<>& child, DeclarativeUI::SShared& shared)
{
    const std::string title = shared.ResolveConstants(RequiredText(child, "title"));
    const auto found = shared.mComponents.find(title);
    // A title registered with a null component counts as missing too, so the reference returned
    // below is bound to an actual object.
    if (found == shared.mComponents.end() || found->second == nullptr)
        throw CException("The child component " + title + " has not been found.", __FILE__, __LINE__);
    return *found->second;
}

// The position the real slider shows, on its steps and reversed as it draws itself.
float DisplayedPosition(FakeSlider& fake)
{
    // Without a real slider the middle, 0.5, is used. Start and target are then both 0.5 and the
    // fake knob stands still in either direction.
    Widgets::Slider* slider = fake.GetSlider();
    return slider != nullptr ? slider->GetDisplayedPosition() : 0.5f;
}

// The fake takes the real widget's bounds; the overlay shares the real parent's origin.
void FollowBounds(SmartComponent& fake, const juce::Component* real)
{
    if (real != nullptr && fake.getBounds() != real->getBounds())
        fake.setBounds(real->getBounds());
}

} // namespace

std::unique_ptr<KnobMover> KnobMover::Create(const rapidxml::xml_node<>& node, const std::string& name,
                                             SmartComponent& overlay, DeclarativeUI::SShared& shared)
{
    const int timeMs = std::atoi(RequiredText(node, "time-ms").c_str());
    // atoi gives 0 for text that is not a number, so such an nb-step is refused by the check for
    // at least 1.
    const int nbStep = std::atoi(RequiredText(node, "nb-step").c_str());
    const std::string type = RequiredText(node, "type");
    if (type != "show" && type != "hide")
        throw CException("Invalid type for knob mover: valid types are 'show' and 'hide'.", __FILE__, __LINE__);
    // The step period divides the run's length by the step count.
    if (nbStep < 1)
        throw CException("Invalid nb-step for knob mover " + name + ": at least 1 is required.", __FILE__, __LINE__);
    auto mover = std::make_unique<KnobMover>(name, overlay, timeMs, nbStep, type);
    mover->GetComponents(node, shared);
    return mover;
}

KnobMover::KnobMover(const std::string& name, SmartComponent& overlay, int timeMs, int nbStep,
                     const std::string& type)
    : ISmartComponentListener(name), mComponent(&overlay), mTimeMs(timeMs), mNbStep(nbStep), mType(type)
{
    // The slot lambdas capture this, so the mover must stay at one address and the destructor has
    // to disconnect them.
    RegisterSlot("StartAnimation", SignatureOf<void()>, std::function<void()>([this] { StartAnimation(); }));
    RegisterSlot("StopAnimation", SignatureOf<void()>, std::function<void()>([this] { StopAnimation(); }));
    RegisterSignal("AnimationEnded", SignatureOf<void()>, &mEnded);
    RegisterSignal("AnimationLastStep", SignatureOf<void()>, &mLastStep);
}

KnobMover::~KnobMover()
{
    // The timer and the incoming signals go first, so that neither can start or advance a run
    // while the fakes are being destroyed.
    stopTimer();
    DisconnectIncoming();
    mFakeSliders.clear();
    mFakeComponents.clear();
}

void KnobMover::GetComponents(const rapidxml::xml_node<>& node, DeclarativeUI::SShared& shared)
{
    // Clearing first makes a second call replace the fakes instead of adding to them.
    mFakeSliders.clear();
    mFakeComponents.clear();
    for (const auto* child = node.first_node(); child != nullptr; child = child->next_sibling())
    {
        // Comments and text between the elements are skipped; only an element with an unknown name
        // is an error.
        if (child->type() != rapidxml::node_element)
            continue;
        const std::string element(child->name(), child->name_size());
        if (element == "knob")
        {
            SmartComponent& real = NamedChild(*child, shared);
            auto* slider = dynamic_cast<Widgets::Slider*>(&real);
            if (slider == nullptr)
                throw CException("The child component " + real.GetTitle() + " is not a slider.", __FILE__, __LINE__);
            mFakeSliders.push_back(std::make_unique<FakeSlider>(*slider));
        }
        else if (element == "smartcomponent")
            mFakeComponents.push_back(std::make_unique<FakeComponent>(NamedChild(*child, shared)));
        else
            throw CException("[Fake Animator] Unknown node " + element, "GetComponents", __LINE__);
    }
    SmartComponent* overlay = mComponent.getComponent();
    // addChildComponent gives the overlay no ownership: the fakes belong to the two vectors, and a
    // JUCE component leaves its parent when it is destroyed.
    const auto place = [overlay](SmartComponent& fake, const juce::Component* real) {
        FollowBounds(fake, real);
        if (overlay != nullptr)
            overlay->addChildComponent(fake);
        fake.setVisible(false);
    };
    for (auto& fake : mFakeSliders)
        place(*fake, fake->GetSlider());
    for (auto& fake : mFakeComponents)
        place(*fake, fake->GetComponent());
    if (overlay != nullptr)
        overlay->setVisible(false);
}

// No description switches a mover off (it has no slot for that), so every request starts a run;
// the type was checked when the mover was built.
void KnobMover::StartAnimation()
{
    stopTimer();
    SmartComponent* overlay = mComponent.getComponent();
    if (overlay == nullptr)
        return;
    const bool show = mType == "show";
    for (auto& fake : mFakeSliders)
    {
        // The real position is read at the start of each run, so parameter changes since the last
        // one are followed. With a slider displayed at 0.8, "show" sweeps from 0.5 to 0.8 and
        // "hide" from 0.8 to 0.5.
        const float v = DisplayedPosition(*fake);
        fake->mStart = show ? 0.5f : v;
        fake->mPosition = fake->mStart;
        fake->mTarget = show ? v : 0.5f;
        // The real widget may have moved or been resized since GetComponents placed the fake.
        FollowBounds(*fake, fake->GetSlider());
        fake->setVisible(true);
    }
    for (auto& fake : mFakeComponents)
    {
        FollowBounds(*fake, fake->GetComponent());
        fake->setVisible(true);
        fake->setAlpha(show ? 0.0f : 1.0f);
    }
    overlay->setVisible(true);
    // Integer division: 200 ms in 4 steps ticks every 50 ms, 100 ms in 3 steps every 33 ms. Create
    // has refused a step count below 1, which keeps the divisor from being zero.
    startTimer(mTimeMs / mNbStep);
}

// Halts the run where it is: AnimationEnded is not emitted, and the fakes and the overlay keep
// their present look.
void KnobMover::StopAnimation()
{
    if (isTimerRunning())
        stopTimer();
}

void KnobMover::timerCallback()
{
    SmartComponent* overlay = mComponent.getComponent();
    if (overlay == nullptr)
    {
        stopTimer();
        return;
    }
    const int n = mNbStep;
    if (mStep < n - 1)
    {
        // Emitted on the last tick that still moves the fakes, one period before AnimationEnded.
        // With one step there is no such tick and only AnimationEnded is emitted.
        if (mStep == n - 2)
            mLastStep();
        // Counting from step 0, n steps make n - 1 moves and one closing tick. With n = 4, a knob
        // going from 0.5 to 0.9 passes 0.6, 0.7 and 0.8, and the fourth tick hides it.
        const float increment = 1.0f / static_cast<float>(n);
        for (auto& fake : mFakeSliders)
        {
            fake->mPosition = increment * (fake->mTarget - fake->mStart) + fake->mPosition;
            fake->repaint();
        }
        // With n = 4, the alpha runs 0, 0.25, 0.5 for "show" and 1, 0.75, 0.5 for "hide".
        float c = static_cast<float>(mStep) / static_cast<float>(n);
        if (mType == "hide")
            c = 1.0f - c;
        for (auto& fake : mFakeComponents)
            fake->setAlpha(c);
        overlay->repaint();
        ++mStep;
        return;
    }
    stopTimer();
    for (auto& fake : mFakeSliders)
        fake->setVisible(false);
    mEnded();
    mStep = 0;
    // The pointer is fetched again because a handler of AnimationEnded may have destroyed the
    // overlay. Hiding the overlay also hides the fake components, which are not hidden one by one.
    if (SmartComponent* still = mComponent.getComponent())
        still->setVisible(false);
}

void KnobMover::onSmartComponentDeleted(SmartComponent* /*component*/)
{
    // Stopping the timer before the lists are cleared ends the run; with a null overlay, a later
    // StartAnimation returns at once.
    stopTimer();
    mFakeSliders.clear();
    mFakeComponents.clear();
    mComponent = nullptr;
}

} // namespace Norvane::JuceNorvaneLib
