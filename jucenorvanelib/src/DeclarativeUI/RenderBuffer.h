#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cstdint>
#include <memory>

namespace Norvane::JuceNorvaneLib::DeclarativeUI {

struct NorvaneContext;

// The off-screen image of an OpenGL-rendered view into which the framebuffer is read back. It
// only grows: a smaller view keeps the larger image, so resizing does not reallocate every frame.
//
// Thread: the message thread rebuilds it; the OpenGL thread writes its pixels while the view renders.
class RenderBuffer
{
public:
    // Matches the buffer to the root component's bounds at the context's render scale, or frees it
    // when no component of the view renders with OpenGL. A root without area keeps the buffer.
    static void Rebuild(NorvaneContext& context);

    bool IsValid() const { return mImage != nullptr; }
    const juce::Image* GetImage() const { return mImage.get(); }
    // The image's pixels, mapped for reading and writing for its whole life; null without image.
    std::uint8_t* GetPixels() const { return mBitmap ? mBitmap->data : nullptr; }
    int GetLineStride() const { return mBitmap ? mBitmap->lineStride : 0; }
    void Clear();
    void Reset();

private:
    std::unique_ptr<juce::Image> mImage;
    std::unique_ptr<juce::Image::BitmapData> mBitmap;
};

} // namespace Norvane::JuceNorvaneLib::DeclarativeUI
