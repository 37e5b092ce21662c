#pragma once

// What the visualizer tests share: the interface builder over a parameter store that, like the
// instrument's own, resolves stream parameters to live feedback streams by handle; signals
// written into those streams as the audio thread writes them.

#include "Samples/ISamplesManager.h"
#include "Streams/FeedbackStream.h"
#include "Widgets/Visualizers/StreamSource.h"

#include "ui/listsmeters/ListsMetersTestSupport.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <numbers>
#include <vector>

namespace VisualizersTest {

namespace DUI = Norvane::JuceNorvaneLib::DeclarativeUI;

using Norvane::JuceNorvaneLib::FeedbackStream;

class StreamStoreBuilder : public UiTest::ParamStoreBuilder, public Norvane::JuceNorvaneLib::Widgets::IFeedbackStreamResolver
{
public:
    using ParamStoreBuilder::ParamStoreBuilder;

    FeedbackStream* FindFeedbackStream(const DUI::IParameterController::DataView& value) override
    {
        std::uint64_t handle = 0;
        std::memcpy(&handle, value.mData, sizeof handle);
        const auto found = mStreams.find(handle);
        return found == mStreams.end() ? nullptr : found->second;
    }
    Norvane::JuceNorvaneLib::ISamplesManager* GetSamplesManager() override { return mSamplesManager; }

    std::map<std::uint64_t, FeedbackStream*> mStreams;
    // The instrument's samples manager the sample loaders use (null: none).
    Norvane::JuceNorvaneLib::ISamplesManager* mSamplesManager = nullptr;
};

class VisualizerFixture : public UIBuilderTest::BuilderFixture
{
protected:
    ~VisualizerFixture() override
    {
        mStoreBuilder.reset();
        mRoot->DeleteAllChildren();
    }

    // The components, with shared components (the sample memories) before them when given, and
    // the actions (connections) after them.
    bool Build(const std::string& components, const std::string& shared = "", const std::string& actions = "")
    {
        mStoreBuilder.reset();
        mRoot->DeleteAllChildren();
        mStoreBuilder = std::make_unique<StreamStoreBuilder>(mStore, mRoot.get());
        mStoreBuilder->mStreams = mHandles;
        mStoreBuilder->mSamplesManager = mSamplesManager;
        const std::string extra = shared.empty() ? "" : "<sharedcomponents>" + shared + "</sharedcomponents>";
        return mStoreBuilder->BuildUI(mFolder.Write("Test_gui.xml", Description(components, actions, extra)), "", "",
                                      false, nullptr);
    }
    std::string LastError() const { return mStoreBuilder->GetLastError(); }
    template <class T = DUI::SmartComponent>
    T* Find(const std::string& name) const
    {
        return dynamic_cast<T*>(mStoreBuilder->FindComponent(name));
    }
    // A data parameter of size bytes, all 0.
    void AddDataParam(std::uint32_t id, const std::string& name, std::uint32_t size)
    {
        UiTest::StoredParam p = UiTest::NamedParam(name, 0.0f, 0.0f);
        p.mDataSize = size;
        p.mData.assign(size, 0);
        mStore.mParams[id] = p;
    }
    // A stream of rate × 0.2 values, as the instrument makes them, known by handle.
    FeedbackStream& AddStream(std::uint64_t handle, float rate)
    {
        mFeeds.push_back(std::make_unique<FeedbackStream>(static_cast<std::size_t>(rate * 0.2f) + 1, rate));
        mHandles[handle] = mFeeds.back().get();
        if (mStoreBuilder)
            mStoreBuilder->mStreams = mHandles;
        return *mFeeds.back();
    }
    // The stream parameter names the stream by its handle, and the widgets hear of it.
    void BindStream(std::uint32_t id, std::uint64_t handle)
    {
        auto& data = mStore.mParams[id].mData;
        data.assign(8, 0);
        std::memcpy(data.data(), &handle, sizeof handle);
        mStore.Announce(id);
    }
    // A path parameter's bytes: the path, padded with zeros to the parameter's size.
    void SetPath(std::uint32_t id, const std::string& path)
    {
        auto& data = mStore.mParams[id].mData;
        data.assign(path.begin(), path.end());
        data.resize(std::max<std::size_t>(data.size(), mStore.mParams[id].mDataSize), 0);
        mStore.Announce(id);
    }
    void SetFloats(std::uint32_t id, const std::vector<float>& values)
    {
        auto& data = mStore.mParams[id].mData;
        data.assign(values.size() * sizeof(float), 0);
        std::memcpy(data.data(), values.data(), data.size());
        mStore.Announce(id);
    }

    UiTest::ParamStore mStore;
    std::unique_ptr<StreamStoreBuilder> mStoreBuilder;
    std::vector<std::unique_ptr<FeedbackStream>> mFeeds;
    std::map<std::uint64_t, FeedbackStream*> mHandles;
    Norvane::JuceNorvaneLib::ISamplesManager* mSamplesManager = nullptr;
};

// count samples of offset + amplitude × sin(2π f t + phase) from sample start on, as a block.
inline std::vector<float> Sine(double frequency, double amplitude, double rate, std::size_t count,
                               std::size_t start = 0, double offset = 0.0, double phase = 0.0)
{
    std::vector<float> out(count);
    for (std::size_t i = 0; i < count; ++i)
        out[i] = static_cast<float>(
            offset + amplitude * std::sin(2.0 * std::numbers::pi * frequency * static_cast<double>(start + i) / rate + phase));
    return out;
}

// How far a picture drawn through OpenGL lies from the toolkit's one of the same widget, channel by
// channel (red, green, blue): the toolkit's over opaque black, the frame read back from OpenGL as it
// is (cleared to opaque black, its alpha channel is what blending left there, not coverage). Both
// are compared through a 3 x 3 box blur: the toolkit spreads a line at a fractional position over
// two pixels where OpenGL lights one, which the blur evens out; a misplaced, missing or wrongly
// coloured shape still shows.
struct PictureDifference
{
    // Pixels where some channel differs by more than the threshold, as a fraction of all.
    double mFarFraction = 1.0;
    // The mean of the largest channel difference of every pixel (0..255).
    double mMean = 255.0;
    // Pixels lit (some channel above 0x40, before the blur) in each picture: a blank pair agrees
    // trivially.
    int mLitA = 0;
    int mLitB = 0;
};

inline PictureDifference ComparePictures(const juce::Image& toolkit, const juce::Image& openGL, int threshold)
{
    PictureDifference d;
    const int w = toolkit.getWidth();
    const int h = toolkit.getHeight();
    if (toolkit.getBounds() != openGL.getBounds() || w == 0 || h == 0)
        return d;
    // Red, green and blue of every pixel, row by row.
    const auto channels = [w, h](const juce::Image& image, bool overBlack) {
        std::vector<std::array<float, 3>> out(static_cast<std::size_t>(w * h));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
            {
                juce::Colour c = image.getPixelAt(x, y);
                c = overBlack ? juce::Colours::black.overlaidWith(c) : c.withAlpha(static_cast<juce::uint8>(255));
                out[static_cast<std::size_t>(y * w + x)] = {static_cast<float>(c.getRed()),
                                                            static_cast<float>(c.getGreen()),
                                                            static_cast<float>(c.getBlue())};
            }
        return out;
    };
    const auto blurred = [w, h](const std::vector<std::array<float, 3>>& in, int x, int y, int channel) {
        float sum = 0.0f;
        int n = 0;
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (x + dx >= 0 && x + dx < w && y + dy >= 0 && y + dy < h)
                {
                    sum += in[static_cast<std::size_t>((y + dy) * w + x + dx)][static_cast<std::size_t>(channel)];
                    ++n;
                }
        return sum / static_cast<float>(n);
    };
    const auto a = channels(toolkit, true);
    const auto b = channels(openGL, false);
    long far = 0;
    double sum = 0.0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            float diff = 0.0f;
            for (int c = 0; c < 3; ++c)
                diff = std::max(diff, std::abs(blurred(a, x, y, c) - blurred(b, x, y, c)));
            far += diff > static_cast<float>(threshold) ? 1 : 0;
            sum += diff;
            const auto lit = [&](const std::array<float, 3>& p) { return std::max({p[0], p[1], p[2]}) > 64.0f; };
            d.mLitA += lit(a[static_cast<std::size_t>(y * w + x)]) ? 1 : 0;
            d.mLitB += lit(b[static_cast<std::size_t>(y * w + x)]) ? 1 : 0;
        }
    const double pixels = static_cast<double>(w) * h;
    d.mFarFraction = static_cast<double>(far) / pixels;
    d.mMean = sum / pixels;
    return d;
}

} // namespace VisualizersTest
