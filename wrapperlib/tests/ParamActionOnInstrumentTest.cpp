// A parameter action on the real instrument: it hears every change of the parameter it watches
// through the plug-in object's one parameter-change path, whoever makes it, and its own writes go
// the same way to the host and come back to it marked with its origin.

#include "RunningInstrumentSupport.h"

#include "HostValues/IControllerCore.h"
#include "Preset/AsyncPresetLoader.h"
#include "Preset/PresetParamWrapper.h"
#include "actions/IActionsController.h"
#include "actions/IParamAction.h"

#include <public.sdk/source/common/memorystream.h>

using namespace RunningInstrument;
using Norvane::JuceNorvaneLib::PresetData;

namespace {

// The smallest reacting rule: the follower takes the leader's value, as the linking kinds of the
// actions description do. Runs on the message thread.
class FollowAction : public IParamAction
{
public:
    FollowAction(IActionsController& controller, ParamId leader, ParamId follower)
        : IParamAction(controller.TakeNextActionId())
        , mController(controller)
        , mLeader(leader)
        , mFollower(follower)
    {
    }
    std::vector<ParamId> GetWatchedParamIds() const override { return {mLeader, mFollower}; }
    void OnParamChanged(ParamId id, const ParamValue& value, std::int32_t origin) override
    {
        mHeard.emplace_back(id, origin);
        if (id == mLeader && origin != GetOriginId())
            mController.SetParamValue(GetOriginId(), mFollower, value);
    }

    std::vector<std::pair<ParamId, std::int32_t>> mHeard;

private:
    IActionsController& mController;
    ParamId mLeader;
    ParamId mFollower;
};

class ParamActionOnInstrumentTest : public RunningInstrumentTest
{
};

TEST_F(ParamActionOnInstrumentTest, AnActionHearsEveryChangeThroughTheOnePathAndItsWritesReachTheHost)
{
    BaseController& instrument = MakeInstance();
    EditingHost& host = HostOf(instrument);
    const ParamId leader = *instrument.Params().FindParamId(0, "VOLUME_VCA1");
    const ParamId follower = *instrument.Params().FindParamId(0, "VOLUME_VCA2");
    IActionsController& actions = instrument.Actions();
    std::unique_ptr<FollowAction> action = OnMessageThread([&] {
        auto made = std::make_unique<FollowAction>(actions, leader, follower);
        for (const ParamId id : made->GetWatchedParamIds())
            actions.AddParamListener(id, *made);
        return made;
    });
    ASSERT_GE(action->GetOriginId(), BaseController::kOriginFirstAction);
    const auto heard = [&] { return OnMessageThread([&] { return std::exchange(action->mHeard, {}); }); };

    struct Change
    {
        const char* who;
        std::function<void(double)> make;
        std::int32_t origin;
    };
    const Change changes[] = {
        {"the host's edit on its own thread",
         [&](double value) { EXPECT_EQ(instrument.setParamNormalized(leader, value), Steinberg::kResultOk); },
         BaseController::kOriginHost},
        {"the instrument's own user interface",
         [&](double value) {
             OnMessageThread([&] {
                 instrument.Core().SetParamValue(BaseController::kOriginInternal, leader, ParamValue(float(value)));
             });
         },
         BaseController::kOriginInternal},
    };
    double value = 0.15;
    for (const Change& change : changes)
    {
        SCOPED_TRACE(change.who);
        value += 0.2;
        change.make(value);
        Flush();
        // The leader's change, then the action's own write, which it tells apart by its origin.
        const std::vector<std::pair<ParamId, std::int32_t>> expected = {{leader, change.origin},
                                                                         {follower, action->GetOriginId()}};
        EXPECT_EQ(heard(), expected);
        EXPECT_FLOAT_EQ(float(instrument.getParamNormalized(follower)), float(value));
        // The action's write is an edit the host records, as any other.
        EXPECT_NEAR(host.Announced(follower).value_or(-1.0), value, 1e-6);
    }

    // A preset load changes the leader through the same path.
    PresetData preset = Held(instrument);
    preset.mId.mName = "Followed";
    preset.mId.mBank = "User";
    preset.mId.mInstrument = 2;
    preset.mParamValues["VOLUME_VCA1"] = 0.8f;
    const std::string path = (sBundle->Path() / "Followed").string();
    ASSERT_TRUE(PresetData::WritePresetFile(path, preset));
    PresetLoadRequest request;
    request.mPath = path;
    request.mInstrumentId = 2;
    ASSERT_TRUE(OnMessageThread([&] { return ManagerOf(instrument).RequestLoad(request); }));
    Flush();
    // The preset's own value of the follower is written too, and wins: only the hearing is checked.
    const auto heardInLoad = heard();
    EXPECT_NE(std::find(heardInLoad.begin(), heardInLoad.end(),
                        std::pair<ParamId, std::int32_t>{leader, PresetParamWrapper::kPresetOrigin}),
              heardInLoad.end());
    EXPECT_FLOAT_EQ(float(instrument.getParamNormalized(leader)), 0.8f);

    OnMessageThread([&] { action.reset(); });
}

} // namespace
