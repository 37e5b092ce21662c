// The text slider: its value text and its typed entry.

#include "Widgets/Sliders/views/TextSlider.h"

#include "CException.h"
#include "CLog.h"
#include "CSingleton.h"
#include "DeclarativeUI/AttributesMap.h"
#include "DeclarativeUI/Builder/SShared.h"
#include "DeclarativeUI/GuiBorder.h"
#include "DeclarativeUI/IParameterController.h"
#include "DeclarativeUI/MidiAssignable.h"
#include "Widgets/SliderValues.h"
#include "Widgets/Sliders/SliderAttributeReader.h"

#include <math/ArithmeticExpression.h>
#include <stlutils/ValueFormatting.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace Norvane::JuceNorvaneLib::Widgets::Sliders {

namespace {

// Shows a parameter's value as text and lets the user type a new one. A change of value passes
// through OnParamValueChanged, which has ValueText choose the wording and stores the result as the
// component's text. For typing, a press gives the slider the focus, the first accepted character
// or a held click opens the child text editor, and Return hands its content to CommitTypedText.
// ShowTextEditor does the switching between text and entry field, keeping mEditorShown, mHasFocus
// and the watch for outside clicks in step. AnalyseValueNames has to run whenever the shown
// parameter changes, because typed numbers are matched to discrete names by its findings.
constexpr const char* kSource = "jucenorvanelib/src/widgets/sliders/views/TextSlider";

// The icon font's arrow glyph.
const char* const kTextSliderDefaultArrow = "\xee\xa9\x8a";

} // namespace

// The entry field exists for the slider's whole life and starts hidden; opening and closing merely
// show and hide it.
TextSlider::TextSlider(const std::string& name, const ISliderAttribute& attributes,
                       DeclarativeUI::IParameterControllerGenerator* generator,
                       const std::vector<std::uint32_t>& paramIds)
    : ISlider(name, attributes, generator, paramIds), mTextEditor(std::make_unique<juce::TextEditor>())
{
    mTextEditor->addListener(this);
    addChildComponent(*mTextEditor, -1);
}

// The desktop keeps a plain pointer to the click watcher, a member of this object, so it has to be
// taken off before the members go.
TextSlider::~TextSlider()
{
    WatchClicksElsewhere(false);
    mTextEditor->removeListener(this);
}

// The flag keeps adding and removing paired, so callers may ask for the same state repeatedly.
void TextSlider::WatchClicksElsewhere(bool on)
{
    if (on == mWatchingClicks)
        return;
    mWatchingClicks = on;
    if (on)
        juce::Desktop::getInstance().addGlobalMouseListener(&mClickWatcher);
    else
        juce::Desktop::getInstance().removeGlobalMouseListener(&mClickWatcher);
}

void TextSlider::ClickElsewhereWatcher::mouseDown(const juce::MouseEvent& e)
{
    DeclarativeUI::GuiBorder::Run("TextSlider::ClickElsewhere", [&] { mOwner.PressedElsewhere(e); });
}

void TextSlider::PressedElsewhere(const juce::MouseEvent& e)
{
    // A press on the slider or inside its entry field is the slider's own.
    const juce::Component* target = e.eventComponent;
    if (target == this || isParentOf(target) || !mKbdEditable)
        return;
    ShowTextEditor(false);
}

// ---------------------------------------------------------------- attributes

void TextSlider::SetSpecificAttributes(const rapidxml::xml_node<>* node, DeclarativeUI::SShared& shared)
{
    // Reads that pass the member as default keep its present value when the attribute is absent;
    // reads that pass a literal reset it.
    const SliderAttributeReader r(node, shared);
    mDisplayMapping = r.Bool("display-mapping", mDisplayMapping);
    // Unit and adaptive precision belong to the mapped display and are not read without it. The
    // unit also needs display-unit to be present.
    if (mDisplayMapping)
    {
        mDisplayUnit = r.Bool("display-unit", mDisplayUnit);
        if (r.Has("display-unit"))
            mUnit = r.Text("unit", mUnit);
        mAdaptPrecision = r.Bool("adapt-precision", mAdaptPrecision);
    }
    mDisplayParamText = r.Bool("display-param-text", mDisplayParamText);
    mPrecision = static_cast<unsigned>(std::clamp(r.Int("precision-displayed", 3), 0, static_cast<int>(kMaxPrecision)));
    mKbdEditable = r.Bool("kbd-editable", mKbdEditable);
    mTextPrefix = r.Text("text-prefix", mTextPrefix);
    mSpanHeight = std::clamp(r.Float("span-height", mSpanHeight), 0.0f, 1.0f);
    // A hover text colour of its own, when the hover look did not set one already.
    auto& hoverText = GetHoverDrawable().GetTextPart();
    // Equal colours are taken to mean that the hover look has none of its own. A colour set here
    // needs repainting on mouse movement to become visible.
    if (hoverText.GetColour() == GetTextPart().GetColour())
        if (const juce::Colour hover = r.Colour("text-color-hover", juce::Colour(kUnsetColour)); IsSetColour(hover))
        {
            hoverText.WriteColour(hover);
            setRepaintsOnMouseActivity(true);
        }
    mShowEditorOnClick = r.Bool("show-text-editor-on-click", false);
    mRoundedSpan = r.Bool("rounded-span", false);
    mBipolarSpanEqualThickness = r.Bool("bipolar-span-equal-thickness", false);
    mValueMarker = r.Bool("value-marker", false);
    mFuzzyMarkerSpan = r.Bool("fuzzy-marker-span", mFuzzyMarkerSpan);
    mDisplayTooltip = r.Bool("display-tooltip", false);
    mDisplayArrows = r.Bool("display-arrows", false);
    if (mDisplayArrows)
    {
        // Arrows have no fallback colour: asking for them without one is an error in the
        // description.
        if (!r.Has("arrows-color"))
            throw CException("Attribute (arrows-color) required not defined", kSource, __LINE__);
        mArrowsColour = r.Colour("arrows-color", mArrowsColour);
        mArrowsHoverColour = r.Colour("arrows-hover-color", mArrowsHoverColour);
        if (IsSetColour(mArrowsHoverColour))
            setRepaintsOnMouseActivity(true);
        mArrowIcon = r.Text("arrow-icon", kTextSliderDefaultArrow);
        mArrowsSize = r.Float("arrows-size", mArrowsSize);
        mArrowsFont = SliderFont(r.Text("arrows-font", "Norvane.ttf"));
    }
    const std::string name = getName().toStdString();
    // The node's own entries replace those of the style as a whole: a single text-for-value on the
    // node hides all of the style's.
    const rapidxml::xml_node<>* holder = node->first_attribute("text-for-value") != nullptr ? node : r.Style();
    for (const auto* a = holder != nullptr ? holder->first_attribute("text-for-value") : nullptr; a != nullptr;
         a = a->next_attribute("text-for-value"))
    {
        // The length is passed along because a rapidxml value need not end in a zero byte.
        const std::string text(a->value(), a->value_size());
        // The first semicolon splits, so the text may contain more of them: 0.5;Half;way shows
        // Half;way at 0.5.
        const std::size_t split = text.find(';');
        if (split == std::string::npos)
            throw CException("text-for-value attribute malformed in " + name + ". Should be 'value_in_float;text'.",
                             kSource, __LINE__);
        const std::string key = text.substr(0, split);
        const double value = ArithmeticExpression(key).Evaluate(shared.GetNumericConstants());
        // The key is narrowed to float because ValueText looks up the slider's float value by
        // exact match. A later entry for the same value replaces the earlier one.
        mTextsForValues[static_cast<float>(value)] = text.substr(split + 1);
    }
}

const DeclarativeUI::AttributesMap& TextSlider::GetAttributesMap() const
{
    // Built once, on the first call, and shared by all text sliders. The accessors therefore
    // receive the slider as an argument and must not hold on to the one that built the map.
    static const DeclarativeUI::AttributesMap map = [this] {
        DeclarativeUI::AttributesMap built("textslider", ISlider::GetAttributesMap());
        built.DefReadWrite("display-mapping", &TextSlider::mDisplayMapping, true);
        built.DefReadWrite("display-unit", &TextSlider::mDisplayUnit, false);
        built.DefReadWrite("unit", &TextSlider::mUnit, std::string());
        // Bounded as the description's attribute is: the text is written with this many decimals.
        built.Def<TextSlider>(
            "precision-displayed", [](const TextSlider& t) { return t.mPrecision; },
            [](TextSlider& t, const DeclarativeUI::AttributeValue& value) {
                // Bounded while still 64 bits wide: narrowing first would turn 4294967297 into 1
                // instead of the upper bound.
                const auto precision = static_cast<unsigned>(
                    std::min<std::uint64_t>(static_cast<std::uint64_t>(value), kMaxPrecision));
                // Writing the present value again reports no change.
                if (precision == t.mPrecision)
                    return;
                t.mPrecision = precision;
                t.AttributeChanged();
            },
            3u);
        built.DefReadWrite("adapt-precision", &TextSlider::mAdaptPrecision, false);
        built.DefReadWrite("span-height", &TextSlider::mSpanHeight, 0.2f);
        built.DefReadWrite("rounded-span", &TextSlider::mRoundedSpan, false);
        built.DefReadWrite("value-marker", &TextSlider::mValueMarker, false);
        return built;
    }();
    return map;
}

// Creates the slots this class knows by name and leaves other names to the base class, whose
// answer is passed on.
bool TextSlider::RegisterSlotImpl(const std::string& name)
{
    if (name == "DisplayMapping")
    {
        CreateSlot<void(int)>(name, [this](int on) {
            mDisplayMapping = on > 0;
            // The value has not moved, yet its text has: shown again whatever the last value was.
            mLastShownValue = -1.0f;
            // A missing parameter gives -1, which survives the trip through the unsigned type and
            // back, so OnParamValueChanged still recognises it.
            OnParamValueChanged(static_cast<std::uint32_t>(ShownParamId()));
        });
        return true;
    }
    if (name != "SetArrowsColor")
        return ISlider::RegisterSlotImpl(name);
    CreateSlot<void(const std::string&)>(name, [this](const std::string& text) {
        mArrowsColour = SlotColour(text);
        repaint();
    });
    return true;
}

// The resize cursor promises a draggable value, so it appears when the slider reacts to the mouse,
// be it enabled or set to react while disabled.
void TextSlider::UpdateCursor()
{
    const bool live = !IsDisabledInTree() || GetReactToMouseWhenDisabled();
    setMouseCursor(live ? juce::MouseCursor::UpDownResizeCursor : juce::MouseCursor::NormalCursor);
}

void TextSlider::enablementChanged()
{
    UpdateCursor();
    ISlider::enablementChanged();
    repaint();
}

// Runs after the attributes and children are in place, and its order counts: the field is closed
// and styled first, then the names are analysed and the text area is trimmed, and the text is
// written last.
void TextSlider::UpdateAfterChildrenLoading()
{
    ISlider::UpdateAfterChildrenLoading();
    UpdateCursor();
    ShowTextEditor(false);

    // The entry field takes the value text's look, on a transparent ground.
    const auto& text = GetCurrentDrawable().GetTextPart();
    const juce::Colour colour = text.GetColour();
    // At most six characters, sign and point included. keyPressed filters the first character by
    // the same set.
    mTextEditor->setInputRestrictions(6, kTypedCharacters);
    mTextEditor->setColour(juce::TextEditor::backgroundColourId, juce::Colour(0x00FFFFFF));
    for (const int id : {static_cast<int>(juce::TextEditor::textColourId), static_cast<int>(juce::TextEditor::highlightColourId),
                         static_cast<int>(juce::TextEditor::outlineColourId), static_cast<int>(juce::CaretComponent::caretColourId)})
        mTextEditor->setColour(id, colour);
    mTextEditor->setColour(juce::TextEditor::focusedOutlineColourId, colour);
    // The selection is painted in the text's colour, so selected characters take the background's
    // colour to stay readable.
    mTextEditor->setColour(juce::TextEditor::highlightedTextColourId, GetBackground().GetColour());
    mTextEditor->setColour(juce::TextEditor::shadowColourId, juce::Colour(0x00FFFFFF));
    mTextEditor->setJustification(juce::Justification(text.GetJustification()));
    mTextEditor->applyFontToAllText(text.GetFont(), true);
    AnalyseValueNames();
    auto& part = GetTextPart();
    // The area for the value text ends near ContentHeight(): for a height of 41 both give 21.
    if (mValueMarker)
    {
        // The value text keeps the upper half; the features' texts take the lower one.
        part.SetSubBounds(part.GetDrawingRectangle().withHeight(static_cast<float>(getHeight()) * 0.5f + 0.5f));
    }
    if (mDisplayArrows)
    {
        // The value text stops short of the arrow, which takes half its size from the right edge.
        const float size = mArrowsSize >= 0.0f ? mArrowsSize * GetScale() : static_cast<float>(getHeight());
        // In a slider 100 wide with an arrow of size 25 and text starting at 4, the text gets 100
        // - 12 - 4 = 84. Where nothing is left the width stops at 0.
        const juce::Rectangle<float> area = part.GetDrawingRectangle();
        part.SetSubBounds(
            area.withWidth(std::max(0.0f, static_cast<float>(getWidth()) - std::trunc(size * 0.5f) - area.getX())));
    }
    OnParamValueChanged(static_cast<std::uint32_t>(ShownParamId()));
}

// ---------------------------------------------------------------- value text

int TextSlider::ShownParamId() const
{
    // An index past the entries gives -1, which callers take as no parameter.
    const std::size_t index = GetParamIdxToPaint();
    return index < GetNumEntries() ? static_cast<int>(GetParamIdFromIdx(index)) : -1;
}

// Chooses the wording by precedence: the plain slider value when mapping is off, then a text set
// for exactly this value, then the controller's own text, and last the discrete name or mapped
// number with its unit. Texts from the first three come back without a unit being added.
std::string TextSlider::ValueText(int paramId, float v) const
{
    if (!mDisplayMapping)
        return stlutils::FormatValueWithPrecision(static_cast<std::int32_t>(mPrecision), v);
    // An exact float comparison: a value that misses the key by rounding falls through to the
    // normal text.
    if (const auto found = mTextsForValues.find(v); found != mTextsForValues.end())
        return found->second;
    const auto* controller = ControllerOf(paramId);
    if (controller == nullptr)
        return {};
    if (mDisplayParamText)
        return controller->GetValueText();
    std::string text;
    if (controller->IsDiscrete())
    {
        const auto& names = controller->GetValueNames();
        // The name follows the controller's index and not v. An index outside the names gives an
        // empty text, to which a unit may still be added.
        const int i = controller->GetDiscreteIndex();
        text = i >= 0 && static_cast<std::size_t>(i) < names.size() ? names[static_cast<std::size_t>(i)] : "";
    }
    else
        text = stlutils::FormatValueWithPrecision(static_cast<std::int32_t>(mPrecision), GetValueAsNumber(paramId).mValue);
    // The description's unit wins over the one the controller reports.
    const std::string unit = !mUnit.empty() ? mUnit : controller->GetUnitText();
    if (mDisplayUnit && !unit.empty())
        text += " " + unit;
    return text;
}

void TextSlider::OnParamValueChanged(std::uint32_t paramId)
{
    // Read before the base class handles the notification, so the comparison below is with the
    // value the present text was written for.
    const float last = mLastShownValue;
    ISlider::OnParamValueChanged(paramId);
    // Only the shown parameter's own notification rewrites the text. Without a parameter at the
    // paint index the id shown is -1: a notification of -1 then writes the text of the current
    // parameter, any other leaves it.
    const int shown = ShownParamId();
    if (static_cast<int>(paramId) != shown)
        return;
    const float v = GetSliderValue(shown);
    // An unchanged value costs no new text or repaint, unless there is no text yet. Setting
    // mLastShownValue to -1 elsewhere forces a rewrite, as slider positions run from 0 to 1.
    if (v == last && !GetText().empty())
        return;
    mLastShownValue = v;
    if (mDisplayTooltip)
    {
        // The parameter's own tooltip line, as the tooltip would show it.
        std::vector<DeclarativeUI::TooltipEntry> entries;
        AddTooltipEntries(entries);
        const auto entry = std::find_if(entries.begin(), entries.end(),
                                        [shown](const DeclarativeUI::TooltipEntry& e) { return e.mParamId == shown; });
        // Without a tooltip entry for this parameter the previous text stays. The prefix is not
        // applied to tooltip lines.
        if (entry != entries.end())
            SetText(entry->mText);
        repaint();
        return;
    }
    const std::string text = ValueText(shown, v);
    SetText(mTextPrefix.empty() ? text : mTextPrefix + text);
    repaint();
}

// The base class must take the new index first, since ShownParamId reads it. The names are
// analysed again so that typed numbers are matched against the new parameter.
void TextSlider::SetParamIdxToPaint(std::size_t index)
{
    ISlider::SetParamIdxToPaint(index);
    mLastShownValue = -1.0f;
    AnalyseValueNames();
    OnParamValueChanged(static_cast<std::uint32_t>(ShownParamId()));
}

int TextSlider::ContentHeight() const
{
    // Rounded up, so an odd height gives its extra row to the upper half: 41 becomes 21.
    return mValueMarker ? (getHeight() + 1) / 2 : getHeight();
}

void TextSlider::PaintBackground(juce::Graphics& g)
{
    SmartComponent::PaintBackground(g);
    PaintFocusFrame(g);
    PaintArrow(g);
    // The learn marking strokes the picked parameter's outline and chooses the tint the text takes.
    if (!IsDisabledInTree() || GetReactToMouseWhenDisabled())
    {
        // As for the knob, an index past the entries stands for the first parameter.
        const std::size_t index = GetParamIdxToPaint();
        if (const auto* assignable = GetMidiAssignable(index < GetNumEntries() ? index : 0);
            assignable != nullptr && assignable->PaintOverlay(g))
            g.fillRect(0, 0, getWidth(), ContentHeight());
    }
    PaintDisabledOverlay(g);
}

// Writes a feature's value as text in the lower half instead of drawing a shape. Without
// value-marker mode that half belongs to the value text, so nothing is painted.
void TextSlider::PaintValueShape(juce::Graphics& g, juce::Colour base, juce::Colour overlay, int paramId,
                                 float /*value*/)
{
    if (!mValueMarker)
        return;
    const auto& part = GetCurrentDrawable().GetTextPart();
    const std::string text =
        GetValueTextWithUnit(paramId, mDisplayMapping, mDisplayUnit, static_cast<int>(mPrecision));
    g.setFont(part.GetFont());
    g.setColour(base.overlaidWith(overlay));
    const int half = getHeight() / 2;
    g.drawText(juce::String::fromUTF8(text.c_str()), juce::Rectangle<int>(0, half, getWidth(), half),
               juce::Justification(part.GetJustification()), true);
}

void TextSlider::PaintFocusFrame(juce::Graphics& g)
{
    // Corner marks show where typing goes; a rounded look would cut them off.
    if (!mHasFocus || mEditorShown || GetCurrentDrawable().GetScaledCornerSize() > 0.0f)
        return;
    // The marks frame the value text's area, which is the upper half in value-marker mode. Each
    // arm is 0.15 of that height, 6 pixels for 40.
    const float w = static_cast<float>(getWidth());
    const float h = static_cast<float>(ContentHeight());
    const float b = 0.15f * h;
    juce::Path marks;
    const auto corner = [&](juce::Point<float> a, juce::Point<float> c, juce::Point<float> e) {
        marks.startNewSubPath(a);
        marks.lineTo(c);
        marks.lineTo(e);
    };
    // The corners run clockwise from the top left, each as two short lines joined at the corner
    // point.
    corner({0.0f, b}, {0.0f, 0.0f}, {b, 0.0f});
    corner({w - b, 0.0f}, {w, 0.0f}, {w, b});
    corner({w, 0.85f * h}, {w, h}, {w - b, h});
    corner({b, h}, {0.0f, h}, {0.0f, 0.85f * h});
    g.setColour(GetCurrentDrawable().GetTextPart().GetColour());
    g.strokePath(marks, juce::PathStrokeType(1.0f));
}

void TextSlider::PaintArrow(juce::Graphics& g)
{
    const juce::Colour colour = IsHovered() && IsSetColour(mArrowsHoverColour) ? mArrowsHoverColour : mArrowsColour;
    if (!mDisplayArrows || colour.getAlpha() == 0)
        return;
    // A negative size means as tall as the slider. UpdateAfterChildrenLoading uses the same rule
    // to reserve room, so the two have to change together.
    const float size = mArrowsSize >= 0.0f ? mArrowsSize * GetScale() : static_cast<float>(getHeight());
    const juce::Font font = mArrowsFont.withPointHeight(size);
    const juce::String icon = juce::String::fromUTF8(mArrowIcon.c_str());
    // The box is at least as wide as the glyph and ends at the right edge, so a wide icon is not
    // cut.
    const int box = static_cast<int>(std::max(font.getStringWidthFloat(icon), size));
    g.setFont(font);
    g.setColour(colour);
    g.drawText(icon, juce::Rectangle<int>(getWidth() - box, 0, box, getHeight()), juce::Justification::centredLeft,
               false);
}

// Draws the span as a bar along the bottom, growing from the middle whatever the value is. A span
// of 1 or -1 reaches to one pixel from the side.
void TextSlider::PaintValueMarker(juce::Graphics& g, juce::Colour base, juce::Colour overlay, bool symmetric,
                                  float /*value*/, float span)
{
    const float w = static_cast<float>(getWidth());
    const float h = static_cast<float>(getHeight());
    const float half = w * 0.5f - 1.0f;
    g.setColour(base.overlaidWith(overlay));
    const auto bar = [&](float thickness, float delta) {
        const float r = mRoundedSpan ? thickness * 0.5f : 0.0f;
        // The rounded ends are taken off the travel and added back to the width. With half = 50,
        // thickness 4 and a span of 0.5, length is 23 and the bar is 27 wide, its first cap
        // centred on the middle.
        const float length = (half - 2.0f * r) * delta;
        const juce::Rectangle<float> area(w * 0.5f - r + std::min(length, 0.0f), h - thickness - 1.0f,
                                          std::fabs(length) + 2.0f * r, thickness);
        if (r > 0.0f)
            g.fillRoundedRectangle(area, r);
        else
            g.fillRect(area);
    };
    bar(mSpanHeight * h, span);
    // The mirrored bar is half as thick unless equal thickness is asked for, which tells the
    // span's own side from its reflection.
    if (symmetric)
        bar(mSpanHeight * h * (mBipolarSpanEqualThickness ? 1.0f : 0.5f), -span);
}

void TextSlider::PaintValueShapeInRect(juce::Graphics& g, const FeedbackStats& stats, juce::Colour under,
                                       juce::Colour over, int paramId)
{
    if (!mFuzzyMarkerSpan)
    {
        ISlider::PaintValueShapeInRect(g, stats, under, over, paramId);
        return;
    }
    // The negated test also turns away NaN bounds, which would otherwise reach the rectangle.
    if (!(stats.mMin <= stats.mMax))
        return;
    const float w = static_cast<float>(getWidth());
    const float h = static_cast<float>(getHeight());
    const float t = mSpanHeight * h;
    const float r = mRoundedSpan ? t * 0.5f : 0.0f;
    const float inner = w - 2.0f * r;
    // For a width of 100 with square ends, a minimum of 0.2 and a maximum of 0.6, x0 is 20, rest
    // 80 and cut 40, so the bar covers 20 to 60. The two limits keep its width from going
    // negative.
    const float x0 = std::min(stats.mMin * inner, inner);
    const float rest = inner - x0;
    const float cut = std::min((1.0f - stats.mMax) * inner, rest);
    const juce::Rectangle<float> area(x0 + r, h - t - 1.0f, rest - cut, t);
    const auto faded = [under](float factor) {
        return under.withAlpha(static_cast<juce::uint8>(
            std::clamp(static_cast<int>(std::lround(factor * static_cast<float>(under.getAlpha()))), 0, 255)));
    };
    // The opacity follows the recency of each end, so the bar shows which way the value has been
    // moving.
    g.setGradientFill(juce::ColourGradient(faded(stats.mMinRecency), area.getX(), area.getY(), faded(stats.mMaxRecency),
                                           area.getRight(), area.getY(), false));
    if (r > 0.0f)
        g.fillRoundedRectangle(area, r);
    else
        g.fillRect(area);
}

// ---------------------------------------------------------------- value names

void TextSlider::AnalyseValueNames()
{
    // Finds out whether the discrete names are all numbers and how they are sorted: 1 rising, 2
    // falling, 0 neither. The defaults stand for parameters that are continuous, missing or
    // without names, and for names that are not numbers.
    mValueNamesOrder = 0;
    mValueNamesNumeric = false;
    const auto* controller = ControllerOf(ShownParamId());
    if (controller == nullptr || !controller->IsDiscrete())
        return;
    const auto& names = controller->GetValueNames();
    if (names.empty())
        return;
    bool increasing = true;
    bool decreasing = true;
    double previous = 0.0;
    for (std::size_t i = 0; i < names.size(); ++i)
    {
        const juce::String name = juce::String::fromUTF8(names[i].c_str()).trim();
        // A number, possibly signed, with nothing after it but blanks.
        if (name.isEmpty() || !name.containsOnly("-+.0123456789eE"))
            return;
        const double value = name.getDoubleValue();
        if (i > 0)
        {
            // Strict comparisons: equal neighbours such as 1, 1 rule out both orders, and a typed
            // number then has to match a name exactly.
            increasing = increasing && value > previous;
            decreasing = decreasing && value < previous;
        }
        previous = value;
    }
    // Reached when each name has passed the number test, so one name such as Off leaves the whole
    // list non-numeric.
    mValueNamesNumeric = true;
    // A single name is in order: any number chooses it.
    mValueNamesOrder = names.size() < 2 || increasing ? 1 : decreasing ? 2 : 0;
}

// Maps a typed number to a name's index, or to -1 when unsorted names hold no exact match. It
// relies on mValueNamesOrder describing these very names.
int TextSlider::NameIndexFor(const std::vector<std::string>& names, double typed) const
{
    // Names and the typed number are both compared as floats, so that equal decimal texts round
    // alike.
    const auto valueAt = [&](std::size_t i) { return static_cast<float>(juce::String(names[i]).getDoubleValue()); };
    const float v = static_cast<float>(typed);
    const int n = static_cast<int>(names.size());
    if (mValueNamesOrder == 0)
    {
        // For names 10, 5, 20 a typed 5 gives index 1, and 7 gives -1.
        for (int i = 0; i < n; ++i)
            if (valueAt(static_cast<std::size_t>(i)) == v)
                return i;
        return -1;
    }
    // The first name at or past the number in the names' own order; the last one when none is.
    int lo = 0;
    // A binary search over sorted names. Among 1, 2, 4, 8 a typed 3 gives index 2, the name 4;
    // among 8, 4, 2, 1 it gives index 2 as well, the name 2.
    int hi = n;
    while (lo < hi)
    {
        const int mid = (lo + hi) / 2;
        const float m = valueAt(static_cast<std::size_t>(mid));
        if (mValueNamesOrder == 1 ? m >= v : m <= v)
            hi = mid;
        else
            lo = mid + 1;
    }
    // A number past the last name leaves lo at n, one beyond the list; 9 among 1, 2, 4, 8 thus
    // gives 8.
    return std::min(lo, n - 1);
}

// ---------------------------------------------------------------- typed entry

bool TextSlider::CommitTypedText(const std::string& typed)
{
    // Returns true when the entry is finished and the field closed, and false when the text was
    // refused, in which case the field stays open for a correction.
    const int id = ShownParamId();
    const auto* controller = ControllerOf(id);
    if (controller == nullptr)
    {
        ShowTextEditor(false);
        return true;
    }
    // "-", "." or nothing would read as 0 and drop the parameter to its bottom: no number, no write.
    const juce::String entered = juce::String::fromUTF8(typed.c_str());
    if (!entered.containsAnyOf("0123456789"))
    {
        CSingleton<CLog>::GetInstance().Log("gui", CLog::Notice, "TextSlider: no number in '", typed, "'");
        return false;
    }
    const double number = entered.getDoubleValue();
    float position = 0.0f;
    if (!controller->IsDiscrete())
    {
        const MappingTools::PotardMappingHolder& mapping = GetMappingOf(id);
        // A mapping may run downwards, with its minimum above its maximum, while std::clamp needs
        // its bounds in order.
        const float lo = std::min(mapping.GetMin(), mapping.GetMax());
        const float hi = std::max(mapping.GetMin(), mapping.GetMax());
        const float plain = std::clamp(static_cast<float>(number), lo, hi);
        position = std::clamp(SliderValues::PositionOfValue(mapping, plain), 0.0f, 1.0f);
    }
    else
    {
        const auto& names = controller->GetValueNames();
        // At least one value, so that the division below cannot work with a negative count.
        const int n = std::max(controller->GetNbDiscreteValues(), 1);
        int index = 0;
        // Names that are not numbers are chosen by index counted from 0: 2.9 is cut to 2, and a
        // negative number gives the first.
        if (!mValueNamesNumeric)
            index = std::max(static_cast<int>(number), 0);
        else if ((index = NameIndexFor(names, number)) < 0)
            return false;
        // Indices spread evenly over 0 to 1: index 3 of 5 values is 0.75, and index 9 is held at
        // 1. A single value sits at 0 and avoids dividing by zero.
        position = n == 1 ? 0.0f : std::min(static_cast<float>(index) / static_cast<float>(n - 1), 1.0f);
    }
    // The number is the parameter's: a reversed slider shows it the other way round.
    SetValueAsOneGesture(id, IsReversed() ? 1.0f - position : position);
    ShowTextEditor(false);
    return true;
}

void TextSlider::ShowTextEditor(bool show)
{
    // Set before any focus moves: focusLost reads it to tell the slider's focus passing into the
    // field from a real loss.
    mEditorShown = show;
    // The value text hides under the field; the looks of the other states inherit it.
    if (GetTextDisplay() == show)
        GetAttributesMap().GetAttributeAccessor("text-display").setter(*this, !show);
    mTextEditor->setWantsKeyboardFocus(show);
    mTextEditor->setVisible(show);
    // While hidden, the field and its children let clicks through to the slider.
    mTextEditor->setInterceptsMouseClicks(show, show);
    mTextEditor->setCaretVisible(show);
    if (show)
    {
        // JUCE expects a component to be on screen when it takes the keyboard focus.
        if (mTextEditor->isShowing())
            mTextEditor->grabKeyboardFocus();
    }
    else
    {
        // Emptied on closing, so the next entry starts blank and an abandoned one leaves nothing
        // behind. Closing twice ends in the same state, which matters because several callbacks
        // close the field.
        mTextEditor->clear();
        WatchClicksElsewhere(false);
        // Typing needs a new press or a new gain of focus before it opens the field again.
        mHasFocus = false;
    }
    repaint();
}

// Position and font are settled before the field is shown, so it appears in place at its final
// size.
void TextSlider::OpenEditor()
{
    // Over the value text only: in value-marker mode the lower half keeps the features' texts.
    const juce::Rectangle<int> text = GetTextPart().GetDrawingRectangle().getSmallestIntegerContainer();
    // A value text without an area hands the field the whole slider.
    mTextEditor->setBounds(text.isEmpty() ? getLocalBounds() : text);
    // No taller than the field itself (the upper half in value-marker mode).
    auto font = GetCurrentDrawable().GetTextPart().GetFont();
    // A field 20 high allows a font of up to 22. The upper bound is at least 2 even for a field
    // without height, so the limits stay in order.
    font.setHeight(
        std::clamp(font.getHeight(), 0.1f, std::min(10000.0f, static_cast<float>(mTextEditor->getHeight()) + 2.0f)));
    mTextEditor->applyFontToAllText(font, true);
    ShowTextEditor(true);
}

// Prepares typing on a press and returns false on each path, which leaves the press to the
// ordinary handling as well.
bool TextSlider::HandleMouseEvent(int kind, const juce::MouseEvent&, int&)
{
    if (kind != kMousePress || !mKbdEditable)
        return false;
    const juce::Component* focused = juce::Component::getCurrentlyFocusedComponent();
    // A press while the slider or its field already has the focus must not clear a started entry.
    if (mHasFocus && (focused == this || isParentOf(focused)))
        return false;
    mTextEditor->clear();
    // Switched on before the focus is requested, since JUCE gives the focus to components that
    // want it.
    setWantsKeyboardFocus(true);
    if (isShowing())
        grabKeyboardFocus();
    mHasFocus = true;
    repaint();
    return false;
}

juce::Rectangle<float> TextSlider::GetValueTextBounds()
{
    const auto& part = GetCurrentDrawable().GetTextPart();
    return part.GetTextBounds(part.GetDisplayText(), part.GetEllipsize());
}

void TextSlider::mouseDown(const juce::MouseEvent& e)
{
    // Decided before the press is handled: the composition asks for it at once.
    mClickOnText = GetValueTextBounds().contains(e.position);
    // The base class handles the press before the watch starts; from then until ShowTextEditor
    // closes the entry, presses elsewhere reach PressedElsewhere.
    ISlider::mouseDown(e);
    // From this press on a press anywhere else ends the entry.
    if (mKbdEditable)
        WatchClicksElsewhere(true);
}

void TextSlider::mouseUp(const juce::MouseEvent& e)
{
    // The field opens on release once the press has lasted more than 133 ms without a drag. It
    // goes through textEditorTextChanged, which opens nothing unless the slider has the focus and
    // the field is closed.
    DeclarativeUI::GuiBorder::Run("TextSlider::mouseUp", [&] {
        // A held click (not a quick one, which edits like any slider press) opens the field.
        if (mShowEditorOnClick && mKbdEditable && !e.mouseWasDraggedSinceMouseDown()
            && e.getLengthOfMousePress() > 133)
            textEditorTextChanged(*mTextEditor);
    });
    ISlider::mouseUp(e);
}

void TextSlider::mouseMagnify(const juce::MouseEvent& e, float scale)
{
    // As a listener of other components the slider hears their pinches too: only its own (or its
    // entry field's, passed up to it) zoom the area around it.
    if (e.eventComponent != this)
        return;
    // The position is translated into the parent's coordinates, so that the zoom is centred where
    // the fingers are.
    if (juce::Component* parent = getParentComponent())
        parent->mouseMagnify(e.getEventRelativeTo(parent), scale);
}

bool TextSlider::keyPressed(const juce::KeyPress& key)
{
    if (mKbdEditable && mHasFocus && !mEditorShown)
    {
        // Keeps the key's character when it may start a number; other keys, arrows for example,
        // leave an empty text.
        const juce::String typed = juce::String::charToString(key.getTextCharacter()).retainCharacters(kTypedCharacters);
        const bool plainReturn = key.getKeyCode() == juce::KeyPress::returnKey
                                 && !key.getModifiers().isAnyModifierKeyDown();
        if (typed.isNotEmpty())
        {
            // The first character opens the field and is its first character.
            OpenEditor();
            // Inserted after OpenEditor, once the field has its font and focus.
            mTextEditor->insertTextAtCaret(typed);
            return true;
        }
        // Escape and plain Return go through the hidden field to the listener callbacks: Escape
        // ends the entry, while Return finds the field closed and writes nothing.
        if (key.getKeyCode() == juce::KeyPress::escapeKey || plainReturn)
            return mTextEditor->keyPressed(key);
        // Another key gives up the waiting entry and is then treated as an ordinary key press.
        ShowTextEditor(false);
    }
    return SmartComponent::keyPressed(key);
}

void TextSlider::focusGained(FocusChangeType cause)
{
    mHasFocus = true;
    SmartComponent::focusGained(cause);
}

void TextSlider::focusLost(FocusChangeType cause)
{
    // Focus moving into the entry field is no loss of the entry.
    if (!mEditorShown)
        mHasFocus = false;
    SmartComponent::focusLost(cause);
}

void TextSlider::textEditorTextChanged(juce::TextEditor&)
{
    // Changes made while the field is open need no action; reopening would reset its bounds and
    // focus in the middle of typing.
    if (mHasFocus && !mEditorShown)
        OpenEditor();
}

void TextSlider::textEditorReturnKeyPressed(juce::TextEditor&)
{
    // Return can arrive while the field is hidden, since keyPressed forwards it; its empty text
    // must not be committed.
    if (!mEditorShown)
        return;
    DeclarativeUI::GuiBorder::Run("TextSlider::commit", [&] { CommitTypedText(mTextEditor->getText().toStdString()); });
}

void TextSlider::textEditorEscapeKeyPressed(juce::TextEditor&)
{
    // Closes without committing, so the parameter keeps its value.
    ShowTextEditor(false);
}

void TextSlider::textEditorFocusLost(juce::TextEditor&)
{
    // Losing the focus drops the typed text just as Escape does. After a commit it may arrive as
    // well, when closing again changes nothing.
    ShowTextEditor(false);
}

} // namespace Norvane::JuceNorvaneLib::Widgets::Sliders
