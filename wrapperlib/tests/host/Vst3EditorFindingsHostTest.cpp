// What a musician met in a host's window, through the built bundle as the host loads it: a tour
// started from its entry in the Tours list and stepped, the browser's mark on the current sound's
// row, an envelope's sustain drawn held, the MIDI page's controller numbers drawn once. Each is read
// from the window's picture or from the module's layout report (its test entry), never from the
// editor's objects. Needs a display (xvfb-run).

#include "TextInk.h"
#include "Vst3EditorHostFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

using namespace EditorHostTest;

namespace {

using TestSupport::LayoutControl;
using TestSupport::LayoutLabel;

// The button or text field of a layout whose title or text is the one given.
std::optional<LayoutControl> ControlNamed(const EditorLayout& layout, const std::string& name)
{
    for (const LayoutControl& control : layout.mControls)
        if (control.mTitle == name || control.mText == name)
            return control;
    return std::nullopt;
}

// The text a label of the layout shows; empty when no such label shows.
std::string LabelText(const EditorLayout& layout, const std::string& title)
{
    for (const LayoutLabel& label : layout.mLabels)
        if (label.mTitle == title)
            return label.mText;
    return {};
}

// The mean brightness (0..255, the channels' mean) of a picture.
double MeanBrightness(const juce::Image& image)
{
    double sum = 0.0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
        {
            const juce::Colour c = image.getPixelAt(x, y);
            sum += (c.getRed() + c.getGreen() + c.getBlue()) / 3.0;
        }
    const double pixels = static_cast<double>(image.getWidth()) * image.getHeight();
    return pixels > 0.0 ? sum / pixels : 0.0;
}

class Vst3FindingsHost : public Vst3EditorHost
{
protected:
    EditorLayout WaitForLayout(const std::string& what, const std::function<bool(const EditorLayout&)>& holds)
    {
        EditorLayout layout;
        EXPECT_TRUE(PumpUntilDone(what, [&] {
            layout = ShownLayout();
            return holds(layout);
        })) << what << " never came";
        return layout;
    }
    void ClickControl(const LayoutControl& control) { ClickAt(control.mShown.getCentre()); }
};

// The Tours button opens the list; a click on the "First Patch" entry (made at run time, found by
// its text in the layout report) starts its tour at step 1 of 3, which dims the editor; Next shows
// step 2/3, Prev 1/3 again, Close ends the tour: its text box goes, the editor is no longer dimmed
// and the list is back. The dimming is read from the window's picture of an area of the page away
// from the tour's text box and the list.
TEST_F(Vst3FindingsHost, AClickOnTheFirstPatchEntryStartsItsTourWhichNextPrevAndCloseStepAndEnd)
{
    const std::optional<Placed> button = FindInDescription("Tours_Button");
    const std::optional<Placed> panel = FindInDescription("Tours Panel");
    ASSERT_TRUE(button && panel);
    ASSERT_TRUE(OpenEditor());
    const EditorLayout patch = ShowPage("Tab_Patch");
    // The page's lower left quarter: the tour's first step lights only its tab.
    const juce::Rectangle<int> area = patch.mPageBounds.withTrimmedTop(patch.mPageBounds.getHeight() / 2)
                                          .withWidth(patch.mPageBounds.getWidth() / 4);
    ASSERT_FALSE(area.intersects(panel->bounds));
    const auto brightness = [&] { return MeanBrightness(GrabImage(mDisplay, EditorWindow(), area)); };
    WaitUntilSettled(area);
    const double undimmed = brightness();

    ClickAt(button->bounds.getCentre());
    const EditorLayout listed =
        WaitForLayout("the Tours list shows its First Patch entry", [](const EditorLayout& l) { return ControlNamed(l, "First Patch").has_value(); });
    const std::optional<LayoutControl> entry = ControlNamed(listed, "First Patch");
    ASSERT_TRUE(entry.has_value());
    ClickControl(*entry);
    const auto atStep = [&](const std::string& step) {
        return WaitForLayout("the tour shows step " + step,
                             [&](const EditorLayout& l) { return LabelText(l, "tuto_TextBox_Steps") == step; });
    };
    // The instance plays its opening preset, loaded from its file: the tour asks before it replaces it.
    const EditorLayout asked = WaitForLayout("the tour starts or asks first", [](const EditorLayout& l) {
        return LabelText(l, "tuto_TextBox_Steps") == "1/3" || ControlNamed(l, "MessagePopup Buttons 1").has_value();
    });
    const std::optional<LayoutControl> ok = ControlNamed(asked, "MessagePopup Buttons 1");
    ASSERT_TRUE(ok.has_value() || LabelText(asked, "tuto_TextBox_Steps") == "1/3") << "the entry's click started no tour";
    if (ok.has_value())
    {
        EXPECT_EQ(ok->mText, "Ok");
        ClickControl(*ok);
    }
    const EditorLayout first = atStep("1/3");
    ASSERT_EQ(LabelText(first, "tuto_TextBox_Steps"), "1/3") << "the entry's click started no tour";
    EXPECT_FALSE(ControlNamed(first, "First Patch").has_value()) << "the tour takes the list's place";
    std::optional<LayoutLabel> steps;
    for (const LayoutLabel& label : first.mLabels)
        if (label.mTitle == "tuto_TextBox_Steps")
            steps = label;
    ASSERT_TRUE(steps.has_value());
    ASSERT_FALSE(area.intersects(steps->mShown)) << "the tour's text box lies over the area read";
    EXPECT_TRUE(PumpUntilDone("the tour dims the editor", [&] { return brightness() < undimmed * 0.8; }))
        << "brightness " << brightness() << ", " << undimmed << " before the tour";

    const auto press = [&](const EditorLayout& shown, const std::string& title) {
        const std::optional<LayoutControl> control = ControlNamed(shown, title);
        if (control.has_value())
            ClickControl(*control);
        return control.has_value();
    };
    ASSERT_TRUE(press(first, "tuto_TextBox_Next")) << "no Next button shows";
    const EditorLayout second = atStep("2/3");
    ASSERT_EQ(LabelText(second, "tuto_TextBox_Steps"), "2/3");
    ASSERT_TRUE(press(second, "tuto_TextBox_Prev")) << "no Prev button shows";
    const EditorLayout again = atStep("1/3");
    ASSERT_EQ(LabelText(again, "tuto_TextBox_Steps"), "1/3");
    ASSERT_TRUE(press(again, "tuto_TextBox_Close")) << "no Close button shows";
    const EditorLayout ended = WaitForLayout("the tour ends and the list is back", [](const EditorLayout& l) {
        return LabelText(l, "tuto_TextBox_Steps").empty() && ControlNamed(l, "First Patch").has_value();
    });
    EXPECT_EQ(LabelText(ended, "tuto_TextBox_Steps"), "") << "the tour's text box still shows";
    WaitUntilSettled(area);
    EXPECT_NEAR(brightness(), undimmed, undimmed * 0.05) << "the editor is still dimmed after Close";
    CloseEditor();
}

// A fresh instance on the bundle's starting voice, whose copy the presets root lists in the factory
// bank: on its first open the Browser page marks the starting voice's row (filled with the marking
// colour), and after a click on another row that row is marked and the starting voice's is not.
class Vst3StartingVoiceBrowserHost : public Vst3BrowserHost
{
protected:
    void SetUp() override
    {
        mOpensBlank = false;
        Vst3BrowserHost::SetUp();
    }
    void AddToPresetsRoot(const std::filesystem::path& root) override
    {
        const std::filesystem::path voice = root / "Tarsel3/Factory/Tarsel3 Essentials/Init Ramp";
        std::filesystem::create_directories(voice.parent_path());
        std::filesystem::copy_file(kBundle + "/Contents/Resources/FactoryPresets/Tarsel3 Essentials/Init Ramp", voice);
    }
    // The rows of the result list (24 pixels high) filled at least half across with the marking colour.
    std::vector<int> MarkedRows(const Placed& list)
    {
        std::vector<int> marked;
        int row = 0;
        for (int top = list.bounds.getY(); top + 24 <= list.bounds.getBottom(); top += 24, ++row)
        {
            const std::vector<unsigned long> line =
                PixelsIn(mDisplay, EditorWindow(), {list.bounds.getX(), top + 12, list.bounds.getWidth(), 1});
            const auto near = [](unsigned long rgb) {
                constexpr unsigned long kMark = 0x2F8FC0;
                for (const int shift : {16, 8, 0})
                    if (std::abs(static_cast<int>((rgb >> shift) & 0xff) - static_cast<int>((kMark >> shift) & 0xff)) > 24)
                        return false;
                return true;
            };
            if (2 * std::count_if(line.begin(), line.end(), near) >= static_cast<long>(line.size()))
                marked.push_back(row);
        }
        return marked;
    }
};

TEST_F(Vst3StartingVoiceBrowserHost, TheListMarksTheOpeningSoundsRowAndThenTheRowClickedInstead)
{
    const std::optional<Placed> list = FindInDescription("PRL Body");
    ASSERT_TRUE(list);
    const std::optional<HostParameter> cutoffParameter = HostParameterNamed("FREQ_FILTRE1");
    ASSERT_TRUE(cutoffParameter);
    const auto& [controller, id] = *cutoffParameter;
    const int presets = static_cast<int>(kPresets.size()) + 1;
    ASSERT_TRUE(OpenEditor());
    ShowPage("Tab_Browser");
    ASSERT_TRUE(PumpUntilDone("the list shows every preset", [&] { return ShownRows(*list) == presets; }))
        << ShownRows(*list) << " rows shown";
    WaitUntilSettled(list->bounds);
    // By name: Alpha Bass, Bright Lead, Calm Pad, Dusty Keys, Init Ramp, Open Voice.
    constexpr int kStartingVoiceRow = 4;
    constexpr int kBrightLeadRow = 1;
    EXPECT_TRUE(PumpUntilDone("the opening sound's row is the one marked",
                              [&] { return MarkedRows(*list) == std::vector<int>{kStartingVoiceRow}; }))
        << MarkedRows(*list).size() << " rows marked";

    ClickAt({list->bounds.getX() + 100, list->bounds.getY() + 24 * kBrightLeadRow + 12});
    ASSERT_TRUE(PumpUntilDone("Bright Lead's cutoff is in force",
                              [&] { return std::abs(controller->getParamNormalized(id) - 0.85) < 0.01; }))
        << "cutoff " << controller->getParamNormalized(id);
    EXPECT_TRUE(PumpUntilDone("the row clicked is the one marked",
                              [&] { return MarkedRows(*list) == std::vector<int>{kBrightLeadRow}; }))
        << MarkedRows(*list).size() << " rows marked";
    CloseEditor();
}

// Amp 1's envelope set through the host to a sustain level of 0.45 (attack, decay and release
// apart): on the Envelopes page its stroke, the bluest row of each column of the window's picture,
// holds the sustain level's height within 3 pixels across the plateau between the end of the decay
// and the start of the release (drawn before as one curve that fell at once from the decay's end).
TEST_F(Vst3FindingsHost, AnEnvelopeSetByTheHostIsDrawnHoldingItsSustainLevelAcrossThePlateau)
{
    const std::optional<Placed> graph = FindInDescription("Envelope_Amp_1");
    ASSERT_TRUE(graph);
    constexpr float kAttack = 0.15f, kDecay = 0.25f, kSustain = 0.45f, kRelease = 0.3f;
    for (const auto& [name, value] : std::vector<std::pair<std::string, float>>{{"TEMPS_ATTAQUE_VCA1", kAttack},
                                                                                  {"TEMPS_SLOP_VCA1", 0.0f},
                                                                                  {"NIVEAU_SLOP_VCA1", 1.0f},
                                                                                  {"TEMPS_DECAY_VCA1", kDecay},
                                                                                  {"NIVEAU_SUSTAIN_VCA1", kSustain},
                                                                                  {"TEMPS_RELEASE_VCA1", kRelease}})
    {
        juce::AudioProcessorParameter* parameter = Parameter(name);
        ASSERT_NE(parameter, nullptr) << name;
        parameter->setValue(value);
    }
    ASSERT_TRUE(OpenEditor());
    ShowPage("Tab_Envelopes");
    // The graph's scale, as the widget draws it: times from -0.05 across the envelope's length and a
    // tenth more (the plateau 0.2 after the decay), levels 1.03 at the top to -0.03 at the bottom.
    const float decayEnd = kAttack + kDecay;
    const float span = (decayEnd + 0.2f + kRelease + 0.05f) * 1.1f;
    const juce::Rectangle<int> box = graph->bounds;
    const auto column = [&](float time) {
        return static_cast<int>((time + 0.05f) * static_cast<float>(box.getWidth() - 1) / span + 0.5f);
    };
    const auto row = [&](float level) {
        return static_cast<int>((1.03f - level) * static_cast<float>(box.getHeight() - 1) / 1.06f + 0.5f);
    };
    const auto strokeRow = [&](const juce::Image& shot, int x) {
        int best = 0;
        for (int y = 0; y < shot.getHeight(); ++y)
            if (shot.getPixelAt(x, y).getBlue() > shot.getPixelAt(x, best).getBlue())
                best = y;
        return best;
    };
    juce::Image shot;
    // Drawn with the host's values: the decay's straight line from the peak to the sustain level
    // passes half-way down at half its time (the points' handles, rings of the stroke's colour, aside).
    const int halfDecay = column(kAttack + kDecay / 2.0f);
    EXPECT_TRUE(PumpUntilDone("the graph draws the host's envelope", [&] {
        shot = GrabImage(mDisplay, EditorWindow(), box);
        return shot.isValid() && std::abs(strokeRow(shot, halfDecay) - row((1.0f + kSustain) / 2.0f)) <= 3;
    })) << "the stroke half-way down the decay is at row " << strokeRow(shot, halfDecay) << ", not "
        << row((1.0f + kSustain) / 2.0f);
    WaitUntilSettled(box);
    shot = GrabImage(mDisplay, EditorWindow(), box);
    for (const float along : {0.3f, 0.5f, 0.7f})
        EXPECT_NEAR(strokeRow(shot, column(decayEnd + along * 0.2f)), row(kSustain), 3)
            << "the sustain level held " << along << " across the plateau";
    if (HasFailure())
        WritePng(shot, std::string(TARSEL_HOST_TEST_OUTPUT) + "/envelope-plateau.png");
    CloseEditor();
}

// The MIDI page of a fresh instance lists the factory layout's assignments: each row's controller
// cell (found in the layout report) draws its number once, one run of ink in the window's picture
// (the digits of one number stand a pixel or two apart), centred under its column. Drawn twice, the
// field's own text and the editor's over it stood apart.
TEST_F(Vst3FindingsHost, TheMidiPageDrawsEachControllerNumberOnce)
{
    ASSERT_TRUE(OpenEditor());
    ShowPage("Tab_MIDI");
    const auto cells = [](const EditorLayout& layout) {
        std::vector<LayoutControl> found;
        for (const LayoutControl& control : layout.mControls)
            if (control.mTitle.rfind("CC_Selector_", 0) == 0 && !control.mText.empty() && control.mShown.getHeight() > 8)
                found.push_back(control);
        return found;
    };
    const EditorLayout layout = WaitForLayout("the MIDI page lists its controller cells",
                                              [&](const EditorLayout& l) { return !l.mAssignments.empty() && !cells(l).empty(); });
    const std::vector<LayoutControl> shown = cells(layout);
    ASSERT_FALSE(shown.empty());
    WaitUntilSettled(layout.mPageBounds);
    for (const LayoutControl& cell : shown)
    {
        SCOPED_TRACE(cell.mTitle + " \"" + cell.mText + "\" " + cell.mShown.toString().toStdString());
        const juce::Image shot = GrabImage(mDisplay, EditorWindow(), cell.mShown);
        ASSERT_TRUE(shot.isValid());
        const std::vector<int> inked = TestSupport::InkedColumns(shot, shot.getPixelAt(2, shot.getHeight() / 2));
        ASSERT_FALSE(inked.empty()) << "the number is not drawn";
        EXPECT_EQ(TestSupport::InkRuns(inked), 1) << "ink from x " << inked.front() << " to " << inked.back();
        EXPECT_NEAR((inked.front() + inked.back()) / 2, shot.getWidth() / 2, 8) << "centred under the column";
    }
    CloseEditor();
}

} // namespace
