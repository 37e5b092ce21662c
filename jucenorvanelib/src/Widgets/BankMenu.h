#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <string>
#include <vector>

namespace Norvane::JuceNorvaneLib::Widgets {

// The context menu of a preset bank entry in the bank tiles: delete the bank; for user banks also
// rename and export it and, in instruments, import a picture as its image and delete that image.
// The menu is shown without a nested event loop: the chosen entry's action runs later, on the
// message thread, when the entry it was opened on still exists.
//
// Thread: the message thread only.
class BankMenu
{
public:
    enum Item : int
    {
        kDismissed = 0,
        kDeleteBank = 1,
        kRenameBank = 2,
        kExportBank = 3,
        kImportImage = 4,
        kDeleteImage = 5,
    };

    struct Entry
    {
        int mId;
        std::string mText;
        bool operator==(const Entry&) const = default;
    };

    // What the menu of one bank offers depends on.
    struct Context
    {
        std::string mBankName;
        // The browser knows the bank as one the user made.
        bool mUserBank = false;
        bool mEffectProduct = false;
        // Something exists at the bank's image path.
        bool mImageExists = false;
    };

    // The work behind the entries, each given the bank name; an empty one does nothing.
    struct Actions
    {
        std::function<void(const std::string&)> mDeleteBank;
        std::function<void(const std::string&)> mRenameBank;
        std::function<void(const std::string&)> mExportBank;
        std::function<void(const std::string&)> mImportImage;
        std::function<void(const std::string&)> mDeleteImage;
    };

    // The entries in menu order.
    static std::vector<Entry> EntriesFor(const Context& context);
    // The entries the menu shows: those of EntriesFor that have an action (an entry that could do
    // nothing is not offered).
    static std::vector<Entry> OfferedEntries(const Context& context, const Actions& actions);

    // The icon-font glyph drawn beside an entry (0 for an unknown id).
    static juce::juce_wchar GlyphOf(int id);
    // The menu of the offered entries, each with its glyph in iconFont as its icon.
    static juce::PopupMenu BuildMenu(const Context& context, const Actions& actions, const juce::Font& iconFont);

    // Shows the offered entries under the clicked entry, at least as wide as it; the chosen action
    // runs when the menu closes, unless entry is gone by then.
    static void ShowAsync(juce::Component& entry, const Context& context, Actions actions);
    // The same for an entry drawn by owner (not a component of its own), in owner's area.
    static void ShowAsync(juce::Component& owner, juce::Rectangle<int> area, const Context& context, Actions actions);

    // Runs the action of a chosen entry; an exception is logged, never passed on to the toolkit.
    static void Dispatch(int chosen, const std::string& bankName, const Actions& actions) noexcept;

private:
    static const std::function<void(const std::string&)>* ActionOf(int id, const Actions& actions);
};

} // namespace Norvane::JuceNorvaneLib::Widgets
