#include "Authoring/SoundDesign/UtilityOperation.h"

#include "CLog.h"
#include "stlutils/PlatformFolders.h"

#include <exception>
#include <string>

namespace Norvane::JuceNorvaneLib::SoundDesignManager {

UtilityStatus RunGuarded(const std::function<UtilityStatus()>& body)
{
    try
    {
        return body();
    }
    catch (const std::exception& error)
    {
        LogError("preset", std::string("Sound-design operation failed: ") + error.what());
        return {UtilityLevel::Error, error.what()};
    }
    catch (...)
    {
        LogError("preset", "Sound-design operation failed with an unknown error");
        return {UtilityLevel::Error, "Unknown error"};
    }
}

std::string ResolveExportFolder(const std::string& stored)
{
    if (!stored.empty())
        return stored;
    std::string desktop;
    stlutils::GetSpecialFolder(3, desktop);
    return desktop;
}

bool IsPlainFileName(std::string_view name)
{
    if (name.empty() || name == "." || name == "..")
        return false;
    return name.find_first_of(std::string_view("/\\\0", 3)) == std::string_view::npos;
}

} // namespace Norvane::JuceNorvaneLib::SoundDesignManager
