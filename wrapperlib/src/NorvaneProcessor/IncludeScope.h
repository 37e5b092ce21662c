#pragma once

#include "NorvaneProcessor/ContentLoader.h"

#include <string>

namespace Norvane::WrapperLib {

// Makes an included file the current one for one scope and keeps it on the include stack, so that
// relative includes inside it start from its folder. A file that is already being read is refused:
// including it again would never end.
class IncludeScope
{
public:
    // Throws CException "Include cycle on file <path>" when the path is on the stack.
    IncludeScope(ContentLoader::SPredefinedInfo& info, const std::string& canonicalPath);
    ~IncludeScope();

    IncludeScope(const IncludeScope&) = delete;
    IncludeScope& operator=(const IncludeScope&) = delete;

private:
    ContentLoader::SPredefinedInfo& mInfo;
    std::string mPreviousFile;
};

} // namespace Norvane::WrapperLib
