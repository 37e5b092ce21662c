/*
 * Draws the level curves of one or more audio streams over a grid with frequency and dB labels. A
 * timer drives it: each tick looks the streams up, has the analysis compute levels, widens the
 * automatic dB range if that is on, and asks for a redraw. Grid and curves come from either the
 * OpenGL pass or the toolkit's painting, while the text labels are painted by the toolkit in both
 * cases. Both paths read the same levels, colours and drawn range, so they have to agree on which
 * streams are visible. When the pacer reports quiet and no curve stands above the bottom, the
 * timer gives way to a sound watch that restarts it.
 */
#include "Widgets/Visualizers/Spectrum.h"

#include "DeclarativeUI/IParameterController.h"
#include "DeclarativeUI/NorvaneContext.h"
#include "Graphics/NDrawable.h"
#include "Graphics/OpenGLGraphicalUtility.h"
#include "Graphics/TextDrawable.h"
#include "Streams/FeedbackStream.h"
#include "Widgets/ScreenPass.h"
#include "Widgets/Visualizers/StreamSource.h"
#include "Widgets/Visualizers/VisualizerColours.h"

#include <CException.h>

#include <juce_opengl/juce_opengl.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace Norvane::JuceNorvaneLib::Widgets {

namespace {

// An empty range holds this as its minimum and the negated value as its maximum, so the first
// level that widens it replaces both ends.
constexpr float kNoRange = std::numeric_limits<float>::max();

bool IsEmptyRange(float minimum, float maximum)
{
    return minimum == kNoRange && maximum == -kNoRange;
}

namespace GLU = Graphics::OpenGLGraphicalUtility;

// The dB values of the grid, from the top one down, interval apart.
template <class Visit>
void ForEachDbValue(float top, float bottom, int interval, Visit visit)
{
    // The interval has to be positive: it is the divisor below and the only thing that moves the
    // loop towards the bottom.
    const int t = static_cast<int>(top);
    const int b = static_cast<int>(bottom);
    // Starts at a multiple of the interval, the bottom itself excluded: top 7, bottom -30 and
    // interval 12 give 0, -12, -24. The remainder takes the sign of the top, so a top of -5 starts
    // at 0, above the range; the callers drop such a value because its distance from the top is
    // negative.
    for (int y = t - (t % interval); y > b; y -= interval)
        visit(y);
}

// Full-height columns one pixel wide, each at the opacity its point holds.
void DrawColumns(const GLU::Polyline& columns, juce::Colour colour, float h)
{
    using namespace juce::gl;
    glBegin(GL_QUADS);
    for (const juce::Point<float>& c : columns)
    {
        // The point's y is an opacity factor, not a position. The product is rounded to a whole
        // alpha step and capped at 255: alpha 128 with a factor of 0.5 gives 64.
        const float alpha = std::min(std::nearbyint(static_cast<float>(colour.getAlpha()) * c.y), 255.0f);
        GLU::SetColourWithAlpha(colour, alpha / 255.0f);
        glVertex2f(c.x, 0.0f);
        glVertex2f(c.x + 1.0f, 0.0f);
        glVertex2f(c.x + 1.0f, h);
        glVertex2f(c.x, h);
    }
    glEnd();
}

// The frequency labels of the axis and where the thinner lines go.
struct AxisLines
{
    std::vector<std::pair<float, bool>> mLines; // frequency, shortened
    // Each label also gets a line of its own, twice as thick, so both axis builders leave the
    // labelled frequencies out of mLines.
    std::vector<std::pair<float, std::string>> mLabels;
};

AxisLines LogAxis(float fmin, float fmax)
{
    AxisLines axis;
    // The small addend pushes an exact multiple of ten up to the next one, so a minimum of 20
    // starts the lines at 30 and none falls on the left edge.
    long long f = 10 * static_cast<long long>(std::ceil(fmin / 10.0f + 0.000001f));
    long long top = 100;
    long long step = 10;
    while (static_cast<float>(f) <= fmax)
    {
        if (f >= top)
        {
            // At a power of ten the walk jumps to twice that value and takes steps ten times as
            // large: 80, 90, then 200, 300. The power itself is left to the labels.
            f = 2 * top;
            top *= 10;
            step *= 10;
            if (static_cast<float>(f) > fmax)
                break;
        }
        const long long digit = f / step;
        // The lines at 8 and 9 times a step lie close to the next power of ten, so they are
        // shortened to keep clear of its centred label.
        axis.mLines.emplace_back(static_cast<float>(f), digit == 8 || digit == 9);
        f += step;
    }
    for (const long long label : {100LL, 1000LL, 10000LL})
        if (static_cast<float>(label) >= fmin && static_cast<float>(label) <= fmax)
            axis.mLabels.emplace_back(static_cast<float>(label), label < 1000 ? std::to_string(label) + "Hz"
                                                                               : std::to_string(label / 1000) + "kHz");
    return axis;
}

AxisLines LinearAxis(float fmin, float fmax)
{
    AxisLines axis;
    for (long long f = 1000; static_cast<float>(f) <= fmax;)
    {
        if (static_cast<float>(f) >= fmin)
            axis.mLines.emplace_back(static_cast<float>(f), false);
        // Jumps over multiples of 5000, which carry labels: from 4000 the sum 5000 divides evenly,
        // so the next line is at 6000.
        f += (f + 1000) % 5000 == 0 ? 2000 : 1000;
    }
    for (long long f = 5000; static_cast<float>(f) <= fmax; f += 5000)
        if (static_cast<float>(f) >= fmin)
            axis.mLabels.emplace_back(static_cast<float>(f), std::to_string(f / 1000) + "kHz");
    return axis;
}

} // namespace

// The ids are moved into mStreamParamIds only after the base and the analysis have used the
// argument, and the later vectors are sized from the member. Members are initialised in the order
// of their declaration, so that order in the class must keep to this sequence.
Spectrum::Spectrum(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                   std::vector<std::uint32_t> streamParamIds, const SpectrumSettings& settings, const Look& look)
    : SmartComponent(name)
    , IViewControlled(generator, streamParamIds, this)
    , mAnalysis(streamParamIds.size(), settings)
    , mLook(look)
    , mStreamParamIds(std::move(streamParamIds))
    , mStreams(mStreamParamIds.size(), nullptr)
    , mColours(mStreamParamIds.size(), juce::Colour(0xFFFFE4C4))
    , mOutlines(mStreamParamIds.size(), juce::Colour(0xFFFFE4C4))
    , mCurves(mStreamParamIds.size())
{
    SetOpenGLRendered(look.mOpenGL);
    for (const std::uint32_t id : mStreamParamIds)
    {
        DeclarativeUI::IParameterController* controller = GetParameterController(static_cast<int>(id));
        // Refused at construction, so the later reads through GetDataValue need not check the kind
        // of parameter again.
        if (!controller->IsDataParameter())
            throw CException("Spectrum : " + controller->GetName() + " param must be a stream data.", __FILE__,
                             __LINE__);
    }
}

// Withdraws from the sound watch, which was handed a reference to this view and would otherwise
// keep it past the view's life.
Spectrum::~Spectrum()
{
    stopTimer();
    StopWaitingForSound();
}

// Stream indices in slot calls count from 1, and one outside the range is ignored: with two
// streams, 0 and 3 do nothing. Names not handled here go on to the base class.
bool Spectrum::RegisterSlotImpl(const std::string& name)
{
    if (name == "SetSpectrumColor")
        CreateSlot<void(const std::string&)>(name, [this](const std::string& text) {
            for (std::size_t i = 0; i < mColours.size(); ++i)
                SetStreamColour(i, ColourFromSlotText(text, 0x00FFFFFF));
        });
    else if (name == "SetSpectrumColorForIndex")
        CreateSlot<void(const std::string&, int)>(name, [this](const std::string& text, int index) {
            if (index >= 1 && static_cast<std::size_t>(index) <= mColours.size())
                SetStreamColour(static_cast<std::size_t>(index - 1), ColourFromSlotText(text, 0x00FFFFFF));
        });
    else if (name == "SetSpectrumOutlineColorForIndex")
        CreateSlot<void(const std::string&, int)>(name, [this](const std::string& text, int index) {
            if (index >= 1 && static_cast<std::size_t>(index) <= mOutlines.size())
                SetOutlineColour(static_cast<std::size_t>(index - 1), ColourFromSlotText(text, 0x00FFFFFF));
        });
    else if (name == "DisplaySpectrum")
        CreateSlot<void(int, int)>(name, [this](int index, int show) { DisplaySpectrum(index, show); });
    else if (name == "SetdBScale")
        CreateSlot<void(int, int)>(name, [this](int minimum, int maximum) { SetDbScale(minimum, maximum); });
    else
        return SmartComponent::RegisterSlotImpl(name);
    return true;
}

// A colour with zero alpha hides the stream in the modes other than PlainCurveOutlined, and a
// hidden stream does not widen the automatic range. The labels are therefore redrawn along with
// the curve.
void Spectrum::SetStreamColour(std::size_t stream, juce::Colour colour)
{
    if (stream >= mColours.size())
        return;
    mColours[stream] = colour;
    Redraw(true);
}

void Spectrum::SetOutlineColour(std::size_t stream, juce::Colour colour)
{
    if (stream >= mOutlines.size())
        return;
    mOutlines[stream] = colour;
    Redraw(true);
}

void Spectrum::DisplaySpectrum(int index, int show)
{
    if (index < 1 || static_cast<std::size_t>(index) > mStreams.size())
        return;
    mAnalysis.SetDisplayed(static_cast<std::size_t>(index - 1), show > 0);
    Redraw(true);
}

// Replaces the range but leaves automatic scaling as it is: if that is on, later levels widen the
// range from these new ends.
void Spectrum::SetDbScale(int minimum, int maximum)
{
    mLook.mMinDb = static_cast<float>(minimum);
    mLook.mMaxDb = static_cast<float>(maximum);
    Redraw(true);
}

// Pulling is switched off before the new value is read, so a null or too short value leaves it off
// for all streams until StartPulling runs again. Ids that are not among the streams change
// nothing.
void Spectrum::OnParamValueChanged(std::uint32_t paramId)
{
    const auto it = std::find(mStreamParamIds.begin(), mStreamParamIds.end(), paramId);
    if (it == mStreamParamIds.end())
        return;
    stopTimer();
    StopWaitingForSound();
    mPullsWanted = false;
    const DeclarativeUI::IParameterController::DataView value =
        GetParameterController(static_cast<int>(paramId))->GetDataValue();
    if (value.mData == nullptr || value.mSize < 8)
        return;
    FeedbackStream*& stream = mStreams[static_cast<std::size_t>(it - mStreamParamIds.begin())];
    stream = FindFeedbackStream(GetGenerator(), value);
    if (stream != nullptr)
    {
        // One analysis serves all streams at a single rate, so the last stream to report a
        // different positive rate sets it.
        const float rate = stream->GetSampleRate();
        if (rate > 0.0f && rate != mAnalysis.GetSampleRate())
            mAnalysis.SetSampleRate(rate);
    }
    StartPulling();
}

// Runs the change handler once for each stream to pick up values that were set before the view was
// ready.
void Spectrum::UpdateAfterChildrenLoading()
{
    for (const std::uint32_t id : mStreamParamIds)
        OnParamValueChanged(id);
}

// Starts the timer even if no stream was found so far; Pull then returns false until the lookups
// succeed.
void Spectrum::InitAfterAllGUILoaded(const DeclarativeUI::ISharedContext& /*context*/)
{
    StartPulling();
}

// The pacer is reset before its period is read, so pulling resumes at the configured pace rather
// than at one slowed down by quiet. mPullsWanted outlives a stopped timer, which lets a hidden
// view resume when it shows again.
void Spectrum::StartPulling()
{
    mPullsWanted = true;
    mPacer.SetPeriod(mLook.mPullPeriodMs);
    mPacer.Reset();
    startTimer(mPacer.Period());
}

void Spectrum::LayoutChildren()
{
    SmartComponent::LayoutChildren();
    const float points = (1.0f - 2.0f * mLook.mPaddingRatio) * static_cast<float>(getWidth());
    // One display point per pixel between the paddings: width 400 and a padding ratio of 0.25 give
    // 200. A ratio above one half makes the value negative, which must become 0 before the
    // conversion to an unsigned type.
    mAnalysis.SetDisplayPointCount(points > 0.0f ? static_cast<std::size_t>(points) : 0);
    mAnalysis.SetSampleRate(mAnalysis.GetSampleRate());
    // Comes after the point count is set, because the curve tables are reserved by the number of
    // levels.
    PrepareForOpenGL();
}

// Rebuilds the axis only when the rate, a frequency limit or the kind of scale differs from what
// it was built for, so calling this on every paint and pull costs little. The curve tables are
// given their room here, ahead of BuildCurve filling them.
void Spectrum::PrepareForOpenGL()
{
    const float rate = mAnalysis.GetSampleRate();
    const float fmin = mAnalysis.GetMinFrequency();
    const float fmax = mAnalysis.GetMaxFrequency();
    const bool logarithmic = mAnalysis.GetSettings().mLogarithmic;
    if (rate != mAxis.mRate || fmin != mAxis.mMin || fmax != mAxis.mMax || logarithmic != mAxis.mLogarithmic)
    {
        AxisLines axis = logarithmic ? LogAxis(fmin, fmax) : LinearAxis(fmin, fmax);
        mAxis.mLines = std::move(axis.mLines);
        mAxis.mLabels = std::move(axis.mLabels);
        mAxis.mRate = rate;
        mAxis.mMin = fmin;
        mAxis.mMax = fmax;
        mAxis.mLogarithmic = logarithmic;
    }
    for (std::size_t i = 0; i < mCurves.size(); ++i)
        mCurves[i].Reserve(mAnalysis.GetLevels(i).size());
}

// Painting and the OpenGL pass both ask this, so the grid and curves are drawn by one of them and
// not by both.
bool Spectrum::DrawsWithOpenGL() const
{
    return IsOpenGLRendered() && ScreenPass::HasOpenGLPass(*this);
}

// Without an OpenGL pass one repaint covers everything and the argument has no effect. With one,
// the toolkit repaints only when the labels may have changed, which spares the text on ordinary
// level updates.
void Spectrum::Redraw(bool labels)
{
    if (!DrawsWithOpenGL())
        return repaint();
    TriggerOpenGLRepaint();
    if (labels)
        repaint();
}

bool Spectrum::Pull()
{
    // Looked up at every pull, never kept: the host's set-up call replaces the streams, and those
    // kept from the last change could be gone before the new handles reach this view.
    for (std::size_t i = 0; i < mStreams.size(); ++i)
        mStreams[i] = FindFeedbackStream(
            GetGenerator(), GetParameterController(static_cast<int>(mStreamParamIds[i]))->GetDataValue());
    // All or nothing: a single stream that is not found skips the analysis of the others too.
    if (std::find(mStreams.begin(), mStreams.end(), nullptr) != mStreams.end())
        return false;
    const bool changed = mAnalysis.Analyse(mStreams.data(), mStreams.size());
    if (changed)
        PrepareForOpenGL();
    return changed;
}

void Spectrum::timerCallback()
{
    // A display nobody sees (its page hidden, the editor closed) stops pulling until it shows.
    if (!isShowing())
    {
        // mPullsWanted stays set, so OnShowingChanged can start the timer again.
        stopTimer();
        return;
    }
    Tick(true);
}

void Spectrum::OnShowingChanged(bool showing)
{
    // The watch is left in both directions: a hidden view needs no wake-up, and a view that shows
    // again goes back to the timer.
    StopWaitingForSound();
    if (!showing)
        stopTimer();
    else if (mPullsWanted)
        StartPulling();
    SmartComponent::OnShowingChanged(showing);
}

void Spectrum::Tick(bool showing)
{
    const bool changed = showing && Pull();
    if (changed)
    {
        // The labels follow an automatic range, which the new levels may have widened.
        const auto range = GetDrawnDbRange();
        if (mLook.mDbAutoScale)
            for (std::size_t i = 0; i < mStreams.size(); ++i)
                if (mAnalysis.HasSignal(i) && mAnalysis.IsDisplayed(i)
                    && (mColours[i].getAlpha() != 0 || mLook.mMode == DisplayMode::PlainCurveOutlined))
                    WidenAutoRange(mAnalysis.GetLevels(i));
        // The range was taken before the widening and is compared after it, so the labels are
        // repainted only if an end really moved.
        Redraw(GetDrawnDbRange() != range);
    }
    // A drawing still pending counts as activity, so the pace does not drop before it is done.
    const int period = mPacer.Next(changed || HasPendingDrawing());
    // WaitForSound has to come last, since it stops the timer when it succeeds; the two tests
    // before it must already have agreed.
    if (mPacer.IsQuiet() && !ShowsCurve() && WaitForSound())
        return;
    // Restarting a timer begins its interval anew, so it is done only for a changed period. A tick
    // run while the timer is off does not start it.
    if (isTimerRunning() && period != getTimerInterval())
        startTimer(period);
}

// A level must lie above the drawn bottom to count: with a bottom of -60, levels of -60 and -75
// show nothing. This keeps the timer running until a falling curve has left the picture.
bool Spectrum::ShowsCurve() const
{
    const float bottom = GetDrawnDbRange().first;
    for (std::size_t i = 0; i < mStreams.size(); ++i)
    {
        if (!mAnalysis.IsDisplayed(i) || !mAnalysis.HasSignal(i))
            continue;
        const std::vector<float>& levels = mAnalysis.GetLevels(i);
        if (std::any_of(levels.begin(), levels.end(), [&](float level) { return level > bottom; }))
            return true;
    }
    return false;
}

// Swaps the timer for a wake-up call and returns true only if that was done. If several streams
// offer a watch, the last one is used.
bool Spectrum::WaitForSound()
{
    SoundWatch* watch = nullptr;
    for (FeedbackStream* stream : mStreams)
        if (stream != nullptr && stream->GetSoundWatch() != nullptr)
            watch = stream->GetSoundWatch();
    if (watch == nullptr || !watch->CanWake() || !isTimerRunning())
        return false;
    stopTimer();
    // Stored before the call, so that a wake-up arriving from within it would clear the pointer
    // and not have it set again afterwards.
    mSoundWatch = watch;
    watch->WaitForSound(*this);
    return true;
}

// Does nothing when no wait is under way, so callers need not check first.
void Spectrum::StopWaitingForSound()
{
    if (mSoundWatch != nullptr)
        mSoundWatch->Forget(*this);
    mSoundWatch = nullptr;
}

// The pointer is dropped without calling Forget, which leaves nothing for a later
// StopWaitingForSound to withdraw.
void Spectrum::OnSoundStarted()
{
    mSoundWatch = nullptr;
    // A display nobody sees stops again at its first tick.
    if (mPullsWanted)
        StartPulling();
}

// A click empties the automatic range, and the current levels then build it up again. This is how
// a range widened by one loud moment gets narrow again; a fixed range ignores the click.
void Spectrum::mouseDown(const juce::MouseEvent& /*e*/)
{
    if (!mLook.mDbAutoScale)
        return;
    mLook.mMinDb = kNoRange;
    mLook.mMaxDb = -kNoRange;
    Redraw(true);
}

std::pair<float, float> Spectrum::GetDrawnDbRange() const
{
    if (IsEmptyRange(mLook.mMinDb, mLook.mMaxDb))
        return {-220.0f, -180.0f};
    return {std::max(mLook.mMinDb, -280.0f), std::min(mLook.mMaxDb, 36.0f)};
}

// Maps the range linearly onto the height: at height 200 and a range of -100 to 0, level -25 lies
// 150 from the bottom, so y is 50, or 150 when flipped. A range without extent puts every level on
// the base instead of dividing by zero.
float Spectrum::YOfLevel(float level) const
{
    const auto [bottom, top] = GetDrawnDbRange();
    const float v = mLook.mClipCurveInBounds ? std::clamp(level, bottom, top) : level;
    const auto h = static_cast<float>(getHeight());
    const float fromBottom = top > bottom ? (v - bottom) * h / (top - bottom) : 0.0f;
    return mLook.mFlipCurve ? fromBottom : h - fromBottom;
}

void Spectrum::PaintBackground(juce::Graphics& g)
{
    const bool openGL = DrawsWithOpenGL();
    // The OpenGL pass draws beneath this painting: a background here would hide the curves.
    if (!openGL)
        SmartComponent::PaintBackground(g);
    PrepareForOpenGL();
    // The labels take the text look the element gives its drawable ("text-fontsize" and the
    // like), and the grid keeps its lines out of the bands those labels need.
    const Graphics::TextDrawable& text = GetCurrentDrawable().GetTextPart();
    const juce::Font font = text.GetFont();
    const float fontHeight = text.GetScaledFontSize();
    // Widened before anything is painted, so that grid, curves and labels below share one range.
    // The visibility test is the same as the one used for drawing.
    for (std::size_t i = 0; i < mStreams.size(); ++i)
        if (mLook.mDbAutoScale && mAnalysis.HasSignal(i) && mAnalysis.IsDisplayed(i)
            && (mColours[i].getAlpha() != 0 || mLook.mMode == DisplayMode::PlainCurveOutlined))
            WidenAutoRange(mAnalysis.GetLevels(i));
    if (!openGL)
    {
        ForEachGridRectangle(fontHeight, 1.0f, [&g](juce::Rectangle<float> r, juce::Colour colour) {
            g.setColour(colour);
            g.fillRect(r);
        });
        for (std::size_t i = 0; i < mStreams.size(); ++i)
            if (mAnalysis.HasSignal(i) && mAnalysis.IsDisplayed(i)
                && (mColours[i].getAlpha() != 0 || mLook.mMode == DisplayMode::PlainCurveOutlined))
                PaintCurve(g, i);
    }
    // Painted last, so the text lies on top of the curves.
    PaintLabels(g, font, fontHeight);
}

// Only ever widens: from an empty range, -90 and -30 give -90 to -30, and a later -60 changes
// nothing.
void Spectrum::WidenAutoRange(const std::vector<float>& levels)
{
    for (const float d : levels)
    {
        mLook.mMinDb = std::max(std::min(mLook.mMinDb, d), -280.0f);
        mLook.mMaxDb = std::min(std::max(mLook.mMaxDb, d), 36.0f);
    }
}

// Hands out rectangles with y downwards and the flip already applied to the dB lines. The
// thickness s is 1 for the toolkit and the render scale for the OpenGL pass.
template <class Fill>
void Spectrum::ForEachGridRectangle(float fontHeight, float s, Fill fill) const
{
    const auto w = static_cast<float>(getWidth());
    const auto h = static_cast<float>(getHeight());
    const float offset = mLook.mPaddingRatio * w;
    if (mLook.mMode != DisplayMode::Gradient)
    {
        const auto [bottom, top] = GetDrawnDbRange();
        // Keeps the lines out of the dB text, whose box is 3 font heights wide: a font height of
        // 10 leaves 32 pixels free for a box of 30.
        const float strip = mLook.mAmplitudeLabels ? 3.2f * fontHeight : 0.0f;
        ForEachDbValue(top, bottom, mLook.mDbLinesInterval, [&, bottom = bottom, top = top](int y) {
            const float fromTop = (top - static_cast<float>(y)) * h / (top - bottom);
            // PaintLabels uses the same limit, so a line and its label appear together. With a
            // font height of 10, lines within 11 pixels of the top are dropped, and so are values
            // above the range.
            if (fromTop > 1.1f * fontHeight)
                fill(juce::Rectangle<float>(strip, mLook.mFlipCurve ? h - fromTop : fromTop, w - strip, s),
                     mLook.mGrid);
        });
    }
    if (!mLook.mVerticalLines || mAnalysis.GetSampleRate() <= 0.0f)
        return;
    const float band = mLook.mFrequencyLabels ? fontHeight : 0.0f;
    for (const auto& [f, shortened] : mAxis.mLines)
    {
        const float x = offset + mAnalysis.XOfFrequency(f);
        // A shortened line gives up one font height at the edge where the frequency labels stand;
        // the others run the full height.
        const float cut = shortened ? band : 0.0f;
        fill(juce::Rectangle<float>(x, mLook.mLabelsOnTop ? cut : 0.0f, s, h - cut), mLook.mGrid);
    }
    for (const auto& label : mAxis.mLabels)
    {
        const float x = offset + mAnalysis.XOfFrequency(label.first);
        fill(juce::Rectangle<float>(x, mLook.mLabelsOnTop ? band : 0.0f, 2.0f * s, h - band), mLook.mBoldLines);
    }
}

void Spectrum::PaintLabels(juce::Graphics& g, const juce::Font& font, float fontHeight) const
{
    const auto w = static_cast<float>(getWidth());
    const int h = getHeight();
    g.setFont(font);
    if (mLook.mFrequencyLabels && mAnalysis.GetSampleRate() > 0.0f)
    {
        g.setColour(mLook.mGridHighlight);
        for (const auto& [f, text] : mAxis.mLabels)
        {
            // The text box is 100 wide, so starting 50 to the left centres the label on its line.
            const int x = static_cast<int>(mLook.mPaddingRatio * w + mAnalysis.XOfFrequency(f) - 50.0f);
            const int y = mLook.mLabelsOnTop ? 0 : static_cast<int>(static_cast<float>(h) - 0.8f * fontHeight);
            g.drawText(text, x, y, 100, static_cast<int>(fontHeight),
                       mLook.mLabelsOnTop ? juce::Justification::centred : juce::Justification::centredBottom, false);
        }
    }
    if (mLook.mMode == DisplayMode::Gradient || !mLook.mAmplitudeLabels)
        return;
    g.setColour(mLook.mAmplitudeLabelsColour);
    const auto [bottom, top] = GetDrawnDbRange();
    ForEachDbValue(top, bottom, mLook.mDbLinesInterval, [&, bottom = bottom, top = top](int y) {
        if (y == static_cast<int>(top))
            return;
        const float fromTop = (top - static_cast<float>(y)) * static_cast<float>(h) / (top - bottom);
        if (fromTop <= 1.1f * fontHeight)
            return;
        const float centre = mLook.mFlipCurve ? static_cast<float>(h) - fromTop : fromTop;
        g.drawText(std::to_string(y) + "dB", 0, static_cast<int>(centre - fontHeight / 2.0f),
                   static_cast<int>(3.0f * fontHeight), static_cast<int>(fontHeight),
                   juce::Justification::centredRight, false);
    });
}

SpectrumCurveShape Spectrum::CurveShape() const
{
    SpectrumCurveShape shape;
    const DisplayMode m = mLook.mMode;
    // These flags choose which tables get built, and DrawCurve reads them by the same modes:
    // CurveGradient needs polygon and gradient, PlainCurveOutlined polygon and stroke. A new mode
    // has to be added in both places.
    shape.mStroke = m == DisplayMode::Curve || m == DisplayMode::PlainCurveOutlined;
    shape.mPolygon = m == DisplayMode::PlainCurve || m == DisplayMode::CurveGradient || m == DisplayMode::PlainCurveOutlined;
    shape.mGradient = m == DisplayMode::Gradient || m == DisplayMode::CurveGradient;
    const auto range = GetDrawnDbRange();
    shape.mBottom = range.first;
    shape.mTop = range.second;
    shape.mHeight = static_cast<float>(getHeight());
    shape.mOffset = mLook.mPaddingRatio * static_cast<float>(getWidth());
    shape.mClip = mLook.mClipCurveInBounds;
    const DeclarativeUI::NorvaneContext* context = GetRenderContext();
    // The toolkit's painting also asks for this shape, possibly without a render context, in which
    // case the scale is 1.
    shape.mStrokeWidth = mLook.mCurveThickness * (context != nullptr ? context->mRenderScale.load() : 1.0f);
    shape.mExpAlphaMapping = mLook.mExpAlphaMapping;
    shape.mAlphaOrder = mLook.mAlphaOrder;
    return shape;
}

void Spectrum::BuildCurve(std::size_t stream)
{
    BuildSpectrumCurve(mAnalysis.GetLevels(stream), CurveShape(), mCurves[stream]);
}

void Spectrum::RenderOpenGLWithinParentContext()
{
    using namespace juce::gl;
    if (!DrawsWithOpenGL() || getWidth() <= 0 || getHeight() <= 0)
        return;
    const auto w = static_cast<float>(getWidth());
    const auto h = static_cast<float>(getHeight());
    const float s = GetRenderContext()->mRenderScale.load();
    const float fontHeight = GetCurrentDrawable().GetTextPart().GetScaledFontSize();
    ScreenPass::Begin(*this, w, h);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // The grid's rectangles are laid out as the toolkit paints them, y down.
    ForEachGridRectangle(fontHeight, s, [h](juce::Rectangle<float> r, juce::Colour colour) {
        // Turns y around for a projection that counts upwards: at height 200, a line at y 50 with
        // thickness 1 goes to 149.
        GLU::FillRectangle(r.withY(h - r.getBottom()), colour);
    });
    // The curves hang from the top edge when flipped.
    if (mLook.mFlipCurve)
    {
        // Exchanges top and bottom of the projection, so the curve tables need no flipped variant.
        // It must follow the grid, whose rectangles are already flipped and would otherwise be
        // turned twice.
        glLoadIdentity();
        glOrtho(0.0, w, h, 0.0, -1.0, 1.0);
    }
    for (std::size_t i = 0; i < mStreams.size(); ++i)
        if (mAnalysis.HasSignal(i) && mAnalysis.IsDisplayed(i)
            && (mColours[i].getAlpha() != 0 || mLook.mMode == DisplayMode::PlainCurveOutlined))
        {
            BuildCurve(i);
            DrawCurve(i);
        }
    ScreenPass::End();
}

void Spectrum::DrawCurve(std::size_t stream) const
{
    using namespace juce::gl;
    const SpectrumCurveTables& t = mCurves[stream];
    const juce::Colour colour = mColours[stream];
    const auto w = static_cast<float>(getWidth());
    const auto h = static_cast<float>(getHeight());
    const auto fan = static_cast<unsigned>(GL_TRIANGLE_FAN);
    // The polygon stores x and y as separate values, so 400 entries make 200 points.
    const int count = static_cast<int>(t.mPolygon.size() / 2);
    switch (mLook.mMode)
    {
    case DisplayMode::Curve:
        GLU::DrawTriangleStrip(t.mStroke, colour);
        break;
    case DisplayMode::Gradient:
        DrawColumns(t.mGradient, colour, h);
        break;
    case DisplayMode::CurveGradient:
        // The polygon goes to the stencil, which confines the full-height columns to the area
        // under the curve.
        GLU::FillWithStencil(t.mPolygon.data(), count, 0, 0, [&t, colour, h] { DrawColumns(t.mGradient, colour, h); },
                             fan);
        break;
    case DisplayMode::PlainCurve:
    case DisplayMode::PlainCurveOutlined:
        if (mLook.mFillPrettyAlpha)
            GLU::FillWithStencil(t.mPolygon.data(), count, 0, 0,
                                 [colour, w, h] {
                                     // Fades from the full colour at the far edge to transparent
                                     // at y 0, the base of the curve in either orientation.
                                     glBegin(GL_QUADS);
                                     GLU::SetColourWithAlpha(colour, colour.getFloatAlpha());
                                     glVertex2f(0.0f, h);
                                     glVertex2f(w, h);
                                     GLU::SetColourWithAlpha(colour, 0.0f);
                                     glVertex2f(w, 0.0f);
                                     glVertex2f(0.0f, 0.0f);
                                     glEnd();
                                 },
                                 fan);
        else
            GLU::FillPath(t.mPolygon, {0.0f, 0.0f, w, h}, colour, fan);
        // Drawn after the fill so that the outline stays on top of it.
        if (mLook.mMode == DisplayMode::PlainCurveOutlined)
            GLU::DrawTriangleStrip(t.mStroke, mOutlines[stream]);
        break;
    }
}

void Spectrum::PaintCurve(juce::Graphics& g, std::size_t stream)
{
    const std::vector<float>& levels = mAnalysis.GetLevels(stream);
    // The code below reads the first level and subtracts one from the count, so it needs at least
    // one level.
    if (levels.empty())
        return;
    const float offset = mLook.mPaddingRatio * static_cast<float>(getWidth());
    const auto h = static_cast<float>(getHeight());
    const juce::Colour colour = mColours[stream];
    const SpectrumCurveShape shape = CurveShape();
    auto paintColumns = [&] {
        for (std::size_t j = 0; j < levels.size(); ++j)
        {
            g.setColour(colour.withMultipliedAlpha(SpectrumColumnAlpha(levels[j], shape)));
            g.fillRect(offset + static_cast<float>(j), 0.0f, 1.0f, h);
        }
    };
    if (mLook.mMode == DisplayMode::Gradient)
        return paintColumns();
    juce::Path curve;
    curve.startNewSubPath(offset, YOfLevel(levels[0]));
    for (std::size_t j = 1; j < levels.size(); ++j)
        curve.lineTo(offset + static_cast<float>(j), YOfLevel(levels[j]));
    const float base = mLook.mFlipCurve ? 0.0f : h;
    // A copy is closed along the base for filling, while the open curve is kept for the stroke;
    // otherwise the outline would also run down the sides and along the base.
    juce::Path area = curve;
    area.lineTo(offset + static_cast<float>(levels.size() - 1), base);
    area.lineTo(offset, base);
    area.closeSubPath();
    const juce::PathStrokeType stroke(mLook.mCurveThickness * GetScale(), juce::PathStrokeType::mitered);
    switch (mLook.mMode)
    {
    case DisplayMode::Curve:
        g.setColour(colour);
        g.strokePath(curve, stroke);
        break;
    case DisplayMode::CurveGradient:
    {
        // Restores the clip region at the end of the block; without it, streams painted later
        // would be cut to this one's area.
        const juce::Graphics::ScopedSaveState keep(g);
        g.reduceClipRegion(area);
        paintColumns();
        break;
    }
    default:
        // The gradient ends at the base: at height 200 and not flipped, it is full at y 0 and
        // transparent at 200.
        if (mLook.mFillPrettyAlpha)
            g.setGradientFill(juce::ColourGradient(colour, 0.0f, mLook.mFlipCurve ? h : 0.0f, colour.withAlpha(0.0f),
                                                   0.0f, base, false));
        else
            g.setColour(colour);
        g.fillPath(area);
        if (mLook.mMode == DisplayMode::PlainCurveOutlined)
        {
            g.setColour(mOutlines[stream]);
            g.strokePath(curve, stroke);
        }
        break;
    }
}

} // namespace Norvane::JuceNorvaneLib::Widgets
