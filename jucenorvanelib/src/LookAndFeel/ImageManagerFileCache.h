#pragma once

#include "Images/ImageFileCache.h"

namespace Norvane::JuceNorvaneLib::LookAndFeel {

// The process's image manager (NorvaneImageManager) as the image file cache the models ask to
// forget a removed file's pictures (Images::InstallImageFileCache). It reaches the manager at each
// call, so it outlives any manager destroyed and made again.
const Images::IImageFileCache& ImageManagerFileCache();

} // namespace Norvane::JuceNorvaneLib::LookAndFeel
