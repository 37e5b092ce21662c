/*
 * Builds the table that maps ordered pairs of connectable signatures to instantiations of
 * ConnectWithAdapter. The outer expansion walks the signal signatures and the inner one the slot
 * signatures, so 3 signatures would give 9 entries.
 */
#include "Signals/AdapterBuilders.h"

#include "Signals/SignalConnectorAdapters.h"

namespace Norvane::JuceNorvaneLib::DeclarativeUI {

namespace {

template <std::size_t From, std::size_t... To>
void RegisterRow(AdapterBuilders::Table& table, std::index_sequence<To...>)
{
    // Must be constexpr, as it serves as a template argument below.
    constexpr auto kFrom = static_cast<SignalSignature>(From);
    (table.Register({kFrom, static_cast<SignalSignature>(To)},
                    &SignalConnector::ConnectWithAdapter<SignatureFunctionT<kFrom>,
                                                         SignatureFunctionT<static_cast<SignalSignature>(To)>>),
     ...);
}

template <std::size_t... From>
AdapterBuilders::Table MakeTable(std::index_sequence<From...>)
{
    AdapterBuilders::Table table;
    (RegisterRow<From>(table, std::make_index_sequence<kConnectableSignatureCount>{}), ...);
    return table;
}

} // namespace

const AdapterBuilders::Table& AdapterBuilders::Get()
{
    // Initialised once, on the first call.
    static const Table kTable = MakeTable(std::make_index_sequence<kConnectableSignatureCount>{});
    return kTable;
}

} // namespace Norvane::JuceNorvaneLib::DeclarativeUI
