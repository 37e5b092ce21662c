// The preset browser's "Copy To Bank" menu on the running instrument: its items are the user's
// banks, and "+ New Bank" asks for a name in the editor's text input, refusing names the file
// system or the browser could not keep. Built over a fixture GUI holding the two popups.

#include "RunningInstrumentSupport.h"
#include "TempFolder.h"

#include "DeclarativeUI/ViewComp.h"
#include "Dialogs/MessagePopup.h"
#include "Dialogs/TextInputPopup.h"
#include "PresetBrowser/Views/CopyToBankMenu.h"
#include "PresetIndex/PresetBrowserModel.h"
#include "EditorHost/JucedUIBuilder.h"
#include "Widgets/ButtonBase.h"
#include "Widgets/TextBox.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace RunningInstrument;
using namespace Norvane::JuceNorvaneLib;

// Runs the items of the menu made by MakeCopyToBankMenu against real preset files and checks the
// result on disk, in the two popups and in the browser's own lists. Each test makes an instance, a
// browser over a temporary "Presets" folder and a Gui, then picks an item through Choose; for a
// new bank the name follows through Validate. The popups keep their state between these steps, so
// a test hides a message before it expects the next one. Building, choosing and tearing down the
// GUI all happen on the message thread.
std::string PopupChildren(const std::string& title)
{
    // The popup's title starts each child's title: "TextInputPopup" yields "TextInputPopup Title"
    // and "TextInputPopup Buttons 1", so the children of the two popups stay distinct within one
    // GUI file.
    return "<label title=\"" + title + " Title\" x=\"0\" y=\"0\" w=\"300\" h=\"30\"/>"
           "<label title=\"" + title + " Message\" x=\"0\" y=\"40\" w=\"300\" h=\"20\"/>"
           "<button title=\"" + title + " Buttons 1\" x=\"200\" y=\"160\" w=\"80\" h=\"30\"/>"
           "<button title=\"" + title + " Buttons 2\" x=\"100\" y=\"160\" w=\"80\" h=\"30\"/>";
}

class CopyToBankOnInstrumentTest : public RunningInstrumentTest
{
protected:
    struct Gui
    {
        // Declared before builder, which is given its raw pointer: members are destroyed in
        // reverse order, so the builder goes first. The tests' explicit resets keep the same
        // order.
        std::unique_ptr<DeclarativeUI::ViewComp> root;
        std::unique_ptr<JucedUIBuilder> builder;
        // Both popup pointers are borrowed from the built tree: null until BuildGui has found
        // them, and not to be used once builder and root are reset.
        Dialogs::MessagePopup* message = nullptr;
        Dialogs::TextInputPopup* input = nullptr;
    };

    // Fills a struct of the caller's instead of returning one, because the ASSERT macros need a
    // function that returns void.
    void BuildGui(BaseController& instrument, Gui& gui)
    {
        // Both popups start with hide="1", so a popup seen visible later was opened by a menu
        // action or by a validated name.
        const std::string file = mFolder.Write(
            "Popups_gui.xml", "<rootnode syntax_version=\"2\"><components x=\"0\" y=\"0\" w=\"800\" h=\"600\">"
                              "<message-popup title=\"MessagePopup\" x=\"0\" y=\"0\" w=\"300\" h=\"200\" hide=\"1\">" +
                                  PopupChildren("MessagePopup") +
                                  "</message-popup><text-input-popup title=\"TextInputPopup\" x=\"0\" y=\"0\" "
                                  "w=\"300\" h=\"200\" hide=\"1\">" +
                                  PopupChildren("TextInputPopup") +
                                  "<textbox title=\"TextInputPopup Text Entry\" x=\"0\" y=\"80\" w=\"300\" h=\"20\" "
                                  "editable=\"1\"/></text-input-popup></components></rootnode>");
        gui.root = std::make_unique<DeclarativeUI::ViewComp>("View");
        gui.builder = std::make_unique<JucedUIBuilder>(instrument.EditorBuild(), gui.root.get(), DeclarativeUI::SShared::Host::Editor);
        ASSERT_TRUE(gui.builder->BuildUI(file, "", "", false, nullptr)) << gui.builder->GetLastError();
        // The cast gives null for a missing component as well as for one of another type, so the
        // two checks below cover both.
        gui.message = dynamic_cast<Dialogs::MessagePopup*>(gui.builder->FindComponent("MessagePopup"));
        gui.input = dynamic_cast<Dialogs::TextInputPopup*>(gui.builder->FindComponent("TextInputPopup"));
        ASSERT_NE(gui.message, nullptr);
        ASSERT_NE(gui.input, nullptr);
    }

    // The banks offered, in name order, then the last item.
    static std::vector<std::string> Labels(const juce::PopupMenu& menu)
    {
        std::vector<std::string> labels;
        // The iterator starts before the first item, hence next() ahead of getItem().
        for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
            labels.push_back(it.getItem().text.toStdString());
        // The last item stays out of the sort so that its position is still tested: "+" sorts
        // before letters, and a full sort would move "+ New Bank" to the front. The check for
        // empty keeps end() - 1 valid.
        if (!labels.empty())
            std::sort(labels.begin(), labels.end() - 1);
        return labels;
    }
    // Runs the item's action directly and synchronously, without showing the menu, so its effects
    // can be checked as soon as this returns.
    static void Choose(const juce::PopupMenu& menu, const std::string& label)
    {
        for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
            if (it.getItem().text.toStdString() == label)
            {
                // Calling an empty std::function would throw; the assertion ends the helper first.
                ASSERT_TRUE(it.getItem().action);
                it.getItem().action();
                return;
            }
        ADD_FAILURE() << "no item " << label;
    }
    // Return hands the name over as typed ("Ok" trims it first).
    static void Validate(Dialogs::TextInputPopup& input, const std::string& name)
    {
        // The text goes in before the key, since the key call passes only the component and not
        // the name.
        input.GetTextEntry()->SetTextBoxText(name);
        input.onSmartComponentReturnKey(input.GetTextEntry());
    }

    TestSupport::TempFolder mFolder;
};

TEST_F(CopyToBankOnInstrumentTest, PresetsAreCopiedIntoAUserBankOrANewOneAndRefusedNamesAreTold)
{
    BaseController& instrument = MakeInstance();
    const std::string root = mFolder.MakeFolder("Presets");
    // The fourth field of a row is its bank. A row without one lands in "Woods", as Oak's path
    // below shows.
    auto* browser = AddUserBrowser(instrument, root, {{"Oak"}, {"Flint", "", "", "Stones"}}, {});
    ASSERT_NE(browser, nullptr);
    const std::string user = root + "/" + GetInstrumentName(2, true) + "/User/";
    const std::vector<std::string> oak = {user + "Woods/Oak"};
    // A plain file where a bank's folder would be: it must not be offered as a bank, and its name
    // is refused further down.
    std::ofstream(user + "Flat") << "a file, not a bank";
    Gui gui;
    OnMessageThread([&] { BuildGui(instrument, gui); });

    OnMessageThread([&] {
        const juce::PopupMenu menu = Dialogs::MakeCopyToBankMenu(*browser, oak, *gui.message, *gui.input);
        // Woods is offered although Oak already lies in it, and "Flat" is absent.
        EXPECT_EQ(Labels(menu), (std::vector<std::string>{"Stones", "Woods", "+ New Bank"}));
        Choose(menu, "Stones");
        EXPECT_TRUE(std::filesystem::exists(user + "Stones/Oak"));

        // This only opens the prompt. It stays open through all the refusals below, until "Pads"
        // is accepted.
        Choose(menu, "+ New Bank");
        EXPECT_TRUE(gui.input->isVisible());
        EXPECT_EQ(gui.input->GetTextEntry()->GetText(), "New bank");
        EXPECT_EQ(gui.input->GetTitleComponent()->GetText(), "New bank");
    });

    struct Refusal
    {
        std::string name;
        std::string message;
    };
    // "Pads " keeps its space only because Validate uses Return. "lpt3" and "Com1" show that
    // reserved device names are matched whatever their case. "Flat" is a well-formed name, refused
    // because of the file written above.
    const Refusal refusals[] = {
        {"Pads ", "This bank name cannot start or end with a space."},
        {".Pads", "This bank name cannot start or end with a dot."},
        {"lpt3", "This bank name cannot be used because it's reserved by the system."},
        {"Com1", "This bank name cannot be used because it's reserved by the system."},
        {"factory", "factory is a reserved bank name"},
        {"Flat", "Cannot create pack: Path already exists and is not a directory"},
    };
    for (const Refusal& refusal : refusals)
    {
        SCOPED_TRACE(refusal.name);
        OnMessageThread([&] {
            Validate(*gui.input, refusal.name);
            EXPECT_TRUE(gui.input->isVisible()) << "the user may type another name";
            EXPECT_TRUE(gui.message->isVisible());
            EXPECT_EQ(gui.message->GetTitleComponent()->GetText(), "Cannot create bank");
            EXPECT_EQ(gui.message->GetMessageComponent()->GetText(), refusal.message);
            // Hidden again so that the next turn's visibility check proves a new message and not
            // this one left over.
            gui.message->Hide();
        });
    }
    EXPECT_TRUE(std::filesystem::is_regular_file(user + "Flat"));
    EXPECT_FALSE(std::filesystem::exists(user + "factory"));

    OnMessageThread([&] {
        Validate(*gui.input, "Pads");
        EXPECT_FALSE(gui.input->isVisible());
        EXPECT_FALSE(gui.message->isVisible());
        EXPECT_TRUE(std::filesystem::exists(user + "Pads/Oak"));
        // The test asks for no reload, so the copy itself must have brought the browser's lists up
        // to date.
        const std::vector<std::string> banks = browser->GetBankNames(1);
        EXPECT_NE(std::find(banks.begin(), banks.end(), "Pads"), banks.end());
        // The new bank's copy is a preset the browser lists.
        const auto& rows = browser->GetResultRows();
        // Name and bank are both compared, because Woods and Stones hold an Oak too.
        EXPECT_NE(std::find_if(rows.begin(), rows.end(),
                               [](const auto& row) { return row.mId.mName == "Oak" && row.mId.mBank == "Pads"; }),
                  rows.end());
        // A menu made now offers the new bank too.
        EXPECT_EQ(Labels(Dialogs::MakeCopyToBankMenu(*browser, oak, *gui.message, *gui.input)),
                  (std::vector<std::string>{"Pads", "Stones", "Woods", "+ New Bank"}));
        // Done here, since otherwise the GUI would be destroyed on the test's own thread when the
        // body ends.
        gui.builder.reset();
        gui.root.reset();
    });
}

// A fresh installation holds only its factory banks: the first new bank makes the user folder too.
TEST_F(CopyToBankOnInstrumentTest, TheFirstNewBankOfAFreshInstallationMakesTheUserFolder)
{
    BaseController& instrument = MakeInstance();
    const std::string root = mFolder.MakeFolder("Presets");
    const std::string own = root + "/" + GetInstrumentName(2, true);
    PresetData factory = Held(instrument);
    // The held sound is kept but its identity is emptied, so the file carries only the fields set
    // below.
    factory.mId = {};
    factory.mId.mName = "Oak";
    factory.mId.mBank = "Factory";
    factory.mId.mInstrument = ThisInstrumentId;
    factory.mId.mIsFactory = true;
    // The first "Factory" is the counterpart of "User", the second is the bank. The preset is
    // written before the browser is made.
    std::filesystem::create_directories(own + "/Factory/Factory");
    ASSERT_TRUE(PresetData::WritePresetFile(own + "/Factory/Factory/Oak", factory));
    auto* browser = AddUserBrowser(instrument, root, {}, {});
    ASSERT_NE(browser, nullptr);
    // Without this precondition the test would not show that the copy creates the user folder.
    ASSERT_FALSE(std::filesystem::exists(own + "/User"));
    Gui gui;
    OnMessageThread([&] { BuildGui(instrument, gui); });

    OnMessageThread([&] {
        const juce::PopupMenu menu =
            Dialogs::MakeCopyToBankMenu(*browser, {own + "/Factory/Factory/Oak"}, *gui.message, *gui.input);
        // The factory bank is no target for a copy, which leaves the last item alone.
        EXPECT_EQ(Labels(menu), (std::vector<std::string>{"+ New Bank"}));
        Choose(menu, "+ New Bank");
        Validate(*gui.input, "Pads");
        EXPECT_FALSE(gui.message->isVisible()) << gui.message->GetMessageComponent()->GetText();
        EXPECT_FALSE(gui.input->isVisible());
        PresetData copy;
        ASSERT_TRUE(PresetData::ReadPresetFile(own + "/User/Pads/Oak", copy, 0));
        // The source says bank "Factory" and factory true, so the copy's identity was rewritten
        // and not taken over as it was.
        EXPECT_EQ(copy.mId.mBank, "Pads");
        EXPECT_FALSE(copy.mId.mIsFactory);
        const std::vector<std::string> banks = browser->GetBankNames(1);
        EXPECT_EQ(banks, std::vector<std::string>{"Pads"});
        gui.builder.reset();
        gui.root.reset();
    });
}

// Presets a copy leaves out are named to the user with the reason, beside the count it copied;
// an item chosen after the editor went does nothing.
TEST_F(CopyToBankOnInstrumentTest, PresetsLeftOutAreToldAndAnItemRunAfterTheEditorWentDoesNothing)
{
    BaseController& instrument = MakeInstance();
    const std::string root = mFolder.MakeFolder("Presets");
    // The Oak in Stones is there to clash with the one copied from Woods; Ash makes Pads exist as
    // a bank.
    auto* browser = AddUserBrowser(instrument, root, {{"Oak"}, {"Elm"}, {"Oak", "", "", "Stones"}, {"Ash", "", "", "Pads"}},
                                   {});
    ASSERT_NE(browser, nullptr);
    const std::string user = root + "/" + GetInstrumentName(2, true) + "/User/";
    std::ofstream(user + "Woods/Broken") << "no preset";
    // One path for each outcome in Stones: Oak clashes, Elm is copied, Broken cannot be read.
    const std::vector<std::string> paths = {user + "Woods/Oak", user + "Woods/Elm", user + "Woods/Broken"};
    Gui gui;
    OnMessageThread([&] { BuildGui(instrument, gui); });

    // Lives outside the lambdas so that its actions can still be run after the GUI is gone.
    juce::PopupMenu menu;
    OnMessageThread([&] {
        menu = Dialogs::MakeCopyToBankMenu(*browser, paths, *gui.message, *gui.input);
        Choose(menu, "Stones");
        EXPECT_TRUE(std::filesystem::exists(user + "Stones/Elm"));
        ASSERT_TRUE(gui.message->isVisible());
        EXPECT_EQ(gui.message->GetTitleComponent()->GetText(), "Copy To Bank");
        // The reasons follow the order of the paths, and the noun follows the count: "1 preset",
        // "2 presets", and "0 presets" further down.
        EXPECT_EQ(gui.message->GetMessageComponent()->GetText(),
                  "1 preset copied to \"Stones\", 2 presets not:\n"
                  "Oak: the bank already holds a preset of that name\n"
                  "Broken: it could not be read");
        gui.message->Hide();

        // Everything copies: nothing to tell.
        Choose(Dialogs::MakeCopyToBankMenu(*browser, {user + "Woods/Elm"}, *gui.message, *gui.input), "Pads");
        EXPECT_TRUE(std::filesystem::exists(user + "Pads/Elm"));
        EXPECT_FALSE(gui.message->isVisible());

        // A file the bank does not index, in the copy's place, is neither replaced nor hidden.
        std::ofstream(user + "Pads/Oak") << "my notes";
        Choose(Dialogs::MakeCopyToBankMenu(*browser, {user + "Woods/Oak"}, *gui.message, *gui.input), "Pads");
        ASSERT_TRUE(gui.message->isVisible());
        EXPECT_EQ(gui.message->GetMessageComponent()->GetText(),
                  "0 presets copied to \"Pads\", 1 preset not:\nOak: a file is already in its place");
        std::ifstream notes(user + "Pads/Oak");
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(notes), {}), "my notes");
        // Removed so that the last check means something: the kept menu still carries Oak's path,
        // and a late copy into Pads would bring this file back.
        std::filesystem::remove(user + "Pads/Oak");
        gui.message->Hide();
    });
    OnMessageThread([&] {
        gui.builder.reset();
        gui.root.reset();
        // The toolkit posts a chosen item's action: it may run once the editor is gone.
        Choose(menu, "Pads");
        // Has no check of its own: it must simply return without reaching for the popups that are
        // gone.
        Choose(menu, "+ New Bank");
    });
    EXPECT_FALSE(std::filesystem::exists(user + "Pads/Oak"));
}

} // namespace
