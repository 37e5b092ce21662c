// The dialogs' component tags and their creators.
#include "Dialogs/DialogsEntries.h"

#include "DeclarativeUI/Builder/UIBuilder.h"
#include "DeclarativeUI/SmartComponent.h"
#include "DeclarativeUI/TagHash.h"
#include "Dialogs/BrowserComboboxMessagePopup.h"
#include "Dialogs/MessagePopup.h"
#include "Dialogs/NorvaneDialog.h"
#include "Dialogs/OkCancelDialog.h"
#include "Dialogs/ProgressBarPopup.h"
#include "Dialogs/SampleMissingPopup.h"
#include "Dialogs/TextInputPopup.h"

#include <array>

namespace Norvane::JuceNorvaneLib::Dialogs {

namespace {

using DeclarativeUI::ComponentEntry;
using DeclarativeUI::ComponentRequest;
using DeclarativeUI::SmartComponent;
using DeclarativeUI::TagHash;

// Like its neighbours, adapts a dialog's Create to the one signature the table stores and passes
// ownership to the caller. This is the only creator here that also needs the builder's preset
// manager.
std::unique_ptr<SmartComponent> CreateDialog(const ComponentRequest& r)
{
    return NorvaneDialog::Create(r.node, r.name, r.builder.GetContext(), r.builder.GetPresetManager());
}

std::unique_ptr<SmartComponent> CreateMessagePopup(const ComponentRequest& r)
{
    return MessagePopup::Create(r.node, r.name, r.builder.GetContext());
}

std::unique_ptr<SmartComponent> CreateOkCancelDialog(const ComponentRequest& r)
{
    return OkCancelDialog::Create(r.node, r.name, r.builder.GetContext());
}

std::unique_ptr<SmartComponent> CreateProgressBarPopup(const ComponentRequest& r)
{
    return ProgressBarPopup::Create(r.node, r.name, r.builder.GetContext());
}

// The builder keeps the last one built: the editor registers the samples managers with it.
std::unique_ptr<SmartComponent> CreateSampleMissingPopup(const ComponentRequest& r)
{
    // Kept in a local because the builder needs the address before ownership leaves this function.
    auto popup = SampleMissingPopup::Create(r.node, r.name, r.builder.GetContext());
    // The builder receives a plain pointer and no ownership. The address stays valid when the
    // unique_ptr is moved to the caller, but not after the popup is destroyed.
    r.builder.SetSampleMissingPopup(popup.get());
    return popup;
}

std::unique_ptr<SmartComponent> CreateTextInputPopup(const ComponentRequest& r)
{
    return TextInputPopup::Create(r.node, r.name, r.builder.GetContext());
}

} // namespace

// The span refers to a static array, so callers may keep it for the life of the program.
std::span<const ComponentEntry> Entries()
{
    // The tags are hashed at compile time, as the array is constexpr. A new dialog needs a creator
    // with this signature and a row here; the creator for "combobox-popup" is defined beside its
    // popup class.
    static constexpr auto kEntries = std::to_array<ComponentEntry>({
        {TagHash("combobox-popup"), CreateBrowserComboboxMessagePopup},
        {TagHash("dialog"), CreateDialog},
        {TagHash("message-popup"), CreateMessagePopup},
        {TagHash("okcanceldialog"), CreateOkCancelDialog},
        {TagHash("progressbar-popup"), CreateProgressBarPopup},
        {TagHash("sample-missing-popup"), CreateSampleMissingPopup},
        {TagHash("text-input-popup"), CreateTextInputPopup},
    });
    return kEntries;
}

} // namespace Norvane::JuceNorvaneLib::Dialogs
