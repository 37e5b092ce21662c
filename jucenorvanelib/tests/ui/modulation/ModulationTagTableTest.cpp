// Every tag of the modulation editors built by the real builder in one description: each builds
// its own class, and ten rebuilds leave no parameter controller behind.

#include "Widgets/Modulation/DestinationEditorWithMatrix.h"
#include "Widgets/Modulation/ModulationDragTarget.h"
#include "Widgets/Modulation/SourceEditorWithMatrix.h"

#include "ui/modulation/ModulationTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <typeinfo>

namespace ModulationTagTable {

using namespace ModulationTest;
using Norvane::JuceNorvaneLib::DeclarativeUI::SmartComponent;

// Puts the tags under one container so that a single build covers them all. A tag's title is t_
// plus the tag spelled exactly, hyphens and underscores included, because the test looks widgets
// up by that sum. The two slot editors are the exception: the shared helpers title them SE and DE,
// the names that destination-editor-name and source-editor-name refer to.
std::string AllTags()
{
    return R"(<draggable_modulation_container title="t_draggable_modulation_container" x="0" y="0" w="600" h="420">)"
           R"(<modulation_drag_source title="t_modulation_drag_source" source-index="1" destination-editor-name="DE">)"
           R"(<modulation_drag_source_display title="t_modulation_drag_source_display"/></modulation_drag_source>)"
           R"(<modulation_drag_dest title="t_modulation_drag_dest" dest-index="0" source-editor-name="SE"/>)"
           R"(<modulation-drag-target title="t_modulation-drag-target"/>)"
           + SourceEditor() + DestinationEditor()
           + R"(<source-editor-with-matrix title="t_source-editor-with-matrix" nb-src="4" nb-dest="3" )"
             R"(src-colors="ff000000,ff111111,ff222222,ff333333"><multiple_params param="Cell0" title="first-amount"/>)"
             R"(</source-editor-with-matrix>)"
             R"(<destination-editor-with-matrix title="t_destination-editor-with-matrix" nb-src="4" nb-dest="3" )"
             R"(dest-names="a,b,c"><multiple_params param="Cell0" title="first-amount"/></destination-editor-with-matrix>)"
             R"(</draggable_modulation_container>)";
}

class ModulationTagTableTest : public ModulationFixture
{
};

TEST_F(ModulationTagTableTest, EveryTagBuildsItsOwnClassAndRebuildsLeaveNothingBehind)
{
    // The argument is a null pointer that only carries a type and is never dereferenced. typeid
    // compares the exact dynamic class, so a subclass of the expected widget fails, where a
    // dynamic_cast would let it through. The null test comes first because typeid on a
    // dereferenced null pointer throws instead of failing the expectation.
    const auto is = [](auto* probe) {
        return [](SmartComponent* c) {
            return c != nullptr && typeid(*c) == typeid(std::remove_pointer_t<decltype(probe)>);
        };
    };
    const std::map<std::string, std::function<bool(SmartComponent*)>> classes = {
        {"draggable_modulation_container", is(static_cast<W::DraggableModulationContainer*>(nullptr))},
        {"modulation_drag_source", is(static_cast<W::ModulationDragSource*>(nullptr))},
        {"modulation_drag_source_display", is(static_cast<W::ModulationDragSourceDisplay*>(nullptr))},
        {"modulation_drag_dest", is(static_cast<W::ModulationDragDestComponent*>(nullptr))},
        {"modulation-drag-target", is(static_cast<W::ModulationDragTargetButton*>(nullptr))},
        {"source-editor-with-matrix", is(static_cast<W::SourceEditorWithMatrix*>(nullptr))},
        {"destination-editor-with-matrix", is(static_cast<W::DestinationEditorWithMatrix*>(nullptr))},
    };
    std::size_t live = 0;
    for (int build = 0; build < 10; ++build)
    {
        // A failed build ends the test here, since the lookups below need the widgets.
        ASSERT_TRUE(Build(AllTags())) << LastError();
        for (const auto& [tag, isClass] : classes)
            EXPECT_TRUE(isClass(Find("t_" + tag))) << tag;
        EXPECT_TRUE(typeid(*Find("SE")) == typeid(W::SourceEditorWithSlots)) << "source-editor-with-slots";
        EXPECT_TRUE(typeid(*Find("DE")) == typeid(W::DestinationEditorWithSlots)) << "destination-editor-with-slots";
        // The baseline is whatever the first build holds, not a fixed number, so a new tag needs
        // no change here. From build 1 on, a rebuild that kept one old entry would show live + 1.
        if (build == 0)
            live = mStore.mLive.size();
        EXPECT_EQ(mStore.mLive.size(), live) << "build " << build;
    }
}

} // namespace ModulationTagTable
