// A combobox bound to a cable input of the running instrument through the editor's controller
// maker: a choice from its menu is one host gesture, one undo step and reaches the engine (the
// amplifier's input is patched and the voice sounds); host automation moves the shown source.

#include "RunningInstrumentSupport.h"

#include "EditorHost/EditorParamControllerGenerator.h"
#include "HostValues/UndoSystem.h"
#include "Widgets/Combobox.h"

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace RunningInstrument;
using Norvane::JuceNorvaneLib::Widgets::Combobox;

// Records the edit calls in order and passes the edits to the host that plays them back.
class GestureRecorder : public Steinberg::Vst::IComponentHandler
{
public:
    // The host is held by reference and has to outlive the recorder. The recorder sits between
    // controller and host only while it is set as the component handler.
    explicit GestureRecorder(EditingHost& host) : mHost(host) {}

    Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID iid, void** obj) override
    {
        // The macro returns from the method itself on a match, so the lines after the two macros
        // are reached only for an interface the recorder does not have.
        QUERY_INTERFACE(iid, obj, Steinberg::FUnknown::iid, Steinberg::Vst::IComponentHandler)
        QUERY_INTERFACE(iid, obj, Steinberg::Vst::IComponentHandler::iid, Steinberg::Vst::IComponentHandler)
        *obj = nullptr;
        return Steinberg::kNoInterface;
    }
    // The count stays at 1 because the recorder lives on the test's stack: a release by the
    // controller must not delete it.
    Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
    Steinberg::uint32 PLUGIN_API release() override { return 1; }
    // Begin and end are only written down; performEdit alone goes on to the host, since that is
    // the call that carries a value.
    Steinberg::tresult PLUGIN_API beginEdit(Steinberg::Vst::ParamID id) override { return Record("begin", id); }
    Steinberg::tresult PLUGIN_API performEdit(Steinberg::Vst::ParamID id, Steinberg::Vst::ParamValue value) override
    {
        // Record gives up the lock before it returns, so the host's own work below runs without
        // mMutex held.
        Record("perform", id);
        return mHost.performEdit(id, value);
    }
    Steinberg::tresult PLUGIN_API endEdit(Steinberg::Vst::ParamID id) override { return Record("end", id); }
    Steinberg::tresult PLUGIN_API restartComponent(Steinberg::int32) override { return Steinberg::kResultOk; }

    // The copy is made under the lock, so a test can walk through it while further calls are still
    // being recorded.
    std::vector<std::pair<std::string, Steinberg::Vst::ParamID>> Calls()
    {
        std::lock_guard lock(mMutex);
        return mCalls;
    }

private:
    // Always answers kResultOk, so beginEdit and endEdit can return its result directly as an
    // accepted edit.
    Steinberg::tresult Record(const char* call, Steinberg::Vst::ParamID id)
    {
        std::lock_guard lock(mMutex);
        mCalls.emplace_back(call, id);
        return Steinberg::kResultOk;
    }

    EditingHost& mHost;
    std::mutex mMutex;
    std::vector<std::pair<std::string, Steinberg::Vst::ParamID>> mCalls;
};

class ComboboxOnInstrumentTest : public RunningInstrumentTest
{
protected:
    // An unknown name fails the expectation with that name in the message, but the test goes on
    // with kNoParamId, because EXPECT does not stop it.
    static ParamId IdOf(BaseController& instrument, const char* name)
    {
        const ParamId id = instrument.Params().FindParamId(0, name).value_or(kNoParamId);
        EXPECT_NE(id, kNoParamId) << name;
        return id;
    }

    // Cable values select a source: item p of the 160 sources is the value p / 159.
    static double Item(int p) { return static_cast<double>(p) / 159.0; }
};

TEST_F(ComboboxOnInstrumentTest, AChosenSourceIsOneGestureOneUndoStepAndReachesTheEngine)
{
    BaseController& instrument = MakeInstance();
    EditingHost& host = HostOf(instrument);
    // Not the component handler yet: the patch below goes straight to the host, and none of its
    // edits are recorded.
    GestureRecorder recorder(host);
    const ParamId input = IdOf(instrument, "INPUT_VCA1");
    EditorParamControllerGenerator generator(instrument.EditorParams());
    std::unique_ptr<Combobox> combobox;
    OnMessageThread([&] {
        // Oscillator 1 through filter 1, the amplifier open on the keyboard gate, its input unpatched.
        const std::vector<std::pair<const char*, double>> patch = {
            {"INPUT_FILTRE1", Item(1)}, {"IN_TRIGG_ADSR_VCA1", Item(78)}, {"FREQ_FILTRE1", 0.55},
            {"VOLUME_VCA1", 0.75},      {"INPUT_VCA1", Item(0)},
        };
        for (const auto& [name, value] : patch)
        {
            const ParamId id = IdOf(instrument, name);
            // The host gets the value to play to the engine, and the controller is set separately
            // because the combobox shows the controller's value. With only one of the two calls,
            // sound and display would disagree.
            host.performEdit(id, value);
            instrument.setParamNormalized(id, value);
        }
        // Recording and undo start only once the patch is in, so the gesture under test is not
        // mixed with the edits that prepare it.
        instrument.setComponentHandler(&recorder);
        instrument.History().GetUndo().SetEnabled(true);
        combobox = std::make_unique<Combobox>("Input", &generator, input);
        combobox->setBounds(0, 0, 160, 20);
    });
    HostAudioThread audio(instrument, host);
    audio.WaitForBlocks(40);
    // This silence gives the later check its meaning: the same 0.01 threshold is crossed only
    // after the source has been chosen. The 40 blocks waited for before it give the patch time to
    // reach the engine.
    EXPECT_FALSE(audio.AnyOfNextBlocks(40, [](float peak) { return peak > 0.01f; })) << "silent while unpatched";

    OnMessageThread([&] {
        EXPECT_EQ(combobox->GetText(), "None");
        const Combobox::Menu menu = combobox->BuildPopupMenu();
        // JUCE gives headers and separators the identifier 0, so counting identifiers above 0
        // counts the entries that can be chosen, one for each source.
        int items = 0;
        for (juce::PopupMenu::MenuItemIterator it(menu.mMenu); it.next();)
            items += it.getItem().itemID > 0 ? 1 : 0;
        EXPECT_EQ(items, 160);
        // Counted just before the choice, so the check below holds whatever the history already
        // contains.
        const std::size_t steps = instrument.History().GetUndo().GetTransactionCount();
        // The menu answers with the identifier of "Filter 1", display position 46.
        combobox->ApplyMenuResult(47, menu.mSecondParamItemId);
        // Identifiers are one above the display positions, as JUCE keeps 0 for a menu dismissed
        // without a choice. Identifier 47 is therefore position 46, stored as 46 / 159, about
        // 0.2893.
        EXPECT_NEAR(instrument.getParamNormalized(input), Item(46), 1e-6);
        EXPECT_EQ(combobox->GetText(), "Filter 1");
        UndoSystem& undo = instrument.History().GetUndo();
        // Begin, perform and end together must add a single transaction, so that one undo takes
        // the whole choice back.
        EXPECT_EQ(undo.GetTransactionCount(), steps + 1);
        EXPECT_TRUE(undo.GetOpenEdits().empty()) << "the gesture was ended";
        const std::string name = undo.GetTransactionName(static_cast<std::uint32_t>(undo.GetCurrentTransactionIndex()));
        // Searching backwards from position 0 can match only at the very start, so this checks a
        // prefix: the step's name begins with the parameter's code name, whatever follows it.
        EXPECT_EQ(name.rfind("INPUT_VCA1", 0), 0u) << name;
    });
    std::vector<std::pair<std::string, Steinberg::Vst::ParamID>> calls;
    // Calls for other parameters are left out, so the comparison is about the combobox's own
    // gesture.
    for (const auto& call : recorder.Calls())
        if (call.second == input)
            calls.push_back(call);
    // The whole list is compared: a second perform, a missing end or a changed order fails.
    EXPECT_EQ(calls, (std::vector<std::pair<std::string, Steinberg::Vst::ParamID>>{
                         {"begin", input}, {"perform", input}, {"end", input}}));
    // If the host was told nothing, the fallback of -1 lies outside the normalized range and
    // cannot pass for a value.
    EXPECT_NEAR(host.Announced(input).value_or(-1.0), Item(46), 1e-6);
    // The host plays the edit to the engine: the amplifier now hears the filter.
    EXPECT_TRUE(audio.WaitForBlock([](float peak) { return peak > 0.01f; }));

    OnMessageThread([&] {
        // The combobox is not touched here: its text has to follow the parameter that the undo
        // step sets back.
        instrument.History().GetUndo().Undo();
        EXPECT_NEAR(instrument.getParamNormalized(input), Item(0), 1e-6);
        EXPECT_EQ(combobox->GetText(), "None");
    });
    // The thread is stopped before the samples are judged, so no further block can change the
    // answer.
    audio.Stop();
    EXPECT_TRUE(audio.AllFinite());
    OnMessageThread([&] {
        // The combobox goes first, while its generator still exists. The host then takes the
        // recorder's place, because the recorder ends with this test and the controller must not
        // keep a pointer to it.
        combobox.reset();
        instrument.setComponentHandler(&host);
    });
}

TEST_F(ComboboxOnInstrumentTest, HostAutomationMovesTheShownSource)
{
    BaseController& instrument = MakeInstance();
    const ParamId input = IdOf(instrument, "INPUT_FILTRE1");
    EditorParamControllerGenerator generator(instrument.EditorParams());
    OnMessageThread([&] {
        Combobox combobox("Input", &generator, input);
        // Positions 0 and 159 are the two ends of the range. The last one has no text to compare,
        // so only its position is checked.
        const std::vector<std::pair<int, const char*>> steps = {{46, "Filter 1"}, {0, "None"}, {1, "Osc 1 Ramp"},
                                                                 {78, "Keyboard Gate"}, {159, nullptr}};
        for (const auto& [item, text] : steps)
        {
            // Automation arrives as a plain value with no gesture around it, and the combobox has
            // to pick it up by itself.
            ASSERT_EQ(instrument.setParamNormalized(input, Item(item)), Steinberg::kResultOk);
            // The position must survive the way through the normalized value: 78 becomes 78 / 159,
            // about 0.4906, and has to come back as 78.
            EXPECT_EQ(combobox.GetParamIdxDisplayed(), item);
            if (text != nullptr)
            {
                EXPECT_EQ(combobox.GetText(), text);
            }
            // Built anew for each step, since the tick belongs to the value the parameter has when
            // the menu is made.
            const Combobox::Menu menu = combobox.BuildPopupMenu();
            for (juce::PopupMenu::MenuItemIterator it(menu.mMenu); it.next();)
            {
                if (it.getItem().itemID > 0)
                {
                    // Checks the ticked entry and all the others: at position 78 only identifier
                    // 79 may carry the tick, so one left from the previous step would fail.
                    EXPECT_EQ(it.getItem().isTicked, it.getItem().itemID == item + 1) << it.getItem().itemID;
                }
            }
        }
    });
}

// A menu is headed with the name a musician reads for its parameter (its code name is the
// instrument's own), unless the editor's description names the header itself.
TEST_F(ComboboxOnInstrumentTest, AMenuIsHeadedWithTheParametersDisplayNameOrTheDescribedHeader)
{
    BaseController& instrument = MakeInstance();
    EditorParamControllerGenerator generator(instrument.EditorParams());
    // Collects the headers in menu order, so comparing with a list of one also proves that there
    // is no second header.
    const auto headersOf = [](const Combobox::Menu& menu) {
        std::vector<std::string> headers;
        for (juce::PopupMenu::MenuItemIterator it(menu.mMenu); it.next();)
            if (it.getItem().isSectionHeader)
                headers.push_back(it.getItem().text.toStdString());
        return headers;
    };
    OnMessageThread([&] {
        const std::vector<std::pair<const char*, const char*>> shown = {
            {"RANGE_OSC1", "Osc 1 Range"}, {"INPUT_FILTRE1", "Filter 1 Audio Input"}, {"POLYPHONIE", "Voice Mode"}};
        for (const auto& [name, title] : shown)
        {
            SCOPED_TRACE(name);
            // A new combobox for each parameter keeps the header described at the end of one pass
            // out of the next.
            Combobox combobox("Choice", &generator, IdOf(instrument, name));
            EXPECT_EQ(headersOf(combobox.BuildPopupMenu()), std::vector<std::string>{title});
            // The described header has to replace the display name, not stand beside it.
            combobox.SetHeader(true, "Range");
            EXPECT_EQ(headersOf(combobox.BuildPopupMenu()), std::vector<std::string>{"Range"});
        }
    });
}

} // namespace
