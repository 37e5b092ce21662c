/*
 * Keeps a table of named slots and hands out copies of its entries. GetSlot looks the name up with
 * Find; if it is absent, the RegisterSlotImpl hook may create it, and Find runs again. Beside the
 * table stands a list of incoming connections, which the destructor cuts before the members are
 * freed, so that signals stop reaching slots of a registry that is going away.
 */
#include "Signals/Slots.h"

#include "CException.h"
#include "CLog.h"
#include "Signals/MessageThreadCheck.h"

#include <algorithm>

namespace Norvane::JuceNorvaneLib::DeclarativeUI {

namespace {

CLog& Log()
{
    return CSingleton<CLog>::GetInstance();
}

} // namespace

Slots::~Slots()
{
    // Does nothing more after an earlier call from a derived destructor, since the list is then
    // empty.
    DisconnectIncoming();
}

void Slots::DisconnectIncoming() noexcept
{
    for (auto& connection : mIncoming)
        connection.disconnect();
    mIncoming.clear();
}

void Slots::TrackIncoming(const boost::signals2::connection& connection)
{
    // Connections cut by name or ended with their signal are dropped here, so that a slot that is
    // connected and cut again and again does not grow the list.
    std::erase_if(mIncoming, [](const boost::signals2::connection& c) { return !c.connected(); });
    mIncoming.push_back(connection);
}

void Slots::Insert(std::string_view name, SignalSignature signature, boost::any&& value)
{
    NORVANE_ASSERT_MESSAGE_THREAD;
    if (Find(name) != nullptr)
    {
        Log().Log("internal", CLog::Warning, "[RegisterSlot] slot is registered for the second time : ", name);
        return;
    }
    std::string key(name);
    mTable.emplace(key, SignalInfo{key, signature, std::move(value)});
}

void Slots::RefuseSignature(std::string_view name, SignalSignature signature)
{
    Log().Log("internal", CLog::Error, "[RegisterSlot] the slot's type is not its signature ",
              SignalSignatureText(signature), " : ", name);
}

const SignalInfo* Slots::Find(std::string_view name) const
{
    const auto it = mTable.find(name);
    return it == mTable.end() ? nullptr : &it->second;
}

bool Slots::GetSlot(const std::string& name, SignalInfo& info)
{
    NORVANE_ASSERT_MESSAGE_THREAD;
    const SignalInfo* entry = Find(name);
    if (entry == nullptr)
    {
        if (!RegisterSlotImpl(name))
        {
            Log().Log("internal", CLog::Warning, ::Norvane::Detail::SourceFileName(__FILE__), ':', __LINE__,
                      " [GetSlot] ", "this slot has not been created: ", name);
            return false;
        }
        // A true result does not prove that this name was inserted: the override may have
        // registered another name or had its signature refused, so the table is asked again.
        entry = Find(name);
        if (entry == nullptr)
        {
            Log().Log("internal", CLog::Error, ::Norvane::Detail::SourceFileName(__FILE__), ':', __LINE__,
                      " [GetSlot] ", "SHOULD NEVER HAPPEN - this slot is not registered: ", name);
            return false;
        }
    }
    // Reached only with an entry; on both failure paths info keeps what the caller had in it.
    info = *entry;
    return true;
}

SignalSignature Slots::GetSlotSignature(const std::string& name)
{
    // Asking for a signature can create the slot, because it goes through GetSlot.
    SignalInfo info;
    if (!GetSlot(name, info))
        NORVANE_THROW("this slot is not registered: " + name);
    return info.mSignature;
}

bool Slots::RegisterSlotImpl(const std::string&)
{
    // Without an override, only names registered beforehand are found.
    return false;
}

} // namespace Norvane::JuceNorvaneLib::DeclarativeUI
