// The parameter-bound text box on a parameter store: how a value becomes text and a typed text a
// value, for discrete and data parameters, and the parameters it refuses.

#include "ExceptionText.h"
#include "MidiTestSupport.h"
#include "ParamBindingTestSupport.h"
#include "TextBoxTestSupport.h"
#include "UiTestHarness.h"

#include "DeclarativeUI/MidiAssignable.h"
#include "Midi/MidiAssignmentChangeRecord.h"
#include "Widgets/TextBoxControlled.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using Norvane::JuceNorvaneLib::Widgets::TextBox;
using Norvane::JuceNorvaneLib::Widgets::TextBoxControlled;
using namespace UiTest;
using Bytes = std::vector<std::uint8_t>;

constexpr std::uint32_t kParam = 3;
using Gestures = std::vector<std::pair<std::uint32_t, bool>>;

// Turns the outcome of work into a string, so that one EXPECT_EQ covers both a missing refusal and
// a wrong message. Only CException is caught; another exception type passes through and fails the
// test.
template <class Work>
std::string ExceptionText(Work work)
{
    try
    {
        work();
    }
    catch (const Norvane::CException& e)
    {
        return Norvane::JuceNorvaneLib::Testing::MessageOf(e);
    }
    return "no exception";
}

class TextBoxControlledTest : public UiFixture
{
protected:
    // Put the parameter into mStore before calling this: the box is bound to kParam as it is
    // built, and the tests read its text right away. The box receives the address of mStore, so it
    // must not outlive the fixture.
    std::unique_ptr<TextBoxControlled> MakeBox(std::int32_t dataType, int offset = 0)
    {
        TextBox::STextBoxAttribute record = EditableRecord(dataType);
        record.mDiscreteOffset = offset;
        auto box = std::make_unique<TextBoxControlled>("box", record, &mStore, kParam);
        box->setSize(200, 30);
        return box;
    }

    // The value is normalised over count - 1 steps: with 5 items, 0.5 stands for index 2. This
    // replaces the stored parameter directly and announces nothing to a box that already exists.
    void Discrete(int count, float value)
    {
        StoredParam p = NamedParam("P", value, 0.0f);
        for (int i = 0; i < count; ++i)
            p.mItems.push_back(std::to_string(i));
        mStore.mParams[kParam] = p;
    }

    void Data(Bytes bytes)
    {
        StoredParam p = NamedParam("D", 0.0f, 0.0f);
        // The size is read before the move below, which leaves bytes with unspecified contents.
        p.mDataSize = static_cast<std::uint32_t>(bytes.size());
        p.mData = std::move(bytes);
        mStore.mParams[kParam] = p;
    }

    // Selecting first makes the typed text replace the old one instead of adding to it. Messages
    // are drained before Return, so that the typing has been handled, and again after it, so that
    // the checks see the finished edit.
    static void Enter(TextBox& box, const std::string& text)
    {
        SelectAll(box);
        TypeText(box, text);
        DrainMessages();
        PressReturn(box);
        DrainMessages();
    }

    ParamStore mStore;
};

// Five values shown from 1 to 5: typed numbers past either end take the nearest value, and the
// text shows the value held.
TEST_F(TextBoxControlledTest, ADiscreteParameterTakesTheTypedIndexWithinItsRange)
{
    // Index 2 of 0 to 4, plus the offset 1, is shown as 3.
    Discrete(5, 0.5f);
    auto box = MakeBox(TextBox::Dec, 1);
    EXPECT_EQ(box->GetText(), "3");
    struct Case
    {
        std::string typed;
        float value;
        std::string shown;
    };
    // The offset is taken off before the range is applied: "4" is index 3, so 3 / 4 = 0.75; "9" is
    // index 8, held at 4 and shown as 5; "0" is index -1, held at 0 and shown as 1. The cases
    // share one box, so each starts from the value the last one left.
    const std::vector<Case> cases = {{"4", 0.75f, "4"}, {"9", 1.0f, "5"}, {"0", 0.0f, "1"}, {"2", 0.25f, "2"}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.typed);
        Enter(*box, c.typed);
        EXPECT_FLOAT_EQ(mStore.mParams[kParam].mValue, c.value);
        EXPECT_EQ(box->GetText(), c.shown);
        EXPECT_FALSE(box->IsGestureOpen()) << "Return ends the edit";
    }
}

TEST_F(TextBoxControlledTest, RefusedOrEmptyInputLeavesTheValue)
{
    Discrete(5, 0.5f);
    auto box = MakeBox(TextBox::Dec, 1);
    // Drops whatever was recorded so far, so that the checks count only what the typing writes.
    mStore.mWrites.clear();
    Enter(*box, "xyz");
    EXPECT_TRUE(mStore.mWrites.empty()) << "the filter refused every key";
    SelectAll(*box);
    // Backspace on the selected text empties the editor. No Return follows, so the old value must
    // come back from the keystroke's own handling.
    PressKey(*box, juce::KeyPress(juce::KeyPress::backspaceKey));
    DrainMessages();
    EXPECT_TRUE(mStore.mWrites.empty()) << "an empty text writes nothing";
    EXPECT_EQ(box->GetText(), "3") << "and shows the value again";
    EXPECT_FLOAT_EQ(mStore.mParams[kParam].mValue, 0.5f);
}

TEST_F(TextBoxControlledTest, HostChangesReachTheTextInHexWithTheOffset)
{
    Discrete(20, 0.0f);
    auto box = MakeBox(TextBox::Hex, 2);
    EXPECT_EQ(box->GetText(), "0x2");
    // Half of the 19 steps is 9.5, which rounds up to index 10; with the offset that is 12, or
    // 0xc.
    mStore.SetFromHost(kParam, 0.5f);
    EXPECT_EQ(box->GetText(), "0xc") << "index 10 plus 2";
    // A single value leaves count - 1 = 0 steps, so a typed 7 has to end at index 0 and value 0
    // without a division by zero.
    Discrete(1, 0.0f);
    auto single = MakeBox(TextBox::Dec);
    Enter(*single, "7");
    EXPECT_FLOAT_EQ(mStore.mParams[kParam].mValue, 0.0f);
    EXPECT_EQ(single->GetText(), "0");
}

TEST_F(TextBoxControlledTest, DataParametersHoldTheTextOrItsNumberFittedToTheirSize)
{
    struct Case
    {
        const char* what;
        std::int32_t dataType;
        Bytes initial;
        std::string shownFirst;
        std::string typed;
        Bytes stored;
        std::string shown;
    };
    // Numbers are stored with the low byte first: {1, 2, 3, 4} reads as 0x04030201 and is shown
    // without the leading zero. 70000 is 0x11170; two bytes keep 0x1170, which reads back as 4464.
    // A short string is filled up with zeros, a long one is cut to the parameter's size.
    const std::vector<Case> cases = {
        {"hex, 4 bytes", TextBox::Hex, {1, 2, 3, 4}, "0x4030201", "10", {0x10, 0, 0, 0}, "0x10"},
        {"dec, 2 bytes: the low bytes", TextBox::Dec, {0, 0}, "0", "70000", {0x70, 0x11}, "4464"},
        {"dec, 4 bytes", TextBox::Dec, {9, 0, 0, 0}, "9", "256", {0, 1, 0, 0}, "256"},
        {"string, 8 bytes", TextBox::String, Bytes(8, 0), "", "abc", {'a', 'b', 'c', 0, 0, 0, 0, 0}, "abc"},
        {"string cut to 2 bytes", TextBox::String, Bytes(2, 0), "", "abc", {'a', 'b'}, "ab"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Data(c.initial);
        auto box = MakeBox(c.dataType);
        EXPECT_EQ(box->GetText(), c.shownFirst);
        Enter(*box, c.typed);
        EXPECT_EQ(mStore.mParams[kParam].mData, c.stored);
        EXPECT_EQ(box->GetText(), c.shown);
    }
}

TEST_F(TextBoxControlledTest, AnEmptyDataValueShowsTheEmptyTextWhileNotEditing)
{
    // Four zero bytes read as an empty string, although the parameter's size is not zero.
    Data(Bytes(4, 0));
    TextBox::STextBoxAttribute record = EditableRecord(TextBox::String);
    record.mForceEmptyText = true;
    record.mEmptyText = "none";
    TextBoxControlled box("box", record, &mStore, kParam);
    EXPECT_EQ(box.GetText(), "none");
}

// An ellipsized box shows a shortened name; a click puts the whole text back for editing. That
// text must be the parameter's latest, also after the host changed it: a click alone never
// changes the parameter.
TEST_F(TextBoxControlledTest, AClickOnAnEllipsizedBoxKeepsTheValueTheHostGave)
{
    using Norvane::JuceNorvaneLib::DeclarativeUI::AttributeValue;
    const std::string first = "a first rather long name";
    const std::string second = "a second name, longer than the box";
    Data(Bytes(first.begin(), first.end()));
    // Data() set the size to the 24 bytes of the first name; the second has 34 and needs the
    // larger size.
    mStore.mParams[kParam].mDataSize = 64;
    auto box = MakeBox(TextBox::String);
    box->setSize(80, 30);
    // The qualified call takes the attribute map of the NDrawable base, not the one the box itself
    // returns.
    box->NDrawable::GetAttributesMap().GetAttributeAccessor("ellipsize").setter(*box, AttributeValue(true));
    // The bytes are changed behind the box's back; Announce then reports the change, as after a
    // change by the host.
    mStore.mParams[kParam].mData.assign(second.begin(), second.end());
    mStore.Announce(kParam);
    ASSERT_EQ(box->GetText(), second);
    EXPECT_EQ(box->GetFullText(), second);

    mStore.mDataWrites.clear();
    box->mouseDown(box->MakeSyntheticMouseEvent());
    DrainMessages();
    EXPECT_TRUE(mStore.mDataWrites.empty()) << "the click wrote the parameter";
    EXPECT_EQ(box->GetText(), second);
    EXPECT_EQ(mStore.mParams[kParam].mData, Bytes(second.begin(), second.end()));
}

TEST_F(TextBoxControlledTest, ParametersThatCannotBeShownAreRefused)
{
    // Without items or a data size the parameter is neither discrete nor data.
    mStore.mParams[kParam] = NamedParam("Continuous", 0.5f, 0.0f);
    EXPECT_EQ(ExceptionText([&] { MakeBox(TextBox::Dec); }), "box: TextBox parameter must be data or discrete.");
    Discrete(4, 0.0f);
    EXPECT_EQ(ExceptionText([&] { MakeBox(TextBox::String); }),
              "box: TextBox with discrete param must have data-type=\"dec\" or data-type=\"hex\".");
}

// Typing opens one edit; Return, a focus loss nobody validates, and a box destroyed mid-edit each
// end it.
TEST_F(TextBoxControlledTest, EveryEditThatBeginsEnds)
{
    // With 5 values and no offset, the typed 3 is 3 / 4 = 0.75.
    Discrete(5, 0.0f);
    auto box = MakeBox(TextBox::Dec);
    Enter(*box, "3");
    EXPECT_EQ(mStore.mGestures, (Gestures{{kParam, true}, {kParam, false}})) << "Return";
    EXPECT_FLOAT_EQ(mStore.mParams[kParam].mValue, 0.75f);

    mStore.mGestures.clear();
    SelectAll(*box);
    TypeText(*box, "4");
    DrainMessages();
    EXPECT_TRUE(box->IsGestureOpen());
    // Called directly, because the box is in no window and has no real focus to lose.
    box->textEditorFocusLost(box->GetEditor());
    EXPECT_FALSE(box->IsGestureOpen());
    EXPECT_EQ(mStore.mGestures, (Gestures{{kParam, true}, {kParam, false}})) << "focus lost";

    mStore.mGestures.clear();
    SelectAll(*box);
    TypeText(*box, "1");
    DrainMessages();
    // The edit is still open here, so destroying the box has to end it; otherwise the store would
    // be left with a gesture that began and never ended.
    box.reset();
    EXPECT_EQ(mStore.mGestures, (Gestures{{kParam, true}, {kParam, false}})) << "destroyed";
}

// In MIDI learn the bound box is tinted over its body like every bound control: red once a
// controller is assigned to its parameter, blue-violet before; nothing outside learn mode.
TEST_F(TextBoxControlledTest, MidiLearnTintsTheBoxByItsAssignment)
{
    using Norvane::JuceNorvaneLib::DeclarativeUI::MidiAssignable;
    MidiTestSupport::TestMidiManager manager;
    // Set before the box is built, so that the store already has its manager when the box binds to
    // it.
    mStore.mMidiManager = &manager;
    Discrete(5, 0.0f);
    auto box = MakeBox(TextBox::Dec);
    MidiAssignable& marking = *box->GetMidiAssignable(0);
    const juce::Colour body = juce::Colours::black;
    // The point lies halfway down the 200 by 30 box, at a spot where the first check finds the
    // bare body colour, so any later difference there comes from the tint.
    const auto pixel = [&] { return RenderSnapshot(*box).getPixelAt(150, 15); };
    EXPECT_TRUE(PixelIs(RenderSnapshot(*box), 150, 15, body, 2));

    marking.OnLearnModeChanged(1.0f);
    EXPECT_TRUE(PixelIs(RenderSnapshot(*box), 150, 15, body.overlaidWith(MidiAssignable::UnassignedColour()), 2))
        << pixel().toString();
    Norvane::JuceNorvaneLib::MidiAssignmentChangeRecord record;
    record.mParamId = static_cast<std::int32_t>(kParam);
    record.mController = 74;
    record.mChannel = 0;
    // The change goes straight to the marking, with the box's own parameter id in the record, not
    // by way of the manager.
    marking.OnAssignmentChanged(record, kParam);
    EXPECT_TRUE(PixelIs(RenderSnapshot(*box), 150, 15, body.overlaidWith(MidiAssignable::AssignedColour()), 2))
        << pixel().toString();

    marking.OnLearnModeChanged(0.0f);
    EXPECT_TRUE(PixelIs(RenderSnapshot(*box), 150, 15, body, 2)) << pixel().toString();
    // The manager is local while mStore belongs to the fixture: the box goes first, then the
    // store's pointer is cleared, before the manager is destroyed. The marking reference is dead
    // from here on.
    box.reset();
    mStore.mMidiManager = nullptr;
}

} // namespace
