#pragma once

// A build context over a parameter store, fixture descriptions parsed from text, and recording of
// the signals an action emits, for the tests of the non-visual actions.

#include "DeclarativeUI/Builder/SShared.h"
#include "DeclarativeUI/SignalInfo.h"
#include "DeclarativeUI/Signals.h"
#include "DeclarativeUI/Slots.h"

#include "ui/ParamBindingTestSupport.h"
#include "ui/UiTestHarness.h"
#include "ui/builder/BuilderTestSupport.h"

#include <gtest/gtest.h>

#include <boost/any.hpp>
#include <boost/signals2/signal.hpp>

#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace ActionTest {

namespace DUI = Norvane::JuceNorvaneLib::DeclarativeUI;

// The signal of that name and type, asked of the registry as a connection would.
template <class F>
boost::signals2::signal<F>* SignalOf(DUI::Signals& signals, const std::string& name)
{
    DUI::SignalInfo info;
    if (!signals.GetSignal(name, info))
        return nullptr;
    return boost::any_cast<boost::signals2::signal<F>*>(info.mValue);
}

// Every emission as one text: the signal's name, then its arguments separated by spaces.
class Recorder
{
public:
    template <class... Args>
    void Listen(DUI::Signals& signals, const std::string& name)
    {
        auto* signal = SignalOf<void(Args...)>(signals, name);
        ASSERT_NE(signal, nullptr) << name;
        signal->connect([this, name](Args... args) {
            std::ostringstream text;
            text << name;
            ((text << ' ' << args), ...);
            mEmitted.push_back(text.str());
        });
    }

    std::vector<std::string> Take() { return std::exchange(mEmitted, {}); }

private:
    std::vector<std::string> mEmitted;
};

// A context whose parameters are the store's, named by mNames.
class ActionFixture : public UiTest::UiFixture
{
protected:
    ActionFixture() : mShared(MakeSetup()) {}

    void AddParam(std::uint32_t id, const std::string& name, float value, std::vector<std::string> items = {})
    {
        UiTest::StoredParam param = UiTest::NamedParam(name, value, 0.0f);
        param.mItems = std::move(items);
        mStore.mParams[id] = std::move(param);
        mNames[name] = id;
    }

    const rapidxml::xml_node<>& Parse(std::string text) { return *mFiles.Parse(std::move(text)); }

    // Calls a slot of the registry with the given arguments.
    template <class... Args>
    static void Call(DUI::Slots& slots, const std::string& name, Args... args)
    {
        DUI::SignalInfo info;
        ASSERT_TRUE(slots.GetSlot(name, info)) << name;
        boost::any_cast<std::function<void(Args...)>>(info.mValue)(args...);
    }

    UiTest::ParamStore mStore;
    std::map<std::string, std::uint32_t, std::less<>> mNames;
    Norvane::JuceNorvaneLib::Testing::DescriptionFiles mFiles;
    DUI::SShared mShared;

private:
    DUI::SShared::Setup MakeSetup()
    {
        DUI::SShared::Setup setup = Norvane::JuceNorvaneLib::Testing::TestSetup();
        setup.mControllerGenerator = &mStore;
        setup.mParamIdResolver = [this](std::string_view, std::string_view name, bool&) {
            const auto found = mNames.find(name);
            return found == mNames.end() ? 0xFFFFFFFFu : found->second;
        };
        return setup;
    }
};

} // namespace ActionTest
