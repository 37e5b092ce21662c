/*
 * Gives the list the text of a row's cells by column index, and defines the row's moves and
 * destructor.
 */
#include "Widgets/MidiLearn/MidiAssignmentRow.h"

#include "DeclarativeUI/IParameterController.h"
#include "Widgets/MidiLearn/MidiAssignmentCells.h"

#include <CException.h>

namespace Norvane::JuceNorvaneLib::Widgets::MidiLearn {

// The header only forward-declares the types its unique_ptr members hold, so these are defaulted
// here, where those types are complete and can be destroyed.
MidiAssignmentRow::MidiAssignmentRow() = default;
MidiAssignmentRow::MidiAssignmentRow(MidiAssignmentRow&&) noexcept = default;
MidiAssignmentRow& MidiAssignmentRow::operator=(MidiAssignmentRow&&) noexcept = default;
MidiAssignmentRow::~MidiAssignmentRow() = default;

std::string MidiAssignmentRow::GetText(int column) const
{
    switch (column)
    {
    case 0:
        // Channels are stored from 0: channel 9 reads "10", and -1 reads as a dash.
        return channel < 0 ? "-" : std::to_string(channel + 1);
    case 1:
        return controller < 0 ? "-" : std::string();
    case 2:
        return name;
    case 3:
    case 4:
        return {};
    default:
        throw CException("Out of bound column index in MidiAssignmentResultList", "MidiAssignmentResultList",
                         __LINE__);
    }
}

} // namespace Norvane::JuceNorvaneLib::Widgets::MidiLearn
