/*
 * Turns clicks into moves of one discrete parameter. Create reads the step, the wrap flag and the
 * skip list from an XML element, and the mouse handlers call StepValue on the press or on the
 * release, as TriggersOnMouseDown decides. StepValue turns the parameter's 0..1 value into an
 * index, lets NextIndex pick the target and writes that back as one edit. mMouseDownTakenByParam
 * carries the outcome of a press over to the release that follows it.
 */
#include "Widgets/CircularButton.h"

#include "DeclarativeUI/Builder/AttributeUtils.h"
#include "DeclarativeUI/Builder/SShared.h"
#include "DeclarativeUI/GuiBorder.h"
#include "DeclarativeUI/ParametersAttributes.h"
#include "Widgets/EditGesture.h"

#include <CException.h>
#include <CLog.h>
#include <XMLUtils.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <sstream>

namespace Norvane::JuceNorvaneLib::Widgets {

namespace {

CLog& Log()
{
    return CSingleton<CLog>::GetInstance();
}

// Comma-separated decimal indices; empty entries are dropped, an entry that is not a number throws
// the standard library's conversion error.
std::unordered_set<std::int32_t> ParseSkipped(const std::string& text)
{
    // "1, 3,,5" gives {1, 3, 5}: std::stoi skips the blank before the 3, and a set makes repeated
    // entries harmless.
    std::unordered_set<std::int32_t> values;
    std::istringstream in(text);
    for (std::string entry; std::getline(in, entry, ',');)
        if (entry.find_first_not_of(" \t\r\n") != std::string::npos)
            values.insert(std::stoi(entry));
    return values;
}

} // namespace

CircularButton::CircularButton(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                               std::uint32_t paramId, CircularStepOptions options)
    : Button(name, false), IViewControlled(generator, {paramId}, this), mOptions(std::move(options))
{
    // The check reads mOptions, as options has already been moved from. Without a controller the
    // count is 0, so even an empty skip list throws.
    const int count = HasController() ? GetParameterController(kCurrent)->GetNbDiscreteValues() : 0;
    if (static_cast<std::int64_t>(mOptions.skipped.size()) >= count)
        NORVANE_THROW("[CircularButton] You should not skip as many values as the number of discrete values of the "
                      "parameter controlled");
}

CircularButton::~CircularButton() = default;

std::unique_ptr<CircularButton> CircularButton::Create(const rapidxml::xml_node<>& element, const std::string& name,
                                                       DeclarativeUI::SShared& shared)
{
    const DeclarativeUI::SParameterAttribute parameters =
        DeclarativeUI::ReadParametersAttributes(&element, name, shared, "param");
    const ToggleAttributes toggle = GetToggleAttribute(element, shared);
    const rapidxml::xml_node<>* style = shared.GetStyleOf(&element);
    CircularStepOptions options;
    options.step = XMLUtils::GetAttributeValue<int>("step", &element, style, shared.GetNumericConstants(), 1,
                                                    std::numeric_limits<int>::max());
    options.wrap = XMLUtils::GetBoolAttributeValue("wrap", &element, style, true, shared.GetNumericConstants());
    options.skipped = ParseSkipped(XMLUtils::GetStringAttribute(shared, "values-skipped", &element, style, ""));
    auto button = std::make_unique<CircularButton>(name, parameters.mGenerator, parameters.mParamId, std::move(options));
    button->SetToggleAttributes(toggle);
    SetParamIdsFromAttributes(&element, name, shared, parameters, button.get(), true);
    return button;
}

// The step is made in full first, then a skipped landing place is left one value at a time in the
// step's direction. With 5 values, wrap on, step 2 and 0 skipped, index 3 goes to 5 % 5 = 0 and
// from there to 1.
std::int32_t CircularButton::NextIndex(std::int32_t current, std::int32_t count, const CircularStepOptions& options)
{
    // 64-bit sums: a step near the integer limit must neither overflow nor leave the range.
    const auto move = [&](std::int64_t from, std::int64_t delta) -> std::int64_t {
        // The remainder of a negative sum is negative in C++, so count is added and the remainder
        // taken again: from 0 by -1 among 5 values gives -1, then 4.
        if (options.wrap)
            return ((from + delta) % count + count) % count;
        return std::clamp<std::int64_t>(from + delta, 0, count - 1);
    };
    std::int64_t target = move(current, options.step);
    if (!options.skipped.empty())
    {
        const int direction = options.step > 0 ? 1 : -1;
        // No index is -1, so the first pass cannot mistake the landing place for a standstill.
        // Without wrap, a move at either end returns the same index, and target == previous then
        // ends the walk.
        std::int64_t previous = -1;
        // Each value is visited at most once, so a list that skips everything still ends.
        for (std::int32_t visits = 0; visits < count && options.skipped.count(static_cast<std::int32_t>(target)) != 0
                                      && target != previous;
             ++visits)
        {
            previous = target;
            target = move(target, direction);
        }
    }
    return static_cast<std::int32_t>(target);
}

void CircularButton::StepValue()
{
    if (!HasController())
        return;
    DeclarativeUI::IParameterController& controller = *GetParameterController(kCurrent);
    const int count = controller.GetNbDiscreteValues();
    if (count < 1)
    {
        Log().Log("param", CLog::Error, "Parameter is not discrete for circular button");
        return;
    }
    // The value is scaled by count and cut, so 1.0 would give count itself and is clamped to the
    // last index. With 5 values, 0.5 gives 2.5 and so index 2; a step of 1 leads to index 3,
    // written as 3 / 4 = 0.75. A single value is written as 0, which avoids dividing by zero.
    const float value = std::clamp(controller.GetValue(), 0.0f, 1.0f);
    const auto current = static_cast<std::int32_t>(
        std::clamp<std::int64_t>(static_cast<std::int64_t>(value * static_cast<float>(count)), 0, count - 1));
    const std::int32_t target = NextIndex(current, count, mOptions);
    const float written = count == 1 ? 0.0f : static_cast<float>(target) / static_cast<float>(count - 1);
    {
        // The inner block ends the gesture's lifetime before the signal below is emitted.
        const EditGesture gesture(controller);
        SetNotifiedParamsValue(true, written);
    }
    Emit("ParameterValueChangedWithParamId", GetParamValueChangedWithIdSignal(), static_cast<int>(controller.mParamId),
         written);
}

void CircularButton::mouseDown(const juce::MouseEvent& e)
{
    if (IsInputIgnored())
        return;
    DeclarativeUI::GuiBorder::Run("CircularButton::mouseDown", [&] {
        // The flag is set on each press that gets this far, as mouseUp needs it to know whom the
        // release belongs to. A press the parameter layer takes neither changes the look nor
        // steps, and is not passed to SmartComponent.
        mMouseDownTakenByParam = HasController()
                                 && GetParameterController(kCurrent)->SelectForAssignment(IsPopupMenuClick(e), false);
        if (mMouseDownTakenByParam)
            return;
        SetToggleState(true);
        if (TriggersOnMouseDown())
            StepValue();
    });
    if (!mMouseDownTakenByParam)
        SmartComponent::mouseDown(e);
}

void CircularButton::mouseUp(const juce::MouseEvent& e)
{
    if (IsInputIgnored())
        return;
    // The release of a taken press is swallowed whole, since its press never set the toggle state.
    // Clearing the flag here lets the next click act normally.
    if (mMouseDownTakenByParam)
    {
        mMouseDownTakenByParam = false;
        return;
    }
    DeclarativeUI::GuiBorder::Run("CircularButton::mouseUp", [&] {
        SetToggleState(false);
        // With a trigger on the press the step has already been made, and a second one here would
        // move twice per click. Alt held on a debug-listened button restores the look without
        // stepping.
        if (!TriggersOnMouseDown() && !(IsDebugListened() && e.mods.isAltDown()))
            StepValue();
    });
    SmartComponent::mouseUp(e);
}

bool CircularButton::RegisterSlotImpl(const std::string& name)
{
    if (name != "SetValueSkipped")
        return Button::RegisterSlotImpl(name);
    // Only the value 1 adds an index; any other number removes it. The constructor's size check is
    // not repeated here, so the list may grow to cover every value, and the visit limit in
    // NextIndex is what ends the walk then.
    CircularButton* self = this;
    CreateSlot<void(int, int)>(name, std::function<void(int, int)>([self](int index, int skipped) {
                                   if (skipped == 1)
                                       self->mOptions.skipped.insert(index);
                                   else
                                       self->mOptions.skipped.erase(index);
                               }));
    return true;
}

void CircularButton::PaintBackground(juce::Graphics& g)
{
    // The base paints first so that the tint lies on top of the button's own image.
    Button::PaintBackground(g);
    if (IsInputIgnored())
        return;
    // The MIDI-learn tint takes the shape of the state image, or the whole button without one.
    PaintMidiAssignOverlay(g, [this](juce::Graphics& overlay) { FillImageShape(overlay, GetImageForState(GetToggleState())); });
}

} // namespace Norvane::JuceNorvaneLib::Widgets
