/*
 * Keeps the open ids free of duplicates and in opening order, which is what lets the newest be
 * read from the back.
 */
#include "HostValues/OpenGestures.h"

#include <algorithm>

namespace Norvane::WrapperLib {

bool OpenGestures::Open(ParamId id)
{
    const std::lock_guard lock(mMutex);
    if (std::find(mIds.begin(), mIds.end(), id) != mIds.end())
        return false;
    mIds.push_back(id);
    return true;
}

bool OpenGestures::Close(ParamId id)
{
    const std::lock_guard lock(mMutex);
    const auto open = std::find(mIds.begin(), mIds.end(), id);
    if (open == mIds.end())
        return false;
    // Erasing keeps the others' order: with 4, 9, 6 open, closing 6 makes Last() answer 9.
    mIds.erase(open);
    return true;
}

bool OpenGestures::IsOpen(ParamId id) const
{
    const std::lock_guard lock(mMutex);
    return std::find(mIds.begin(), mIds.end(), id) != mIds.end();
}

ParamId OpenGestures::Last() const
{
    const std::lock_guard lock(mMutex);
    return mIds.empty() ? kNoParamId : mIds.back();
}

} // namespace Norvane::WrapperLib
