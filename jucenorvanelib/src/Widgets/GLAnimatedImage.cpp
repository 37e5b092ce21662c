/*
 * Draws the current image over the component's whole size through OpenGL and keeps its uploaded
 * texture, so showing the same image again needs no second upload until the cache is emptied.
 * SetImage and LayoutChildren merely raise a flag; the textures are released in the render call,
 * once a current GL context is confirmed, or in OpenGLContextClosing.
 */
#include "Widgets/GLAnimatedImage.h"

#include "Graphics/OpenGLGraphicalUtility.h"

namespace Norvane::JuceNorvaneLib::Widgets {

using namespace juce::gl;

GLAnimatedImage::GLAnimatedImage(const std::string& name) : SmartComponent(name)
{
    mTextures.max_load_factor(1.0f);
}

GLAnimatedImage::~GLAnimatedImage() = default;

std::unique_ptr<GLAnimatedImage> GLAnimatedImage::Create(const std::string& name)
{
    auto component = std::make_unique<GLAnimatedImage>(name);
    component->SetOpenGLRendered(true);
    return component;
}

void GLAnimatedImage::SetImage(const juce::Image& image, bool emptyCache)
{
    if (emptyCache)
        mEmptyCache = true;
    mImage = image;
}

void GLAnimatedImage::LayoutChildren()
{
    mEmptyCache = true;
}

void GLAnimatedImage::EmptyCache()
{
    for (auto& [key, entry] : mTextures)
        entry.texture->release();
    mTextures.clear();
}

void GLAnimatedImage::RenderOpenGLWithinParentContext()
{
    if (juce::OpenGLContext::getCurrentContext() == nullptr || !mImage.isValid())
        return;
    if (mEmptyCache)
    {
        EmptyCache();
        mEmptyCache = false;
    }
    // The key is the address of the pixel data, so juce::Image copies that share pixels share one
    // texture, and pixels redrawn in place show their old upload until the cache is emptied.
    juce::ImagePixelData* pixels = mImage.getPixelData();
    auto found = mTextures.find(pixels);
    if (found == mTextures.end())
    {
        Entry entry{pixels, std::make_unique<juce::OpenGLTexture>()};
        entry.texture->loadImage(mImage);
        ++mUploads;
        found = mTextures.emplace(pixels, std::move(entry)).first;
    }
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    Graphics::OpenGLGraphicalUtility::DrawTexture(found->second.texture->getTextureID(), getWidth(), getHeight(), false,
                                                  false);
}

void GLAnimatedImage::OpenGLContextClosing()
{
    EmptyCache();
}

} // namespace Norvane::JuceNorvaneLib::Widgets
