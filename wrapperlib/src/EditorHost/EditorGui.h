#pragma once

#include "ParamModel/ParameterModel.h"
#include "EditorHost/JucedUIBuilder.h"
#include "EditorHost/JucedViewComp.h"

#include <array>
#include <atomic>
#include <memory>
#include <string>

namespace Norvane::WrapperLib {

// The interface of the editor: built once, kept across openings, gone with terminate. The part
// slots' views live inside it, each built by a builder of its own.
//
// Thread: the message thread; the view-open flags are also read elsewhere.
struct EditorGui
{
    struct SlotView
    {
        std::unique_ptr<JucedUIBuilder> mBuilder;
        std::string mInstrumentName;
        bool mBeingBuilt = false;
        std::atomic<bool> mOpen{false};
    };

    // The builders' stores reach the trees: the slot views go first (their builders before the
    // main one), and the tree after the main builder.
    std::unique_ptr<JucedViewComp> mRoot;
    std::unique_ptr<JucedUIBuilder> mBuilder;
    std::array<SlotView, ParameterModel::kSlotCount> mSlots;
    bool mBuilt = false;
};

} // namespace Norvane::WrapperLib
