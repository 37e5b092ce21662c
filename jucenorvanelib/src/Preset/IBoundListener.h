#pragma once

namespace Norvane::JuceNorvaneLib {

// A listener bound to a parameter, as the parameter's side keeps it: only its identity, to register
// and unregister it. The widget side's listeners (DeclarativeUI::ISmartComponentListener) are ones;
// nothing here calls them.
class IBoundListener
{
public:
    virtual ~IBoundListener() = default;

protected:
    IBoundListener() = default;
    IBoundListener(const IBoundListener&) = default;
    IBoundListener& operator=(const IBoundListener&) = default;
};

} // namespace Norvane::JuceNorvaneLib
