/*
 * Keeps a view of one sample slot up to date and draws it through its subclass. Changes of sample,
 * zoom, slot or layout only set mRecompute; the columns are rebuilt lazily by PrepareGeometry,
 * which both drawing paths call first. One path is the OpenGL pass, the other the toolkit's
 * background painting, and ScreenPass::HasOpenGLPass picks between them. The zoom window is held
 * as a start and an end, while the signals and slots carry a length and then a start.
 */
#include "Widgets/Visualizers/ISampleViewer.h"

#include "DeclarativeUI/NorvaneContext.h"
#include "DeclarativeUI/SignatureTraits.h"
#include "Widgets/ScreenPass.h"
#include "Widgets/Visualizers/VisualizerColours.h"

#include <juce_opengl/juce_opengl.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace Norvane::JuceNorvaneLib::Widgets {

namespace {

// The frame count as the 32-bit signals carry it: clamped, never wrapped to a negative length.
int FramesSignal(std::uint64_t frames)
{
    return static_cast<int>(std::min<std::uint64_t>(frames, std::numeric_limits<int>::max()));
}

// Fifth-degree interpolation through four neighbouring samples. Position 10.25 reads samples 9 to
// 12 with t = 0.25; t = 0 gives y0 exactly and t = 1 gives y1, so the curve passes through the
// samples.
float Interpolated(const std::vector<float>& data, double position)
{
    const double i = std::floor(position);
    const auto t = static_cast<float>(position - i);
    const auto at = [&](double k) {
        // Neighbours outside the data count as 0. The test is made in double before the cast, as a
        // negative index would not survive it.
        return k >= 0.0 && k < static_cast<double>(data.size()) ? data[static_cast<std::size_t>(k)] : 0.0f;
    };
    const float ym1 = at(i - 1.0), y0 = at(i), y1 = at(i + 1.0), y2 = at(i + 2.0);
    const float c0 = y0;
    const float c1 = 0.5f * (y1 - ym1);
    const float c2 = 0.5f * (ym1 + y1) - y0;
    const float c3 = 4.5f * (y1 - y0) - 1.5f * (y2 - ym1);
    const float c4 = 2.5f * (y2 - ym1) - 7.5f * (y1 - y0);
    const float c5 = (ym1 - y2) + 3.0f * (y1 - y0);
    return ((((c5 * t + c4) * t + c3) * t + c2) * t + c1) * t + c0;
}

} // namespace

ISampleViewer::ISampleViewer(const std::string& name, MultiSampleMemory* memory, std::uint64_t listenSlot)
    : SmartComponent(name)
{
    // The slot and the memory are not declared by this class, so they are assigned in the body
    // instead of the initialiser list. Both must be set before AddListener.
    mListenSlot = listenSlot;
    mMemory = memory;
    if (mMemory != nullptr)
        mMemory->AddListener(this, mListenSlot);
    SetOpenGLRendered(true);
    RegisterSignal("ZoomChanged", DeclarativeUI::SignatureOf<void(double, double)>, &mZoomChanged);
    RegisterSignal("LengthChanged", DeclarativeUI::SignatureOf<void(double)>, &mLengthChanged);
    RegisterSignal("SampleLength", DeclarativeUI::SignatureOf<void(int)>, &mSampleLength);
    RegisterSignal("SampleLengthAndSR", DeclarativeUI::SignatureOf<void(double, double)>, &mSampleLengthAndRate);
    RegisterSlot("NewZoom", DeclarativeUI::SignatureOf<void(double, double)>,
                 std::function<void(double, double)>([this](double length, double start) { SetZoom(length, start); }));
    RegisterSlot("ListenSlot", DeclarativeUI::SignatureOf<void(int)>,
                 std::function<void(int)>([this](int slot) { SetListenSlot(slot); }));
    RegisterSlot("SetCurveColor", DeclarativeUI::SignatureOf<void(const std::string&)>,
                 std::function<void(const std::string&)>([this](const std::string& text) { SetCurveColour(text); }));
}

ISampleViewer::~ISampleViewer()
{
    // Uses the current slot, which SetListenSlot may have changed since construction.
    if (mMemory != nullptr)
        mMemory->RemoveListener(this, mListenSlot);
    mMemory = nullptr;
}

// Folds three cases into one null: no memory, no sample in the slot, and a sample whose channel
// mode is Empty. Callers test only the pointer.
const LoadedSample* ISampleViewer::Sample() const
{
    const LoadedSample* sample = mMemory != nullptr ? mMemory->GetSample(mListenSlot) : nullptr;
    return sample != nullptr && sample->mChannelMode != LoadedSample::Empty ? sample : nullptr;
}

void ISampleViewer::OnSampleChanged(std::uint64_t /*slot*/)
{
    // The window is reset before the signals go out, because they call their receivers directly: a
    // receiver that answers with SetZoom keeps its window.
    mZoomStart = 0.0;
    mZoomEnd = 1.0;
    mRecompute = true;
    mZoomChanged(1.0, 0.0);
    if (const LoadedSample* sample = Sample())
    {
        const int frames = FramesSignal(sample->mFrameCount);
        // Seconds, from the clamped frame count: 96000 frames at 48000 Hz give 2.
        mLengthChanged(static_cast<float>(frames) / sample->mSampleRate);
        mSampleLength(frames);
        mSampleLengthAndRate(static_cast<double>(frames), sample->mSampleRate);
    }
    else
    {
        // Without a sample the length is 0 at a rate of 1, so a receiver that divides frames by
        // rate gets 0 and not a division by zero. LengthChanged is not sent in this case.
        mSampleLength(0);
        mSampleLengthAndRate(0.0, 1.0);
    }
    repaint();
}

// Takes the window as given: length 0.25 and start 0.5 show 0.5 to 0.75. Parts outside the sample
// are dealt with in RebuildColumns. ZoomChanged is not emitted here, so two views wired to each
// other do not loop.
void ISampleViewer::SetZoom(double length, double start)
{
    mZoomStart = start;
    mZoomEnd = start + length;
    mRecompute = true;
    Redraw();
}

void ISampleViewer::SetListenSlot(int slot)
{
    if (mMemory == nullptr)
        return;
    // Must come before mListenSlot changes, since the listener is registered under the old slot.
    mMemory->RemoveListener(this, mListenSlot);
    mListenSlot = static_cast<std::uint64_t>(static_cast<std::int64_t>(slot));
    mMemory->AddListener(this, mListenSlot);
    // Called by hand so that the view resets its zoom and announces the new slot's length at once,
    // without waiting for that slot to change.
    OnSampleChanged(mListenSlot);
}

void ISampleViewer::SetCurveColour(const std::string& hex)
{
    const juce::Colour colour = ColourFromSlotText(hex, 0x00FFFFFF);
    if (colour != mCurveColour.normal)
    {
        mCurveColour.normal = colour;
        // The colour starts with a null owner. The owner is held as a pointer to const, hence the
        // cast to ask for a repaint.
        if (mCurveColour.owner != nullptr)
            const_cast<Graphics::IFxOwner*>(mCurveColour.owner)->GetFxComponent().repaint();
    }
    Redraw();
}

void ISampleViewer::UpdateAfterChildrenLoading()
{
    mRecompute = true;
}

void ISampleViewer::GetMargins(float /*width*/, float /*height*/, float& horizontal, float& vertical) const
{
    horizontal = 0.0f;
    vertical = 0.0f;
}

void ISampleViewer::LayoutChildren()
{
    SmartComponent::LayoutChildren();
    const auto w = static_cast<float>(getWidth());
    const auto h = static_cast<float>(getHeight());
    // A virtual call: the base gives no margins, a subclass may. The drawable size can fall below
    // 0 in a small view; RebuildColumns then makes no columns.
    GetMargins(w, h, mHorizontalMargin, mVerticalMargin);
    mDrawableWidth = w - 2.0f * mHorizontalMargin;
    mDrawableHeight = h - 2.0f * mVerticalMargin;
    mRecompute = true;
}

float ISampleViewer::GetRenderScale() const
{
    const DeclarativeUI::NorvaneContext* context = GetRenderContext();
    return context != nullptr ? context->mRenderScale.load() : 1.0f;
}

void ISampleViewer::RebuildColumns()
{
    // Both channels are emptied first, so going from stereo to mono, or to no sample, leaves no
    // old second channel behind.
    for (auto& list : mColumns)
        list.clear();
    const LoadedSample* sample = Sample();
    const double frames = sample != nullptr ? static_cast<double>(sample->mFrameCount) : 0.0;
    const double visible = (mZoomEnd - mZoomStart) * frames;
    // The negated test turns away an empty or reversed window and NaN alike. A drawable width of
    // 300.7 gives 300 columns.
    const int count = sample == nullptr || !(visible > 0.0) || mDrawableWidth < 1.0f ? 0 : static_cast<int>(mDrawableWidth);
    if (count < 1)
        return;
    const int channels = sample->mChannelMode == LoadedSample::Stereo ? 2 : 1;
    // Positions in double: in float, past 2^24 frames (six minutes at 48 kHz) the running
    // position stops advancing and every column shows the same frames.
    const double step = visible / count;
    for (int c = 0; c < channels; ++c)
    {
        const std::vector<float>& data = c == 0 ? sample->mFirst : sample->mSecond;
        std::vector<SampleColumn>& list = mColumns[static_cast<std::size_t>(c)];
        list.resize(static_cast<std::size_t>(count));
        double position = mZoomStart * frames;
        const auto size = static_cast<double>(data.size());
        // With at least one frame per column each column takes the extremes of its frames; closer
        // in, columns fall between frames and are interpolated.
        if (step >= 1.0)
        {
            auto first = static_cast<std::size_t>(std::clamp(position, 0.0, size));
            for (int j = 0; j < count; ++j)
            {
                position += step;
                // Each column ends where the next begins, so a fractional step neither skips nor
                // repeats a frame: a step of 2.5 from 0 gives 0 to 2, 2 to 5 and 5 to 7, end
                // excluded.
                const auto last = static_cast<std::size_t>(std::clamp(std::floor(position), 0.0, size));
                SampleColumn column{static_cast<float>(j), 0.0f, 0.0f};
                // A column past the end (or before the start) of the sample shows silence.
                if (first < last)
                {
                    // The range must not be empty here: minmax_element would return its end, which
                    // must not be read.
                    const auto [lo, hi] = std::minmax_element(data.begin() + static_cast<std::ptrdiff_t>(first),
                                                              data.begin() + static_cast<std::ptrdiff_t>(last));
                    column.min = *lo;
                    column.max = *hi;
                }
                list[static_cast<std::size_t>(j)] = column;
                first = std::max(first, last);
            }
        }
        else
            for (int j = 0; j < count; ++j)
            {
                const float value = Interpolated(data, position);
                // Lowest and highest are equal, so the column is a single point of the curve.
                list[static_cast<std::size_t>(j)] = {static_cast<float>(j), value, value};
                position += step;
            }
    }
}

void ISampleViewer::PrepareGeometry()
{
    if (!mRecompute)
        return;
    RebuildColumns();
    // Runs even when there are no columns, so the subclass drops its old geometry; its
    // BuildGeometry must accept empty lists.
    BuildGeometry(mColumns[0], mColumns[1]);
    mRecompute = false;
}

void ISampleViewer::Redraw()
{
    if (ScreenPass::HasOpenGLPass(*this))
        TriggerOpenGLRepaint();
    else
        repaint();
}

void ISampleViewer::PaintBackground(juce::Graphics& g)
{
    SmartComponent::PaintBackground(g);
    // With an OpenGL pass the waveform is drawn by RenderOpenGLWithinParentContext, and painting
    // it here too would show it twice.
    if (ScreenPass::HasOpenGLPass(*this) || getWidth() <= 0 || getHeight() <= 0)
        return;
    PrepareGeometry();
    PaintWaveform(g);
}

void ISampleViewer::RenderOpenGLWithinParentContext()
{
    using namespace juce::gl;
    PrepareGeometry();
    glMatrixMode(GL_PROJECTION);
    // The projection is saved because the pass belongs to the parent. One unit is then one pixel,
    // with y = 0 at the bottom.
    glPushMatrix();
    glLoadIdentity();
    glOrtho(0.0, getWidth(), 0.0, getHeight(), -1.0, 1.0);
    DrawWaveform();
    // Chosen again before the pop, so the right stack is restored even if DrawWaveform changed the
    // matrix mode.
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
}

} // namespace Norvane::JuceNorvaneLib::Widgets
