#pragma once

#include "DeclarativeUI/SmartComponent.h"

#include <juce_opengl/juce_opengl.h>

#include <atomic>
#include <memory>
#include <string>
#include <unordered_map>

namespace Norvane::JuceNorvaneLib::Widgets {

// Shows its current image (set by an animation) as a texture over its whole area in the OpenGL
// pass, keeping uploaded textures per image until the cache is emptied. It paints nothing in the
// ordinary painting.
//
// Thread: SetImage and LayoutChildren on the message thread; the OpenGL operations on the render
// thread while the message manager is locked for the frame.
class GLAnimatedImage : public DeclarativeUI::SmartComponent
{
public:
    explicit GLAnimatedImage(const std::string& name);
    ~GLAnimatedImage() override;
    // The creator of the "glanimatedimage" element.
    static std::unique_ptr<GLAnimatedImage> Create(const std::string& name);

    void PaintBackground(juce::Graphics&) override {}
    // With emptyCache, the cache is emptied at the next render, also for the image already shown.
    void SetImage(const juce::Image& image, bool emptyCache);
    void LayoutChildren() override;
    void RenderOpenGLWithinParentContext() override;
    void OpenGLContextClosing() override;

    const juce::Image& GetShownImage() const { return mImage; }
    std::size_t GetCachedTextureCount() const { return mTextures.size(); }
    // Uploads so far; any thread after a frame.
    int GetUploadCount() const { return mUploads.load(); }

private:
    // The entry keeps the pixel data alive: its address cannot be reused by another image while
    // the texture is cached under it.
    struct Entry
    {
        juce::ImagePixelData::Ptr pixels;
        std::unique_ptr<juce::OpenGLTexture> texture;
    };
    void EmptyCache();

    juce::Image mImage;
    std::unordered_map<const juce::ImagePixelData*, Entry> mTextures;
    bool mEmptyCache = false;
    std::atomic<int> mUploads{0};
};

} // namespace Norvane::JuceNorvaneLib::Widgets
