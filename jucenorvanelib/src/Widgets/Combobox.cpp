/*
 * Binds a drop-down to a discrete parameter. Three numberings meet here: the parameter index, the
 * display position that mModel maps it to, and the menu id, which is the position plus one.
 * UpdateViewFromModel carries the parameter's value into mDisplayValue and the shown text;
 * ApplyDisplayValue goes the other way and writes the chosen position back. The menu is built anew
 * for each opening and answers later through a callback, so its state travels with that callback.
 * Texts come from the parameter, and two maps can replace them.
 */
#include "Widgets/Combobox.h"

#include "DeclarativeUI/AttributesMap.h"
#include "DeclarativeUI/Builder/AttributeUtils.h"
#include "DeclarativeUI/Builder/SShared.h"
#include "DeclarativeUI/GuiBorder.h"
#include "DeclarativeUI/ParametersAttributes.h"
#include "LookAndFeel/NColour.h"
#include "Widgets/ComboboxIconItem.h"

#include <CException.h>
#include <CLog.h>
#include <CSingleton.h>
#include <XMLUtils.h>
#include <math/ArithmeticExpression.h>
#include <stlutils/StringUtils.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <set>

namespace Norvane::JuceNorvaneLib::Widgets {

namespace {

using DeclarativeUI::IParameterController;

constexpr const char* kSiteAttributes = "SetComboboxAttributes";
constexpr const char* kSiteWidget = "jucenorvanelib/src/widgets/Combobox";

std::string AttributeText(const char* name, const rapidxml::xml_node<>& element, const rapidxml::xml_node<>* style,
                          bool& present)
{
    // present tells an attribute that is there but empty from one that is missing; both give an
    // empty string.
    const rapidxml::xml_attribute<>* attribute = XMLUtils::FindAttributeOrStyle(name, &element, style);
    present = attribute != nullptr;
    return present ? std::string(attribute->value(), attribute->value_size()) : std::string();
}

// The parameter index whose item text is text; -1 when none.
int IndexOfText(const std::vector<std::string>& texts, const std::string& text)
{
    // With repeated texts the first index is the one found.
    const auto it = std::find(texts.begin(), texts.end(), text);
    return it == texts.end() ? -1 : static_cast<int>(it - texts.begin());
}

// "a,b;c,d": pairs separated by ";", source and replacement by ","; a later pair for the same
// source wins. A pair that does not split in exactly two is passed to bad.
template <class Bad>
std::map<std::string, std::string> ReadPairs(const std::string& pairsText, Bad&& bad)
{
    std::map<std::string, std::string> pairs;
    std::vector<std::string> entries;
    stlutils::SplitString(pairsText, entries, ";");
    for (const std::string& entry : entries)
    {
        std::vector<std::string> tokens;
        stlutils::SplitString(entry, tokens, ",");
        if (tokens.size() != 2)
        {
            // bad decides how strict the reading is: it may throw, which ends the reading, or
            // return, and then this pair is left out and the rest still count. Creation does the
            // first, the slot the second.
            bad(entry);
            continue;
        }
        pairs[tokens[0]] = tokens[1];
    }
    return pairs;
}

// A hexadecimal colour as the slots receive it; the unset colour when it does not convert.
juce::Colour HexColour(const std::string& text)
{
    // std::stoul reports both text without digits and a number out of range through subclasses of
    // logic_error, so one handler covers them. The result is read as ARGB: "FFFF0000" is opaque
    // red, while "FF0000" has an alpha of 0.
    try
    {
        return juce::Colour(static_cast<juce::uint32>(std::stoul(text, nullptr, 16)));
    }
    catch (const std::logic_error&)
    {
        return juce::Colour(ComboboxView::kUnsetColour);
    }
}

} // namespace

Combobox::Combobox(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                   std::uint32_t paramId)
    : Combobox(name, generator, std::vector<std::uint32_t>{paramId})
{
}

Combobox::Combobox(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                   const std::vector<std::uint32_t>& paramIds)
    : ComboboxView(name), IViewControlled(generator, paramIds, this)
{
    // The model and all index arithmetic below rest on a countable set of values, so this check
    // comes before they are set up.
    CheckParamIsDiscrete(kCurrent);
    // The release happens inside the menu: listeners hear the click on the press.
    SetClickOnMouseDown(true);
    mModel.Reset(GetNbValues());
    mDisplayValue = 0;
    UpdateViewFromModel(kNoParam);
    // UpdateViewFromModel touches the text only while mUpdateSelectedText is set; this call fills
    // the box in either case.
    UpdateTextValue();
}

Combobox::~Combobox() = default;

// ---------------------------------------------------------------- creation

std::unique_ptr<Combobox> Combobox::Create(const rapidxml::xml_node<>& element, const std::string& name,
                                           DeclarativeUI::SShared& shared)
{
    const DeclarativeUI::SParameterAttribute params =
        DeclarativeUI::ReadParametersAttributes(&element, name, shared, "param");
    // Without "main-param" the box controls the one parameter of "param". With it, the ids come
    // from "main-param" and, as second entry, from "additional-param", while the generator is
    // still the one found through "param".
    const rapidxml::xml_attribute<>* main = element.first_attribute("main-param");
    if (main == nullptr)
    {
        auto combobox = std::make_unique<Combobox>(name, params.mGenerator, params.mParamId);
        SetComboboxAttributes(*combobox, element, shared, params, true);
        return combobox;
    }
    std::vector<std::uint32_t> ids{DeclarativeUI::ReadParameterAttribute(&element, name, main, shared).mParamId};
    const rapidxml::xml_attribute<>* additional = element.first_attribute("additional-param");
    if (additional != nullptr)
        ids.push_back(DeclarativeUI::ReadParameterAttribute(&element, name, additional, shared).mParamId);
    auto combobox = std::unique_ptr<Combobox>(new Combobox(name, params.mGenerator, ids));
    SetComboboxAttributes(*combobox, element, shared, params, false);
    if (additional != nullptr)
    {
        // The second parameter appears in the menu as a ticked or unticked entry, and
        // ApplyMenuResult flips it between 0 and 1, which fits a parameter of two values.
        combobox->CheckParamDiscreteCount(static_cast<int>(ids[1]), 2);
        combobox->mShowSecondParamItem = true;
    }
    return combobox;
}

// The order of the steps matters. The binding comes first because texts and value count belong to
// the parameter; the display order and the sub-menus follow; the disabled entries come after both,
// as they are stored by display position. A bad list throws, and then the combobox under
// construction is dropped by Create.
void Combobox::SetComboboxAttributes(Combobox& c, const rapidxml::xml_node<>& element, DeclarativeUI::SShared& shared,
                                     const DeclarativeUI::SParameterAttribute& params, bool rebind)
{
    const rapidxml::xml_node<>* style = shared.GetStyleOf(&element);
    const auto& variables = shared.mVariables;
    const std::string name = c.getName().toStdString();
    SetParamIdsFromAttributes(&element, name, shared, params, &c, rebind);
    // The parameter may have changed with the binding: the model follows its value count.
    c.UpdateViewFromModel(kNoParam);
    c.SetUpDropDown(element, shared);

    if (XMLUtils::FindAttributeOrStyle("item-height", &element, style) != nullptr)
        c.mItemHeight = static_cast<int>(XMLUtils::EvaluateExpression(
            shared, XMLUtils::FindAttributeOrStyle("item-height", &element, style)->value()));
    c.mHeader = XMLUtils::GetBoolAttributeValue("header", &element, style, true, variables);
    c.mUsesIcon = XMLUtils::GetBoolAttributeValue("uses-icon", &element, style, false, variables);
    // The active background is painted by icon entries alone, so it is read for those menus only.
    if (c.mUsesIcon)
        if (const auto* colour = XMLUtils::FindAttributeOrStyle("bg-active-color", &element, style))
            c.mBgActiveColour = LookAndFeel::NColour::ParseColourAttribute(colour, shared);
    // An empty name leaves mHeaderName as it was; BuildPopupMenu falls back to the parameter's
    // display name when that is empty.
    if (std::string header = XMLUtils::GetStringAttribute(shared, "header-name", &element, style, "");
        !header.empty())
        c.mHeaderName = std::move(header);

    const std::vector<std::string>& texts = c.GetTexts();
    const int count = c.GetNbValues();
    bool hasOrder = false;
    bool hasExclude = false;
    const std::string order = AttributeText("display-order", element, style, hasOrder);
    const std::string exclude = AttributeText("exclude-elements", element, style, hasExclude);
    // Both attributes end in a call of SetDisplayOrder, so the second would undo the first.
    if (hasOrder && hasExclude)
        throw CException(name + ": display-order and exclude-elements are not compatible", kSiteAttributes, 0);
    if (hasOrder)
        c.SetDisplayOrder(ComboboxItemModel::ParseIndexList(order, count, name, false));
    if (hasExclude)
    {
        std::vector<std::string> tokens;
        // Each name is checked before anything is built, so a misspelt one stops the creation
        // instead of quietly hiding nothing.
        stlutils::SplitString(exclude, tokens, ",");
        for (const std::string& token : tokens)
            if (IndexOfText(texts, token) < 0)
                throw CException(name + ": exclude-elements: '" + token + "' not found in text array.", kSiteWidget, 0);
        // The remaining parameter indices, in their own order: with the texts Off, Low, High and
        // "Low" excluded, shown is {0, 2}. The comparison is by text, so all values sharing an
        // excluded name go.
        std::vector<int> shown;
        // The bound on count keeps names beyond the last value out of the display order.
        for (int p = 0; p < static_cast<int>(texts.size()) && p < count; ++p)
            if (std::find(tokens.begin(), tokens.end(), texts[static_cast<std::size_t>(p)]) == tokens.end())
                shown.push_back(p);
        c.SetDisplayOrder(shown);
    }

    bool hasDisable = false;
    std::vector<std::string> disabled;
    stlutils::SplitString(AttributeText("disable-elements", element, style, hasDisable), disabled, ",");
    // Names are checked here, but marked further down, once the sub-menus have been added and the
    // positions are final.
    for (const std::string& token : disabled)
        if (IndexOfText(texts, token) < 0)
            throw CException(name + ": disable-elements: '" + token + "' not found in text array.", kSiteWidget, 0);

    bool hasRenamed = false;
    const std::string renamed = AttributeText("renamed-elements", element, style, hasRenamed);
    if (hasRenamed && !renamed.empty())
    {
        // A malformed pair in a description is fatal, whereas AddRenamedElements logs it and goes
        // on.
        const auto pairs = ReadPairs(renamed, [&](const std::string&) {
            throw CException(name + ": renamed-elements badly formatted", kSiteAttributes, 0);
        });
        for (const auto& [source, replacement] : pairs)
            if (IndexOfText(texts, source) < 0)
                throw CException(name + ": renamed-elements: '" + source + "' not found in text array.", kSiteWidget,
                                 0);
        // These texts replace the whole map, keyed by the parameter's own text. They change what
        // the closed box shows; the menu entries take their text from GetEntryText, which does not
        // look here.
        c.mMainViewTexts = std::unordered_map<std::string, std::string>(pairs.begin(), pairs.end());
    }

    for (const rapidxml::xml_node<>* child = element.first_node("submenu"); child != nullptr;
         child = child->next_sibling("submenu"))
    {
        const rapidxml::xml_attribute<>* title = child->first_attribute("title");
        const rapidxml::xml_attribute<>* list = child->first_attribute("display-order");
        // A sub-menu without a title or without entries is passed over without an error.
        if (title == nullptr || list == nullptr || title->value_size() == 0 || list->value_size() == 0)
            continue;
        const std::string value(list->value(), list->value_size());
        c.mModel.AddSubMenu(std::string(title->value(), title->value_size()),
                            ComboboxItemModel::ParseIndexList(value, count, name, true), value, name);
    }

    // The menu and the slots address disabled entries by display position: a named value is
    // disabled wherever the order and the sub-menus placed it.
    for (const std::string& token : disabled)
        c.mModel.SetDisabled(c.mModel.ParamToDisplay(IndexOfText(texts, token)), true);

    c.mShowPopup = XMLUtils::GetBoolAttributeValue("show-popup", &element, style, true, variables);
    c.mUpdateSelectedText = XMLUtils::GetBoolAttributeValue("update-selected-text", &element, style, true, variables);
    c.mForceNotifyParam = XMLUtils::GetBoolAttributeValue("force-notify-param", &element, style, false, variables);
    c.mAlignPopupRight =
        XMLUtils::GetBoolAttributeValue("align-popup-right", &element, style, c.mAlignPopupRight, variables);
    c.ReadHoverTextColour(element, shared);
    // Refreshed once more now that the order is final and mUpdateSelectedText is known, since both
    // affect the outcome.
    c.UpdateViewFromModel(kNoParam);
}

// ---------------------------------------------------------------- model

DeclarativeUI::IParameterController* Combobox::CurrentController()
{
    return HasController() ? GetParameterController(kCurrent) : nullptr;
}

int Combobox::GetNbValues()
{
    IParameterController* controller = CurrentController();
    // A negative count is treated as no values, so callers can use the result as a loop bound or
    // size.
    return controller != nullptr ? std::max(controller->GetNbDiscreteValues(), 0) : 0;
}

const std::vector<std::string>& Combobox::GetTexts()
{
    // An empty static list gives callers a valid reference when no controller is bound.
    static const std::vector<std::string> none;
    IParameterController* controller = CurrentController();
    return controller != nullptr ? controller->GetValueNames() : none;
}

void Combobox::ResetDisplayOrder()
{
    mModel.ResetDisplayOrder();
}

void Combobox::SetDisplayOrder(const std::vector<int>& order)
{
    mModel.SetDisplayOrder(order, getName().toStdString());
    UpdateViewFromModel(kNoParam);
}

// Turns the shown position into a parameter index. -1 passes through as "nothing shown", an empty
// mapping gives 0, and a position outside the mapping is logged and gives -1.
int Combobox::GetParamIdxDisplayed() const
{
    if (mDisplayValue == -1)
        return -1;
    if (mModel.GetDisplayToParam().empty())
        return 0;
    // The cast to unsigned turns negative positions into very large numbers, so one comparison
    // rejects both ends.
    if (static_cast<unsigned>(mDisplayValue) < mModel.GetDisplayToParam().size())
        return mModel.DisplayToParam(mDisplayValue);
    NORVANE_LOG("parameters", CLog::Error, "Combobox::UpdateTextValue failed - invalid mDisplayValue",
                "\n[LOG] ## mDisplayValue = ", mDisplayValue,
                "\n[LOG] ## mDisplayToParam.size() = ", mModel.GetDisplayToParam().size());
    return -1;
}

// The position is turned into a parameter index first, because both text sources are keyed by that
// index and not by the place in the menu. A text set through SetItemText wins over the parameter's
// own; an index without a text gives an empty string.
std::string Combobox::GetEntryText(int position)
{
    const int p = mModel.DisplayToParam(position);
    const std::vector<std::string>& texts = GetTexts();
    if (const auto it = mItemTexts.find(p); it != mItemTexts.end())
        return it->second;
    return static_cast<unsigned>(p) < texts.size() ? texts[static_cast<std::size_t>(p)] : std::string();
}

// ---------------------------------------------------------------- value flow

void Combobox::OnParamValueChanged(std::uint32_t paramId)
{
    // The id is passed on but not used: the update reads the current controller, whichever
    // parameter the notice was about.
    UpdateViewFromModel(paramId);
}

// Brings position, text and listeners in line with the parameter's present value. It writes
// nothing to the parameter, so it can be called at any time, and it is: on binding, on value
// changes, after layout and before each menu.
void Combobox::UpdateViewFromModel(std::uint32_t /*paramId*/)
{
    IParameterController* controller = CurrentController();
    if (controller == nullptr)
        return;
    const int count = GetNbValues();
    // A rebinding can bring a parameter with another number of values, and the mapping must cover
    // exactly those before it is asked for a position.
    if (mModel.GetCount() != count)
        mModel.Reset(count);
    float v = controller->GetValue();
    // NaN fails every comparison and would slip past both range tests, so it is tested for by name
    // and treated like a negative value.
    if (v < 0.0f || std::isnan(v))
    {
        NORVANE_LOG("gui", CLog::Error, "Combobox updated to a negative value", "\n[LOG] ## getName() = ",
                    getName().toStdString(), "\n[LOG] ## param_value = ", v);
        v = 0.0f;
    }
    else if (v > 1.0f)
    {
        NORVANE_LOG("gui", CLog::Error, "Combobox updated to a > 1 value", "\n[LOG] ## getName() = ",
                    getName().toStdString(), "\n[LOG] ## param_value = ", v);
        v = 1.0f;
    }
    const int index = DeclarativeUI::DiscreteIndexOf(v, count);
    // An empty mapping means position 0. Otherwise the position follows the display order, and may
    // differ from the index.
    mDisplayValue = mModel.GetParamToDisplay().empty() ? 0 : mModel.ParamToDisplay(index);
    if (mUpdateSelectedText)
        UpdateTextValue();
    // Listeners get the parameter index, not the position, and get it even when
    // mUpdateSelectedText keeps the text from following.
    if (auto* signal = GetDiscreteParamValueChangedSignal())
        Emit("DiscreteParameterValueChanged", signal, index);
}

// Shows the text of the parameter's current index. It asks the controller and not mDisplayValue,
// so the display order plays no part in it.
void Combobox::UpdateTextValue()
{
    IParameterController* controller = CurrentController();
    if (controller == nullptr)
        return;
    const int p = controller->GetDiscreteIndex();
    if (p == -1)
        return;
    const std::vector<std::string>& texts = controller->GetValueNames();
    // The index can lie beyond the names when a parameter gives fewer names than values. The old
    // text then stays and no signal is sent.
    if (texts.empty() || static_cast<unsigned>(p) >= texts.size())
    {
        NORVANE_LOG("parameters", CLog::Error, "Combobox::UpdateTextValue failed", "\n[LOG] ## item_index = ", p,
                    "\n[LOG] ## getName() = ", getName().toStdString(),
                    "\n[LOG] ## GetParameterController().GetTextArray().size() = ", texts.size());
        return;
    }
    const std::string& own = texts[static_cast<std::size_t>(p)];
    std::string shown = own;
    // A renamed element wins over a text from SetItemText, which wins over the parameter's own.
    // With "Sawtooth" renamed to "Saw" and its item text set to "Wave", the box shows "Saw" while
    // the menu entry reads "Wave".
    if (const auto renamed = mMainViewTexts.find(own); renamed != mMainViewTexts.end())
        shown = renamed->second;
    else if (const auto item = mItemTexts.find(p); item != mItemTexts.end())
        shown = item->second;
    SetDisplayedText(shown);
    // Sent with every completed refresh of the text, so a listener may receive the same index
    // several times.
    Emit("SwitchIdx", mSwitchIdx, p);
}

// Writes the value at mDisplayValue to the parameter, so callers set that field first. With 5
// values and parameter index 3 the written value is 3 / 4 = 0.75.
void Combobox::ApplyDisplayValue()
{
    IParameterController* controller = CurrentController();
    if (controller == nullptr)
        return;
    const int p = mModel.GetDisplayToParam().empty() ? 0 : mModel.DisplayToParam(mDisplayValue);
    // A position the model maps to no parameter index leaves the parameter alone.
    if (p == -1)
        return;
    const int count = GetNbValues();
    const float x = count > 1 ? static_cast<float>(p) / static_cast<float>(count - 1) : 0.0f;
    // One gesture: the host and the undo history see a single edit.
    controller->BeginEdit();
    // An equal value is not written again unless "force-notify-param" asks for it. The signal
    // after the gesture is sent in either case, so choosing the current entry is still heard.
    if (mForceNotifyParam || x != controller->GetValue())
        SetNotifiedParamsValue(true, x);
    controller->EndEdit();
    EmitParamValueChangedWithId(x);
}

void Combobox::EmitParamValueChangedWithId(float value)
{
    if (auto* signal = GetParamValueChangedWithIdSignal())
        Emit("ParameterValueChangedWithParamId", signal, static_cast<int>(GetParamIdFromIdx(std::max(GetCurrentIndex(), 0))),
             value);
}

// An index outside the values would write a value outside 0..1: ignored.
void Combobox::WriteIndex(int index)
{
    const int count = GetNbValues();
    if (index < 0 || index >= count)
    {
        NORVANE_LOG("gui", CLog::Error, "Combobox ", getName().toStdString(), " SwitchToIdx ignores index ", index,
                    " of ", count, " values");
        return;
    }
    // index counts the parameter's values, not the menu's places, so excluded and reordered
    // entries can be reached too. Index 2 of 5 values is written as 0.5, and a parameter with one
    // value gets 0.
    const float value = count > 1 ? static_cast<float>(index) / static_cast<float>(count - 1) : 0.0f;
    SetNotifiedParamsValue(true, value);
    EmitParamValueChangedWithId(value);
}

void Combobox::StepTo(int position)
{
    // With nothing displayed there is no position to go to, and mDisplayValue stays as it is.
    if (mModel.GetNbDisplayed() <= 0)
        return;
    mDisplayValue = position;
    ApplyDisplayValue();
}

void Combobox::SetHeader(bool on, std::string name)
{
    // Takes effect when the menu is next built. An empty name brings back the parameter's display
    // name.
    mHeader = on;
    mHeaderName = std::move(name);
}

void Combobox::SetItemText(const std::string& text, int index)
{
    // index is a parameter index, so the text stays with its value when the display order changes.
    // The box is refreshed at once in case that value is the current one.
    mItemTexts[index] = text;
    UpdateTextValue();
}

// Adds to the renamed texts already there, or overwrites them source by source, unlike the
// attribute, which replaces them all. Faulty pairs are logged and skipped because the text arrives
// from a signal at run time, long after creation.
void Combobox::AddRenamedElements(const std::string& pairsText)
{
    if (pairsText.empty())
        return;
    const std::string name = getName().toStdString();
    const auto pairs = ReadPairs(pairsText, [&](const std::string& entry) {
        NORVANE_LOG("gui", CLog::Error, "Combobox ", name, " received a badly formatted replacement text: ", entry);
    });
    const std::vector<std::string>& texts = GetTexts();
    for (const auto& [source, replacement] : pairs)
    {
        if (IndexOfText(texts, source) < 0)
        {
            NORVANE_LOG("gui", CLog::Error, "Combobox ", name, " received a non valid replacement text: ", source);
            continue;
        }
        mMainViewTexts[source] = replacement;
        // The refresh runs for each accepted pair, so several pairs in one call can send
        // "SwitchIdx" several times.
        UpdateTextValue();
    }
}

// ---------------------------------------------------------------- menu

void Combobox::AddIconItem(Menu& menu, int position, const std::string& text, int idealHeight)
{
    // The entry copies font and colours from the box at this moment; it lives for one opening of
    // the menu, so later changes reach the next one.
    auto item = std::make_unique<ComboboxIconItem>(text);
    item->SetText(text);
    item->GetTextPart().WriteFont(GetTextPart().GetFont());
    const juce::Colour hover = GetHoverDrawable().GetBackground().GetColour();
    // A hover colour equal to the background would not show, so it is passed on as unset.
    item->SetHoverFill(hover != GetBackground().GetColour() ? hover : juce::Colour(kUnsetColour));
    item->GetTextPart().WriteColour(GetTextPart().GetColour());
    item->setEnabled(true);
    if (position == mDisplayValue)
    {
        item->GetBackground().WriteColour(mBgActiveColour);
        item->SetCurrent(true);
    }
    // The id is the position plus one because JUCE reports 0 for a menu closed without a choice.
    menu.mMenu.addCustomItem(position + 1, *item, getWidth(), idealHeight, true, nullptr,
                             juce::String::fromUTF8(text.c_str()));
    // addCustomItem took a plain reference, so the item must outlive the menu. Moving the
    // unique_ptr does not move the component, and the reference stays good.
    menu.mIconItems.push_back(std::move(item));
}

// Builds the entries with ids that run without gaps: main entries first, then those of the
// sub-menus, then the second parameter's. ApplyMenuResult turns an id back into a position by
// subtracting one, so any change to the numbering has to be made in both places.
Combobox::Menu Combobox::BuildPopupMenu()
{
    Menu menu;
    // The size is taken before the refresh, which may reset the model for a new value count. If it
    // changed, the main entries are built without a tick.
    const std::size_t s0 = mModel.GetDisplayToParam().size();
    UpdateViewFromModel(kNoParam);
    const bool sizeKept = mModel.GetDisplayToParam().size() == s0;
    IParameterController* controller = CurrentController();
    if (controller == nullptr)
        return menu;

    // The menu is headed with the name a musician reads for the parameter, never its code name.
    const std::string title = mHeaderName.empty() ? controller->GetDisplayName() : mHeaderName;
    if (mHeader)
        menu.mMenu.addSectionHeader(juce::String::fromUTF8(title.c_str()));
    // The ratio was taken at layout time, so the entries grow and shrink with the box. Without an
    // item height they are as tall as the box.
    const int idealHeight = mItemHeight < 1 ? getHeight() : static_cast<int>(getHeight() * mItemHeightRatio);
    for (int d = 0; d < static_cast<int>(mModel.GetNbMainItems()); ++d)
    {
        const std::string text = GetEntryText(d);
        if (mUsesIcon)
        {
            AddIconItem(menu, d, text, idealHeight);
            continue;
        }
        // The current entry stays selectable even when disabled.
        const bool current = d == mDisplayValue;
        menu.mMenu.addItem(d + 1, juce::String::fromUTF8(text.c_str()), current || !mModel.IsDisabled(d),
                           current && sizeKept);
    }
    // With 4 main entries the ids 1 to 4 are taken and the sub-menus start at 5, which
    // ApplyMenuResult reads as position 4. This holds as long as the positions in the sub-menus
    // carry on in order from the last main entry.
    int nextId = static_cast<int>(mModel.GetNbMainItems()) + 1;
    for (const ComboboxSubMenu& sub : mModel.GetSubMenus())
    {
        juce::PopupMenu subMenu;
        for (const int d : sub.mPositions)
        {
            const bool current = d == mDisplayValue;
            subMenu.addItem(nextId++, juce::String::fromUTF8(GetEntryText(d).c_str()),
                            current || !mModel.IsDisabled(d), current);
        }
        menu.mMenu.addSubMenu(juce::String::fromUTF8(sub.mTitle.c_str()), subMenu, sub.mEnabled);
    }
    if (GetNumEntries() >= 2 && mShowSecondParamItem)
    {
        const std::uint32_t second = GetParamIdFromIdx(1);
        IParameterController* secondController = GetParameterController(static_cast<int>(second));
        menu.mMenu.addSeparator();
        // This id follows the last entry's, so it matches no display position. With 4 main and 2
        // sub-menu entries it is 7.
        menu.mSecondParamItemId = nextId;
        menu.mMenu.addItem(nextId, juce::String::fromUTF8(secondController->GetName().c_str()), true,
                           secondController->GetValue() > 0.5f);
    }
    menu.mMenu.setLookAndFeel(&getLookAndFeel());
    // 0 leaves the entry height to the look and feel.
    menu.mStandardItemHeight = mItemHeight > 0 ? static_cast<int>(GetScale() * static_cast<float>(mItemHeight)) : 0;
    return menu;
}

void Combobox::ShowPopupMenu()
{
    // Shared ownership, because showMenuAsync returns at once and this function ends while the
    // menu is still open.
    auto menu = std::make_shared<Menu>(BuildPopupMenu());
    juce::PopupMenu::Options options;
    if (mAlignPopupRight)
    {
        const juce::Rectangle<int> screen = getScreenBounds();
        // withTargetComponent also sets the target area to the component's bounds, so the area has
        // to be set after it. The empty rectangle at the lower right corner is what the menu is
        // then placed against.
        options = options.withTargetComponent(this)
                      .withTargetScreenArea({screen.getRight(), screen.getBottom(), 0, 0})
                      .withStandardItemHeight(menu->mStandardItemHeight);
    }
    else
    {
        options = options.withTargetComponent(this)
                      .withMinimumWidth(0)
                      .withMaximumNumColumns(menu->mStandardItemHeight > 0 ? 1 : 0)
                      .withStandardItemHeight(menu->mStandardItemHeight);
    }
    // Set before the menu is shown and cleared in the callback, which also runs, with a result of
    // 0, when the menu is dismissed.
    mMenuOpen = true;
    // The box can be deleted while its menu is open; the safe pointer then yields null and the
    // result is dropped.
    const juce::Component::SafePointer<Combobox> self(this);
    // The menu holds its custom items until it closes; the callback keeps them alive until then.
    menu->mMenu.showMenuAsync(options, [self, menu](int result) {
        DeclarativeUI::GuiBorder::Run("Combobox menu", [&] {
            if (Combobox* combobox = self.getComponent())
            {
                combobox->mMenuOpen = false;
                combobox->ApplyMenuResult(result, menu->mSecondParamItemId);
            }
        });
    });
}

void Combobox::ApplyMenuResult(int result, int secondParamItemId)
{
    if (result <= 0)
        return;
    // Tested before the range check below, which would discard this id as lying past the last
    // position. A secondParamItemId of 0 means the menu had no such entry.
    if (secondParamItemId != 0 && result == secondParamItemId)
    {
        const auto second = static_cast<int>(GetParamIdFromIdx(1));
        // Flips the second parameter around the same 0.5 that decided its tick in the menu. The
        // box's own value and signals are not touched.
        SetParamValueById(second, false, GetParameterController(second)->GetValue() > 0.5f ? 0.0f : 1.0f);
        return;
    }
    // The model may have changed while the menu was open, so the id is checked against what is
    // displayed now. Id 3 stands for position 2.
    if (static_cast<unsigned>(result - 1) >= static_cast<unsigned>(mModel.GetNbDisplayed()))
        return;
    mDisplayValue = result - 1;
    ApplyDisplayValue();
    // Both signals follow the write, so listeners find the parameter already set. The first
    // carries the display position, not the parameter index, and the second carries the text the
    // box shows.
    Emit("ClickOnItem", mClickOnItem, mDisplayValue);
    Emit("ClickOnItemString", mClickOnItemString, GetTextPart().GetText());
}

// ---------------------------------------------------------------- toolkit hooks

void Combobox::mouseDown(const juce::MouseEvent& e)
{
    DeclarativeUI::GuiBorder::Run("Combobox::mouseDown", [&] {
        IParameterController* controller = CurrentController();
        // The parameter layer sees the press first (MIDI learn, macro assignment); a press it
        // takes opens nothing.
        const bool popupClick = e.mods.isCtrlDown() || e.mods.isRightButtonDown();
        const bool taken = controller != nullptr && controller->SelectForAssignment(popupClick, false);
        // Worked out after the parameter layer has seen the press, so a disabled box can still be
        // picked for an assignment.
        const bool blocked = IsDisabledInTree() && !GetReactToMouseWhenDisabled();
        if (!taken && !blocked && controller != nullptr && !controller->GetValueNames().empty())
        {
            // The base hears the press only if a menu could open, and hears it before the menu is
            // shown. With "show-popup" off the click still counts, and a listener can react to it
            // in its own way.
            SmartComponent::mouseDown(e);
            if (mShowPopup)
                ShowPopupMenu();
            return;
        }
        if (controller == nullptr)
            NORVANE_LOG("parameters", CLog::Error, "invalid controller for param ",
                        HasController() ? GetParamIdFromIdx(0) : kNoParam);
    });
}

std::unique_ptr<juce::AccessibilityHandler> Combobox::createAccessibilityHandler()
{
    return std::make_unique<ComboboxAH>(*this);
}

void Combobox::UpdateAfterChildrenLoading()
{
    // The ratio needs the height from the finished layout, and a height of 0 would divide by zero.
    // An item height of 20 in a box 40 high gives 0.5, so the same box at a height of 80 gets
    // entries of 40.
    if (mItemHeight > 0 && getHeight() > 0)
        mItemHeightRatio = static_cast<float>(mItemHeight) / static_cast<float>(getHeight());
    ComboboxView::UpdateAfterChildrenLoading();
    UpdateViewFromModel(kNoParam);
}

void Combobox::PaintMidiLearnOverlay(juce::Graphics& g)
{
    const juce::Image image = GetImage("bg-image");
    if (!image.isValid())
    {
        PaintMidiAssignOverlay(g);
        return;
    }
    // The overlay takes the image's shape: its alpha channel filled with the overlay colour.
    PaintMidiAssignOverlay(g, [this, &image](juce::Graphics& overlay) {
        overlay.drawImage(image, getLocalBounds().toFloat(), juce::RectanglePlacement::stretchToFit, true);
    });
}

bool Combobox::RegisterSignalImpl(const std::string& name)
{
    // Each signal is created when its name is asked for, and the pointer is kept for the Emit
    // calls in this class. Other names go to the base class.
    if (name == "SwitchIdx")
        return (mSwitchIdx = CreateSignal<void(int)>(name)) != nullptr;
    if (name == "ClickOnItem")
        return (mClickOnItem = CreateSignal<void(int)>(name)) != nullptr;
    if (name == "ClickOnItemString")
        return (mClickOnItemString = CreateSignal<void(const std::string&)>(name)) != nullptr;
    return ComboboxView::RegisterSignalImpl(name);
}

bool Combobox::RegisterSlotImpl(const std::string& name)
{
    using VoidSlot = std::function<void()>;
    using IntSlot = std::function<void(int)>;
    using TextSlot = std::function<void(const std::string&)>;
    Combobox* self = this;
    // The outer lambda is used during this call alone and may capture by reference. The slot it
    // creates lives on, so it holds its own copies of self and apply.
    const auto colourSlot = [&](auto apply) {
        CreateSlot<void(const std::string&)>(name, TextSlot([self, apply](const std::string& text) {
                                                 apply(*self, HexColour(text));
                                             }));
    };
    // The set has to match the chain below: the last branch takes every known name that no earlier
    // branch took. A name added here without a branch of its own would become a second
    // "AddRenamedElements".
    static const std::set<std::string, std::less<>> known = {
        "SetNextItem",       "SetPreviousItem",   "SwitchToIdx",   "SetItemDisabled",
        "SetAllItemDisabled", "SetItemText",      "OpenDropDown",  "SetTextColorHover",
        "SetDropDownColor",  "SetDropDownColorHover", "AddRenamedElements"};
    if (known.find(name) == known.end())
        return ComboboxView::RegisterSlotImpl(name);
    // The slots do not all count alike: the next and previous items follow the display order and
    // "SetItemDisabled" takes a display position, while "SwitchToIdx" and "SetItemText" take a
    // parameter index.
    if (name == "SetNextItem")
        CreateSlot<void()>(name, VoidSlot([self] { self->StepTo(self->mModel.NextPosition(self->mDisplayValue)); }));
    else if (name == "SetPreviousItem")
        CreateSlot<void()>(name,
                           VoidSlot([self] { self->StepTo(self->mModel.PreviousPosition(self->mDisplayValue)); }));
    else if (name == "SwitchToIdx")
        CreateSlot<void(int)>(name, IntSlot([self](int index) { self->WriteIndex(index); }));
    else if (name == "SetItemDisabled")
        CreateSlot<void(int, int)>(name, std::function<void(int, int)>([self](int index, int disabled) {
                                       self->mModel.SetDisabled(index, disabled != 0);
                                   }));
    else if (name == "SetAllItemDisabled")
        CreateSlot<void(int)>(name, IntSlot([self](int disabled) { self->mModel.SetAllDisabled(disabled != 0); }));
    else if (name == "SetItemText")
        CreateSlot<void(const std::string&, int)>(
            name, std::function<void(const std::string&, int)>(
                      [self](const std::string& text, int index) { self->SetItemText(text, index); }));
    else if (name == "OpenDropDown")
        CreateSlot<void()>(name, VoidSlot([self] { self->ShowPopupMenu(); }));
    else if (name == "SetTextColorHover")
        colourSlot([](Combobox& c, juce::Colour colour) { c.GetHoverDrawable().GetTextPart().WriteColour(colour); });
    else if (name == "SetDropDownColor")
        colourSlot([](Combobox& c, juce::Colour colour) { c.SetDropDownColour(colour); });
    else if (name == "SetDropDownColorHover")
        colourSlot([](Combobox& c, juce::Colour colour) { c.SetDropDownHoverColour(colour); });
    else
        CreateSlot<void(const std::string&)>(name,
                                             TextSlot([self](const std::string& pairsText) { self->AddRenamedElements(pairsText); }));
    return true;
}

const DeclarativeUI::AttributesMap& Combobox::GetAttributesMap() const
{
    // Built once, on the first call, and shared by all comboboxes. The captured object serves to
    // reach the base map; the entries use member pointers or get the box as an argument, so
    // nothing in the map may depend on that first object.
    static const DeclarativeUI::AttributesMap map = [this] {
        DeclarativeUI::AttributesMap built("combobox", ComboboxView::GetAttributesMap());
        built.DefReadWrite<Combobox>("header", &Combobox::mHeader, true);
        built.DefReadWrite<Combobox>("header-name", &Combobox::mHeaderName, std::string());
        built.DefReadWrite<Combobox>("show-popup", &Combobox::mShowPopup, true);
        built.DefReadWrite<Combobox>("uses-icon", &Combobox::mUsesIcon, false);
        built.DefReadWrite<Combobox>("bg-active-color", &Combobox::mBgActiveColour, juce::Colour(kUnsetColour));
        built.DefReadWrite<Combobox>("item-height", &Combobox::mItemHeight, -1);
        built.Def<Combobox>(
            "default-text", [](const Combobox& c) { return c.GetDefaultText(); },
            [](Combobox& c, const std::string& text) {
                // Setting the same text again returns early and saves a repaint.
                if (text == c.GetDefaultText())
                    return;
                c.SetDefaultText(text);
                c.repaint();
            },
            std::string());
        return built;
    }();
    return map;
}

} // namespace Norvane::JuceNorvaneLib::Widgets
