// Tarsel3's MIDI page on its real editor over a running instrument: the assignment list names the
// controls as the host shows them, its parameter menu offers the controls MIDI learn may drive,
// and the controller model is chosen from the models in their fixed order.

#include "RunningInstrumentSupport.h"
#include "MidiMapping/MidiMapping.h"
#include "TextInk.h"

#include "DeclarativeUI/ViewComp.h"
#include "EditorHost/JucedUIBuilder.h"
#include "Widgets/Combobox.h"
#include "Widgets/ISRows.h"
#include "Widgets/MidiLearn/MidiAssignmentCells.h"
#include "Widgets/MidiLearn/MidiAssignmentResultList.h"
#include "Widgets/MidiLearn/NorvaneToolbarMidiConfig.h"
#include "Midi/MidiAssignmentChangeRecord.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace RunningInstrument;
using namespace Norvane::JuceNorvaneLib::DeclarativeUI;
namespace ML = Norvane::JuceNorvaneLib::Widgets::MidiLearn;

class MidiPageOnInstrumentTest : public RunningInstrumentTest
{
protected:
    struct Editor
    {
        std::unique_ptr<ViewComp> root;
        std::unique_ptr<JucedUIBuilder> builder;
        ML::MidiAssignmentResultList* list = nullptr;
    };
    static void Build(BaseController& instrument, Editor& editor)
    {
        const auto file = (std::filesystem::path(sBundle->ResourcesFolder()) / "Tarsel3_gui.xml").string();
        editor.root = std::make_unique<ViewComp>("View");
        editor.root->setSize(1580, 1024);
        editor.builder = std::make_unique<JucedUIBuilder>(instrument.EditorBuild(), editor.root.get(), SShared::Host::Editor);
        editor.builder->mFlags = UIBuilder::kStrictParamNames;
        ASSERT_TRUE(editor.builder->BuildUI(file, "", "", false, nullptr)) << editor.builder->GetLastError();
        editor.list = dynamic_cast<ML::MidiAssignmentResultList*>(editor.builder->FindComponent("MidiAssignmentList"));
        ASSERT_NE(editor.list, nullptr);
    }
    // The amp level learned on controller 20 of channel 1: the index of its row in the list, -1
    // when the list shows none.
    static int AssignLevelTo20(BaseController& instrument, Editor& editor)
    {
        const ParamId level = *instrument.Params().FindParamId(0, "VOLUME_VCA1");
        instrument.Midi().SetMIDICCAssigned(static_cast<std::int32_t>(level), 20, 0, false, false);
        editor.list->FlushPendingRefill();
        const auto& rows = editor.list->GetAssignmentRows();
        const auto row = std::find_if(rows.begin(), rows.end(), [](const auto& r) { return r.controller == 20; });
        return row == rows.end() ? -1 : static_cast<int>(row - rows.begin());
    }
};

// An assignment's row names its control as the host does ("Amp 1 Level"), never by its id
// ("VOLUME_VCA1"); so does the menu of assignable controls beside the list.
TEST_F(MidiPageOnInstrumentTest, TheListAndItsMenuNameTheControlsAsTheHostDoes)
{
    BaseController& instrument = MakeInstance();
    const ParamId level = *instrument.Params().FindParamId(0, "VOLUME_VCA1");
    Editor editor;
    OnMessageThread([&] {
        Build(instrument, editor);
        const int index = AssignLevelTo20(instrument, editor);
        ASSERT_GE(index, 0);
        const auto& model = static_cast<const Norvane::JuceNorvaneLib::Widgets::ISRows&>(*editor.list);
        EXPECT_EQ(model.GetText(index, 2), "Amp 1 Level");
        EXPECT_EQ(model.GetText(index, 0), "1");

        bool offered = false;
        for (const auto& [text, id] : editor.list->AssignableParameters())
        {
            EXPECT_EQ(text.find("VOLUME_VCA1"), std::string::npos) << text;
            offered = offered || (id == static_cast<std::int32_t>(level) && text.find("Amp 1 Level") != std::string::npos);
        }
        EXPECT_TRUE(offered) << "the amp level is not offered to learn";
        editor.builder.reset();
        editor.root.reset();
    });
}

// The controller cell draws its number once, centred under the column's "CC": its ink is one
// run of columns (two digits stand a pixel or two apart), whose middle is the cell's.
TEST_F(MidiPageOnInstrumentTest, TheControllerCellShowsItsNumberOnceCentred)
{
    BaseController& instrument = MakeInstance();
    Editor editor;
    OnMessageThread([&] {
        Build(instrument, editor);
        editor.builder->FindComponent("Page_MIDI")->setVisible(true);
        const int index = AssignLevelTo20(instrument, editor);
        ASSERT_GE(index, 0);
        const auto row = editor.list->GetAssignmentRows().begin() + index;
        ASSERT_NE(row->controllerSelector, nullptr);
        EXPECT_EQ(row->controllerSelector->GetText(), "20");
        const juce::Rectangle<int> cell = row->controllerSelector->getBounds();
        const juce::Image shot = editor.list->createComponentSnapshot(cell, true, 1.0f);
        const std::vector<int> inked = TestSupport::InkedColumns(shot, shot.getPixelAt(2, shot.getHeight() / 2));
        ASSERT_FALSE(inked.empty()) << "the number is drawn";
        EXPECT_EQ(TestSupport::InkRuns(inked), 1) << "ink from x " << inked.front() << " to " << inked.back();
        EXPECT_NEAR((inked.front() + inked.back()) / 2, cell.getWidth() / 2, 8) << "centred under the header";
        editor.builder.reset();
        editor.root.reset();
    });
}

// The controller column reads as the rest of its row: a cell's ground beside its number is the
// row's own (the column was a black slab), so the rows' dividers and hover run through it too.
TEST_F(MidiPageOnInstrumentTest, TheControllerColumnTakesItsRowsGround)
{
    BaseController& instrument = MakeInstance();
    Editor editor;
    OnMessageThread([&] {
        Build(instrument, editor);
        editor.builder->FindComponent("Page_MIDI")->setVisible(true);
        const int index = AssignLevelTo20(instrument, editor);
        ASSERT_GE(index, 0);
        const auto row = editor.list->GetAssignmentRows().begin() + index;
        ASSERT_NE(row->controllerSelector, nullptr);
        ASSERT_NE(row->channelSelector, nullptr);
        const juce::Rectangle<int> cc = row->controllerSelector->getBounds();
        const juce::Rectangle<int> ch = row->channelSelector->getBounds();
        const juce::Image shot = editor.list->createComponentSnapshot(editor.list->getLocalBounds(), true, 1.0f);
        const auto near = [](juce::Colour a, juce::Colour b) {
            return std::abs(a.getRed() - b.getRed()) + std::abs(a.getGreen() - b.getGreen())
                       + std::abs(a.getBlue() - b.getBlue())
                   <= 12;
        };
        // Each line of the row, beside the number (its first pixels) and in the channel's cell.
        for (int y = cc.getY(); y < cc.getBottom(); ++y)
        {
            const juce::Colour inCc = shot.getPixelAt(cc.getX() + 3, y);
            const juce::Colour inCh = shot.getPixelAt(ch.getX() + 3, y);
            EXPECT_TRUE(near(inCc, inCh)) << "line " << y - cc.getY() << " of the row: " << inCc.toString()
                                          << " in the controller's cell, " << inCh.toString() << " in the channel's";
        }
        editor.builder.reset();
        editor.root.reset();
    });
}

// The controller combobox lists the maker's controller models in their fixed order (the generic
// controller first), then the other controllers of the instrument's controllers file.
TEST_F(MidiPageOnInstrumentTest, TheControllerModelsAreListedInTheirFixedOrder)
{
    BaseController& instrument = MakeInstance();
    Editor editor;
    OnMessageThread([&] {
        Build(instrument, editor);
        auto* combobox =
            dynamic_cast<Norvane::JuceNorvaneLib::Widgets::Combobox*>(editor.builder->FindComponent(
                ML::NorvaneToolbarMidiConfig::kControllerCombobox));
        ASSERT_NE(combobox, nullptr);
        std::vector<std::string> shown;
        for (int position = 0; position < 10; ++position)
            shown.push_back(combobox->GetEntryText(position));
        EXPECT_EQ(shown, (std::vector<std::string>{"Generic MIDI Controller", "Tonedeck mk3", "Tonedeck mkII", "Tonedeck",
                                                   "Tonedeck Quenby mk3", "Tonedeck Quenby", "Palmkeys 3",
                                                   "Palmkeys mkII", "Palmkeys", "Pebblepad"}));
        editor.builder.reset();
        editor.root.reset();
    });
}

// Choosing a saved configuration on the toolbar publishes each of its assignments into the
// instrument's assignment record, the parameter the controls' learn marks read.
TEST_F(MidiPageOnInstrumentTest, ChoosingAConfigurationPublishesItsAssignmentsToTheInstrument)
{
    struct Records final : Norvane::WrapperLib::IParamListener
    {
        void OnParamChanged(ParamId, const ParamValue& value, std::int32_t) override
        {
            if (const auto record =
                    Norvane::JuceNorvaneLib::MidiAssignmentChangeRecord::FromBytes(value.GetData(), value.GetLength()))
                published.push_back(*record);
        }
        std::vector<Norvane::JuceNorvaneLib::MidiAssignmentChangeRecord> published;
    };
    BaseController& instrument = MakeInstance();
    const ParamId level = *instrument.Params().FindParamId(0, "VOLUME_VCA1");
    const auto recordId = static_cast<ParamId>(instrument.Midi().GetMidiAssignmentChangedParamId());
    Editor editor;
    Records records;
    OnMessageThread([&] {
        Build(instrument, editor);
        auto* toolbar = dynamic_cast<ML::NorvaneToolbarMidiConfig*>(editor.builder->FindComponent("MidiConfigToolbar"));
        ASSERT_NE(toolbar, nullptr);
        instrument.Midi().SetMIDICCAssigned(static_cast<std::int32_t>(level), 20, 0, false, false);
        toolbar->SaveCurrentConfigAs("Stage");
        instrument.Midi().SetMIDICCAssigned(static_cast<std::int32_t>(level), -1, -1, false, false);
        instrument.Params().AddParamListener(recordId, &records);
        toolbar->SelectMidiConfig({"Stage", false});
        instrument.Params().RemoveParamListenerById(recordId, records);

        EXPECT_TRUE(std::any_of(records.published.begin(), records.published.end(), [&](const auto& record) {
            return record.mParamId == static_cast<std::int32_t>(level) && record.mController == 20 &&
                   record.mChannel == 0;
        })) << records.published.size() << " records, none for the amp level on CC 20";
        EXPECT_EQ(instrument.Midi().GetAssignedParamId(20, 0, 0), static_cast<std::int32_t>(level));
        editor.builder.reset();
        editor.root.reset();
    });
}

} // namespace
