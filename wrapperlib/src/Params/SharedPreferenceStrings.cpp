#include "Params/SharedPreferenceStrings.h"

#include <filesystem>
#include <system_error>

namespace Norvane::WrapperLib {
namespace {

// The file as it is now, read into a set of its own; false when there is none to read.
bool LoadSaved(const Preferences& preferences, Preferences& saved)
{
    std::error_code error;
    if (preferences.GetPath().empty() || !std::filesystem::is_regular_file(preferences.GetPath(), error))
        return false;
    saved = preferences;
    return saved.Load();
}

} // namespace

bool ReadSavedString(const Preferences& preferences, const std::string& key, std::string& value)
{
    Preferences saved;
    return LoadSaved(preferences, saved) && saved.GetValue(key, value);
}

void AdoptSavedStrings(Preferences& preferences)
{
    Preferences saved;
    if (!LoadSaved(preferences, saved))
        return;
    // Those the copy holds are this instance's own, newer or equal: they stay.
    preferences.mGuiStrings.merge(saved.mGuiStrings);
}

} // namespace Norvane::WrapperLib
