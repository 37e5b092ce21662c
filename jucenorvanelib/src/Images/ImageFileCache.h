#pragma once

#include <string>

namespace Norvane::JuceNorvaneLib::Images {

// The pictures the process keeps decoded from image files. They are held by the drawing code,
// above the models; a model that removes an image file asks, through this, that the picture be
// forgotten, so that nothing goes on showing it and a later file of that name is read anew. The
// widget library's assembly installs the process's cache at start; a program without widgets holds
// no pictures, so with nothing installed nothing needs forgetting.
//
// Thread: the message thread.
class IImageFileCache
{
public:
    // The pictures read from the file at path, or from any file of its name, are dropped.
    virtual void ForgetImageFile(const std::string& path) const = 0;

protected:
    ~IImageFileCache() = default;
};

// The process's cache (not owned: it outlives every model that asks it; null takes it away).
void InstallImageFileCache(const IImageFileCache* cache);
// Asks the installed cache, if any, to forget the pictures of the file at path.
void ForgetCachedImageFile(const std::string& path);

} // namespace Norvane::JuceNorvaneLib::Images
