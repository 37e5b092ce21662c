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

void BankMenu::ShowAsync(juce::Component& entry, const Context& context, Actions actions)
{
    juce::PopupMenu menu;
    for (const Entry& item : EntriesFor(context))
        menu.addItem(item.mId, item.mText, true, false);
    const auto options = juce::PopupMenu::Options()
                             .withTargetComponent(&entry)
                             .withItemThatMustBeVisible(0)
                             .withMinimumWidth(entry.getWidth());
    menu.showMenuAsync(options, [target = juce::Component::SafePointer<juce::Component>(&entry),
                                 bank = context.mBankName, actions = std::move(actions)](int chosen) {
        if (target != nullptr)
            Dispatch(chosen, bank, actions);
    });
}

void BankMenu::Dispatch(int chosen, const std::string& bankName, const Actions& actions) noexcept
{
    DeclarativeUI::GuiBorder::Run("BankMenu", [&] {
        const std::function<void(const std::string&)>* action = nullptr;
        switch (chosen)
        {
        case kDeleteBank: action = &actions.mDeleteBank; break;
        case kRenameBank: action = &actions.mRenameBank; break;
        case kExportBank: action = &actions.mExportBank; break;
        case kImportImage: action = &actions.mImportImage; break;
        case kDeleteImage: action = &actions.mDeleteImage; break;
        default: return;
        }
        if (*action)
            (*action)(bankName);
    });
}

} // namespace Norvane::JuceNorvaneLib::Widgets
