#pragma once

namespace Norvane::JuceNorvaneLib {

// What a save does when a file already has its preset's name: another preset, a file copied in by
// hand, or what another instance of the instrument saved a moment before.
enum class TakenName
{
    // Writes over it: the user asked to save over that preset (save, a confirmed overwrite).
    Replace,
    // Writes nothing, and the save says the name is taken (a save as a new preset).
    Refuse,
    // Takes the first free "<name>_<n>" instead (an import).
    NextFree,
};

} // namespace Norvane::JuceNorvaneLib
