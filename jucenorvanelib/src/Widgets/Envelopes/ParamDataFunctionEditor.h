#pragma once

#include "Widgets/Envelopes/FunctionEditor.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace Norvane::JuceNorvaneLib::Widgets {

// The points of a function as a data parameter holds them (868 bytes, little-endian): the count,
// then 72 records of value x, value y and the curve of the segment starting at the point.
struct FunctionDataBlock
{
    static constexpr std::uint32_t kMaxPoints = 72;
    static constexpr std::uint32_t kSize = 4 + 12 * kMaxPoints;
    struct Record
    {
        float mX = 0.0f, mY = 0.0f, mCurve = 0.5f;
    };

    std::uint32_t mCount = 0;
    std::array<Record, kMaxPoints> mRecords{};

    // Reads what the bytes hold: the count limited to the records that are really there and to
    // the block's room, every record after it zero.
    static FunctionDataBlock FromBytes(const void* data, std::uint32_t size);
    // The first size bytes (at most the block's) of the block.
    std::vector<std::uint8_t> ToBytes(std::uint32_t size) const;
};

// The function editor ("paramdata-functioneditor") whose points live in its "function-data"
// parameter, so presets, host state and undo carry the shape like any other value. Every edit
// rewrites the whole block; every change of the parameter rebuilds the handles from it.
//
// Thread: the message thread only.
class ParamDataFunctionEditor : public FunctionEditor
{
public:
    static constexpr int kFunctionData = kRoles;

    // Throws CException for a points-limit above the block's 72 points and what FunctionEditor throws.
    ParamDataFunctionEditor(const std::string& name, const FunctionEditorAttributes& attributes,
                            DeclarativeUI::IParameterControllerGenerator* generator,
                            const DeclarativeUI::ParamAttributesWithExpectedNames& parameters, IPresetManager* presets);

    // samplesFolder: the builder's samples folder, the shapes' root with is-sample-path; empty for none.
    static std::unique_ptr<ParamDataFunctionEditor> Create(const rapidxml::xml_node<>& node, const std::string& name,
                                                           DeclarativeUI::SShared& shared, IPresetManager* presets,
                                                           const std::string& samplesFolder);

    const FunctionDataBlock& GetBlock() const { return mBlock; }
    void CommitPoints() override;
    void OnParamValueChanged(std::uint32_t paramId) override;
    void UpdateAfterChildrenLoading() override;

protected:
    int DataRole() const override { return kFunctionData; }

private:
    void RebuildFromParameter();

    FunctionDataBlock mBlock;
    std::vector<std::uint8_t> mLastCommitted;
};

} // namespace Norvane::JuceNorvaneLib::Widgets
