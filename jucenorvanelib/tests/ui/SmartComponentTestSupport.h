#pragma once

// Helpers of the widget base tests: reaching a component's named signals and slots the way the
// GUI description's wiring does (by name, through the registries).

#include "DeclarativeUI/SmartComponent.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace UiTest {

using Norvane::JuceNorvaneLib::DeclarativeUI::SignalInfo;
using Norvane::JuceNorvaneLib::DeclarativeUI::SmartComponent;

// The named signal of function type F, created on request; fails the test when it is missing.
template <class F>
boost::signals2::signal<F>& SignalOf(SmartComponent& component, const std::string& name)
{
    SignalInfo info;
    EXPECT_TRUE(component.GetSignal(name, info)) << name;
    return *boost::any_cast<boost::signals2::signal<F>*>(info.mValue);
}

// The named slot of function type F, created on request.
template <class F>
std::function<F> SlotOf(SmartComponent& component, const std::string& name)
{
    SignalInfo info;
    EXPECT_TRUE(component.GetSlot(name, info)) << name;
    return boost::any_cast<std::function<F>>(info.mValue);
}

} // namespace UiTest
