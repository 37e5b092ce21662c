// The modulation editors' gallery, written beside the test program as gallery-modulation.png:
// the source editor over a destination (five knobs in two rows), the same during a drag with the
// tried modulation lit and the others dimmed, the destination editor under a handle with the
// destination knobs lit, and a matrix source editor with a side-chain knob and a tinted drop zone;
// handles, destinations and a drag target in both states in every panel.

#include "Widgets/Modulation/ModulationDragTarget.h"
#include "Widgets/Modulation/SidechainDropZone.h"
#include "Widgets/Modulation/SourceEditorWithMatrix.h"
#include "Widgets/Sliders/views/SoftKnob.h"
#include "ui/GalleryPageSupport.h"

#include "ui/UiTestHarness.h"
#include "ui/modulation/ModulationTestSupport.h"

#include <gtest/gtest.h>

namespace ModulationGalleryTests {

using namespace ModulationTest;
using ListsMetersTest::MouseOn;
using Norvane::JuceNorvaneLib::Widgets::IModulationEditor;

class ModulationGalleryTest : public ModulationFixture
{
protected:
    juce::Image Shot() { return UiTest::RenderSnapshot(*Find("Root")); }
};

TEST_F(ModulationGalleryTest, TheGalleryShowsEveryEditorInEachState)
{
    for (std::uint32_t h = 0; h < 5; ++h)
        SetSlot(0, h, static_cast<int>(h), 0.55f + 0.08f * static_cast<float>(h));
    SetSlot(2, 0, 1, 0.8f);
    const std::string target = R"(<modulation-drag-target title="Off" x="180" y="10" w="20" h="20" bg-color="ff404040"/>)"
                               R"(<modulation-drag-target title="On" x="210" y="10" w="20" h="20" bg-color="ff404040"/>)";
    auto panel = [&](const std::string& extra) {
        std::string p = Panel();
        return p.insert(p.rfind("</draggable_modulation_container>"), target + extra);
    };
    std::vector<juce::Image> shots;

    // 1: the source editor over destination 0.
    ASSERT_TRUE(Build(panel(""))) << LastError();
    Find<W::ModulationDragTargetButton>("On")->SetToggleState(true);
    Dest(0).GroupMouseEnter(MouseOn(Dest(0)));
    SE().timerCallback(IModulationEditor::kShowTimer);
    ASSERT_TRUE(SE().isVisible());
    shots.push_back(Shot());
    auto& third = *SE().GetAmountKnobs()[2];
    const juce::Point<int> ring = Find("Root")->getLocalPoint(&third, juce::Point<int>(third.getWidth() / 2, 2));
    const juce::Colour knob = shots.back().getPixelAt(ring.x, ring.y);
    EXPECT_GT(knob.getBlue(), 150) << "the third source's blue: " << knob.toString();

    // 2: a drag of source 2 onto destination 2: the trial lit, the other modulation dimmed.
    auto& handle = Handle(2);
    handle.mouseDrag(MouseOn(handle));
    handle.timerCallback(W::ModulationDragSource::kDragStartTimer);
    const juce::DragAndDropTarget::SourceDetails drag(juce::var(), &handle, {});
    Dest(0).GroupMouseExit(MouseOn(Dest(0)));
    Dest(2).itemDragEnter(drag);
    shots.push_back(Shot());
    const auto& dimmed = *SE().GetAmountKnobs()[0];
    EXPECT_EQ(dimmed.GetForeground().GetColour().getAlpha(), 0x33) << "the other modulation is dimmed";
    EXPECT_EQ(SE().GetAmountKnobs()[1]->GetForeground().GetColour(), juce::Colour(0xff1e88e5u));
    Dest(2).itemDragExit(drag);
    handle.OnDragEnded();

    // 3: the destination editor under handle 1, destination knobs 0 and 2 lit in green.
    Handle(1).mouseEnter(MouseOn(Handle(1)));
    Handle(1).GroupMouseEnter(MouseOn(Handle(1)));
    DE().timerCallback(IModulationEditor::kShowTimer);
    ASSERT_TRUE(DE().isVisible());
    shots.push_back(Shot());

    // 4: a matrix source editor with a side-chain and a drop zone tinted by the dragged source.
    ASSERT_TRUE(Build(R"(<smartcomponent title="Root" x="0" y="0" w="600" h="420" bg-color="ff181818">)" + target
                      + R"(<source-editor-with-matrix title="SM" nb-src="4" nb-dest="3" knob-size="40" w="300" h="200" margin="4" )"
                        R"(space-between-knobs="4" sidechain-knob-size="20" src-colors="ffe53935,ff43a047,ff1e88e5,fffdd835">)"
                        R"(<multiple_params param="Cell0" title="first-amount"/><multiple_params param="ScCell0" title="first-sidechain"/>)"
                        R"(<multiple_params param="ScAmt0" title="first-sidechain-amount"/>)"
                        R"(<smartcomponent title="SM Background" x="0" y="0" w="300" h="200" bg-color="ff202428">)"
                      + Knobs("SM", 2)
                      + R"(<softknob title="SM Sidechain 1" param="Cell0" w="20" h="20" bg-color="ff2a2a2a"/>)"
                        R"(<softknob title="SM Sidechain 2" param="Cell0" w="20" h="20" bg-color="ff2a2a2a"/>)"
                        R"(</smartcomponent></source-editor-with-matrix><modulation_drag_source title="H" source-index="3" x="10" y="10" )"
                        R"(w="40" h="20" bg-color="ff505860"/></smartcomponent>)"))
        << LastError();
    mStore.mParams[kCells + 0 + 1 * 4].mValue = 0.8f;
    mStore.mParams[kCells + 2 + 1 * 4].mValue = 0.7f;
    mStore.mParams[kScCells + 0 + 1 * 4].mValue = 2.0f / 4.0f;
    mStore.mParams[kScAmountCells + 0 + 1 * 4].mValue = 0.8f;
    auto& sm = *Find<W::SourceEditorWithMatrix>("SM");
    struct Owner final : IModulationEditor::OwnerComp
    {
        bool IsOwnerHovered() const override { return true; }
        int GetIndex() const override { return 1; }
        juce::Rectangle<int> GetBoundsInEditorParent(const juce::Component&) const override { return {100, 20, 60, 20}; }
        juce::Component* GetComponent() override { return nullptr; }
    } owner;
    sm.Attach(owner);
    sm.mDragOver = true;
    sm.mDraggedSource = 3;
    sm.UpdateContent();
    ASSERT_TRUE(sm.isVisible());
    ASSERT_EQ(sm.GetEntries().size(), 2u);
    EXPECT_TRUE(sm.GetSidechainKnobs()[0]->isVisible()) << "the first modulation's side-chain";
    auto& zone = *sm.GetDropZones()[1];
    EXPECT_TRUE(zone.isVisible()) << "the zone of the modulation without side-chain";
    zone.itemDragEnter(juce::DragAndDropTarget::SourceDetails(juce::var(), Find("H"), {}));
    shots.push_back(Shot());
    zone.itemDragExit(juce::DragAndDropTarget::SourceDetails(juce::var(), Find("H"), {}));

    juce::Image gallery(juce::Image::ARGB, 1200, 840, true);
    {
        juce::Graphics g(gallery);
        for (std::size_t i = 0; i < shots.size(); ++i)
            g.drawImageAt(shots[i], static_cast<int>(i % 2) * 600, static_cast<int>(i / 2) * 420);
    }
    UiTest::WriteGalleryPage(gallery, "gallery-modulation.png");
}

} // namespace ModulationGalleryTests
