// The macro widgets in the instrument's own editor: each tag of the family builds its real widget
// there; the drawer's snapshots show the edited macro's rows, the selection and the assign mode
// (written as a gallery page); a control touched in assign mode becomes a destination of the
// edited macro, which then moves it, in one undo step and one host gesture; removals from the
// panel and the selector's menu choices are one undo step and one host gesture each.

#include "GalleryPageSupport.h"
#include "HostValues/IControllerCore.h"
#include "Macros/MacroHosting.h"
#include "RunningInstrumentSupport.h"
#include "UiTestHarness.h"
#include "WindowManagerAtoms.h"
#include "XmlTestSupport.h"

#include "EditorViews/MainEditor.h"
#include "DeclarativeUI/ViewComp.h"
#include "MacroViews/MacroContentPanel.h"
#include "MacroViews/MacroWidgetCreators.h"
#include "Macros/ParamMappingMgr.h"
#include "MacroViews/ParamSelector.h"
#include "NorvaneProcessor/IMacroMappings.h"
#include "NorvaneProcessor/IProcessingController.h"
#include "EditorHost/JucedUIBuilder.h"
#include "Widgets/Button.h"
#include "PresetHosting/PresetHosting.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace RunningInstrument;
using namespace Norvane::JuceNorvaneLib::DeclarativeUI;
using Norvane::JuceNorvaneLib::Widgets::Button;

const juce::Colour kButton(0xff3a4048);
const juce::Colour kButtonOn(0xff2f8fc0);
const juce::Colour kPanel(0xff2a2f36);
const juce::Colour kAccent(0xff4fc3f7);

juce::MouseEvent MacroMouse(juce::Component& c, juce::ModifierKeys mods)
{
    const juce::Point<float> p{5.0f, 5.0f};
    return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), p, mods, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                            &c, &c, juce::Time(), p, juce::Time(), 1, false);
}

void MacroClick(juce::Component& c, juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier)
{
    const juce::MouseEvent e = MacroMouse(c, mods);
    c.mouseDown(e);
    c.mouseUp(e);
}

class Tarsel3MacroPanelTest : public RunningInstrumentTest
{
protected:
    struct Editor
    {
        std::unique_ptr<ViewComp> mRoot;
        std::unique_ptr<JucedUIBuilder> mBuilder;

        SmartComponent& Find(const std::string& name) const
        {
            SmartComponent* found = mBuilder->FindComponent(name);
            if (found == nullptr)
                throw std::runtime_error("no component " + name);
            return *found;
        }
        MacroContentPanel& Panel() const { return dynamic_cast<MacroContentPanel&>(Find("MacroContent")); }
        Button& Row(int n) const { return dynamic_cast<Button&>(Find("Macro Container " + std::to_string(n))); }
    };

    static std::string GuiPath() { return (std::filesystem::path(sBundle->ResourcesFolder()) / "Tarsel3_gui.xml").string(); }

    // The instrument's editor, with the macro drawer open. Built and dropped on the message thread.
    std::unique_ptr<Editor> OpenEditor(BaseController& instrument, const std::string& gui = GuiPath())
    {
        auto editor = std::make_unique<Editor>();
        editor->mRoot = std::make_unique<ViewComp>("View");
        editor->mRoot->setSize(1580, 1040);
        editor->mBuilder = std::make_unique<JucedUIBuilder>(instrument.EditorBuild(), editor->mRoot.get(), SShared::Host::Editor);
        EXPECT_TRUE(editor->mBuilder->BuildUI(gui, "", "", false, nullptr)) << editor->mBuilder->GetLastError();
        editor->Find("macroPanel").setVisible(true);
        // Nothing shows on a screen here: the refresh that showing the drawer brings is asked for.
        editor->Panel().Refresh();
        return editor;
    }
    static void CloseEditor(std::unique_ptr<Editor>& editor)
    {
        editor->mBuilder.reset();
        editor->mRoot.reset();
        editor.reset();
    }

    static ParamId Id(BaseController& instrument, const std::string& name)
    {
        const std::optional<ParamId> id = instrument.Params().FindParamId(0, name);
        EXPECT_TRUE(id) << name;
        return id.value_or(kNoParamId);
    }

    // The macros whose slots drive the destination.
    static std::vector<ParamId> MacrosOf(BaseController& instrument, const std::string& destination)
    {
        ParamMappingMgr::MappingList mappings;
        instrument.Macros().Manager().GetMappingsToDestination(std::int32_t(Id(instrument, destination)), mappings);
        std::vector<ParamId> sources;
        for (const MappingEntry& entry : mappings)
            if (entry.IsMacroMapping())
                sources.push_back(ParamId(entry.mSourceId));
        return sources;
    }

    // What the audio thread sends the engine for destination when the macro stands at value.
    static std::optional<float> EngineValue(BaseController& instrument, const std::string& macro, float value,
                                            const std::string& destination)
    {
        IMacroMappings* macros = instrument.GetProcessingController().GetParamMappingMgr();
        std::array<MacroDestination, IMacroMappings::kMaxDestinations> out{};
        const std::size_t count = macros->ComputeDestinations(Id(instrument, macro), value, nullptr, out);
        for (std::size_t i = 0; i < count; ++i)
            if (out[i].mId == Id(instrument, destination))
                return out[i].mValue;
        return std::nullopt;
    }

    static std::vector<std::string> RowTexts(const Editor& editor)
    {
        std::vector<std::string> texts;
        for (int n = 1; n <= 4; ++n)
            texts.push_back(editor.Row(n).isVisible() ? editor.Row(n).GetText() : "(hidden)");
        return texts;
    }
};

// The drawer's states side by side under their captions, written beside the test program.
void WriteMacroGallery(const std::vector<juce::Image>& tiles, const std::vector<std::string>& captions)
{
    constexpr int kGap = 8;
    constexpr int kCaption = 20;
    const int w = tiles.front().getWidth();
    const int h = tiles.front().getHeight();
    juce::Image page(juce::Image::ARGB, int(tiles.size()) * (w + kGap) + kGap, h + kCaption + kGap, true,
                     juce::SoftwareImageType());
    juce::Graphics g(page);
    g.fillAll(juce::Colour(0xff14171a));
    g.setColour(juce::Colour(0xffb0b8c0));
    g.setFont(11.0f);
    for (std::size_t i = 0; i < tiles.size(); ++i)
    {
        const int x = kGap + int(i) * (w + kGap);
        g.drawImageAt(tiles[i], x, kCaption);
        g.drawText(captions[i], x, 0, w, kCaption, juce::Justification::centred);
    }
    UiTest::WriteGalleryPage(page, "gallery-macros.png");
}

using RealWidget = bool (*)(SmartComponent*);

struct MacroTagCase
{
    std::string_view tag;
    const char* title;
    RealWidget isReal;
};

const MacroTagCase kMacroTagCases[] = {
    {"param-selector", "Macro Select 1", [](SmartComponent* c) { return dynamic_cast<ParamSelector*>(c) != nullptr; }},
    {"macro-content-panel", "MacroContent",
     [](SmartComponent* c) { return dynamic_cast<MacroContentPanel*>(c) != nullptr; }},
};

} // namespace

TEST_F(Tarsel3MacroPanelTest, EveryTagOfTheFamilyBuildsItsRealWidgetInTheInstrumentsEditor)
{
    BaseController& instrument = MakeInstance();
    std::ifstream file(GuiPath());
    std::stringstream text;
    text << file.rdbuf();
    OnMessageThread([&] {
        std::unique_ptr<Editor> editor = OpenEditor(instrument);
        ASSERT_EQ(MacroWidgetEntries().size(), std::size(kMacroTagCases));
        for (const MacroWidgetEntry& entry : MacroWidgetEntries())
        {
            SCOPED_TRACE(std::string(entry.mTag));
            const auto c = std::find_if(std::begin(kMacroTagCases), std::end(kMacroTagCases),
                                        [&](const MacroTagCase& t) { return t.tag == entry.mTag; });
            ASSERT_NE(c, std::end(kMacroTagCases)) << "a tag without a case";
            EXPECT_NE(text.str().find("<" + std::string(c->tag) + " title=\"" + c->title + "\""), std::string::npos);
            EXPECT_TRUE(c->isReal(&editor->Find(c->title)));
        }
        // The panel found its children and stands as the manager's panel; the tabs are recorded
        // under their macros.
        MacroContentPanel& panel = editor->Panel();
        ParamMappingMgr& macros = instrument.Macros().Manager();
        EXPECT_TRUE(panel.IsLinked());
        EXPECT_EQ(panel.GetRows().size(), 4u);
        EXPECT_EQ(panel.GetToolbarEntries().size(), 4u);
        EXPECT_EQ(macros.mMacroPanel, static_cast<IMacroPanelView*>(&panel));
        const auto& recorded = macros.mPages[0].mParamSelectors.at(Id(instrument, "Macro3"));
        EXPECT_EQ(std::count(recorded.begin(), recorded.end(),
                             static_cast<ISourceLabelView*>(&dynamic_cast<ParamSelector&>(editor->Find("Macro Select 3")))),
                  1);
        CloseEditor(editor);
        // Gone with the editor: nothing of it is left with the manager.
        EXPECT_EQ(macros.mMacroPanel, nullptr);
        EXPECT_TRUE(macros.mPages[0].mParamSelectors.at(Id(instrument, "Macro3")).empty());
    });
}

TEST_F(Tarsel3MacroPanelTest, TheDrawerShowsTheEditedMacrosRowsSelectionAndAssignModeInItsPixels)
{
    BaseController& instrument = MakeInstance();
    OnMessageThread([&] {
        std::unique_ptr<Editor> editor = OpenEditor(instrument);
        SmartComponent& drawer = editor->Find("macroPanel");
        const juce::Rectangle<int> row1 = editor->Row(1).getBounds() + editor->Panel().getPosition();
        const juce::Rectangle<int> row4 = editor->Row(4).getBounds() + editor->Panel().getPosition();
        const juce::Rectangle<int> add = editor->Find("Panel Macro Add Destination").getBounds();
        // A point of each button's ground that neither its text nor its knobs cover.
        const auto inside = [](juce::Rectangle<int> r) {
            return r.getPosition() + juce::Point<int>(r.getWidth() > 200 ? r.getWidth() - 100 : 8, 5);
        };
        std::vector<juce::Image> tiles;
        const auto snap = [&] {
            tiles.push_back(UiTest::RenderSnapshot(drawer));
            return tiles.back();
        };

        // In the drawer's pixels: the centre of a row's macro view, and a point of a tab's bottom
        // bar (the edited macro's mark) and of its ground above.
        const auto viewCentre = [&](int n) {
            SmartComponent& view = editor->Find("Macro Envelope " + std::to_string(n) + " Macro View");
            return drawer.getLocalArea(&view, view.getLocalBounds()).getCentre();
        };
        const auto shownInDrawer = [&](int n) {
            const juce::Component* c = &editor->Find("Macro Envelope " + std::to_string(n) + " Macro View");
            for (; c != nullptr && c != &drawer; c = c->getParentComponent())
                if (!c->isVisible())
                    return false;
            return c == &drawer;
        };
        const auto tabArea = [&](int i) {
            SmartComponent& tab = editor->Find("Macro Select " + std::to_string(i));
            return drawer.getLocalArea(&tab, tab.getLocalBounds());
        };
        const auto marked = [&](const juce::Image& shot, int i) {
            const juce::Rectangle<int> tab = tabArea(i);
            const auto& selector = dynamic_cast<ParamSelector&>(editor->Find("Macro Select " + std::to_string(i)));
            const bool bar = UiTest::PixelIs(shot, tab.getX() + 6, tab.getBottom() - 1, kAccent, 6);
            EXPECT_TRUE(UiTest::PixelIs(shot, tab.getX() + 6, tab.getY() + 2, kButton, 6)) << "tab " << i;
            EXPECT_EQ(bar, selector.HasEditedMark()) << "tab " << i;
            return bar;
        };
        const auto markedTabs = [&](const juce::Image& shot) {
            std::vector<int> tabs;
            for (int i = 1; i <= 4; ++i)
                if (marked(shot, i))
                    tabs.push_back(i);
            return tabs;
        };

        // Brightness: three destinations, the fourth slot free (its row hidden, with its view of
        // the macro); its tab alone is marked.
        EXPECT_EQ(RowTexts(*editor)[3], "(hidden)");
        EXPECT_NE(RowTexts(*editor)[0], "(hidden)");
        juce::Image shot = snap();
        EXPECT_TRUE(UiTest::PixelIs(shot, inside(row1).x, inside(row1).y, kButton, 6));
        EXPECT_TRUE(UiTest::PixelIs(shot, inside(row4).x, inside(row4).y, kPanel, 6));
        EXPECT_TRUE(UiTest::PixelIs(shot, inside(add).x, inside(add).y, kButton, 6));
        EXPECT_FALSE(shownInDrawer(4));
        EXPECT_TRUE(UiTest::PixelIs(shot, viewCentre(4).x, viewCentre(4).y, kPanel, 6));
        EXPECT_FALSE(UiTest::PixelIs(shot, viewCentre(1).x, viewCentre(1).y, kPanel, 6)) << "row 1 shows its view";
        EXPECT_EQ(markedTabs(shot), std::vector<int>{1});

        MacroClick(editor->Row(1));
        shot = snap();
        EXPECT_EQ(editor->Panel().GetSelectedRow(), 0);
        EXPECT_TRUE(UiTest::PixelIs(shot, inside(row1).x, inside(row1).y, kButtonOn, 6));

        MacroClick(editor->Find("Panel Macro Add Destination"));
        shot = snap();
        EXPECT_TRUE(instrument.Core().IsMacroAssignModeOn());
        EXPECT_TRUE(UiTest::PixelIs(shot, inside(add).x, inside(add).y, kButtonOn, 6));
        MacroClick(editor->Find("Panel Macro Add Destination"));
        EXPECT_FALSE(instrument.Core().IsMacroAssignModeOn());

        // Time's tab: its four destinations fill every row, each with its view; the mark moves
        // to its tab.
        MacroClick(editor->Find("Macro Select 3"));
        shot = snap();
        const std::vector<std::string> timeRows = RowTexts(*editor);
        EXPECT_EQ(std::count(timeRows.begin(), timeRows.end(), "(hidden)"), 0);
        EXPECT_TRUE(UiTest::PixelIs(shot, inside(row4).x, inside(row4).y, kButton, 6));
        EXPECT_TRUE(shownInDrawer(4));
        EXPECT_FALSE(UiTest::PixelIs(shot, viewCentre(4).x, viewCentre(4).y, kPanel, 6));
        EXPECT_EQ(markedTabs(shot), std::vector<int>{3});

        WriteMacroGallery(tiles, {"Macro 1", "row selected", "assigning", "Macro 3"});
        CloseEditor(editor);
    });
}

// How the pixels of a control moved from one picture to the next: those that moved towards the
// blue-violet of a control a macro may take, those that moved towards red (a destination), as a
// half-transparent paint of either over them moves them, and those that changed at all.
struct TintCount
{
    int mBlueViolet = 0;
    int mRed = 0;
    int mChanged = 0;
};

TintCount CountTint(const juce::Image& before, const juce::Image& after)
{
    const auto towards = [](juce::Colour from, juce::Colour to, juce::Colour tint) {
        // The move is along the line from the old colour to the tint's (cosine near 1).
        const double d[] = {double(to.getRed()) - from.getRed(), double(to.getGreen()) - from.getGreen(),
                            double(to.getBlue()) - from.getBlue()};
        const double t[] = {double(tint.getRed()) - from.getRed(), double(tint.getGreen()) - from.getGreen(),
                            double(tint.getBlue()) - from.getBlue()};
        const double dot = d[0] * t[0] + d[1] * t[1] + d[2] * t[2];
        const double dd = d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
        const double tt = t[0] * t[0] + t[1] * t[1] + t[2] * t[2];
        return dd > 100.0 && dot > 0.0 && dot * dot > 0.95 * 0.95 * dd * tt;
    };
    const juce::Colour blueViolet = juce::Colours::blueviolet;
    const juce::Colour red = juce::Colours::red;
    TintCount count;
    for (int y = 0; y < before.getHeight(); ++y)
        for (int x = 0; x < before.getWidth(); ++x)
        {
            const juce::Colour a = before.getPixelAt(x, y);
            const juce::Colour b = after.getPixelAt(x, y);
            count.mChanged += a != b ? 1 : 0;
            count.mBlueViolet += towards(a, b, blueViolet) && !towards(a, b, red) ? 1 : 0;
            count.mRed += towards(a, b, red) && !towards(a, b, blueViolet) ? 1 : 0;
        }
    return count;
}

// The target's outline runs down the control's left edge (x 1): the rows there darker (their
// channels' sum) or more opaque than on the other picture, out of its upper two thirds (a fader
// at its bottom keeps its handle, drawn over the outline, below them).
int OutlinedRows(const juce::Image& before, const juce::Image& after)
{
    const auto sum = [](juce::Colour c) { return int(c.getRed()) + int(c.getGreen()) + int(c.getBlue()); };
    int outlined = 0;
    for (int y = 3; y < before.getHeight() * 2 / 3; ++y)
    {
        const juce::Colour was = before.getPixelAt(1, y);
        const juce::Colour now = after.getPixelAt(1, y);
        outlined += now.getAlpha() > was.getAlpha() + 40 || sum(now) < sum(was) - 30 ? 1 : 0;
    }
    return outlined;
}

TEST_F(Tarsel3MacroPanelTest, InAssignModeTheControlsShowWhatTheMacroMayTakeWhatItDrivesAndTheTarget)
{
    BaseController& instrument = MakeInstance();
    // The second mixer level at its bottom: the fader's handle, drawn over the outline, keeps to
    // its last rows.
    ASSERT_EQ(instrument.setParamNormalized(Id(instrument, "GAIN1_SUPERMIXE"), 0.0), Steinberg::kResultOk);
    Flush();
    std::unique_ptr<Editor> editor;
    OnMessageThread([&] {
        editor = OpenEditor(instrument);
        // Macro 2 edited. Resonance 2, which no macro drives; cutoff 1, which Macro 1 drives; the
        // first mixer level, Macro 2's second destination.
        MacroClick(editor->Find("Macro Select 2"));
        ASSERT_TRUE(MacrosOf(instrument, "RES_FILTRE2").empty());
        ASSERT_EQ(MacrosOf(instrument, "FREQ_FILTRE1"), std::vector<ParamId>{Id(instrument, "Macro1")});
        ASSERT_EQ(MacrosOf(instrument, "GAIN1_SUPERMIXE"), std::vector<ParamId>{Id(instrument, "Macro2")});
        SmartComponent* controls[] = {&editor->Find("Ctl_RES_FILTRE2"), &editor->Find("Ctl_FREQ_FILTRE1"),
                                      &editor->Find("Ctl_GAIN1_SUPERMIXE")};
        std::vector<juce::Image> before;
        for (SmartComponent* c : controls)
            before.push_back(UiTest::RenderSnapshot(*c));

        MacroClick(editor->Find("Panel Macro Add Destination"));
        ASSERT_TRUE(instrument.Core().IsMacroAssignModeOn());
        struct Expected
        {
            const char* what;
            bool red;
        };
        const Expected expected[] = {{"a control no macro drives", false},
                                     {"a control another macro drives", false},
                                     {"a destination of the edited macro", true}};
        std::vector<juce::Image> assigning;
        for (std::size_t i = 0; i < std::size(controls); ++i)
        {
            SCOPED_TRACE(expected[i].what);
            assigning.push_back(UiTest::RenderSnapshot(*controls[i]));
            const TintCount tint = CountTint(before[i], assigning[i]);
            const int area = controls[i]->getWidth() * controls[i]->getHeight();
            EXPECT_GT(expected[i].red ? tint.mRed : tint.mBlueViolet, area / 10);
            EXPECT_EQ(expected[i].red ? tint.mBlueViolet : tint.mRed, 0);
        }

        // The row of the mixer level picked in the drawer: its fader is the target, outlined; the
        // other controls are not.
        MacroClick(editor->Row(2));
        ASSERT_TRUE(instrument.Core().IsMacroAssignModeOn());
        for (std::size_t i = 0; i < std::size(controls); ++i)
        {
            SCOPED_TRACE(expected[i].what);
            const int rows = controls[i]->getHeight() * 2 / 3 - 3;
            const int outlined = OutlinedRows(assigning[i], UiTest::RenderSnapshot(*controls[i]));
            if (i == 2)
                EXPECT_GE(outlined, rows * 9 / 10) << outlined << " of " << rows;
            else
                EXPECT_EQ(outlined, 0);
        }

        // The mode left: every control looks as before it.
        MacroClick(editor->Find("Panel Macro Add Destination"));
        ASSERT_FALSE(instrument.Core().IsMacroAssignModeOn());
        for (std::size_t i = 0; i < std::size(controls); ++i)
            EXPECT_EQ(CountTint(before[i], UiTest::RenderSnapshot(*controls[i])).mChanged, 0) << expected[i].what;
    });
    // A press that gives the macro a control moves nothing, also when it goes on as a drag: the
    // pick ends the mode within the press.
    const ParamId reso = Id(instrument, "RES_FILTRE2");
    const double was = instrument.getParamNormalized(reso);
    OnMessageThread([&] {
        SmartComponent& free = editor->Find("Ctl_RES_FILTRE2");
        MacroClick(editor->Find("Panel Macro Add Destination"));
        ASSERT_TRUE(instrument.Core().IsMacroAssignModeOn());
        const juce::Point<float> centre = free.getLocalBounds().getCentre().toFloat();
        const auto mouse = [&](juce::Point<float> at, juce::ModifierKeys mods) {
            return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), at, mods, 0.0f, 0.0f, 0.0f,
                                    0.0f, 0.0f, &free, &free, juce::Time(), centre, juce::Time(), 1, false);
        };
        const juce::ModifierKeys left(juce::ModifierKeys::leftButtonModifier);
        free.mouseDown(mouse(centre, left));
        free.mouseDrag(mouse(centre.translated(0.0f, -60.0f), left));
        free.mouseUp(mouse(centre.translated(0.0f, -60.0f), {}));
    });
    Flush();
    OnMessageThread([&] {
        EXPECT_EQ(MacrosOf(instrument, "RES_FILTRE2"), std::vector<ParamId>{Id(instrument, "Macro2")});
        EXPECT_FALSE(instrument.Core().IsMacroAssignModeOn());
        EXPECT_EQ(instrument.getParamNormalized(reso), was) << "the press was the pick, not an edit";
        CloseEditor(editor);
    });
}

TEST_F(Tarsel3MacroPanelTest, AKnobTouchedInAssignModeBecomesADestinationOfMacro1InOneStepAndGesture)
{
    BaseController& instrument = MakeInstance();
    RecordingHost host;
    instrument.setComponentHandler(&host);
    HostRestorer restorer(*this, instrument);
    const ParamId macro = Id(instrument, "Macro1");
    const ParamId reso = Id(instrument, "RES_FILTRE2");
    std::unique_ptr<Editor> editor;
    std::size_t before = 0;
    OnMessageThread([&] {
        editor = OpenEditor(instrument);
        instrument.History().GetUndo().SetEnabled(true);
        ASSERT_TRUE(MacrosOf(instrument, "RES_FILTRE2").empty());
        MacroClick(editor->Find("Panel Macro Add Destination"));
        ASSERT_TRUE(instrument.Core().IsMacroAssignModeOn());
        host.Clear();
        before = instrument.History().GetUndo().GetTransactionCount();
        MacroClick(editor->Find("Ctl_RES_FILTRE2"));
    });
    Flush();
    OnMessageThread([&] {
        EXPECT_EQ(MacrosOf(instrument, "RES_FILTRE2"), std::vector<ParamId>{macro});
        EXPECT_FALSE(instrument.Core().IsMacroAssignModeOn()) << "one destination per press of Add Destination";
        EXPECT_FALSE(editor->Panel().GetAddDestination()->GetToggleState());
        EXPECT_NE(RowTexts(*editor)[3], "(hidden)") << "the free fourth slot took it";
        EXPECT_EQ(instrument.History().GetUndo().GetTransactionCount(), before + 1);
        // One gesture of the macro; the press's own gesture on the knob is closed, not left open.
        EXPECT_EQ(host.TakeCalls(macro), (std::vector<std::string>{"begin", "end"}));
        host.Clear();
    });
    // The macro now moves the knob's parameter across the slot's range.
    OnMessageThread([&] {
        const std::optional<float> low = EngineValue(instrument, "Macro1", 0.0f, "RES_FILTRE2");
        const std::optional<float> high = EngineValue(instrument, "Macro1", 1.0f, "RES_FILTRE2");
        ASSERT_TRUE(low && high);
        EXPECT_GT(*high - *low, 0.1f);
    });
    ASSERT_EQ(instrument.setParamNormalized(macro, 1.0), Steinberg::kResultOk);
    Flush();
    OnMessageThread([&] {
        // One undo step takes the assignment back, the default destinations stay.
        instrument.History().GetUndo().Undo();
        EXPECT_TRUE(MacrosOf(instrument, "RES_FILTRE2").empty());
        EXPECT_EQ(MacrosOf(instrument, "FREQ_FILTRE1"), std::vector<ParamId>{macro});
        EXPECT_FALSE(EngineValue(instrument, "Macro1", 1.0f, "RES_FILTRE2").has_value());
        EXPECT_EQ(RowTexts(*editor)[3], "(hidden)");
        std::vector<std::string> resoCalls = host.TakeCalls(reso);
        EXPECT_EQ(std::count(resoCalls.begin(), resoCalls.end(), "begin"),
                  std::count(resoCalls.begin(), resoCalls.end(), "end"));
        CloseEditor(editor);
    });
}

TEST_F(Tarsel3MacroPanelTest, RemovalsFromThePanelAreOneUndoStepAndOneGestureOfTheMacroEach)
{
    struct RemovalCase
    {
        const char* name;
        // Rows clicked (Ctrl adds after the first), then how the removal is asked for.
        std::vector<int> selected;
        bool byMenuOnRow3;
        std::vector<const char*> removed;
        std::vector<const char*> kept;
    };
    const RemovalCase cases[] = {
        {"Delete on rows 1 and 2", {1, 2}, false, {"FREQ_FILTRE1", "FREQ_FILTRE2"}, {"FREQ_FILTRE3"}},
        {"menu Delete on unselected row 3", {1}, true, {"FREQ_FILTRE3"}, {"FREQ_FILTRE1", "FREQ_FILTRE2"}},
    };
    for (const RemovalCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        BaseController& instrument = MakeInstance();
        RecordingHost host;
        instrument.setComponentHandler(&host);
        HostRestorer restorer(*this, instrument);
        const ParamId macro = Id(instrument, "Macro1");
        OnMessageThread([&] {
            std::unique_ptr<Editor> editor = OpenEditor(instrument);
            instrument.History().GetUndo().SetEnabled(true);
            for (std::size_t i = 0; i < c.selected.size(); ++i)
                MacroClick(editor->Row(c.selected[i]),
                           juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier |
                                              (i == 0 ? 0 : juce::ModifierKeys::commandModifier)));
            host.Clear();
            const std::size_t before = instrument.History().GetUndo().GetTransactionCount();
            if (c.byMenuOnRow3)
                editor->Panel().HandleRowMenuChoice(2, 1);
            else
                EXPECT_TRUE(editor->Panel().keyPressed(juce::KeyPress(juce::KeyPress::deleteKey)));
            for (const char* d : c.removed)
                EXPECT_TRUE(MacrosOf(instrument, d).empty()) << d;
            for (const char* d : c.kept)
                EXPECT_EQ(MacrosOf(instrument, d), std::vector<ParamId>{macro}) << d;
            EXPECT_EQ(instrument.History().GetUndo().GetTransactionCount(), before + 1);
            EXPECT_EQ(host.TakeCalls(macro), (std::vector<std::string>{"begin", "end"}));
            instrument.History().GetUndo().Undo();
            for (const char* d : c.removed)
                EXPECT_EQ(MacrosOf(instrument, d), std::vector<ParamId>{macro}) << d << " back";
            CloseEditor(editor);
        });
    }
}

TEST_F(Tarsel3MacroPanelTest, ShiftClickSelectsARangeOfRowsAndCtrlATogglesThemAll)
{
    // Macro 1 drives three destinations: rows 1 to 3. Clicks in order, with their modifiers.
    struct Click
    {
        int row;
        int mods;
    };
    constexpr int kCtrl = juce::ModifierKeys::commandModifier;
    constexpr int kShift = juce::ModifierKeys::shiftModifier;
    struct SelectionCase
    {
        const char* name;
        std::vector<Click> clicks;
        bool ctrlA;
        std::vector<bool> on;
    };
    const SelectionCase cases[] = {
        {"Shift-click row 3 after row 1", {{1, 0}, {3, kShift}}, false, {true, true, true}},
        // The range ends at the clicked row: a row after it, selected before, goes off.
        {"Shift-click row 2 after rows 1 and 3", {{1, 0}, {3, kCtrl}, {2, kShift}}, false, {true, true, false}},
        {"Shift-click row 3 after row 2", {{2, 0}, {3, kShift}}, false, {false, true, true}},
        {"Ctrl+A with row 1 off", {{2, 0}}, true, {true, true, true}},
        {"Ctrl+A with row 1 on", {{1, 0}, {2, kCtrl}}, true, {false, false, false}},
    };
    BaseController& instrument = MakeInstance();
    OnMessageThread([&] {
        std::unique_ptr<Editor> editor = OpenEditor(instrument);
        ASSERT_EQ(RowTexts(*editor)[3], "(hidden)");
        for (const SelectionCase& c : cases)
        {
            SCOPED_TRACE(c.name);
            for (int n = 1; n <= 3; ++n)
                editor->Row(n).SetToggleState(false);
            for (const Click& click : c.clicks)
                MacroClick(editor->Row(click.row),
                           juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier | click.mods));
            if (c.ctrlA)
            {
                EXPECT_TRUE(editor->Panel().keyPressed(juce::KeyPress('a', juce::ModifierKeys::commandModifier, 0)));
            }
            std::vector<bool> on;
            for (int n = 1; n <= 3; ++n)
                on.push_back(editor->Row(n).GetToggleState());
            EXPECT_EQ(on, c.on);
        }
        // Without Ctrl the key is not the panel's.
        EXPECT_FALSE(editor->Panel().keyPressed(juce::KeyPress('a')));
        CloseEditor(editor);
    });
}

TEST_F(Tarsel3MacroPanelTest, ASelectorsArrowMenuAndChoicesFollowItsSlot)
{
    BaseController& instrument = MakeInstance();
    RecordingHost host;
    instrument.setComponentHandler(&host);
    HostRestorer restorer(*this, instrument);
    const ParamId macro = Id(instrument, "Macro1");
    OnMessageThread([&] {
        std::unique_ptr<Editor> editor = OpenEditor(instrument);
        instrument.History().GetUndo().SetEnabled(true);
        ParamSelector::SAttributes attributes;
        attributes.mParamName = "Macro1";
        attributes.mMappingIndex = 0;
        attributes.mArrowColour = juce::Colour(0xffff8000);
        ParamSelector selector("Slot Selector", instrument.Macros().Manager(), attributes,
                               instrument.PresetHost().Manager());
        // The arrow's corners for two sizes, the second collapsed to a point.
        struct ArrowCase
        {
            int w, h;
            juce::Rectangle<float> bounds;
        };
        for (const ArrowCase& a : {ArrowCase{100, 24, {91.0f, 10.0f, 8.0f, 4.0f}}, ArrowCase{10, 5, {10.0f, 2.0f, 0.0f, 0.0f}}})
        {
            selector.setSize(a.w, a.h);
            selector.LayoutChildren();
            EXPECT_EQ(selector.GetArrowPath().getBounds(), a.bounds) << a.w << "x" << a.h;
        }
        selector.setSize(100, 24);
        selector.LayoutChildren();
        const juce::Image shot = UiTest::RenderSnapshot(selector);
        EXPECT_TRUE(UiTest::PixelIs(shot, 95, 11, juce::Colour(0xffff8000), 40));
        EXPECT_FALSE(UiTest::PixelIs(shot, 50, 11, juce::Colour(0xffff8000), 40));

        // The menu: the page sub-menus, "-" and "Assign".
        const juce::PopupMenu menu = selector.BuildMenu();
        std::vector<std::string> top;
        for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
            top.push_back(it.getItem().text.toStdString());
        if (!top.empty())
        {
            EXPECT_EQ(top.front(), "Main");
            EXPECT_EQ(top.back(), "Assign");
        }

        // "-" clears the slot: one undo step, one gesture of the macro.
        host.Clear();
        const std::size_t before = instrument.History().GetUndo().GetTransactionCount();
        ASSERT_EQ(MacrosOf(instrument, "FREQ_FILTRE1"), std::vector<ParamId>{macro});
        selector.HandleMenuChoice(-1);
        EXPECT_TRUE(MacrosOf(instrument, "FREQ_FILTRE1").empty());
        // The manager now shows the slot as empty.
        EXPECT_EQ(selector.GetText(), "");
        EXPECT_FALSE(selector.IsParamDefined());
        EXPECT_EQ(instrument.History().GetUndo().GetTransactionCount(), before + 1);
        EXPECT_EQ(host.TakeCalls(macro), (std::vector<std::string>{"begin", "end"}));
        instrument.History().GetUndo().Undo();
        EXPECT_EQ(MacrosOf(instrument, "FREQ_FILTRE1"), std::vector<ParamId>{macro});

        // "Assign" starts map-assign mode for the selector's macro.
        selector.HandleMenuChoice(-2);
        EXPECT_TRUE(instrument.Core().IsMacroAssignModeOn());
        instrument.Macros().Manager().SetAssignMode(false);
        CloseEditor(editor);
    });
}

namespace {

// The instrument's editor with a curve editor in the first row of the macro panel, as a
// description may give one: the row's curve points, then its last-active-point parameter.
std::string WriteGuiWithACurveEditor(const std::string& gui, const XmlTestSupport::ScratchFolder& folder)
{
    std::string text = XmlTestSupport::ReadFile(gui);
    const std::size_t view = text.find("title=\"Macro Envelope 1 Macro View\"");
    const std::size_t lineEnd = view == std::string::npos ? view : text.find('\n', view);
    if (lineEnd == std::string::npos)
        return {};
    std::string editor = R"(<multisegment title="Macro Envelope 1 Editor" x="4" y="2" w="190" h="48" )"
                         R"(segment-color="ff4fc3f7" max-points="4">)";
    for (int j = 0; j < 4; ++j)
        for (const char* axis : {"X", "Y"})
            editor += R"(<multiple_params param="Macro1_0_)" + std::string(axis) + std::to_string(j) + R"("/>)";
    editor += R"(<multiple_params param="Macro1_0_Last"/></multisegment>)";
    text.insert(lineEnd + 1, editor + "\n");
    const std::string path = folder.File("Tarsel3_gui_curves.xml");
    XmlTestSupport::WriteFile(path, text);
    return path;
}

} // namespace

// A press on a row's curve editor, through the editor window as the pointer gives it, is one host
// gesture of the row's range (the host sees its destination move): its release ends it, and so does
// the drawer closing under the pointer before any release, which would leave the host's gesture open.
TEST_F(Tarsel3MacroPanelTest, ACurvePressIsOneHostGestureEndedByItsReleaseOrByTheDrawerClosing)
{
    if (std::getenv("DISPLAY") == nullptr)
        GTEST_SKIP() << "the presses come through a window: no display";
    UiTest::MakeWindowManagerAtoms();
    const XmlTestSupport::ScratchFolder folder;
    const std::string gui = WriteGuiWithACurveEditor(GuiPath(), folder);
    ASSERT_FALSE(gui.empty());
    BaseController& instrument = MakeInstance();
    RecordingHost host;
    instrument.setComponentHandler(&host);
    HostRestorer restorer(*this, instrument);

    struct CurvePressCase
    {
        const char* what;
        bool drawerClosesBeforeTheRelease;
    };
    const CurvePressCase cases[] = {
        {"a point pressed and released", false},
        {"a point pressed, the drawer closed before the release", true},
    };
    for (const CurvePressCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        OnMessageThread([&] {
            std::unique_ptr<Editor> editor = OpenEditor(instrument, gui);
            editor->mRoot->addToDesktop(0);
            editor->mRoot->setVisible(true);
            std::int32_t destination = -1;
            ASSERT_TRUE(instrument.Macros().Manager().GetMappedDestination(Id(instrument, "Macro1"), destination, 0))
                << "the first row shows a default destination of Macro 1";
            SmartComponent& curve = editor->Find("Macro Envelope 1 Editor");
            ASSERT_TRUE(curve.isShowing());
            // A point the pointer can reach: the end points lie half outside the editor.
            juce::Component* point = nullptr;
            for (juce::Component* child : curve.getChildren())
                if (child->isVisible() && child->getName().startsWith("Point") &&
                    curve.getComponentAt(child->getBounds().getCentre()) == child)
                    point = child;
            ASSERT_NE(point, nullptr);
            const juce::Point<int> at = editor->mRoot->getLocalPoint(point, point->getLocalBounds().getCentre());
            juce::Component* target = editor->mRoot->getComponentAt(at);
            ASSERT_TRUE(target == point || point->isParentOf(target))
                << (target != nullptr ? target->getName() : juce::String("nothing")) << " is under the press";

            juce::ComponentPeer* peer = editor->mRoot->getPeer();
            ASSERT_NE(peer, nullptr);
            using Source = juce::MouseInputSource;
            static std::int64_t time = 1'000'000;
            const auto send = [&](juce::ModifierKeys mods) {
                peer->handleMouseEvent(Source::InputSourceType::mouse, at.toFloat(), mods, Source::defaultPressure,
                                       Source::defaultOrientation, time += 20);
            };
            send({});
            host.Clear();
            send(juce::ModifierKeys::leftButtonModifier);
            if (c.drawerClosesBeforeTheRelease)
                editor->Find("macroPanel").setVisible(false);
            else
                send({});
            std::vector<std::string> gestures;
            for (const std::string& call : host.TakeCalls(ParamId(destination)))
                if (call == "begin" || call == "end")
                    gestures.push_back(call);
            EXPECT_EQ(gestures, (std::vector<std::string>{"begin", "end"}));
            send({});
            CloseEditor(editor);
        });
    }
}

// A macro's tab is a selector standing for the macro: it shows the macro's name when the name
// changes and after every reload of the mappings, which ends with the names refreshed; a refresh
// that names no destination never leaves the tab blank.
TEST_F(Tarsel3MacroPanelTest, TheMacroTabsShowTheMacrosNamesAfterARenameAndAfterAReload)
{
    BaseController& instrument = MakeInstance();
    OnMessageThread([&] {
        std::unique_ptr<Editor> editor = OpenEditor(instrument);
        ParamMappingMgr& macros = instrument.Macros().Manager();
        const auto tabText = [&](int n) { return editor->Find("Macro Select " + std::to_string(n)).GetText(); };
        const auto rename = [&](int n, const std::string& name) {
            ParamValue text;
            text.SetData(name.data(), name.size());
            instrument.Core().SetParamValue(std::uint32_t(BaseController::kOriginInternal),
                                            Id(instrument, "Macro" + std::to_string(n) + "Name"), text);
        };
        struct TabCase
        {
            const char* what;
            std::function<void()> change;
        };
        const TabCase cases[] = {
            {"the mappings reloaded", [&] { macros.ReloadMappings(0); }},
            {"macro 2 renamed", [&] { rename(2, "Sweep"); }},
        };
        for (const TabCase& c : cases)
        {
            SCOPED_TRACE(c.what);
            c.change();
            for (int n = 1; n <= 4; ++n)
            {
                const std::string& name = macros.mPages[0].mMacroNames.at(std::size_t(n - 1));
                EXPECT_FALSE(name.empty()) << "macro " << n;
                EXPECT_EQ(tabText(n), name) << "tab " << n;
            }
        }
        EXPECT_EQ(tabText(2), "Sweep");
        CloseEditor(editor);
    });
}

// The editor's first opening announces every value to the new interface, the hardware
// controller's name among them: that is no change of controller, and the mappings are not reloaded
// (a reload gives macros of a preset without stored macros their defaults again). An assignment
// made before the opening stays, and the macros' tabs show their names once the interface stands.
TEST_F(Tarsel3MacroPanelTest, TheEditorsFirstOpeningKeepsTheMacroAssignmentsAndNamesTheTabs)
{
    BaseController& instrument = MakeInstance();
    const ParamId macro = Id(instrument, "Macro1");
    OnMessageThread([&] {
        ParamValue first(0.0f);
        instrument.Core().SetParamValue(std::uint32_t(BaseController::kOriginSilent), Id(instrument, "Macro Edited"), first);
        instrument.Macros().Manager().SetMappedParameterModel(macro, Id(instrument, "RES_FILTRE2"), 0);
        ASSERT_EQ(MacrosOf(instrument, "RES_FILTRE2"), std::vector<ParamId>{macro});

        Steinberg::IPlugView* view = instrument.createView(Steinberg::Vst::ViewType::kEditor);
        ASSERT_NE(view, nullptr);
        Steinberg::ViewRect size;
        view->getSize(&size);
        EXPECT_EQ(MacrosOf(instrument, "RES_FILTRE2"), std::vector<ParamId>{macro});
        EXPECT_TRUE(MacrosOf(instrument, "FREQ_FILTRE1").empty()) << "the default did not come back";
        const ParamMappingMgr& macros = instrument.Macros().Manager();
        for (int n = 1; n <= 4; ++n)
        {
            SmartComponent* tab = instrument.Editor().GetBuilder()->FindComponent("Macro Select " + std::to_string(n));
            ASSERT_NE(tab, nullptr);
            EXPECT_EQ(tab->GetText(), macros.mPages[0].mMacroNames.at(std::size_t(n - 1))) << "tab " << n;
        }
        EXPECT_FALSE(macros.mIgnorePageChanges) << "page and controller changes are heard again";
        view->release();
    });
}
