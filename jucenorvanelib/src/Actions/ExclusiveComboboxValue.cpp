/*
 * Keeps the item lists of several comboboxes in step with the values a group of parameters holds.
 * Create gathers the parameters, the target comboboxes and the items that may be held more than
 * once; from then on a change passes through OnParamValueChanged, which frees the item the
 * parameter left and disables the one it took. mLastIndexes remembers the last item per parameter,
 * which is what makes the release possible. Targets are held as plain pointers, set to null when a
 * combobox is deleted.
 */
#include "Actions/ExclusiveComboboxValue.h"

#include "CException.h"
#include "DeclarativeUI/Builder/SShared.h"
#include "DeclarativeUI/ParametersAttributes.h"
#include "Widgets/Combobox.h"
#include "XMLUtils.h"
#include "xml_tools.h"

#include <algorithm>
#include <cstdlib>

namespace Norvane::JuceNorvaneLib::Actions {

namespace DUI = DeclarativeUI;

// The source file the description's faults name.
constexpr const char* kExclusiveComboboxValueSource = "ExclusiveComboboxValue";

ExclusiveComboboxValue::ExclusiveComboboxValue(const std::string& name, DUI::IParameterControllerGenerator* generator,
                                               const std::vector<std::uint32_t>& paramIds)
    : IViewControlled(generator, paramIds, nullptr), ISmartComponentListener(name)
{
    if (paramIds.empty())
        return;
    // The first parameter sets the item count the others are compared with, which is why an empty
    // list returns earlier.
    const int count = GetParameterControllerAt(0)->GetNbDiscreteValues();
    for (std::size_t i = 0; i < paramIds.size(); ++i)
    {
        // -1 means no item has been seen yet, so the first change releases nothing.
        mLastIndexes[paramIds[i]] = -1;
        if (GetParameterControllerAt(i)->GetNbDiscreteValues() != count)
            throw CException("[ExclusiveComboboxValue] Not all the parameters have the same number of items",
                             "ExclusiveComboboxValue", 22);
    }
}

ExclusiveComboboxValue::~ExclusiveComboboxValue()
{
    // Deleted comboboxes are null here and are passed over.
    for (Widgets::Combobox* target : mTargets)
        if (target != nullptr)
            target->RemoveListener(this);
}

std::unique_ptr<ExclusiveComboboxValue> ExclusiveComboboxValue::Create(const rapidxml::xml_node<>& node,
                                                                       const std::string& name, DUI::SShared& shared)
{
    const DUI::SParameterAttribute attributes = DUI::ReadParametersAttributes(&node, name, shared, "param");
    auto action = std::make_unique<ExclusiveComboboxValue>(
        name, attributes.mParamIds.empty() ? nullptr : attributes.mGenerator, attributes.mParamIds);
    for (auto* child = node.first_node(); child != nullptr; child = child->next_sibling())
    {
        if (child->type() != rapidxml::node_element)
            continue;
        const std::string_view tag(child->name(), child->name_size());
        if (tag == "multiple_params")
            continue;
        if (tag != "combobox")
            throw CException("[ExclusiveComboboxValue] Unknown node " + std::string(tag), "Create", 102);
        const auto* title = FindXmlAttribute(child, "title");
        XMLUtils::CheckRequiredAttribute(title, kExclusiveComboboxValueSource, 89, "title");
        const std::string target(title->value(), title->value_size());
        const auto found = shared.mComponents.find(target);
        if (found == shared.mComponents.end())
            throw CException("The ExclusiveComboboxValue target component " + target + " has not been found.",
                             kExclusiveComboboxValueSource, 94);
        // A component of another kind is passed over without a fault.
        if (auto* combobox = dynamic_cast<Widgets::Combobox*>(found->second))
            action->AddTarget(*combobox);
    }
    if (const char* items = [&]() -> const char* {
            const auto* attribute = FindXmlAttribute(&node, "non-excl-values");
            return attribute == nullptr ? nullptr : attribute->value();
        }())
    {
        std::string_view rest(items);
        while (!rest.empty())
        {
            const std::size_t cut = rest.find(',');
            // Takes the list apart at the commas: "3,7" adds 3, then 7. A trailing comma adds
            // nothing, since the rest is then empty, while an empty piece before a comma reads as
            // 0.
            action->AddNonExclusiveItem(std::atoi(std::string(rest.substr(0, cut)).c_str()));
            rest = cut == std::string_view::npos ? std::string_view() : rest.substr(cut + 1);
        }
    }
    return action;
}

void ExclusiveComboboxValue::AddTarget(Widgets::Combobox& combobox)
{
    combobox.AddListener(this);
    mTargets.push_back(&combobox);
}

void ExclusiveComboboxValue::OnParamValueChanged(std::uint32_t paramId)
{
    if (GetNumEntries() == 0)
        return;
    const float value = GetParameterController(static_cast<int>(paramId))->GetValue();
    const int count = GetParameterControllerAt(0)->GetNbDiscreteValues();
    const int index = DUI::DiscreteIndexOf(value, count);
    const auto last = mLastIndexes.find(paramId);
    const int old = last == mLastIndexes.end() ? 0 : last->second;
    for (Widgets::Combobox* target : mTargets)
    {
        if (target == nullptr)
            continue;
        const int items = target->GetModel().GetCount();
        // Releasing comes before marking: if the parameter kept its item, old equals index and the
        // item has to end up disabled.
        if (old >= 0 && old < items)
            target->SetItemDisabled(old, false);
        // Moving from item 2 to item 5 enables 2 and disables 5; if 5 is in mNonExclusiveItems,
        // false is passed and it stays selectable.
        if (index < items)
            target->SetItemDisabled(index, !mNonExclusiveItems.contains(index));
    }
    mLastIndexes[paramId] = index;
}

void ExclusiveComboboxValue::onSmartComponentDeleted(DUI::SmartComponent* component)
{
    const auto found = std::find(mTargets.begin(), mTargets.end(), component);
    // The entry is set to null rather than erased, so neither the loop above nor the destructor
    // touches the dead combobox.
    if (found != mTargets.end())
        *found = nullptr;
}

} // namespace Norvane::JuceNorvaneLib::Actions
