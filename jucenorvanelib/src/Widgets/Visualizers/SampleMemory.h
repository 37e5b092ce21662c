#pragma once

#include "AudioFile/SoundFile.h"
#include "DeclarativeUI/Builder/SharedSampleMemory.h"
#include "DeclarativeUI/IViewControlled.h"

#include <rapidxml/rapidxml.hpp>

#include <boost/signals2.hpp>

#include <cstdint>
#include <limits>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace Norvane::JuceNorvaneLib::DeclarativeUI {
class SShared;
class SmartComponent;
}

namespace Norvane::JuceNorvaneLib::Dialogs {
class MessagePopup;
}

namespace Norvane::JuceNorvaneLib::Widgets {

// The decoded audio of one sample slot.
struct LoadedSample
{
    enum Mode : std::int32_t
    {
        Empty = 0,
        Mono = 1,
        Stereo = 2,
    };
    std::int32_t mChannelMode = Empty;
    float mSampleRate = 44100.0f;
    std::uint64_t mFrameCount = 0;
    std::vector<float> mFirst;
    std::vector<float> mSecond;
};

// A shared memory of decoded samples ("multi_sample_memory"): one slot per sample-path data
// parameter ("sample-path-1", "sample-path-2", ...). A path written into the parameter is read
// (mono or stereo, at most "max-duration" ms) and the slot's listeners are told; several views
// show the same sample without each reading the file. An unreadable file leaves the slot as it
// was and is reported in the shared "MessagePopup".
//
// Thread: the message thread; views drawn on the render thread read the samples only while the
// render thread holds the message manager's lock.
class MultiSampleMemory : public DeclarativeUI::SharedSampleMemory, public DeclarativeUI::IViewControlled
{
public:
    static constexpr std::uint64_t kAllSlots = std::numeric_limits<std::uint64_t>::max();
    static constexpr std::uint64_t kDefaultMaxDurationMs = 60000;
    static constexpr std::uint64_t kMinLengthMs = 1;

    class Listener
    {
    public:
        virtual ~Listener();
        virtual void OnSampleChanged(std::uint64_t slot) = 0;
        virtual void OnMemoryDestroyed() = 0;

        std::uint64_t mListenSlot = kAllSlots;
        MultiSampleMemory* mMemory = nullptr;
    };

    struct Settings
    {
        std::string mName;
        int mMemoryIndex = 0;
        std::uint64_t mMaxDurationMs = kDefaultMaxDurationMs;
    };

    // Throws CException when a sample-path parameter is not a data parameter.
    MultiSampleMemory(const Settings& settings, DeclarativeUI::IParameterControllerGenerator* generator,
                      const std::vector<std::uint32_t>& paramIds, std::vector<std::uint32_t> samplePathIds,
                      DeclarativeUI::SmartComponent* owner);
    ~MultiSampleMemory() override;

    // Throws CException for a declaration without a sample path (and the reader's errors).
    static std::unique_ptr<MultiSampleMemory> Create(const rapidxml::xml_node<>& node, DeclarativeUI::SShared& shared);
    // The "listen-slot" of a view's element: "all" or an expression over the constants.
    static std::uint64_t ReadListenSlot(const rapidxml::xml_node<>& node, DeclarativeUI::SShared& shared);

    virtual const LoadedSample* GetSample(std::uint64_t slot) const;
    virtual bool IsSlotEmpty(std::uint64_t slot) const;
    std::string_view GetSamplePath(std::uint64_t slot) const;
    virtual bool LoadSlot(std::uint64_t slot, const std::string& path);
    virtual bool UnloadSlot(std::uint64_t slot);
    // Reads path into target (written only on success); false with the reason in error.
    bool ReadSampleFile(const std::string& path, LoadedSample& target, std::string& error);
    static LoadedSample MakeEmptySample() { return {}; }

    void AddListener(Listener* listener, std::uint64_t slot);
    void RemoveListener(Listener* listener, std::uint64_t slot);

    void OnParamValueChanged(std::uint32_t paramId) override;

    std::uint64_t GetSlotCount() const { return mSlots.size(); }
    std::uint64_t GetMaxDurationMs() const { return mMaxDurationMs; }
    // The last error shown (or that would have been shown without a popup).
    const std::string& GetLastError() const { return mLastError; }

protected:
    struct Slot
    {
        std::set<Listener*> mListeners;
        LoadedSample mSample;
        std::string mPath;
    };
    // The slot of a sample-path parameter; the slot count when it is none.
    std::uint64_t SlotOf(std::uint32_t paramId) const;
    void Notify(std::uint64_t slot);
    void ShowError(const std::string& text);

    std::vector<Slot> mSlots;

private:
    std::vector<std::uint32_t> mSamplePathIds;
    std::uint64_t mMaxDurationMs;
    SoundFile mFile;
    DeclarativeUI::SmartComponent* mOwner;
    Dialogs::MessagePopup* mPopup = nullptr;
    std::string mLastError;
    boost::signals2::signal<void(int, int)> mHasSampleInSlot;
};

// The sample memory that holds one slot's audio ("swappable_sample_memory"): the one chosen by its
// "selected-slot" parameter; choosing another frees the previous audio and reads the new one.
class SwappableSampleMemory : public MultiSampleMemory
{
public:
    SwappableSampleMemory(const Settings& settings, DeclarativeUI::IParameterControllerGenerator* generator,
                          const std::vector<std::uint32_t>& paramIds, std::vector<std::uint32_t> samplePathIds,
                          DeclarativeUI::SmartComponent* owner, std::uint32_t selectedSlotId);

    // Throws CException without a sample path or a "selected-slot" parameter.
    static std::unique_ptr<SwappableSampleMemory> Create(const rapidxml::xml_node<>& node,
                                                         DeclarativeUI::SShared& shared);

    const LoadedSample* GetSample(std::uint64_t slot) const override;
    bool IsSlotEmpty(std::uint64_t slot) const override;
    bool LoadSlot(std::uint64_t slot, const std::string& path) override;
    bool UnloadSlot(std::uint64_t slot) override;
    void OnParamValueChanged(std::uint32_t paramId) override;

    std::uint64_t GetSelectedSlot() const { return mSelected; }

private:
    std::uint64_t mSelected = 0;
    std::uint32_t mSelectedSlotId;
};

} // namespace Norvane::JuceNorvaneLib::Widgets
