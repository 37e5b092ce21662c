/*
 * Offers a menu for copying one block of a row to another and reports the choice through signals;
 * the copying itself is left to the listeners. mouseDown builds the menu with FillMenu, and its
 * asynchronous answer goes to HandleChoice, which turns the id back into a block, asks TargetOf
 * for the 0-based target and emits. Block numbers are 1-based in the options and the menu, but
 * 0-based in mOrder and in the emitted signal. mOrder is used only when a parameter is bound.
 */
#include "Widgets/General/CopyBlockComponent.h"

#include "DeclarativeUI/Builder/AttributeUtils.h"
#include "DeclarativeUI/Builder/SShared.h"
#include "DeclarativeUI/Builder/UIBuilderUtils.h"
#include "DeclarativeUI/GuiBorder.h"
#include "Preset/IPresetManager.h"
#include "Preset/IUndoSystem.h"
#include "Preset/UndoTransactionScope.h"
#include "Widgets/ButtonAttributes.h"

#include <CException.h>
#include <CLog.h>

#include <climits>
#include <utility>

namespace Norvane::JuceNorvaneLib::Widgets {

namespace {

// The line number reported is that of this helper whichever check failed, so the message has to
// tell the refusals apart.
[[noreturn]] void Refuse(const std::string& message)
{
    throw CException("CopyBlockComponent: " + message, "widgets/CopyBlockComponent", __LINE__);
}

} // namespace

// kNoParam becomes an empty parameter list, which leaves the component unbound; HasController then
// guards every use of the order parameter.
CopyBlockComponent::CopyBlockComponent(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                                       std::uint32_t paramId, Options options, IPresetManager* presetManager)
    : Button(name, false)
    , IViewControlled(generator, paramId == kNoParam ? std::vector<std::uint32_t>{} : std::vector{paramId}, this)
    , mOptions(std::move(options))
    , mPresetManager(presetManager)
{
    if (!mOptions.indexNames.empty() && mOptions.indexNames.size() != static_cast<std::size_t>(mOptions.nbBlocks))
        Refuse("index names must contain as many indexes as the number of blocks");
    if (HasController())
    {
        DeclarativeUI::IParameterController& order = *GetParameterController(kCurrent);
        if (!order.IsDataParameter())
            Refuse("parameter should be a data.");
        // A block shorter than nbBlocks is accepted; TargetOf pads the missing entries.
        if (order.GetDataSize() > static_cast<std::uint32_t>(mOptions.nbBlocks))
            Refuse("parameter data size > number of slot. Should be " + std::to_string(mOptions.nbBlocks) + " bytes.");
    }
    CreateSlot<void(int)>("SetIndex", [this](int index) { SetIndex(index); });
    mPerformCopyPaste = CreateSignal<void(int, int)>("PerformCopyPaste");
    mCopyItemClicked = CreateSignal<void()>("CopyItemClickedVoid");
}

CopyBlockComponent::~CopyBlockComponent() = default;

std::unique_ptr<CopyBlockComponent> CopyBlockComponent::Create(const rapidxml::xml_node<>& node,
                                                               const std::string& name, DeclarativeUI::SShared& shared,
                                                               IPresetManager* presetManager)
{
    const DeclarativeUI::SParameterAttribute parameters =
        DeclarativeUI::ReadParametersAttributes(&node, name, shared, "param");
    const rapidxml::xml_node<>* style = shared.GetStyleOf(&node);
    const auto& vars = shared.mVariables;
    Options options;
    options.index = XMLUtils::GetRequiredAttributeValue<int>("index", &node, style, vars, INT_MAX, "");
    options.nbBlocks = XMLUtils::GetRequiredAttributeValue<int>("nb-blocks", &node, style, vars, INT_MAX, "");
    XMLUtils::CheckRequiredAttribute(XMLUtils::FindAttributeOrStyle("block-name", &node, style), __FILE__, __LINE__,
                                     "block-name");
    options.blockName = XMLUtils::GetStringAttribute(shared, "block-name", &node, style, "");
    options.useLetters = XMLUtils::GetBoolAttributeValue("use-letters", &node, style, false, vars);
    // The null style means index names are read from the node alone, whereas the menu item names
    // below may also come from its style.
    options.indexNames = DeclarativeUI::ReadStringListAttribute(shared, "index-names", &node, nullptr, ",");
    options.menuItemNames = DeclarativeUI::ReadStringListAttribute(shared, "menu-item-names", &node, style, ";");
    // This count is checked here and not in the constructor or in SetMenuItemNames, so a list set
    // later through the slot may have another length; FillMenu copes with that.
    if (!options.menuItemNames.empty() && options.menuItemNames.size() != static_cast<std::size_t>(options.nbBlocks))
        throw CException("The number of item names (" + std::to_string(options.menuItemNames.size())
                             + ") must be the same than the number of block (" + std::to_string(options.nbBlocks) + ")",
                         "Create", __LINE__);
    auto button = std::make_unique<CopyBlockComponent>(name, parameters.mGenerator, parameters.mParamId,
                                                       std::move(options), presetManager);
    button->SetToggleAttributes(GetToggleAttribute(node, shared));
    return button;
}

bool CopyBlockComponent::RegisterSlotImpl(const std::string& name)
{
    // This slot is created when it is asked for by name, unlike "SetIndex", which the constructor
    // creates at once.
    if (name != "SetMenuItemNames")
        return Button::RegisterSlotImpl(name);
    CreateSlot<void(const std::string&)>(name, [this](const std::string& names) { SetMenuItemNames(names); });
    return true;
}

void CopyBlockComponent::SetIndex(int index)
{
    // An index outside the blocks would label and copy a block that does not exist.
    if (index < 1 || index > mOptions.nbBlocks)
    {
        ::LogWarning("gui", getName().toStdString() + ": SetIndex " + std::to_string(index) + " outside the blocks");
        return;
    }
    // The menu is built anew at each press, so the new index shows from the next opening.
    mOptions.index = index;
}

void CopyBlockComponent::SetMenuItemNames(const std::string& names)
{
    // The pieces between ";", empty ones dropped; an empty text gives the menu its own texts back.
    std::vector<std::string> items;
    items.reserve(static_cast<std::size_t>(std::max(mOptions.nbBlocks, 0)));
    juce::StringArray parts;
    parts.addTokens(juce::String::fromUTF8(names.c_str()), ";", "");
    for (const juce::String& part : parts)
        if (part.isNotEmpty())
            items.push_back(part.toStdString());
    mOptions.menuItemNames = std::move(items);
}

void CopyBlockComponent::UpdateAfterChildrenLoading()
{
    if (HasController())
    {
        // Until a value arrives the order is the identity, for example 0, 1, 2, 3 for four blocks,
        // so TargetOf gives block - 1 as it does unbound.
        mOrder.resize(static_cast<std::size_t>(std::max(mOptions.nbBlocks, 0)));
        for (std::size_t i = 0; i < mOrder.size(); ++i)
            mOrder[i] = static_cast<std::uint8_t>(i);
    }
    Button::UpdateAfterChildrenLoading();
}

void CopyBlockComponent::OnParamValueChanged(std::uint32_t /*paramId*/)
{
    if (!HasController())
        return;
    const DataBlock data = GetParameterController(kCurrent)->GetDataValue();
    const auto* bytes = static_cast<const std::uint8_t*>(data.mData);
    // Null data gives an empty order instead of reading through the pointer.
    mOrder.assign(bytes, bytes + (bytes != nullptr ? data.mSize : 0));
}

std::string CopyBlockComponent::Label(int block) const
{
    // Index names win over letters, and letters over numbers. With letters, block 3 becomes
    // character 67, "C".
    if (!mOptions.indexNames.empty() && block >= 1 && block <= static_cast<int>(mOptions.indexNames.size()))
        return mOptions.indexNames[static_cast<std::size_t>(block - 1)];
    if (mOptions.useLetters)
        return block >= 1 && block <= 26 ? std::string(1, static_cast<char>(64 + block)) : "0";
    return std::to_string(block);
}

void CopyBlockComponent::FillMenu(juce::PopupMenu& menu, int firstId) const
{
    // The button's own block is skipped but its id stays unused rather than being closed up: with
    // index 2, four blocks and firstId 1 the ids are 1, 3 and 4. HandleChoice relies on this to
    // compute the block from the id.
    for (int block = 1; block <= mOptions.nbBlocks; ++block)
    {
        if (block == mOptions.index)
            continue;
        // A list of names shorter than the blocks leaves the later blocks their composed texts.
        const auto named = static_cast<std::size_t>(block - 1);
        const std::string text = named < mOptions.menuItemNames.size()
                                     ? mOptions.menuItemNames[named]
                                     : "Copy to " + mOptions.blockName + " " + Label(block);
        menu.addItem(firstId + block - 1, text, true, false);
    }
}

// Bound, the entry is first turned into its rank k among the other blocks, and that rank is looked
// up in the processing order with the own block removed. With index 2 and order 2, 0, 1, 3 the
// others are 2, 0, 3: entry 1 has k = 0 and gives target 2, entry 3 has k = 1 and gives 0, entry 4
// has k = 2 and gives 3.
int CopyBlockComponent::TargetOf(int block) const
{
    if (!HasController())
        return block - 1;
    const int own = mOptions.index;
    const int k = (own > 0 && own < block && own <= mOptions.nbBlocks) ? block - 2 : block - 1;
    std::vector<std::uint8_t> others;
    for (const std::uint8_t byte : mOrder)
        if (byte != own - 1)
            others.push_back(byte);
    // Fills a short order with zeros so that the lookup by k below stays in range.
    others.resize(static_cast<std::size_t>(std::max(mOptions.nbBlocks - 1, 0)), 0);
    if (own - 1 >= 0 && own - 1 < static_cast<int>(mOrder.size()) && k >= 0 && k < mOptions.nbBlocks - 1)
    {
        const int target = others[static_cast<std::size_t>(k)];
        // The own block was filtered out above, so a match can only be a padding zero when the own
        // index is 1.
        return target == own - 1 ? mOrder[static_cast<std::size_t>(own - 1)] : target;
    }
    return k;
}

void CopyBlockComponent::HandleChoice(int id, int firstId)
{
    // Undoes the numbering of FillMenu, so both need the same firstId: with firstId 10, id 12 is
    // block 3. JUCE reports a dismissed menu as id 0.
    const int block = id - firstId + 1;
    if (id == 0 || block < 1 || block > mOptions.nbBlocks)
        return;
    const std::string text = "Copy " + mOptions.blockName + " " + Label(mOptions.index) + " into " +
                             mOptions.blockName + " " + Label(block);
    // Closes the copy's undo step however its listeners return.
    const UndoTransactionScope transaction(mPresetManager != nullptr ? mPresetManager->GetUndoSystem() : nullptr,
                                           {text, true});
    // The copy signal goes first, so listeners of the second signal run after the copy's
    // listeners; both fall within the lifetime of the transaction.
    Emit("CopyBlockComponent::HandleChoice", mPerformCopyPaste, mOptions.index - 1, TargetOf(block));
    Emit("CopyBlockComponent::HandleChoice", mCopyItemClicked);
}

void CopyBlockComponent::mouseDown(const juce::MouseEvent& e)
{
    Button::mouseDown(e);
    if (IsInputIgnored())
        return;
    juce::PopupMenu menu;
    // FillMenu and HandleChoice both use their default firstId of 1 here, which makes the ids
    // equal to the block numbers.
    FillMenu(menu);
    menu.setLookAndFeel(&getLookAndFeel());
    // The component may be deleted while the menu is open; the safe pointer then reads as null and
    // the answer is dropped.
    juce::Component::SafePointer<CopyBlockComponent> self(this);
    // Modal loops are not built here: the choice arrives later, and the press and hover looks end
    // now, as the menu takes the release.
    menu.showMenuAsync(juce::PopupMenu::Options().withTargetComponent(this), [self](int id) {
        if (self != nullptr)
            DeclarativeUI::GuiBorder::Run("CopyBlockComponent::menu", [&] { self->HandleChoice(id); });
    });
    Button::mouseUp(e);
    Button::mouseExit(e);
}

} // namespace Norvane::JuceNorvaneLib::Widgets
