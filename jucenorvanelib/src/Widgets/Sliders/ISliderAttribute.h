#pragma once

#include "math/mapping/PotardMappingHolder.h"

#include <rapidxml/rapidxml.hpp>

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <optional>
#include <string>

namespace Norvane::JuceNorvaneLib::DeclarativeUI {
class SShared;
}

namespace Norvane::JuceNorvaneLib::Widgets::Sliders {

// The options every composed slider reads from its element (and the element's style) before it is
// made; the slider keeps the record as a base and reads its options as its own members.
struct ISliderAttribute
{
    enum DragDirection : std::int32_t
    {
        kVertical = 0,
        kHorizontal = 1,
    };
    // Where the hidden cursor reappears after a drag.
    enum DragReleasePos : std::int32_t
    {
        kReleaseAtClick = 0,
        kReleaseAtMiddle = 1,
        kReleaseAtValue = 2,
        kReleaseClipToBounds = 3,
    };
    // Which writes are rounded to the display precision.
    enum SnapToPrecision : std::int32_t
    {
        kSnapAll = 0,
        kSnapNone = 1,
        kSnapMain = 2,
        kSnapFeatures = 3,
    };

    DragDirection mDragDirection = kVertical;
    MappingTools::PotardMappingHolder mMapping;
    int mMappingPrecision = -1;
    int mMappingPrecisionFinetune = -1;
    int mAutomaticResetMs = -1;
    int mDiscreteValueOffset = 0;
    bool mHoverAnimation = false;
    bool mHasCustomMapping = false;
    bool mHasMappingPrecision = false;
    bool mFineTune = true;
    float mSensitivity = 0.004f;
    float mFineSensitivity = 0.00025f;
    bool mDiscreteAutoSensitivity = true;
    bool mFollowMouse = false;
    bool mReverse = false;
    bool mValueWrap = false;
    bool mUseWheel = false;
    int mWheelNbItemsOffset = 1;
    bool mDiscreteWheel = false;
    float mDiscreteWheelStepMapped = 0.1f;
    bool mUnboundedDrag = true;
    bool mMoveInParent = false;
    bool mSliderTooltip = true;
    std::optional<float> mCustomResetValue;
    std::string mTooltipTemplate;
    DragReleasePos mDragReleasePos = kReleaseAtClick;
    SnapToPrecision mSnapToPrecision = kSnapAll;
};

// Fills record from node and its "predefined-style". Throws CException for an unknown
// "drag-release-pos" or "snap-to-precision" word, a mapping bound missing once any mapping
// attribute is given, and for the shared readers' errors (expressions, numbers too big).
void GetISliderAttribute(const rapidxml::xml_node<>* node, DeclarativeUI::SShared& shared, ISliderAttribute& record);

// "click", "middle", "value", "clip-to-bounds"; anything else throws CException
// "<context>: unknown drag-release-pos : '<value>'".
ISliderAttribute::DragReleasePos ParseDragReleasePos(const std::string& value, const std::string& context);

// "+"-joined words: shift, ctrl, alt, cmd, left, right, middle; "any" clears what came before.
// Command is Ctrl on this platform, so "cmd" gives the Ctrl bit. Throws CException
// "unknown mouse modifier '<word>'" for any other word.
juce::ModifierKeys::Flags ParseMouseModifiers(const std::string& text);

} // namespace Norvane::JuceNorvaneLib::Widgets::Sliders
