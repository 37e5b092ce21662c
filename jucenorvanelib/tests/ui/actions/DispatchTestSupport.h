#pragma once

// A listener with one slot and one signal per common signature that writes every slot call into a
// shared journal ("a.IntInt(5,9)"), and a way to call a named slot of any registry.

#include "DeclarativeUI/ISmartComponentListener.h"
#include "DeclarativeUI/SignalSlotOwner.h"
#include "DeclarativeUI/SignatureTraits.h"

#include <boost/any.hpp>
#include <boost/signals2/signal.hpp>
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace DispatchTest {

namespace DUI = Norvane::JuceNorvaneLib::DeclarativeUI;
using Journal = std::vector<std::string>;

class Recorder : public DUI::ISmartComponentListener, public DUI::SignalSlotOwner
{
public:
    Recorder(const std::string& name, Journal& journal) : ISmartComponentListener(name), mJournal(journal)
    {
        Add<>("Void");
        Add<int>("Int");
        Add<int, int>("IntInt");
        Add<const std::string&>("String");
        Add<const std::string&, int>("StringInt");
        Add<double>("Double");
        Add<double, double>("DoubleDouble");
        Add<double, int>("DoubleInt");
        RegisterSignal("SendVoid", DUI::SignatureOf<void()>, &sendVoid);
        RegisterSignal("SendInt", DUI::SignatureOf<void(int)>, &sendInt);
        RegisterSignal("SendIntInt", DUI::SignatureOf<void(int, int)>, &sendIntInt);
        RegisterSignal("SendString", DUI::SignatureOf<void(const std::string&)>, &sendString);
    }
    ~Recorder() override { DisconnectIncoming(); }

    boost::signals2::signal<void()> sendVoid;
    boost::signals2::signal<void(int)> sendInt;
    boost::signals2::signal<void(int, int)> sendIntInt;
    boost::signals2::signal<void(const std::string&)> sendString;

private:
    template <class... Args>
    void Add(const std::string& slot)
    {
        RegisterSlot(slot, DUI::SignatureOf<void(Args...)>, std::function<void(Args...)>([this, slot](Args... values) {
                         std::ostringstream text;
                         text << GetListenerName() << '.' << slot << '(';
                         [[maybe_unused]] const char* separator = "";
                         ((text << separator << values, separator = ","), ...);
                         text << ')';
                         mJournal.push_back(text.str());
                     }));
    }

    Journal& mJournal;
};

// Calls the slot of that name with the arguments; a missing slot fails the test.
template <class F, class... Args>
void Call(DUI::Slots& slots, const std::string& name, Args&&... args)
{
    DUI::SignalInfo info;
    if (!slots.GetSlot(name, info))
    {
        ADD_FAILURE() << "no slot " << name;
        return;
    }
    boost::any_cast<std::function<F>>(info.mValue)(std::forward<Args>(args)...);
}

} // namespace DispatchTest
