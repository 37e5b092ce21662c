/*
 * Keeps parameter values in a map and hands out controllers that read and write that map by
 * parameter id. Each controller enters itself in the store's set of live controllers and leaves it
 * when destroyed, so the store has to outlive them. A notifying write from a widget and a write
 * from the host both end in the same announcement, which walks that set and calls the listeners
 * bound to the changed id. Edit calls made through a controller also add lines to the event log,
 * which tests read directly or count by prefix.
 */
#pragma once

// A parameter store standing in for the plug-in's controller where the order of edit calls
// matters: every begin and end of an edit gesture and every write is one line of a log
// ("begin 1", "set 1 0.500 notify", "end 1"), and a notifying write reaches the bound listeners as
// the plug-in's parameter listeners do.

#include "DeclarativeUI/Builder/IParameterControllerGenerator.h"
#include "DeclarativeUI/IParameterController.h"
#include "ParameterControllerStub.h"
#include "DeclarativeUI/IViewControlled.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace UiTest {

class GestureStore final : public Norvane::JuceNorvaneLib::DeclarativeUI::IParameterControllerGenerator
{
public:
    using IParameterController = Norvane::JuceNorvaneLib::DeclarativeUI::IParameterController;
    using IViewControlled = Norvane::JuceNorvaneLib::DeclarativeUI::IViewControlled;
    using SmartComponent = Norvane::JuceNorvaneLib::DeclarativeUI::SmartComponent;

    struct Param
    {
        std::string mName;
        float mValue = 0.0f;
        bool mResettable = true;
    };

    // Replaces an existing entry with the same id and makes it resettable again. No listener is
    // told and nothing is logged.
    void Add(std::uint32_t id, std::string name, float value) { mParams[id] = {std::move(name), value, true}; }
    // An unknown id is added by the map's operator[] and reads as 0.
    float Value(std::uint32_t id) { return mParams[id].mValue; }
    // Lines of the log that begin with prefix.
    int Count(const std::string& prefix) const
    {
        // rfind with position 0 can match only at the start of the line. The prefix is plain text:
        // "set 1" also counts lines of parameter 10, while "set 1 " with the trailing space does
        // not.
        return static_cast<int>(std::count_if(mEvents.begin(), mEvents.end(),
                                              [&](const std::string& e) { return e.rfind(prefix, 0) == 0; }));
    }

    // The host's side: sets the value and tells every bound listener.
    void SetFromHost(std::uint32_t id, float value)
    {
        // Stored before the announcement, so a listener that reads its controller during the
        // callback gets the new value. Host writes leave no line in the log.
        mParams[id].mValue = value;
        Announce(id);
    }

    // The caller owns the controller. The listener is kept as a raw pointer and may be null; the
    // component is not used.
    std::unique_ptr<IParameterController> CreateParameterController(std::uint32_t paramId, SmartComponent*,
                                                                    IViewControlled* listener) override
    {
        return std::make_unique<Controller>(*this, paramId, listener);
    }
    void RetargetParameterController(IParameterController* controller, std::uint32_t paramId) override
    {
        // Only the id changes. The controller stays in the live set with its listener, which from
        // now on hears the new parameter and is not called for the switch itself.
        if (controller != nullptr)
            controller->mParamId = paramId;
    }

    Norvane::JuceNorvaneLib::IMidiAssignmentManager* GetMidiAssignmentManager() const override { return mMidiManager; }

    std::map<std::uint32_t, Param> mParams;
    std::vector<std::string> mEvents;
    // The learn manager the widgets' MIDI-learn marking reads (null: none).
    Norvane::JuceNorvaneLib::IMidiAssignmentManager* mMidiManager = nullptr;

private:
    class Controller final : public TestSupport::ParameterControllerStub
    {
    public:
        Controller(GestureStore& store, std::uint32_t id, IViewControlled* listener)
            : ParameterControllerStub(id), mStore(store), mListener(listener)
        {
            // Entered by address, which is how Announce finds the controllers.
            mStore.mLive.insert(this);
        }
        ~Controller() override { mStore.mLive.erase(this); }

        float GetValue() const override { return P().mValue; }
        float GetPlainValue() const override { return GetValue(); }
        bool HasDefaultValue() const override { return P().mResettable; }
        // The same for every parameter, whatever value Add was given.
        float GetDefaultValue() const override { return 0.5f; }
        const std::string& GetName() const override { return P().mName; }
        std::string GetParamText() const override { return P().mName + " shown"; }
        bool IsMidiAssignable() const override { return true; }
        bool IsSavedParam() const override { return true; }
        bool BeginEdit() override
        {
            mStore.mEvents.push_back("begin " + std::to_string(mParamId));
            return true;
        }
        bool EndEdit() override
        {
            mStore.mEvents.push_back("end " + std::to_string(mParamId));
            return true;
        }
        void SetValueFromGui(bool refresh, float value) override
        {
            // Values are logged with three decimals, so 0.1234 written quietly to parameter 1
            // becomes "set 1 0.123 quiet".
            char line[64];
            std::snprintf(line, sizeof line, "set %u %.3f %s", static_cast<unsigned>(mParamId),
                          static_cast<double>(value), refresh ? "notify" : "quiet");
            mStore.mEvents.emplace_back(line);
            // A quiet write changes the value too; refresh decides only whether the listeners hear
            // of it.
            mStore.mParams[mParamId].mValue = value;
            if (refresh)
                mStore.Announce(mParamId);
        }

        IViewControlled* Listener() const { return mListener; }

    private:
        const Param& P() const { return mStore.mParams[mParamId]; }

        GestureStore& mStore;
        IViewControlled* mListener;
    };

    void Announce(std::uint32_t id)
    {
        // A listener may create or destroy controllers while it is called, so the loop runs over a
        // copy. The lookup in mLive comes first in the condition and keeps a controller destroyed
        // meanwhile from being dereferenced. Those created meanwhile are not visited.
        const std::set<Controller*> live = mLive;
        for (Controller* controller : live)
            if (mLive.count(controller) != 0 && controller->mParamId == id && controller->Listener() != nullptr)
                controller->Listener()->OnParamValueChanged(id);
    }

    std::set<Controller*> mLive;
};

} // namespace UiTest
