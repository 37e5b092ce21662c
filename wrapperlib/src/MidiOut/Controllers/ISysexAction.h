#pragma once

#include "Signals/Signals.h"
#include "Signals/Slots.h"

#include <string>
#include <string_view>

namespace Norvane::WrapperLib {

class SysexShared;

// A non-visual object of a controller-screen tree (a tab group): wired and found by name like the
// components, without showing anything. Message thread only.
class ISysexAction : public JuceNorvaneLib::DeclarativeUI::Signals, public JuceNorvaneLib::DeclarativeUI::Slots
{
public:
    explicit ISysexAction(std::string_view name) : mName(name) {}
    ~ISysexAction() override = default;

    // Once the whole description is read.
    virtual void OnTreeBuilt(SysexShared&) {}

    const std::string& GetName() const { return mName; }

private:
    std::string mName;
};

} // namespace Norvane::WrapperLib
