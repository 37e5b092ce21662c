/*
 * Passes a request to forget a file's pictures on to the image manager singleton. The adapter
 * holds no state, so one constant object, made on first use, serves all callers.
 */
#include "LookAndFeel/ImageManagerFileCache.h"

#include "LookAndFeel/NorvaneImageManager.h"

#include <CSingleton.h>

#include <string>

namespace Norvane::JuceNorvaneLib::LookAndFeel {

namespace {

class ImageManagerCache final : public Images::IImageFileCache
{
public:
    void ForgetImageFile(const std::string& path) const override
    {
        CSingleton<NorvaneImageManager>::GetInstance().PurgeImagesUnderFolder(path);
    }
};

} // namespace

const Images::IImageFileCache& ImageManagerFileCache()
{
    static const ImageManagerCache cache;
    return cache;
}

} // namespace Norvane::JuceNorvaneLib::LookAndFeel
