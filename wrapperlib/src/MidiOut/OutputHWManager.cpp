#include "MidiOut/OutputHWManager.h"

#include "MidiOut/ControllerDefinition.h"
#include "MidiOut/Controllers/ControllerEvent.h"
#include "MidiOut/Controllers/MidiControllerBrowser.h"
#include "MidiOut/Controllers/SysexShared.h"
#include "MidiOut/Controllers/SysexUIBuilder.h"
#include "MidiOut/ScreenMessage.h"
#include "Params/ParameterDescriptor.h"

#include "CLog.h"
#include "CSingleton.h"
#include "Resources.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <exception>
#include <stdexcept>

namespace Norvane::WrapperLib {

namespace {

CLog& Log()
{
    return CSingleton<CLog>::GetInstance();
}

// Slot 0's framework parameters.
namespace Framework {
constexpr std::int32_t HardwareDisplay = 9;
constexpr std::int32_t HardwareReceiveSoftConnect = 21;
constexpr std::int32_t HardwareSendSoftConnect = 22;
} // namespace Framework

// Slot 0's parameters the description declares.
namespace Described {
constexpr std::int32_t MapControllerTab = 13;
constexpr std::int32_t Slot1LowNote = 29;
constexpr std::int32_t Slot1HighNote = 30;
constexpr std::int32_t Slot1MidiChannel = 31;
constexpr std::int32_t Slot1Transpose = 32;
constexpr std::int32_t Slot1TransposeOctave = 33;
constexpr std::int32_t Slot2LowNote = 34;
constexpr std::int32_t Slot2HighNote = 35;
constexpr std::int32_t Slot2MidiChannel = 36;
constexpr std::int32_t Slot2Transpose = 37;
constexpr std::int32_t Slot2TransposeOctave = 38;
constexpr std::int32_t SplitPointMode = 40;
constexpr std::int32_t HardwarePartLEDControl = 51;
constexpr std::int32_t HardwareDisplayLEDControl1 = 52;
constexpr std::int32_t HardwareSaveLEDControl = 57;
constexpr std::int32_t HardwareUndoLEDControl = 58;
constexpr std::int32_t HardwareRedoLEDControl = 59;
constexpr std::int32_t ControlPartShortcuts = 60;
constexpr std::int32_t HWOctaveMinusLEDColor = 61;
constexpr std::int32_t HWOctavePlusLEDColor = 62;
constexpr std::int32_t HWTransposeMinusLEDColor = 63;
constexpr std::int32_t HWTransposePlusLEDColor = 64;
} // namespace Described

constexpr const char* kTDE3Name = "Tonedeck Quenby mk3";
constexpr const char* kPalmkeys3Name = "Palmkeys 3";
constexpr const char* kTonedeckMk3Name = "Tonedeck mk3";
constexpr const char* kNoBrowser = "The preset Browser Controller hasn't been created yet";
// The name of the top of the hardware's tree of filter lists.
constexpr const char* kTopFilterList = "Root";

// Controllers whose movement never pops up on the hardware screen: the modulation wheel,
// expression, the pedals and pitch bend.
constexpr std::array<std::int32_t, 7> kSilentControls = {1, 11, 64, 66, 67, 68, 129};

std::size_t Utf8Length(const std::string& text)
{
    return static_cast<std::size_t>(
        std::count_if(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

// The first `count` characters, never splitting one.
std::string Utf8Prefix(const std::string& text, std::size_t count)
{
    std::size_t seen = 0;
    for (std::size_t i = 0; i < text.size(); ++i)
    {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80)
            continue;
        if (seen == count)
            return text.substr(0, i);
        ++seen;
    }
    return text;
}

// A unit that picks its scale by the value ("s-ms", "ms-s", with or without a precision) is named
// on the hardware by the unit the value is given in: the screen shows the number as it stands.
std::string HardwareUnit(const std::string& unit)
{
    if (unit.starts_with("s-ms"))
        return "s";
    if (unit.starts_with("ms-s"))
        return "ms";
    return unit;
}

std::int32_t Trunc127(float value)
{
    if (!std::isfinite(value))
        return 0;
    return std::clamp(static_cast<std::int32_t>(value * 127.0f), 0, 127);
}

} // namespace

OutputHWManager::OutputHWManager(OutputHWManagerOptions options)
    : mHost(*options.mHost),
      mTimers(std::move(options.mTimers), [this](int id) { OnTimer(id); }),
      mFindResource(std::move(options.mFindResource)),
      mBrowser(*this)
{
    mLastAnnouncement = mTimers.Now();
    if (std::optional<HardwarePreset> current = mHost.GetCurrentPreset())
        mShownPreset = std::move(*current);
}

OutputHWManager::~OutputHWManager()
{
    mTimers.StopAll();
    mSysexShared.reset();
    mScreenComponent = nullptr;
    mRootComponent.reset();
}

// ---- the controller-screen tree

namespace {

std::optional<std::string> FindWithResources(const std::string& fileName)
{
    std::string path;
    if (!Resources::GetInstance().GetFilePath(fileName, path, false, false))
        return std::nullopt;
    return path;
}

} // namespace

bool OutputHWManager::BuildSysexBrowser(const std::string& name, bool reload)
{
    std::string fileName = name;
    if (reload && mRootComponent)
        fileName = mRootComponent->GetName();
    if (mRootComponent && mRootComponent->GetName() == name && !reload)
        return true;

    mScreenComponent = nullptr;
    const std::string relative = "controllers/browser/" + fileName + "-generated.xml";
    const std::optional<std::string> path = mFindResource ? mFindResource(relative) : FindWithResources(relative);
    const auto dropTree = [this] {
        mScreenComponent = nullptr;
        mSysexShared.reset();
        mRootComponent.reset();
    };
    if (!path)
    {
        dropTree();
        return true;
    }
    // The old tree goes first, its context after it.
    mRootComponent = std::make_unique<SysexComponent>(fileName);
    mSysexShared = std::make_unique<SysexShared>(*this, *mRootComponent);
    if (!SysexUIBuilder(*mSysexShared).BuildSysexBrowserFromFile(*path))
    {
        dropTree();
        return false;
    }
    if (mScreenComponent == nullptr)
    {
        NORVANE_LOG("controllers", CLog::Error, ": Midi Controller Browser not created");
        dropTree();
        return false;
    }
    return true;
}

bool OutputHWManager::DispatchControllerEvent(const ControllerEvent& event)
{
    // Only the browser's subtree speaks with the controller, so only it hears the controller.
    if (mScreenComponent == nullptr)
        return false;
    try
    {
        return mScreenComponent->OfferControllerEvent(event);
    }
    catch (const std::exception& e)
    {
        NORVANE_LOG("controllers", CLog::Error, "controller event ", event.mKind, ": ", e.what());
    }
    return true;
}

void OutputHWManager::SetLikedFilter(bool liked)
{
    IHardwareBrowser& browser = RequireBrowser();
    const bool opened = liked ? browser.ShowLikedPresets() : browser.EnterExploreFromHome();
    // The pages live in the editor: while it is closed there is nothing to show them in.
    if (!opened)
        NORVANE_LOG("controllers", CLog::Info, "OutputHWManager - no browser page to open the ",
                    liked ? "liked" : "explore", " page in");
}

void OutputHWManager::SelectHotswappedSlot(int slot)
{
    mHost.SelectSlotFromHardware(slot, slot);
}

void OutputHWManager::LoadFirstResult()
{
    RequireBrowser().LoadFirstResult();
}

// ---- identification

bool OutputHWManager::IsTDE3() const
{
    return mHost.GetCurrentControllerName() == kTDE3Name;
}

bool OutputHWManager::IsPalmkeys3() const
{
    return mHost.GetCurrentControllerName() == kPalmkeys3Name;
}

bool OutputHWManager::IsTonedeckMk3() const
{
    return mHost.GetCurrentControllerName() == kTonedeckMk3Name;
}

bool OutputHWManager::CanSelectFilteringMode() const
{
    return (mHost.GetCurrentControllerFlags() & ControllerFlags::CanSelectFilteringMode) != 0;
}

// ---- parameters

std::optional<ParamId> OutputHWManager::Framework(std::int32_t index) const
{
    return mHost.GetFrameworkParamId(index);
}

std::optional<ParamId> OutputHWManager::Described(std::int32_t index) const
{
    return mHost.GetDescribedParamId(index);
}

void OutputHWManager::WriteFloat(std::optional<ParamId> id, float value)
{
    if (id)
        mHost.SetHardwareParam(*id, ParamValue(value));
}

float OutputHWManager::ReadFloat(std::optional<ParamId> id) const
{
    if (!id)
        return 0.0f;
    const std::optional<ParamValue> value = mHost.GetParamValue(*id);
    // A data value logs the misuse itself and reads as 0.
    return value ? value->GetFloat() : 0.0f;
}

std::size_t OutputHWManager::ItemCount(ParamId id) const
{
    const ParameterDescriptor* descriptor = mHost.GetDescriptor(id);
    return descriptor != nullptr && descriptor->mItemList != nullptr ? descriptor->mItemList->mTexts.size() : 0;
}

IHardwareBrowser* OutputHWManager::Browser() const
{
    return mHost.GetHardwareBrowser();
}

IHardwareBrowser& OutputHWManager::RequireBrowser() const
{
    IHardwareBrowser* browser = mHost.GetHardwareBrowser();
    if (browser == nullptr)
        throw std::runtime_error(kNoBrowser);
    return *browser;
}

// ---- the screen

void OutputHWManager::WriteScreenText(const std::string& text, bool remember)
{
    const std::optional<ParamId> id = Framework(Framework::HardwareDisplay);
    if (!id)
        return;
    if (remember)
        mRememberedScreenText = text;
    std::size_t size = text.size();
    if (const ParameterDescriptor* descriptor = mHost.GetDescriptor(*id);
        descriptor != nullptr && descriptor->mDefaultValue.IsData())
        size = std::min<std::size_t>(size, descriptor->mDefaultValue.GetLength());
    ParamValue value;
    value.SetData(text.data(), size);
    mHost.SetHardwareParam(*id, value);
}

void OutputHWManager::SendTDE3Screen(const std::string& main, const std::string& header, const std::string& buttons)
{
    mTDE3Main = main;
    mTDE3Header = header;
    mTDE3Buttons = buttons;
    // Screens that follow each other faster than the controller draws are sent as the last one.
    if (mTimers.IsRunning(kTDE3Send))
    {
        mTDE3SendPending = true;
        return;
    }
    for (const std::string* message : {&mTDE3Main, &mTDE3Header, &mTDE3Buttons})
        if (!message->empty())
            WriteScreenText(*message, false);
    mTimers.Start(kTDE3Send, kSendIntervalMs);
}

bool OutputHWManager::SendsReadOutForControl() const
{
    return std::find(kSilentControls.begin(), kSilentControls.end(), mControlNumber) == kSilentControls.end();
}

std::string OutputHWManager::ParameterValueText(const ParameterDescriptor& descriptor, float value) const
{
    if (descriptor.mItemList != nullptr && !descriptor.mItemList->mTexts.empty())
    {
        const auto n = static_cast<std::int64_t>(descriptor.mItemList->mTexts.size());
        const std::int64_t index =
            std::isfinite(value) ? std::clamp<std::int64_t>(static_cast<std::int64_t>(static_cast<float>(n) * value), 0, n - 1) : 0;
        return descriptor.mItemList->mTexts[static_cast<std::size_t>(index)];
    }
    std::string text =
        FormatParamValue(descriptor, ParamValue(std::clamp(std::isfinite(value) ? value : 0.0f, 0.0f, 1.0f)), false);
    if (const std::string unit = HardwareUnit(descriptor.unit); !unit.empty())
        text += " " + unit;
    return text;
}

void OutputHWManager::ShowParameterValue(ParamId paramId, std::int32_t controlNumber, bool altMessageType,
                                         bool applied, float value)
{
    // A second control moved within the lock-out of the first is not shown.
    if (mTimers.IsRunning(kLockOut))
    {
        if (paramId != mShownParamId)
            return;
    }
    else
        mTimers.Start(kLockOut, kLockOutMs);
    mControlNumber = controlNumber;
    mAltMessageType = altMessageType;
    mShownParamId = paramId;
    if (!ResolveReadOut(paramId, applied, value))
        return;
    if (!applied)
        mParamValueText += "*";
    BuildParameterScreen();

    if (!mTimers.IsRunning(kRepeatFirst) && !mTimers.IsRunning(kRepeat))
    {
        if (SendsReadOutForControl())
            SendReadOut();
        mTimers.Start(kRepeatFirst, kSendIntervalMs);
    }
    if (mTooltipTextParamId != kNoParamId)
        mTimers.Start(kTooltipRepeat, kTooltipRepeatMs);
    mTimers.Start(kReadOutOver, kReadOutMs);
}

bool OutputHWManager::ResolveReadOut(ParamId paramId, bool applied, float value)
{
    // A macro or a hardware-mapped control shows what it drives, under the name its mapping goes
    // by; one that drives nothing says so, with its own position.
    constexpr int kMaxMappingDepth = 8;
    std::optional<std::string> mappedName;
    ParamId shown = paramId;
    float shownValue = value;
    for (int depth = 0; depth < kMaxMappingDepth; ++depth)
    {
        std::optional<IOutputHWHost::MappedControl> mapped = mHost.ResolveMappedControl(shown, shownValue);
        if (!mapped)
            break;
        mappedName = std::move(mapped->mName);
        if (!mapped->mDestination)
        {
            mTooltipTextParamId = kNoParamId;
            mReadOutParamId = paramId;
            mShownValue = value;
            SetParamName("Unassigned");
            mParamValueText = std::to_string(Trunc127(value));
            return true;
        }
        shown = *mapped->mDestination;
        shownValue = mapped->mDestinationValue;
    }

    const ParameterDescriptor* descriptor = mHost.GetDescriptor(shown);
    if (descriptor == nullptr)
        return false;
    // The parts' parameters, and those of the main slot its state keeps: nothing else is shown.
    const std::uint32_t slot = mHost.GetParamSlot(shown);
    const bool shownSlot = slot == 1 || slot == 2 || (slot == 0 && descriptor->HasFlag(ParamFlags::SavedInState));
    if (!shownSlot)
        return false;
    mReadOutParamId = shown;
    mShownValue = shownValue;
    std::string name = mappedName && !mappedName->empty()
                           ? *mappedName
                           : descriptor->display_name.empty() ? descriptor->name : descriptor->display_name;
    SetParamName(std::move(name));

    mTooltipTextParamId = kNoParamId;
    if (std::string text = ParameterValueText(*descriptor, shownValue); !text.empty())
        mParamValueText = std::move(text);
    // A value the parameter has not taken is not the engine's to word.
    const bool listed = descriptor->mItemList != nullptr && !descriptor->mItemList->mTexts.empty();
    if (applied && !listed)
        RequestTooltipText(shown);
    return true;
}

void OutputHWManager::SetParamName(std::string name)
{
    name.erase(std::remove(name.begin(), name.end(), '\0'), name.end());
    if (name == mParamName)
        return;
    mParamName = std::move(name);
    mNameChanged = true;
}

// The engine words many values better than the description can (note names, tempo ratios): it is
// asked, and its answer replaces the description's wording once it comes.
void OutputHWManager::RequestTooltipText(ParamId shown)
{
    const std::int32_t number = mHost.GetTooltipNumber(shown);
    const ParamId update = mHost.GetParamIdFromName("TOOLTIP_UPDATE");
    if (number < 0 || update == kNoParamId)
        return;
    const ParamId text = mHost.GetParamIdFromName("TOOLTIP_TEXT");
    if (text != kNoParamId && number != mTooltipRequest)
        mTooltipTextAtRequest = ReadText(text);
    mTooltipUpdateParamId = update;
    mTooltipRequest = number;
    mHost.SetHardwareParam(update, ParamValue(static_cast<float>(number)));
    mTooltipTextParamId = text;
}

std::optional<std::string> OutputHWManager::TakeTooltipText()
{
    mHost.SetHardwareParam(mTooltipUpdateParamId, ParamValue(static_cast<float>(mTooltipRequest)));
    std::string text = ReadText(mTooltipTextParamId);
    // The engine words only some parameters and otherwise leaves the text of the last one it
    // worded: the text answers this request once it changed after it was made.
    if (text != mTooltipTextAtRequest)
        mTooltipTextOwner = mTooltipRequest;
    if (mTooltipTextOwner != mTooltipRequest || text.empty())
        return std::nullopt;
    mTooltipTextAtRequest = text;
    return text;
}

std::string OutputHWManager::ReadText(ParamId id) const
{
    const std::optional<ParamValue> value = mHost.GetParamValue(id);
    if (!value || !value->IsData() || value->GetData() == nullptr)
        return {};
    const char* bytes = reinterpret_cast<const char*>(value->GetData());
    return std::string(bytes, std::find(bytes, bytes + value->GetLength(), '\0'));
}

void OutputHWManager::BuildParameterScreen()
{
    if (IsTDE3())
        BuildTDE3ParameterScreen();
    else
        BuildGenericParameterScreen();
}

void OutputHWManager::BuildTDE3ParameterScreen()
{
    if (mParamValueText.empty())
        return;
    std::string name = mParamName;
    if (Utf8Length(name) >= kMaxTDE3NameLength)
        name = Utf8Prefix(name, kMaxTDE3NameLength - 1) + "...";
    const ScreenMessage::Fields fields = {
        {1, name}, {2, mParamValueText}, {3, ScreenMessage::CodeField(static_cast<std::uint8_t>(Trunc127(mShownValue)))}};
    mParameterScreenText =
        ScreenMessage::Typed(mAltMessageType ? ScreenMessage::kReadOutAlt : ScreenMessage::kReadOut, fields, true);
}

void OutputHWManager::BuildGenericParameterScreen()
{
    if (mParamValueText.empty())
        return;
    ScreenMessage::Fields fields = {{1, mParamName}, {2, mParamValueText}, {3, ""}};
    std::string control = "c";
    control.push_back(static_cast<char>(mControlNumber));
    control.push_back(static_cast<char>(Trunc127(mShownValue)));
    control.push_back(';');
    fields[4] = control;
    mParameterScreenText = ScreenMessage::Untyped(fields);
}

// A controller-screen tree shows the read-out in its own popup; other screens take the text.
void OutputHWManager::SendReadOut()
{
    if (mScreenComponent != nullptr)
    {
        if (mParamValueText.empty())
            return;
        ControllerEvent event(ControllerEvent::kParamValue, Trunc127(mShownValue), !mAltMessageType);
        event.mText = mParamName;
        event.mSecondText = mParamValueText;
        DispatchControllerEvent(event);
    }
    else if (!mParameterScreenText.empty())
        WriteScreenText(mParameterScreenText, false);
}

void OutputHWManager::RepeatStep(bool repeat)
{
    if (mTooltipTextParamId != kNoParamId && mShownParamId != kNoParamId)
    {
        if (std::optional<std::string> text = TakeTooltipText())
        {
            mParamValueText = std::move(*text);
            // A parameter moved directly is read again; what a mapping drives keeps its value.
            if (mReadOutParamId == mShownParamId)
                mShownValue = ReadFloat(mReadOutParamId);
            BuildParameterScreen();
        }
        if (mTimers.IsRunning(kTooltipRepeat))
            repeat = true;
    }
    if (SendsReadOutForControl())
        SendReadOut();
    mHost.SetHardwareDisplayText(mParamName + " " + mParamValueText);
    // A screen reader says the name when it is new (or after a pause), then only the values.
    if (mHost.GetCurrentPreset())
    {
        const auto now = mTimers.Now();
        const auto since = now - mLastAnnouncement;
        if (mNameChanged || since > std::chrono::milliseconds(2000))
        {
            mHost.Announce(mParamName);
            mNameChanged = false;
            mLastAnnouncement = now;
        }
        else if (since > std::chrono::milliseconds(300) && !mParamValueText.empty())
        {
            mHost.Announce(mParamValueText);
            mLastAnnouncement = now;
        }
    }
    if (repeat)
        mTimers.Start(kRepeat, kSendIntervalMs);
}

void OutputHWManager::OnTimer(int id)
{
    // A timer callback of the message loop: nothing may leave it.
    try
    {
        switch (id)
        {
        case kReadOutOver:
            // The screens built from the controller's description show again what they held.
            if (mScreenComponent != nullptr)
                mScreenComponent->Display(true);
            else if (IsTDE3())
            {
                for (const std::string* message : {&mTDE3Main, &mTDE3Header, &mTDE3Buttons})
                    if (!message->empty())
                        WriteScreenText(*message, false);
                mTDE3SendPending = false;
            }
            else
                WriteScreenText(mRememberedScreenText, true);
            mHost.SetHardwareDisplayText({});
            break;
        case kRepeatFirst:
            RepeatStep(true);
            break;
        case kRepeat:
        case kTooltipRepeat:
            RepeatStep(false);
            break;
        case kLikedOver:
            mModifiedSnapshot = mHost.IsCurrentPresetModified();
            ShowPreset(mShownPreset, true, false);
            break;
        case kTDE3Send:
            if (mTDE3SendPending)
            {
                for (const std::string* message : {&mTDE3Main, &mTDE3Header, &mTDE3Buttons})
                    if (!message->empty())
                        WriteScreenText(*message, false);
            }
            mTDE3SendPending = false;
            break;
        case kLedRefresh:
            if (mLedRefreshPending && IsTDE3())
            {
                UpdatePartLEDState();
                WriteLedStates();
            }
            mLedRefreshPending = false;
            break;
        case kDeferredLoad:
            RequireBrowser().LoadPendingPreset();
            break;
        case kClickLongPress:
            mLongPressFired = true;
            break;
        default:
            break;
        }
    }
    catch (const std::exception& e)
    {
        Log().Log("controllers", CLog::Error, "OutputHWManager timer ", id, ": ", e.what());
    }
    catch (...)
    {
        Log().Log("controllers", CLog::Error, "OutputHWManager timer ", id, " failed");
    }
}

// ---- presets

std::string OutputHWManager::GetPresetDisplayName(const HardwarePreset& preset) const
{
    const int part = RequireBrowser().GetBrowsedPart();
    std::string name;
    if (part == 0)
        name = preset.mName;
    else if (mPresetDiffersFromLoaded)
    {
        const std::optional<HardwarePreset> current = mHost.GetCurrentPreset();
        name = current && current->mName == preset.mName ? std::string() : preset.mName;
    }
    // The parts of a two-part preset are not kept by this instrument: a part has no name of its own.
    if (name.empty())
        name = IsTonedeckMk3() && part != 0 ? preset.mName : "Browse to load";
    return name;
}

void OutputHWManager::ShowPreset(const HardwarePreset& preset, bool returnToBrowsing, bool forceLoaded)
{
    if (mScreenComponent != nullptr)
        return ShowPresetOnTree(*mScreenComponent, preset, returnToBrowsing, forceLoaded);
    mShownPreset = preset;
    const std::optional<HardwarePreset> current = mHost.GetCurrentPreset();
    // A preset here is one sound, never a set of parts: the preset shown is the loaded one exactly
    // when the two are the same preset (no part of a loaded set to compare with).
    mPresetDiffersFromLoaded = !forceLoaded && current && !preset.SameIdentity(*current);
    if (IsTDE3())
        ShowPresetOnTDE3(preset, returnToBrowsing);
    else
        ShowPresetOnGenericScreen(preset);
}

void OutputHWManager::ShowPresetOnTree(MidiControllerBrowser& browser, const HardwarePreset& preset,
                                       bool returnToBrowsing, bool forceLoaded)
{
    // A state change under way is not interrupted by the presets its own actions show.
    if (!browser.AcceptsPresetDisplay())
        return;
    mShownPreset = preset;
    const std::optional<HardwarePreset> current = mHost.GetCurrentPreset();
    mPresetDiffersFromLoaded = !forceLoaded && current && !preset.SameIdentity(*current);
    const bool multi = IsMultiPreset();
    // No browser of these controllers keeps anything per preset shown, and none browses for a part
    // (no add-part button text to follow): the signals below are all the tree needs.
    browser.mPresetShowing();
    browser.mLikeChanged(preset.mLiked ? 1 : 0);
    browser.mIsCurrentPresetHighlighted(mPresetDiffersFromLoaded ? 1 : 0);
    browser.mLoadedPresetName(current ? current->mName : std::string());
    browser.mPresetMultiChanged(multi ? 1 : 0);
    browser.mShowSlotControls(multi && !mPresetDiffersFromLoaded ? 1 : 0);
    browser.SetControlledSlot(GetPartSelector());
    if (!browser.IsChangingState())
        browser.Display(true);
    if (returnToBrowsing)
        browser.EnterPresetBrowsing();
}

std::pair<std::uint32_t, std::uint32_t> OutputHWManager::GetShownInstruments() const
{
    // This instrument's presets have one part: the instrument of the preset shown.
    if (!mPresetDiffersFromLoaded)
        if (const std::optional<HardwarePreset> current = mHost.GetCurrentPreset())
            return {static_cast<std::uint32_t>(current->mInstrument), 0};
    return {static_cast<std::uint32_t>(mShownPreset.mInstrument), 0};
}

std::string OutputHWManager::GetBrowsingText() const
{
    return mShownPreset.mSubtypeName.empty() ? mShownPreset.mTypeName : mShownPreset.mSubtypeName;
}

void OutputHWManager::WriteLedStates()
{
    const auto& buttons = mBrowser.GetButtons();
    for (int i = 0; i < 4; ++i)
        SetHardwareScreenButtonLEDState(i, buttons[static_cast<std::size_t>(i)].mLedState);
}

void OutputHWManager::ShowPresetOnTDE3(const HardwarePreset& preset, bool returnToBrowsing)
{
    if (!mPresetDiffersFromLoaded)
    {
        if (mTimers.IsRunning(kLedRefresh))
            mLedRefreshPending = true;
        else
        {
            UpdatePartLEDState();
            WriteLedStates();
            mTimers.Start(kLedRefresh, kLedRefreshMs);
        }
    }
    if (returnToBrowsing)
        mBrowser.EnterBrowsingPresets();

    const int part = RequireBrowser().GetBrowsedPart();
    const std::string header = part != 0 ? ScreenMessage::Header(42, mPartHeaderText) : ScreenMessage::Header(0, "");
    ScreenMessage::Fields fields = {{1, GetPresetDisplayName(preset)}};
    if (part == 0 && mBrowser.GetCurrentId() == TDE3Browser::kControllingPart)
    {
        fields[2] = "Controlling Part " + std::to_string(mPartLEDState - 1);
        fields[3] = ScreenMessage::CodeField(9);
    }
    // A playlist's own copy of a preset, still loaded once its playlist was left, is shown by its
    // type like any other: the playlist's texts exist only while it plays (the live playlist forgets
    // its entry when left), and no preset here is ever held apart from its playlist.
    else if (!IsPlaylistMode())
    {
        fields[2] = preset.mSubtypeName.empty() ? preset.mTypeName : preset.mSubtypeName;
        fields[3] = ScreenMessage::CodeField(ScreenMessage::FilterCategoryCodes(preset.mTypeName).second);
    }
    else
    {
        fields[2] = GetPlaylistScreenTexts(false).mSong;
        fields[3] = "";
    }
    const std::optional<HardwarePreset> current = mHost.GetCurrentPreset();
    const std::uint8_t type = current && current->mPath == preset.mPath ? ScreenMessage::kLoadedPreset
                                                                         : ScreenMessage::kBrowsedPreset;
    const std::string main = ScreenMessage::Typed(type, fields);
    mBrowser.GetCurrent().RefreshChanged();
    SendTDE3Screen(main, header, ScreenMessage::ButtonBar(mBrowser.GetButtons()));
}

// The controller walks the playlist with one cursor (the live playlist's focus): the encoder moves
// it without loading, and once its preset is loaded it is also the entry played. So a preset shown
// but not loaded names the entry the encoder rests on, marked "*" while the sound played is edited;
// a preset that is the one loaded names the entry played, by its preset's name, or "No preset" where
// the entry holds none (withSelection: its label, empty then).
OutputHWManager::PlaylistScreenTexts OutputHWManager::GetPlaylistScreenTexts(bool withSelection) const
{
    const IHardwareBrowser::PlaylistTexts texts = RequireBrowser().GetPlaylistTexts();
    if (mPresetDiffersFromLoaded)
        return {texts.mSong, texts.mLabel.empty() || !mHost.IsCurrentPresetModified() ? texts.mLabel
                                                                                      : "*" + texts.mLabel};
    if (withSelection || !texts.mLabel.empty())
        return {texts.mSong, texts.mLabel};
    return {texts.mSong, "No preset"};
}

void OutputHWManager::ShowPresetOnGenericScreen(const HardwarePreset& preset)
{
    // Outside playlist mode a playlist's copy of a preset is shown as any preset (see ShowPreset).
    if (IsPlaylistMode())
    {
        const PlaylistScreenTexts texts = GetPlaylistScreenTexts(true);
        WriteScreenText(ScreenMessage::Untyped({{1, texts.mSong}, {2, texts.mEntry}, {3, texts.mSong}}), true);
        return;
    }
    const int part = RequireBrowser().GetBrowsedPart();
    const std::optional<HardwarePreset> current = mHost.GetCurrentPreset();
    std::string prefix = "*";
    if (mPresetDiffersFromLoaded)
        prefix = current && current->mName == preset.mName ? "*" : " ";
    // This instrument has no instrument table of its own: its presets are all of one instrument.
    std::string typeLine = "Preset";
    if (part != 0)
        typeLine = "Part" + std::to_string(part) + " Replace";
    ScreenMessage::Fields fields = {
        {1, typeLine},
        {2, prefix + GetPresetDisplayName(preset)},
        {3, preset.mSubtypeName.empty() ? preset.mTypeName : preset.mSubtypeName},
        {4, preset.mLiked && part == 0 ? "F " : ""},
    };
    WriteScreenText(ScreenMessage::Untyped(fields), true);
}

void OutputHWManager::RefreshPresetScreen(bool returnToBrowsing)
{
    if (std::optional<HardwarePreset> current = mHost.GetCurrentPreset())
        ShowPreset(*current, returnToBrowsing, true);
}

void OutputHWManager::ShowBrowsedPreset()
{
    if (std::optional<HardwarePreset> result = RequireBrowser().GetCurrentResult())
        ShowPreset(*result, false, false);
}

void OutputHWManager::StepPreset(int step, bool deferredLoad)
{
    std::optional<HardwarePreset> shown = RequireBrowser().ShowPresetAtOffset(step);
    if (!shown)
        return;
    ShowPreset(*shown, false, false);
    // Turning the encoder quickly shows every preset but loads only the last one.
    if (deferredLoad)
        mTimers.Start(kDeferredLoad, kDeferredLoadMs);
}

void OutputHWManager::RedrawShownPreset()
{
    mModifiedSnapshot = mHost.IsCurrentPresetModified();
    ShowPreset(mShownPreset, false, false);
}

// ---- filters and other screens

void OutputHWManager::ShowFilter(const HardwareFilterInfo& info)
{
    // A screen tree draws its own filter page from the browser's lists; a preset of a result
    // list is no filter value for it.
    if (mScreenComponent != nullptr)
    {
        if (!info.mIsResult)
            mScreenComponent->mFilterChanged(FilterInfo{info.mLabel, info.mHeader});
        return;
    }
    if (IsTDE3())
    {
        if (mBrowser.GetCurrentId() != TDE3Browser::kBrowsingFilters || (info.mLabel.empty() && info.mHeader.empty()))
            return;
        const ScreenMessage::Fields fields = {
            {1, info.mLabel}, {3, ScreenMessage::CodeField(ScreenMessage::FilterCategoryCodes(info.mLabel).first)}};
        const std::string main = ScreenMessage::Typed(ScreenMessage::kFilter, fields);
        const std::string header =
            ScreenMessage::Header(ScreenMessage::FilterCategoryCodes(info.mHeader).second, info.mHeader);
        mBrowser.GetCurrent().RefreshChanged();
        SendTDE3Screen(main, header, ScreenMessage::ButtonBar(mBrowser.GetButtons()));
    }
    else if (IsPalmkeys3())
        ShowFilterOnGenericScreen(info, false, true, 0);
    else
    {
        // A playlist's song is no filter to step through, unless shift is held.
        const IHardwareBrowser* browser = Browser();
        const bool shift = browser != nullptr && browser->IsShiftHeld();
        ShowFilterOnGenericScreen(info, !IsPlaylistMode() || shift, false, 0);
    }
}

void OutputHWManager::ShowFilterOnGenericScreen(const HardwareFilterInfo& info, bool bracketHeader, bool bracketLabel,
                                                std::uint8_t icon)
{
    std::string lineA = info.mHeader.substr(0, 16);
    if (bracketHeader)
        lineA = "<" + ScreenMessage::CentreText(lineA, 14) + ">";
    std::string lineB = ((info.mSelected ? "*" : "") + info.mLabel).substr(0, 16);
    if (bracketLabel && !lineB.empty())
        lineB = "<" + ScreenMessage::CentreText(lineB, 14) + ">";
    else
        lineB = ScreenMessage::CentreText(lineB, 16);
    ScreenMessage::Fields fields = {{1, lineA}, {2, lineB}, {3, info.mThird.empty() ? lineA : info.mThird}};
    if (icon != 0)
        fields[4] = std::string("i") + static_cast<char>(icon);
    WriteScreenText(ScreenMessage::Untyped(fields), true);
}

void OutputHWManager::ShowFilterAt(int step)
{
    ShowFilter(RequireBrowser().GetFilterEntry(step));
}

void OutputHWManager::ShowSplitPoint(std::uint8_t note, bool on)
{
    if (mScreenComponent != nullptr)
    {
        DispatchControllerEvent(ControllerEvent(ControllerEvent::kSplitPoint, note, on));
        return;
    }
    const std::string name = !on ? "Off" : note >= 0x80 ? "" : ScreenMessage::NoteName(note);
    if (IsTDE3())
        WriteScreenText(ScreenMessage::Typed(ScreenMessage::kTwoLines, {{1, "Split Point : " + name},
                                                                        {2, ""},
                                                                        {3, ScreenMessage::CodeField(0)}}),
                        true);
    else
        WriteScreenText("Split Point:\n" + name, true);
}

void OutputHWManager::ShowSplitPointSetting()
{
    if (!IsTDE3())
        return;
    WriteScreenText(ScreenMessage::Typed(ScreenMessage::kSplitPointSetting,
                                         {{1, "Split point setting"}, {2, "Press a key to set split\nOr release button to edit"}}),
                    true);
}

void OutputHWManager::SetLikedMode(bool on)
{
    if (mScreenComponent != nullptr)
        mScreenComponent->mLikedModeChanged(on ? 1 : 0);
}

bool OutputHWManager::ShowLikedState(bool liked, const std::string& presetName)
{
    // A screen tree shows the state on its own like button: a text screen would reach it as a
    // message of its own format, and the redraw that ends it would leave the page it shows.
    if (mScreenComponent != nullptr)
    {
        mScreenComponent->mLikeChanged(liked ? 1 : 0);
        return true;
    }
    if ((mHost.GetCurrentControllerFlags() & ControllerFlags::DontDisplayLikeAnimation) != 0)
        return false;
    const std::string text = std::string(liked ? "Liked" : "Unliked") + " " + presetName;
    WriteScreenText(ScreenMessage::Untyped({{1, text}, {2, ""}, {3, text}}), true);
    mTimers.Start(kLikedOver, kReadOutMs);
    return true;
}

void OutputHWManager::ShowTwoLineMessage(const std::string& line1, const std::string& line2, std::uint8_t code)
{
    if (!IsTDE3())
        return;
    WriteScreenText(
        ScreenMessage::Typed(ScreenMessage::kTwoLines, {{1, line1}, {2, line2}, {3, ScreenMessage::CodeField(code)}}),
        true);
}

bool OutputHWManager::CheckConnectedController() const
{
    // The definition's flag of value 2 marks the controllers that show the playlist position; no
    // controller connected has no flags.
    return !mHost.GetCurrentControllerName().empty() &&
           (mHost.GetCurrentControllerFlags() & ControllerFlags::CanSelectFilteringMode) != 0;
}

void OutputHWManager::ShowPlaylistPosition(const JuceNorvaneLib::PlaylistPosition& position)
{
    if (mScreenComponent != nullptr)
        mScreenComponent->mPlaylistPositionChanged(position);
}

void OutputHWManager::ShowPartRangeEditor(int field, bool editing)
{
    if (!IsTDE3())
        return;
    mBrowser.EnterEditingParts();
    const std::array<std::optional<ParamId>, 4> ids = {Described(Described::Slot1LowNote), Described(Described::Slot1HighNote),
                                                       Described(Described::Slot2LowNote), Described(Described::Slot2HighNote)};
    std::string main;
    std::string header;
    if (std::all_of(ids.begin(), ids.end(), [](const auto& id) { return id.has_value(); }))
    {
        std::array<int, 4> notes{};
        for (std::size_t i = 0; i < 4; ++i)
            notes[i] = std::clamp(static_cast<int>(ReadFloat(ids[i]) * 128.0f), 0, 127);
        static constexpr std::array<const char*, 4> kFieldNames = {"Part 1 Start: ", "Part 1 Stop: ", "Part 2 Start: ",
                                                                   "Part 2 Stop: "};
        std::string text;
        if (editing)
        {
            if (field >= 0 && field < 4)
                text = kFieldNames[static_cast<std::size_t>(field)] + ScreenMessage::NoteName(notes[static_cast<std::size_t>(field)]);
        }
        else if (notes[2] == notes[1] + 1)
            text = "Split Point: " + ScreenMessage::NoteName(notes[1]);
        else if (notes[0] == notes[3] + 1)
            text = "Split Point: " + ScreenMessage::NoteName(notes[0]);
        else
            text = "Multi Part";
        header = ScreenMessage::Header(0, text);
        ScreenMessage::Fields fields;
        for (std::uint8_t i = 0; i < 4; ++i)
            fields[static_cast<std::uint8_t>(i + 1)] = ScreenMessage::CodeField(static_cast<std::uint8_t>(notes[i]));
        fields[5] = ScreenMessage::CodeField(static_cast<std::uint8_t>(field));
        fields[6] = ScreenMessage::CodeField(editing ? 1 : 0);
        main = ScreenMessage::Typed(ScreenMessage::kPartRanges, fields);
    }
    mBrowser.GetCurrent().RefreshChanged();
    SendTDE3Screen(main, header, ScreenMessage::ButtonBar(mBrowser.GetButtons()));
    UpdatePartLEDState();
    mRangeField = field;
    mRangeEditing = editing;
}

void OutputHWManager::ShowPartRanges()
{
    ShowPartRangeEditor(mRangeField, mRangeEditing);
}

void OutputHWManager::ShowPartOctave(int part)
{
    if (!IsTDE3())
        return;
    std::string text = "0";
    if (part == 1 || part == 2)
        if (const std::optional<ParamId> id =
                Described(part == 1 ? Described::Slot1TransposeOctave : Described::Slot2TransposeOctave))
        {
            // A listed octave is shown as its item, read as the controller reads it: the encoder's
            // steps leave the value anywhere inside the item's band.
            const ParameterDescriptor* descriptor = mHost.GetDescriptor(*id);
            if (descriptor != nullptr && descriptor->mItemList != nullptr && !descriptor->mItemList->mTexts.empty())
                text = ParameterValueText(*descriptor, ReadFloat(id));
            else
                text = std::to_string(static_cast<int>(ReadFloat(id) * 8.0f) - 4);
        }
    const std::string main = ScreenMessage::Typed(ScreenMessage::kPartSetting, {{1, "Octave"}, {2, text}});
    mBrowser.GetCurrent().RefreshChanged();
    SendTDE3Screen(main, ScreenMessage::Header(0, "Editing part " + std::to_string(part)),
                   ScreenMessage::ButtonBar(mBrowser.GetButtons()));
}

void OutputHWManager::ShowPartMidiChannel(int part)
{
    if (!IsTDE3())
        return;
    std::string text = "0";
    if (part == 1 || part == 2)
        if (const std::optional<ParamId> id = Described(part == 1 ? Described::Slot1MidiChannel : Described::Slot2MidiChannel))
        {
            const int x = static_cast<int>(ReadFloat(id) * 16.0f);
            const ParameterDescriptor* descriptor = mHost.GetDescriptor(*id);
            const bool inList = descriptor != nullptr && descriptor->mItemList != nullptr && x >= 0 &&
                                static_cast<std::size_t>(x) < descriptor->mItemList->mTexts.size();
            text = inList ? descriptor->mItemList->mTexts[static_cast<std::size_t>(x)] : std::to_string(x);
        }
    const std::string main = ScreenMessage::Typed(ScreenMessage::kPartSetting, {{1, "Midi Ch."}, {2, text}});
    mBrowser.GetCurrent().RefreshChanged();
    SendTDE3Screen(main, ScreenMessage::Header(0, "Editing part " + std::to_string(part)),
                   ScreenMessage::ButtonBar(mBrowser.GetButtons()));
}

void OutputHWManager::ShowRemovePartConfirmation()
{
    if (!IsTDE3())
        return;
    const std::string main = ScreenMessage::Typed(ScreenMessage::kRemovePart,
                                                  {{1, "Remove Part 2 ?"}, {3, ScreenMessage::CodeField(10)}});
    mBrowser.GetCurrent().RefreshChanged();
    SendTDE3Screen(main, "", ScreenMessage::ButtonBar(mBrowser.GetButtons()));
}

void OutputHWManager::ShowPartTranspose(int part, const std::string& valueText, bool isTranspose, int value)
{
    if (mScreenComponent != nullptr)
    {
        ControllerEvent event(ControllerEvent::kTranspose, part, isTranspose);
        event.mText = valueText;
        event.mAmount = value;
        DispatchControllerEvent(event);
        UpdateOctaveTransposeLEDs();
        return;
    }
    WriteScreenText("Part " + std::to_string(part) + (isTranspose ? " Transp" : " Oct") + ":\n" + valueText, true);
}

// ---- hardware input

void OutputHWManager::OnBrowseEncoder(int step, float value)
{
    // The value is the encoder parameter's raw position, not a fraction of a step: whole steps only.
    if (mScreenComponent != nullptr && DispatchControllerEvent(ControllerEvent(ControllerEvent::kEncoder, step)))
        return;
    if (IsTDE3() && mBrowser.GetCurrent().OnEncoder(step, value))
        return;
    if (step != 0)
        StepPreset(step, true);
}

void OutputHWManager::OnValidateButton(bool pressed)
{
    if (mScreenComponent != nullptr &&
        DispatchControllerEvent(ControllerEvent(ControllerEvent::kEncoderClick, 0, pressed)))
        return;
    if (IsTDE3() && mBrowser.GetCurrent().OnValidate(pressed))
        return;
    DefaultValidatePreset(pressed);
}

void OutputHWManager::DefaultValidatePreset(bool pressed)
{
    if (!pressed)
        return;
    // The push loads what the encoder shows now, without waiting for it to rest.
    mTimers.Stop(kDeferredLoad);
    RequireBrowser().LoadPendingPreset();
}

void OutputHWManager::OnScreenButton(int index, bool pressed)
{
    // A screen tree takes the hardware's input first; what it leaves is the manager's own.
    if (mScreenComponent != nullptr &&
        DispatchControllerEvent(ControllerEvent(ControllerEvent::kButton, index, pressed)))
        return;
    if (!IsTDE3())
        return;
    mBrowser.GetCurrent().OnButton(index, pressed);
    if (index < 0 || index > 3)
        return;
    const int stored = mBrowser.GetButtons()[static_cast<std::size_t>(index)].mLedState;
    if (pressed && stored != 0)
        SetHardwareScreenButtonLEDState(index, 2);
    else if (!pressed)
        SetHardwareScreenButtonLEDState(index, stored);
}

// ---- LEDs

void OutputHWManager::SetHardwareScreenButtonLEDState(int index, int state)
{
    if (index < 0 || index > 3)
        return;
    const std::optional<ParamId> id = Described(Described::HardwareDisplayLEDControl1 + index);
    if (!id)
        return;
    if (ItemCount(*id) != 4)
    {
        const ParameterDescriptor* descriptor = mHost.GetDescriptor(*id);
        Log().Log("midi", CLog::Error,
                  "OutputHWManager hardware screen button LED States don't match with parameter values items nb for ",
                  descriptor != nullptr ? descriptor->name : std::string());
        return;
    }
    WriteFloat(id, static_cast<float>(state) * 0.25f);
}

void OutputHWManager::UpdatePartLEDState()
{
    if (!IsTDE3())
        return;
    const std::optional<ParamId> id = Described(Described::HardwarePartLEDControl);
    if (!id)
        return;
    if (ItemCount(*id) != 7)
    {
        const ParameterDescriptor* descriptor = mHost.GetDescriptor(*id);
        Log().Log("midi", CLog::Error, "OutputHWManager Part button LED States don't match with parameter values items nb for ",
                  descriptor != nullptr ? descriptor->name : std::string());
        return;
    }
    int state = 0;
    if (mBrowser.GetCurrent().IsEditingParts())
    {
        const int part = GetBrowsedPart();
        state = part == 1 ? 5 : part == 2 ? 6 : 4;
    }
    else if (HasBothParts())
        state = GetPartSelector() + 1;
    mPartLEDState = state;
    WriteFloat(id, static_cast<float>(state) / 7.0f);
}

void OutputHWManager::UpdateCurrentPresetStateParam(bool pressed)
{
    if (!IsTonedeckMk3())
        return;
    const std::optional<ParamId> id = Described(Described::HardwareSaveLEDControl);
    if (!id)
        return;
    float level = 0.0f;
    if (mHost.CanSaveCurrentPreset() && mHost.IsCurrentPresetModified() && mModifiedSnapshot)
        level = pressed ? 1.0f : 0.5f;
    WriteFloat(id, level);
}

void OutputHWManager::UpdateUndoRedoLED(bool isUndo, bool pressed)
{
    const bool can = isUndo ? mHost.CanUndo() : mHost.CanRedo();
    const int state = !can ? 0 : pressed ? 2 : 1;
    int& cached = isUndo ? mUndoLEDState : mRedoLEDState;
    if (state == cached)
        return;
    cached = state;
    const std::optional<ParamId> id = Described(isUndo ? Described::HardwareUndoLEDControl : Described::HardwareRedoLEDControl);
    if (!id)
        return;
    const std::size_t n = ItemCount(*id);
    WriteFloat(id, n > 1 ? static_cast<float>(state) / static_cast<float>(n - 1) : 0.0f);
}

void OutputHWManager::RefreshUndoRedoLEDs()
{
    UpdateUndoRedoLED(true, false);
    UpdateUndoRedoLED(false, false);
}

void OutputHWManager::SetPartShortcuts(int part, bool enabled)
{
    WriteFloat(Described(Described::ControlPartShortcuts), enabled ? 1.0f : 0.0f);
    mShortcutsEnabled = enabled;
    if (part == 0 || part == 1)
        mShortcutPart = part;
    UpdateOctaveTransposeLEDs();
}

void OutputHWManager::UpdateOctaveTransposeLEDs()
{
    if (!IsTonedeckMk3() || ReadFloat(Described(Described::ControlPartShortcuts)) <= 0.5f)
        return;
    const auto light = [&](std::int32_t valueIndex, std::int32_t colourIndex, bool plus) {
        const std::optional<ParamId> valueId = Described(valueIndex);
        const std::optional<ParamId> colourId = Described(colourIndex);
        if (!valueId || !colourId)
            return;
        const ParameterDescriptor* descriptor = mHost.GetDescriptor(*valueId);
        if (descriptor == nullptr || descriptor->mItemList == nullptr || descriptor->mItemList->mTexts.empty())
            return;
        const std::vector<std::string>& items = descriptor->mItemList->mTexts;
        const auto n = static_cast<int>(items.size());
        const int current = std::clamp(static_cast<int>(static_cast<float>(n) * ReadFloat(valueId)), 0, n - 1);
        const int zero = static_cast<int>(std::find(items.begin(), items.end(), "0") - items.begin());
        const bool lit = zero < n && (plus ? current > zero : current < zero);
        const std::size_t m = ItemCount(*colourId);
        if (m == 0)
            return;
        WriteFloat(colourId, static_cast<float>((lit ? 2 : 0) + mShortcutPart) / static_cast<float>(m));
    };
    const bool first = mShortcutPart == 0;
    const std::int32_t octave = first ? Described::Slot1TransposeOctave : Described::Slot2TransposeOctave;
    const std::int32_t transpose = first ? Described::Slot1Transpose : Described::Slot2Transpose;
    light(octave, Described::HWOctaveMinusLEDColor, false);
    light(octave, Described::HWOctavePlusLEDColor, true);
    light(transpose, Described::HWTransposeMinusLEDColor, false);
    light(transpose, Described::HWTransposePlusLEDColor, true);
}

// ---- browsing, parts, soft connect

void OutputHWManager::SendSoftConnect(bool active)
{
    Log().Log("controllers", CLog::Debug, "active=", active ? 1 : 0);
    WriteFloat(Framework(Framework::HardwareSendSoftConnect), active ? 1.0f : 0.0f);
    if (!active && mHost.IsMakerStandalone())
        mHost.SendSoftDisconnectIfUnlocked();
}

void OutputHWManager::OnSoftConnect()
{
    Log().Log("controllers", CLog::Debug, "Received soft connect event");
    SendSoftConnect(true);
    // The controller came back: a screen made of components shows itself whole once more.
    DispatchControllerEvent(ControllerEvent(ControllerEvent::kSoftConnect));
}

void OutputHWManager::OnPartSelectionChanged()
{
    if (!IsTDE3())
        return;
    UpdatePartLEDState();
    const int selector = GetPartSelector();
    mModifiedSnapshot = mHost.IsCurrentPresetModified();
    if (selector > 0 && GetBrowsedPart() == 0 && HasBothParts())
    {
        mBrowser.EnterControllingPart();
        ShowPreset(mShownPreset, false, false);
        WriteScreenText(ScreenMessage::Typed(ScreenMessage::kTwoLines,
                                             {{1, "Controlling P" + std::to_string(selector)}, {2, "Long press to edit"}}),
                        true);
        return;
    }
    ShowPreset(mShownPreset, false, false);
}

void OutputHWManager::SetFilterBrowsing(bool enter)
{
    if (enter == mFilterBrowsing)
        return;
    mFilterBrowsing = enter;
    const bool filterScreens = IsTDE3() || IsTonedeckMk3();
    if (enter)
    {
        if (filterScreens)
        {
            if (IsPlaylistMode())
                return;
            IHardwareBrowser& browser = RequireBrowser();
            if (!browser.GetFilterListName())
                browser.ShowFilterLists();
            if (IsTDE3())
                mBrowser.EnterBrowsingFilters();
            if (IsTonedeckMk3())
                return;
        }
        ShowFilter(RequireBrowser().GetFilterEntry(0));
        return;
    }
    if (!filterScreens)
        return;
    // Nothing is left to apply to the results: the browser here narrows them as each filter is chosen,
    // and querying them again would lose the preset a filter's choice put under the encoder.
    mBrowser.EnterBrowsingForCurrentTarget();
    if (mScreenComponent != nullptr)
    {
        if (GetBrowsedPart() != 0)
            mScreenComponent->EnterPartBrowsing();
        else
            mScreenComponent->EnterPresetBrowsing();
    }
}

void OutputHWManager::LeaveFilterBrowsing()
{
    if (!((IsTDE3() && mBrowser.GetCurrentId() == TDE3Browser::kBrowsingFilters) || IsTonedeckMk3()))
        return;
    // Inside a list the button chooses the entry it is on; at the top of the lists, or with shift
    // held, it goes back to the presets. So it does with no list shown (the encoder went back past
    // the first one): there is no entry to choose.
    IHardwareBrowser& browser = RequireBrowser();
    const std::optional<std::string> list = browser.GetFilterListName();
    if (!browser.IsShiftHeld() && list && *list != kTopFilterList)
    {
        ShowFilter(browser.ValidateFilter());
        return;
    }
    if (IsTDE3())
        mBrowser.EnterBrowsingForCurrentTarget();
}

void OutputHWManager::SelectPartForBrowsing(int slot)
{
    // The preset (0) or one of its two parts: there is nothing else to browse for.
    if (slot < 0 || slot > 2)
        return;
    // A screen made of components follows the chosen slot and, for a part, titles its browsing page.
    if (mScreenComponent != nullptr)
        mScreenComponent->mHotswappedSlotChanged(slot);
    if (slot == 0)
    {
        RefreshPresetScreen(true);
        return;
    }
    const int part = GetBrowsedPart();
    mPartHeaderText = (HasBothParts() && (part == 1 || part == 2) ? "Replacing Part " : "Adding Part ") +
                      std::to_string(part);
    if (mScreenComponent != nullptr)
    {
        mScreenComponent->mSetTextForAddOrReplaceSlot(mPartHeaderText);
        mScreenComponent->EnterPartBrowsing();
    }
    else if (IsTDE3())
        mBrowser.EnterAddingOrReplacingPart();
}

void OutputHWManager::RefreshHardwareDisplay(bool force)
{
    // While shift is held the screen belongs to the filter being chosen with shift and a button,
    // and is not drawn over. The browser here chooses no filter that way (its multi-filter
    // selection always refuses, and shift with a filter button recalls a snapshot at once), so
    // there is never such a choice to show again: the screen is left as it is.
    if (const IHardwareBrowser* browser = Browser(); browser != nullptr && browser->IsShiftHeld())
    {
        mHeldBackRefresh = force || mHeldBackRefresh.value_or(false);
        return;
    }
    mHeldBackRefresh.reset();
    // A screen made of components draws its buttons itself: a forced refresh (the controller unlocked,
    // its port opened again) sends them all once more.
    if (mScreenComponent != nullptr)
        mScreenComponent->RefreshButtons(force);
    RefreshPresetScreen(GetBrowsedPart() == 0);
}

void OutputHWManager::OnShiftReleased()
{
    // What changed while shift was held (a preset loaded, the filters refreshed) is shown now.
    if (const std::optional<bool> force = std::exchange(mHeldBackRefresh, std::nullopt))
        RefreshHardwareDisplay(*force);
}

void OutputHWManager::RemoveSlotOnCurrentPreset(int slot)
{
    if (slot != 1 && slot != 2)
    {
        Log().Log("controllers", CLog::Error, "OutputHWManager - Trying to remove a slot that does not exists : ", slot);
        return;
    }
    RemovePart(slot);
}

void OutputHWManager::OnTerminate()
{
    mTimers.StopAll();
    if (IsPalmkeys3())
        WriteScreenText("_Q", true);
}

// ---- ITDE3BrowserHost: what this instrument has of parts and filters

void OutputHWManager::ResetMacroPageAndPartLED()
{
    // Leaving a part: the macros are the whole preset's again.
    if (mHost.IsInitialized())
        mHost.SelectSlotFromHardware(GetPartSelector(), 0);
    UpdatePartLEDState();
}

void OutputHWManager::ToggleCurrentPresetLiked()
{
    mHost.ToggleCurrentPresetLiked();
}

void OutputHWManager::ValidateFilterDefault(bool pressed)
{
    mHost.ValidateFilterFromHardware(pressed);
}

void OutputHWManager::BrowseFilterDefault(int step, float value)
{
    mHost.BrowseFilterFromHardware(step, value);
}

int OutputHWManager::GetBrowsedPart() const
{
    const IHardwareBrowser* browser = Browser();
    return browser != nullptr ? browser->GetBrowsedPart() : 0;
}

bool OutputHWManager::IsPlaylistMode() const
{
    const IHardwareBrowser* browser = Browser();
    return browser != nullptr && browser->IsPlaylistMode();
}

bool OutputHWManager::IsCurrentResultLiked() const
{
    const IHardwareBrowser* browser = Browser();
    if (browser == nullptr)
        return false;
    const std::optional<HardwarePreset> result = browser->GetCurrentResult();
    return result && result->mLiked;
}

bool OutputHWManager::HasBothParts() const
{
    // This instrument's presets are single: a part selector without two parts changes nothing.
    return false;
}

int OutputHWManager::GetPartSelector() const
{
    const std::optional<ParamId> id = Described(Described::MapControllerTab);
    if (!id)
        return 0;
    return std::clamp(static_cast<int>(ReadFloat(id) * 3.0f), 0, 2);
}

void OutputHWManager::SelectSlotForPartEdit(int slot)
{
    // The part being edited is the one whose macros the hardware's knobs drive.
    if (!mHost.IsInitialized())
        return;
    mHost.SelectSlotFromHardware(GetPartSelector(), std::clamp(slot, 0, 2));
    NotifyPartEditDone();
}

void OutputHWManager::NotifyPartEditDone()
{
    // The preset browser keeps nothing per part (it never browses for one): nothing to tell it.
}

void OutputHWManager::ChangePartRangeField(int field, int step)
{
    // The field is the editor's own (mRangeField), which the controller reads back.
    if (field >= 0 && field < 4)
        mHost.StepPartRange(step);
}

void OutputHWManager::ChangePartOctave(int part, int step)
{
    if (part == 1 || part == 2)
        mHost.StepPartOctave(part, step);
}

void OutputHWManager::ChangePartMidiChannel(int part, int step)
{
    if (part == 1 || part == 2)
        mHost.StepPartMidiChannel(part, step);
}

void OutputHWManager::RemovePart(int part)
{
    Log().Log("controllers", CLog::Warning, "OutputHWManager - the current preset has no part ", part, " to remove");
}

// ---- what the controller-screen framework calls

void OutputHWManager::UpdateShownPreset(const HardwarePreset& preset, bool returnToBrowsing, bool loaded)
{
    ShowPreset(preset, returnToBrowsing, loaded);
}

void OutputHWManager::BrowsePresets(int steps, bool load)
{
    StepPreset(steps, load);
}

void OutputHWManager::StartClick()
{
    mLongPressFired = false;
    mTimers.Start(kClickLongPress, kLongPressMs);
}

bool OutputHWManager::EndClick()
{
    const bool shortPress = !mLongPressFired;
    mTimers.Stop(kClickLongPress);
    mLongPressFired = false;
    return shortPress;
}

void OutputHWManager::OnBrowseClick(bool pressed)
{
    if (pressed)
        StartClick();
    else if (EndClick())
        DefaultValidatePreset(true);
}

void OutputHWManager::BrowseFilter(std::int32_t value, bool relative, float /*amount*/)
{
    IHardwareBrowser* browser = Browser();
    if (browser == nullptr)
        return;
    // Whole steps only: the browser moves its lists by whole entries. The screen's list follows
    // the browser's answer (ShowFilter), whichever way it moved.
    if (relative)
    {
        if (value != 0)
            ShowFilterAt(value);
    }
    else
        ShowFilter(browser->GetFilterEntryAt(value));
}

void OutputHWManager::OnFilterClick(bool pressed)
{
    RequireBrowser();
    if (pressed)
        StartClick();
    else if (EndClick())
        ShowFilter(RequireBrowser().ValidateFilter());
}

bool OutputHWManager::LeaveFilters()
{
    RequireBrowser();
    if (!mFilterBrowsing)
        return false;
    // Back leaves the lists as they are: it chooses no entry on its way out, wherever it is.
    SetFilterBrowsing(false);
    return true;
}

std::vector<std::string> OutputHWManager::GetPlaylistNames() const
{
    return RequireBrowser().GetPlaylistNames();
}

void OutputHWManager::SetActivePlaylist(int index)
{
    if (!RequireBrowser().OpenPlaylist(index))
        NORVANE_LOG("controllers", CLog::Warning, "No playlist to open at ", index);
}

void OutputHWManager::SetFilterCategory(int category)
{
    RequireBrowser();
    if (category < 0 || category > 3)
    {
        NORVANE_LOG("controllers", CLog::Warning, "OutputHWManager - Filter category not implemented : ", category);
        return;
    }
    mRememberedFilters.mCurrentKind = category;
    ShowFilter(RequireBrowser().OpenFilterCategory(category));
}

void OutputHWManager::SplitShortcutPressed(bool pressed)
{
    WriteFloat(Described(Described::SplitPointMode), pressed ? 1.0f : 0.0f);
}

void OutputHWManager::PartShortcutPressed(int part, bool pressed)
{
    // Only the full-size model of the generation has the octave and transpose shortcuts.
    if (IsTonedeckMk3())
        SetPartShortcuts(part, pressed);
}

void OutputHWManager::SetInBrowser(bool inBrowser)
{
    if (inBrowser == mInBrowser)
        return;
    const bool thirdGeneration = IsTDE3() || IsTonedeckMk3();
    IHardwareBrowser* browser = thirdGeneration ? &RequireBrowser() : nullptr;
    mInBrowser = inBrowser;
    if (browser == nullptr || inBrowser)
        return;
    // Back from the browser: the encoder starts again from the loaded preset.
    browser->ResetBrowsingSelection();
    if (mScreenComponent != nullptr)
        mScreenComponent->EnterPresetBrowsing();
    else if (IsTDE3())
        mBrowser.EnterBrowsingPresets();
}

void OutputHWManager::ResetControlledSlot()
{
    mHost.SelectSlotFromHardware(GetPartSelector(), 0);
    UpdatePartLEDState();
}

bool OutputHWManager::IsMultiPreset() const
{
    // A two-part preset would have both parts set; this instrument's presets have one.
    return HasBothParts();
}

std::string OutputHWManager::GetShownPresetName() const
{
    return GetPresetDisplayName(mShownPreset);
}

} // namespace Norvane::WrapperLib
