/*
 * Carries the state a render pass changes as it walks the components: which shader program is
 * bound and which clip is in force. UseShader binds by name and goes through CompileShader, which
 * fills a cache from two source files on first use. PushClip and PopClip change just the two
 * stacks, and OpenGL sees the result when ApplyClip runs. BeginFrame resets the transform and
 * shader and pushes the root clip, so each call needs a matching EndFrame to keep the stacks
 * balanced.
 */
#include "DeclarativeUI/NorvaneContext.h"
#include "UserFolder.h"

#include "CLog.h"
#include "Resources.h"

#include <cmath>
#include <fstream>
#include <iostream>
#include <limits>
#include <sstream>

namespace Norvane::JuceNorvaneLib::DeclarativeUI {

using namespace juce::gl;

namespace {

// Converts to int without the undefined behaviour of casting an out-of-range double: 3e9 gives
// 2147483647. The negated comparison also catches NaN, which compares false with everything and so
// gives the minimum.
int Saturate(double value)
{
    if (!(value > std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    if (!(value < std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    return static_cast<int>(value);
}

} // namespace

std::string ReadShaderSource(const std::string& path)
{
    const FileText source = ReadRegularFile(path, {.maxBytes = 16ull << 20});
    if (!source.IsRead())
        LogError("gui", "Failed to read the shader source " + source.Reason(path));
    std::istringstream file(source.text);
    std::string text;
    std::string line;
    bool first = true;
    while (std::getline(file, line))
    {
        // The separator goes before each line but the first, so a final newline in the file is
        // dropped: "a\nb\n" becomes "a\nb".
        if (!first)
            text += '\n';
        text += line;
        first = false;
    }
    return text;
}

std::string ResolveShaderPath(std::string_view name, std::string_view file)
{
    const std::string relative = "shaders/" + std::string(name) + "/" + std::string(file);
    std::string path;
    if (CSingleton<Resources>::GetInstance().GetFilePath(relative, path, false, true))
        return path;
    return "/" + relative;
}

NorvaneContext::NorvaneContext()
{
    // Shader names are short constants: switching between them then never allocates.
    mCurrentShader.reserve(64);
}

NorvaneContext::~NorvaneContext() = default;

// Requires a non-null mGLContext, which UseShader checks first. The returned reference stays valid
// while other programs are added, since map insertion does not move existing entries, but
// ReleaseShaderPrograms ends it.
const NorvaneContext::ShaderProgram& NorvaneContext::CompileShader(std::string_view name)
{
    const auto found = mShaderPrograms.find(name);
    if (found != mShaderPrograms.end())
        return found->second;
    ShaderProgram entry;
    entry.program = std::make_unique<juce::OpenGLShaderProgram>(*mGLContext);
    const std::string vertex = ReadShaderSource(mShaderPathResolver(name, "vertex.glsl"));
    const std::string fragment = ReadShaderSource(mShaderPathResolver(name, "fragment.glsl"));
    // Each step stops at the first error; its log is what is reported.
    entry.linked = entry.program->addVertexShader(juce::OpenGLHelpers::translateVertexShaderToV3(vertex))
                   && entry.program->addFragmentShader(juce::OpenGLHelpers::translateFragmentShaderToV3(fragment))
                   && entry.program->link();
    const juce::String error = entry.program->getLastError();
    if (error.isNotEmpty())
        std::cout << error << std::endl;
    if (!entry.linked)
        CSingleton<CLog>::GetInstance().Log("gui", CLog::Error, "Shader ", name, " failed: ",
                                            error.isEmpty() ? "no source" : error.toStdString());
    // A failed program is cached as well, with linked false, so later requests find it and neither
    // read the files nor log again.
    return mShaderPrograms.emplace(std::string(name), std::move(entry)).first->second;
}

void NorvaneContext::UseShader(std::string_view name)
{
    if (name.empty() || name == mCurrentShader || mGLContext == nullptr)
        return;
    if (name == kDefaultShader)
        glUseProgram(0);
    else
    {
        const ShaderProgram& shader = CompileShader(name);
        // A program that did not link would draw garbage or nothing; the fixed pipeline draws.
        if (shader.linked)
            shader.program->use();
        else
            glUseProgram(0);
    }
    // The name is kept even when linking failed, so repeated requests for a broken shader return
    // at the first test instead of unbinding again.
    mCurrentShader.assign(name);
}

void NorvaneContext::ReleaseShaderPrograms()
{
    mShaderPrograms.clear();
}

void NorvaneContext::PushClip(Rect r)
{
    // Read once, so all four edges use the same scale even if another thread stores a new one
    // meanwhile.
    const double p = mRenderScale.load();
    // Near edges round down and far edges round up, so partly covered pixels stay inside. With x
    // 3, width 5 and scale 1.5, the edges 4.5 and 12 give x0 4, x1 12 and a width of 8. The far
    // edge is summed in double because the int sum could overflow.
    const int x0 = Saturate(std::floor(r.getX() * p));
    const int y0 = Saturate(std::floor(r.getY() * p));
    const int x1 = Saturate(std::ceil((static_cast<double>(r.getX()) + r.getWidth()) * p));
    const int y1 = Saturate(std::ceil((static_cast<double>(r.getY()) + r.getHeight()) * p));
    const Rect viewport(x0, y0, x1 - x0, y1 - y0);
    mViewportStack.push_back(viewport);
    if (mScissorStack.empty())
        mScissorStack.push_back(viewport);
    else
    {
        const Rect both = viewport.getIntersection(mScissorStack.back());
        // An empty intersection is still pushed, which keeps both stacks equally deep for PopClip.
        // Its zero size makes the scissor test reject every pixel, and clips nested inside it stay
        // empty too.
        mScissorStack.push_back(both.isEmpty() ? Rect() : both);
    }
}

// Makes no OpenGL call: the popped clip stays in force until the next ApplyClip. Extra pops on
// empty stacks do nothing.
void NorvaneContext::PopClip()
{
    if (!mViewportStack.empty())
        mViewportStack.pop_back();
    if (!mScissorStack.empty())
        mScissorStack.pop_back();
}

void NorvaneContext::ApplyClip() const
{
    if (mScissorStack.empty() || mViewportStack.empty())
        return;
    const Rect s = mScissorStack.back();
    const Rect v = mViewportStack.back();
    glEnable(GL_SCISSOR_TEST);
    glScissor(s.getX(), s.getY(), s.getWidth(), s.getHeight());
    glViewport(v.getX(), v.getY(), v.getWidth(), v.getHeight());
}

void NorvaneContext::BeginFrame(Rect rootBounds)
{
    mTransform = juce::AffineTransform();
    mFramebufferHeight = rootBounds.getHeight();
    // The toolkit composites the components with a program of its own between frames: the name
    // of the last program this context bound no longer says what is bound.
    mCurrentShader.clear();
    glUseProgram(0);
    PushClip(rootBounds);
    ApplyClip();
}

void NorvaneContext::EndFrame()
{
    // Must come before the pop: once the root clip is gone and the stacks are empty, ApplyClip
    // would return without restoring anything.
    ApplyClip();
    PopClip();
}

} // namespace Norvane::JuceNorvaneLib::DeclarativeUI
