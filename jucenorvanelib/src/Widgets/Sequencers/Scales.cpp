/*
 * Shows and edits a twelve-note scale through one button per pitch and, optionally, one weight bar
 * per pitch. The user scale is a 12-bit mask held in a discrete parameter; an optional preset
 * parameter selects a built-in scale from a fixed table or the user's own. mEnabled and mCustom
 * hold the user's scale and weights, while the buttons and bars hold what is on screen, which may
 * be a preset instead. Editing a shown preset copies the screen into the user's scale and switches
 * the preset to custom. Writes go through mSession, which groups them until End is called.
 */
#include "Widgets/Sequencers/Scales.h"

#include "DeclarativeUI/Builder/SShared.h"
#include "DeclarativeUI/Builder/UIBuilderUtils.h"
#include "DeclarativeUI/GuiBorder.h"
#include "Widgets/ButtonBase.h"
#include "DeclarativeUI/Builder/NodeAttributes.h"
#include "Widgets/Sliders/views/SoftBar.h"

#include <CException.h>

#include <algorithm>
#include <cmath>

namespace Norvane::JuceNorvaneLib::Widgets {

namespace {

constexpr const char* kScalesSource = "widgets/Scales";
constexpr std::array<const char*, 12> kScalePitchNames = {"C", "C#", "D", "D#", "E", "F",
                                                          "F#", "G", "G#", "A", "A#", "B"};

// Visits the whole subtree in child order, plain components included. That order assigns the bars
// to pitches: the first bar found weighs C.
void CollectWeightBars(juce::Component& parent, std::vector<Sliders::SoftBar*>& into)
{
    for (int i = 0; i < parent.getNumChildComponents(); ++i)
    {
        juce::Component* child = parent.getChildComponent(i);
        if (auto* bar = dynamic_cast<Sliders::SoftBar*>(child))
            into.push_back(bar);
        CollectWeightBars(*child, into);
    }
}

} // namespace

const std::map<std::string, Scales::Scale>& Scales::Table()
{
    // Bit k of a mask stands for the pitch k semitones above C, and weight k, from 1 to 6, belongs
    // to the same pitch. Major is 2741 = 2048 + 512 + 128 + 32 + 16 + 4 + 1, bits 11, 9, 7, 5, 4,
    // 2 and 0, so C, D, E, F, G, A and B. Entries may share a mask and differ only in weights, as
    // "Phrygian" and "Acid Trap Style" do with 1451.
    static const std::map<std::string, Scale> table = {
        {"Chromatic", {4095, {6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6}}},
        {"Major", {2741, {6, 1, 3, 1, 4, 2, 1, 4, 1, 2, 1, 3}}},
        {"Natural Minor", {1453, {6, 1, 3, 4, 1, 2, 1, 4, 3, 1, 3, 1}}},
        {"Harmonic Minor", {2477, {6, 1, 3, 4, 1, 2, 1, 4, 3, 1, 1, 3}}},
        {"Melodic Minor", {2733, {6, 1, 2, 4, 1, 2, 1, 4, 1, 3, 1, 3}}},
        {"Lydian", {2773, {6, 1, 2, 1, 4, 1, 4, 4, 1, 2, 1, 2}}},
        {"Mixolydian", {1717, {6, 1, 2, 1, 4, 3, 1, 4, 1, 2, 4, 1}}},
        {"Dorian", {1709, {6, 1, 2, 4, 1, 2, 1, 4, 1, 4, 3, 1}}},
        {"Phrygian", {1451, {6, 4, 1, 4, 1, 2, 1, 4, 2, 1, 3, 1}}},
        {"Locrian", {1387, {6, 4, 1, 4, 1, 2, 4, 1, 2, 1, 3, 1}}},
        {"Major Pentatonic", {661, {6, 1, 4, 1, 5, 1, 1, 5, 1, 4, 1, 1}}},
        {"Minor Pentatonic", {1193, {6, 1, 1, 5, 1, 4, 1, 5, 1, 1, 4, 1}}},
        {"Blues", {1257, {6, 1, 1, 5, 1, 4, 3, 5, 1, 1, 4, 3}}},
        {"Fifth", {129, {6, 1, 1, 1, 1, 1, 1, 6, 1, 1, 1, 1}}},
        {"Acid Trap Style", {1451, {6, 5, 1, 4, 1, 2, 1, 5, 2, 1, 4, 1}}},
        {"Pentacidic", {1187, {6, 5, 1, 1, 1, 3, 1, 5, 1, 1, 5, 1}}},
        {"All About The Bass", {1451, {6, 3, 1, 3, 1, 2, 1, 3, 2, 1, 3, 1}}},
        {"Fifth Cruiser", {1449, {6, 1, 1, 2, 1, 4, 1, 5, 4, 1, 4, 1}}},
        {"Acid Dreams", {1741, {6, 1, 2, 2, 1, 1, 2, 3, 1, 2, 5, 1}}},
        {"Wonky Acid", {521, {6, 1, 1, 5, 1, 1, 1, 1, 1, 5, 1, 1}}},
        {"Diminished", {585, {6, 1, 1, 4, 1, 1, 4, 1, 1, 4, 1, 1}}},
        {"Desert", {1203, {6, 4, 1, 1, 5, 4, 1, 2, 1, 1, 4, 1}}},
        {"Maj/Min", {1177, {6, 1, 1, 5, 4, 1, 1, 3, 1, 1, 4, 1}}},
        {"BlueAcid", {1725, {6, 1, 2, 3, 3, 2, 1, 4, 1, 3, 4, 1}}},
        {"Asian Penta", {661, {6, 1, 6, 1, 5, 1, 1, 5, 1, 5, 1, 1}}},
        {"Contrasting Minor", {1453, {6, 1, 2, 5, 1, 2, 1, 5, 2, 1, 3, 1}}},
        {"Oriental", {1741, {6, 1, 4, 2, 1, 1, 2, 4, 1, 4, 2, 1}}},
        {"Japanese Thriller", {397, {6, 1, 4, 3, 1, 1, 1, 4, 3, 1, 1, 1}}},
        {"Swinggity", {1257, {6, 1, 1, 5, 1, 4, 5, 4, 1, 1, 2, 1}}},
    };
    return table;
}

const std::vector<std::string>& Scales::RoleNames()
{
    static const std::vector<std::string> names = {"user-scale-data", "scale-preset"};
    return names;
}

Scales::Scales(const std::string& name, const DeclarativeUI::ParamAttributesWithExpectedNames& parameters)
    : SmartComponent(name), IViewControlledWithParamList(parameters.mAttributes.mGenerator, parameters),
      ISmartComponentListener(name)
{
}

Scales::~Scales()
{
    // Closes an edit that is still open if the widget goes away in the middle of a stroke.
    mSession.End();
}

std::unique_ptr<Scales> Scales::Create(const rapidxml::xml_node<>& node, const std::string& name,
                                       DeclarativeUI::SShared& shared)
{
    DeclarativeUI::ParamAttributesWithExpectedNames parameters;
    parameters.mAttributes = DeclarativeUI::ReadParametersAttributes(&node, name, shared, "param");
    parameters.mExpectedNames = RoleNames();
    auto scales = std::make_unique<Scales>(name, parameters);
    CheckRequiredParam(*scales, name, kUserScale);
    DeclarativeUI::IParameterController* user = scales->GetParameterControllerAt(kUserScale);
    // One discrete value per 12-bit mask, 2 to the power of 12, lets the discrete index serve
    // directly as the mask.
    if (!user->IsDiscrete() || user->GetNbDiscreteValues() != 4096)
        throw CException("[Scales] : ScaleData parameter has not a valid size.", kScalesSource, __LINE__);
    // Without a preset parameter there are no built-in scales to look up, so mInUse stays empty.
    if (!scales->HasPreset())
        return scales;
    std::vector<std::string>& names = scales->mNames;
    const std::string listed = NodeAttributes(node, shared).Text("scales-to-use");
    if (!listed.empty())
    {
        std::size_t from = 0;
        for (std::size_t comma = listed.find(','); ; comma = listed.find(',', from))
        {
            // Names are taken as written, with no trimming: "Major, Blues" yields " Blues", and a
            // trailing comma yields an empty name. Neither is in the table, so both are refused
            // below.
            names.push_back(listed.substr(from, comma == std::string::npos ? std::string::npos : comma - from));
            if (comma == std::string::npos)
                break;
            from = comma + 1;
        }
    }
    else
        for (const std::string& item : scales->GetParameterControllerAt(kPreset)->GetValueNames())
            if (item != "Custom")
                names.push_back(item);
    for (const std::string& scale : names)
    {
        const auto found = Table().find(scale);
        if (found == Table().end())
            throw CException("[Scales] : Scale " + scale + " does not exist", kScalesSource, __LINE__);
        // The preset's discrete index is later used directly as the position in this list. The
        // names must therefore follow the order of the parameter's values, with the custom value
        // after the built-in ones.
        scales->mInUse.push_back(found->second);
    }
    return scales;
}

bool Scales::HasPreset() const
{
    // The preset is optional: it may be absent from the list or present but unbound, and both
    // count as none.
    return GetNumEntries() > kPreset && GetParamIdFromIdx(kPreset) != kNoParam;
}

void Scales::UpdateAfterChildrenLoading()
{
    for (std::size_t k = 0; k < 12; ++k)
    {
        const std::string child = getName().toStdString() + "_" + kScalePitchNames[k];
        // Buttons are found by name, such as the widget's name followed by "_C#". A missing child
        // and one of another type both end in the exception.
        mButtons[k] = dynamic_cast<ButtonBase*>(FindChild(child, true, 1));
        if (mButtons[k] == nullptr)
            throw CException("[Scales] : component " + child + " is not a button.", kScalesSource, __LINE__);
        mButtons[k]->AddListener(this);
    }
    mWeights.clear();
    CollectWeightBars(*this, mWeights);
    // Weights are all or nothing, because index j is used as the pitch in both the bars and the
    // table.
    if (!mWeights.empty() && mWeights.size() != 12)
        throw CException("[Scales] : if using weights, 12 weight sliders must be defined", kScalesSource, __LINE__);
    for (Sliders::SoftBar* bar : mWeights)
    {
        // Six values match the stored weights 0 to 5, spaced 0.2 apart on the bar.
        const DeclarativeUI::IParameterController* c = bar->ControllerOf(-1);
        if (c == nullptr || !c->IsDiscrete() || c->GetNbDiscreteValues() != 6)
            throw CException("[Scales] : weights sliders must use a discrete parameter with " + std::to_string(6)
                                 + " values",
                             kScalesSource, __LINE__);
        bar->AddListener(this);
    }
    // Loads the current user scale without waiting for a change. It has to follow the lookup, as
    // it sets the buttons.
    OnParamValueChanged(GetParamIdFromIdx(kUserScale));
}

// Changes the buttons but not mEnabled, so showing a preset leaves the user's scale intact.
void Scales::ShowScale(std::uint32_t mask)
{
    for (std::size_t k = 0; k < 12; ++k)
        if (mButtons[k] != nullptr)
            mButtons[k]->SetToggleState(((mask >> k) & 1u) != 0);
}

void Scales::OnParamValueChanged(std::uint32_t paramId)
{
    DeclarativeUI::GuiBorder::Run("Scales::OnParamValueChanged", [&] {
        if (paramId == GetParamIdFromIdx(kUserScale))
        {
            const auto m = static_cast<std::uint32_t>(GetParameterControllerAt(kUserScale)->GetDiscreteIndex());
            // C is the scale's root: always allowed.
            mEnabled[0] = true;
            for (std::size_t k = 1; k < 12; ++k)
                mEnabled[k] = ((m >> k) & 1u) != 0;
            // While a built-in scale is shown, a new user scale is stored in mEnabled without
            // touching the buttons other than C; they follow once the preset moves to custom.
            const bool builtIn = HasPreset()
                                 && static_cast<std::size_t>(std::max(GetParameterControllerAt(kPreset)->GetDiscreteIndex(), 0))
                                        < mInUse.size();
            if (mButtons[0] != nullptr)
                mButtons[0]->SetToggleState(true);
            if (!builtIn)
                for (std::size_t k = 1; k < 12; ++k)
                    if (mButtons[k] != nullptr)
                        mButtons[k]->SetToggleState(mEnabled[k]);
        }
        else if (HasPreset() && paramId == GetParamIdFromIdx(kPreset))
        {
            const int i = GetParameterControllerAt(kPreset)->GetDiscreteIndex();
            if (i >= 0 && static_cast<std::size_t>(i) < mInUse.size())
            {
                const Scale& r = mInUse[static_cast<std::size_t>(i)];
                ShowScale(r.mask);
                // Table weights run from 1 to 6 and bar values from 0 to 1, so a weight of 4
                // becomes 3 * 0.2 = 0.6. The bars are set without notification because this is
                // display, not an edit.
                for (std::size_t j = 0; j < mWeights.size(); ++j)
                    mWeights[j]->SetValueWithoutNotification(static_cast<float>(r.weights[j] - 1) * 0.2f);
            }
            else
            {
                // An index outside the built-in list means the custom scale, so the buttons and
                // bars return to the user's own state.
                for (std::size_t k = 0; k < 12; ++k)
                    if (mButtons[k] != nullptr)
                        mButtons[k]->SetToggleState(mEnabled[k]);
                // While the user scale's controller is busy, the bars keep what they show. mCustom
                // counts from 0 to 5, hence no subtraction here.
                if (!GetParameterControllerAt(kUserScale)->IsControllerBusy())
                    for (std::size_t j = 0; j < mWeights.size(); ++j)
                        mWeights[j]->SetValueWithoutNotification(static_cast<float>(mCustom[j]) * 0.2f);
            }
        }
        repaint();
    });
}

int Scales::ButtonIndex(const juce::Component* c) const
{
    const auto it = std::find(mButtons.begin(), mButtons.end(), c);
    // The null test matters once the buttons have been cleared: a null argument would otherwise
    // match an empty slot and pass for C.
    return it == mButtons.end() || c == nullptr ? -1 : static_cast<int>(it - mButtons.begin());
}

int Scales::WeightIndex(const juce::Component* c) const
{
    const auto it = std::find(mWeights.begin(), mWeights.end(), c);
    return it == mWeights.end() ? -1 : static_cast<int>(it - mWeights.begin());
}

// The reverse of reading the user scale: pitch k sets bit k, so C, E and G give 1 + 16 + 128 =
// 145.
std::uint32_t Scales::Mask() const
{
    std::uint32_t mask = 0;
    for (std::size_t k = 0; k < 12; ++k)
        if (mEnabled[k])
            mask |= 1u << k;
    return mask;
}

std::uint8_t Scales::WeightOf(int bar) const
{
    const Sliders::SoftBar& b = *mWeights[static_cast<std::size_t>(bar)];
    const DeclarativeUI::IParameterController* c = b.ControllerOf(-1);
    const float v = c == nullptr ? 0.0f : (b.IsReversed() ? 1.0f - c->GetValue() : c->GetValue());
    // Maps the value to 0..5: 0.6 gives 3.6 and so 3, while 1.0 gives 6 and is clamped to 5. A
    // stored weight times 0.2 comes back as the same number. Reversed bars are flipped first.
    return static_cast<std::uint8_t>(std::clamp(static_cast<int>(std::trunc(6.0f * v)), 0, 5));
}

void Scales::WriteUserScale()
{
    // The 4096 values spread evenly over 0 to 1, so mask 2741 is written as 2741 / 4095, about
    // 0.669.
    const float value = static_cast<float>(Mask()) / 4095.0f;
    mSession.Write(*GetParameterControllerAt(kUserScale), "Edit Scale", [&] {
        SetParamValueById(static_cast<int>(GetParamIdFromIdx(kUserScale)), true, value);
    });
}

// Makes what is on screen the user's scale: the preset goes to its custom value, then the buttons
// and bars are copied into mEnabled and mCustom and the mask is written. With Major shown and E
// switched off, the new mask is 2741 - 16 = 2725. Both writes share the session, which the caller
// must end.
void Scales::TakeOverShownScale()
{
    mSession.Write(*GetParameterControllerAt(kPreset), "Edit Scale", [&] {
        SetParamValueById(static_cast<int>(GetParamIdFromIdx(kPreset)), false, mCustomValue);
    });
    for (std::size_t k = 0; k < 12; ++k)
        mEnabled[k] = mButtons[k] != nullptr && mButtons[k]->GetToggleState();
    for (std::size_t j = 0; j < mWeights.size(); ++j)
        mCustom[j] = WeightOf(static_cast<int>(j));
    WriteUserScale();
}

void Scales::Click(DeclarativeUI::SmartComponent* component)
{
    const int k = ButtonIndex(component);
    if (k >= 0)
    {
        // Without a preset, mEnabled already matches the screen and only the clicked pitch has to
        // be updated.
        if (!HasPreset())
        {
            mEnabled[static_cast<std::size_t>(k)] = mButtons[static_cast<std::size_t>(k)]->GetToggleState();
            WriteUserScale();
        }
        else
            TakeOverShownScale();
    }
    else if (WeightIndex(component) >= 0 && HasPreset())
        TakeOverShownScale();
    mSession.End();
}

void Scales::Drag(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& e)
{
    if (const int j = WeightIndex(component); j >= 0)
    {
        // Dragging a bar only records its weight; no parameter is written here.
        mCustom[static_cast<std::size_t>(j)] = WeightOf(j);
        return;
    }
    const int source = ButtonIndex(component);
    // Painting across keys works only without a preset; with one, a scale is changed by clicks.
    if (source < 0 || HasPreset())
        return;
    const juce::Point<int> at = e.getEventRelativeTo(this).getPosition();
    juce::Component* under = getComponentAt(at);
    // The component under the mouse may be a child inside a button, so the search climbs until it
    // meets a button, this widget or the top of the tree.
    while (under != nullptr && under != this && ButtonIndex(under) < 0)
        under = under->getParentComponent();
    const int target = ButtonIndex(under);
    const bool state = mButtons[static_cast<std::size_t>(source)]->GetToggleState();
    // A key that already has the source key's state is skipped, so resting on it does not write
    // again with each mouse move.
    if (target < 0 || target == source || mButtons[static_cast<std::size_t>(target)]->GetToggleState() == state)
        return;
    // The stroke gives the target key the source key's state. The button itself is redrawn when
    // the user scale's change reaches OnParamValueChanged.
    mEnabled[static_cast<std::size_t>(target)] = state;
    WriteUserScale();
}

void Scales::onSmartComponentClicked(DeclarativeUI::SmartComponent* component, const juce::MouseEvent&)
{
    DeclarativeUI::GuiBorder::Run("Scales::onSmartComponentClicked", [&] { Click(component); });
}

// A stroke across the keys is one undo step: it ends when the mouse is let go.
void Scales::onSmartComponentMouseDrag(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& e)
{
    DeclarativeUI::GuiBorder::Run("Scales::onSmartComponentMouseDrag", [&] { Drag(component, e); });
}

void Scales::onSmartComponentMouseUp(DeclarativeUI::SmartComponent*, const juce::MouseEvent&)
{
    // Click and the destructor end the session as well, so End also gets called when no edit is
    // open.
    mSession.End();
}

// The children go with the tree; none is used again once one of them goes.
void Scales::onSmartComponentDeleted(DeclarativeUI::SmartComponent*)
{
    // The array keeps its twelve slots, so the loops over it must test for null; the emptied
    // weight list makes the loops over the bars do nothing.
    mButtons.fill(nullptr);
    mWeights.clear();
}

} // namespace Norvane::JuceNorvaneLib::Widgets
