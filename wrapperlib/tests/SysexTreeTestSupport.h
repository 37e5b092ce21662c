#pragma once

// A hardware state manager with a controller-screen tree built from a description text, over a
// host that keeps what the tree writes into "Hardware Display" (the bytes the output action sends).

#include "RecordingMidiPort.h"
#include "ScopedMessageManager.h"
#include "TempFolder.h"

#include "MidiOut/Controllers/MidiControllerBrowser.h"
#include "MidiOut/Controllers/SysexShared.h"
#include "MidiOut/OutputHWManager.h"
#include "Params/ParameterDescriptor.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace SysexTreeTest {

using namespace Norvane::WrapperLib;

// Writes to this id are kept as display bytes and all others as instrument values, so an
// instrument parameter in a test must use another number, as VOLUME_VCA1 does with 10.
constexpr ParamId kDisplayParam = 9;

class ScreenHost final : public IOutputHWHost
{
public:
    // The length set here limits one message: of 1500 bytes sent by a component, the first 1024
    // arrive.
    ScreenHost() { mDisplay.mDefaultValue.SetData(nullptr, 1024); }
    std::optional<ParamId> GetFrameworkParamId(std::int32_t index) const override
    {
        return index == 9 ? std::optional<ParamId>(kDisplayParam) : std::nullopt;
    }
    std::optional<ParamId> GetDescribedParamId(std::int32_t) const override { return std::nullopt; }
    const ParameterDescriptor* GetDescriptor(ParamId id) const override
    {
        // Tested before the map, so an entry in mDescriptors cannot replace the display's
        // descriptor. Pointers into the map survive later insertions, but not the removal of their
        // entry.
        if (id == kDisplayParam)
            return &mDisplay;
        const auto found = mDescriptors.find(id);
        return found == mDescriptors.end() ? nullptr : &found->second;
    }
    std::optional<ParamValue> GetParamValue(std::uint32_t id) const override
    {
        const auto found = mValues.find(id);
        return ParamValue(found == mValues.end() ? 0.0f : found->second);
    }
    void SetHardwareParam(ParamId id, const ParamValue& value) override
    {
        if (id != kDisplayParam)
        {
            // The value is stored so that a later read returns it, while mWrites keeps each write
            // in order, repeated values included.
            mValues[id] = value.GetFloat();
            mWrites.emplace_back(id, value.GetFloat());
            return;
        }
        // The bytes are copied into the record, which therefore does not depend on the value after
        // the call.
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(value.GetData());
        mSent.emplace_back(bytes, bytes + value.GetLength());
    }
    std::uint32_t GetParamSlot(ParamId id) const override
    {
        const auto found = mSlots.find(id);
        return found == mSlots.end() ? 0 : found->second;
    }
    void StepParamByEncoder(ParamId id, std::int32_t steps, float) override { mSteps.emplace_back(id, steps); }
    ParamId GetParamIdFromName(const std::string& name) const override
    {
        const auto found = mParamIds.find(name);
        return found == mParamIds.end() ? kNoParamId : found->second;
    }
    std::string GetCurrentControllerName() const override { return "Tonedeck Quenby mk3"; }
    std::uint32_t GetCurrentControllerFlags() const override { return 1; }
    bool CanUndo() const override { return false; }
    bool CanRedo() const override { return false; }
    std::optional<HardwarePreset> GetCurrentPreset() const override { return mCurrentPreset; }
    bool IsCurrentPresetModified() const override { return false; }
    bool CanSaveCurrentPreset() const override { return false; }
    IHardwareBrowser* GetHardwareBrowser() override { return mBrowser; }
    void ToggleCurrentPresetLiked() override {}
    void BrowseFilterFromHardware(int, float) override {}
    void ValidateFilterFromHardware(bool) override {}
    void Announce(const std::string&) override {}
    void SelectSlotFromHardware(int page, int slot) override { mSlotSelections.emplace_back(page, slot); }
    void SetHardwareDisplayText(const std::string&) override {}
    bool IsMakerStandalone() const override { return false; }
    void SendSoftDisconnectIfUnlocked() override {}

    // The messages written since the last call, as hex text.
    std::vector<std::string> TakeSent()
    {
        std::vector<std::string> hex;
        for (const auto& message : mSent)
            hex.push_back(TestSupport::Hex(message));
        mSent.clear();
        return hex;
    }

    std::vector<std::vector<std::uint8_t>> mSent;
    std::vector<std::pair<int, int>> mSlotSelections;
    // The instrument's parameters as the screens read and write them (0 until written).
    std::map<ParamId, float> mValues;
    std::vector<std::pair<ParamId, float>> mWrites;
    std::vector<std::pair<ParamId, std::int32_t>> mSteps;
    // Not owned. While it is null, browser states that need the preset browser are refused.
    IHardwareBrowser* mBrowser = nullptr;
    std::optional<HardwarePreset> mCurrentPreset;
    // Parameters a read-out may show, and the slot of each (0 when not listed).
    std::map<ParamId, ParameterDescriptor> mDescriptors;
    std::map<ParamId, std::uint32_t> mSlots;
    // The instrument's parameters the descriptions bind buttons to.
    std::map<std::string, ParamId> mParamIds{{"VOLUME_VCA1", 10}};

private:
    ParameterDescriptor mDisplay;
};

// The tree of "<name>-generated.xml" in a folder of its own; timers driven by hand.
class TreeFixture
{
public:
    TreeFixture()
    {
        OutputHWManagerOptions options;
        options.mHost = &mHost;
        // Time stands still at the clock's epoch until a test moves mNow, so nothing depends on
        // how fast the test runs.
        options.mTimers.mClock = [this] { return mNow; };
        options.mTimers.mUseToolkitTimer = false;
        options.mFindResource = [this](const std::string& relative) -> std::optional<std::string> {
            const auto path = mFolder.Path() / relative;
            // An absent file is reported as no resource, which the manager treats as a controller
            // without a description and not as an error.
            if (!std::filesystem::exists(path))
                return std::nullopt;
            return path.string();
        };
        mManager = std::make_unique<OutputHWManager>(std::move(options));
    }

    void WriteDescription(const std::string& name, const std::string& text)
    {
        mFolder.Write("controllers/browser/" + name + "-generated.xml", text);
    }
    bool Build(const std::string& text, const std::string& name = "TD3")
    {
        WriteDescription(name, text);
        // Passing true forces a reload, so a test can build several descriptions one after
        // another; with false an already built tree would be kept.
        return mManager->BuildSysexBrowser(name, true);
    }
    SysexComponent& Component(const std::string& name) const
    {
        // Throws with the name instead of returning null, so a misspelt component fails the test
        // with a readable message.
        SysexComponent* component = mManager->GetSysexShared()->FindComponent(name);
        if (component == nullptr)
            throw std::runtime_error("no component " + name);
        return *component;
    }
    template <class T>
    T& As(const std::string& name) const
    {
        // A component of another type makes the reference cast throw std::bad_cast.
        return dynamic_cast<T&>(Component(name));
    }
    // Needs a successful build first, since the manager has no screen component without a tree.
    MidiControllerBrowser& Browser() const { return *mManager->GetScreenComponent(); }

    // First, so that it outlives the manager and its screens.
    TestSupport::ScopedMessageManager mMessageManager;
    TestSupport::TempFolder mFolder;
    ScreenHost mHost;
    std::chrono::steady_clock::time_point mNow{};
    std::unique_ptr<OutputHWManager> mManager;
};

// A description: the given components under one browser, and the given actions.
inline std::string Description(const std::string& components, const std::string& actions = {},
                               const std::string& constants = {})
{
    // The browser is always titled "Browser", the name under which tests and actions refer to it.
    // Omitted actions or constants leave empty elements.
    return "<rootnode><constants>" + constants + "</constants><syxcomponents>"
           "<td3_browser title=\"Browser\">" + components + "</td3_browser></syxcomponents><actions>" + actions +
           "</actions></rootnode>";
}

} // namespace SysexTreeTest
