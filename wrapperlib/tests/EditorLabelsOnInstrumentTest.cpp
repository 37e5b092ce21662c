// The editor's labels as the built description lays them out on a running instrument, page by
// page: every label is drawn at 9 px or more, inside its own bounds, whole or cut with an ellipsis
// (and then named whole by its tooltip, which the value line shows on hover), no two labels of a page
// overlap and no label lies over a control; every list shows each of its values whole or cut with an
// ellipsis. The module panels of each page use the page: they cover it but for the margins and the
// gaps between them, none overlaps another and none lies outside the page, and each is as tall as
// what it holds. Cables hang clear of the labels under their row, and those of a first patch lie
// over no panel but the two they join.

#include "DeclarativeUI/Builder/PagesBuiltWhenShown.h"
#include "RunningInstrumentSupport.h"

#include "EditorLayoutSupport.h"
#include "FactorySounds.h"
#include "GalleryPageSupport.h"

#include "Actions/TabbedGroup.h"
#include "DeclarativeUI/IParameterController.h"
#include "DeclarativeUI/IViewControlled.h"
#include "DeclarativeUI/ViewComp.h"
#include "EditorHost/JucedUIBuilder.h"
#include "Module/EditorLayoutReport.h"
#include "Widgets/CablesKeyboards/CableInput.h"
#include "Widgets/CablesKeyboards/CableJack.h"
#include "Widgets/CablesKeyboards/CableManager.h"
#include "Widgets/CablesKeyboards/SimulatedCable.h"
#include "Widgets/CablesKeyboards/ModuleManager.h"
#include "Widgets/CablesKeyboards/ModuleSlotSelector.h"
#include "Widgets/ButtonBase.h"
#include "Widgets/Combobox.h"
#include "Widgets/TextBox.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

namespace {

using namespace RunningInstrument;
using namespace Norvane::JuceNorvaneLib::DeclarativeUI;
namespace W = Norvane::JuceNorvaneLib::Widgets;
namespace EditorLayoutReport = Norvane::WrapperLib::EditorLayoutReport;
using TestSupport::EditorLayout;
using TestSupport::LabelProblem;
using TestSupport::LayoutLabel;
using TestSupport::LayoutPanel;

class EditorLabelsOnInstrumentTest : public RunningInstrumentTest
{
protected:
    struct BuiltEditor
    {
        std::unique_ptr<ViewComp> root;
        std::unique_ptr<JucedUIBuilder> builder;
        Norvane::JuceNorvaneLib::TabbedGroup* pages = nullptr;
    };
    struct EditorBuild
    {
        bool strictParamNames = false;
    };

    // The shipped editor built on the message thread; `pages` stays null, with the failure
    // recorded, when the description does not build.
    static BuiltEditor BuildShippedEditor(BaseController& instrument, EditorBuild options)
    {
        BuiltEditor editor;
        editor.root = std::make_unique<ViewComp>("View");
        editor.builder = std::make_unique<JucedUIBuilder>(instrument.EditorBuild(), editor.root.get(), SShared::Host::Editor);
        if (options.strictParamNames)
            editor.builder->mFlags = UIBuilder::kStrictParamNames;
        const std::string gui = (std::filesystem::path(sBundle->ResourcesFolder()) / "Tarsel3_gui.xml").string();
        if (!editor.builder->BuildUI(gui, "", "", false, nullptr))
        {
            ADD_FAILURE() << editor.builder->GetLastError();
            return editor;
        }
        editor.pages = dynamic_cast<Norvane::JuceNorvaneLib::TabbedGroup*>(editor.builder->FindAction("Pages"));
        return editor;
    }
    static BuiltEditor BuildShippedEditor(BaseController& instrument)
    {
        return BuildShippedEditor(instrument, EditorBuild{});
    }

    struct Label
    {
        const SmartComponent* component;
        juce::Rectangle<int> bounds; // in the root's coordinates
    };

    static bool Shows(const juce::Component& component, const juce::Component& root)
    {
        for (const juce::Component* c = &component; c != nullptr && c != &root; c = c->getParentComponent())
            if (!c->isVisible())
                return false;
        return true;
    }
    // The controls (widgets bound to parameters) that show, in the root's coordinates.
    static std::vector<Label> ShownControls(juce::Component& root)
    {
        std::vector<Label> controls;
        std::function<void(juce::Component&)> walk = [&](juce::Component& component) {
            if (!component.isVisible() && &component != &root)
                return;
            // The patch and its racks are controls that hold pages and panels, not controls on them.
            const bool holder = dynamic_cast<const W::CableManager*>(&component) != nullptr
                                || dynamic_cast<const W::ModuleManager*>(&component) != nullptr;
            if (const auto* smart = dynamic_cast<const SmartComponent*>(&component);
                smart != nullptr && !holder && dynamic_cast<const IViewControlled*>(&component) != nullptr && &component != &root)
            {
                controls.push_back({smart, root.getLocalArea(component.getParentComponent(), component.getBounds())});
            }
            for (juce::Component* child : component.getChildren())
                walk(*child);
        };
        walk(root);
        return controls;
    }
};

TEST_F(EditorLabelsOnInstrumentTest, EveryLabelOfEveryPageIsReadableAndNoTwoOverlap)
{
    BaseController& instrument = MakeInstance();
    OnMessageThread([&] {
        BuiltEditor editor = BuildShippedEditor(instrument, {.strictParamNames = true});
        ASSERT_NE(editor.pages, nullptr);
        std::unique_ptr<ViewComp>& root = editor.root;
        std::unique_ptr<JucedUIBuilder>& builder = editor.builder;
        Norvane::JuceNorvaneLib::TabbedGroup* const pages = editor.pages;
        int cut = 0;
        int walked = 0;
        for (int page = 0; page < static_cast<int>(pages->GetEntries().size()); ++page)
        {
            pages->SetActivePage(page, true);
            const EditorLayout layout = EditorLayout::FromText(EditorLayoutReport::Text(*root));
            SCOPED_TRACE("page " + std::to_string(page + 1) + " of " + std::to_string(static_cast<int>(pages->GetEntries().size())));
            EXPECT_GT(layout.mLabels.size(), 5u);
            for (const LayoutLabel& label : layout.mLabels)
            {
                ++walked;
                EXPECT_EQ(LabelProblem(label), "") << label.Name();
                cut += label.IsCut() ? 1 : 0;
                if (label.IsCut() && std::getenv("TARSEL_LIST_CUT_LABELS") != nullptr)
                    std::printf("cut: %s\n", label.Name().c_str());
            }
            for (const std::string& overlap : LabelOverlaps(layout))
                ADD_FAILURE() << "labels overlap: " << overlap;
            const std::vector<EditorLayoutReport::ShownLabel> labels = EditorLayoutReport::ShownLabels(*root);
            for (const Label& control : ShownControls(*root))
                for (const EditorLayoutReport::ShownLabel& label : labels)
                    // A rack or a patch holds its labels.
                    EXPECT_FALSE(!control.component->isParentOf(label.mComponent) && label.mShown.intersects(control.bounds))
                        << dynamic_cast<const SmartComponent&>(*label.mComponent).GetTitle() << " " << label.mShown.toString()
                        << " over " << control.component->GetTitle() << " " << control.bounds.toString();
            // The rack's slot strips name their modules whole.
            std::function<void(juce::Component&)> strips = [&](juce::Component& c) {
                if (auto* strip = dynamic_cast<W::ModuleSlotSelector*>(&c); strip != nullptr && Shows(c, *root))
                {
                    EXPECT_LT(juce::Font(11.0f).getStringWidthFloat(strip->GetText()), static_cast<float>(strip->getWidth()) - 20.0f)
                        << strip->GetText();
                }
                for (juce::Component* child : c.getChildren())
                    strips(*child);
            };
            strips(*root);
        }
        EXPECT_GT(walked, 800) << "the labels of every page";
        // Most labels fit whole; the few that are cut show whole on hover.
        EXPECT_LT(cut, 40);
        // Every value of every list either fits its list or is cut with an ellipsis.
        std::function<void(juce::Component&)> lists = [&](juce::Component& c) {
            if (auto* list = dynamic_cast<W::Combobox*>(&c))
                if (IParameterController* controller = list->GetParameterControllerAt(0); controller != nullptr)
                    for (const std::string& value : controller->GetValueNames())
                    {
                        const juce::Font font = list->GetTextPart().GetFont();
                        EXPECT_TRUE(font.getStringWidthFloat(juce::String::fromUTF8(value.c_str()))
                                            <= static_cast<float>(list->getWidth()) - 2.0f
                                        || list->GetTextPart().GetEllipsize())
                            << list->GetTitle() << " cuts \"" << value << "\" without an ellipsis";
                    }
            for (juce::Component* child : c.getChildren())
                lists(*child);
        };
        lists(*root);
        builder.reset();
        root.reset();
    });
}

// The racks hold more modules than positions (seven oscillators in four, sixteen mixers in eight):
// the modules out of the rack are reached through a position's strip, whose menu brings one into that
// position. Each module, brought into the first position as that menu does, has readable labels apart
// from the others' and its panel inside the page, as the walk over the pages judges those it finds.
TEST_F(EditorLabelsOnInstrumentTest, EveryModuleOutOfARackBroughtIntoItHasReadableLabelsApart)
{
    BaseController& instrument = MakeInstance();
    OnMessageThread([&] {
        BuiltEditor editor = BuildShippedEditor(instrument, {.strictParamNames = true});
        ASSERT_NE(editor.pages, nullptr);
        ViewComp& root = *editor.root;
        int brought = 0;
        for (int page = 0; page < static_cast<int>(editor.pages->GetEntries().size()); ++page)
        {
            editor.pages->SetActivePage(page, true);
            std::vector<W::ModuleManager*> racks;
            std::function<void(juce::Component&)> find = [&](juce::Component& c) {
                if (auto* rack = dynamic_cast<W::ModuleManager*>(&c); rack != nullptr && Shows(c, root))
                    racks.push_back(rack);
                for (juce::Component* child : c.getChildren())
                    find(*child);
            };
            find(root);
            for (W::ModuleManager* rack : racks)
            {
                std::vector<int> outOfTheRack;
                for (int m = 0; m < rack->GetModuleCount(); ++m)
                    if (!rack->GetModule(m)->isVisible())
                        outOfTheRack.push_back(m);
                for (const int m : outOfTheRack)
                {
                    SCOPED_TRACE(rack->GetTitle() + ": " + rack->GetModule(m)->GetTitle());
                    const std::string before = rack->GetSelector(0)->GetText();
                    rack->ApplySlotChoice(0, m + 1);
                    ASSERT_TRUE(Shows(*rack->GetModule(m), root)) << "the module did not come into the rack";
                    ++brought;
                    const EditorLayout layout = EditorLayout::FromText(EditorLayoutReport::Text(root));
                    const juce::Component& module = *rack->GetModule(m);
                    const juce::Rectangle<int> area = root.getLocalArea(module.getParentComponent(), module.getBounds());
                    int its = 0;
                    for (const LayoutLabel& label : layout.mLabels)
                    {
                        EXPECT_EQ(LabelProblem(label), "") << label.Name();
                        its += area.contains(label.mShown) ? 1 : 0;
                    }
                    for (const std::string& overlap : LabelOverlaps(layout))
                        ADD_FAILURE() << "labels overlap: " << overlap;
                    for (const std::string& fault : PanelFaults(layout))
                        ADD_FAILURE() << "panels: " << fault;
                    const auto slot = std::find_if(layout.mSlots.begin(), layout.mSlots.end(), [&](const auto& s) {
                        return s.mRack == rack->GetTitle() && s.mPosition == 0;
                    });
                    ASSERT_NE(slot, layout.mSlots.end()) << "the report has no strip of the first position";
                    EXPECT_NE(slot->mModule, before) << "the strip still names the module the choice displaced";
                    EXPECT_GT(its, 5) << "the walk found few of the module's labels";
                }
            }
        }
        // Three oscillators and eight mixers wait out of the racks of a fresh instrument.
        EXPECT_EQ(brought, 11);
        editor.builder.reset();
        editor.root.reset();
    });
}

// The share of the page no panel covers. A page laid out to use its space leaves only its 6-px
// margins and the 6-px gaps between its panels: 3 to 5 % of a page of four to eight columns in one to
// four rows. One column of four that ends a quarter of the page's height early leaves 6 % more, which
// the limit does not let through.
double UncoveredShare(const EditorLayout& found)
{
    juce::RectangleList<int> covered;
    for (const LayoutPanel& panel : found.mPanels)
        covered.add(panel.mBounds.getIntersection(found.mPageBounds));
    std::int64_t area = 0;
    for (const juce::Rectangle<int>& part : covered)
        area += static_cast<std::int64_t>(part.getWidth()) * part.getHeight();
    const double page = static_cast<double>(found.mPageBounds.getWidth()) * found.mPageBounds.getHeight();
    return 1.0 - static_cast<double>(area) / page;
}

constexpr double kMostUncovered = 0.07;

// The module panels that show, racks' panels included, and how far the lowest of each one's
// children ends above its foot: the band it leaves empty there.
std::vector<std::pair<std::string, int>> ShownPanelFootBands(juce::Component& root)
{
    std::vector<std::pair<std::string, int>> bands;
    std::function<void(juce::Component&)> walk = [&](juce::Component& component) {
        if (!component.isVisible() && &component != &root)
            return;
        const auto* smart = dynamic_cast<const SmartComponent*>(&component);
        const std::string title = smart != nullptr ? smart->GetTitle() : std::string();
        if (EditorLayoutReport::IsPanel(title) && title.rfind("Rack_", 0) != 0)
        {
            int lowest = 0;
            for (const juce::Component* child : component.getChildren())
                if (child->isVisible())
                    lowest = std::max(lowest, child->getBottom());
            bands.emplace_back(title, component.getHeight() - lowest);
            return;
        }
        for (juce::Component* child : component.getChildren())
            walk(*child);
    };
    walk(root);
    return bands;
}

// A panel's last row keeps the few pixels under it that every row has; a panel stretched to fill its
// column without growing what it holds shows a band as tall as a row of jacks (33 px) or more.
constexpr int kWidestFootBand = 24;

TEST_F(EditorLabelsOnInstrumentTest, ThePanelsOfEveryPageCoverItInsideItsBoundsWithoutOverlapping)
{
    BaseController& instrument = MakeInstance();
    OnMessageThread([&] {
        BuiltEditor editor = BuildShippedEditor(instrument);
        ASSERT_NE(editor.pages, nullptr);
        std::unique_ptr<ViewComp>& root = editor.root;
        std::unique_ptr<JucedUIBuilder>& builder = editor.builder;
        Norvane::JuceNorvaneLib::TabbedGroup* const pages = editor.pages;
        int paged = 0;
        for (int page = 0; page < static_cast<int>(pages->GetEntries().size()); ++page)
        {
            pages->SetActivePage(page, true);
            const EditorLayout found = EditorLayout::FromText(EditorLayoutReport::Text(*root));
            // The browser and the MIDI page hold no module panels.
            if (found.mPanels.empty())
                continue;
            ++paged;
            SCOPED_TRACE("page " + std::to_string(page + 1));
            ASSERT_FALSE(found.mPageBounds.isEmpty());
            for (const std::string& fault : PanelFaults(found))
                ADD_FAILURE() << "panels: " << fault;
            const double uncovered = UncoveredShare(found);
            EXPECT_LT(uncovered, kMostUncovered) << static_cast<int>(uncovered * 1000.0) / 10.0 << " % of the page "
                                                 << found.mPageBounds.toString() << " is empty";
            for (const auto& [title, band] : ShownPanelFootBands(*root))
                EXPECT_LE(band, kWidestFootBand) << title << " leaves " << band << " px empty at its foot";
            // The page as the software renderer draws it, beside the test program, to be looked at.
            UiTest::WriteGalleryPage(UiTest::RenderSnapshot(*root), "gallery-tarsel3-page-" + std::to_string(page + 1) + ".png");
            if (std::getenv("TARSEL_LIST_CUT_LABELS") != nullptr)
                std::printf("page %d: %.1f %% empty\n", page + 1, uncovered * 100.0);
        }
        // The rack's five pages and the envelopes.
        EXPECT_EQ(paged, 6);
        builder.reset();
        root.reset();
    });
}

// The patch's cable manager, the first inside the root; null for none.
const W::CableManager* FindPatch(juce::Component& root)
{
    if (auto* manager = dynamic_cast<const W::CableManager*>(&root))
        return manager;
    for (juce::Component* child : root.getChildren())
        if (const W::CableManager* found = FindPatch(*child))
            return found;
    return nullptr;
}

// The jacks of a page that show, by the panel that holds them, in that panel's coordinates.
std::map<const juce::Component*, std::vector<juce::Rectangle<int>>> ShownJacksByPanel(juce::Component& root)
{
    std::map<const juce::Component*, std::vector<juce::Rectangle<int>>> jacks;
    std::function<void(juce::Component&)> walk = [&](juce::Component& component) {
        if (!component.isVisible() && &component != &root)
            return;
        if (dynamic_cast<const W::CableJack*>(&component) != nullptr && component.getParentComponent() != nullptr)
            jacks[component.getParentComponent()].push_back(component.getBounds());
        for (juce::Component* child : component.getChildren())
            walk(*child);
    };
    walk(root);
    return jacks;
}

// Where a cable between two points comes to rest under the patch's physics: its lowest point.
double LowestPointAtRest(const W::Physics& physics, juce::Point<int> from, juce::Point<int> to)
{
    W::SimulatedCable cable("sag", &physics, from.x, from.y, to.x, to.y);
    // The patch's 25-ms ticks, for at most five minutes of the cable's time.
    std::int64_t now = 0;
    for (int tick = 0; tick < 12000 && !cable.IsAtRest(); ++tick)
        cable.StepPhysics(now += 25);
    double lowest = std::max(from.y, to.y);
    for (const W::CablePoint& point : cable.GetPoints())
        lowest = std::max(lowest, point.y);
    return lowest;
}

constexpr int kLeastJackRow = 33;

// A cable between two jacks of one row of a panel hangs, at rest, above the labels of the panel's
// next row (the patch's gravity and the rows' height are chosen together), and the rows of jacks of a
// panel are at least 33 px apart.
TEST_F(EditorLabelsOnInstrumentTest, ACableWithinARowOfJacksHangsAboveTheNextRowsLabels)
{
    BaseController& instrument = MakeInstance();
    OnMessageThread([&] {
        BuiltEditor editor = BuildShippedEditor(instrument);
        ASSERT_NE(editor.pages, nullptr);
        std::unique_ptr<ViewComp>& root = editor.root;
        std::unique_ptr<JucedUIBuilder>& builder = editor.builder;
        Norvane::JuceNorvaneLib::TabbedGroup* const pages = editor.pages;
        const W::CableManager* patch = FindPatch(*root);
        ASSERT_NE(patch, nullptr);
        int rows = 0;
        for (int page = 0; page < static_cast<int>(pages->GetEntries().size()); ++page)
        {
            pages->SetActivePage(page, true);
            SCOPED_TRACE("page " + std::to_string(page + 1));
            for (const auto& [panel, jacks] : ShownJacksByPanel(*root))
            {
                const std::string panelTitle =
                    dynamic_cast<const SmartComponent*>(panel) != nullptr ? dynamic_cast<const SmartComponent*>(panel)->GetTitle() : "";
                // The rows by the height of their jacks' centres: the leftmost and rightmost jack of each.
                std::map<int, std::pair<juce::Point<int>, juce::Point<int>>> byRow;
                for (const juce::Rectangle<int>& jack : jacks)
                {
                    const juce::Point<int> centre = jack.getCentre();
                    auto [row, added] = byRow.try_emplace(centre.y, centre, centre);
                    if (centre.x < row->second.first.x)
                        row->second.first = centre;
                    if (centre.x > row->second.second.x)
                        row->second.second = centre;
                }
                for (auto row = byRow.begin(); row != byRow.end(); ++row)
                {
                    if (const auto next = std::next(row); next != byRow.end())
                    {
                        EXPECT_GE(next->first - row->first, kLeastJackRow)
                            << panelTitle << ": jack rows at " << row->first << " and " << next->first;
                    }
                    const auto [left, right] = row->second;
                    if (left == right)
                        continue;
                    ++rows;
                    const double lowest = LowestPointAtRest(patch->GetPhysics(), left, right);
                    for (const juce::Component* child : panel->getChildren())
                    {
                        const auto* label = dynamic_cast<const SmartComponent*>(child);
                        if (label == nullptr || typeid(*label) != typeid(SmartComponent) || !child->isVisible()
                            || child->getY() <= row->first || child->getRight() <= left.x || child->getX() >= right.x)
                            continue;
                        EXPECT_LT(lowest, child->getY())
                            << panelTitle << ": the cable from " << left.toString() << " to " << right.toString()
                            << " hangs to " << lowest << ", over " << label->GetTitle() << " at "
                            << child->getBounds().toString();
                    }
                }
            }
        }
        // Rows with two jacks or more on the rack's pages.
        EXPECT_GT(rows, 20);
        builder.reset();
        root.reset();
    });
}

// No two jacks of a panel share a label: an input and an output of one name say which is which
// ("Low-Pass In", "Low-Pass Out"; "In 1", "Out 1"), and the outputs named after no module of the
// panel read "Output" (the filter bank's is the engine's "Filter 4"). Nor does a jack share its
// label with a switch or a list of its panel: a sequencer step's "Set" switch and its "Set In"
// trigger (a knob and the jack that modulates it keep one name: "FM 1" over both).
TEST_F(EditorLabelsOnInstrumentTest, NoTwoJacksOfAPanelShareALabel)
{
    BaseController& instrument = MakeInstance();
    OnMessageThread([&] {
        BuiltEditor editor = BuildShippedEditor(instrument);
        ASSERT_NE(editor.pages, nullptr);
        int panels = 0;
        std::map<std::string, std::vector<std::string>> labelsOf;
        std::function<void(juce::Component&)> walk = [&](juce::Component& c) {
            // A page not shown yet is made as showing it would make it.
            Norvane::JuceNorvaneLib::DeclarativeUI::PagesBuiltWhenShown::BuildIfPending(c);
            const auto* smart = dynamic_cast<const SmartComponent*>(&c);
            if (smart != nullptr && smart->GetTitle().rfind("Panel_", 0) == 0)
            {
                ++panels;
                std::map<std::string, int> seen;
                // The labels of the panel's switches and lists, by their controls' kinds.
                std::map<std::string, std::string> switched;
                for (const juce::Component* child : c.getChildren())
                {
                    const auto* control = dynamic_cast<const SmartComponent*>(child);
                    if (control == nullptr || control->GetTitle().rfind("Ctl_", 0) != 0)
                        continue;
                    const bool switchOrList = dynamic_cast<const W::ButtonBase*>(child) != nullptr
                                              || dynamic_cast<const W::Combobox*>(child) != nullptr;
                    const std::string name = control->GetTitle().substr(4);
                    if (const auto* label = dynamic_cast<const SmartComponent*>(smart->FindChild("Label_" + name, false, 1));
                        label != nullptr && switchOrList)
                        switched[label->GetTextPart().GetText()] = control->GetTitle();
                }
                for (const juce::Component* child : c.getChildren())
                    if (const auto* label = dynamic_cast<const SmartComponent*>(child);
                        label != nullptr && label->GetTitle().rfind("PatchLabel_", 0) == 0)
                    {
                        const std::string text = label->GetTextPart().GetText();
                        labelsOf[smart->GetTitle()].push_back(text);
                        EXPECT_EQ(++seen[text], 1) << smart->GetTitle() << " has two jacks labelled \"" << text << "\"";
                        EXPECT_EQ(switched.count(text), 0u)
                            << smart->GetTitle() << ": a jack and " << switched[text] << " are both \"" << text << "\"";
                    }
            }
            // A page made adds cables to the patch view above it: the children as they were.
            for (juce::Component* child : juce::Array<juce::Component*>(c.getChildren()))
                walk(*child);
        };
        walk(*editor.root);
        EXPECT_GT(panels, 50);
        using Labels = std::vector<std::string>;
        const auto has = [&](const std::string& panel, const std::string& text) {
            const Labels& labels = labelsOf[panel];
            return std::find(labels.begin(), labels.end(), text) != labels.end();
        };
        for (const auto& [panel, text] : std::vector<std::pair<std::string, std::string>>{
                 {"Panel_Noise", "Low-Pass In"}, {"Panel_Noise", "Low-Pass Out"}, {"Panel_Trigger_Delay", "In 1"},
                 {"Panel_Trigger_Delay", "Out 2"}, {"Panel_Filter_Bank", "Output"}, {"Panel_Formant", "Output"},
                 {"Panel_Seq_Step_1", "Set In"}, {"Panel_Sequencer", "Start In"}, {"Panel_Sequencer", "Stop In"}})
            EXPECT_TRUE(has(panel, text)) << panel << " has no jack labelled \"" << text << "\"";
        EXPECT_FALSE(has("Panel_Filter_Bank", "Filter 4")) << "the bank is no fourth filter";
        editor.builder.reset();
        editor.root.reset();
    });
}

// The centre of the jack a panel labels so, in the root's coordinates; (-1, -1) when it has none.
juce::Point<int> JackCentre(juce::Component& root, const juce::Component& panel, const std::string& label)
{
    for (const juce::Component* child : panel.getChildren())
    {
        const auto* text = dynamic_cast<const SmartComponent*>(child);
        if (text == nullptr || text->GetTitle().rfind("PatchLabel_", 0) != 0 || text->GetTextPart().GetText() != label)
            continue;
        // PatchLabel_In_105 names the jack "Patch In 105".
        std::string jack = text->GetTitle().substr(std::string("PatchLabel_").size());
        jack = "Patch " + jack.replace(jack.find('_'), 1, " ");
        for (const juce::Component* other : panel.getChildren())
            if (const auto* smart = dynamic_cast<const SmartComponent*>(other); smart != nullptr && smart->GetTitle() == jack)
                return root.getLocalArea(&panel, other->getBounds()).getCentre();
    }
    return {-1, -1};
}

// A cable of the patch between two jacks, each named by its panel and its label.
struct PatchCable
{
    const char* fromPanel;
    const char* fromJack;
    const char* toPanel;
    const char* toJack;
    std::string Name() const { return std::string(fromPanel) + " " + fromJack + " to " + toPanel + " " + toJack; }
};

struct HungCable
{
    std::unique_ptr<W::SimulatedCable> mCable; // null, with the failure recorded, when it could not hang
    juce::Point<int> mFrom;
    juce::Point<int> mTo;
};

// A cable hung between two points and stepped with the patch's 25-ms ticks until it rests, for at
// most five minutes of its time; null, with the failure recorded, when it never rests.
std::unique_ptr<W::SimulatedCable> HangBetween(const W::Physics& physics, juce::Point<int> from, juce::Point<int> to)
{
    auto simulated = std::make_unique<W::SimulatedCable>("hung", &physics, from.x, from.y, to.x, to.y);
    std::int64_t now = 0;
    for (int tick = 0; tick < 12000 && !simulated->IsAtRest(); ++tick)
        simulated->StepPhysics(now += 25);
    if (!simulated->IsAtRest())
    {
        ADD_FAILURE() << "the cable never rests";
        return nullptr;
    }
    return simulated;
}

// The cable hung between its jacks' centres (in the root's coordinates) and stepped with the
// patch's 25-ms ticks until it rests, for at most five minutes of its time.
HungCable HangAtRest(juce::Component& root, JucedUIBuilder& builder, const W::CableManager& patch, const PatchCable& cable)
{
    HungCable hung;
    const juce::Component* from = builder.FindComponent(cable.fromPanel);
    const juce::Component* to = builder.FindComponent(cable.toPanel);
    if (from == nullptr || to == nullptr)
    {
        ADD_FAILURE() << "no panel " << (from == nullptr ? cable.fromPanel : cable.toPanel);
        return hung;
    }
    hung.mFrom = JackCentre(root, *from, cable.fromJack);
    hung.mTo = JackCentre(root, *to, cable.toJack);
    if (hung.mFrom.x < 0 || hung.mTo.x < 0)
    {
        ADD_FAILURE() << "no jack " << (hung.mFrom.x < 0 ? cable.fromJack : cable.toJack);
        return hung;
    }
    hung.mCable = HangBetween(patch.GetPhysics(), hung.mFrom, hung.mTo);
    return hung;
}

// The cables of a first patch (an oscillator through the first filter into the first amp, the
// keyboard's gate to both amps' envelopes) hang, at rest under the patch's physics, over no panel but
// the two they join: the sound flows from a panel into the one beside it, and the voice, whose gate
// both amps take, stands between them.
TEST_F(EditorLabelsOnInstrumentTest, TheCablesOfAFirstPatchLieOverNoPanelButTheirEnds)
{
    BaseController& instrument = MakeInstance();
    OnMessageThread([&] {
        BuiltEditor editor = BuildShippedEditor(instrument);
        ASSERT_NE(editor.pages, nullptr);
        std::unique_ptr<ViewComp>& root = editor.root;
        std::unique_ptr<JucedUIBuilder>& builder = editor.builder;
        Norvane::JuceNorvaneLib::TabbedGroup* const pages = editor.pages;
        pages->SetActivePage(0, true);
        const W::CableManager* patch = FindPatch(*root);
        ASSERT_NE(patch, nullptr);
        const EditorLayout found = EditorLayout::FromText(EditorLayoutReport::Text(*root));
        for (const PatchCable& cable : {PatchCable{"Panel_Osc_1", "Ramp", "Panel_Filter_1", "Audio"},
                                        PatchCable{"Panel_Filter_1", "Filter 1", "Panel_Amp_1", "Audio"},
                                        PatchCable{"Panel_Voice", "Keyboard Gate", "Panel_Amp_1", "Envelope Trigger"},
                                        PatchCable{"Panel_Voice", "Keyboard Gate", "Panel_Amp_2", "Envelope Trigger"}})
        {
            SCOPED_TRACE(cable.Name());
            const HungCable hung = HangAtRest(*root, *builder, *patch, cable);
            ASSERT_NE(hung.mCable, nullptr);
            for (const LayoutPanel& panel : found.mPanels)
            {
                if (panel.mTitle == cable.fromPanel || panel.mTitle == cable.toPanel)
                    continue;
                int over = 0;
                for (const W::CablePoint& point : hung.mCable->GetPoints())
                    over += panel.mBounds.contains(static_cast<int>(point.x), static_cast<int>(point.y)) ? 1 : 0;
                EXPECT_EQ(over, 0) << "the cable lies over " << panel.mTitle << " " << panel.mBounds.toString();
            }
        }
        builder.reset();
        root.reset();
    });
}

// Where a label's text draws, in the root's coordinates, cut to what its parents let show.
juce::Rectangle<float> InkOf(juce::Component& root, const EditorLayoutReport::ShownLabel& shown)
{
    const auto& label = dynamic_cast<const SmartComponent&>(*shown.mComponent);
    juce::GlyphArrangement glyphs;
    label.GetTextPart().BuildGlyphs(glyphs, label.GetTextPart().GetText(), true);
    if (glyphs.getNumGlyphs() == 0)
        return {};
    const juce::Rectangle<float> ink = glyphs.getBoundingBox(0, -1, true);
    return root.getLocalArea(shown.mComponent, ink).getIntersection(shown.mShown.toFloat());
}

// Whether a cable at rest passes over an area, in the root's coordinates.
bool Crosses(const W::SimulatedCable& cable, juce::Rectangle<float> area)
{
    const std::vector<W::CablePoint>& points = cable.GetPoints();
    for (std::size_t i = 1; i < points.size(); ++i)
    {
        const juce::Line<float> link(static_cast<float>(points[i - 1].x), static_cast<float>(points[i - 1].y),
                                     static_cast<float>(points[i].x), static_cast<float>(points[i].y));
        if (area.intersects(link))
            return true;
    }
    return false;
}

// The labels whose text a cable at rest between two jacks crosses, but the jacks' own labels, which
// stand over them: each as its title, its text and where its ink is.
std::vector<std::string> CrossedLabels(juce::Component& root, const std::vector<EditorLayoutReport::ShownLabel>& labels,
                                       const W::SimulatedCable& cable, juce::Point<int> a, juce::Point<int> b)
{
    std::vector<std::string> crossed;
    for (const EditorLayoutReport::ShownLabel& shown : labels)
    {
        const auto& label = dynamic_cast<const SmartComponent&>(*shown.mComponent);
        const juce::Rectangle<float> ink = InkOf(root, shown);
        const auto over = [&](juce::Point<int> jack) {
            const juce::Point<float> centre = ink.getCentre();
            return std::abs(centre.x - static_cast<float>(jack.x)) < 4.0f && centre.y < static_cast<float>(jack.y)
                   && centre.y > static_cast<float>(jack.y) - 40.0f;
        };
        if (ink.isEmpty() || over(a) || over(b) || !Crosses(cable, ink))
            continue;
        crossed.push_back(label.GetTitle() + " \"" + label.GetTextPart().GetText() + "\" at " + ink.toString().toStdString());
    }
    return crossed;
}

// The cables of the patch every factory sound starts from (an oscillator through the first filter
// into the first amp, the keyboard's gate on the amp's envelope), hung at rest under the patch's
// physics, cross the text of no label but those of the jacks they end on (a cable reaches its jack
// through its label): a musician reads every name and value around them.
TEST_F(EditorLabelsOnInstrumentTest, TheCablesOfTheFactorysBasePatchCrossTheTextOfNoLabelButTheirJacks)
{
    BaseController& instrument = MakeInstance();
    OnMessageThread([&] {
        BuiltEditor editor = BuildShippedEditor(instrument);
        ASSERT_NE(editor.pages, nullptr);
        juce::Component& root = *editor.root;
        editor.pages->SetActivePage(0, true);
        const W::CableManager* patch = FindPatch(root);
        ASSERT_NE(patch, nullptr);
        const std::vector<EditorLayoutReport::ShownLabel> labels = EditorLayoutReport::ShownLabels(root);
        for (const PatchCable& cable : {PatchCable{"Panel_Osc_1", "Ramp", "Panel_Filter_1", "Audio"},
                                        PatchCable{"Panel_Filter_1", "Filter 1", "Panel_Amp_1", "Audio"},
                                        PatchCable{"Panel_Voice", "Keyboard Gate", "Panel_Amp_1", "Envelope Trigger"}})
        {
            SCOPED_TRACE(cable.Name());
            const HungCable hung = HangAtRest(root, *editor.builder, *patch, cable);
            ASSERT_NE(hung.mCable, nullptr);
            const juce::Point<int> a = hung.mFrom;
            const juce::Point<int> b = hung.mTo;
            for (const std::string& crossed : CrossedLabels(root, labels, *hung.mCable, a, b))
                ADD_FAILURE() << "the cable crosses " << crossed;
        }
        editor.builder.reset();
        editor.root.reset();
    });
}

// The cables of every factory sound, as the editor draws them on each page of the rack and hung at
// rest under the patch's physics, cross no control (a knob, switch, list, field or another jack)
// and no label's text but those of the jacks they end on: the patch reads around them. (Warm Pad's
// keyboard gate ran across the whole voice panel into the second amp.)
TEST_F(EditorLabelsOnInstrumentTest, TheCablesOfEveryFactorySoundCrossNoControlNorLabelButTheirJacks)
{
    BaseController& instrument = MakeInstance();
    BuiltEditor editor = OnMessageThread([&] { return BuildShippedEditor(instrument); });
    ASSERT_NE(editor.pages, nullptr);
    int cables = 0;
    for (const std::filesystem::path& sound : TestSupport::FactorySounds())
    {
        SCOPED_TRACE(sound.filename().string());
        LoadFile(instrument, sound);
        OnMessageThread([&] {
            // The traces of the test's thread are not the message thread's.
            SCOPED_TRACE(sound.filename().string());
            juce::Component& root = *editor.root;
            const W::CableManager* patch = FindPatch(root);
            ASSERT_NE(patch, nullptr);
            for (int page = 0; page < static_cast<int>(editor.pages->GetEntries().size()); ++page)
            {
                editor.pages->SetActivePage(page, true);
                if (!Shows(*patch, root))
                    continue;
                SCOPED_TRACE("page " + std::to_string(page + 1));
                const std::vector<Label> controls = ShownControls(root);
                const std::vector<EditorLayoutReport::ShownLabel> labels = EditorLayoutReport::ShownLabels(root);
                for (int position = 0; position < patch->GetSettings().mNbInputs; ++position)
                {
                    const W::CableInput* input = patch->GetBoundInput(position);
                    const W::SimulatedCable* drawn = patch->GetCable(position);
                    if (input == nullptr || drawn == nullptr || patch->GetDrawnIndex(position) < 0
                        || !drawn->GetStyle().isVisible())
                        continue;
                    ++cables;
                    const auto end = [&](const W::CablePoint& p) {
                        return root.getLocalPoint(patch, juce::Point<double>(p.x, p.y).roundToInt());
                    };
                    const juce::Point<int> a = end(drawn->GetPoints().front());
                    const juce::Point<int> b = end(drawn->GetPoints().back());
                    SCOPED_TRACE("the cable into " + input->GetTitle() + " from " + a.toString().toStdString() + " to "
                                 + b.toString().toStdString());
                    const std::unique_ptr<W::SimulatedCable> hung = HangBetween(patch->GetPhysics(), a, b);
                    ASSERT_NE(hung, nullptr);
                    for (const Label& control : controls)
                    {
                        // Its own two jacks.
                        if (control.bounds.contains(a) || control.bounds.contains(b))
                            continue;
                        if (Crosses(*hung, control.bounds.reduced(1).toFloat()))
                            ADD_FAILURE() << "it crosses " << control.component->GetTitle() << " at "
                                          << control.bounds.toString();
                    }
                    for (const std::string& crossed : CrossedLabels(root, labels, *hung, a, b))
                        ADD_FAILURE() << "it crosses " << crossed;
                }
            }
        });
    }
    EXPECT_GT(cables, 26 * 3) << "every sound's cables are judged";
    OnMessageThread([&] {
        editor.builder.reset();
        editor.root.reset();
    });
}

// The details' comment box wraps: the longest comment of the factory bank shows whole in it
// (one line cut a comment at the panel's edge).
TEST_F(EditorLabelsOnInstrumentTest, TheLongestFactoryCommentShowsWholeInTheDetailsBox)
{
    BaseController& instrument = MakeInstance();
    OnMessageThread([&] {
        BuiltEditor editor = BuildShippedEditor(instrument);
        ASSERT_NE(editor.pages, nullptr);
        W::TextBox* comment = nullptr;
        std::function<void(juce::Component&)> find = [&](juce::Component& c) {
            // A page not shown yet is made as showing it would make it.
            Norvane::JuceNorvaneLib::DeclarativeUI::PagesBuiltWhenShown::BuildIfPending(c);
            if (auto* box = dynamic_cast<W::TextBox*>(&c); box != nullptr && c.getName() == "Preset Comment")
                comment = box;
            // A page made adds cables to the patch view above it: the children as they were.
            for (juce::Component* child : juce::Array<juce::Component*>(c.getChildren()))
                find(*child);
        };
        find(*editor.root);
        ASSERT_NE(comment, nullptr) << "the description has no \"Preset Comment\" box";
        juce::TextEditor& text = comment->GetEditor();
        text.setText("Two sines a fifth and an octave apart multiplied by the ring modulator, ringing out slowly.",
                     juce::dontSendNotification);
        EXPECT_TRUE(text.isMultiLine());
        // Wrapped, it is never wider than the box: what counts is whether its lines fit.
        const int roomHigh = text.getHeight() - text.getBorder().getTopAndBottom() - text.getTopIndent();
        EXPECT_LE(text.getTextHeight(), roomHigh) << "taller than its box";
    });
}

} // namespace
