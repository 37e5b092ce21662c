#pragma once

#include "DeclarativeUI/ISmartComponentListener.h"

namespace Norvane::JuceNorvaneLib::DeclarativeUI {

class SShared;

// The tutorial editor's watcher of every named component of a build (see
// UIBuilder::SetTutorialEditorListener).
//
// Thread: the message thread only.
class ITutorialEditorListener : public ISmartComponentListener
{
public:
    using ISmartComponentListener::ISmartComponentListener;

    // Given once the listener has been added to every component; the context lives as long as
    // the builder.
    virtual void SetBuildContext(SShared& context) = 0;
};

} // namespace Norvane::JuceNorvaneLib::DeclarativeUI
