#pragma once

#include "DeclarativeUI/GuiBorder.h"
#include "DeclarativeUI/SignatureTraits.h"
#include "DeclarativeUI/Signals.h"
#include "DeclarativeUI/Slots.h"

#include <boost/signals2/signal.hpp>

#include <functional>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

namespace Norvane::JuceNorvaneLib::DeclarativeUI {

// The signal and slot side of a widget (and of an action): both registries, the signal objects it
// creates on request, and emission that stops a slot's exception at the widget's border. Widgets
// inherit it and override RegisterSignalImpl / RegisterSlotImpl to create their names on request.
//
// Destruction order: the connections into this object's slots are cut first (they may call into
// the derived object), then its signals go, ending the connections out of it.
//
// Thread: the message thread, except Emit, which runs on whatever thread the widget emits from.
class SignalSlotOwner : public Signals, public Slots
{
public:
    SignalSlotOwner() = default;
    ~SignalSlotOwner() override;

    // A signal of function type F owned by this object and registered under name, with the
    // signature that F names; null when the name is registered already (the first entry stays).
    template <class F>
    boost::signals2::signal<F>* CreateSignal(std::string_view name)
    {
        static_assert(SignatureOf<F> != e_void_bytes, "not a connectable signature");
        const bool isNew = !IsSignalRegistered(name);
        auto signal = std::make_shared<boost::signals2::signal<F>>();
        RegisterSignal(name, SignatureOf<F>, signal.get()); // logs a second registration
        if (!isNew)
            return nullptr;
        mOwnedSignals.push_back(std::move(signal));
        return static_cast<boost::signals2::signal<F>*>(mOwnedSignals.back().get());
    }

    // A slot registered under name with the signature that F names.
    template <class F>
    void CreateSlot(std::string_view name, std::function<F> slot)
    {
        static_assert(SignatureOf<F> != e_void_bytes, "not a connectable signature");
        RegisterSlot(name, SignatureOf<F>, slot);
    }

    // Emits a signal that may not exist yet (null: nothing happens, so a signal nobody asked for
    // costs nothing). Called from a toolkit callback: a slot's exception is logged in the "gui"
    // category and goes no further. Allocates nothing of its own.
    template <class F, class... Args>
    static void Emit(const char* where, boost::signals2::signal<F>* signal, Args&&... args) noexcept
    {
        if (signal == nullptr)
            return;
        GuiBorder::Run(where, [&] { (*signal)(std::forward<Args>(args)...); });
    }

private:
    std::vector<std::shared_ptr<void>> mOwnedSignals;
};

} // namespace Norvane::JuceNorvaneLib::DeclarativeUI
