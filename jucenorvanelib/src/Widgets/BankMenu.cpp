#include "Widgets/BankMenu.h"

#include "DeclarativeUI/GuiBorder.h"

#include <utility>

namespace Norvane::JuceNorvaneLib::Widgets {

std::vector<BankMenu::Entry> BankMenu::EntriesFor(const Context& context)
{
    std::vector<Entry> entries{{kDeleteBank, "Delete bank " + context.mBankName}};
    if (!context.mUserBank)
        return entries;
    entries.push_back({kRenameBank, "Rename bank " + context.mBankName});
    entries.push_back({kExportBank, "Export bank " + context.mBankName});
    if (context.mEffectProduct)
        return entries;
    entries.push_back({kImportImage, "Import image"});
    if (context.mImageExists)
        entries.push_back({kDeleteImage, "Delete image"});
    return entries;
}

const std::function<void(const std::string&)>* BankMenu::ActionOf(int id, const Actions& actions)
{
    switch (id)
    {
    case kDeleteBank: return &actions.mDeleteBank;
    case kRenameBank: return &actions.mRenameBank;
    case kExportBank: return &actions.mExportBank;
    case kImportImage: return &actions.mImportImage;
    case kDeleteImage: return &actions.mDeleteImage;
    default: return nullptr;
    }
}

std::vector<BankMenu::Entry> BankMenu::OfferedEntries(const Context& context, const Actions& actions)
{
    std::vector<Entry> entries = EntriesFor(context);
    std::erase_if(entries, [&actions](const Entry& entry) {
        const auto* action = ActionOf(entry.mId, actions);
        return action == nullptr || !*action;
    });
    return entries;
}

void BankMenu::ShowAsync(juce::Component& entry, const Context& context, Actions actions)
{
    ShowAsync(entry, entry.getLocalBounds(), context, std::move(actions));
}

void BankMenu::ShowAsync(juce::Component& entry, juce::Rectangle<int> area, const Context& context, Actions actions)
{
    juce::PopupMenu menu;
    for (const Entry& item : OfferedEntries(context, actions))
        menu.addItem(item.mId, item.mText, true, false);
    const auto options = juce::PopupMenu::Options()
                             .withTargetComponent(&entry)
                             .withTargetScreenArea(entry.localAreaToGlobal(area))
                             .withItemThatMustBeVisible(0)
                             .withMinimumWidth(area.getWidth());
    menu.showMenuAsync(options, [target = juce::Component::SafePointer<juce::Component>(&entry),
                                 bank = context.mBankName, actions = std::move(actions)](int chosen) {
        if (target != nullptr)
            Dispatch(chosen, bank, actions);
    });
}

void BankMenu::Dispatch(int chosen, const std::string& bankName, const Actions& actions) noexcept
{
    DeclarativeUI::GuiBorder::Run("BankMenu", [&] {
        if (const auto* action = ActionOf(chosen, actions); action != nullptr && *action)
            (*action)(bankName);
    });
}

} // namespace Norvane::JuceNorvaneLib::Widgets
