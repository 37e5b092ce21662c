/*
 * Cuts incoming slot connections before the owned signals are destroyed.
 */
#include "DeclarativeUI/SignalSlotOwner.h"

namespace Norvane::JuceNorvaneLib::DeclarativeUI {

SignalSlotOwner::~SignalSlotOwner()
{
    DisconnectIncoming();
}

} // namespace Norvane::JuceNorvaneLib::DeclarativeUI
