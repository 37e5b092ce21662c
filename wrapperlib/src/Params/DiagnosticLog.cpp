/*
 * Formats the controller core's fixed messages and hands them to the one process-wide CLog. Each
 * function picks the wording, and apart from the entry and exit lines also the category and level,
 * so callers pass just the values. Nothing is kept between calls. The two MIDI functions share one
 * test, MidiRPN::IsRpnController, to keep the frequent controllers out of the info level.
 */
#include "Params/DiagnosticLog.h"

#include "Midi/MidiRPN.h"

#include "CLog.h"

namespace Norvane::WrapperLib::DiagnosticLog {

namespace {

CLog& Log()
{
    return CSingleton<CLog>::GetInstance();
}

// Goes before each watched expression and starts a new line, so one message can carry several
// values and still be read line by line.
constexpr const char* kWatch = "\n[LOG] ## ";

} // namespace

void LogFunctionEntry(std::string_view category, int level, std::string_view file, std::string_view separator,
                      int line, std::string_view function)
{
    Log().Log(category, level, "In : ", file, separator, line, " [", function, "] ");
}

void LogFunctionExit(std::string_view category, int level, std::string_view file, std::string_view separator,
                     int line, std::string_view function)
{
    Log().Log(category, level, "Out : ", file, separator, line, " [", function, "] ");
}

void LogParamNotFound(ParamId id, std::uint64_t internalCount, const std::int32_t* hostCount,
                      const std::string& instrumentUI, std::uint32_t slot)
{
    // The id is logged twice: whole, then with the internal bit cleared, so kInternalParamBit | 5
    // also shows as 5. A null hostCount is logged as 0, which reads the same as a host list that
    // is empty.
    Log().Log("internal", CLog::Error, "Param not found (wrong id) ", kWatch, "inParamId", " = ", id, kWatch,
              "InternalParamIds::GetParamIndex(inParamId)", " = ", static_cast<ParamId>(id & ~kInternalParamBit),
              kWatch, "inSlotData.mSlot->mInternalParameters.size()", " = ", internalCount, kWatch,
              "inSlotData.mVstParameters->getParameterCount()", " = ", hostCount ? *hostCount : 0, kWatch,
              "inSlotData.mSlot->mInstrumentUI", " = ", instrumentUI, kWatch, "inSlotData.mSlotId", " = ", slot);
}

void LogReadPresetFailed(const std::exception& error, const std::string& initPresetPath, const std::string& path)
{
    Log().Log("init", CLog::Error, "Read preset failed : ", error.what(), " ", kWatch, "initPresetPath", " = ",
              initPresetPath, kWatch, "path", " = ", path);
}

void LogMidiControllerParamSet(std::int32_t controller, std::int32_t channel, float value)
{
    // Just the level depends on the controller; the text is the same for both.
    Log().Log("midi", MidiRPN::IsRpnController(controller) ? CLog::Debug : CLog::Info, "setParamNormalized: midi cc ",
              controller, " chan ", channel, " val ", value);
}

void LogMidiParamNotAssigned(ParamId id, std::int32_t controller)
{
    // For an RPN controller the call returns without logging at any level, unlike
    // LogMidiControllerParamSet, which still logs it at debug.
    if (!MidiRPN::IsRpnController(controller))
        Log().Log("midi", CLog::Info, " Param midi ", id, " not assigned");
}

void LogParamUnderEdition(ParamId id, double value)
{
    Log().Log("parameters", CLog::Info, " setParamNormalized ", id, "] IGNORED (param under edition) ", value);
}

void LogStateCall(std::string_view caller, const std::string& bank, const std::string& preset)
{
    // No separator is put between caller and bank, so caller has to bring its own: "[getState]
    // Bank:" with bank A and preset B gives "[getState] Bank:A Preset:B".
    Log().Log("state", CLog::Info, caller, bank, " Preset:", preset);
}

void LogMacroAssignmentSizeWrong(ParamId id, std::uint64_t size, std::uint64_t expected)
{
    Log().Log("gui", CLog::Error, "MacroAssignedParamIdChanged data value size is wrong for param :", id, ", is ",
              size, " should be :", expected);
}

void LogMidiAssignmentSizeWrong(ParamId id, std::uint64_t size, std::uint64_t expected)
{
    Log().Log("gui", CLog::Error, "ParamIdMidiAssignmentChanged data value size is wrong for param :", id, ", is ",
              size, " should be :", expected);
}

} // namespace Norvane::WrapperLib::DiagnosticLog
