#pragma once

#include "DeclarativeUI/IViewControlled.h"
#include "DeclarativeUI/ParametersAttributes.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Norvane::JuceNorvaneLib::DeclarativeUI {
class SmartComponent;
}

namespace Norvane::JuceNorvaneLib::Widgets {

// Where the parameters of a slot-based modulation routing sit in a modulation editor's binding.
// Every destination owns src-limit slots of (amount, source selector[, slot on/off]); the
// description declares only the first slot of each destination (and, in the on/off form, one on/off
// per source), the ids of slot h being those of the first slot plus h.
struct ModulationSlotsLayout
{
    enum Field : std::uint32_t
    {
        kAmount = 0,
        kSource = 1,
        kSlotOnOff = 2,
    };

    std::uint32_t mNbDest = 0;
    std::uint32_t mNbSrc = 0;
    std::uint32_t mSrcLimit = 0;
    bool mHasOnOffParams = false;

    std::uint32_t Stride() const { return mHasOnOffParams ? 3u : 2u; }
    std::uint32_t Offset() const { return mHasOnOffParams ? mNbSrc : 0u; }
    // How many ids the description declares in each form.
    std::uint32_t PlainCount() const { return 2u * mNbDest; }
    std::uint32_t OnOffCount() const { return 3u * mNbDest + mNbSrc; }
    std::uint32_t DeclaredCount() const { return mHasOnOffParams ? OnOffCount() : PlainCount(); }
    // The binding position of field k of slot s (0 = first) of destination d.
    std::uint32_t Position(std::uint32_t slot, std::uint32_t dest, Field field) const
    {
        return (slot * mNbDest + dest) * Stride() + Offset() + field;
    }
    // Every position, generated slots included, in binding order.
    std::vector<std::string> ExpectedNames() const;
};

// The binding of a slot-form modulation editor: the declared first-slot ids in expected order and
// the generated ids of the other slots, one parameter controller per position. The normalised
// value (s + 1) / nb-src selects source s, 0 none; an amount of 0.5 is no modulation.
//
// Refused at build (CException, nothing bound): a count of declared ids that fits neither form
// ("[ModulationSlotsParamController] Must declare 2d or  3d+s param ids"), counts whose source
// indices would not fit a byte (nb-src above 255, src-limit above 254), an undeclared or unknown
// name, and any source selector, declared or generated, that is not a list of nb-src + 1 values:
// a generated id that misses its parameter would otherwise edit whatever parameter has that id.
//
// Thread: the message thread only.
class ModulationSlotsParamController : public DeclarativeUI::IViewControlled
{
public:
    static constexpr float kNoModulation = 0.5f;
    static constexpr float kNewAmount = 0.625f;
    static constexpr std::uint32_t kMaxSources = 255;
    static constexpr std::uint32_t kMaxSrcLimit = 254;

    ModulationSlotsParamController(DeclarativeUI::IParameterControllerGenerator* generator,
                                   DeclarativeUI::SmartComponent* owner, DeclarativeUI::SParameterAttribute declared,
                                   std::uint32_t nbDest, std::uint32_t nbSrc, std::uint32_t srcLimit);

    void OnParamValueChanged(std::uint32_t /*paramId*/) override {}

    const ModulationSlotsLayout& GetLayout() const { return mLayout; }
    std::uint32_t IdAt(std::uint32_t slot, std::uint32_t dest, ModulationSlotsLayout::Field field) const;
    // The source of a slot (-1 when the slot is free: no source, or an amount of exactly 0.5).
    int SourceOf(std::uint32_t slot, std::uint32_t dest);
    // Writes source s with a new amount into the first free slot of dest; the slot, or -1 when
    // every slot holds a modulation (or s is out of range).
    int AssignModulation(std::uint32_t source, std::uint32_t dest);
    // Clears the slot: no source, no modulation.
    void RemoveModulation(std::uint32_t slot, std::uint32_t dest);

private:
    static DeclarativeUI::SParameterAttribute WithGenerated(DeclarativeUI::SParameterAttribute declared,
                                                            const ModulationSlotsLayout& layout);
    static std::vector<std::uint32_t> Bind(const DeclarativeUI::SParameterAttribute& declared,
                                           const ModulationSlotsLayout& layout);
    float Value(std::uint32_t id) { return GetParameterController(static_cast<int>(id))->GetValue(); }

    ModulationSlotsLayout mLayout;
};

} // namespace Norvane::JuceNorvaneLib::Widgets
