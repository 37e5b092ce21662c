/*
 * Holds the process's picture cache as one unowned pointer and passes forget requests on to it
 * while one is installed.
 */
#include "Images/ImageFileCache.h"

namespace Norvane::JuceNorvaneLib::Images {

namespace {
const IImageFileCache* gInstalledCache = nullptr;
} // namespace

void InstallImageFileCache(const IImageFileCache* cache)
{
    gInstalledCache = cache;
}

void ForgetCachedImageFile(const std::string& path)
{
    if (gInstalledCache != nullptr)
        gInstalledCache->ForgetImageFile(path);
}

} // namespace Norvane::JuceNorvaneLib::Images
