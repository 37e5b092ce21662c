#pragma once

#include <rapidxml/rapidxml.hpp>

#include <array>
#include <cstdint>
#include <string_view>

namespace Norvane::WrapperLib {

// The attributes a "param" element may carry; any other attribute is ignored.
#define NORVANE_PARAM_ATTRIBUTES(X)                                                                                  \
    X(Name, "name")                                                                                                  \
    X(DisplayName, "display_name")                                                                                   \
    X(ShortDisplayName, "short_display_name")                                                                        \
    X(GroupName, "group_name")                                                                                       \
    X(ParentGroupName, "parent_group_name")                                                                          \
    X(TextDesc, "text_desc")                                                                                         \
    X(Unit, "unit")                                                                                                  \
    X(SingleId, "singleid")                                                                                          \
    X(ProcessorInstance, "processor_instance")                                                                       \
    X(ProcessorParamName, "processor_paramname")                                                                     \
    X(TransmittedToProcessor, "transmittedtoprocessor")                                                              \
    X(UpdatePresetChangeFromEngine, "updatepresetchangefromengine")                                                  \
    X(PreProcessor, "preprocessor")                                                                                  \
    X(SharedByPreAndProcessor, "shared_by_pre_and_processor")                                                        \
    X(SendToPreproDuringTransition, "send_to_prepro_during_transition")                                              \
    X(TriggerTransition, "trigger_transition")                                                                       \
    X(Mappable, "mappable")                                                                                          \
    X(MappingParam, "mapping_param")                                                                                 \
    X(NbMapping, "nb_mapping")                                                                                       \
    X(MappedSlot, "mapped_slot")                                                                                     \
    X(MapAssignable, "map_assignable")                                                                               \
    X(IsMappingParam, "is_mapping_param")                                                                            \
    X(IsMappingAmountParam, "is_mapping_amount_param")                                                               \
    X(IsMappingAmountEnvParam, "is_mapping_amount_env_param")                                                        \
    X(IsMappingBaseValueParam, "is_mapping_basevalue_param")                                                         \
    X(IsMappingTotalValueParam, "is_mapping_totalvalue_param")                                                       \
    X(IsMappingMinValueParam, "is_mapping_minvalue_param")                                                           \
    X(IsMappingMaxValueParam, "is_mapping_maxvalue_param")                                                           \
    X(MappableParam, "mappable_param")                                                                               \
    X(MappingIndex, "mapping_index")                                                                                 \
    X(IsMacroNameParam, "is_macro_name_param")                                                                       \
    X(Mapping, "mapping")                                                                                            \
    X(MappingMin, "mapping-min")                                                                                     \
    X(MappingMax, "mapping-max")                                                                                     \
    X(MappingPrecision, "mapping-precision")                                                                         \
    X(MappingPrecisionFinetune, "mapping-precision-finetune")                                                        \
    X(MappingFlipped, "mapping-flipped")                                                                             \
    X(MappingUnits, "mapping-units")                                                                                 \
    X(MappingTable, "mapping-table")                                                                                 \
    X(DefaultValMapped, "defaultvalmapped")                                                                          \
    X(DataSize, "datasize")                                                                                          \
    X(VariableSize, "variablesize")                                                                                  \
    X(DataInitVal, "datainitval")                                                                                    \
    X(DataInitType, "datainittype")                                                                                  \
    X(DefaultItem, "default_item")                                                                                   \
    X(DefaultValNorm, "defaultvalnorm")                                                                              \
    X(DefaultValNormEval, "defaultvalnormeval")                                                                      \
    X(Resetable, "resetable")                                                                                        \
    X(ResetValNorm, "resetvalnorm")                                                                                  \
    X(IsAudioSampleObject, "is_audio_sample_object")                                                                 \
    X(DefaultSamplePath, "default_sample_path")                                                                      \
    X(IsAudioSamplePath, "is_audio_sample_path")                                                                     \
    X(RpnScaleFactor, "rpnscalefactor")                                                                              \
    X(VstNoFlag, "vstnoflag")                                                                                        \
    X(Bypass, "bypass")                                                                                              \
    X(Automatable, "automatable")                                                                                    \
    X(MidiCC, "midicc")                                                                                              \
    X(IsMeterValue, "ismetervalue")                                                                                  \
    X(IsProgramChange, "isprogramchange")                                                                            \
    X(MidiAssignable, "midiassignable")                                                                              \
    X(MidiPrefixName, "midiprefixname")                                                                              \
    X(SavedInState, "savedinstate")                                                                                  \
    X(SavedInPreset, "savedinpreset")                                                                                \
    X(SavedInPrefFile, "savedinpreffile")                                                                            \
    X(SavedInPresetIfUserChangeMacro, "savedinpresetifuserchangemacro")                                              \
    X(NotSetModified, "notsetmodified")                                                                              \
    X(HistoryIgnoreFromUI, "historyignorefromUI")                                                                    \
    X(HistoryIgnoreFromProcessor, "historyignorefromprocessor")                                                      \
    X(IgnoreOnLoad, "ignoreonload")                                                                                  \
    X(ResetOnLoad, "resetonload")                                                                                    \
    X(EngineListener, "enginelistener")                                                                              \
    X(CanLoseMessageFromProcessor, "can-lose-message-from-processor")                                                \
    X(Stream, "stream")                                                                                              \
    X(HeldNoteFrequencies, "heldnotefrequencies")                                                                    \
    X(OptimizeSave, "optimizesave")                                                                                  \
    X(OptimizeLoad, "optimizeload")                                                                                  \
    X(OptimizeSaveLoad, "optimizesaveload")                                                                          \
    X(HideOnMono, "hide-on-mono")                                                                                    \
    X(RealtimeMidi, "realtimemidi")                                                                                  \
    X(ParamTransferTarget, "param-transfer-target")                                                                  \
    X(SendAtEndLoading, "sendatendloading")                                                                          \
    X(IsFileIndexer, "is_file_indexer")                                                                              \
    X(IndexerMaxPathsCount, "indexer_max_paths_count")

enum class ParamAttribute : std::uint8_t
{
#define NORVANE_PARAM_ATTRIBUTE_ENUM(id, text) id,
    NORVANE_PARAM_ATTRIBUTES(NORVANE_PARAM_ATTRIBUTE_ENUM)
#undef NORVANE_PARAM_ATTRIBUTE_ENUM
        Count
};

inline constexpr std::size_t kParamAttributeCount = static_cast<std::size_t>(ParamAttribute::Count);

// The known attributes of one "param" element, the last of each name winning.
class ParamAttributes
{
public:
    static ParamAttributes Collect(const rapidxml::xml_node<>* node);

    const rapidxml::xml_attribute<>* Get(ParamAttribute which) const
    {
        return mFound[static_cast<std::size_t>(which)];
    }
    bool Has(ParamAttribute which) const { return Get(which) != nullptr; }
    // The text of the attribute; empty when absent.
    std::string_view Text(ParamAttribute which) const;

    static std::string_view NameOf(ParamAttribute which);

private:
    std::array<const rapidxml::xml_attribute<>*, kParamAttributeCount> mFound{};
};

} // namespace Norvane::WrapperLib
