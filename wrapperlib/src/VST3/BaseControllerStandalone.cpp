// The standalone application's side of the channel: its link across the bundle's border, which
// carries each call over to the message thread and hands it to the channel, and what the channel
// reaches of the object (the parameters the application sets, the welcome popup, the console).

#include "VST3/BaseController.h"
#include "EditorViews/HostEditorView.h"
#include "EditorViews/MainEditor.h"
#include "VST3/BaseControllerStandaloneHostLink.h"
#include "VST3/BaseControllerStandaloneHostSite.h"
#include "HostEntry/EntryGuard.h"

#include "Standalone/StandaloneHost.h"
#include "EditorHost/JucedUIBuilder.h"

#include "DeclarativeUI/Builder/SShared.h"
#include "DeclarativeUI/SmartComponent.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <juce_events/juce_events.h>

namespace Norvane::WrapperLib {

namespace {

// The editor's welcome popup, which the application may ask to take the keyboard.
constexpr std::string_view kFirstStartPopupName = "First Start MessagePopup";

// Reserved state parameters the application sets.
constexpr std::int32_t kStandaloneTempo = 19;
constexpr std::int32_t kStandaloneTempoExternalSync = 20;

// Runs call on the toolkit's message thread and returns once it has run there. False when the
// toolkit is gone or refused the call.
bool RunOnMessageThread(const std::function<void()>& call)
{
    juce::MessageManager* manager = juce::MessageManager::getInstanceWithoutCreating();
    if (manager == nullptr)
        return false;
    if (manager->isThisTheMessageThread())
    {
        call();
        return true;
    }
    auto* const callPointer = &call;
    void* const ran = manager->callFunctionOnMessageThread(
        [](void* data) -> void* {
            (*static_cast<const std::function<void()>*>(data))();
            return data;
        },
        const_cast<std::function<void()>*>(callPointer));
    return ran != nullptr;
}

} // namespace

void BaseController::StandaloneHostSite::ChooseMidiController(const std::string& controllerName)
{
    ParameterModel& params = mOwner.mParams;
    const std::optional<ParamId> id = params.GetReservedInternalParamId(ReservedInternal::MidiController, 0);
    const BaseParameter* parameter = id ? params.FindParamInterface(*id, 0) : nullptr;
    if (parameter == nullptr)
        return;
    const std::vector<std::string>& items = parameter->GetValueList().mTexts;
    const auto item = std::find(items.begin(), items.end(), controllerName);
    if (item == items.end())
        return;
    const auto index = static_cast<float>(item - items.begin());
    ParamValue value(items.size() > 1 ? index / static_cast<float>(items.size() - 1) : 0.0f);
    mOwner.mChanges.SetParamValue(static_cast<std::uint32_t>(kOriginHost), *id, value);
}

void BaseController::StandaloneHostSite::SetIfChanged(ParamId id, ParamValue value)
{
    if (!(mOwner.mParams.GetParamValue(id) == std::optional<ParamValue>(value)))
        mOwner.mChanges.SetParamValue(static_cast<std::uint32_t>(kOriginHost), id, value);
}

void BaseController::StandaloneHostSite::SetTempo(float beatsPerMinute, bool externalSync)
{
    ParameterModel& params = mOwner.mParams;
    if (const std::optional<ParamId> id = params.GetReservedStateParamId(kStandaloneTempo, 0))
        if (const ParameterDescriptor* descriptor = params.GetParamDescriptorById(*id); descriptor != nullptr)
        {
            const MappingTools::PotardMappingHolder& mapping = descriptor->mMapping;
            float position = beatsPerMinute;
            if (!std::isfinite(position))
                position = mapping.GetMin();
            position = mapping.PlainToNormalized(std::clamp(position, std::min(mapping.GetMin(), mapping.GetMax()),
                                                            std::max(mapping.GetMin(), mapping.GetMax())));
            SetIfChanged(*id, ParamValue(std::clamp(std::isfinite(position) ? position : 0.0f, 0.0f, 1.0f)));
        }
    if (const std::optional<ParamId> id = params.GetReservedStateParamId(kStandaloneTempoExternalSync, 0))
        SetIfChanged(*id, ParamValue(externalSync ? 1.0f : 0.0f));
}

void BaseController::StandaloneHostSite::FocusFirstStartPopup()
{
    JucedUIBuilder* builder = mOwner.mMainEditor->GetBuilder();
    if (builder == nullptr || mOwner.mHostView->GetOpenView() == nullptr)
        return;
    const auto& components = builder->GetContext().mComponents;
    const auto found = components.find(kFirstStartPopupName);
    if (found != components.end() && found->second != nullptr && found->second->isShowing())
        found->second->grabKeyboardFocus();
}

Steinberg::tresult PLUGIN_API BaseController::StandaloneHostLinkBridge::attachStandaloneHost(
    JuceNorvaneLib::IStandaloneHost* host)
{
    using Steinberg::tresult;
    return GuardEntry("IStandaloneHostLink::attachStandaloneHost", Steinberg::kResultFalse, [&]() -> tresult {
        const bool ran = RunOnMessageThread([this, host] {
            if (host != nullptr)
                mOwner.Standalone().OnStandaloneHostAttached(host);
            else
                mOwner.Standalone().RemoveHostListener();
        });
        return ran ? Steinberg::kResultOk : Steinberg::kResultFalse;
    });
}

Steinberg::tresult PLUGIN_API BaseController::StandaloneHostLinkBridge::sendStandaloneHostMessage(
    Steinberg::int32 messageId, const void* payload)
{
    using Steinberg::tresult;
    return GuardEntry("IStandaloneHostLink::sendStandaloneHostMessage", Steinberg::kResultFalse, [&]() -> tresult {
        bool done = false;
        const bool ran = RunOnMessageThread(
            [this, messageId, payload, &done] { done = mOwner.Standalone().HandleLinkMessage(messageId, payload); });
        return ran && done ? Steinberg::kResultOk : Steinberg::kResultFalse;
    });
}

} // namespace Norvane::WrapperLib
