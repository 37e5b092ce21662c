/*
 * Keeps the points of a function editor and the bytes of a data parameter in step, in both
 * directions. CommitPoints copies the points into mBlock, serialises it and sends it to the
 * parameter; OnParamValueChanged leads to RebuildFromParameter, which parses the bytes and inserts
 * the points anew. mUpdating is set during a rebuild so that the edits it makes are not committed,
 * and mLastCommitted holds the bytes last sent so that their echo can be recognised. FromBytes and
 * ToBytes are the two ends of the byte format and tolerate sizes other than the block's own.
 */
#include "Widgets/Envelopes/ParamDataFunctionEditor.h"

#include "CException.h"
#include "DeclarativeUI/Builder/SShared.h"
#include "Preset/IPresetManager.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Norvane::JuceNorvaneLib::Widgets {

namespace {

constexpr const char* kParamDataSource = "widgets/ParamDataFunctionEditor";

// Needed before the clamps in FromBytes, because std::clamp lets a NaN through.
float FunctionDataFinite(float v, float fallback)
{
    return std::isfinite(v) ? v : fallback;
}

} // namespace

FunctionDataBlock FunctionDataBlock::FromBytes(const void* data, std::uint32_t size)
{
    FunctionDataBlock block;
    // Without room for the count there is nothing to read: the result is an empty block, which
    // RebuildFromParameter answers with the default shape.
    if (data == nullptr || size < 4)
        return block;
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    std::uint32_t count = 0;
    std::memcpy(&count, bytes, 4);
    // A preset is outside input: its count may promise more records than it holds.
    block.mCount = std::min({count, (size - 4) / 12, kMaxPoints});
    // Trailing bytes short of a full record are ignored: 30 bytes hold (30 - 4) / 12 = 2 records.
    // The copy through memcpy makes no demand on the alignment of the data.
    for (std::uint32_t i = 0; i < block.mCount; ++i)
    {
        float record[3];
        std::memcpy(record, bytes + 4 + 12 * i, 12);
        block.mRecords[i] = {std::clamp(FunctionDataFinite(record[0], 0.0f), 0.0f, 1.0f),
                             std::clamp(FunctionDataFinite(record[1], 0.0f), 0.0f, 1.0f),
                             std::clamp(FunctionDataFinite(record[2], 0.5f), 0.0f, 1.0f)};
    }
    for (std::uint32_t i = block.mCount; i < kMaxPoints; ++i)
        block.mRecords[i] = {0.0f, 0.0f, 0.0f};
    return block;
}

std::vector<std::uint8_t> FunctionDataBlock::ToBytes(std::uint32_t size) const
{
    std::vector<std::uint8_t> bytes(kSize, 0);
    std::memcpy(bytes.data(), &mCount, 4);
    for (std::uint32_t i = 0; i < std::min(mCount, kMaxPoints); ++i)
    {
        const float record[3] = {mRecords[i].mX, mRecords[i].mY, mRecords[i].mCurve};
        std::memcpy(bytes.data() + 4 + 12 * i, record, 12);
    }
    // Cutting at the end may drop records while the count stays as it was. With 5 points and a
    // size of 40, three records remain after the count 5, and FromBytes reads them back as 3
    // points. A size of 0 gives an empty vector.
    bytes.resize(std::min(size, kSize));
    return bytes;
}

ParamDataFunctionEditor::ParamDataFunctionEditor(const std::string& name, const FunctionEditorAttributes& attributes,
                                                 DeclarativeUI::IParameterControllerGenerator* generator,
                                                 const DeclarativeUI::ParamAttributesWithExpectedNames& parameters,
                                                 IPresetManager* presets)
    : FunctionEditor(name, attributes, generator, parameters, presets)
{
    // With a higher limit the editor could hold points that CommitPoints would drop, as it stores
    // no more than kMaxPoints.
    if (mPointsLimit > static_cast<int>(FunctionDataBlock::kMaxPoints))
        throw CException(name + ": points-limit must not exceed 72, the points a function data block holds",
                         kParamDataSource, __LINE__);
    for (auto& record : mBlock.mRecords)
        record = {0.0f, 0.0f, 0.5f};
}

std::unique_ptr<ParamDataFunctionEditor> ParamDataFunctionEditor::Create(const rapidxml::xml_node<>& node,
                                                                         const std::string& name,
                                                                         DeclarativeUI::SShared& shared,
                                                                         IPresetManager* presets,
                                                                         const std::string& samplesFolder)
{
    FunctionEditorAttributes attributes;
    attributes.Read(node, shared);
    attributes.ResolvePresetFolders(presets != nullptr ? presets->GetPresetsFolder() : std::string(), samplesFolder);
    DeclarativeUI::ParamAttributesWithExpectedNames parameters;
    parameters.mAttributes = DeclarativeUI::ReadParametersAttributes(&node, name, shared, "param");
    parameters.mExpectedNames = RoleNames();
    // The name goes after the base roles because kFunctionData equals kRoles, the first index
    // behind them.
    parameters.mExpectedNames.push_back("function-data");
    auto editor = std::make_unique<ParamDataFunctionEditor>(name, attributes, parameters.mAttributes.mGenerator,
                                                            parameters, presets);
    editor->ReadPointAttributes(node, shared);
    return editor;
}

void ParamDataFunctionEditor::UpdateAfterChildrenLoading()
{
    FunctionEditor::UpdateAfterChildrenLoading();
    if (IsBound(kFunctionData))
        OnParamValueChanged(mIds[kFunctionData]);
    else
    {
        // The previous value is put back instead of a plain false, so an enclosing update stays in
        // force.
        const bool updating = std::exchange(mUpdating, true);
        ResetPoints(true);
        mUpdating = updating;
    }
}

void ParamDataFunctionEditor::CommitPoints()
{
    // During a rebuild the points are only partly there, and committing them would overwrite the
    // value being read.
    if (mUpdating || !IsBound(kFunctionData))
        return;
    const int n = std::min(GetCount(), static_cast<int>(FunctionDataBlock::kMaxPoints));
    mBlock.mCount = static_cast<std::uint32_t>(n);
    for (int i = 0; i < static_cast<int>(FunctionDataBlock::kMaxPoints); ++i)
    {
        if (i < n)
        {
            const FunctionPoint& p = Points()[static_cast<std::size_t>(i)];
            mBlock.mRecords[static_cast<std::size_t>(i)] = {p.mValueX, p.mValueY, p.mCurve};
        }
        else
            mBlock.mRecords[static_cast<std::size_t>(i)] = {0.0f, 0.0f, 0.0f};
    }
    // Never more than the block: a larger data size would send bytes from beyond it.
    const std::uint32_t size = GetParameterControllerAt(kFunctionData)->GetDataSize();
    const std::vector<std::uint8_t> bytes = mBlock.ToBytes(size);
    const DataBlock data{bytes.data(), static_cast<std::uint32_t>(bytes.size())};
    // Stored before the parameter is set: if the change is reported back during that call,
    // OnParamValueChanged already has the bytes to compare with.
    mLastCommitted = bytes;
    SetParamDataById(static_cast<int>(mIds[kFunctionData]), &data, false);
}

void ParamDataFunctionEditor::RebuildFromParameter()
{
    // Expects mUpdating to be set by the caller and leaves it set, whichever branch runs.
    ResetPoints(false);
    ClearSelection();
    const DataBlock data = GetParameterControllerAt(kFunctionData)->GetDataValue();
    mBlock = FunctionDataBlock::FromBytes(data.mData, data.mSize);
    if (mBlock.mCount > 0)
    {
        for (std::uint32_t i = 0; i < mBlock.mCount; ++i)
        {
            // The stored curve of 0 to 1 maps to -kRange to kRange: 0.5 is 0, and 0.75 is half of
            // kRange.
            const FunctionDataBlock::Record& r = mBlock.mRecords[i];
            AdoptHandles(Points().InsertPoint(r.mX, r.mY, false, (2.0f * r.mCurve - 1.0f) * FunctionPoint::kRange));
        }
        Points().PlaceAll();
        Points().ApplyLastSegmentRule();
        RecolourPoints();
    }
    else
    {
        // An empty value gets the default shape at once, written back so the host holds it too.
        ResetPoints(true);
        // CommitPoints returns at once while mUpdating is set, so the flag is lifted for this one
        // call. An echo of the commit equals mLastCommitted and therefore does not start another
        // rebuild.
        mUpdating = false;
        CommitPoints();
        mUpdating = true;
    }
    Points().ApplyLastSegmentRule();
    // The markers are read only after the new points are in place, whether they came from the data
    // or from the default shape.
    ReadMarkerFromParameter(kSustainPoint);
    ReadMarkerFromParameter(kLoopStartPoint);
    MarkDirty();
}

void ParamDataFunctionEditor::OnParamValueChanged(std::uint32_t paramId)
{
    // The other parameters belong to the base editor; without a bound data parameter every change
    // goes there.
    if (!IsBound(kFunctionData) || paramId != mIds[kFunctionData])
    {
        FunctionEditor::OnParamValueChanged(paramId);
        return;
    }
    // Our own commit coming back from the host must not rebuild the handles under a drag.
    const DataBlock data = GetParameterControllerAt(kFunctionData)->GetDataValue();
    const auto* bytes = static_cast<const std::uint8_t*>(data.mData);
    if (!mLastCommitted.empty() && bytes != nullptr
        && std::vector<std::uint8_t>(bytes, bytes + data.mSize) == mLastCommitted)
        return;
    const bool updating = std::exchange(mUpdating, true);
    RebuildFromParameter();
    mUpdating = updating;
}

} // namespace Norvane::JuceNorvaneLib::Widgets
