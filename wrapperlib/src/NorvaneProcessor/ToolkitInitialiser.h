#pragma once

#include <memory>

namespace juce {
class ScopedJuceInitialiser_GUI;
}

namespace Norvane::WrapperLib {

// Keeps the GUI toolkit initialised while it lives, as the toolkit's own scoped initialiser does,
// and may be made and dropped on any thread. The toolkit counts its initialisers in a plain
// integer, and ours come and go on several threads at once: a host makes and releases instances on
// threads of its own, and our message thread lets its hold go when the last user releases it
// there. Two threads counting at once could lose a count: the toolkit then ended while held (its
// display closed while our message thread still read it) or never ended. Every count of the
// plug-in's toolkit is made here, one at a time; the toolkit's start and end run under the same
// lock, so a holder made meanwhile waits for the end to finish and starts the toolkit anew.
// Any thread.
class ToolkitInitialiser
{
public:
    ToolkitInitialiser();
    ~ToolkitInitialiser();
    ToolkitInitialiser(const ToolkitInitialiser&) = delete;
    ToolkitInitialiser& operator=(const ToolkitInitialiser&) = delete;

private:
    std::unique_ptr<juce::ScopedJuceInitialiser_GUI> mToolkit;
};

} // namespace Norvane::WrapperLib
