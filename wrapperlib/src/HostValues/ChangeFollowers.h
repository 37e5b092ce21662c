#pragma once

#include "HostValues/IChangeFollowersSite.h"

#include <span>

namespace Norvane::WrapperLib {

struct AppliedChange;

// What a stored value brings about beyond its parameter's own listeners, before the macros hear of
// it: a table of followers, each a row that names the changes it follows and the part it hands
// them on to through the site, run in the table's order (the console's notes, the engines' core
// choice, the parts' transfer, the input channel). The road's owner hands each applied change to
// Follow.
//
// Threads: the message thread, the road's.
class ChangeFollowers final
{
public:
    struct Row
    {
        const char* mName;
        bool (*mFollows)(const AppliedChange& change, const IChangeFollowersSite& site);
        void (*mHandOn)(IChangeFollowersSite& site, const AppliedChange& change);
    };

    // The site outlives the followers.
    explicit ChangeFollowers(IChangeFollowersSite& site) : mSite(site) {}

    // In the order they run.
    static std::span<const Row> Rows();
    // Each row that follows the change hands it on, in the table's order.
    void Follow(const AppliedChange& change);

private:
    IChangeFollowersSite& mSite;
};

} // namespace Norvane::WrapperLib
