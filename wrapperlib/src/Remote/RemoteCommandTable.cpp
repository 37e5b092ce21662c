// The console's commands with the texts `help` prints; they are part of what users see and script
// against, so they are kept, typos included, except where they told of a form or a file the
// command does not take: help and the commands agree on every usage line.

#include "Remote/RemoteController.h"

namespace Norvane::WrapperLib {

namespace {

using Handler = std::string (RemoteController::*)(const RemoteController::Tokens&);
using Completer = std::string (RemoteController::*)(const RemoteController::Tokens&, unsigned long);

struct Entry
{
    const char* name;
    const char* usage;
    const char* summary;
    std::string details;
};

std::string ExampleFor(std::string details, const std::string& from, const std::string& to)
{
    for (std::size_t at = details.find(from); at != std::string::npos; at = details.find(from, at + to.size()))
        details.replace(at, from.size(), to);
    return details;
}

const std::string kCcDetails = "    channel: 0..15, number: 0..127, value: 0..127\n"
                               "    This command accepts as many pairs number/value as you want.\n"
                               "    Ex: cc 0 64 127 // activate Sustain\n"
                               "    Ex: cc 0 74 64 71 0 // sets cc 74 to 64 and cc 71 to 0.\n"
                               "    Ex: cc 1 74 64 71 0 // same thing on channel 1\n";
const std::string kExportDetails =
    "    path_to_file must be an absolute path to an exported file on the disk.\n"
    "    Ex: export 'Skyvault Factory' /root/.config/MyBank.tmbx // Import THV preset or bank";
const std::string kGetDetails = "    This command accepts as many parameter names as you want.\n"
                                "    Returns for each parameter on a separated line:\n"
                                "    name: mapped_value (normalized_value)\n"
                                "    Ex: get Cutoff \n"
                                "    > Cutoff: 441.00 (0.4321)\n"
                                "    Ex: get Cutoff \"Master Volume\"\n"
                                "    > Cutoff: 441.00 (0.4321)\n"
                                "    > Master Volume: -6 (0.0000)\n";
std::string GetPresetDetails(const std::string& name)
{
    return "   Ex: " + name + "\n   > Classic Road\n   > Factory";
}
const std::string kImportDetails = "    path_to_file must be an absolute path to an exported file on the disk: a preset or bank\n"
                                   "    archive, a preset file written by saveto, or a playlist archive.\n"
                                   "    Ex: import /root/.config/MyBank.tmbx // Import THV preset or bank\n"
                                   "    Ex: import /root/MyPlaylist.nplst // Import playlist";
const std::string kLoadDetails = "    Usually you can give only the preset name,\n"
                                 "    but for presets that have the same name,\n"
                                 "    you will need to specify the instrument and/or bank.\n"
                                 "    Ex: load \"Mystic Pluck\" // instrument and bank are deduced\n"
                                 "    Ex: load Saw Factory Corvel // Saw exists also in Tarsel and Hallow\n"
                                 "    Ex: load Saw \"\" Corvel // the bank is deduced\n";
const std::string kLogsDetails =
    "    category: one of the instrument's (an unknown one is answered with their list) or one log.conf names.\n"
    "    level: debug, info, notice, warning, error, except or assert.\n"
    "    log.conf is read from the bundle's Contents/Resources/ when the instrument starts; log.conf.example\n"
    "    there shows how it is written. Without it nothing is logged.";
const std::string kMidiDetails = "    message : any list of hex digits. spaces are removed.\n"
                                 "    See also the 'note' and 'cc' commands for simpler midi messages.\n"
                                 "    Ex: midi 90 3c 40 // note on C3 velo 64\n"
                                 "    Ex: midi b0007f // CC 0 (mod wheel) to 127\n"
                                 "    Ex: midi f0 ... f7 // sysex \n";
const std::string kNoteDetails = "    channel: 0..15, note: 0..127 or A0..C8, velo: 0..127\n"
                                 "    Ex: note on 0 C3 100\n"
                                 "    Ex: note on 0 60 100 // same as above\n"
                                 "    Ex: note on 0 C3 127 E3 127 G3 127\n"
                                 "    Ex: note off 0 C3 0 E3 0 G3 0\n"
                                 "    Ex: note off 0 all // All Notes Off\n";
const std::string kPerfDetails = "    dump no_named_dps: Do not dump named datapoints\n"
                                 "    dump only_named_dps: Dump only the named datapoints\n"
                                 "    clean_named_dps: Clean the named datapoints, in case you want to discard "
                                 "previous values.\n"
                                 "    Example:\n"
                                 "        perf start \"Mucho Bello\"\n"
                                 "        #More commands?\n"
                                 "        perf stop\n"
                                 "        perf dump \"Perf record - Mucho Bello.json\" no_named_dps\n";
const std::string kSaveAsDetails = "    Ex: saveas \"Vintage Factory\" \"So Warm, Much Age\"";
const std::string kSaveToDetails =
    " /!\\ This does not change ANYTHING about the file, only save the current preset to a file.    Use `saveto` to "
    "properly retrieve the current state into a file.   Ex: saveto \"Extracted Preset\"";
const std::string kSetDetails = "    By default, sets the mapped value.\n"
                                "    If the values ends with a 'n', set the normalized value instead.\n"
                                "    This command accepts as many pairs name/value as you want.\n"
                                "    A parameter a macro drives is refused: set the macro instead.\n"
                                "    Ex: set Cutoff 1234.5\n"
                                "    Ex: set Cutoff 0.5n\n"
                                "    Ex: set Cutoff 0.5n \"Master Volume\" -6\n";
const std::string kShowMacroDetails = "    If param_name is not given, shows all the macro parameters.\n"
                                      "    depth controls the number of nested levels of mappings displayed.\n"
                                      "    Ex: show_macro __Macro1 \n"
                                      "     __Macro1 \n"
                                      "       |-> _Slot1___Macro1\n"
                                      "       |-> _Slot2___Macro1\n"
                                      "    Ex: show_macro __Macro1 2\n"
                                      "     __Macro1 \n"
                                      "       |-> _Slot1___Macro1\n"
                                      "       |     |-> _Slot1_Cutoff\n"
                                      "       |-> _Slot2___Macro1\n"
                                      "             |-> _Slot2_Brightness\n";
const std::string kSignalDetails = " Only works with for signals without arguments.";

} // namespace

void RemoteController::RegisterCommands()
{
    struct Row
    {
        Entry entry;
        Handler handler;
        Completer completer;
    };
    using RC = RemoteController;
    const Row rows[] = {
        {{"cc", "cc channel number value [number value ...] :", "send one or more MIDI CCs on a channel.", kCcDetails},
         &RC::Cc, &RC::CompleteCc},
        {{"click",
          "click comp_name :\nclick playlist [0-9] :\nclick smartfilled sc_name index :\nclick smartfilledchild "
          "sc_name index :\nclick textbox textbox_name text :",
          "Simulate a mouse click on a component.", ""},
         &RC::Click, nullptr},
        {{"debug_repaint", "debug_repaint [0|1] :", "Enable or disable showing repaint zones.", ""},
         &RC::DebugRepaint, &RC::CompleteDebugRepaint},
        {{"deletebank", "deletebank bank :", "Delete a bank in the Preset Browser.", ""}, &RC::DeleteBank, nullptr},
        {{"export", "export bank_name path_to_file :", "Export a bank to a given location.", kExportDetails},
         &RC::Export, nullptr},
        {{"get", "get param [param ...] :", "get a parameter's value in the main slot.", kGetDetails}, &RC::GetParams,
         &RC::CompleteGet},
        {{"get1", "get1 param [param ...] :", "get a parameter's value in Part 1.",
          ExampleFor(kGetDetails, "Ex: get ", "Ex: get1 ")},
         &RC::GetParams, &RC::CompleteGet},
        {{"get2", "get2 param [param ...] :", "get a parameter's value in Part 2.",
          ExampleFor(kGetDetails, "Ex: get ", "Ex: get2 ")},
         &RC::GetParams, &RC::CompleteGet},
        {{"get_preset", "get_preset:", "Returns the name and bank of the current preset",
          GetPresetDetails("get_preset")},
         &RC::GetPreset, nullptr},
        {{"get_preset1", "get_preset1:", "Returns the name and bank of the current preset part1",
          GetPresetDetails("get_preset1")},
         &RC::GetPreset, nullptr},
        {{"get_preset2", "get_preset2:", "Returns the name and bank of the current preset part2",
          GetPresetDetails("get_preset2")},
         &RC::GetPreset, nullptr},
        {{"help", "help [command] :", "this help. Type 'help <command>' for more info on a specific commmand.", ""},
         &RC::Help, &RC::CompleteHelp},
        {{"import", "import path_to_file :", "Import a preset, bank or playlist.", kImportDetails}, &RC::Import,
         nullptr},
        {{"is_loading_preset", "is_loading_preset:",
          "Returns 'true' if we are currently loading a preset or its samples.", ""},
         &RC::IsLoadingPreset, nullptr},
        {{"list", "list [factory_only]:", "List all presets, with their bank and instrument.", ""}, &RC::List,
         nullptr},
        {{"list_presets", "list_presets [factory|user|all] [bank] [instrument]",
          "List all presets, with their bank and instrument, with filtering.", ""},
         &RC::ListPresetsCommand, nullptr},
        {{"load", "load preset [bank] [instrument] :", "load a preset in the main slot.", kLoadDetails},
         &RC::LoadPreset, &RC::CompleteLoad},
        {{"load1", "load1 preset [bank] [instrument] :", "load a preset in Part 1.",
          ExampleFor(kLoadDetails, "Ex: load ", "Ex: load1 ")},
         &RC::LoadPreset, &RC::CompleteLoad},
        {{"load2", "load2 preset [bank] [instrument] :", "load a preset in Part 2.",
          ExampleFor(kLoadDetails, "Ex: load ", "Ex: load2 ")},
         &RC::LoadPreset, &RC::CompleteLoad},
        {{"logs", "logs category level :", "Update the current log level for a given category.", kLogsDetails},
         &RC::Logs, nullptr},
        {{"midi", "midi message :", "Send any kind of MIDI message.", kMidiDetails}, &RC::Midi, nullptr},
        {{"mouse", "mouse up|down component :\nmouse hover true|false component :",
          "Simulate a mouse event on a component.", ""},
         &RC::Mouse, nullptr},
        {{"next", "next :", "load the next preset in the main slot.", ""}, &RC::StepPreset, nullptr},
        {{"note", "note on|off channel note velo [note velo ...] :\nnote off channel all :",
          "Press or release MIDI notes on a channel.", kNoteDetails},
         &RC::Note, &RC::CompleteNote},
        {{"noteplayed", "noteplayed :", "Returns the index of the last note played by the audio engine", ""},
         &RC::NotePlayed, nullptr},
        {{"perf",
          "perf start [recording name]\n\tperf stop\n\tperf dump [filename] [no_named_dps] [only_named_dps]\tperf "
          "clean_named_dps",
          "Controls the recording of performance statistics.", kPerfDetails},
         &RC::Perf, nullptr},
        {{"prev", "prev :", "load the previous preset in the main slot.", ""}, &RC::StepPreset, nullptr},
        {{"save", "save :", "Save the current preset.", ""}, &RC::Save, nullptr},
        {{"saveas", "saveas bank name [--replace]",
          "Saves the current preset with the specified name in the specified bank.\nThe preset will be saved as "
          "Factory if the Sound Design mode is on, otherwise it\nwill save as a User preset. A preset of that bank "
          "and name is never written over\nunless --replace is given.",
          kSaveAsDetails},
         &RC::SaveAs, nullptr},
        {{"saveto", "saveto filepath :", "Save the current preset to the given file.", kSaveToDetails}, &RC::SaveTo,
         nullptr},
        {{"set", "set param value [param value ...] :", "set a parameter's value in the main slot.", kSetDetails},
         &RC::SetParams, &RC::CompleteSet},
        {{"set1", "set1 param value [param value ...] :", "set a parameter's value in Part 1.",
          ExampleFor(kSetDetails, "Ex: set ", "Ex: set1 ")},
         &RC::SetParams, &RC::CompleteSet},
        {{"set2", "set2 param value [param value ...] :", "set a parameter's value in Part 2.",
          ExampleFor(kSetDetails, "Ex: set ", "Ex: set2 ")},
         &RC::SetParams, &RC::CompleteSet},
        {{"show_macro", "show_macro [param_name] [depth] :",
          "Display the mappings of a macro or mirrored param from the ParamMappingMgr.", kShowMacroDetails},
         &RC::ShowMacro, &RC::CompleteShowMacro},
        {{"signal", "signal slot_name comp_name :", "Send a signal to the slot slot_name of component comp_name.",
          kSignalDetails},
         &RC::Signal, nullptr},
        {{"smooth_preset_transition", "smooth_preset_transition on|off:", "Enables or disables smooth preset transitions.",
          ""},
         &RC::SmoothPresetTransition, nullptr},
    };
    for (const Row& row : rows)
    {
        Command command;
        command.usage = row.entry.usage;
        command.summary = row.entry.summary;
        command.details = row.entry.details;
        command.handler = CommandHandler(*this, row.handler);
        if (row.completer != nullptr)
            command.completer = CommandHandler(*this, row.completer);
        mCommands.emplace(row.entry.name, std::move(command));
    }
}

} // namespace Norvane::WrapperLib
