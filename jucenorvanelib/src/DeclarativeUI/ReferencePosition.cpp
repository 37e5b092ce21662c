/*
 * Works out where a component sits relative to a reference component, from XML attributes to
 * fractions of the parent's size. ParseFromXML fills the alignment bits, paddings and pixel
 * coordinates; InitRefPosition later picks alignment, explicit coordinates or a default spot,
 * checks that the result fits and divides by the parent's size. mX and mY therefore change
 * meaning: pixels, or -1 for not given, before InitRefPosition and fractions after it. The
 * reference must be registered in mReferences under mReferenceName by then, otherwise nothing
 * changes.
 */
#include "DeclarativeUI/ReferencePosition.h"

#include "CException.h"
#include "CLog.h"
#include "DeclarativeUI/SmartComponent.h"

#include <XMLUtils.h>

#include <cmath>
#include <limits>

namespace Norvane::JuceNorvaneLib::DeclarativeUI {

namespace {

using Node = rapidxml::xml_node<>;
using Attribute = rapidxml::xml_attribute<>;

// The element's attribute wins over the style's, and either node may be null.
const Attribute* FindOn(const Node* element, const Node* style, const char* name)
{
    if (element != nullptr)
        if (const Attribute* a = element->first_attribute(name))
            return a;
    return style != nullptr ? style->first_attribute(name) : nullptr;
}

void WarnOldName(const std::string& component, const std::string& oldName, const std::string& replacement)
{
    CSingleton<CLog>::GetInstance().Log("gui", CLog::Warning, "Old xml parameter used for component ", component,
                                        ": replace ", oldName, " by ", replacement);
}

// The attribute under its name, else under its older name (with a warning).
const Attribute* FindWithLegacyName(const Node* element, const Node* style, const char* oldName, const char* name,
                                    const std::string& component)
{
    // The current name wins wherever it stands, so one in the style beats an older name on the
    // element itself.
    if (const Attribute* a = FindOn(element, style, name))
        return a;
    const Attribute* old = FindOn(element, style, oldName);
    if (old != nullptr)
        WarnOldName(component, oldName, name);
    return old;
}

std::string Text(const Attribute* a)
{
    return std::string(a->value(), a->value_size());
}

// Being noreturn, it lets PairValue end without returning a value.
[[noreturn]] void BadSyntax(const std::string& quoted)
{
    NORVANE_THROW("bad alignment syntax for reference position: \"" + quoted + "\"");
}

// The first letter is the side towards which the component extends: with 'O' it lies wholly beyond
// that edge of the reference, otherwise it starts from the opposite edge and overlaps. Any second
// letter but 'O' counts as inside. Vertical codes are 1 to 4; horizontal ones are 1 to 4 shifted
// left by three bits, so both fit in one int.
int PairValue(char direction, char second)
{
    const bool outside = second == 'O';
    switch (direction)
    {
    case 'T':
        return outside ? 1 : 2;
    case 'B':
        return outside ? 3 : 4;
    case 'L':
        return outside ? 8 : 16;
    case 'R':
        return outside ? 32 : 24;
    default:
        break;
    }
    BadSyntax(std::string{direction, second});
}

} // namespace

// A 'C' takes one character and leaves its axis at 0, while other rules take two. "TOLI" gives 1 |
// 16 = 17, "CLO" gives 8, and "C" and "TO" leave the unnamed axis centred. A lone letter as in "T"
// or "TOL" throws, and characters after the second rule are not looked at.
int ReferencePosition::ParseAlignment(const std::string& text)
{
    if (text == "0")
        return kNoAlignment;
    if (text.empty())
        BadSyntax(text);
    int alignment = 0;
    std::size_t next = 1;
    if (text[0] != 'C')
    {
        if (text.size() < 2)
            BadSyntax(text);
        alignment |= PairValue(text[0], text[1]);
        next = 2;
    }
    if (next < text.size() && text[next] != 'C')
    {
        if (next + 1 >= text.size())
            BadSyntax(text);
        alignment |= PairValue(text[next], text[next + 1]);
    }
    return alignment;
}

void ReferencePosition::ParseFromXML(const rapidxml::xml_node<>* element, const rapidxml::xml_node<>* style,
                                     const std::string& componentName, const ISharedContext& context,
                                     const ConstantsHashMap& numbers)
{
    const auto evaluate = [&](const Attribute* a) { return ArithmeticExpression(Text(a)).Evaluate(numbers); };
    if (const Attribute* a = FindOn(element, style, "custom-comp-x-rel"))
    {
        mHorizontalPadding = static_cast<int>(std::round(evaluate(a)));
        WarnOldName(componentName, "custom-comp-x-rel", "alignment and padding.");
        mAlignment = 0;
    }
    // The coordinates are read before the alignment because the conflict check further down
    // compares them.
    if (const Attribute* a = FindWithLegacyName(element, style, "custom-comp-x", "rf-x", componentName))
        mX = static_cast<float>(evaluate(a));
    if (const Attribute* a = FindOn(element, style, "custom-comp-y-rel"))
    {
        mVerticalPadding = static_cast<int>(std::round(evaluate(a)));
        WarnOldName(componentName, "custom-comp-y-rel", "alignment and padding.");
        mAlignment = 0;
    }
    if (const Attribute* a = FindWithLegacyName(element, style, "custom-comp-y", "rf-y", componentName))
        mY = static_cast<float>(evaluate(a));
    if (const Attribute* a = FindWithLegacyName(element, style, "custom-comp-placement", "rf-alignment", componentName))
    {
        // The name under which the attribute was found is used for the second lookup, so that a
        // value given under the older name is read too.
        const std::string name(a->name(), a->name_size());
        mAlignment = ParseAlignment(XMLUtils::GetStringAttribute(context, name, element, style, ""));
        // -1 marks a coordinate as not given; the exact comparison works because it is an assigned
        // default. An alignment of "0" parses to kNoAlignment and may stand beside coordinates.
        if (mAlignment != kNoAlignment && (mX != -1.0f || mY != -1.0f))
            NORVANE_THROW(componentName + " : rf-alignment is not compatible with rf-{x|y}[-rel]");
        const Attribute* padding =
            FindWithLegacyName(element, style, "padding-around-comp", "rf-padding-alignment", componentName);
        const std::string paddingName =
            padding ? std::string(padding->name(), padding->name_size()) : "rf-padding-alignment";
        // One value serves both axes. It is read only when an alignment is given and then replaces
        // paddings set earlier.
        mHorizontalPadding = mVerticalPadding =
            XMLUtils::GetAttributeValue<int>(paddingName, element, style, numbers, 0, std::numeric_limits<int>::max());
    }
    if (const Attribute* a = FindWithLegacyName(element, style, "change-comp-pos", "rf-change-comp-pos", componentName))
        mChangeComponentPosition = ParseXmlBoolWithConstants(Text(a), "rf-change-comp-pos", componentName, numbers);
}

// The map holds plain pointers that this class does not own, so a registered component has to stay
// alive while it is listed.
const juce::Component* ReferencePosition::FindReference() const
{
    const auto it = mReferences.find(mReferenceName);
    return it == mReferences.end() ? nullptr : it->second;
}

namespace {

juce::Point<int> ReferencePoint(const juce::Component& parent, const juce::Component& reference)
{
    // getPosition is relative to the reference's own parent, so that parent is the source space. A
    // reference at (10, 5) in a panel at (100, 40) of the target parent gives (110, 45).
    const juce::Component* referenceParent = reference.getParentComponent();
    return parent.getLocalPoint(referenceParent, reference.getPosition());
}

} // namespace

void ReferencePosition::ApplyAlignment(const SmartComponent& component)
{
    const juce::Component* reference = FindReference();
    const juce::Component* parent = component.getParentComponent();
    if (reference == nullptr || parent == nullptr)
        return;
    const float w = static_cast<float>(component.getWidth());
    const float h = static_cast<float>(component.getHeight());
    const float pw = static_cast<float>(parent->getWidth());
    const float ph = static_cast<float>(parent->getHeight());
    const auto point = ReferencePoint(*parent, *reference).toFloat();
    const float rw = static_cast<float>(reference->getWidth());
    const float rh = static_cast<float>(reference->getHeight());
    const float s = component.GetScale();
    // Paddings are stored unscaled and multiplied by the component's scale on each call.
    const float px = static_cast<float>(mHorizontalPadding) * s;
    const float py = static_cast<float>(mVerticalPadding) * s;
    // For a reference at y 100 with height 20, a component of height 50 and no padding, rules 1 to
    // 4 give 50, 70, 120 and 100, and centring gives 85. Padding moves rules 1 and 2 down and
    // rules 3 and 4 up; centring ignores it.
    switch (mAlignment & 7)
    {
    case 1:
        mY = point.y - h + py;
        break;
    case 2:
        mY = point.y + rh - h + py;
        break;
    case 3:
        mY = point.y + rh - py;
        break;
    case 4:
        mY = point.y - py;
        break;
    default:
        mY = point.y + (rh - h) * 0.5f;
        break;
    }
    // Same scheme along x. kNoAlignment has none of the six rule bits set, so a direct call with
    // it centres on both axes.
    switch ((mAlignment >> 3) & 7)
    {
    case 1:
        mX = point.x - w + px;
        break;
    case 2:
        mX = point.x + rw - w + px;
        break;
    case 3:
        mX = point.x - px;
        break;
    case 4:
        mX = point.x + rw - px;
        break;
    default:
        mX = point.x + (rw - w) * 0.5f;
        break;
    }
    // A component larger than its parent makes the upper limit negative, for example 300 - 320 =
    // -20, which the checks in InitRefPosition then reject.
    mY = mY < 0 ? 0.0f : std::min(ph - h, mY);
    mX = mX < 0 ? 0.0f : std::min(pw - w, mX);
}

void ReferencePosition::InitRefPosition(const SmartComponent& component)
{
    const juce::Component* reference = FindReference();
    const juce::Component* parent = component.getParentComponent();
    if (reference == nullptr || parent == nullptr || parent->getWidth() <= 0 || parent->getHeight() <= 0)
        return;
    // Only the aligned case recomputes both coordinates from scratch. The others need mX and mY in
    // pixels, or both at -1, on every call. If just one was given, the other is still -1 and is
    // rejected below.
    if (mAlignment != kNoAlignment)
        ApplyAlignment(component);
    else if (mX != -1.0f || mY != -1.0f)
        mExplicitPosition = true;
    else
    {
        // The default spot is directly above the reference with left edges aligned. It is not
        // clamped, so too little room above it ends in an exception.
        const auto point = ReferencePoint(*parent, *reference);
        mX = static_cast<float>(point.x);
        mY = static_cast<float>(point.y - component.getHeight());
    }
    const int w = component.getWidth();
    const int h = component.getHeight();
    const int pw = parent->getWidth();
    const int ph = parent->getHeight();
    const std::string referenceName = reference->getName().toStdString();
    if (mX < 0)
        throw CException("Component not well positionned - x:" + std::to_string(mX), "InitRefPosition", __LINE__);
    if (static_cast<float>(w) + mX > static_cast<float>(pw))
        throw CException("Component too large - x:" + std::to_string(mX) + " w:" + std::to_string(w)
                             + " pw:" + std::to_string(pw) + " for component " + referenceName,
                         "InitRefPosition", __LINE__);
    if (mY < 0)
        throw CException("Component not well positionned - y:" + std::to_string(mY), "InitRefPosition", __LINE__);
    if (static_cast<float>(h) + mY > static_cast<float>(ph))
        throw CException("Component too high - y:" + std::to_string(mY) + " h:" + std::to_string(h)
                             + " ph:" + std::to_string(ph) + " for component " + referenceName,
                         "InitRefPosition", __LINE__);
    // Division comes last, so a failed check leaves pixels behind. An x of 50 in a parent 200 wide
    // becomes 0.25.
    mX = mX / static_cast<float>(pw);
    mY = mY / static_cast<float>(ph);
}

} // namespace Norvane::JuceNorvaneLib::DeclarativeUI
