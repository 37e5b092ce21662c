#pragma once

// What is shared by the parameter-block action tests: an undo history that records the
// transactions it is asked to open and close, a build context whose parameter names resolve
// through the test's parameter store, and slot calls by name.

#include "DeclarativeUI/Builder/SShared.h"
#include "DeclarativeUI/SignalInfo.h"
#include "DeclarativeUI/Signals.h"
#include "DeclarativeUI/Slots.h"
#include "Preset/IUndoSystem.h"
#include "UndoSystemStub.h"

#include "ParamBindingTestSupport.h"
#include "UiTestHarness.h"
#include "ui/builder/BuilderTestSupport.h"

#include <boost/any.hpp>
#include <boost/signals2/signal.hpp>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace UiTest {

// Writes "begin <name>" and "end" into a shared event list, so that tests see transactions
// interleaved with the signals of the action.
class RecordingUndo final : public TestSupport::UndoSystemStub
{
public:
    explicit RecordingUndo(std::vector<std::string>& events) : mEvents(events) {}

    void BeginTransaction(const std::string& name, bool) override
    {
        mEvents.push_back("begin " + name);
        mOpen = true;
    }
    void EndTransaction(bool) override
    {
        mEvents.push_back("end");
        mOpen = false;
    }
    bool IsInTransaction() const override { return mOpen; }


private:
    std::vector<std::string>& mEvents;
    bool mOpen = false;
};

// A build context over the store: parameter names resolve to the store's ids.
inline std::unique_ptr<DUI::SShared> ContextOver(ParamStore& store)
{
    DUI::SShared::Setup setup = Norvane::JuceNorvaneLib::Testing::TestSetup();
    setup.mControllerGenerator = &store;
    setup.mParamIdResolver = [&store](std::string_view, std::string_view name, bool&) {
        for (const auto& [id, param] : store.mParams)
            if (param.mName == name)
                return id;
        return DUI::IViewControlled::kNoParam;
    };
    return std::make_unique<DUI::SShared>(setup);
}

template <class F>
std::function<F> SlotOf(DUI::Slots& slots, const std::string& name)
{
    DUI::SignalInfo info;
    EXPECT_TRUE(slots.GetSlot(name, info)) << name;
    return boost::any_cast<std::function<F>>(info.mValue);
}

template <class F>
boost::signals2::signal<F>& SignalOf(DUI::Signals& signals, const std::string& name)
{
    DUI::SignalInfo info;
    EXPECT_TRUE(signals.GetSignal(name, info)) << name;
    return *boost::any_cast<boost::signals2::signal<F>*>(info.mValue);
}

} // namespace UiTest
