#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <functional>

namespace Norvane::WrapperLib {

// The editor's last frame, kept while the editor is closed: the root view draws from it and
// paints again only what changed since (the areas its widgets asked to repaint). A reopened editor
// then shows at once instead of painting its whole interface anew. Unlike the toolkit's own image
// cache it keeps its image when the component leaves the screen; the image goes with the root.
//
// Thread: the message thread (the toolkit's painting).
class RetainedFrameCache final : public juce::CachedComponentImage
{
public:
    explicit RetainedFrameCache(juce::Component& owner) : mOwner(owner) {}
    ~RetainedFrameCache() override;
    RetainedFrameCache(const RetainedFrameCache&) = delete;
    RetainedFrameCache& operator=(const RetainedFrameCache&) = delete;

    void paint(juce::Graphics& g) override;
    bool invalidateAll() override;
    bool invalidate(const juce::Rectangle<int>& area) override;
    // Kept on purpose: see the class note.
    void releaseResources() override {}

    // The closed editors of a process keep one frame, the last closed one's: a frame is as large as
    // the window (some 5 MB), and the editor a user reopens is mostly the one just closed. Closing
    // takes that place (the frame an editor closed earlier goes: its reopen paints its interface
    // whole); showing again gives it up.
    void SetClosed(bool closed);
    bool HoldsFrame() const { return mImage.isValid(); }

    // Told of every repaint asked in the tree (the window then has a frame to paint).
    void SetFrameRequestHandler(std::function<void()> handler) { mFrameRequested = std::move(handler); }

    // How many times parts of the tree were painted into the image, how many of those painted the
    // whole interface, how many times the image was drawn, and how many of those draws copied its
    // rows straight into the software renderer's target.
    std::uint64_t GetRenderCount() const { return mRenders; }
    std::uint64_t GetFullRenderCount() const { return mFullRenders; }
    std::uint64_t GetDrawCount() const { return mDraws; }
    std::uint64_t GetCopyCount() const { return mCopies; }

private:
    // An opaque image drawn unscaled into the software renderer's image (the window's) is the same
    // pixels as a row copy, at a fraction of the renderer's blended draw of a whole window. False,
    // copying nothing, where the draw is not that plain (another renderer, a transform, a clip
    // that is not rectangles, a translucent root).
    bool CopyOntoSoftwareTarget(juce::Graphics& g, const juce::Rectangle<int>& bounds);

    void TellFrameRequested()
    {
        if (mFrameRequested)
            mFrameRequested();
    }

    void ReleaseFrame();

    juce::Component& mOwner;
    std::function<void()> mFrameRequested;
    juce::Image mImage;
    juce::RectangleList<int> mValidArea;
    float mScale = 1.0f;
    std::uint64_t mRenders = 0;
    std::uint64_t mFullRenders = 0;
    std::uint64_t mDraws = 0;
    std::uint64_t mCopies = 0;
};

} // namespace Norvane::WrapperLib
