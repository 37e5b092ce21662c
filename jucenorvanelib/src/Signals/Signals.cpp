/*
 * Keeps the table of named signals and lets a subclass create a missing entry on demand. GetSignal
 * searches, asks RegisterSignalImpl on a miss, then searches again, since the override delivers
 * its signal through the table and not as a result.
 */
#include "Signals/Signals.h"

#include "CException.h"
#include "CLog.h"
#include "Signals/MessageThreadCheck.h"

namespace Norvane::JuceNorvaneLib::DeclarativeUI {

namespace {

CLog& Log()
{
    return CSingleton<CLog>::GetInstance();
}

} // namespace

Signals::~Signals()
{
    // The handles are weak: clearing them first leaves every connection to its signal.
    mConnections.clear();
    mTable.clear();
}

void Signals::Insert(std::string_view name, SignalSignature signature, boost::any&& value)
{
    NORVANE_ASSERT_MESSAGE_THREAD;
    if (Find(name) != nullptr)
    {
        Log().Log("internal", CLog::Warning, "[RegisterSignal] signal is registered for the second time : ", name);
        return;
    }
    // The name is stored twice, as key and in the entry, because connection records are keyed by
    // the entry's own name.
    std::string key(name);
    mTable.emplace(key, SignalInfo{key, signature, std::move(value)});
}

void Signals::RefuseSignature(std::string_view name, SignalSignature signature)
{
    Log().Log("internal", CLog::Error, "[RegisterSignal] the signal's type is not its signature ",
              SignalSignatureText(signature), " : ", name);
}

// The pointer stays valid when later insertions rehash the table; only removing the entry ends it.
const SignalInfo* Signals::Find(std::string_view name) const
{
    const auto it = mTable.find(name);
    return it == mTable.end() ? nullptr : &it->second;
}

bool Signals::GetSignal(const std::string& name, SignalInfo& info)
{
    NORVANE_ASSERT_MESSAGE_THREAD;
    const SignalInfo* entry = Find(name);
    if (entry == nullptr)
    {
        if (!RegisterSignalImpl(name))
        {
            Log().Log("internal", CLog::Warning, ::Norvane::Detail::SourceFileName(__FILE__), ':', __LINE__,
                      " [GetSignal] ", "this signal has not been created: ", name);
            return false;
        }
        // A true answer alone is not enough: the override may have used another name, or its
        // registration may have been refused.
        entry = Find(name);
        if (entry == nullptr)
        {
            Log().Log("internal", CLog::Error, ::Norvane::Detail::SourceFileName(__FILE__), ':', __LINE__,
                      " [GetSignal] ", "SHOULD NEVER HAPPEN - this signal is not registered: ", name);
            return false;
        }
    }
    // Copies the signal's address, not the signal. On the failing paths info is left untouched.
    info = *entry;
    return true;
}

SignalSignature Signals::GetSignalSignature(const std::string& name)
{
    // This lookup can also create the entry.
    SignalInfo info;
    if (!GetSignal(name, info))
        NORVANE_THROW("this signal is not registered: " + name);
    return info.mSignature;
}

bool Signals::RegisterSignalImpl(const std::string&)
{
    return false;
}

} // namespace Norvane::JuceNorvaneLib::DeclarativeUI
