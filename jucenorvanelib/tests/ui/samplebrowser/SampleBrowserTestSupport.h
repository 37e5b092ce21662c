/*
 * Creates real sample files, builds single lists from XML and records what a list tells its owner.
 * MakeSample writes below the base fixture's temporary folder; BuildBanks and BuildSamples build a
 * list inside its scroller, give it an owner and then its root folder, after which a test reads
 * Rows, the popup's text and the recorders. Files should be written before the build call, as that
 * call sets the root folder. The two recorders belong to the fixture and keep their entries when a
 * test builds again.
 */
#pragma once

// A fixture GUI for the sample browser's lists: the shared message popup, a bank list inside its
// scrolling parent, a samples root in a temporary folder with banks of real audio files made by
// sox, and an owner recording what the list reports.

#include "Dialogs/MessagePopup.h"
#include "SampleBrowser/Views/NewSampleBankList.h"
#include "SampleBrowser/Views/NewSampleList.h"
#include "SampleBrowser/Views/SampleFolderExplorer.h"
#include "ui/ButtonTestSupport.h"
#include "ui/MessagePopupSnippet.h"
#include "ui/builder/UIBuilderTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace SampleBrowserTest {

namespace SB = Norvane::JuceNorvaneLib::SampleBrowser;
namespace DUI = Norvane::JuceNorvaneLib::DeclarativeUI;

// Keeps selections, removals and focus moves apart, so the order between different kinds of report
// is not recorded.
struct OwnerRecorder : SB::NewSampleBankList::Owner
{
    void OnBankSelected(const std::string& bank, bool factory) override { mSelected.emplace_back(bank, factory); }
    void OnBankRemoved(const std::string& name) override { mRemoved.push_back(name); }
    void FocusSampleList() override { ++mFocusMoves; }
    std::vector<std::pair<std::string, bool>> mSelected;
    std::vector<std::string> mRemoved;
    int mFocusMoves = 0;
};

// Puts all reports into one list, so a test can check their order across kinds as well as their
// content.
struct SampleOwnerRecorder : SB::NewSampleList::Owner
{
    void FocusBankList() override { mEvents.push_back("focus banks"); }
    void OnSampleSelected(const std::string& path, bool noSample, std::uint64_t) override
    {
        // Reduces the path to its file name, so expectations do not depend on the temporary
        // folder: a path ending in Kit/b.wav becomes "selected b.wav".
        mEvents.push_back("selected " + std::filesystem::path(path).filename().string() + (noSample ? " (none)" : ""));
    }
    void OnSampleCued(const std::string& path, std::uint64_t) override
    {
        mEvents.push_back("cued " + std::filesystem::path(path).filename().string());
    }
    // Keeps the full path, unlike the other reports, so a test can check exactly which file is
    // meant.
    void OnSampleRemoved(const std::string& path) override { mEvents.push_back("removed " + path); }
    void OnCloseRequested(const std::string& row) override
    {
        mEvents.push_back("close " + std::filesystem::path(row).filename().string());
    }
    std::vector<std::string> mEvents;
};

class SampleListFixture : public UIBuilderTest::BuilderFixture
{
protected:
    // A half-second tone in a real sample file, made by sox.
    std::string MakeSample(const std::string& relative, const std::string& frequency = "440")
    {
        const std::filesystem::path path = mFolder.Path() / relative;
        // sox does not create missing folders; folders that already exist are no error here.
        std::filesystem::create_directories(path.parent_path());
        // The single quotes carry spaces through the shell, as in "Kick 01.wav", but a path with a
        // single quote would break the command. sox takes the file format from the extension, so
        // .aif works too. Half a second at 44100 Hz is 22050 mono samples of 16 bits.
        const std::string command = "sox -n -r 44100 -c 1 -b 16 '" + path.string() + "' synth 0.5 sine " +
                                    frequency + " 2>/dev/null";
        // Not fatal: without sox the test is marked as failed but goes on, and the path is
        // returned although no file may be there.
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
        return path.string();
    }
    std::string Root() const { return (mFolder.Path() / "Samples").string(); }

    // scroller: attributes of the scrolling parent, whose look the list inherits.
    static std::string BankList(const std::string& attributes, int width = 200, const std::string& scroller = "")
    {
        return R"(<zoomablecomponent title="Scroller" attached_comp="Banks" x="0" y="220" w=")" +
               std::to_string(width) + R"(" h="150" )" + scroller + ">"
               R"(<newsamplebanklist title="Banks" x="0" y="0" w=")" + std::to_string(width) +
               R"(" h="150" )" + attributes + "/></zoomablecomponent>";
    }
    // Records the builder's error as a test failure itself, so callers need not print it. The
    // popup starts hidden.
    bool BuildComponents(const std::string& components)
    {
        const bool built = Build(Description(UiTest::kMessagePopupDescription + components));
        if (!built)
            ADD_FAILURE() << mBuilder->GetLastError();
        else
            Popup().setVisible(false);
        return built;
    }
    SB::NewSampleBankList& BuildBanks(const std::string& attributes, SB::NewSampleBankList::Setup setup,
                                      const std::string& scroller = "")
    {
        EXPECT_TRUE(BuildComponents(BankList(attributes, 200, scroller)));
        auto* list = dynamic_cast<SB::NewSampleBankList*>(mBuilder->FindComponent("Banks"));
        if (list == nullptr)
            throw std::runtime_error("no bank list built");
        // The setup is a copy, and an owner the caller put into it is replaced by the recorder.
        setup.mOwner = &mOwner;
        list->Configure(setup);
        list->SetRootFolder(Root(), true, false, false);
        return *list;
    }
    // The folder is relative to the temporary folder, not to Root(). Another tag must build a
    // class derived from NewSampleList, or the cast gives null and this throws.
    SB::NewSampleList& BuildSamples(const std::string& attributes, const std::string& folder, bool addNone = false,
                                    const std::string& tag = "newsamplelist")
    {
        EXPECT_TRUE(BuildComponents(R"(<zoomablecomponent title="Scroller" attached_comp="Samples" x="0" y="220" )"
                                    R"(w="300" h="150"><)" + tag + R"( title="Samples" x="0" y="0" w="300" h="150" )" +
                                    attributes + "/></zoomablecomponent>"));
        auto* list = dynamic_cast<SB::NewSampleList*>(mBuilder->FindComponent("Samples"));
        if (list == nullptr)
            throw std::runtime_error("no sample list built");
        list->SetOwner(&mSampleOwner);
        // Owner and text are set before the root folder, so the no-sample row that addNone asks
        // for can be made with its text.
        list->SetNoneItemText("No sample");
        list->SetRootFolder((mFolder.Path() / folder).string(), true, false, addNone);
        return *list;
    }
    static std::vector<std::string> Rows(const SB::NewSampleBrowserList& list)
    {
        std::vector<std::string> rows;
        for (std::size_t i = 0; i < list.GetNumItems(); ++i)
            rows.push_back(list.GetItem(i)->GetDisplayText());
        return rows;
    }
    Norvane::JuceNorvaneLib::Dialogs::MessagePopup& Popup() const
    {
        return dynamic_cast<Norvane::JuceNorvaneLib::Dialogs::MessagePopup&>(*mBuilder->FindComponent("MessagePopup"));
    }
    std::string PopupMessage() const
    {
        // Does not look at visibility: a hidden popup still gives the text it last had.
        DUI::SmartComponent* message = Popup().GetMessageComponent();
        return message != nullptr ? message->GetText() : "<none>";
    }
    void ClickPopupButton(int index)
    {
        // The index counts from 0 and the component names from 1, so index 0 presses "MessagePopup
        // Buttons 1". The handler is called directly, without any hit testing.
        Popup().onSmartComponentClicked(mBuilder->FindComponent("MessagePopup Buttons " + std::to_string(index + 1)),
                                        Popup().MakeSyntheticMouseEvent());
    }

    OwnerRecorder mOwner;
    SampleOwnerRecorder mSampleOwner;
};

} // namespace SampleBrowserTest
