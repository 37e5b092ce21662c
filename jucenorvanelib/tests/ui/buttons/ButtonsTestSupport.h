#pragma once

// Fixture descriptions of buttons over the fixture parameter set of the slider tests, built by
// the real interface builder, and the synthetic clicks the button tests send.

#include "Widgets/Buttons/IButton.h"

#include "ui/sliders/SlidersBuildFixture.h"

#include <string>

namespace ButtonsTest {

namespace B = Norvane::JuceNorvaneLib::Widgets::Buttons;

enum ButtonParam : std::uint32_t
{
    kButtonFour = 30, // four values
    kButtonOnOff = 31, // continuous, 0 by default
};

class IButtonFixture : public SlidersTest::BuildFixture
{
protected:
    IButtonFixture()
    {
        mStore.mParams[kButtonFour] = UiTest::NamedParam("Four", 0.0f, 0.0f);
        mStore.mParams[kButtonFour].mItems = {"off", "low", "mid", "high"};
        mStore.mParams[kButtonOnOff] = UiTest::NamedParam("OnOff", 0.0f, 0.0f);
    }
    B::IButton* Button(const std::string& name) const { return dynamic_cast<B::IButton*>(FindBuilt(name)); }
};

// A press and a release at the button's centre with the given buttons and keys.
inline void Click(B::IButton& button, juce::ModifierKeys mods = SlidersTest::kSliderLeft)
{
    const juce::Point<float> at(button.getWidth() / 2.0f, button.getHeight() / 2.0f);
    button.mouseDown(SlidersTest::SliderMouse(button, at, mods));
    button.mouseUp(SlidersTest::SliderMouse(button, at, mods.withoutMouseButtons()));
}

} // namespace ButtonsTest
