#pragma once

#include "DeclarativeUI/ISmartComponentListener.h"

namespace Norvane::JuceNorvaneLib::DeclarativeUI {

class SmartComponent;

// A debug tool that watches every named component of a build (see UIBuilder::SetDebugListener).
//
// Thread: the message thread only.
class IDebugListener : public ISmartComponentListener
{
public:
    using ISmartComponentListener::ISmartComponentListener;

    // Given once the listener becomes current, before it is added to the components.
    virtual void SetRootView(SmartComponent* rootView) = 0;
};

} // namespace Norvane::JuceNorvaneLib::DeclarativeUI
