/*
 * Holds a fixed table of category names and gates level changes on it: a name reaches the logger
 * only when it is in the table or already has an entry in the logger's settings.
 */
#include "LogCategories.h"

#include "CLog.h"

#include <algorithm>
#include <iterator>
#include <mutex>

namespace {

constexpr std::string_view kProgramCategories[] = {
    "GUI", "Local Preset Manager", "RidoPresetManager", "arc", "audio_engine", "common", "controllers",
    "database", "description", "dsp", "exit", "external", "gui", "gui_event", "init", "internal", "ipc",
    "macro", "message", "midi", "param", "parameters", "pc_comm", "performance", "playlists", "preset",
    "process", "standalone", "state", "timing",
};

} // namespace

std::span<const std::string_view> ProgramLogCategories()
{
    return kProgramCategories;
}

bool IsProgramLogCategory(std::string_view category)
{
    return std::find(std::begin(kProgramCategories), std::end(kProgramCategories), category) !=
           std::end(kProgramCategories);
}

bool SetKnownCategoryLevel(CLog& log, const std::string& category, int level)
{
    if (!IsProgramLogCategory(category))
    {
        // The logger's mutex covers just this look-up and is released at the end of the block,
        // before SetCategoryLevel is called.
        std::lock_guard lock(log.GetMutex());
        if (!log.GetSettings().mCategories.contains(category))
            return false;
    }
    log.SetCategoryLevel(category, level);
    return true;
}
