/*
 * Keeps a byte record of a step pattern in step with a data parameter, a discrete length parameter
 * and a row of toggle buttons. Byte 0 of the record is the length and byte 1 + k the state of step
 * k. Clicks and length changes update the record and write it out through WritePattern; a change
 * of the pattern parameter is copied into the record, then shown on the buttons and passed on to
 * the length parameter. The buttons must be collected by UpdateAfterChildrenLoading before clicks
 * can be matched to steps.
 */
#include "Widgets/Sequencers/RhythmicPatternEditor.h"

#include "DeclarativeUI/GuiBorder.h"
#include "Widgets/Button.h"
#include "Widgets/EditGesture.h"

#include <CException.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace Norvane::JuceNorvaneLib::Widgets {

namespace {

// The position of a name here is the role index used for the parameter lookups, so the order must
// match the Role enum.
const std::vector<std::string>& PatternRoleNames()
{
    static const std::vector<std::string> names = {"pattern", "length"};
    return names;
}

} // namespace

RhythmicPatternEditor::RhythmicPatternEditor(const std::string& name,
                                             const DeclarativeUI::ParamAttributesWithExpectedNames& parameters)
    : SmartComponent(name), IViewControlledWithParamList(parameters.mAttributes.mGenerator, parameters),
      ISmartComponentListener(name + "_Listener")
{
    const std::string prefix = "[RhythmicPatternEditor] " + name;
    // The pattern parameter must be bound before its controller is dereferenced in the next check.
    CheckRequiredParam(*this, name, kPattern);
    if (!GetParameterControllerAt(kPattern)->IsDataParameter())
        throw CException(prefix + ": needs to have a data parameter", "RhythmicPatternEditor", 16);
    DeclarativeUI::IParameterController* length = GetParameterControllerAt(kLength);
    if (length == nullptr || !length->IsDiscrete())
        throw CException(prefix + ": needs to have a discrete parameter for the pattern length", "RhythmicPatternEditor",
                         20);
    // Converts the length parameter's value texts once, so that mLengthValues[i] is the step count
    // for discrete index i. Parsing stops at the first character that is no digit, so "16 steps"
    // counts as 16, while a text without a leading number is refused.
    for (const std::string& text : length->GetValueNames())
    {
        char* end = nullptr;
        const long v = std::strtol(text.c_str(), &end, 10);
        if (end == text.c_str())
            throw CException(prefix + ": the length parameter must have integer discrete values",
                             "RhythmicPatternEditor", 26);
        // The length has to fit the record's first byte, so only the low 8 bits are kept.
        mLengthValues.push_back(static_cast<std::uint8_t>(v & 0xFF));
    }
}

std::unique_ptr<RhythmicPatternEditor> RhythmicPatternEditor::Create(const rapidxml::xml_node<>& node,
                                                                     const std::string& name,
                                                                     DeclarativeUI::SShared& shared)
{
    DeclarativeUI::ParamAttributesWithExpectedNames parameters;
    parameters.mAttributes = DeclarativeUI::ReadParametersAttributes(&node, name, shared, "param");
    parameters.mExpectedNames = PatternRoleNames();
    return std::make_unique<RhythmicPatternEditor>(name, parameters);
}

// Depth first in child order, which fixes the step numbers: the first button found is step 0.
// Descent goes through SmartComponents only, so buttons below a plain JUCE component are not
// found.
void RhythmicPatternEditor::CollectSteps(juce::Component& parent)
{
    for (int i = 0; i < parent.getNumChildComponents(); ++i)
    {
        juce::Component* child = parent.getChildComponent(i);
        if (auto* button = dynamic_cast<Button*>(child))
            mSteps.push_back(button);
        if (dynamic_cast<DeclarativeUI::SmartComponent*>(child) != nullptr)
            CollectSteps(*child);
    }
}

void RhythmicPatternEditor::UpdateAfterChildrenLoading()
{
    // Starting from an empty list keeps step numbers right if the children are loaded again. The
    // pointers are not owned.
    mSteps.clear();
    CollectSteps(*this);
    for (Button* step : mSteps)
        step->AddListener(this);
}

void RhythmicPatternEditor::WritePattern()
{
    DeclarativeUI::IParameterController* pattern = GetParameterControllerAt(kPattern);
    // The gesture object lives to the end of the function, so the write below happens inside it.
    const EditGesture gesture(*pattern);
    // Only the length byte and 16 step bytes go out, although the record has 65 bytes.
    const DataBlock block{mRecord.data(), static_cast<std::uint32_t>(kWrittenBytes)};
    SetParamDataById(static_cast<int>(GetParamIdFromIdx(kPattern)), &block, false);
}

void RhythmicPatternEditor::onSmartComponentClicked(DeclarativeUI::SmartComponent* component,
                                                    const juce::MouseEvent& /*e*/)
{
    DeclarativeUI::GuiBorder::Run("RhythmicPatternEditor::onSmartComponentClicked", [&] {
        const auto it = std::find(mSteps.begin(), mSteps.end(), component);
        if (it == mSteps.end())
            return;
        const auto k = static_cast<std::size_t>(it - mSteps.begin());
        // Steps without a byte in the record are ignored; with 65 bytes the last usable step is k
        // = 63.
        if (k + 1 >= mRecord.size())
            return;
        // The record takes the click even for a step beyond the length, but the parameter is
        // written only for a step inside it. With length 8, a change to step 10 stays in byte 11
        // until something else writes the pattern, such as a longer length.
        mRecord[1 + k] = (*it)->GetToggleState() ? 1 : 0;
        if (k < mRecord[0])
            WritePattern();
    });
}

void RhythmicPatternEditor::OnParamValueChanged(std::uint32_t paramId)
{
    DeclarativeUI::GuiBorder::Run("RhythmicPatternEditor::OnParamValueChanged", [&] {
        const int role = GetParamIdxFromId(paramId);
        if (role == kPattern)
        {
            // A value shorter than the record replaces just its first bytes; the rest keep their
            // earlier contents.
            const DeclarativeUI::IParameterController::DataView data = GetParameterControllerAt(kPattern)->GetDataValue();
            // Never past the record, whatever size the value has.
            const std::size_t size = data.mData == nullptr ? 0 : std::min<std::size_t>(data.mSize, mRecord.size());
            std::memcpy(mRecord.data(), data.mData, size);
            // The bound k + 1 < size means that only steps present in the received value are
            // updated; buttons past it keep their state. A byte other than 1 shows as off.
            for (std::size_t k = 0; k + 1 < size && k < mSteps.size(); ++k)
                mSteps[k]->SetToggleState(mRecord[1 + k] == 1);
            // Brings the length parameter in line with byte 0 by finding the discrete index that
            // stands for it. A length that is not among the choices sets the parameter to its top
            // value, 1.
            const auto at = std::find(mLengthValues.begin(), mLengthValues.end(), mRecord[0]);
            const int lengthId = static_cast<int>(GetParamIdFromIdx(kLength));
            if (at != mLengthValues.end())
                SetParamDiscreteIndex(lengthId, static_cast<int>(at - mLengthValues.begin()), false);
            else
                SetParamValueById(lengthId, false, 1.0f);
        }
        else if (role == kLength)
        {
            const int index = GetParameterControllerAt(kLength)->GetDiscreteIndex();
            if (index < 0 || static_cast<std::size_t>(index) >= mLengthValues.size())
                return;
            const std::uint8_t length = mLengthValues[static_cast<std::size_t>(index)];
            // A length equal to byte 0, as after the pattern branch has set it, stops here, so the
            // two parameters do not keep rewriting each other.
            if (length == mRecord[0])
                return;
            // The record must hold the new length before WritePattern sends it. The step bytes are
            // left alone, so shortening a pattern does not erase the steps beyond its end.
            mRecord[0] = length;
            WritePattern();
            // With length 8, steps 0 to 7 accept clicks and the rest are disabled.
            for (std::size_t k = 0; k < mSteps.size(); ++k)
                mSteps[k]->setEnabled(k < length);
        }
    });
}

} // namespace Norvane::JuceNorvaneLib::Widgets
