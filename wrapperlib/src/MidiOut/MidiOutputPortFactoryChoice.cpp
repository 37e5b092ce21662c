#include "MidiOut/MidiOutputPortFactoryChoice.h"

#include "CLog.h"
#include "CSingleton.h"
#include "MidiOut/JuceMidiOutputPortFactory.h"
#include "MidiOut/LonewireOutputPortFactory.h"

#include <stdexcept>
#include <string>

namespace Norvane::WrapperLib {

std::unique_ptr<IMidiOutputPortFactory> ChooseMidiOutputPortFactory(const MidiOutputPortFactoryChoice& choice)
{
    std::string reason;
    try
    {
        return std::make_unique<LonewireOutputPortFactory>(choice.mOnPortState, choice.mLibraryPath);
    }
    catch (const std::runtime_error& error)
    {
        reason = error.what();
    }
    auto factory = std::make_unique<JuceMidiOutputPortFactory>();
    // An absent library is an option this machine lacks, not a damaged installation (no Linux
    // machine has it): the toolkit's ports serve without an error line or a word to the user. A
    // library that is there but unusable is an error, told to the user too.
    if (!LonewireOutputPortFactory::IsLibraryInstalled(choice.mLibraryPath))
    {
        CSingleton<CLog>::GetInstance().Log("midi", CLog::Debug,
                                            "No single-port MIDI library (liblonewire): the toolkit's MIDI outputs serve");
        return factory;
    }
    CSingleton<CLog>::GetInstance().Log("midi", CLog::Error, "The single-port MIDI library cannot be used (", reason,
                                        "): the toolkit's MIDI outputs serve instead");
    if (choice.mOnLibraryMissing)
        choice.mOnLibraryMissing();
    return factory;
}

} // namespace Norvane::WrapperLib
