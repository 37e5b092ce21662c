#pragma once

// A parameter store standing in for the plug-in's controller in the widget tests: each parameter
// a value, a default, item names and a data block; the controllers it makes report every change
// to their listener as the plug-in's do, and it keeps a record of what the widgets wrote.

#include "DeclarativeUI/IParameterController.h"
#include "DeclarativeUI/Builder/IParameterControllerGenerator.h"
#include "DeclarativeUI/IViewControlled.h"
#include "ParameterControllerStub.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace UiTest {

namespace DUI = Norvane::JuceNorvaneLib::DeclarativeUI;

struct StoredParam
{
    std::string mName;
    float mValue = 0.0f;
    float mDefault = 0.0f;
    std::vector<std::string> mItems;
    std::vector<std::uint8_t> mData;
    std::uint32_t mDataSize = 0;
    // A data parameter that holds a file path.
    bool mPath = false;
    std::string mDescription;
    // Capabilities of MIDI learn and of the two mapping displays.
    bool mMidiAssignable = true;
    bool mMacroMapped = false;
    bool mMacroAssignable = false;
    bool mTransferAssignable = false;
    // The range of the parameter's own unit (its plain value); 0..1 unless a test says otherwise.
    float mMin = 0.0f;
    float mMax = 1.0f;
    std::string mUnit;
};

inline StoredParam NamedParam(std::string name, float value, float defaultValue)
{
    StoredParam p;
    p.mName = std::move(name);
    p.mValue = value;
    p.mDefault = defaultValue;
    return p;
}

struct Write
{
    std::uint32_t mParamId;
    float mValue;
    bool mNotify;
    bool operator==(const Write&) const = default;
};

class ParamStore;

class StoreController final : public TestSupport::ParameterControllerStub
{
public:
    StoreController(ParamStore& store, std::uint32_t id, DUI::IViewControlled* listener);
    ~StoreController() override;

    float GetValue() const override { return Param().mValue; }
    DataView GetDataValue() const override { return {Param().mData.data(), static_cast<std::uint32_t>(Param().mData.size())}; }
    std::string GetDataText() const override
    {
        const auto& data = Param().mData;
        return {data.begin(), std::find(data.begin(), data.end(), std::uint8_t{0})};
    }
    bool HasName() const override { return !Param().mName.empty(); }
    bool IsDiscrete() const override { return !Param().mItems.empty(); }
    int GetNbDiscreteValues() const override { return static_cast<int>(Param().mItems.size()); }
    int GetDiscreteIndex() const override { return DUI::DiscreteIndexOf(GetValue(), GetNbDiscreteValues()); }
    float GetPlainValue() const override
    {
        return Param().mMin == 0.0f && Param().mMax == 1.0f ? GetValue() : mMapping.NormalizedToPlain(GetValue());
    }
    bool HasDefaultValue() const override { return true; }
    float GetDefaultValue() const override { return Param().mDefault; }
    const std::string& GetName() const override { return Param().mName; }
    std::string GetParamText() const override { return Param().mName + " shown"; }
    std::string GetValueText() const override;
    const std::string& GetDescription() const override { return Param().mDescription; }
    std::string GetUnitText() const override { return Param().mUnit; }
    const std::vector<std::string>& GetValueNames() const override { return Param().mItems; }
    bool IsMidiAssignable() const override { return Param().mMidiAssignable; }
    bool IsMacroMapped() const override { return Param().mMacroMapped; }
    bool IsMacroAssignable() const override { return Param().mMacroAssignable; }
    bool IsTransferAssignable() const override { return Param().mTransferAssignable; }
    bool IsSavedParam() const override { return true; }
    bool IsDataParameter() const override { return Param().mDataSize != 0; }
    std::uint32_t GetDataSize() const override { return Param().mDataSize; }
    bool IsPathParam() const override { return Param().mPath; }
    bool BeginEdit() override;
    bool EndEdit() override;
    bool SelectForAssignment(bool first, bool second) override;
    void SetDataValueFromGui(const void* data, std::uint32_t size, bool refresh) override;
    void SetValueFromGui(bool refresh, float value) override;
    bool IsControllerBusy() const override;

    // Bound to another parameter: its range is that parameter's, as a plug-in controller's is.
    void FollowParam() { mMapping.SetRange(Param().mMin, Param().mMax); }

    DUI::IViewControlled* mListener;

private:
    const StoredParam& Param() const;

    ParamStore& mStore;
};

// Makes StoreControllers; a change of a parameter reaches the listeners of every controller bound
// to it, as the plug-in's parameter listeners do.
class ParamStore final : public DUI::IParameterControllerGenerator
{
public:
    std::unique_ptr<DUI::IParameterController> CreateParameterController(std::uint32_t paramId, DUI::SmartComponent*,
                                                                        DUI::IViewControlled* listener) override
    {
        ++mCreated;
        return std::make_unique<StoreController>(*this, paramId, listener);
    }

    void RetargetParameterController(DUI::IParameterController* controller, std::uint32_t paramId) override
    {
        if (controller == nullptr)
            return;
        ++mRetargeted;
        controller->mParamId = paramId;
        if (auto* stored = dynamic_cast<StoreController*>(controller))
            stored->FollowParam();
    }

    // The host's side: sets the value and tells every bound listener.
    void SetFromHost(std::uint32_t id, float value)
    {
        mParams[id].mValue = value;
        Announce(id);
    }

    void Announce(std::uint32_t id)
    {
        const std::set<StoreController*> live = mLive;
        for (StoreController* controller : live)
            if (mLive.count(controller) != 0 && controller->mParamId == id && controller->mListener != nullptr)
                controller->mListener->OnParamValueChanged(id);
    }

    std::map<std::uint32_t, StoredParam> mParams;
    std::vector<Write> mWrites;
    std::vector<std::pair<std::uint32_t, std::vector<std::uint8_t>>> mDataWrites;
    std::vector<std::pair<std::uint32_t, bool>> mSelections;
    // The edit gestures, in order: true for a begin, false for an end.
    std::vector<std::pair<std::uint32_t, bool>> mGestures;
    std::set<StoreController*> mLive;
    int mCreated = 0;
    int mRetargeted = 0;
    // The edit gestures the widgets opened and closed.
    int mBeginEdits = 0;
    int mEndEdits = 0;
    // Whether a press offered to a controller is taken (as in MIDI learn) or left to the widget.
    bool mTakePresses = true;
    // The controllers report themselves busy (loading a preset or a state).
    bool mBusy = false;
    // Every value a widget writes comes back to the bound listeners, as the plug-in's parameter
    // listeners report the host's echo of a write, also of one written without read-back.
    bool mEchoWrites = false;
    // The learn manager the widgets' MIDI-learn marking reads (null: none).
    Norvane::JuceNorvaneLib::IMidiAssignmentManager* mMidiManager = nullptr;

    Norvane::JuceNorvaneLib::IMidiAssignmentManager* GetMidiAssignmentManager() const override { return mMidiManager; }
};

inline StoreController::StoreController(ParamStore& store, std::uint32_t id, DUI::IViewControlled* listener)
    : ParameterControllerStub(id), mListener(listener), mStore(store)
{
    mStore.mLive.insert(this);
    mMapping.SetRange(Param().mMin, Param().mMax);
}

inline StoreController::~StoreController()
{
    mStore.mLive.erase(this);
}

inline const StoredParam& StoreController::Param() const
{
    return mStore.mParams[mParamId];
}

inline std::string StoreController::GetValueText() const
{
    return std::to_string(static_cast<int>(GetValue() * 1000.0f + 0.5f)) + " units";
}

inline bool StoreController::BeginEdit()
{
    ++mStore.mBeginEdits;
    mStore.mGestures.emplace_back(mParamId, true);
    return true;
}

inline bool StoreController::EndEdit()
{
    ++mStore.mEndEdits;
    mStore.mGestures.emplace_back(mParamId, false);
    return true;
}

inline bool StoreController::SelectForAssignment(bool first, bool second)
{
    mStore.mSelections.emplace_back(mParamId, first && second);
    return mStore.mTakePresses;
}

inline void StoreController::SetDataValueFromGui(const void* data, std::uint32_t size, bool refresh)
{
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    mStore.mDataWrites.emplace_back(mParamId, std::vector<std::uint8_t>(bytes, bytes + size));
    mStore.mParams[mParamId].mData.assign(bytes, bytes + size);
    if (refresh)
        mStore.Announce(mParamId);
}

inline bool StoreController::IsControllerBusy() const
{
    return mStore.mBusy;
}

inline void StoreController::SetValueFromGui(bool refresh, float value)
{
    mStore.mWrites.push_back({mParamId, value, refresh});
    mStore.mParams[mParamId].mValue = value;
    if (refresh || mStore.mEchoWrites)
        mStore.Announce(mParamId);
}

} // namespace UiTest
