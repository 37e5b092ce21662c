#include "MidiOut/MidiOutputPortFactoryChoice.h"

#include "CLog.h"
#include "CSingleton.h"
#include "MidiOut/JuceMidiOutputPortFactory.h"
#include "MidiOut/LonewireOutputPortFactory.h"

#include <stdexcept>

namespace Norvane::WrapperLib {

std::unique_ptr<IMidiOutputPortFactory> ChooseMidiOutputPortFactory(const MidiOutputPortFactoryChoice& choice)
{
    try
    {
        return std::make_unique<LonewireOutputPortFactory>(choice.mOnPortState, choice.mLibraryPath);
    }
    catch (const std::runtime_error& error)
    {
        CSingleton<CLog>::GetInstance().Log("midi", CLog::Info, error.what());
    }
    auto factory = std::make_unique<JuceMidiOutputPortFactory>();
    CSingleton<CLog>::GetInstance().Log("midi", CLog::Error, "lonewire.dll not found !");
    // An absent library is an option this machine lacks, not a damaged installation: the toolkit's
    // ports serve without a word to the user. A library that is there but unusable is told.
    if (choice.mOnLibraryMissing && LonewireOutputPortFactory::IsLibraryInstalled(choice.mLibraryPath))
        choice.mOnLibraryMissing();
    return factory;
}

} // namespace Norvane::WrapperLib
