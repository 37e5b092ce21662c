#include "HostValues/ChangeFollowers.h"

#include "HostValues/ParamChangePath.h"
#include "ParamModel/BaseParameter.h"
#include "Params/ParamChangeOrigin.h"

#include <array>

namespace Norvane::WrapperLib {

namespace {

// A take-over's value is the controller catching up with the parameter, not a note played.
bool FollowsConsoleNote(const AppliedChange& change, const IChangeFollowersSite&)
{
    return change.mSlot == 0 && change.mOrigin != kOriginMidiTakeover;
}

bool FollowsMultiCore(const AppliedChange& change, const IChangeFollowersSite& site)
{
    return change.mSlot == 0 && change.mId == site.MultiCoreRequestId();
}

bool FollowsEveryChange(const AppliedChange&, const IChangeFollowersSite&)
{
    return true;
}

// Only a change a control or an action made (the origins past a single gesture) moves the input on.
bool FollowsInputChannel(const AppliedChange& change, const IChangeFollowersSite& site)
{
    return change.mOrigin > kOriginSingleGesture && change.mId == site.InputChannelId();
}

constexpr std::array<ChangeFollowers::Row, 4> kChangeFollowerRows{{
    {"console note", FollowsConsoleNote,
     [](IChangeFollowersSite& site, const AppliedChange& change) {
         site.ReportNoteToConsole(change.mId, change.mParameter.GetValue());
     }},
    {"multi-core request", FollowsMultiCore,
     [](IChangeFollowersSite& site, const AppliedChange&) { site.PublishMultiCoreRequest(); }},
    {"part transfer", FollowsEveryChange,
     [](IChangeFollowersSite& site, const AppliedChange& change) { site.FollowInPartTransfer(change); }},
    {"input channel", FollowsInputChannel,
     [](IChangeFollowersSite& site, const AppliedChange&) { site.FollowInputChannel(); }},
}};

} // namespace

std::span<const ChangeFollowers::Row> ChangeFollowers::Rows()
{
    return kChangeFollowerRows;
}

void ChangeFollowers::Follow(const AppliedChange& change)
{
    for (const Row& row : kChangeFollowerRows)
        if (row.mFollows(change, mSite))
            row.mHandOn(mSite, change);
}

} // namespace Norvane::WrapperLib
