#pragma once

// What the general widgets' tests share: a parameter store whose names the build context
// resolves, a widget made from a description element and laid out, and mouse events.

#include "DeclarativeUI/Builder/SShared.h"

#include "ParamBindingTestSupport.h"
#include "UiTestHarness.h"
#include "ui/builder/BuilderTestSupport.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <string>
#include <exception>
#include <string_view>

namespace GeneralWidgetsTest {

namespace DUI = Norvane::JuceNorvaneLib::DeclarativeUI;

inline juce::MouseEvent MouseAt(juce::Component& c, juce::Point<float> at, juce::Point<float> pressedAt = {},
                                juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier)
{
    return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), at, mods, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                            &c, &c, juce::Time(), pressedAt, juce::Time(), 1, false);
}

// The message of what work throws (empty when it throws nothing).
template <class Work>
std::string ThrownText(Work&& work)
{
    try
    {
        work();
    }
    catch (const std::exception& e)
    {
        return e.what();
    }
    return {};
}

class Fixture : public UiTest::UiFixture
{
protected:
    Fixture() { Rebuild(); }

    // A fresh build context over the store (after the store's parameters changed).
    void Rebuild()
    {
        DUI::SShared::Setup setup = Norvane::JuceNorvaneLib::Testing::TestSetup();
        setup.mControllerGenerator = &mStore;
        setup.mParamIdResolver = [this](std::string_view, std::string_view name, bool&) {
            for (const auto& [id, param] : mStore.mParams)
                if (param.mName == name)
                    return id;
            return DUI::IViewControlled::kNoParam;
        };
        mShared = std::make_unique<DUI::SShared>(setup);
    }

    // The widget of the element, sized and through the builder's last steps.
    template <class Widget>
    std::unique_ptr<Widget> Make(const std::string& element, int width, int height)
    {
        auto widget = Widget::Create(*mFiles.Parse(element), "W", *mShared);
        widget->setBounds(0, 0, width, height);
        widget->UpdateAfterChildrenLoading();
        return widget;
    }

    UiTest::ParamStore mStore;
    Norvane::JuceNorvaneLib::Testing::DescriptionFiles mFiles;
    std::unique_ptr<DUI::SShared> mShared;
};

} // namespace GeneralWidgetsTest
