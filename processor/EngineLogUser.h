#pragma once

namespace Norvane::Processor {

// Every live processor holds one. The library's logger outlives the processors that may write to
// it: only the last holder to go destroys it, and the next log call builds a fresh one.
class EngineLogUser
{
public:
    EngineLogUser();
    ~EngineLogUser();
    EngineLogUser(const EngineLogUser&) = delete;
    EngineLogUser& operator=(const EngineLogUser&) = delete;
};

} // namespace Norvane::Processor
