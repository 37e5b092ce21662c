#pragma once

#include "DeclarativeUI/IParameterController.h"
#include "DeclarativeUI/Builder/IParameterControllerGenerator.h"
#include "DeclarativeUI/IRegisterSignalSlotListener.h"
#include "DeclarativeUI/MidiAssignable.h"
#include "DeclarativeUI/ParametersAttributes.h"

#include <boost/signals2/signal.hpp>

#include <juce_graphics/juce_graphics.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Norvane::JuceNorvaneLib::DeclarativeUI {

class SShared;
class SmartComponent;

// One line of a parameter tooltip.
struct TooltipEntry
{
    std::int32_t mParamId = -1;
    std::string mName;
    std::string mText;
    std::uint32_t mColour = 0x00FFFFFF;
    std::int32_t mKind = 0;
    std::string mValue;
    std::string mParamName;
};

// The parameter binding of a widget: an ordered list of bound parameter ids, each with its
// controller (made by the build's generator) and a notify flag. The widget reads and edits its
// parameters through it; the controllers report changes through OnParamValueChanged. It is the
// owner's registration listener, so the owner offers it the signal and slot names it does not know
// itself ("SetParamValue", "SwitchParam", "ParameterValueChanged", ...).
//
// An id of -1 (all bits set) means no parameter; passed as an id, it means the current entry (or
// the first one while there is no current entry).
//
// A widget lists SmartComponent before IViewControlled among its bases: the binding uses its owner
// while it is made and taken apart.
//
// Thread: the message thread only; controllers report changes there.
class IViewControlled : public IRegisterSignalSlotListener
{
public:
    static constexpr std::uint32_t kNoParam = 0xFFFFFFFFu;
    static constexpr int kCurrent = -1;
    using DataBlock = IParameterController::DataView;

    // Throws CException (and keeps nothing) when ids are given without a generator.
    IViewControlled(IParameterControllerGenerator* generator, const std::vector<std::uint32_t>& paramIds,
                    SmartComponent* owner);
    virtual ~IViewControlled();
    IViewControlled(const IViewControlled&) = delete;
    IViewControlled& operator=(const IViewControlled&) = delete;

    bool onSmartComponentSignalRegistered(SmartComponent* component, const std::string& name) override;
    bool onSmartComponentSlotRegistered(SmartComponent* component, const std::string& name) override;

    // The widget reacts to a changed parameter (or to -1: no parameter any more).
    virtual void OnParamValueChanged(std::uint32_t paramId) = 0;
    virtual void SetGhostValue(std::uint32_t /*paramId*/, float /*value*/) {}

    virtual std::uint32_t GetParamPlugInsBinding(int paramId);
    virtual std::string GetParamName(int paramId);
    virtual std::string GetParamDisplayName(int paramId);
    virtual std::string GetParamValueText(int paramId);
    virtual const std::string& GetParamDescription(int paramId);
    virtual const std::vector<std::string>& GetParamItemList(int paramId);
    // The normalised value as text with six decimals ("0.500000").
    virtual std::string GetParamDisplayedValue(int paramId);
    virtual float GetParamDefaultValue(int paramId);
    virtual bool GetParamFlag(int paramId);
    virtual int GetParamNbDiscreteValues(int paramId);
    virtual std::vector<std::string> GetNotifiedParamNames();
    virtual std::vector<std::string> GetNotifiedParamValueTexts();
    virtual std::vector<float> GetNotifiedParamValues();
    virtual std::string GetTooltipName(int paramId);
    virtual std::uint32_t GetTooltipParamId() { return kNoParam; }
    virtual void AddTooltipEntries(std::vector<TooltipEntry>& entries);
    virtual void AddDescriptionTooltipEntries(std::vector<TooltipEntry>& entries);
    virtual void OnParamMappingChanged(std::size_t /*index*/, std::uint32_t /*paramId*/) {}
    virtual void SetNotifiedParamsValue(bool notify, float value);
    virtual void SetNotifiedParamsData(const DataBlock& data, bool notify);
    virtual void SetParamValueById(int paramId, bool notify, float value);
    virtual void SetParamDataById(int paramId, const DataBlock* data, bool notify);
    // The text's bytes into a zero-filled block of the parameter's data size.
    virtual void SetParamDataFromString(int paramId, const std::string& text, bool notify);
    virtual void SetParamDiscreteIndex(int paramId, int index, bool notify);
    virtual void ResetAllParamsToDefault(bool notify);

    // Appends one entry per id; throws CException without a generator or ids.
    void CreateParameterControllers(const std::vector<std::uint32_t>& paramIds);
    // Both log at error level ("gui") and give -1 when not found.
    std::uint32_t GetParamIdFromIdx(int index) const;
    int GetParamIdxFromId(std::uint32_t paramId) const;
    // Never null: throws CException naming the id when there is no controller for it.
    IParameterController* GetParameterController(int paramId);
    IParameterController* GetParameterControllerAt(std::size_t index);

    void SwitchParam(int index);
    void SetParamNotified(int index, int on);
    void SetParamIdForIndex(std::size_t index, std::uint32_t paramId, bool notify);
    void OffsetParamIds(int offset);
    void OffsetParamIds(const std::function<int(std::size_t)>& offsetOfIndex);
    void RefreshAllParameters();
    void CheckParamIsDiscrete(int paramId);
    void CheckParamDiscreteCount(int paramId, int expectedCount);

    // Applies the element's binding attributes: with rebind and ids in attributes, the entries are
    // made again from those ids and the one bound to the previous first id (else the first)
    // becomes current; then the "macro-param-id" controller and the tooltip name and colour.
    static void SetParamIdsFromAttributes(const rapidxml::xml_node<>* node, const std::string& componentName,
                                          SShared& shared, const SParameterAttribute& attributes,
                                          IViewControlled* binding, bool rebind);

    // Replaces the controller of the "macro" parameter (none for null).
    void SetMacroController(std::unique_ptr<IParameterController> controller) { mMacroController = std::move(controller); }
    IParameterController* GetMacroController() const { return mMacroController.get(); }

    // The MIDI-learn marking of entry index; null for an entry without controller or a binding
    // without owner.
    MidiAssignable* GetMidiAssignable(std::size_t index) const;
    // A bound widget calls this last in its paint: when the marking of the current entry (else of
    // the first marked one) is on, it strokes the learn outline, selects the overlay colour and
    // paints the shape once more in it: paintShape when given (an image widget draws its image's
    // alpha channel with the current colour), else the widget's whole body. True when it painted.
    bool PaintMidiAssignOverlay(juce::Graphics& g, const std::function<void(juce::Graphics&)>& paintShape = {}) const;

    std::size_t GetNumEntries() const { return mControllers.size(); }
    bool IsNotified(std::size_t index) const { return index < mControllers.size() && mControllers[index].mNotify; }
    bool HasController() const { return mHasController; }
    int GetCurrentIndex() const { return mCurrentIndex; }
    IParameterControllerGenerator* GetGenerator() const { return mGenerator; }
    SmartComponent* GetOwner() const { return mOwner; }

    // Tooltip options of the binding, read by the parameter tooltip.
    void SetTooltipName(std::string name) { mTooltipName = std::move(name); }
    void SetTooltipColour(std::uint32_t argb) { mTooltipColour = argb; }
    void SetTooltipPopup(bool on) { mTooltipPopup = on; }
    void SetTooltipDescription(bool on) { mTooltipDescription = on; }
    bool GetShowTooltip() const { return mShowTooltip; }
    bool GetTooltipPopup() const { return mTooltipPopup; }
    bool GetTooltipDescription() const { return mTooltipDescription; }
    std::uint32_t GetTooltipColour() const { return mTooltipColour; }
    // Off while a gesture that spans several widgets is under way: the widget's parameter tooltip
    // stays open when the pointer leaves it.
    void SetTooltipClose(bool on) { mTooltipClose = on; }
    bool GetTooltipClose() const { return mTooltipClose; }
    // Announces a value written from outside the widget to whoever connected to its
    // "ParameterValueChangedWithParamId"; nothing when no one asked for that signal.
    void AnnounceParamValueChangedWithId(int paramId, float value)
    {
        if (mParamValueChangedWithIdSignal != nullptr)
            (*mParamValueChangedWithIdSignal)(paramId, value);
    }

protected:
    // Signals the widget emits when its value changes; null until someone asks for them.
    boost::signals2::signal<void(double)>* GetParamValueChangedSignal() const { return mParamValueChangedSignal.get(); }
    boost::signals2::signal<void(int, float)>* GetParamValueChangedWithIdSignal() const
    {
        return mParamValueChangedWithIdSignal.get();
    }
    boost::signals2::signal<void(int)>* GetDiscreteParamValueChangedSignal() const
    {
        return mDiscreteParamValueChangedSignal.get();
    }

private:
    struct ParamControllerEntry
    {
        bool mNotify = false;
        // Declared before the controller, which points back at it and so must go first.
        std::unique_ptr<MidiAssignable> mMidiAssignable;
        std::unique_ptr<IParameterController> mController;
        std::uint32_t mParamId = kNoParam;
    };

    std::string OwnerName(const char* whenNone) const;
    void BindEntry(ParamControllerEntry& entry, std::uint32_t paramId);
    void RefreshMidiAssignable(ParamControllerEntry& entry);
    void RecomputeHasController();
    template <class Call>
    void ForEachNotifiedController(Call&& call);

    std::unique_ptr<boost::signals2::signal<void(double)>> mParamValueChangedSignal;
    std::unique_ptr<boost::signals2::signal<void(int, float)>> mParamValueChangedWithIdSignal;
    std::unique_ptr<boost::signals2::signal<void(int)>> mDiscreteParamValueChangedSignal;
    int mCurrentIndex = -1;
    std::vector<ParamControllerEntry> mControllers;
    std::unique_ptr<IParameterController> mMacroController;
    std::string mTooltipName;
    bool mShowTooltip = true;
    bool mTooltipPopup = false;
    bool mTooltipDescription = true;
    bool mHasController = false;
    std::uint32_t mTooltipColour = 0x00FFFFFF;
    bool mTooltipClose = true;
    IParameterControllerGenerator* mGenerator;
    SmartComponent* mOwner;
};

} // namespace Norvane::JuceNorvaneLib::DeclarativeUI
