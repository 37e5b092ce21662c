#pragma once

#include "Signals/SignatureTraits.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <tuple>
#include <utility>

namespace Norvane::JuceNorvaneLib::DeclarativeUI {

// The function that an adapter connection calls: of the signal's signature From, it calls the
// slot (of signature To) with, for each slot parameter, either one of the signal's arguments or a
// literal fixed when the connection was made. It is built once and never changes; a call selects
// and forwards values only (strings by reference), so it neither parses nor allocates.
template <class From, class To>
class SignalAdapter;

template <class... SignalArgs, class... SlotArgs>
class SignalAdapter<void(SignalArgs...), void(SlotArgs...)>
{
public:
    // One literal per slot parameter, of its type; unused where the parameter takes a signal argument.
    using Literals = std::tuple<std::remove_cvref_t<SlotArgs>...>;
    // One source per slot parameter: 0 the literal, k (1 to 3) the signal's argument k.
    using Sources = std::array<std::int32_t, sizeof...(SlotArgs)>;

    // The sources must name signal arguments of exactly the parameters' types (the binding checks it).
    SignalAdapter(std::function<void(SlotArgs...)> slot, Literals literals, Sources sources)
        : mSlot(std::move(slot)), mLiterals(std::move(literals)), mSources(sources)
    {
    }

    // Throws std::bad_function_call when the slot's function is empty.
    void operator()(SignalArgs... args) const
    {
        const std::tuple<const std::remove_cvref_t<SignalArgs>&...> signalArgs(args...);
        Call(signalArgs, std::index_sequence_for<SlotArgs...>{});
    }

private:
    using SignalArgRefs = std::tuple<const std::remove_cvref_t<SignalArgs>&...>;

    template <std::size_t... I>
    void Call(const SignalArgRefs& signalArgs, std::index_sequence<I...>) const
    {
        mSlot(Pick<I>(signalArgs)...);
    }

    template <std::size_t I>
    const std::tuple_element_t<I, Literals>& Pick(const SignalArgRefs& signalArgs) const
    {
        using T = std::tuple_element_t<I, Literals>;
        const T* chosen = nullptr;
        switch (mSources[I])
        {
        case 1: chosen = ArgIfSame<T, 0>(signalArgs); break;
        case 2: chosen = ArgIfSame<T, 1>(signalArgs); break;
        case 3: chosen = ArgIfSame<T, 2>(signalArgs); break;
        default: break;
        }
        return chosen != nullptr ? *chosen : std::get<I>(mLiterals);
    }

    template <class T, std::size_t K>
    static const T* ArgIfSame(const SignalArgRefs& signalArgs)
    {
        if constexpr (K < sizeof...(SignalArgs))
        {
            if constexpr (std::is_same_v<T, std::remove_cvref_t<std::tuple_element_t<K, SignalArgRefs>>>)
                return &std::get<K>(signalArgs);
        }
        return nullptr;
    }

    std::function<void(SlotArgs...)> mSlot;
    Literals mLiterals;
    Sources mSources;
};

} // namespace Norvane::JuceNorvaneLib::DeclarativeUI
