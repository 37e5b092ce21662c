#pragma once

// Fixture descriptions of composed sliders over a fixture parameter set, built by the real
// interface builder into a root view, and the synthetic mouse events the slider tests send.

#include "Widgets/Sliders/ISlider.h"
#include "Widgets/Sliders/views/SoftKnob.h"

#include "ui/ParamBindingTestSupport.h"
#include "ui/builder/ParamStoreBuilder.h"
#include "ui/UiTestHarness.h"
#include "ui/builder/UIBuilderTestSupport.h"

#include <memory>
#include <optional>
#include <string>

namespace SlidersTest {

namespace DUI = Norvane::JuceNorvaneLib::DeclarativeUI;
namespace S = Norvane::JuceNorvaneLib::Widgets::Sliders;

enum FixtureParam : std::uint32_t
{
    kSliderLevel = 1,   // continuous, default 0.25
    kSliderSteps = 2,   // five steps
    kSliderAmount = 3,  // bipolar amount, default 0.5
    kSliderCutoff = 4,  // 20..20000
    kSliderMany = 5,    // thirty steps
};

// An event at at; the press happened at pressedAt (at itself when not given).
inline juce::MouseEvent SliderMouse(juce::Component& c, juce::Point<float> at, juce::ModifierKeys mods = {}, int clicks = 1,
                                    juce::Time when = juce::Time(), std::optional<juce::Point<float>> pressedAt = {})
{
    auto source = juce::Desktop::getInstance().getMainMouseSource();
    return juce::MouseEvent(source, at, mods, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &c, &c, when, pressedAt.value_or(at), when,
                            clicks, at != pressedAt.value_or(at));
}

const juce::ModifierKeys kSliderLeft(juce::ModifierKeys::leftButtonModifier);
const juce::ModifierKeys kSliderCtrlLeft(juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::ctrlModifier);

// A press at the centre, one drag per offset (pixels from the press, up or right positive), the
// release where the last drag ended.
inline void SliderDrag(S::ISlider& slider, const std::vector<float>& offsets, juce::ModifierKeys mods = kSliderLeft)
{
    const juce::Point<float> start(slider.getWidth() / 2.0f, slider.getHeight() / 2.0f);
    juce::Point<float> at = start;
    slider.mouseDown(SliderMouse(slider, start, mods));
    for (const float offset : offsets)
    {
        at = slider.IsHorizontal() ? start + juce::Point<float>(offset, 0.0f) : start - juce::Point<float>(0.0f, offset);
        slider.mouseDrag(SliderMouse(slider, at, mods, 1, {}, start));
    }
    slider.mouseUp(SliderMouse(slider, at, mods.withoutMouseButtons(), 1, {}, start));
}

// The colour on a knob's ring at a slider value, at the middle of the band (radiusFactor scales
// the ring's radius first).
inline juce::Colour KnobRingPixel(S::SoftKnob& knob, float value, float radiusFactor = 1.0f)
{
    const float r = knob.RingRadius() * radiusFactor * (1.0f - 0.5f * knob.GetRingThickness());
    const juce::Point<int> p = knob.PointAt(knob.AngleOf(value), r).roundToInt();
    return UiTest::RenderSnapshot(knob).getPixelAt(p.x, p.y);
}

inline void FillFixtureParams(UiTest::ParamStore& store)
{
    store.mParams[kSliderLevel] = UiTest::NamedParam("Level", 0.25f, 0.25f);
    store.mParams[kSliderSteps] = UiTest::NamedParam("Steps", 0.0f, 0.0f);
    store.mParams[kSliderSteps].mItems = {"a", "b", "c", "d", "e"};
    store.mParams[kSliderAmount] = UiTest::NamedParam("Amount", 0.5f, 0.5f);
    store.mParams[kSliderCutoff] = UiTest::NamedParam("Cutoff", 0.5f, 0.0f);
    store.mParams[kSliderCutoff].mMin = 20.0f;
    store.mParams[kSliderCutoff].mMax = 20000.0f;
    store.mParams[kSliderMany] = UiTest::NamedParam("Many", 0.0f, 0.0f);
    for (int i = 0; i < 30; ++i)
        store.mParams[kSliderMany].mItems.push_back(std::to_string(i));
}

// Counts the repaints a component asks for, shown or not (give it to the component with
// setCachedComponentImage, which then owns it).
class RepaintCounter : public juce::CachedComponentImage
{
public:
    void paint(juce::Graphics&) override {}
    bool invalidateAll() override { return ++mRepaints, false; }
    bool invalidate(const juce::Rectangle<int>&) override { return ++mRepaints, false; }
    void releaseResources() override {}
    int mRepaints = 0;
};

class BuildFixture : public UIBuilderTest::BuilderFixture
{
protected:
    BuildFixture()
    {
        FillFixtureParams(mStore);
        mStore.mTakePresses = false;
    }
    // The tree's widgets hold controllers of the store: they go first.
    ~BuildFixture() override
    {
        mStoreBuilder.reset();
        mRoot->DeleteAllChildren();
    }

    bool BuildWithStore(const std::string& components, const std::string& extra = "")
    {
        const std::string path = mFolder.Write("Test_gui.xml", Description(components, "", extra));
        mStoreBuilder.reset();
        mRoot->DeleteAllChildren();
        mStoreBuilder = std::make_unique<UiTest::ParamStoreBuilder>(mStore, mRoot.get(), nullptr, mMidiManager);
        return mStoreBuilder->BuildUI(path, "", "", false, nullptr);
    }
    DUI::SmartComponent* FindBuilt(const std::string& name) const { return mStoreBuilder->FindComponent(name); }
    S::ISlider* Slider(const std::string& name) const { return dynamic_cast<S::ISlider*>(FindBuilt(name)); }

    UiTest::ParamStore mStore;
    // The MIDI-learn manager the built widgets mark themselves with; none unless a test gives one.
    Norvane::JuceNorvaneLib::IMidiAssignmentManager* mMidiManager = nullptr;
    std::unique_ptr<UiTest::ParamStoreBuilder> mStoreBuilder;
};

} // namespace SlidersTest
