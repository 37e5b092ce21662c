/*
 * Looks a slot up by name on its owner and runs the std::function held there.
 */
#pragma once

// Calls a widget's named slot as a connection would.

#include "DeclarativeUI/SignalInfo.h"
#include "DeclarativeUI/Slots.h"

#include <boost/any.hpp>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>

namespace UiTest {

template <class F, class... Args>
void CallSlot(Norvane::JuceNorvaneLib::DeclarativeUI::Slots& owner, const std::string& name, Args&&... args)
{
    Norvane::JuceNorvaneLib::DeclarativeUI::SignalInfo info;
    ASSERT_TRUE(owner.GetSlot(name, info)) << name;
    // F must match the stored signature exactly, since any_cast throws boost::bad_any_cast for a
    // different type.
    boost::any_cast<std::function<F>>(info.mValue)(std::forward<Args>(args)...);
}

} // namespace UiTest
