// Every tag of the curve and XY editors built by the real builder in one description: each builds
// its own class, and ten rebuilds leave no parameter controller behind.

#include "Widgets/Curves/BasicCurveEditor.h"
#include "Widgets/Curves/BrowsableVelocityEditor.h"
#include "Widgets/Curves/DeprecatedVelocityCurveEditor.h"
#include "Widgets/Curves/JoystickPath.h"
#include "Widgets/Curves/CurveEditor.h"
#include "Widgets/Curves/ModulationCurve.h"
#include "Widgets/Curves/NoteCurveData.h"
#include "Widgets/Curves/NoteCurveEditor.h"
#include "Widgets/Curves/CurveSmallView.h"
#include "Widgets/Curves/Ribbon.h"
#include "Widgets/Curves/VelocityCurveEditor.h"
#include "Widgets/Curves/VocalFilterXY.h"
#include "Widgets/Curves/XYPad.h"
#include "Widgets/Curves/XYParameterPin.h"

#include "ui/curves/CurvesTestSupport.h"
#include "ui/listsmeters/ListsMetersTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <typeinfo>

namespace CurvesTagTable {

using namespace Norvane::JuceNorvaneLib::Widgets;
using Norvane::JuceNorvaneLib::DeclarativeUI::SmartComponent;

// Builds one description holding all the curve and XY tags and checks what the builder makes of
// it. The fixture stores the parameters that the description names, so both tests can build the
// same text. The first test looks up each component by its title, "t_" plus the tag, checks its
// class and compares the number of live store entries over ten builds. The second rebuilds under
// different slots and instrument names and checks which velocity editor the same tag yields.
const CurvesTest::VelocityParams kVelocity;

// This must stay below kVelocity, whose Xml it calls while being initialised. The full call writes
// 128 indicators, the count and four pairs, 137 children in all; the note curve editor's call
// leaves out the count and the pairs and appends its own two data parameters instead.
const std::string kAllTags = R"(
<xypad title="t_xypad" x="0" y="0" w="100" h="100"><multiple_params title="XYPad X" param="X"/>
  <multiple_params title="XYPad Y" param="Y"/><smartcomponent title="t_xypad Pin" w="10" h="10"/></xypad>
<smartcomponent title="area" x="0" y="0" w="100" h="100"><xyparameterpin title="t_xyparameterpin" w="10" h="10">
  <multiple_params param="X"/><multiple_params param="Y"/></xyparameterpin></smartcomponent>
<curve-small-view title="t_curve-small-view" x="0" y="0" w="100" h="40"><multiple_params title="Curve" param="Curve"/>
</curve-small-view>
<ribbon title="t_ribbon" param="X" image="" x="0" y="0" w="100" h="20"/>
<curve-editor title="t_curve-editor" x="0" y="0" w="100" h="40"><multiple_params title="Curve" param="Curve"/>
</curve-editor>
<basiccurveeditor title="t_basiccurveeditor" x="0" y="0" w="100" h="40"/>
<velocitycurveeditor title="t_velocitycurveeditor" x="0" y="0" w="100" h="40">)" + kVelocity.Xml()
                              + R"(</velocitycurveeditor>
<notecurveeditor title="t_notecurveeditor" x="0" y="0" w="100" h="40" segment-color="ff81c784">)"
                              + kVelocity.Xml(0, false) + R"(<multiple_params param="NGui"/><multiple_params param="NTable"/>
</notecurveeditor>
<modulation-curve title="t_modulation-curve" x="0" y="0" w="100" h="40"><multiple_params param="X"/>
  <multiple_params param="Y"/><multiple_params param="X"/><multiple_params param="Y"/></modulation-curve>
<vocalfilter title="t_vocalfilter" x="0" y="0" w="100" h="40"><multiple_params param="X"/><multiple_params param="Y"/>
</vocalfilter>
<joystick-path title="t_joystick-path" x="0" y="0" w="100" h="100" nb-points="1">
  <multiple_params param="Joy First Point X"/><multiple_params param="Joy First Point Y"/><multiple_params param="Joy Feedback Next Point"/>
  <multiple_params param="Joy Feedback Position In Segment"/></joystick-path>
<browsablevelocityeditor title="t_browsablevelocityeditor" x="0" y="0" w="100" h="52">
  <velocitycurveeditor title="t_browsablevelocityeditor Editor" x="0" y="0" w="100" h="40">)" + kVelocity.Xml()
                              + R"(</velocitycurveeditor>
  <button title="t_browsablevelocityeditor List Button" x="0" y="40" w="100" h="12"/></browsablevelocityeditor>
)";

class CurvesTagTableTest : public ListsMetersTest::StoreBuildFixture
{
protected:
    CurvesTagTableTest()
    {
        AddParam(1, "X", 0.5f);
        AddParam(2, "Y", 0.5f);
        AddParam(3, "Curve", 0.0f);
        // Sixteen zero bytes read as four floats of 0, which meets the small view's minimum of two
        // points.
        mStore.mParams[3].mDataSize = 16;
        mStore.mParams[3].mData = std::vector<std::uint8_t>(16, 0);
        // The velocity parameters take ids 1000 to 1136, clear of the single-digit and low ids
        // used here. A larger mFirst or mMaxPoints moves only the upper range.
        kVelocity.AddTo(mStore);
        AddParam(5, "NGui", 0.0f);
        // The block is written by NoteCurveData itself from a default curve, so it has the layout
        // the editor reads, and its size field is set to match.
        const auto block = NoteCurveData::Write(NoteCurveData::Curve{});
        mStore.mParams[5].mDataSize = NoteCurveData::kGuiBlockSize;
        mStore.mParams[5].mData.assign(block.begin(), block.end());
        AddParam(7, "Joy First Point X", 0.5f);
        AddParam(8, "Joy First Point Y", 0.5f);
        // The list has exactly one entry because the joystick path above has nb-points="1"; an
        // index parameter with another number of values gets the path refused.
        AddParam(9, "Joy Feedback Next Point", 0.0f, {"0"});
        AddParam(10, "Joy Feedback Position In Segment", 0.0f);
        AddParam(6, "NTable", 0.0f);
        mStore.mParams[6].mDataSize = NoteCurveData::kTableSize;
        mStore.mParams[6].mData.assign(NoteCurveData::kTableSize, 0);
    }
};

TEST_F(CurvesTagTableTest, EveryTagBuildsItsOwnClassAndRebuildsLeaveNothingBehind)
{
    // A dynamic_cast also accepts derived classes and turns null into a plain false. The two
    // typeid checks demand the exact class, so a subclass built for those tags would fail; they
    // test for null first because typeid of a dereferenced null pointer throws.
    const std::map<std::string, std::function<bool(SmartComponent*)>> classes = {
        {"xypad", [](SmartComponent* c) { return dynamic_cast<XYPad*>(c) != nullptr; }},
        {"xyparameterpin", [](SmartComponent* c) { return dynamic_cast<XYParameterPin*>(c) != nullptr; }},
        {"curve-small-view", [](SmartComponent* c) { return c != nullptr && typeid(*c) == typeid(CurveSmallView); }},
        {"curve-editor", [](SmartComponent* c) { return dynamic_cast<CurveEditor*>(c) != nullptr; }},
        {"ribbon", [](SmartComponent* c) { return dynamic_cast<Ribbon*>(c) != nullptr; }},
        {"basiccurveeditor", [](SmartComponent* c) { return c != nullptr && typeid(*c) == typeid(BasicCurveEditor); }},
        {"velocitycurveeditor", [](SmartComponent* c) { return dynamic_cast<VelocityCurveEditor*>(c) != nullptr; }},
        {"notecurveeditor", [](SmartComponent* c) { return dynamic_cast<NoteCurveEditor*>(c) != nullptr; }},
        {"modulation-curve", [](SmartComponent* c) { return dynamic_cast<ModulationCurve*>(c) != nullptr; }},
        {"vocalfilter", [](SmartComponent* c) { return dynamic_cast<VocalFilterXY*>(c) != nullptr; }},
        {"joystick-path", [](SmartComponent* c) { return dynamic_cast<JoystickPath*>(c) != nullptr; }},
        {"browsablevelocityeditor",
         [](SmartComponent* c) { return dynamic_cast<BrowsableVelocityEditor*>(c) != nullptr; }},
    };
    // The baseline is taken after the first build, not before it, because a built view holds live
    // entries of its own. Builds 1 to 9 must then match it: a leak of one entry per build would
    // already fail at build 1.
    std::size_t live = 0;
    for (int build = 0; build < 10; ++build)
    {
        ASSERT_TRUE(Build(kAllTags)) << LastError();
        for (const auto& [tag, isClass] : classes)
            EXPECT_TRUE(isClass(Find("t_" + tag))) << tag;
        if (build == 0)
            live = mStore.mLive.size();
        EXPECT_EQ(mStore.mLive.size(), live) << "build " << build;
    }
}

// The velocity editor's tag makes the first-generation editor only in a part's view of the
// instrument made with it; the browsable editor then finds its child.
TEST_F(CurvesTagTableTest, TheVelocityEditorIsFirstGenerationOnlyInTheOldInstrumentsParts)
{
    struct Case
    {
        std::uint32_t slot;
        const char* instrument;
        bool firstGeneration;
    };
    for (const Case& c : {Case{0, "Ostrel", false}, Case{1, "Ostrel", true}, Case{2, "Ostrel", true},
                          Case{1, "Tarsel3", false}, Case{1, "", false}})
    {
        // Slot and instrument name are set before Build because they decide which class the tag
        // creates. The cases need both conditions: slot 0 fails with the right name, and slot 1
        // fails with another name or an empty one.
        mProcessorSlot = c.slot;
        mInstrumentName = c.instrument;
        ASSERT_TRUE(Build(kAllTags)) << LastError();
        SmartComponent* editor = Find("t_velocitycurveeditor");
        EXPECT_EQ(dynamic_cast<DeprecatedVelocityCurveEditor*>(editor) != nullptr, c.firstGeneration)
            << c.slot << " " << c.instrument;
        // Together with the check above this shows that exactly one of the two classes is built,
        // and that neither can pass for the other through inheritance.
        EXPECT_EQ(dynamic_cast<VelocityCurveEditor*>(editor) != nullptr, !c.firstGeneration);
        auto* browsable = Find<BrowsableVelocityEditor>("t_browsablevelocityeditor");
        ASSERT_NE(browsable, nullptr);
        // The nested velocitycurveeditor tag goes through the same choice as the one on its own.
        // With the newer class the browsable editor is still built, but it reports no curve
        // editor, so callers have to expect null here.
        EXPECT_EQ(browsable->GetCurveEditor() != nullptr, c.firstGeneration);
    }
}

} // namespace CurvesTagTable
