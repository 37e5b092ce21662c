#pragma once

#include "DeclarativeUI/Signals.h"

#include <string>
#include <utility>

namespace Norvane::JuceNorvaneLib::DeclarativeUI {

// What the build context knows of a sample memory of the shared-components node: its name, the
// index elements select it by ("memory-index") and its signal registry. The memories themselves
// derive from it.
//
// Thread: the message thread.
class SharedSampleMemory : public Signals
{
public:
    SharedSampleMemory(std::string name, int memoryIndex) : mName(std::move(name)), mMemoryIndex(memoryIndex) {}
    ~SharedSampleMemory() override = default;

    const std::string& GetName() const { return mName; }
    int GetMemoryIndex() const { return mMemoryIndex; }

private:
    std::string mName;
    int mMemoryIndex;
};

} // namespace Norvane::JuceNorvaneLib::DeclarativeUI
