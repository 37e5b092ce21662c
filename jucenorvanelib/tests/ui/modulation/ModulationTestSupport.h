/*
 * Generates the markup of a modulation panel as strings and registers the parameters this markup
 * names, so that a test can build real widgets from it. The fixture's constructor fills the store
 * first; a test then passes Panel(), or some of the smaller pieces, to Build and reaches the
 * widgets through SE(), DE(), Dest() and Handle(). Titles and parameter names link the two halves,
 * so a name changed in the markup must change in the fixture too. SetSlot and Value go past the
 * widgets straight to the store, by the ids that Amount and Source compute.
 */
#pragma once

// What the modulation editor tests share: a fixture instrument with a slot routing (five sources,
// four destinations, five slots each) and a matrix routing, and a panel of three source handles,
// four destination knobs, a source editor and a destination editor over the slots, all in one
// drag container.

#include "Widgets/Modulation/DestinationEditorWithSlots.h"
#include "Widgets/Modulation/ModulationDragDest.h"
#include "Widgets/Modulation/ModulationDragSource.h"
#include "Widgets/Modulation/SourceEditorWithSlots.h"

#include "ui/curves/CurvesTestSupport.h"
#include "ui/listsmeters/ListsMetersTestSupport.h"

#include <string>
#include <vector>

namespace ModulationTest {

namespace W = Norvane::JuceNorvaneLib::Widgets;

// SetSlot divides by this count, and the editors' markup repeats it as nb-src="5", with
// nb-dest="4" for the next constant; those literals do not follow a change made here.
constexpr std::uint32_t kNbSrc = 5;
constexpr std::uint32_t kNbDest = 4;
// A destination has ten ids set aside, so at most ten slots fit: an eleventh would make Amount(0,
// 10) = 110, which is already Amount(1, 0).
constexpr std::uint32_t kSlots = 5;
// Slot h of destination d: amount 100 + 10 d + h, source selector 200 + 10 d + h.
constexpr std::uint32_t Amount(std::uint32_t d, std::uint32_t h) { return 100 + 10 * d + h; }
// Slot 3 of destination 2 has amount 123 and source 223. The two ranges stay apart for up to ten
// destinations, since Amount(10, 0) would be 200.
constexpr std::uint32_t Source(std::uint32_t d, std::uint32_t h) { return 200 + 10 * d + h; }
constexpr std::uint32_t kLevel = 50;
constexpr std::uint32_t kModAmount = 60;
// A matrix of 4 sources by 3 destinations: amounts from 1000, side-chain sources from 1100,
// side-chain amounts from 1200; the current source and destination selectors.
constexpr std::uint32_t kCells = 1000, kScCells = 1100, kScAmountCells = 1200, kCurSrc = 1300, kCurDest = 1301;

inline const char* kSourceColours = "ffe53935,ff43a047,ff1e88e5,fffdd835,ff8e24aa";

// The slot parameters' declaration, first slots in role order.
inline std::string SlotParams()
{
    // Yields Amt0, Src0, Amt1, Src1 and so on, eight elements in all. Later slots, such as Amt0_1,
    // are in the store but are not listed here.
    std::string out;
    for (std::uint32_t d = 0; d < kNbDest; ++d)
        out += "<multiple_params param=\"Amt" + std::to_string(d) + "\"/><multiple_params param=\"Src"
               + std::to_string(d) + "\"/>";
    return out;
}

// Titles count from 1, as in "SE Amount 1", while slots count from 0.
inline std::string Knobs(const std::string& editor, int count)
{
    std::string out;
    for (int i = 1; i <= count; ++i)
        out += "<softknob title=\"" + editor + " Amount " + std::to_string(i)
               + "\" param=\"Amt0\" x=\"0\" y=\"0\" w=\"40\" h=\"40\" bg-color=\"ff2a2a2a\"/>";
    return out;
}

inline std::string SourceEditor(const std::string& attributes = "")
{
    // The first literal stops inside src-colors, whose closing quote follows the colours. Extra
    // attributes land in the opening tag, so they must be name="value" pairs that do not repeat
    // one already there.
    return R"(<source-editor-with-slots title="SE" nb-src="5" nb-dest="4" knob-size="40" margin="4" w="300" h="200" )"
           R"(space-between-knobs="4" src-colors=")"
           + std::string(kSourceColours) + "\" " + attributes + ">" + SlotParams()
           + R"(<smartcomponent title="SE Background" x="0" y="0" w="300" h="200" bg-color="ff202428">)"
           + Knobs("SE", 5) + "</smartcomponent></source-editor-with-slots>";
}

inline std::string DestinationRows()
{
    // Rows start at y 4, 28, 52 and 76. The last ends at 98, inside the editor's height of 104, so
    // a fifth would not fit.
    std::string out;
    for (int r = 1; r <= 4; ++r)
    {
        const std::string p = "DE Dest " + std::to_string(r) + " ";
        out += "<smartcomponent title=\"" + p + "Container\" x=\"4\" y=\"" + std::to_string(4 + 24 * (r - 1))
               + "\" w=\"152\" h=\"22\" bg-color=\"ff30343a\"><smartcomponent title=\"" + p
               + "Text\" x=\"2\" y=\"2\" w=\"60\" h=\"18\" text-color=\"ffffffff\"/><softbar title=\"" + p
               + "Amount\" param=\"Amt0\" horizontal=\"1\" x=\"66\" y=\"4\" w=\"80\" h=\"14\" bg-color=\"ff202020\" "
                 "fg-color=\"ff40a0ff\"/></smartcomponent>";
    }
    return out;
}

inline std::string DestinationEditor(const std::string& attributes = "")
{
    return R"(<destination-editor-with-slots title="DE" nb-src="5" nb-dest="4" dest-names="Cutoff,Reso,Drive,Pan" )"
           R"(source-editor-name="SE" x="0" y="0" w="160" h="104" bg-color="ff202428" )"
           + attributes + ">" + SlotParams() + DestinationRows() + "</destination-editor-with-slots>";
}

inline std::string Handles()
{
    // Sources 0 to 2 get a handle, at x 10, 60 and 110; sources 3 and 4 are known to the editors
    // but have no handle here.
    std::string out;
    for (int s = 0; s < 3; ++s)
        out += "<modulation_drag_source title=\"Handle" + std::to_string(s) + "\" source-index=\"" + std::to_string(s)
               + "\" destination-editor-name=\"DE\" x=\"" + std::to_string(10 + 50 * s)
               + "\" y=\"10\" w=\"40\" h=\"20\" bg-color=\"ff505860\"/>";
    return out;
}

// Destination d at (10 + 60 d, 200), 50 x 50, holding a modulation knob.
inline std::string Destinations(int count = 4)
{
    // The knobs share the Level and ModAmount parameters; dest-index is what tells the
    // destinations apart.
    std::string out;
    for (int d = 0; d < count; ++d)
        out += "<modulation_drag_dest title=\"Dest" + std::to_string(d) + "\" dest-index=\"" + std::to_string(d)
               + "\" source-editor-name=\"SE\" x=\"" + std::to_string(10 + 60 * d)
               + "\" y=\"200\" w=\"50\" h=\"50\"><softknob title=\"Knob" + std::to_string(d)
               + "\" type=\"modulation\" param=\"Level\" x=\"5\" y=\"5\" w=\"40\" h=\"40\" bg-color=\"ff303030\">"
                 "<multiple_params param=\"ModAmount\" title=\"mod-amount\"/></softknob></modulation_drag_dest>";
    return out;
}

inline std::string Panel(const std::string& sourceEditorAttributes = "")
{
    return R"(<draggable_modulation_container title="Root" x="0" y="0" w="600" h="420" bg-color="ff181818">)"
           + Handles() + Destinations() + SourceEditor(sourceEditorAttributes) + DestinationEditor()
           + "</draggable_modulation_container>";
}

class ModulationFixture : public ListsMetersTest::StoreBuildFixture
{
protected:
    // Registers the parameters at construction, so their names are in place before a test builds a
    // description.
    ModulationFixture()
    {
        for (std::uint32_t d = 0; d < kNbDest; ++d)
            for (std::uint32_t h = 0; h < kSlots; ++h)
            {
                // The first slot takes the bare name and later ones a suffix: for destination 2,
                // slot 0 is Amt2 (id 120) and slot 3 is Amt2_3 (id 123).
                AddParam(Amount(d, h), "Amt" + std::to_string(d) + (h ? "_" + std::to_string(h) : ""), 0.5f);
                AddParam(Source(d, h), "Src" + std::to_string(d) + (h ? "_" + std::to_string(h) : ""), 0.0f,
                         {"None", "Lfo1", "Lfo2", "Env1", "Env2", "Rnd"});
            }
        AddParam(kLevel, "Level", 0.3f);
        AddParam(kModAmount, "ModAmount", 0.5f);
        // Twelve is 4 sources by 3 destinations. The id ranges are 100 apart, which is the most
        // cells they could hold without overlapping.
        for (std::uint32_t c = 0; c < 12; ++c)
        {
            AddParam(kCells + c, "Cell" + std::to_string(c), 0.5f);
            AddParam(kScCells + c, "ScCell" + std::to_string(c), 0.0f, {"None", "S0", "S1", "S2", "S3"});
            AddParam(kScAmountCells + c, "ScAmt" + std::to_string(c), 0.5f);
        }
        AddParam(kCurSrc, "CurSrc", 0.0f, {"None", "S0", "S1", "S2", "S3"});
        AddParam(kCurDest, "CurDest", 0.0f, {"None", "D0", "D1", "D2"});
    }
    float Value(std::uint32_t id) { return mStore.mParams[id].mValue; }
    // Puts source s (or none, -1) with amount into slot h of destination d.
    void SetSlot(std::uint32_t d, std::uint32_t h, int s, float amount)
    {
        // Spreads the selector's six entries over 0 to 1: -1 gives 0 (None), source 0 gives 0.2
        // (Lfo1) and source 4 gives 1 (Rnd). Both fields are assigned directly, with no
        // notification sent from here.
        mStore.mParams[Source(d, h)].mValue = static_cast<float>(s + 1) / static_cast<float>(kNbSrc);
        mStore.mParams[Amount(d, h)].mValue = amount;
    }
    // This accessor and the three below dereference the lookup's result, so call them only after a
    // build whose description holds that title.
    W::SourceEditorWithSlots& SE() { return *Find<W::SourceEditorWithSlots>("SE"); }
    W::DestinationEditorWithSlots& DE() { return *Find<W::DestinationEditorWithSlots>("DE"); }
    W::ModulationDragDestComponent& Dest(int d) { return *Find<W::ModulationDragDestComponent>("Dest" + std::to_string(d)); }
    W::ModulationDragSource& Handle(int s) { return *Find<W::ModulationDragSource>("Handle" + std::to_string(s)); }

    CurvesTest::CountingUndo mUndo;
};

} // namespace ModulationTest
