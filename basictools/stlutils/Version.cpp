#include "stlutils/Version.h"

#include "CLog.h"
#include "stlutils/StringUtils.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace stlutils {

Version::Version(std::string_view text)
{
    if (text.empty())
    {
        CSingleton<CLog>::GetInstance().Log("common", CLog::Notice, "Empty version");
        return;
    }
    std::vector<std::string> parts;
    SplitString(text, parts, ".");
    if (parts.size() > 3)
        CSingleton<CLog>::GetInstance().Log(
            "common", CLog::Notice,
            "Version provided with more than 3 numbers. Be careful, comparison is only performed on the 3 first numbers");
    std::int32_t* const fields[] = {&mMajor, &mMinor, &mPatch};
    for (std::size_t i = 0; i < parts.size() && i < 3; ++i)
    {
        // Read as atoi does, but with huge numbers clamped instead of undefined.
        const long value = std::strtol(parts[i].c_str(), nullptr, 10);
        *fields[i] = static_cast<std::int32_t>(std::clamp<long>(value, INT32_MIN, INT32_MAX));
    }
}

} // namespace stlutils
