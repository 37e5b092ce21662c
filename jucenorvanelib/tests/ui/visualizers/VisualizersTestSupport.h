#pragma once

// What the visualizer tests share: the interface builder over a parameter store that, like the
// instrument's own, resolves stream parameters to live feedback streams by handle; signals
// written into those streams as the audio thread writes them.

#include "Samples/ISamplesManager.h"
#include "Streams/FeedbackStream.h"
#include "Widgets/Visualizers/StreamSource.h"

#include "ui/listsmeters/ListsMetersTestSupport.h"

#include <algorithm>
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
// is (cleared to opaque black, its alpha channel is what blending left there, not coverage).
struct PictureDifference
{
    // Pixels where some channel differs by more than the threshold, as a fraction of all.
    double mFarFraction = 1.0;
    // The mean of the largest channel difference of every pixel (0..255).
    double mMean = 255.0;
    // Pixels lit (some channel above 0x40) in each picture: a blank pair agrees trivially.
    int mLitA = 0;
    int mLitB = 0;
};

inline PictureDifference ComparePictures(const juce::Image& toolkit, const juce::Image& openGL, int threshold)
{
    PictureDifference d;
    const juce::Image& a = toolkit;
    const juce::Image& b = openGL;
    if (a.getBounds() != b.getBounds() || a.getWidth() == 0 || a.getHeight() == 0)
        return d;
    const auto onBlack = [](juce::Colour c) { return juce::Colours::black.overlaidWith(c); };
    long far = 0;
    double sum = 0.0;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
        {
            const juce::Colour p = onBlack(a.getPixelAt(x, y));
            const juce::Colour q = b.getPixelAt(x, y).withAlpha(static_cast<juce::uint8>(255));
            const int diff = std::max({std::abs(p.getRed() - q.getRed()), std::abs(p.getGreen() - q.getGreen()),
                                       std::abs(p.getBlue() - q.getBlue())});
            far += diff > threshold ? 1 : 0;
            sum += diff;
            const auto lit = [](juce::Colour c) { return std::max({c.getRed(), c.getGreen(), c.getBlue()}) > 0x40; };
            d.mLitA += lit(p) ? 1 : 0;
            d.mLitB += lit(q) ? 1 : 0;
        }
    const double pixels = static_cast<double>(a.getWidth()) * a.getHeight();
    d.mFarFraction = static_cast<double>(far) / pixels;
    d.mMean = sum / pixels;
    return d;
}

} // namespace VisualizersTest
