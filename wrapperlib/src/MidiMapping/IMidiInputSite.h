#pragma once

namespace Norvane::WrapperLib {

// What the MIDI input settings reach beyond the parameters and the road of changes: the computer
// keyboard. Message thread.
class IMidiInputSite
{
public:
    // Every key held on the computer keyboard released, by force.
    virtual void ReleaseComputerKeyboardNotes() = 0;

protected:
    ~IMidiInputSite() = default;
};

} // namespace Norvane::WrapperLib
