/*
 * Connects and disconnects a named signal and a named slot, with the slot text taken from a GUI
 * description. Text ending in a closing parenthesis takes the adapter path, where the
 * AdapterBuilders table picks a builder for the two signatures; other text needs identical
 * signatures and is connected directly. Both paths look up the two ends first, and an unknown name
 * is logged and gives false. Connections live in the signal registry under a key of both
 * registries and both bare names, which is how Disconnect finds them.
 */
#include "Signals/SignalConnector.h"

#include "CLog.h"
#include "Signals/AdapterBuilders.h"
#include "Signals/MessageThreadCheck.h"

namespace Norvane::JuceNorvaneLib::DeclarativeUI {

namespace {

CLog& Log()
{
    return CSingleton<CLog>::GetInstance();
}

// GUI descriptions are checked against these lines by their fixed location in the signal layer's
// source, whatever the layout of the files that hold them today.
constexpr const char* kSignalsSource = "Signals.cpp";
constexpr int kCallWithSignatureLine = 187;
constexpr int kParseAdapterArgsLine = 448;
constexpr int kTrailingCommaLine = 491;
constexpr int kMissingArgumentLine = 500;
constexpr int kMismatchedQuoteLine = 506;
constexpr int kMissingCommaLine = 519;

template <class... Args>
void LogDescriptionError(const Args&... args)
{
    Log().Log("description", CLog::Error, args...);
}

// "file:line [function] " as the located log lines write it.
template <class... Args>
void LogDescriptionErrorAt(const char* file, int line, const char* function, const Args&... args)
{
    LogDescriptionError(file, ':', line, " [", function, "] ", args...);
}

// Just the last character counts: "Reset()" takes the adapter path with no arguments, "Reset" the
// direct one, and a blank after the parenthesis makes the whole text a plain name.
bool IsAdapterText(const std::string& slotText)
{
    return !slotText.empty() && slotText.back() == ')';
}

} // namespace

// "file:line [function] " of a lookup failure, located at the call.
#define NORVANE_DESCRIPTION_ERROR(function, ...) \
    LogDescriptionErrorAt(::Norvane::Detail::SourceFileName(__FILE__), __LINE__, function, __VA_ARGS__)

bool SignalConnector::Connect(const std::string& signalName, const std::string& slotText)
{
    NORVANE_ASSERT_MESSAGE_THREAD;
    if (IsAdapterText(slotText))
        return ConnectThroughAdapter(signalName, slotText);
    return ConnectSameSignature(signalName, slotText);
}

bool SignalConnector::ConnectSameSignature(const std::string& signalName, const std::string& slotName)
{
    SignalInfo signal;
    if (!mSignals.GetSignal(signalName, signal))
    {
        NORVANE_DESCRIPTION_ERROR("CheckConnection", "The signal ", signalName, " does not exist in this component");
        return false;
    }
    SignalInfo slot;
    if (!mSlots.GetSlot(slotName, slot))
    {
        NORVANE_DESCRIPTION_ERROR("CheckConnection", "The slot ", slotName, " does not exist in this component");
        return false;
    }
    if (signal.mSignature != slot.mSignature)
    {
        NORVANE_DESCRIPTION_ERROR("CheckConnection", "The signal type ", SignalSignatureText(signal.mSignature),
                                  " is not compatible with the slot type ", SignalSignatureText(slot.mSignature));
        return false;
    }
    // Turns the runtime signature into a compile-time function type F and calls the lambda with
    // it. The slot's stored value is cast to that type, so signature and value must agree.
    return CallWithSignature(signal.mSignature, [&]<class F>(std::type_identity<F>) {
        const auto function = boost::any_cast<std::function<F>>(slot.mValue);
        if (!function)
        {
            LogEmptySlot();
            return false;
        }
        return Connect<F>(mSignals, mSlots, signal, slot, function);
    });
}

bool SignalConnector::ConnectThroughAdapter(const std::string& signalName, const std::string& slotText)
{
    const auto open = slotText.find('(');
    if (open == std::string::npos)
    {
        LogDescriptionError(" Bad slot name '", slotText, "' : Missing parenthesis.");
        return false;
    }
    const std::string slotName = slotText.substr(0, open);
    // Cuts off the name and both parentheses: for "SetText(1, 'a (b)')" open is 7 and the length
    // 19, so 10 characters remain, "1, 'a (b)'". Splitting at the first parenthesis lets later
    // ones stand inside a quoted argument. The view points into slotText and must not outlive it.
    const std::string_view argumentText = std::string_view(slotText).substr(open + 1, slotText.size() - open - 2);

    SignalInfo signal;
    if (!mSignals.GetSignal(signalName, signal))
    {
        NORVANE_DESCRIPTION_ERROR("ConnectWithAdapter", "The signal ", signalName, " does not exist in this component");
        return false;
    }
    SignalInfo slot;
    if (!mSlots.GetSlot(slotName, slot))
    {
        NORVANE_DESCRIPTION_ERROR("ConnectWithAdapter", "The slot ", slotName, " does not exist in this component");
        return false;
    }
    if (!IsConnectable(signal.mSignature) || !IsConnectable(slot.mSignature))
    {
        LogUnknownSignature();
        return false;
    }
    // The key is ordered, signal first; swapped signatures would find the builder for the opposite
    // direction.
    const auto* builder = AdapterBuilders::Get().Find(AdapterBuilders::Key{signal.mSignature, slot.mSignature});
    if (builder == nullptr)
    {
        LogUnknownSignature();
        return false;
    }
    return (*builder)(mSignals, mSlots, signal, slot, argumentText);
}

bool SignalConnector::Disconnect(const std::string& signalName, const std::string& slotText)
{
    NORVANE_ASSERT_MESSAGE_THREAD;
    // Connections are keyed by the bare slot name, so the arguments play no part: "SetMode(1)"
    // also removes a connection made as "SetMode(2)" or "SetMode".
    const std::string slotName = IsAdapterText(slotText) ? slotText.substr(0, slotText.find('(')) : slotText;
    SignalInfo signal;
    if (!mSignals.GetSignal(signalName, signal))
    {
        NORVANE_DESCRIPTION_ERROR("operator()", "The signal ", signalName, " does not exist in this component");
        return false;
    }
    SignalInfo slot;
    if (!mSlots.GetSlot(slotName, slot))
    {
        NORVANE_DESCRIPTION_ERROR("operator()", "The slot ", slotName, " does not exist in this component");
        return false;
    }
    auto& connections = mSignals.mConnections;
    const auto it = connections.find(ConnectionKey{&mSignals, signal.mName, &mSlots, slot.mName});
    if (it == connections.end())
    {
        Log().Log("internal", CLog::Error, "[SignalConnector::Disconnect] connection does not exist ", signal.mName);
        return false;
    }
    // A plain boost::signals2 connection handle does not disconnect when destroyed, so the link is
    // cut before its entry goes. Without the entry the same pair can be connected anew.
    it->second.disconnect();
    connections.erase(it);
    return true;
}

// Splits at commas outside quotes and appends views into argumentText, quotes included: "2, 'a,
// b', 5" gives 2, 'a, b' and 5. The vector is not cleared first, and after a fault it keeps the
// tokens read before it.
bool SignalConnector::TokenizeAdapterArgs(std::string_view argumentText, std::vector<std::string_view>& tokens,
                                          std::string_view slotName)
{
    constexpr char kBlank = ' ';
    // Blank text is a valid empty list. Only the space counts as blank, so a tab becomes part of a
    // token.
    const auto last = argumentText.find_last_not_of(kBlank);
    if (last == std::string_view::npos)
        return true;
    const std::string_view text = argumentText.substr(0, last + 1);

    const auto fault = [&](int line, const auto&... tail) {
        LogDescriptionErrorAt(kSignalsSource, line, "TokenizeAdapterArgs", "Bad argument list: ", slotName, "(", text,
                              ")", tail...);
        return false;
    };

    if (text.back() == ',')
        return fault(kTrailingCommaLine, ": missing argument after last comma");

    // The text ends with neither a blank nor a comma, so after a comma a token always follows.
    std::size_t pos = text.find_first_not_of(kBlank);
    // At the top of each round pos is the start of a token or a misplaced comma. For "1, 2" the
    // first token spans 0 to 1, the comma stands at 1, pos moves to 3, and the second token ends
    // at 4, the text's size.
    for (;;)
    {
        const char first = text[pos];
        if (first == ',')
            return fault(kMissingArgumentLine, ": missing argument before comma.");
        std::size_t end;
        if (first == '\'' || first == '`')
        {
            // The same character closes the quote, so the other kind may stand inside, as in
            // `it's`; there is no escape.
            const auto close = text.find(first, pos + 1);
            if (close == std::string_view::npos)
                return fault(kMismatchedQuoteLine, ": mismatched ", first, " quote.");
            end = close + 1;
        }
        else
        {
            // npos is the largest value, so min turns a missing delimiter into the end of the
            // text.
            end = std::min(text.find_first_of(" ,", pos), text.size());
        }
        tokens.push_back(text.substr(pos, end - pos));
        if (end == text.size())
            return true;
        // The text ends in a non-blank that lies at or after end, so pos is a valid index.
        // Anything but a comma there is refused, as in "1 2".
        pos = text.find_first_not_of(kBlank, end);
        if (text[pos] != ',')
            return fault(kMissingCommaLine, ": missing comma after ", tokens.back());
        pos = text.find_first_not_of(kBlank, pos + 1);
    }
}

void SignalConnector::LogBadArgumentCount(const SignalInfo& slot, std::size_t expected, std::size_t count)
{
    LogDescriptionErrorAt(kSignalsSource, kParseAdapterArgsLine, "ParseAdapterArgs", "Bad number of arguments for slot ",
                          slot.mName, ". Expected ", expected, ", got ", count, ".");
}

void SignalConnector::LogCannotConnectArgument(std::string_view token, const SignalInfo& signal, std::size_t argNumber,
                                               const SignalInfo& slot, std::size_t signalArgCount)
{
    LogDescriptionError("Can't connect argument ", token, " of signal ", signal.mName, " to argument ", argNumber,
                        " of slot ", slot.mName, ": signal has ", signalArgCount, " arguments.");
}

void SignalConnector::LogArgumentTypeMismatch(std::string_view token, const SignalInfo& signal, std::size_t argNumber,
                                              const SignalInfo& slot)
{
    LogDescriptionError("Can't connect argument ", token, " of signal ", signal.mName, " to argument ", argNumber,
                        " of slot ", slot.mName, ": not the same type");
}

void SignalConnector::LogBadArgumentValue(std::string_view token, std::size_t argNumber, const SignalInfo& slot,
                                          std::string_view typeWord, const char* description)
{
    LogDescriptionError("Bad value '", token, "' for argument ", argNumber, " of slot ", slot.mName, ". Expected a ",
                        typeWord, ".\n(exception: ", description, ")");
}

void SignalConnector::LogUnquotedString(std::string_view token, std::size_t argNumber, const SignalInfo& slot)
{
    LogDescriptionError("Bad value ", token, " for argument ", argNumber, " of slot ", slot.mName,
                        ": Strings need to be between single quotes ' or back quotes `.");
}

// Serves both a signature outside the connectable ones and a pair without a builder, so the log
// line does not tell the two cases apart.
void SignalConnector::LogUnknownSignature()
{
    LogDescriptionErrorAt(kSignalsSource, kCallWithSignatureLine, "CallWithSignature",
                          "This signal type does not exist");
}

// Goes to the "internal" channel rather than "description": by then both names were found and the
// signatures matched, so the GUI text is not the cause.
void SignalConnector::LogEmptySlot()
{
    Log().Log("internal", CLog::Error, "[SignalConnector::Connect] any_cast<boost::signals2::slot<??? *> failed ");
}

void SignalConnector::LogNullSignal()
{
    Log().Log("internal", CLog::Error, "[SignalConnector::Connect] any_cast<boost::signals2::signal<??? *> failed ");
}

void SignalConnector::LogConnectionExists(const std::string& signalName)
{
    Log().Log("internal", CLog::Error, "[SignalConnector::Connect] connection already exists ", signalName);
}

#undef NORVANE_DESCRIPTION_ERROR

} // namespace Norvane::JuceNorvaneLib::DeclarativeUI
