// The commands whose effect is the editor's: its size, its renderer's anti-aliasing and its frame
// limit. Message thread only, like every command.

#include "VST3/BaseController.h"

#include "CLog.h"
#include "CSingleton.h"
#include "VST3/JucedBaseView.h"
#include "VST3/JucedUIBuilder.h"
#include "VST3/JucedViewComp.h"

#include <algorithm>
#include <optional>
#include <utility>

namespace Norvane::WrapperLib {

namespace {

// A frame limit below one frame a second would stop the editor drawing.
constexpr std::int32_t kLowestFrameRate = 1;

} // namespace

BaseController::EditorCommandFlow BaseController::HandleEditorCommand(ParamId id, const ParamValue& value,
                                                                      std::int32_t origin)
{
    const ReservedIdTables& tables = mParams.Live().mReserved[0];
    const auto is = [&](std::int32_t index) {
        const ParamId reserved = tables.mState[static_cast<std::size_t>(index)];
        return reserved != kNoParamId && reserved == id;
    };
    const bool guiSize = is(ReservedState::GuiSize);
    const bool antiAliasing = is(ReservedState::AntiAliasing);
    const bool frameLimiter = is(ReservedState::FrameLimiter);
    if (!guiSize && !antiAliasing && !frameLimiter)
        return EditorCommandFlow::NotEditorCommand;
    // The editor writes these itself (a resolution chosen in the editor stores its size); only the
    // controller's own writes are commands.
    if (origin != static_cast<std::int32_t>(kOriginInternal))
        return EditorCommandFlow::Stop;

    const float v = value.GetFloat();
    if (guiSize)
        ApplyGuiSize(v);
    else if (JucedViewComp* root = GetRootView(); root != nullptr && antiAliasing)
    {
        root->mMultisampling = v >= 0.5f;
        root->ApplyPixelFormat();
    }
    else if (root != nullptr && frameLimiter)
        root->SetFrameRate(std::max(kLowestFrameRate, ItemIndexOf(id, v)));
    return EditorCommandFlow::Continue;
}

void BaseController::RestoreRendererSettings()
{
    JucedViewComp* root = GetRootView();
    if (root == nullptr)
        return;
    const auto valueOf = [this](std::int32_t index) -> std::optional<std::pair<ParamId, float>> {
        const std::optional<ParamId> id = mParams.GetReservedStateParamId(index, 0);
        if (!id)
            return std::nullopt;
        const std::optional<ParamValue> value = GetParamValue(*id);
        if (!value || value->IsData())
            return std::nullopt;
        return std::make_pair(*id, value->GetFloat());
    };
    if (const auto antiAliasing = valueOf(ReservedState::AntiAliasing))
        root->mMultisampling = antiAliasing->second >= 0.5f;
    if (const auto frameLimiter = valueOf(ReservedState::FrameLimiter))
        root->SetFrameRate(std::max(kLowestFrameRate, ItemIndexOf(frameLimiter->first, frameLimiter->second)));
}

void BaseController::ApplyGuiSize(float value)
{
    JucedUIBuilder* builder = GetGuiBuilder();
    const std::optional<ParamId> id = mParams.GetReservedStateParamId(ReservedState::GuiSize, 0);
    if (builder == nullptr || !id)
        return;
    const BaseParameter* parameter = mParams.FindParamInterface(*id, 0);
    if (parameter == nullptr || parameter->GetValueCount() == 0)
        return;
    const std::vector<std::string>& items = parameter->GetValueList().mTexts;
    const auto index = static_cast<std::size_t>(ItemIndexOf(*id, value));
    builder->SetResolution(items[std::min(index, items.size() - 1)]);
    if (JucedBaseView* view = GetOpenView())
        view->ResizeHostWindow(true);
}

void BaseController::RestoreGuiSize()
{
    const std::optional<ParamId> id = mParams.GetReservedStateParamId(ReservedState::GuiSize, 0);
    if (!id)
        return;
    float saved = 0.0f;
    if (mParams.Live().mSlots[0].mPreferences.GetGuiValue("GUI Size", saved))
    {
        ParamValue value(saved);
        mChanges.SetParamValue(static_cast<std::uint32_t>(kOriginInternal), *id, value);
    }
    // A value set while no editor was built (or written again unchanged) was never applied.
    if (const BaseParameter* parameter = mParams.FindParamInterface(*id, 0))
        ApplyGuiSize(parameter->GetValue().GetFloat());
}

} // namespace Norvane::WrapperLib
