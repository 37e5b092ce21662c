#pragma once

#include "Macros/AudioMappingTables.h"
#include "Macros/DefaultDestinations.h"
#include "Macros/IMacroMappingReads.h"
#include "Macros/IMappingController.h"
#include "Macros/MappingPage.h"
#include "Macros/MappingRecords.h"
#include "Macros/ParamMappingInstrumentData.h"
#include "Macros/SnapshotExchange.h"
#include "NorvaneProcessor/IMacroMappings.h"
#include "Params/ParamChangeOrigin.h"
#include "Params/ParamListener.h"

#include <boost/container/static_vector.hpp>

#include <array>
#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace rapidxml {
template <class Ch>
class xml_node;
}

namespace Norvane::WrapperLib {

class InstrumentParamDescProxy;

// The macros and mapped controls of one plug-in instance: the mapping configuration, the mapping
// pages of the three slots, the base values of the mapped destinations, and what the audio thread
// reads to turn a source's movement into the values of its destinations. Lives in the controller;
// everything but the IMacroMappings operations runs on the message thread.
class ParamMappingMgr : public IParamListener, public IMacroMappings, public IMacroMappingReads
{
public:
    static constexpr std::size_t kSlotCount = 3;
    static constexpr std::size_t kMaxMappingsPerDestination = 36;
    static constexpr std::size_t kMaxDestinationsPerSource = kMaxDestinations;

    using MappingList = boost::container::static_vector<MappingEntry, kMaxMappingsPerDestination>;

    // Reserved parameters the manager watches, by table index.
    static constexpr std::int32_t kControllerTabSelect1 = 3;
    static constexpr std::int32_t kMapAssignModeOn = 12;
    static constexpr std::int32_t kMapControllerTab = 13;
    static constexpr std::int32_t kMacroEdited = 14;
    static constexpr std::int32_t kCurrentMapAssignTarget = 15;
    static constexpr std::int32_t kSplitPointMode = 40;
    static constexpr std::int32_t kMidiAssign = 2;
    static constexpr std::int32_t kMidiControllerName = 8;

    ParamMappingMgr(IMappingController& controller, const InstrumentParamDescProxy* descProxy);
    ~ParamMappingMgr() override;

    // --- life cycle
    bool Initialize(IMappingPresetManager* presetManager, InstrumentId instrument);
    bool InitMacroParameters(MappingPage& page, std::uint32_t slot, InstrumentId instrument,
                             std::size_t expectedCount);
    void InitMappableParameters(MappingPage& page, std::uint32_t slot, InstrumentId instrument,
                                const std::deque<MappedParam>& families);
    bool ClearSlot(std::uint32_t slot, bool unbindMacroDestinations);
    void Detach();
    // Exchanges the staged page of the slot with its live page.
    void SwapStagedPage(std::uint32_t slot);

    // --- configuration
    bool LoadConfig();
    bool LoadMappedParams(const rapidxml::xml_node<char>& element, const std::string& prefix, std::int32_t index);

    // --- queries (message thread; the mapping tables are the live pages)
    bool GetMappedDestination(std::uint32_t source, std::int32_t& outDestination, std::uint64_t n) const override;
    bool GetMirrorTarget(std::uint32_t source, std::int32_t& outDestination) const;
    bool ResolveMappedDestination(std::uint32_t source, const MappingSource& entry, std::int32_t& outDestination,
                                  std::uint64_t n) const;
    bool GetMappedDestinationByName(const std::string& name, std::int32_t& outDestination, std::uint64_t n,
                                    std::uint32_t slot) const;
    bool FindSourceByParamName(const MappingPage& page, const std::string& name, std::int32_t slotA,
                               std::int32_t slotB, std::uint32_t& outSource) const;
    // Appends; capped at kMaxMappingsPerDestination.
    void GetMappingsToDestination(std::int32_t destination, MappingList& out) const;
    float ComputeMappingContribution(const MappingEntry& entry, std::int32_t destination) const;
    void CollectMappingSources(std::set<std::uint32_t>& out) const override;
    MappingRecord FindMappingRecord(ParamId id) const override;
    // The first macro that drives the destination; none when no macro does.
    std::optional<ParamId> FindMacroOfDestination(ParamId id) const;
    // What the editor's assignment marks ask of a parameter: the parameter that drives it (the
    // source of its first mapping; none when nothing does), whether that source is a macro, whether
    // the parameter may be taken by the edited macro, and the edited macro itself.
    std::optional<ParamId> GetMappedSource(ParamId id) const;
    bool IsSourceOfPartMacro(ParamId id) const;
    bool IsFreeForAssignment(ParamId id) const;
    std::optional<ParamId> GetEditedMacroId() const;

    // --- base values and refresh
    void SetDestinationBaseValue(std::int32_t origin, std::int32_t destination, const ParamValue& baseValue);
    void ApplySourceValue(std::uint32_t source, const ParamValue& value);
    void ResetMappingEntryParams(const MappingEntry& entry);
    std::vector<std::uint32_t> GetSourcesOfDestination(std::uint32_t id) const;
    void SyncMirrorsOfDestination(const MappingList& mappings, std::int32_t destination, const ParamValue& base,
                                  const ParamValue& value);
    // Every macro slot driving the destination starts its range at the new base with its span kept;
    // the range shown is limited to 0..1, as the destination's sweep is, while the base may leave it.
    void RebaseMacroRanges(const MappingList& mappings, std::int32_t destination, float base,
                           const ParamValue& value);
    // A load's counterpart of the destination dispatch for a destination driven by a macro slot
    // whose range starts at minimum: the base is found again, the loaded range and total stand.
    void AdoptLoadedDestination(std::int32_t destination, float minimum, float value);

    // --- default destinations
    ResolvedDestination ResolveDefaultParam(const DefaultParam& record, InstrumentId instrument,
                                            std::uint32_t slot) const;
    static float EvaluateFormula(const std::string& text, const FormulaVariables& variables, float defaultValue);
    bool InsertCurveMidPoint(const MappingCurve& curve, float x, float y);
    // Sets the destination value, curve and range of element j of a macro group that now drives
    // destination; nothing for destination -1.
    void InitializeMacroSlot(MappingGroup& group, std::size_t j, std::int32_t destination,
                             const MacroEnvelopeSpec& shape);

    // --- mapped-parameter models
    // One mapping slot's place in its group.
    struct MappingLocation
    {
        MappingGroup* mGroup = nullptr;
        std::size_t mIndex = 0;
    };
    // One mapping of the page being worked on: source, destination, the mirror's own target (-1
    // elsewhere) and the slot's index or ordinal.
    struct PageMapping
    {
        std::int32_t mSource = -1;
        std::int32_t mDestination = -1;
        std::int32_t mSecond = -1;
        std::int32_t mIndex = 0;
    };
    void SetMappedParameterModel(std::uint32_t source, std::uint32_t destination, std::int32_t slotIndex);
    // Throws std::out_of_range for a type that is none of the three kinds.
    std::uint32_t GetCurrentMappingPage(std::int32_t mappingType) const;
    bool FindMapping(std::uint32_t source, std::uint64_t n, std::int32_t& outMappedParam, MappingEntry& outEntry,
                     MappingLocation& outLocation);
    void AlignMacroWithDestination(std::int32_t macroIndex, std::int32_t slotIndex);

    // --- slot loading
    // What a slot load takes from the defaults of the instrument's mapping configuration.
    struct SlotLoadOptions
    {
        // The origin of the values the load writes (kOriginSilentAction also converts stored ranges).
        std::int32_t mOrigin = kOriginInternal;
        // Every mapping slot takes its default destination.
        bool mDefaultMappings = false;
        // Every macro takes its default destinations.
        bool mDefaultMacros = false;
        // The second, fourth, sixth and eighth mapping slots take their default destinations.
        bool mDefaultOddMappings = false;
        // Only this macro is loaded (its defaults), on the given slot.
        std::optional<std::uint64_t> mMacroIndex = std::nullopt;
    };
    // Phases: clear the source labels, read which conversions of older presets apply, collect each
    // group's destinations, apply them, refresh the labels and selectors.
    void LoadCurrentSlot(const SlotLoadOptions& options, std::uint32_t slot);
    void SetMappingDestination(std::int32_t mappedParam, std::int32_t destSlot, std::int32_t destination,
                               MappingGroup& group, std::size_t j);

    // --- macros
    // A mapping type and destination slot; type 3 for the groups without a family.
    struct FamilyInfo
    {
        std::int32_t mType = 0;
        std::int32_t mDestSlot = 0;
    };
    static constexpr std::int32_t kNoFamilyType = 3;
    static constexpr const char* kMappedGroupName = "__Mapped__";
    static constexpr const char* kHardwareGroupName = "__HW_Mapped__";
    static std::string MacroGroupName(std::uint64_t macroIndex);
    static std::string DefaultMacroName(std::uint64_t macroIndex);
    bool InitializeSlot(std::uint32_t slot, std::int32_t instrument, std::int32_t instrumentKey);
    // Throws CException "Can't find mapping family " + name.
    FamilyInfo FindMappingFamily(const std::string& name, std::uint32_t slot) const;
    bool FindSourceByMappingName(const MappingPage& page, const std::string& name, std::uint32_t slot,
                                 std::uint32_t& outSource) const;
    bool GenerateMacros(std::int32_t mode, std::uint64_t macroIndex, bool single);
    const MappingGroup* FindMacroGroup(const MappingPage& page, std::uint64_t macroIndex) const;
    bool GetEditedMacroGroup(MappingGroup& out) const;
    bool GetEditedMacroGroupOfCurrentPage(MappingGroup& out) const;
    bool HasMappedMacro() const;
    bool HasMacroSlotBelowMinusOne() const;
    // Whether a destination of any macro of the current page has a stored index that matches.
    bool AnyMappedStoredIndex(bool (*matches)(std::int32_t storedIndex)) const;

    // --- labels, destination dispatch, preset analysis and hardware selection
    void OnMacroNameChanged(std::uint32_t id);
    void RefreshSourceLabel(std::uint32_t source, std::int32_t destination, std::int32_t mappingIndex);
    void RefreshAllSourceLabels(bool ignorePageChanges);
    void DispatchDestinationChange(std::uint32_t origin, std::int32_t destination, const ParamValue& value);
    void AnalysePresetForSlot(const MappingPresetView& preset, std::int32_t partIndex, std::int32_t slot,
                              bool& outDefaultMappings, bool& outDefaultMacros, bool& inOutHasMacros,
                              bool& outDefaultOddMappings);
    // Throws std::runtime_error when the preset manager has no browser controller.
    bool SelectSlotFromHardware(std::uint32_t currentPage, std::uint32_t requestedPage);
    // Whether id was held already (else it is recorded as held). The list serves a toggle made
    // while a part's tab-select button is held; this instrument's description has no such buttons
    // (no "ControllerTabSelect1" among its internal parameters), so no hardware command asks it.
    bool AddHeldButton(std::int32_t id);

    // --- parameter changes and reloading
    void ReloadMappings(std::uint32_t slot, const std::function<void(std::uint32_t)>& hook = {});
    std::int32_t SelectSource(std::uint32_t id, bool publish);
    void PublishAssignTarget(std::int32_t target);
    void SetAssignMode(bool on);
    void SetSplitPointMode(bool on);
    std::vector<PageMapping> CollectPageMappings() const;

    // --- upkeep on parameter changes
    void OnMappingRangeChanged(std::int32_t origin, ParamId id, const ParamValue& value);
    void ForwardMirroredValue(std::int32_t origin, ParamId id, const ParamValue& value);
    void ApplyLinkedParams(std::int32_t origin, ParamId id);

    // --- mapping edits, assign mode and display names
    struct SelectableDestination
    {
        std::int32_t mMappedSlot = 0;
        std::string mName;
        std::string mDisplayName;
    };
    void AssignToEditedMacro(std::uint32_t destination);
    void AssignSelectedSource(std::uint32_t destination);
    bool IsMirrorOfMacro(std::uint32_t id) const;
    bool TargetsPlainParam(std::uint32_t id) const;
    bool MapByNames(const std::string& sourceName, const std::string& destinationName, std::int32_t slotIndex,
                    std::int32_t depth);
    void SetMappingAndNotify(std::uint32_t source, std::uint32_t destination, std::int32_t slotIndex);
    std::vector<SelectableDestination> GetSelectableDestinations(const std::string& sourceName, bool withPrefix);
    bool GetMacroNumber(std::uint32_t id, std::uint32_t& outNumber) const;
    void SelectEditedMacro(std::int32_t macroIndex);
    std::int32_t GetHardwareControlTarget(std::size_t macroIndex) const;
    // Remaps the destinations of the macro whose range left 0..1, or whose range end is one of
    // refusedRangeEnds (a value the instrument would not hold), so that the range is 0..1 again.
    bool RepairMacroRanges(std::uint32_t page, std::uint64_t macroIndex,
                           const std::vector<std::uint32_t>& refusedRangeEnds = {});
    std::string GetMappingDisplayName(std::int32_t id, bool withPrefix);
    void GetParamDisplayName(std::uint32_t id, std::string& name, std::string& prefix);
    static std::string StripTrailingDigits(const std::string& text);
    void NotifySourceAssigned(ISourceLabelView& selector, const ParameterDescriptor& descriptor);
    void RefreshMappedParamName(std::uint32_t id);

    // --- IParamListener
    void OnParamChanged(ParamId id, const ParamValue& value, std::int32_t origin) override;

    // --- IMacroMappings: any thread, the audio thread included
    bool ConsumeChangeFlag() override;
    bool IsMacroSource(ParamId id) const override;
    std::size_t ComputeDestinations(ParamId source, float value, const ICachedParamValues* values,
                                    std::span<MacroDestination> out) override;
    void UpdateDependentValues(ParamId id, float value, ICachedParamValues& values) override;

    // Raises the change flag and hands the audio thread tables built from the live pages. Every
    // change of the mapping tables (stored destinations, groups, pages) ends with it.
    void SetCachesDirty();
    // Hands the audio thread the current base values; every change of mBaseValues ends with it.
    void PublishBaseValues();
    // Mappings the audio tables could not hold since the last call (reported by the tables' build).
    std::uint64_t TakeDroppedMappingCount() { return mDroppedMappings.exchange(0); }

    // --- element and attribute names of the mapping file
    const std::string mTagBlock = "block";
    const std::string mTagNbBlock = "nbblock";
    const std::string mTagParam = "param";
    const std::string mTagInstrument = "instrument";
    const std::string mTagSlot = "slot";
    const std::string mTagDefaultMappingMacro = "defaultmappingmacro";
    const std::string mTagDestSlot = "dest_slot";
    const std::string mTagPrefixSlot = "prefix_slot";
    const std::string mTagCurrent = "current";
    const std::string mTagAny = "any";
    const std::string mTagDefaultMapping = "default_mapping";
    const std::string mTagId = "id";
    const std::string mTagDest = "dest";
    const std::string mTagParamMapping = "param_mapping";
    const std::string mTagMappedTo = "mapped_to";
    const std::string mTagName = "name";
    const std::string mTagSelectable = "selectable";

    IMappingController* mController;
    IMappingPresetManager* mPresetManager = nullptr;
    const InstrumentParamDescProxy* mParamDescProxy;
    std::vector<std::string> mMidiControllerNames;
    // A deque: sources point at their family, and families are only ever appended.
    std::deque<MappedParam> mMappedParams;
    IMacroPanelView* mMacroPanel = nullptr;
    bool mAssignModeOn = false;
    std::int32_t mLastAssignedSource = -1;
    std::uint32_t mCurrentPage = 0;
    std::uint32_t mEditedPart = 0;
    std::uint32_t mCurrentSlot = 0;
    bool mHardwareSelectionPending = false;
    bool mReloadingForController = false;
    bool mIgnorePageChanges = false;
    bool mLoadingMappings = false;
    bool mMappingsEnabled = false;
    bool mReloadBlocked = false;
    bool mReloading = false;
    BaseValueList mBaseValues;
    std::array<MappingPage, kSlotCount> mPages;
    std::array<MappingPage, kSlotCount> mStagedPages;
    DefaultMacroGroups mDefaultMacroGroups;
    InstrumentDataArray mInstrumentData;
    bool mModified = false;
    std::atomic<bool> mCachesDirty{false};
    bool mBothPartButtonsHeld = false;
    bool mButtonComboUsed = false;
    std::vector<std::int32_t> mHeldButtons;

private:
    std::vector<ParamId> WatchedReservedParams() const;
    bool IsValidSlotOf(std::int32_t id, std::uint32_t& outSlot) const;
    bool IsMacroSourceParam(std::uint32_t id) const;
    void ReadDefaultMacrosOfInstrumentCopies();
    void CheckLayoutControllerNames() const;
    AudioMappingTables BuildAudioTables();
    void PropagateOnAudioThread(const AudioMappingTables& tables, const BaseValueList& bases,
                                const ICachedParamValues* values, std::uint32_t source, float value,
                                std::span<MacroDestination> out, std::size_t& count, int depth) const;

    // One mapping slot met by a slot load, handled once every group is loaded.
    struct PendingMapping
    {
        std::uint32_t mSource = kNoParamId;
        std::int32_t mDestination = -1;
        std::int32_t mSpare = -1;
        std::uint32_t mOrdinal = 0;
    };
    float ReadParamFloat(std::int32_t id) const;
    // The first four bytes of the parameter as a signed 32-bit index; -1 for id -1 and unknown ids.
    std::int32_t StoredIndexOf(std::int32_t id) const;
    void WriteStoredIndex(std::int32_t id, std::int32_t storedIndex);
    bool WriteParamFloat(std::int32_t origin, std::int32_t id, float value);
    bool WriteParamFloatAnyThread(std::int32_t origin, std::int32_t id, float value);
    static std::optional<ParamId> FindParamIdInInstrument(InstrumentId instrument, const std::string& name);
    std::uint32_t GetMacroCount() const;
    std::int32_t DiscreteIndexOf(ParamId id) const;
    // -1 without "Macro Edited".
    std::int32_t GetEditedMacroIndex() const;
    static std::uint32_t MappingGroupSourceAt(const MappingGroup& group, std::size_t j);
    std::string GetSelectedHardwareControllerName() const;
    const MappedParam* FindFamily(const std::string& name) const;
    void RecordMappingUndo(std::uint32_t source, std::int32_t oldDestination, std::int32_t newDestination,
                           std::int32_t slotIndex);
    void TakeDestinationFromOtherMacroSlots(std::uint32_t source, std::int32_t destination, std::uint64_t k);
    // The phases of LoadCurrentSlot.
    struct SlotUpgrades
    {
        bool m520 = false;
        bool mMacro1 = false;
        bool mParts585 = false;
        std::int32_t mPart1 = 0;
        std::int32_t mPart2 = 0;
    };
    // One mapping slot of a group met by the load.
    struct MappingToLoad
    {
        const std::string& mName;
        const MappedParam& mFamily;
        MappingGroup& mGroup;
        const std::vector<DefaultParam>& mDefaults;
        std::size_t mIndex;
        std::uint32_t mSource;
        std::int32_t mMappedParam;
        std::int32_t mDestSlot;
        InstrumentId mLookupInstrument;
    };
    static void ClearSourceLabels(MappingPage& page);
    SlotUpgrades ReadSlotUpgrades(std::uint32_t slot) const;
    void CollectGroupDestinations(MappingPage& page, const std::string& name, MappingGroup& group,
                                  const SlotLoadOptions& options, const SlotUpgrades& upgrades,
                                  std::vector<PendingMapping>& pending);
    std::int32_t ReadStoredDestination(const MappingToLoad& mapping);
    std::int32_t UpgradeStoredDestination(const SlotUpgrades& upgrades, const MappingToLoad& mapping, std::int32_t d);
    std::int32_t LoadHardwareDestination(const MappingToLoad& mapping, std::int32_t d, bool takeDefault);
    // None when the mapping slot has no default and takes no part in the load.
    std::optional<std::int32_t> LoadMappedDestination(MappingPage& page, const MappingToLoad& mapping, std::int32_t d,
                                                      bool takeDefault);
    // False when the destination cannot be listened to: the mapping slot is emptied.
    bool ListenToDestination(MappingPage& page, const MappingToLoad& mapping, std::int32_t d);
    // The sources whose mappings were applied.
    std::set<std::uint32_t> ApplyPendingMappings(std::int32_t origin, const std::vector<PendingMapping>& pending);
    void RefreshSlotViews(MappingPage& page, const std::set<std::uint32_t>& touchedSources);
    std::int32_t LoadDefaultMacroSlot(const MappedParam& family, MappingGroup& group, std::size_t j,
                                      std::int32_t destSlot, std::int32_t d, std::vector<PendingMapping>& pending);
    void TakeDestinationFromOtherMacrosOnLoad(const MappedParam& family, std::size_t j, std::int32_t destination,
                                              std::vector<PendingMapping>& pending);
    void UpgradeRangesToAmounts();
    void DecorateSelectors(MappingPage& page);
    void OnPageParamChanged(float value, std::int32_t origin);
    void OnTabButtonChanged(std::uint32_t button, float value, ParamId tab);
    IMappingBrowserController& RequireBrowserController();

    SnapshotExchange<AudioMappingTables> mAudioTables;
    SnapshotExchange<BaseValueList> mAudioBaseValues;
    mutable std::atomic<std::uint64_t> mDroppedMappings{0};
};

} // namespace Norvane::WrapperLib
