// The dispersion panel on a real builder over a parameter store: the per-voice sliders over the
// chosen target's floats, their drags and double clicks written as one undo step, the reset, the
// export and import through a file chooser that answers at once, the lines an import refuses,
// the LEDs and the descriptions refused.
#include "ui/listsmeters/ListsMetersTestSupport.h"
#include "ui/CountingUndo.h"
#include "ui/SmartComponentTestSupport.h"
#include "Widgets/Button.h"
#include "Widgets/Combobox.h"
#include "Widgets/Led.h"
#include "Widgets/Screens/DispersionPanel.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using Norvane::JuceNorvaneLib::Widgets::DispersionPanel;
using ListsMetersTest::MouseOn;

constexpr std::uint32_t kSelection = 1;
constexpr std::uint32_t kCutoff = 2;
constexpr std::uint32_t kReso = 3;
// The first of three consecutive ids: Led0 is 10, Led1 is 11 and Led2 is 12.
constexpr std::uint32_t kLed = 10;

// A chooser that answers at once with a path of the test's choosing.
class ChosenFile final : public Norvane::JuceNorvaneLib::Widgets::MidiLearn::IMidiConfigFileChooser
{
public:
    explicit ChosenFile(std::string path) : mPath(std::move(path)) {}
    void ChooseFileToOpen(const std::string&, const std::string&, Answer answer) override { answer(mPath); }
    void ChooseFileToSave(const std::string&, const std::string&, const std::string&, Answer answer) override
    {
        answer(mPath);
    }

private:
    // One path serves both saving and opening, so an export followed by an import reads back the
    // file just written.
    std::string mPath;
};

// Composes the panel's XML. The voice count is passed on unchecked, so tests can ask for counts
// the panel must refuse. The target titles Cutoff and Reso repeat the items of the selection
// parameter, while the bound parameters have names of their own, such as CutoffSpread.
std::string Panel(int voices, bool leds = false, const std::string& extra = "")
{
    std::string xml = R"(<dispersion_panel title="dp" x="0" y="0" w="600" h="200" nb-voices=")" + std::to_string(voices)
                      + R"("><multiple_params title="Dispersion_ParameterSelection" param="Sel"/>
        <multiple_params title="Cutoff" param="CutoffSpread"/><multiple_params title="Reso" param="ResoSpread"/>)";
    // Without leds the loop ends before its first pass. Panel(3, true) names six parameters: the
    // selection, two targets and three lights.
    for (int i = 0; leds && i < voices; ++i)
        xml += R"(<multiple_params title="Led)" + std::to_string(i) + R"(" param="Led)" + std::to_string(i) + R"("/>)";
    // The extra text goes behind the other parameters but still inside the panel's element.
    return xml + extra + "</dispersion_panel>";
}

class DispersionPanelTest : public ListsMetersTest::StoreBuildFixture
{
protected:
    DispersionPanelTest()
    {
        // The value of this parameter is the index of the target shown: 0 is Cutoff and 1 is Reso.
        AddParam(kSelection, "Sel", 0.0f, {"Cutoff", "Reso"});
        AddParam(kCutoff, "CutoffSpread", 0.0f);
        AddParam(kReso, "ResoSpread", 0.0f);
        for (const std::uint32_t id : {kCutoff, kReso})
        {
            // Three floats of four bytes, one for each voice of the default panel.
            mStore.mParams[id].mDataSize = 12;
            SetFloats(id, {0.0f, 0.0f, 0.0f});
        }
        // The light parameters exist in every test, but a panel uses them only when its
        // description names them.
        for (std::uint32_t i = 0; i < 3; ++i)
            AddParam(kLed + i, "Led" + std::to_string(i), 0.0f);
    }
    // Writes straight into the store and announces nothing, so a panel already built is not told
    // of the change.
    void SetFloats(std::uint32_t id, const std::vector<float>& values)
    {
        auto& data = mStore.mParams[id].mData;
        // The data takes the size of the list given: one value leaves 4 bytes, although mDataSize
        // still says 12.
        data.assign(values.size() * sizeof(float), 0);
        std::memcpy(data.data(), values.data(), data.size());
    }
    std::vector<float> Floats(std::uint32_t id)
    {
        const auto& data = mStore.mParams[id].mData;
        // Bytes that do not fill a whole float are ignored. Copying with memcpy avoids reading the
        // byte buffer through a float pointer.
        std::vector<float> values(data.size() / sizeof(float));
        std::memcpy(values.data(), data.data(), values.size() * sizeof(float));
        return values;
    }
    // Gives null when the description is refused or no panel has the title dp, so tests check the
    // pointer first and print LastError.
    DispersionPanel* BuildPanel(const std::string& description = Panel(3))
    {
        if (!Build(description))
            return nullptr;
        auto* panel = Find<DispersionPanel>("dp");
        if (panel != nullptr)
            panel->SetUndoSystem([this] { return &mUndo; });
        return panel;
    }

    UiTest::CountingUndo mUndo;
};

TEST_F(DispersionPanelTest, TheSlidersShowTheChosenTargetAndADragWritesEveryVoiceAsOneUndoStep)
{
    SetFloats(kCutoff, {0.25f, -0.5f, 1.0f});
    SetFloats(kReso, {0.75f});
    DispersionPanel* panel = BuildPanel();
    ASSERT_NE(panel, nullptr) << LastError();
    ASSERT_EQ(panel->GetVoiceCount(), 3u);
    EXPECT_EQ(panel->GetLedCount(), 0u);
    // The values set before the build are shown at once, with the selection at 0 and therefore on
    // Cutoff.
    EXPECT_EQ(panel->GetSlider(1).GetValue(), -0.5f);
    EXPECT_EQ(panel->GetSlider(1).getBounds(), juce::Rectangle<int>(410, 0, 70, 100));
    // The other target, which holds one value: only the first slider follows.
    mStore.SetFromHost(kSelection, 1.0f);
    EXPECT_EQ(panel->GetSlider(0).GetValue(), 0.75f);
    // Still the value from Cutoff, because Reso has nothing for the second voice.
    EXPECT_EQ(panel->GetSlider(1).GetValue(), -0.5f);
    // Back to Cutoff, so the drag below writes there and not to Reso.
    mStore.SetFromHost(kSelection, 0.0f);
    // Up past the top: 1, the three voices written to the shown target.
    auto& slider = panel->GetSlider(0);
    slider.mouseDown(MouseOn(slider, 35, 50));
    slider.mouseDrag(MouseOn(slider, 35, 40));
    // Far above the slider, where the value stops at 1 instead of growing on.
    slider.mouseDrag(MouseOn(slider, 35, -400));
    slider.mouseUp(MouseOn(slider, 35, -400));
    // The first voice goes from 0.25 to 1, and the other two are written back unchanged.
    EXPECT_EQ(Floats(kCutoff), (std::vector<float>{1.0f, -0.5f, 1.0f}));
    // Two drag moves but one closed step, with a single begin and end of the edit around them.
    EXPECT_EQ(mUndo.mClosed, 1);
    EXPECT_EQ(mStore.mBeginEdits, 1);
    EXPECT_EQ(mStore.mEndEdits, 1);
    slider.mouseDoubleClick(MouseOn(slider, 35, 50));
    // A double click puts its own voice back to 0 and leaves the neighbours alone.
    EXPECT_EQ(Floats(kCutoff), (std::vector<float>{0.0f, -0.5f, 1.0f}));
    // The target that is not shown keeps its single value through the drag and the double click.
    EXPECT_EQ(Floats(kReso), (std::vector<float>{0.75f}));
    EXPECT_EQ(panel->GetSlider(0).GetCurrentDrawable().GetTextPart().GetText(), "0.000000");
}

TEST_F(DispersionPanelTest, ResetPutsEveryVoiceAtZeroInOneUndoStep)
{
    SetFloats(kCutoff, {0.25f, -0.5f, 1.0f});
    DispersionPanel* panel = BuildPanel();
    ASSERT_NE(panel, nullptr) << LastError();
    // Button 0 is the reset, 1 the export and 2 the import. The click handler is called directly,
    // without a press on the button.
    panel->onSmartComponentClicked(&panel->GetButton(0), MouseOn(*panel));
    EXPECT_EQ(Floats(kCutoff), (std::vector<float>(3, 0.0f)));
    EXPECT_EQ(mUndo.mClosed, 1);
    EXPECT_EQ(mStore.mBeginEdits, mStore.mEndEdits);
}

TEST_F(DispersionPanelTest, AnExportReadBackRestoresEveryTargetAndAnImportRefusesWhatIsNoTarget)
{
    SetFloats(kCutoff, {0.0f, -0.5f, 1.0f});
    SetFloats(kReso, {0.125f, 0.25f, 0.375f});
    DispersionPanel* panel = BuildPanel();
    ASSERT_NE(panel, nullptr) << LastError();
    // A line for each target, with its title, a colon and six decimals per value. The values set
    // above are exact in binary and within six decimals, which is why the comparison after the
    // import can ask for equality.
    EXPECT_EQ(panel->ExportText(), "Cutoff : 0.000000, -0.500000, 1.000000\nReso : 0.125000, 0.250000, 0.375000\n");
    // The name is not in use yet, so a file found there after the click must come from the export.
    const juce::File file = juce::File::getSpecialLocation(juce::File::tempDirectory)
                                .getNonexistentChildFile("dispersion", ".txt");
    // The panel takes ownership of the chooser.
    panel->SetFileChooser(std::make_unique<ChosenFile>(file.getFullPathName().toStdString()));
    panel->onSmartComponentClicked(&panel->GetButton(1), MouseOn(*panel));
    ASSERT_TRUE(file.existsAsFile());
    // Overwrites both targets, so the values found after the import can only come from the file.
    SetFloats(kCutoff, {0.9f, 0.9f, 0.9f});
    SetFloats(kReso, {0.9f, 0.9f, 0.9f});
    panel->onSmartComponentClicked(&panel->GetButton(2), MouseOn(*panel));
    EXPECT_EQ(Floats(kCutoff), (std::vector<float>{0.0f, -0.5f, 1.0f}));
    EXPECT_EQ(Floats(kReso), (std::vector<float>{0.125f, 0.25f, 0.375f}));
    // The slider follows the import too, as Cutoff is the target shown.
    EXPECT_EQ(panel->GetSlider(1).GetValue(), -0.5f);
    // Both targets are restored in a single undo step, and the export before it closed none.
    EXPECT_EQ(mUndo.mClosed, 1);
    file.deleteFile();
    // Lines an import leaves alone: the selection itself, a piece that is no number, an unknown
    // name, no separator. A longer line loses its values past the last voice, a shorter one keeps
    // the voices it does not name; values outside -1 .. 1 are kept as they are.
    const float selection = mStore.mParams[kSelection].mValue;
    // The result counts the lines taken. Of these six it is two: the second Cutoff line and the
    // Reso line. A piece that is no number refuses its whole line, not just that piece.
    EXPECT_EQ(panel->ImportText("Dispersion_ParameterSelection : 1.0\nCutoff : 0.5, x, 0.5\n"
                                "Cutoff : 0.25, 0.5, 0.75, 1\nDrive : 0.5\nCutoff 0.5\r\nReso : 2.5, -3\n"),
              2);
    EXPECT_EQ(mStore.mParams[kSelection].mValue, selection);
    EXPECT_TRUE(mStore.mParams[kSelection].mData.empty());
    // The fourth value, 1, has no voice and is dropped.
    EXPECT_EQ(Floats(kCutoff), (std::vector<float>{0.25f, 0.5f, 0.75f}));
    // The line names two voices, so the third keeps the 0.375 restored earlier.
    EXPECT_EQ(Floats(kReso), (std::vector<float>{2.5f, -3.0f, 0.375f}));
}

TEST_F(DispersionPanelTest, LightsAreMadeForAListWithOnePerVoiceAndTheirChangesWriteNothing)
{
    DispersionPanel* panel = BuildPanel(Panel(3, true));
    ASSERT_NE(panel, nullptr) << LastError();
    EXPECT_EQ(panel->GetLedCount(), 3u);
    // A host change of the second light must not come back as a write to the store.
    mStore.SetFromHost(kLed + 1, 1.0f);
    EXPECT_TRUE(mStore.mDataWrites.empty());
    // No voices: no sliders, and the list holds the targets alone.
    panel = BuildPanel(Panel(0));
    ASSERT_NE(panel, nullptr) << LastError();
    EXPECT_EQ(panel->GetVoiceCount(), 0u);
    // Three values per target although there are no sliders, so the text is made from the stored
    // data and not from what the panel shows.
    EXPECT_EQ(panel->ExportText(), "Cutoff : 0.000000, 0.000000, 0.000000\nReso : 0.000000, 0.000000, 0.000000\n");
}

// The panel's own children are its children as the description's are: found by name, laid out
// with the panel when it is resized (as a scaled editor does), in their fonts and with the
// sliders' border.
TEST_F(DispersionPanelTest, ItsOwnChildrenAreFoundByNameAndFollowThePanelsSize)
{
    DispersionPanel* panel = BuildPanel(Panel(2, true));
    ASSERT_NE(panel, nullptr) << LastError();
    struct Child
    {
        const char* name;
        // Zero marks the lights, whose font is not checked.
        float fontHeight;
    };
    for (const Child& c : {Child{"dp_ParameterSelection", 30.0f}, Child{"dp_ResetButton", 30.0f},
                           Child{"dp_ExportButton", 30.0f}, Child{"dp_ImportButton", 30.0f},
                           Child{"Dispersion_Voice_0", 25.0f}, Child{"Dispersion_Voice_1", 25.0f},
                           Child{"dp_VoiceLed_0", 0.0f}, Child{"dp_VoiceLed_1", 0.0f}})
    {
        SCOPED_TRACE(c.name);
        auto* child = panel->FindChild(c.name, false);
        ASSERT_NE(child, nullptr);
        if (c.fontHeight > 0.0f)
        {
            EXPECT_FLOAT_EQ(child->GetCurrentDrawable().GetTextPart().GetScaledFontSize(), c.fontHeight);
        }
    }
    EXPECT_TRUE(panel->GetSlider(1).GetCurrentDrawable().GetBorderOn());
    EXPECT_FALSE(panel->GetButton(0).GetCurrentDrawable().GetBorderOn());
    // Twice the described 600 by 200, so positions and sizes are expected to double in both
    // directions.
    panel->setBounds(0, 0, 1200, 400);
    // Voice 1 lies at 410, 0 with 70 by 100 in a panel of the described size, and all four numbers
    // double.
    EXPECT_EQ(panel->GetSlider(1).getBounds(), juce::Rectangle<int>(820, 0, 140, 200));
    EXPECT_EQ(panel->GetButton(2).getBounds(), juce::Rectangle<int>(400, 240, 200, 140));
    EXPECT_EQ(panel->GetLed(0).getBounds(), juce::Rectangle<int>(640, 240, 140, 140));
}

TEST_F(DispersionPanelTest, DescriptionsThatCannotMakeAPanelAreRefused)
{
    // The selection offers two items, yet this description names three further parameters. In the
    // third case the selection is bound to CutoffSpread, which has no items and so is not
    // discrete. The counts -1 and 100000 lie on either side of the allowed range.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {Panel(2, false, R"(<multiple_params title="Extra" param="Led0"/>)"), "must define as many parameter"},
        {R"(<dispersion_panel title="dp" nb-voices="2"><multiple_params title="Cutoff" param="CutoffSpread"/></dispersion_panel>)",
         "must define a discrete parameter named Dispersion_ParameterSelection"},
        {R"(<dispersion_panel title="dp" nb-voices="2"><multiple_params title="Dispersion_ParameterSelection" param="CutoffSpread"/></dispersion_panel>)",
         "must define a discrete parameter named Dispersion_ParameterSelection"},
        {Panel(-1), "nb-voices must lie between 0 and 256"},
        {Panel(100000), "nb-voices must lie between 0 and 256"},
        {R"(<dispersion_panel title="dp"/>)", "Attribute (nb-voices) required not defined"},
    };
    for (const auto& [description, error] : cases)
    {
        SCOPED_TRACE(error);
        // Calls Build and not BuildPanel, since no panel is expected and the result itself is what
        // matters.
        EXPECT_FALSE(Build(description));
        // Looks for a part of the message, so the builder may put more text around it.
        EXPECT_NE(LastError().find(error), std::string::npos) << LastError();
    }
}

} // namespace
