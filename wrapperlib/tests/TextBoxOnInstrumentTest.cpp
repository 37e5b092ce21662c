// A parameter-bound text box on the running instrument: the amplifier's audio input chosen by
// typing its source number. The typed number reaches the host inside one begin/perform/end edit,
// the engine plays the chosen source, the undo history holds one step, host automation rewrites
// the text, and keys the box refuses change nothing.

#include "RunningInstrumentSupport.h"

#include "EditorHost/EditorParamControllerGenerator.h"
#include "Widgets/TextBoxControlled.h"

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace RunningInstrument;
using Norvane::JuceNorvaneLib::Widgets::TextBox;
using Norvane::JuceNorvaneLib::Widgets::TextBoxControlled;

// The patch sources' item numbers: "None" is 0 and "Filter 1" is 46, of 160.
constexpr int kNone = 0;
constexpr int kFilter1 = 46;
constexpr double kSources = 160.0;

double SourceValue(int source)
{
    return source / (kSources - 1.0);
}

// The host's component handler, recording the edit calls before passing them on to the host that
// plays them back to the engine.
class RecordingHandler : public Steinberg::Vst::IComponentHandler
{
public:
    struct Call
    {
        std::string mKind;
        Steinberg::Vst::ParamID mId;
        double mValue;
    };

    explicit RecordingHandler(EditingHost& host) : mHost(host) {}

    Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID iid, void** obj) override
    {
        QUERY_INTERFACE(iid, obj, Steinberg::FUnknown::iid, Steinberg::Vst::IComponentHandler)
        QUERY_INTERFACE(iid, obj, Steinberg::Vst::IComponentHandler::iid, Steinberg::Vst::IComponentHandler)
        *obj = nullptr;
        return Steinberg::kNoInterface;
    }
    Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
    Steinberg::uint32 PLUGIN_API release() override { return 1; }
    Steinberg::tresult PLUGIN_API beginEdit(Steinberg::Vst::ParamID id) override
    {
        Record({"begin", id, 0.0});
        return mHost.beginEdit(id);
    }
    Steinberg::tresult PLUGIN_API performEdit(Steinberg::Vst::ParamID id, Steinberg::Vst::ParamValue value) override
    {
        Record({"perform", id, value});
        return mHost.performEdit(id, value);
    }
    Steinberg::tresult PLUGIN_API endEdit(Steinberg::Vst::ParamID id) override
    {
        Record({"end", id, 0.0});
        return mHost.endEdit(id);
    }
    Steinberg::tresult PLUGIN_API restartComponent(Steinberg::int32 flags) override
    {
        return mHost.restartComponent(flags);
    }

    // The calls about one parameter so far, taken out.
    std::vector<Call> Take(Steinberg::Vst::ParamID id)
    {
        std::lock_guard lock(mMutex);
        std::vector<Call> taken;
        for (const Call& call : mCalls)
            if (call.mId == id)
                taken.push_back(call);
        mCalls.clear();
        return taken;
    }

private:
    void Record(Call call)
    {
        std::lock_guard lock(mMutex);
        mCalls.push_back(std::move(call));
    }

    EditingHost& mHost;
    std::mutex mMutex;
    std::vector<Call> mCalls;
};

class TextBoxOnInstrumentTest : public RunningInstrumentTest
{
protected:
    // Oscillator 1 through filter 1, the amplifier open and its envelope on the keyboard gate; the
    // amplifier's audio input is the text box's to choose.
    static void PatchOpenVoice(BaseController& instrument, EditingHost& host)
    {
        const auto cable = [](int source) { return SourceValue(source + 1); };
        const std::vector<std::pair<std::string, double>> patch = {
            {"INPUT_FILTRE1", cable(0)}, {"IN_TRIGG_ADSR_VCA1", cable(77)}, {"FREQ_FILTRE1", 0.55},
            {"VOLUME_VCA1", 0.8},        {"INPUT_VCA1", SourceValue(kNone)},
        };
        for (const auto& [name, value] : patch)
        {
            const ParamId id = instrument.Params().FindParamId(0, name).value_or(kNoParamId);
            ASSERT_NE(id, kNoParamId) << name;
            host.performEdit(id, value);
            ASSERT_EQ(instrument.setParamNormalized(id, value), Steinberg::kResultOk);
        }
    }

    static void Type(TextBox& box, const std::string& text)
    {
        for (const char c : text)
            box.GetEditor().keyPressed(juce::KeyPress(c, juce::ModifierKeys(), static_cast<juce::juce_wchar>(c)));
    }
};

TEST_F(TextBoxOnInstrumentTest, ATypedSourceReachesHostEngineAndHistoryAsOneEdit)
{
    BaseController& instrument = MakeInstance();
    EditingHost& host = HostOf(instrument);
    RecordingHandler handler(host);
    const ParamId input = *instrument.Params().FindParamId(0, "INPUT_VCA1");
    EditorParamControllerGenerator generator(instrument.EditorParams());
    std::unique_ptr<TextBoxControlled> box;
    std::size_t transactionsBefore = 0;
    OnMessageThread([&] {
        instrument.setComponentHandler(&handler);
        PatchOpenVoice(instrument, host);
        instrument.History().GetUndo().SetEnabled(true);
        transactionsBefore = instrument.History().GetUndo().GetTransactionCount();
        TextBox::STextBoxAttribute record;
        record.mDataType = TextBox::Dec;
        record.mEditable = true;
        box = std::make_unique<TextBoxControlled>("Source", record, &generator, input);
        box->setSize(100, 20);
        EXPECT_EQ(box->GetText(), "0");
    });
    handler.Take(input);
    HostAudioThread audio(instrument, host);
    audio.WaitForBlocks(40);
    EXPECT_FALSE(audio.AnyOfNextBlocks(40, [](float peak) { return peak > 0.01f; })) << "silent with no input";

    // Keys the box refuses: nothing reaches the parameter.
    OnMessageThread([&] {
        box->GetEditor().moveCaretToEnd(false);
        Type(*box, "ab-");
    });
    OnMessageThread([&] {
        EXPECT_EQ(box->GetText(), "0");
        EXPECT_DOUBLE_EQ(instrument.getParamNormalized(input), SourceValue(kNone));
        EXPECT_TRUE(handler.Take(input).empty());
        EXPECT_EQ(instrument.History().GetUndo().GetTransactionCount(), transactionsBefore);
    });

    // The source number typed over the text, then Return.
    OnMessageThread([&] {
        box->GetEditor().selectAll();
        Type(*box, std::to_string(kFilter1));
    });
    OnMessageThread([&] { box->GetEditor().keyPressed(juce::KeyPress(juce::KeyPress::returnKey)); });
    OnMessageThread([&] {
        EXPECT_EQ(box->GetText(), std::to_string(kFilter1));
        EXPECT_NEAR(instrument.getParamNormalized(input), SourceValue(kFilter1), 1e-6);
        EXPECT_FALSE(box->IsGestureOpen());
    });
    const std::vector<RecordingHandler::Call> calls = handler.Take(input);
    std::string sequence;
    for (const auto& call : calls)
        sequence += call.mKind + " " + std::to_string(call.mValue) + "; ";
    SCOPED_TRACE(sequence);
    ASSERT_GE(calls.size(), 3u);
    EXPECT_EQ(calls.front().mKind, "begin");
    EXPECT_EQ(calls.back().mKind, "end");
    for (std::size_t i = 1; i + 1 < calls.size(); ++i)
        EXPECT_EQ(calls[i].mKind, "perform") << i;
    EXPECT_NEAR(calls[calls.size() - 2].mValue, SourceValue(kFilter1), 1e-6);
    EXPECT_NEAR(host.Announced(input).value_or(-1.0), SourceValue(kFilter1), 1e-6);
    // The host plays the edit back to the engine: the filtered oscillator sounds.
    EXPECT_TRUE(audio.WaitForBlock([](float peak) { return peak > 0.01f; }));

    OnMessageThread([&] {
        UndoSystem& undo = instrument.History().GetUndo();
        EXPECT_EQ(undo.GetTransactionCount(), transactionsBefore + 1) << "one step for the whole edit";
        undo.Undo();
    });
    OnMessageThread([&] {
        EXPECT_DOUBLE_EQ(instrument.getParamNormalized(input), SourceValue(kNone));
        EXPECT_EQ(box->GetText(), "0");
    });

    // Host automation rewrites the text.
    OnMessageThread([&] { ASSERT_EQ(instrument.setParamNormalized(input, SourceValue(12)), Steinberg::kResultOk); });
    OnMessageThread([&] { EXPECT_EQ(box->GetText(), "12"); });

    audio.Stop();
    EXPECT_TRUE(audio.AllFinite());
    OnMessageThread([&] {
        box.reset();
        instrument.setComponentHandler(&host);
    });
}

} // namespace
