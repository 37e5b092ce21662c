/*
 * Turns a slider element's attributes into an ISliderAttribute record. GetISliderAttribute builds
 * one reader, does its own reads and hands the same reader to ReadMapping and ReadPrecisions.
 * Keywords go through constant tables and Lookup, whose null result the callers turn into a
 * CException. Many reads pass the record's present value as the fallback, so what the caller
 * stored there survives a missing attribute. Values are written straight into the record, so an
 * exception leaves it partly filled.
 */
#include "Widgets/Sliders/ISliderAttribute.h"

#include "CException.h"
#include "DeclarativeUI/Builder/SShared.h"
#include "Widgets/Sliders/SliderAttributeReader.h"
#include "DeclarativeUI/Builder/AttributeUtils.h"
#include "math/mapping/PotardMappingUtils.h"

#include <XMLUtils.h>

#include <array>
#include <cstdlib>
#include <string_view>
#include <utility>

namespace Norvane::JuceNorvaneLib::Widgets::Sliders {

namespace {

constexpr const char* kSource = "jucenorvanelib/src/widgets/sliders/ISliderAttribute";

template <class E>
struct Word
{
    std::string_view word;
    E value;
};

constexpr std::array<Word<ISliderAttribute::DragReleasePos>, 4> kReleaseWords = {{
    {"click", ISliderAttribute::kReleaseAtClick},
    {"middle", ISliderAttribute::kReleaseAtMiddle},
    {"value", ISliderAttribute::kReleaseAtValue},
    {"clip-to-bounds", ISliderAttribute::kReleaseClipToBounds},
}};

// "1" must stay in this table: GetISliderAttribute looks it up when the attribute is missing, and
// without the entry that lookup would throw.
constexpr std::array<Word<ISliderAttribute::SnapToPrecision>, 6> kSnapWords = {{
    {"all", ISliderAttribute::kSnapAll},
    {"1", ISliderAttribute::kSnapAll},
    {"none", ISliderAttribute::kSnapNone},
    {"0", ISliderAttribute::kSnapNone},
    {"main", ISliderAttribute::kSnapMain},
    {"features", ISliderAttribute::kSnapFeatures},
}};

// "cmd" is the Ctrl bit here: the toolkit has no separate command key on this platform.
constexpr std::array<Word<int>, 7> kModifierWords = {{
    {"shift", juce::ModifierKeys::shiftModifier},
    {"ctrl", juce::ModifierKeys::ctrlModifier},
    {"alt", juce::ModifierKeys::altModifier},
    {"cmd", juce::ModifierKeys::commandModifier},
    {"left", juce::ModifierKeys::leftButtonModifier},
    {"right", juce::ModifierKeys::rightButtonModifier},
    {"middle", juce::ModifierKeys::middleButtonModifier},
}};

// Returns a pointer into the table so that null can mean "no match" while a value of 0, such as
// kReleaseAtClick, still counts as found. The comparison is exact, including case.
template <class E, std::size_t N>
const E* Lookup(const std::array<Word<E>, N>& table, std::string_view word)
{
    for (const auto& entry : table)
        if (entry.word == word)
            return &entry.value;
    return nullptr;
}

void ReadMapping(const SliderAttributeReader& reader, ISliderAttribute& record)
{
    const auto* type = reader.Find("mapping");
    const auto* min = reader.Find("mapping-min");
    const auto* max = reader.Find("mapping-max");
    // The three attributes work as a group: with none of them the record's mapping stays
    // untouched, and with any one of them both bounds are required. A lone mapping-min gets past
    // this test and then fails on the missing maximum.
    if (type == nullptr && min == nullptr && max == nullptr)
        return;
    const std::string name = type != nullptr ? std::string(type->value(), type->value_size()) : "linear";
    XMLUtils::CheckRequiredAttribute(min, kSource, __LINE__, "mapping-min");
    XMLUtils::CheckRequiredAttribute(max, kSource, __LINE__, "mapping-max");
    // Set after both bounds have passed their checks, so a missing bound leaves the flag as it
    // was.
    record.mHasCustomMapping = true;
    MappingTools::CreatePotardMappingByName(record.mMapping, name, -1, static_cast<float>(std::atof(min->value())),
                                            static_cast<float>(std::atof(max->value())));
}

void ReadPrecisions(const SliderAttributeReader& reader, ISliderAttribute& record)
{
    const auto* precision = reader.Find("mapping-precision");
    const auto* fine = reader.Find("mapping-precision-finetune");
    record.mMappingPrecision = precision != nullptr ? std::atoi(precision->value()) : -1;
    record.mMappingPrecisionFinetune = fine != nullptr ? std::atoi(fine->value()) : -1;
    // One attribute is enough to set the flag, so code that tests it must still expect -1 in the
    // other field: a finetune of 3 alone gives -1, 3 and true.
    record.mHasMappingPrecision = precision != nullptr || fine != nullptr;
}

} // namespace

ISliderAttribute::DragReleasePos ParseDragReleasePos(const std::string& value, const std::string& context)
{
    if (const auto* found = Lookup(kReleaseWords, value))
        return *found;
    throw CException(context + ": unknown drag-release-pos : '" + value + "'", kSource, __LINE__);
}

juce::ModifierKeys::Flags ParseMouseModifiers(const std::string& text)
{
    // Empty text skips the loop and gives no flags.
    int flags = 0;
    std::size_t start = 0;
    while (start < text.size())
    {
        // For the last word find returns npos, which the minimum turns into the text's length. In
        // "shift+left" the words end at 5 and 10, and start then becomes 11, which ends the loop.
        // A trailing "+" is accepted, but a doubled one gives an empty word and throws.
        const std::size_t end = std::min(text.find('+', start), text.size());
        const std::string_view word(text.data() + start, end - start);
        if (word == "any")
            flags = 0;
        else if (const auto* bit = Lookup(kModifierWords, word))
            flags |= *bit;
        else
            throw CException("unknown mouse modifier '" + std::string(word) + "'", kSource, __LINE__);
        start = end + 1;
    }
    return static_cast<juce::ModifierKeys::Flags>(flags);
}

void GetISliderAttribute(const rapidxml::xml_node<>* node, DeclarativeUI::SShared& shared, ISliderAttribute& record)
{
    const SliderAttributeReader reader(node, shared);
    // The fallback is fixed here, so a missing attribute resets the direction to vertical whatever
    // the record held.
    record.mDragDirection = reader.Bool("horizontal", false) ? ISliderAttribute::kHorizontal : ISliderAttribute::kVertical;
    record.mReverse = reader.Bool("reverse", record.mReverse);
    record.mFineTune = reader.Bool("fine-tune", record.mFineTune);
    record.mFollowMouse = reader.Bool("follow-mouse", record.mFollowMouse);
    record.mSensitivity = reader.Float("sensitivity", 0.004f);
    // Must follow the sensitivity read, since the fallback is a sixteenth of that result: 0.004
    // gives 0.00025.
    record.mFineSensitivity = reader.Float("fine-sensitivity", record.mSensitivity * 0.0625f);
    record.mDiscreteAutoSensitivity = reader.Bool("discrete-auto-sensitivity", record.mDiscreteAutoSensitivity);
    record.mValueWrap = reader.Bool("value-wrap", record.mValueWrap);
    record.mWheelNbItemsOffset = reader.Int("wheel-nb-items-offset", record.mWheelNbItemsOffset);
    record.mUseWheel = reader.Bool("use-wheel", record.mUseWheel);
    record.mDiscreteWheel = reader.Bool("discrete-wheel", record.mDiscreteWheel);
    record.mTooltipTemplate = reader.Text("show-standard-tooltip", record.mTooltipTemplate);
    record.mUnboundedDrag = reader.Bool("unbounded-drag", record.mUnboundedDrag);
    record.mDragReleasePos = ParseDragReleasePos(reader.Text("drag-release-pos", "click"), reader.Tag());
    record.mMoveInParent = reader.Bool("move-in-parent", record.mMoveInParent);
    record.mDiscreteWheelStepMapped = reader.Float("discrete-wheel-step-mapped", record.mDiscreteWheelStepMapped);
    ReadMapping(reader, record);
    ReadPrecisions(reader, record);
    const std::string snap = reader.Text("snap-to-precision", "1");
    const auto* snapValue = Lookup(kSnapWords, snap);
    if (snapValue == nullptr)
        throw CException("Unknown value for snap-to-precision: " + snap, kSource, __LINE__);
    record.mSnapToPrecision = *snapValue;
    record.mAutomaticResetMs = reader.Int("automatic-reset-ms", record.mAutomaticResetMs);
    // The text is evaluated as an expression, and any result other than zero turns the animation
    // on.
    if (const auto* hover = reader.Find("hover-animation"))
        record.mHoverAnimation =
            XMLUtils::EvaluateExpression(shared, std::string_view(hover->value(), hover->value_size())) != 0.0;
    record.mDiscreteValueOffset = reader.Int("discrete-value-offset", record.mDiscreteValueOffset);
    record.mSliderTooltip = reader.Bool("slider-tooltip", record.mSliderTooltip);
    // Without the attribute the optional is left alone; while it is empty, a double click resets
    // to the controller's default value instead.
    if (reader.Has("custom-reset-value"))
        record.mCustomResetValue = reader.Float("custom-reset-value", 0.0f);
}

} // namespace Norvane::JuceNorvaneLib::Widgets::Sliders
