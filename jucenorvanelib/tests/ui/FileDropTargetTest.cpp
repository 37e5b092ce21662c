/*
 * Exercises a drop target built from an XML tag, from the decision to take a drag to the signals a
 * drop sends. The pattern and kind tests ask isInterestedInFileDrag about paths in a temporary
 * folder, since what lies on disk affects the answer. The drop and overlay tests call the drag
 * callbacks directly with made-up paths, after UpdateAfterChildrenLoading, and watch signals,
 * text, colours and the overlay. The last test covers attributes refused while a target is built.
 */
#include "Graphics/ComponentFXStack.h"
#include "Widgets/General/FileDropTarget.h"

#include "GeneralWidgetsTestSupport.h"
#include "SmartComponentTestSupport.h"
#include "TempFolder.h"

#include <CException.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using Norvane::JuceNorvaneLib::Widgets::FileDropTarget;
using Norvane::JuceNorvaneLib::Widgets::FileDropTargetAttributes;

class FileDropTargetTest : public GeneralWidgetsTest::Fixture
{
protected:
    // Returns the full path of a file it creates: the file has to exist, as a missing one is
    // refused even when no pattern is set.
    std::string File(const std::string& name)
    {
        const std::string path = (mFolder.Path() / name).string();
        // The stream is a temporary, so the file is written and closed by the end of this
        // statement, before a target looks at it.
        std::ofstream(path) << "x";
        return path;
    }
    std::unique_ptr<FileDropTarget> Target(const std::string& attributes)
    {
        return Make<FileDropTarget>("<filedroptarget " + attributes + "/>", 100, 40);
    }
    TestSupport::TempFolder mFolder;
};

TEST_F(FileDropTargetTest, WildcardsBecomeWholePathPatterns)
{
    // Each ";" becomes "|", each "*" becomes ".*" and the dot is escaped, which gives one
    // alternative per wildcard.
    EXPECT_EQ(FileDropTargetAttributes::WildcardToRegex("*.wav;*.aif"), R"(.*\.wav|.*\.aif)");
    // "+" is escaped to stand for itself, while "?" becomes "." and takes exactly one character.
    EXPECT_EQ(FileDropTargetAttributes::WildcardToRegex("*a+b?.txt"), R"(.*a\+b.\.txt)");
    struct Case
    {
        const char* attributes;
        const char* file;
        bool accepted;
    };
    // "Kick.WAV" passes "*.wav" because case is ignored, and "kick.wav.bak" fails because nothing
    // may follow the match. "aab1.txt" shows why "+" is escaped: left as a repeat, "a+b." would
    // match "aab1".
    const std::vector<Case> cases{
        {R"(wildcard="*.wav;*.aif")", "Kick.WAV", true},
        {R"(wildcard="*.wav;*.aif")", "kick.wav.bak", false},
        {R"(wildcard="*a+b?.txt")", "a+bc.txt", true},
        {R"(wildcard="*a+b?.txt")", "aab1.txt", false},
        {R"(wildcard="kick.wav")", "kick.wav", false}, // the whole path must match
        {R"(regex=".*/snare[0-9]\.wav")", "Snare3.wav", true},
        {"", "anything.bin", true},
    };
    for (const Case& c : cases)
    {
        const auto target = Target(c.attributes);
        EXPECT_EQ(target->isInterestedInFileDrag({juce::String(File(c.file))}), c.accepted) << c.attributes << " "
                                                                                            << c.file;
    }
}

TEST_F(FileDropTargetTest, KindsAndCountsDecideBeforeThePattern)
{
    const std::string folder = mFolder.Path().string();
    const std::string a = File("a.wav");
    const std::string b = File("b.wav");
    EXPECT_FALSE(Target("")->isInterestedInFileDrag({juce::String(folder)})) << "folders are not taken by default";
    // The wildcard is meant for files and does not keep a folder out.
    EXPECT_TRUE(Target(R"(accept-folder="1" accept-file="0" wildcard="*.wav")")->isInterestedInFileDrag({juce::String(folder)}));
    EXPECT_FALSE(Target(R"(accept-folder="1" accept-file="0")")->isInterestedInFileDrag({juce::String(a)}));
    EXPECT_FALSE(Target("")->isInterestedInFileDrag({juce::String(a), juce::String(b)}));
    EXPECT_TRUE(Target(R"(accept-multiple="1")")->isInterestedInFileDrag({juce::String(a), juce::String(b)}));
    // This path was never created, so it is refused although it is a single path and no pattern is
    // set.
    EXPECT_FALSE(Target("")->isInterestedInFileDrag({juce::String((mFolder.Path() / "gone.wav").string())}));
    EXPECT_FALSE(Target(R"(accept-file="0")")->isInterestedInFileDrag({juce::String(a)}));
    EXPECT_FALSE(Target("")->isInterestedInFileDrag({"/dev/null"})) << "a device is no file";
}

// Paths are joined by ";" for the one signal of a multiple drop, and ";" may sit in a file name
// here: such a drop would come out as more paths than were dropped, so it is refused.
TEST_F(FileDropTargetTest, AMultipleDropOfAPathHoldingASemicolonIsRefused)
{
    const auto target = Target(R"(accept-multiple="1")");
    const std::string odd = File("a;b.wav");
    EXPECT_TRUE(target->isInterestedInFileDrag({juce::String(odd)})) << "alone it is unambiguous";
    EXPECT_FALSE(target->isInterestedInFileDrag({juce::String(odd), juce::String(File("c.wav"))}));
}

// A drop of three files: two signals per path in order, then one of each per drop; the hover look
// comes and goes with the drag, leaving the exact colour and text of before.
TEST_F(FileDropTargetTest, ADropEmitsPerPathThenPerDropAndTheLookReturns)
{
    const auto target = Target(R"(accept-multiple="1" fg-color-drag="#ffff0000" drag-text="Drop!")");
    // Colour and text are set before the drag enters, because they are what the drop has to bring
    // back.
    target->SetTextColour(juce::Colour(0xff0000ff));
    target->SetText("Files");
    target->UpdateAfterChildrenLoading();
    std::vector<std::string> events;
    UiTest::SignalOf<void(const std::string&)>(*target, "FileDropped").connect([&](const std::string& p) {
        events.push_back("file " + p);
    });
    UiTest::SignalOf<void(const std::string&, int, int)>(*target, "FileDroppedCoords")
        .connect([&](const std::string& p, int x, int y) {
            events.push_back("coords " + p + " " + std::to_string(x) + "," + std::to_string(y));
        });
    UiTest::SignalOf<void()>(*target, "FileDroppedVoid").connect([&] { events.push_back("void"); });
    UiTest::SignalOf<void(const std::string&)>(*target, "MultipleFilesDropped").connect([&](const std::string& p) {
        events.push_back("all " + p);
    });
    // The callbacks get paths the test never creates: the hover look and the signals do not depend
    // on files being there.
    target->fileDragEnter({"/x/a"}, 1, 2);
    EXPECT_EQ(target->GetText(), "Drop!");
    EXPECT_EQ(target->GetTextPart().GetColour(), juce::Colour(0xffff0000));
    // No fileDragExit comes first, so the drop itself has to end the hover look.
    target->filesDropped({"/x/a", "/x/b", "/x/c"}, 5, 6);
    // Three paths give 3 x 2 = 6 entries, each with the drop point 5,6, then the void signal and
    // the joined paths: 8 in all.
    EXPECT_EQ(events, (std::vector<std::string>{"file /x/a", "coords /x/a 5,6", "file /x/b", "coords /x/b 5,6",
                                                "file /x/c", "coords /x/c 5,6", "void", "all /x/a;/x/b;/x/c"}));
    EXPECT_EQ(target->GetText(), "Files");
    EXPECT_EQ(target->GetTextPart().GetColour(), juce::Colour(0xff0000ff));
}

// With "use-opengl-overlay" the hover look is an overlay the target holds as a child of its own:
// over the whole target, shown while an acceptable drag hovers and hidden with the drag, the
// target's own look left as it was.
TEST_F(FileDropTargetTest, TheOverlayIsTheTargetsChildShownWhileADragHovers)
{
    const auto target = Target(R"(use-opengl-overlay="1" use-bg-color="1" fg-color-drag="#ffff0000")");
    target->SetBackgroundColour(juce::Colour(0xff0000ff));
    const auto shadow = mFiles.Parse(R"(<smartcomponent fx1="drop-shadow" fx1-drop-shadow-radius="7"/>)");
    // The shadow is in place before UpdateAfterChildrenLoading and the overlay is read only after
    // it; the single effect expected on the overlay below matches the one given here.
    target->SetEffects(Norvane::JuceNorvaneLib::Graphics::ComponentFXStack::CreateFromXML(*target, shadow, nullptr,
                                                                                         *mShared));
    target->UpdateAfterChildrenLoading();
    Norvane::JuceNorvaneLib::DeclarativeUI::SmartComponent* overlay = target->GetOverlay();
    // Fatal checks, since the lines after them dereference the overlay and its effects.
    ASSERT_NE(overlay, nullptr);
    ASSERT_EQ(overlay->getParentComponent(), target.get()) << "a child the toolkit draws";
    ASSERT_NE(overlay->GetEffects(), nullptr) << "the overlay casts the target's shadow";
    EXPECT_EQ(overlay->GetEffects()->size(), 1u);
    EXPECT_EQ(overlay->getBounds(), target->getLocalBounds());
    EXPECT_FALSE(overlay->isVisible());
    target->fileDragEnter({"/x/a"}, 1, 2);
    EXPECT_TRUE(target->IsShowingDragLook());
    EXPECT_TRUE(overlay->isVisible());
    // The background keeps its blue during the hover, where a target without an overlay changes
    // its own look.
    EXPECT_EQ(target->GetBackground().GetColour(), juce::Colour(0xff0000ff));
    target->fileDragExit({"/x/a"});
    EXPECT_FALSE(overlay->isVisible());
}

TEST_F(FileDropTargetTest, PatternErrorsAreRefusedWithTheirMessage)
{
    // Building the target is enough to raise the error; no drag is needed. The message is searched
    // for, not compared whole, so other text around it does not matter.
    EXPECT_NE(GeneralWidgetsTest::ThrownText([&] { Target(R"(wildcard="*.wav" regex=".*")"); })
                  .find("filedroptarget: pattern and regex are mutually exclusive."),
              std::string::npos);
    // A lone "(" is an unclosed group. The expected text stops after the colon, leaving the
    // wording of the reason open.
    EXPECT_NE(GeneralWidgetsTest::ThrownText([&] { Target(R"(regex="(")"); }).find("Bad regex in filedroptarget: \"(\" : "),
              std::string::npos);
}

} // namespace
