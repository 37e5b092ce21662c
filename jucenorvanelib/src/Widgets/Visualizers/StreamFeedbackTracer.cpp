/*
 * Moves samples from feedback streams into one history per stream on a timer and draws them as
 * traces, through juce::Graphics or OpenGL. timerCallback calls Pull, which pushes whole pixel
 * columns and raises mDirty; the next drawing has UpdatePoints recompute that many columns for
 * each stream, then FinishFrame resets the count. PaintBackground and
 * RenderOpenGLWithinParentContext share this state. Pull moves nothing until OnParamValueChanged
 * has supplied a sample rate, the component has a width and every stream is bound.
 */
#include "Widgets/Visualizers/StreamFeedbackTracer.h"

#include "DeclarativeUI/IParameterController.h"
#include "Graphics/NDrawable.h"
#include "Graphics/OpenGLGraphicalUtility.h"
#include "Streams/FeedbackStream.h"
#include "Widgets/ScreenPass.h"
#include "Widgets/Visualizers/StreamSource.h"

#include <CException.h>

#include <juce_opengl/juce_opengl.h>

#include <algorithm>
#include <cmath>

namespace Norvane::JuceNorvaneLib::Widgets {

namespace {

namespace GLU = Graphics::OpenGLGraphicalUtility;

// Fills area (screen pixels, y down) with the colour under the strip's alphas, row by row: the
// strip counts y up from the bottom, or down from the top when mirrored.
void PaintShaded(juce::Graphics& g, const juce::Path& area, const ShadeStrip& strip, juce::Colour colour, float w,
                 float h, bool mirrored)
{
    // Limiting the rows to the component bounds the loop by its height, however far the path
    // reaches; ceil keeps a fractional last row.
    const juce::Rectangle<int> rows = area.getBounds().getSmallestIntegerContainer().getIntersection(
        juce::Rectangle<int>(0, 0, static_cast<int>(w), static_cast<int>(std::ceil(h))));
    if (rows.isEmpty())
        return;
    juce::Graphics::ScopedSaveState state(g);
    g.reduceClipRegion(area);
    for (int r = rows.getY(); r < rows.getBottom(); ++r)
    {
        // The strip is sampled at the row's centre. With h = 100, row 0 has its centre at 0.5 and
        // reads the strip at y = 99.5, or at 0.5 when mirrored.
        const float centre = static_cast<float>(r) + 0.5f;
        const float y = mirrored ? centre : h - centre;
        g.setGradientFill(juce::ColourGradient(colour.withAlpha(strip.AlphaAt(0.0f, y)), 0.0f, centre,
                                               colour.withAlpha(strip.AlphaAt(w, y)), w, centre, false));
        g.fillRect(juce::Rectangle<float>(0.0f, static_cast<float>(r), w, 1.0f));
    }
}

// The alpha is set per vertex, so the shade blends between neighbouring pairs. DrawStream runs
// this as the callback of FillWithStencil, so the strip itself need not follow the trace's shape.
void DrawStrip(const ShadeStrip& strip, juce::Colour colour)
{
    using namespace juce::gl;
    glBegin(GL_QUAD_STRIP);
    for (std::size_t i = 0; i < strip.mCount; ++i)
    {
        const ShadeStrip::Vertex& v = strip.mVertices[i];
        GLU::SetColourWithAlpha(colour, v.alpha);
        glVertex2f(v.x, v.y);
    }
    glEnd();
}

} // namespace

// One index serves mParamIds, mLooks and the vectors sized from mLooks, so streams needs one entry
// per id, and mLooks must stay declared before those vectors.
StreamFeedbackTracer::StreamFeedbackTracer(const std::string& name,
                                           DeclarativeUI::IParameterControllerGenerator* generator,
                                           std::vector<std::uint32_t> streamIds, std::vector<TracerStreamLook> streams,
                                           const Options& options, const std::vector<std::uint32_t>& otherIds)
    : SmartComponent(name)
    , IViewControlled(generator, [&] {
        // Base classes are initialised before members, so streamIds is still full here although
        // mParamIds moves from it afterwards.
        std::vector<std::uint32_t> all = streamIds;
        all.insert(all.end(), otherIds.begin(), otherIds.end());
        return all;
    }(), this)
    , mOptions(options)
    , mParamIds(std::move(streamIds))
    , mLooks(std::move(streams))
    , mStreams(mLooks.size(), nullptr)
    , mHistories(mLooks.size())
    , mPoints(mLooks.size())
    , mVertices(mLooks.size())
    , mVisible(mLooks.size(), true)
{
    SetOpenGLRendered(mOptions.mOpenGL);
    // Later calls read GetDataValue from these controllers without testing their kind, so it is
    // tested once here. The otherIds are not tested.
    for (const std::uint32_t id : mParamIds)
    {
        DeclarativeUI::IParameterController* controller = GetParameterController(static_cast<int>(id));
        if (!controller->IsDataParameter())
            throw CException("StreamFeedbackTracer : " + controller->GetName() + " param must be a stream data.",
                             __FILE__, __LINE__);
    }
}

StreamFeedbackTracer::~StreamFeedbackTracer()
{
    // The callback uses members that are already destroyed when the Timer base is, so the timer
    // ends first.
    stopTimer();
}

bool StreamFeedbackTracer::RegisterSlotImpl(const std::string& name)
{
    if (name == "ClearDisplayBuffers")
        CreateSlot<void()>(name, [this] { ClearDisplayBuffers(); });
    else if (name == "ShowStream")
        CreateSlot<void(int, int)>(name, [this](int index, int visible) { ShowStream(index, visible); });
    else
        return SmartComponent::RegisterSlotImpl(name);
    return true;
}

void StreamFeedbackTracer::ClearDisplayBuffers()
{
    for (std::size_t i = 0; i < mHistories.size(); ++i)
        mHistories[i].Fill(mLooks[i].mDefault);
    // Every column has changed, not only those at the right edge, so the full width is marked.
    mDirty = static_cast<std::size_t>(std::max(getWidth(), 0));
    Redraw();
}

// An index outside the streams is ignored. Hiding affects drawing only: the stream is still
// pulled, so it is in step with the others when shown again.
void StreamFeedbackTracer::ShowStream(int index, int visible)
{
    if (index < 0 || static_cast<std::size_t>(index) >= mVisible.size())
        return;
    mVisible[static_cast<std::size_t>(index)] = visible != 0;
    Redraw();
}

// The option alone is not enough, the view must have a pass as well. Redraw and PaintBackground
// must agree on this answer, or the repaint asked for would not be the one that draws the traces.
bool StreamFeedbackTracer::DrawsWithOpenGL() const
{
    return IsOpenGLRendered() && ScreenPass::HasOpenGLPass(*this);
}

void StreamFeedbackTracer::Redraw()
{
    if (DrawsWithOpenGL())
        TriggerOpenGLRepaint();
    else
        repaint();
}

// Ids other than the streams' are ignored. When no stream is found the previous pointer stays
// until the next timer tick looks it up again. The histories share one rate, so a new rate from
// one stream resizes them all.
void StreamFeedbackTracer::OnParamValueChanged(std::uint32_t paramId)
{
    const auto it = std::find(mParamIds.begin(), mParamIds.end(), paramId);
    if (it == mParamIds.end())
        return;
    FeedbackStream* stream =
        FindFeedbackStream(GetGenerator(), GetParameterController(static_cast<int>(paramId))->GetDataValue());
    if (stream == nullptr)
        return;
    mStreams[static_cast<std::size_t>(it - mParamIds.begin())] = stream;
    if (stream->GetSampleRate() != mSampleRate)
        ResizeHistories(stream->GetSampleRate());
}

void StreamFeedbackTracer::ResizeHistories(float rate)
{
    // The negated test also turns away NaN, and the zero held before a stream has given its rate;
    // an infinite rate could not be converted to a size.
    if (!(rate > 0.0f) || !std::isfinite(rate))
        return;
    mSampleRate = rate;
    // 3 seconds at 48000 make 144000 values. Pull repeats this product to find the values per
    // column, so the two must stay alike.
    const auto capacity = static_cast<std::size_t>(mOptions.mSeconds * rate);
    for (std::size_t i = 0; i < mHistories.size(); ++i)
        mHistories[i].Reset(capacity, mLooks[i].mDefault);
    mTaken.reserve(capacity);
    mDirty = static_cast<std::size_t>(std::max(getWidth(), 0));
}

void StreamFeedbackTracer::UpdateAfterChildrenLoading()
{
    // Runs the change handler once per stream, so that streams which can already be found give
    // their sample rate before the first tick.
    for (const std::uint32_t id : mParamIds)
        OnParamValueChanged(id);
    startTimer(kWaitMs);
}

void StreamFeedbackTracer::timerCallback()
{
    // Each tick chooses the next period: kPullMs while values are moving, kWaitMs while a stream
    // is missing or the component is not showing.
    stopTimer();
    // Looked up at every pull, never kept: the host's set-up call replaces the streams, and those
    // kept from the last change could be gone before the new handles reach this view.
    for (std::size_t i = 0; i < mStreams.size() && i < mParamIds.size(); ++i)
        mStreams[i] =
            FindFeedbackStream(GetGenerator(), GetParameterController(static_cast<int>(mParamIds[i]))->GetDataValue());
    const bool bound = std::find(mStreams.begin(), mStreams.end(), nullptr) == mStreams.end();
    if (bound && isShowing())
    {
        Pull();
        Redraw();
        startTimer(kPullMs);
    }
    else
        startTimer(kWaitMs);
}

// Returns the columns moved. With 3 seconds at 48000 and a width of 500, perColumn is 144000 / 500
// = 288. If the shortest stream holds 1000 values, 3 columns or 864 values are taken from each,
// and the rest waits in the streams for a later pull.
std::size_t StreamFeedbackTracer::Pull()
{
    const auto width = static_cast<std::size_t>(std::max(getWidth(), 0));
    if (width == 0 || mSampleRate <= 0.0f || std::find(mStreams.begin(), mStreams.end(), nullptr) != mStreams.end())
        return 0;
    if (mDiscard)
    {
        // What piled up while hidden is not replayed.
        float dropped[256];
        for (FeedbackStream* stream : mStreams)
            while (stream->Read(dropped, std::size(dropped)) > 0)
            {
            }
        mDiscard = false;
    }
    // The stream with the fewest values sets the amount, so that none scrolls ahead of the others.
    std::size_t available = mStreams.front()->GetAvailable();
    for (FeedbackStream* stream : mStreams)
        available = std::min(available, stream->GetAvailable());
    const auto capacity = static_cast<std::size_t>(mOptions.mSeconds * mSampleRate);
    // A history shorter than the width still moves by one value per column.
    const std::size_t perColumn = std::max<std::size_t>(capacity / width, 1);
    const std::size_t columns = available / perColumn;
    const std::size_t take = columns * perColumn;
    if (take == 0)
        return 0;
    mTaken.resize(take);
    for (std::size_t i = 0; i < mStreams.size(); ++i)
    {
        const std::size_t read = mStreams[i]->Read(mTaken.data(), take);
        for (std::size_t k = 0; k < read; ++k)
        {
            float& v = mTaken[k];
            // Replaced before the inversion, so a NaN ends as 0 in a plain stream and as 1 in an
            // inverted one.
            if (!std::isfinite(v))
                v = 0.0f;
            if (mLooks[i].mInvert)
                v = 1.0f - v;
        }
        mHistories[i].Push(mTaken.data(), read);
    }
    // Adds to the columns that earlier pulls left undrawn: 3 pending and 2 new make 5. The cap is
    // the width, beyond which there is nothing more to compute.
    mDirty = std::min(mDirty + columns, width);
    return columns;
}

void StreamFeedbackTracer::OnShowingChanged(bool showing)
{
    mDirty = static_cast<std::size_t>(std::max(getWidth(), 0));
    if (showing && !isShowing())
    {
        // The rate is unchanged; the call is made to reset the histories to their defaults.
        // mDiscard then makes the next Pull empty the streams before it counts what is available.
        ResizeHistories(mSampleRate);
        mDiscard = true;
    }
    SmartComponent::OnShowingChanged(showing);
}

void StreamFeedbackTracer::LayoutChildren()
{
    SmartComponent::LayoutChildren();
    const auto width = static_cast<std::size_t>(std::max(getWidth(), 0));
    mDirty = width;
    // The OpenGL pass only refills these: their room is made here, on the message thread.
    for (std::size_t i = 0; i < mLooks.size(); ++i)
    {
        // An audio stream has two points per column, one on each edge of its band; a value stream
        // has one.
        mPoints[i].resize(mLooks[i].mAudio ? 2 * width : width);
        mVertices[i].Reserve(mPoints[i].size());
    }
}

TracerLayout StreamFeedbackTracer::GetLayout() const
{
    TracerLayout layout;
    layout.mWidth = getWidth();
    layout.mHeight = getHeight();
    // Taken off at both top and bottom: a height of 200 with 0.05 gives a padding of 10 and a
    // usable height of 180.
    layout.mPadding = mOptions.mYRelativePadding * static_cast<float>(getHeight());
    layout.mUsableHeight = static_cast<float>(getHeight()) - 2.0f * layout.mPadding;
    layout.mBipolar = mOptions.mBipolar;
    layout.mScale = GetScale();
    return layout;
}

// Leaves mDirty as it is, because every stream must see the same count; the caller uses
// FinishFrame after the last one.
const std::vector<juce::Point<float>>& StreamFeedbackTracer::UpdatePoints(std::size_t stream)
{
    ComputeTracerColumns(mHistories[stream], mLooks[stream], GetLayout(), mDirty, mPoints[stream]);
    return mPoints[stream];
}

void StreamFeedbackTracer::PaintBackground(juce::Graphics& g)
{
    const bool openGL = DrawsWithOpenGL();
    // The OpenGL pass draws beneath this painting: a background here would hide the traces.
    if (!openGL)
        SmartComponent::PaintBackground(g);
    const TracerLayout layout = GetLayout();
    const auto w = static_cast<float>(layout.mWidth);
    const auto h = static_cast<float>(layout.mHeight);
    const float t = std::round(mOptions.mGridThickness * layout.mScale);
    g.setColour(mOptions.mGridColour);
    for (const float s : mOptions.mXGridLines)
        g.fillRect(std::floor(s * w / mOptions.mSeconds), 0.0f, t, h);
    const float low = mOptions.mBipolar ? -1.0f : 0.0f;
    const float span = mOptions.mBipolar ? 0.5f : 1.0f;
    // Value 1 falls at the padding and the lowest value, 0 or -1, at the padding plus the usable
    // height. With 10 and 180, a unipolar 0.5 gives -90 + 190 = 100.
    for (const float v : mOptions.mYGridLines)
        g.fillRect(0.0f, std::floor((low - v) * span * layout.mUsableHeight + layout.mPadding + layout.mUsableHeight), w, t);
    // Returning before FinishFrame leaves the dirty columns for the OpenGL pass to compute.
    if (openGL)
        return;
    // The line the values stand on, in the border's colour: the bottom edge, or the middle when
    // the values run both ways.
    const float s = layout.mScale;
    g.setColour(GetCurrentDrawable().GetBorder().GetColour());
    g.fillRect(0.0f, mOptions.mBipolar ? h * 0.5f - s : h - 2.0f * s, w, 2.0f * s);
    // Hidden streams are updated too, since FinishFrame drops the count for all of them.
    for (std::size_t i = 0; i < mLooks.size(); ++i)
        UpdatePoints(i);
    FinishFrame();
    // Audio streams first, then the value streams over them.
    for (const bool audio : {true, false})
        for (std::size_t i = 0; i < mLooks.size(); ++i)
            if (mLooks[i].mAudio == audio && mVisible[i])
            {
                PaintStream(g, i, false);
                if (mLooks[i].mMirror)
                    PaintStream(g, i, true);
            }
}

void StreamFeedbackTracer::PaintStream(juce::Graphics& g, std::size_t stream, bool mirrored) const
{
    const std::vector<juce::Point<float>>& points = mPoints[stream];
    if (points.empty() || mHistories[stream].Size() == 0)
        return;
    const TracerStreamLook& look = mLooks[stream];
    const auto w = static_cast<float>(getWidth());
    const auto h = static_cast<float>(getHeight());
    // The points count y up from the bottom edge; a mirrored stream is drawn upside down.
    auto screen = [&](juce::Point<float> p) { return juce::Point<float>(p.x, mirrored ? p.y : h - p.y); };
    juce::Path line;
    line.startNewSubPath(screen(points[0]));
    // Half of an audio stream's points form one edge of the band and the other half the second, so
    // the open line stops midway.
    const std::size_t edge = look.mAudio ? points.size() / 2 : points.size();
    for (std::size_t i = 1; i < edge; ++i)
        line.lineTo(screen(points[i]));
    const juce::PathStrokeType stroke(look.mThickness * GetScale());
    if (look.mAudio)
    {
        juce::Path band = line;
        for (std::size_t i = edge; i < points.size(); ++i)
            band.lineTo(screen(points[i]));
        band.closeSubPath();
        if (look.mPlain)
        {
            g.setColour(look.mColour);
            g.fillPath(band);
        }
        else
            PaintShaded(g, band, BandShade(look.mColour, w, h, mOptions.mBipolar), look.mColour, w, h, mirrored);
        if (look.mLineColour.getAlpha() != 0)
        {
            g.setColour(look.mLineColour);
            // A bipolar band is outlined all round, a unipolar one along its first edge only.
            g.strokePath(mOptions.mBipolar ? band : line, stroke);
        }
        return;
    }
    if (look.mGradient)
    {
        // The fill closes on the line of value 0: the middle when bipolar, else the bottom, which
        // mirroring moves to the top.
        const float base = mOptions.mBipolar ? h * 0.5f : (mirrored ? 0.0f : h);
        juce::Path area = line;
        area.lineTo(w, base);
        area.lineTo(screen(points[0]).x, base);
        area.closeSubPath();
        PaintShaded(g, area, FadingFill(look.mColour, look.mGradientAlpha, w, h, mOptions.mBipolar), look.mColour, w,
                    h, mirrored);
    }
    // Stroked after the fill, so the line stays on top of it.
    g.setColour(look.mColour);
    g.strokePath(line, stroke);
}

void StreamFeedbackTracer::UpdateGeometry()
{
    const TracerLayout layout = GetLayout();
    for (std::size_t i = 0; i < mLooks.size(); ++i)
    {
        // DrawStream skips empty lists, so a stream without history draws nothing rather than its
        // previous geometry.
        if (mHistories[i].Size() == 0)
        {
            mVertices[i].mTrace.clear();
            mVertices[i].mGradient.clear();
            mVertices[i].mOutline.clear();
            continue;
        }
        BuildTracerVertices(mLooks[i], layout, UpdatePoints(i), mVertices[i]);
    }
    FinishFrame();
}

void StreamFeedbackTracer::RenderOpenGLWithinParentContext()
{
    using namespace juce::gl;
    // Returning before UpdateGeometry keeps the dirty columns pending for a frame that is really
    // drawn.
    if (GetRenderContext() == nullptr || !isShowing())
        return;
    UpdateGeometry();
    const TracerLayout layout = GetLayout();
    const auto w = static_cast<float>(layout.mWidth);
    const auto h = static_cast<float>(layout.mHeight);
    const float s = layout.mScale;
    ScreenPass::Begin(*this, w, h);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    const juce::Colour border = GetCurrentDrawable().GetBorder().GetColour();
    // y runs up here, so the bottom edge is 0, where PaintBackground has h - 2 * s.
    if (mOptions.mBipolar)
        GLU::FillRectangle({0.0f, h * 0.5f - s, w, 2.0f * s}, border);
    else
        GLU::FillRectangle({0.0f, 0.0f, w, 2.0f * s}, border);
    for (const bool audio : {true, false})
        for (std::size_t i = 0; i < mLooks.size(); ++i)
            if (mLooks[i].mAudio == audio && mVisible[i])
            {
                DrawStream(i);
                if (!mLooks[i].mMirror)
                    continue;
                // Exchanging bottom and top in the projection turns the picture upside down, so
                // the mirror reuses the same vertices. The pop restores the matrix for the next
                // stream.
                glPushMatrix();
                glLoadIdentity();
                glOrtho(0.0, w, h, 0.0, -1.0, 1.0);
                DrawStream(i);
                glPopMatrix();
            }
    ScreenPass::End();
}

void StreamFeedbackTracer::DrawStream(std::size_t stream) const
{
    const TracerStreamLook& look = mLooks[stream];
    const TracerVertices& v = mVertices[stream];
    const auto w = static_cast<float>(getWidth());
    const auto h = static_cast<float>(getHeight());
    const auto fan = static_cast<unsigned>(juce::gl::GL_TRIANGLE_FAN);
    // For an audio stream mTrace is a fan enclosing the band; for a value stream it is the
    // triangle strip of the stroked line, drawn at the end.
    if (look.mAudio)
    {
        if (!v.mTrace.empty())
        {
            if (look.mPlain)
                GLU::FillPath(v.mTrace, {0.0f, 0.0f, w, h}, look.mColour, fan);
            else
            {
                const ShadeStrip shade = BandShade(look.mColour, w, h, mOptions.mBipolar);
                GLU::FillWithStencil(v.mTrace.data(), static_cast<int>(v.mTrace.size() / 2), 0, 0,
                                     [&shade, &look] { DrawStrip(shade, look.mColour); }, fan);
            }
        }
        if (!v.mOutline.empty())
            GLU::DrawTriangleStrip(v.mOutline, look.mLineColour);
        return;
    }
    if (look.mGradient && !v.mGradient.empty())
    {
        const ShadeStrip fill = FadingFill(look.mColour, look.mGradientAlpha, w, h, mOptions.mBipolar);
        // Half the size, because a vertex takes two floats.
        GLU::FillWithStencil(v.mGradient.data(), static_cast<int>(v.mGradient.size() / 2), 0, 0,
                             [&fill, &look] { DrawStrip(fill, look.mColour); }, fan);
    }
    if (!v.mTrace.empty())
        GLU::DrawTriangleStrip(v.mTrace, look.mColour);
}

} // namespace Norvane::JuceNorvaneLib::Widgets
