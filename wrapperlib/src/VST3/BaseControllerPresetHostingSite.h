#pragma once

#include "EditorViews/EditorViews.h"
#include "Messages/MessageThreadHop.h"
#include "PresetHosting/IPresetHostingSite.h"
#include "VST3/BaseController.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>

namespace Norvane::WrapperLib {

// What the presets' hosting reaches of the plug-in object, answered by the parts that own each.
// The thread test, the post and the mirror's write on any thread that sets the preview mode; the
// rest on the message thread.
struct BaseController::PresetHostingSite final : IPresetHostingSite
{
    explicit PresetHostingSite(BaseController& owner) : mOwner(owner) {}

    UndoSystem& GetUndo() override { return mOwner.mHistory.GetUndo(); }
    bool IsRecordingHistory() const override { return mOwner.mHistory.IsRecording(); }
    bool IsInitialized() const override { return mOwner.mLife.IsInitialized(); }

    bool IsMessageThread() const override { return mOwner.IsMessageThread(); }
    void PostToMessageThread(std::function<void()> work) override
    {
        PostWhileAlive(mOwner.mAliveToken, std::move(work));
    }
    void ClosePartViews() override { mOwner.mEditorViews->ClosePartViews(); }

    std::optional<ParamId> GetReservedInternalParamId(std::int32_t index) const override
    {
        return mOwner.mParams.GetReservedInternalParamId(index, 0);
    }
    void SetParamValue(std::uint32_t origin, ParamId id, ParamValue& value) override
    {
        mOwner.mChanges.SetParamValue(origin, id, value);
    }

private:
    BaseController& mOwner;
};

} // namespace Norvane::WrapperLib
