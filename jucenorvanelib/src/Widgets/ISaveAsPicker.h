#pragma once

#include <string>

namespace Norvane::JuceNorvaneLib::Widgets {

// A file picker that a widget beside it asks to save that widget's content under a new name (the
// function editor's "Save as..."): the picker asks for the name and hands the path on as for its
// own Save as. The preset browser's file picker is one; the widgets below it find it by this face.
//
// Thread: the message thread only.
class ISaveAsPicker
{
public:
    virtual ~ISaveAsPicker() = default;

    // A Save as can ask for a name and has a writable folder to put the file in.
    virtual bool CanSaveAs() const = 0;
    // Asks for a name and saves as a file of that extension (lower case, with its dot).
    virtual void OnSaveAs(const std::string& extension) = 0;
};

} // namespace Norvane::JuceNorvaneLib::Widgets
