/*
 * Builds, shows and answers the context menu of a preset bank. The entries are chosen from the
 * bank's context, narrowed to those with a callable action, and added to a popup under their Item
 * ids. When the popup closes, the id it reports goes through the same lookup that did the
 * narrowing, which leads to the action to run. No state is kept between calls: the bank name and
 * the actions travel inside the popup's callback.
 */
#include "Widgets/BankMenu.h"

#include "DeclarativeUI/GuiBorder.h"
#include "LookAndFeel/BaseLookAndFeel.h"
#include "LookAndFeel/IconFont.h"
#include "LookAndFeel/NFont.h"

#include <memory>
#include <utility>

namespace Norvane::JuceNorvaneLib::Widgets {

std::vector<BankMenu::Entry> BankMenu::EntriesFor(const Context& context)
{
    std::vector<Entry> entries{{kDeleteBank, "Delete bank " + context.mBankName}};
    if (!context.mUserBank)
        return entries;
    entries.push_back({kRenameBank, "Rename bank " + context.mBankName});
    entries.push_back({kExportBank, "Export bank " + context.mBankName});
    // The image entries are for instruments, so mImageExists has no effect past this point in an
    // effect: a user bank there gets ids 1, 2 and 3 even when an image exists.
    if (context.mEffectProduct)
        return entries;
    entries.push_back({kImportImage, "Import image"});
    if (context.mImageExists)
        entries.push_back({kDeleteImage, "Delete image"});
    return entries;
}

// The result points into actions and is valid only as long as that object lives. It is null for
// kDismissed or an unknown id, and a non-null result may still be an empty function, so callers
// test both.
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
    // With only mRenameBank set, a user bank keeps one entry and any other bank keeps none.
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

juce::juce_wchar BankMenu::GlyphOf(int id)
{
    switch (id)
    {
    case kDeleteBank:
    case kDeleteImage: return 0xEA0A;
    case kRenameBank: return 0xE9FE;
    case kExportBank: return 0xEA1A;
    case kImportImage: return 0xEA1B;
    default: return 0;
    }
}

juce::PopupMenu BankMenu::BuildMenu(const Context& context, const Actions& actions, const juce::Font& iconFont)
{
    juce::PopupMenu menu;
    for (const Entry& item : OfferedEntries(context, actions))
    {
        // The look and feel draws a text icon as a glyph filling the item's icon area.
        auto icon = std::make_unique<juce::DrawableText>();
        icon->setFont(iconFont, true);
        icon->setJustification(juce::Justification::centred);
        // The codes lie in Unicode's private use area, so they mean something only in a font that
        // defines them.
        icon->setText(juce::String::charToString(GlyphOf(item.mId)));
        menu.addItem(item.mId, item.mText, true, false, std::move(icon));
    }
    return menu;
}

void BankMenu::ShowAsync(juce::Component& entry, juce::Rectangle<int> area, const Context& context, Actions actions)
{
    // The icons are glyphs of the product's icon font; the plain stand-in lacks them.
    juce::Font iconFont;
    if (auto* look = dynamic_cast<LookAndFeel::BaseLookAndFeel*>(&entry.getLookAndFeel()))
        iconFont = look->GetNorvaneFont();
    else if (const auto found = LookAndFeel::NFont::GetInstance().TryGetFont(LookAndFeel::IconFont::kFile))
        iconFont = *found;
    juce::PopupMenu menu = BuildMenu(context, actions, iconFont);
    // The screen area is set after the target component because setting the component also sets
    // the area, to its full bounds; in the other order a smaller area would be lost.
    const auto options = juce::PopupMenu::Options()
                             .withTargetComponent(&entry)
                             .withTargetScreenArea(entry.localAreaToGlobal(area))
                             .withItemThatMustBeVisible(0)
                             .withMinimumWidth(area.getWidth());
    // The call returns while the menu is still open, so the callback owns its bank name and
    // actions instead of referring to the caller's.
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
