#pragma once

#include "DeclarativeUI/ISmartComponentListener.h"
#include "DeclarativeUI/SmartComponent.h"
#include "Widgets/CablesKeyboards/IKeyboard.h"

#include <string>

namespace Norvane::JuceNorvaneLib::Widgets {

// What the keyboards drawn from pictures share as components: they listen to their own keys, and
// one that stops showing releases every note it sounds, so the engine never holds a note nobody
// holds. (The keyboard's own destructor releases too: this base's cannot reach its notes.)
//
// Thread: the message thread only.
class PictureKeyboard : public DeclarativeUI::SmartComponent,
                        public DeclarativeUI::ISmartComponentListener,
                        public IKeyboard
{
public:
    // Releases every sounding note.
    virtual void ReleaseAll() = 0;

    void visibilityChanged() override;
    void parentHierarchyChanged() override;

protected:
    explicit PictureKeyboard(const std::string& name);
};

} // namespace Norvane::JuceNorvaneLib::Widgets
