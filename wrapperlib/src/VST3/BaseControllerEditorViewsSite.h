#pragma once

#include "EditorViews/IEditorViewsSite.h"
#include "ParamModel/ReservedIdTables.h"
#include "VST3/BaseController.h"
#include "VST3/EditorGui.h"
#include "VST3/JucedUIBuilder.h"

#include <cstdint>
#include <optional>

namespace Norvane::WrapperLib {

// What the editor's part views and deferred calls reach of the plug-in object, answered by the
// parts that own each. Message thread.
struct BaseController::EditorViewsSite final : IEditorViewsSite
{
    explicit EditorViewsSite(BaseController& owner) : mOwner(owner) {}

    EditorGui* GetEditorGui() override { return mOwner.mEditorGui.get(); }
    EditorBuildServices EditorBuild() override { return mOwner.EditorBuild(); }
    JuceNorvaneLib::Performance::PerformanceManagerImpl* GetPerformanceRecorder() override
    {
        return mOwner.mPerformanceRecorder.get();
    }
    void AnnounceSlotValues(std::uint32_t slot) override
    {
        mOwner.SetPresetLoading(slot, static_cast<std::uint32_t>(kOriginInternal));
    }
    void WriteSlotGuiVisible(std::uint32_t slot, bool shown) override
    {
        const std::optional<ParamId> id =
            mOwner.mParams.GetReservedInternalParamId(ReservedInternal::GuiVisible, slot);
        if (!id || mOwner.mParams.FindParamInterface(*id, 0) == nullptr)
            return;
        ParamValue value(shown ? 1.0f : 0.0f);
        mOwner.mChanges.SetParamValue(static_cast<std::uint32_t>(kOriginInternal), *id, value);
    }
    bool IsTerminating() const override { return mOwner.IsTerminating(); }

private:
    BaseController& mOwner;
};

} // namespace Norvane::WrapperLib
