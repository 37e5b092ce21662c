// The on-screen keyboard over a running instrument's note parameters: a press plays the voice
// through the engine and the release ends it, a key held when the keyboard goes is released, and a
// note the host plays lights its key.

#include "RunningInstrumentSupport.h"

#include "EditorHost/EditorParamControllerGenerator.h"
#include "Widgets/Button.h"
#include "Widgets/CablesKeyboards/SoftKeyboard.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace RunningInstrument;
using Norvane::JuceNorvaneLib::Widgets::Button;
using Norvane::JuceNorvaneLib::Widgets::SoftKeyboard;

// Key 0 plays this note. The parameter names count from one, so note n belongs to "KeyboardNote" n
// + 1.
constexpr int kFirstNote = 36;
// Notes 36 to 96, that is five octaves and the closing C; their parameters run from
// "KeyboardNote37" to "KeyboardNote97".
constexpr int kKeys = 61;

// The component is both the event's target and its origin, so the position is read in that
// component's own coordinates. Press position and current position are the same, which makes it a
// single click without a drag.
juce::MouseEvent Mouse(juce::Component& c, juce::Point<int> at, juce::ModifierKeys mods)
{
    const juce::Point<float> p = at.toFloat();
    return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), p, mods, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                            &c, &c, juce::Time(), p, juce::Time(), 1, false);
}

const juce::ModifierKeys kLeft(juce::ModifierKeys::leftButtonModifier);

class KeyboardOnInstrumentTest : public RunningInstrumentTest
{
protected:
    // Five octaves from C 36 over "KeyboardNote37" on, as the editor's strip has them.
    void MakeKeyboard(BaseController& instrument, EditorParamControllerGenerator& generator)
    {
        mFirst = *instrument.Params().FindParamId(0, "KeyboardNote" + std::to_string(kFirstNote + 1));
        // The ids below are made by adding to the first one, so a gap in the numbering would bind
        // keys to foreign parameters. With 61 keys the last id must be mFirst + 60.
        ASSERT_EQ(*instrument.Params().FindParamId(0, "KeyboardNote" + std::to_string(kFirstNote + kKeys)), mFirst + kKeys - 1)
            << "the note parameters follow each other";
        std::vector<std::uint32_t> ids;
        for (int k = 0; k < kKeys; ++k)
            ids.push_back(mFirst + static_cast<std::uint32_t>(k));
        mKeyboard = std::make_unique<SoftKeyboard>("Keyboard", &generator, ids,
                                                   SoftKeyboard::Settings{kKeys, kFirstNote, 0, true});
        // The height matters to the tests: the expected velocity is worked out from a press height
        // out of 80.
        mKeyboard->setBounds(0, 0, 1300, 80);
        // The templates are named after the keyboard itself, "Keyboard White Key Template" and
        // "Keyboard Black Key Template".
        for (const auto& [suffix, w, h] : {std::tuple{" White Key Template", 34, 80}, std::tuple{" Black Key Template", 20, 48}})
        {
            auto key = std::make_unique<Button>("Keyboard" + std::string(suffix), true);
            key->setBounds(0, 0, w, h);
            // This needs the button, so it comes before the move on the next line empties the
            // pointer.
            mKeyboard->addAndMakeVisible(*key);
            mKeyboard->AddChild(std::move(key));
        }
        // Both templates are in place before this call, and keys are asked for only after it.
        mKeyboard->UpdateAfterChildrenLoading();
    }
    // Note 60 is key 24. The index isn't checked here, so the note must lie within 36 to 96 and
    // the keyboard must still exist.
    juce::Component& Key(int note) const { return *mKeyboard->GetKey(note - kFirstNote); }
    float NoteValue(BaseController& instrument, int note) const
    {
        // Read from the instrument and not from the widget, so a press shows here only once it has
        // reached the parameters.
        return instrument.Params().GetParamFloatValue(mFirst + static_cast<std::uint32_t>(note - kFirstNote));
    }

    ParamId mFirst = 0;
    std::unique_ptr<SoftKeyboard> mKeyboard;
};

TEST_F(KeyboardOnInstrumentTest, AKeyPressedPlaysTheVoiceAndItsReleaseEndsTheNote)
{
    BaseController& instrument = MakeInstance();
    RecordingHost host;
    // Declared after the host, so it is destroyed first, while the handler set on the next line
    // still exists.
    const HostRestorer restorer(*this, instrument);
    instrument.setComponentHandler(&host);
    EditorParamControllerGenerator generator(instrument.EditorParams());
    OnMessageThread([&] {
        PatchClosedVoice(instrument, host);
        // The amplifier open: its envelope, gated by the keyboard, alone keeps the voice silent.
        const ParamId volume = *instrument.Params().FindParamId(0, "VOLUME_VCA1");
        // The host gets the value as an edit and the controller gets it directly, so both hold
        // 0.8.
        host.performEdit(volume, 0.8);
        instrument.setParamNormalized(volume, 0.8);
        MakeKeyboard(instrument, generator);
    });
    // The host strikes no notes of its own, which leaves the keyboard as the one source of sound.
    HostAudioThread audio(instrument, host, {.mStrikeNotes = false});
    audio.WaitForBlocks(40);
    EXPECT_FALSE(audio.AnyOfNextBlocks(40, [](float peak) { return peak > 0.01f; })) << "no key down, no sound";

    // The press is at 70 of 80, low on the key, which gives a high velocity.
    OnMessageThread([&] { Key(60).mouseDown(Mouse(Key(60), {10, 70}, kLeft)); });
    EXPECT_TRUE(audio.WaitForBlock([](float peak) { return peak > 0.01f; })) << "the key's note reaches the engine";
    OnMessageThread([&] {
        // Whole-number division: 70 × 127 / 80 is 111, so the parameter holds 111 / 127, about
        // 0.874.
        EXPECT_NEAR(NoteValue(instrument, 60), static_cast<float>(70 * 127 / 80) / 127.0f, 1e-6f) << "velocity of the press height";
        EXPECT_TRUE(mKeyboard->GetKey(60 - kFirstNote)->GetToggleState());
        Key(60).mouseUp(Mouse(Key(60), {10, 70}, {}));
        EXPECT_EQ(NoteValue(instrument, 60), 0.0f);
    });
    // Silence is asked for at a tenth of the level that counts as sound, and the check after it
    // makes sure the note does not come back.
    EXPECT_TRUE(audio.WaitForBlock([](float peak) { return peak < 0.001f; })) << "the release ends the note";
    EXPECT_FALSE(audio.AnyOfNextBlocks(40, [](float peak) { return peak > 0.01f; }));

    // Held while the editor goes: the note is released with it.
    OnMessageThread([&] { Key(64).mouseDown(Mouse(Key(64), {10, 70}, kLeft)); });
    EXPECT_TRUE(audio.WaitForBlock([](float peak) { return peak > 0.01f; }));
    OnMessageThread([&] {
        // No mouse-up was sent for key 64, so the zero checked next can come only from the
        // keyboard's destruction.
        mKeyboard.reset();
        EXPECT_EQ(NoteValue(instrument, 64), 0.0f);
    });
    EXPECT_TRUE(audio.WaitForBlock([](float peak) { return peak < 0.001f; })) << "no stuck note";
    EXPECT_FALSE(audio.AnyOfNextBlocks(40, [](float peak) { return peak > 0.01f; }));
    audio.Stop();
    EXPECT_TRUE(audio.AllFinite());
}

TEST_F(KeyboardOnInstrumentTest, ANoteTheHostPlaysLightsItsKey)
{
    BaseController& instrument = MakeInstance();
    EditorParamControllerGenerator generator(instrument.EditorParams());
    OnMessageThread([&] { MakeKeyboard(instrument, generator); });
    // The host strikes 57, 58, ... in turn.
    HostAudioThread audio(instrument, HostOf(instrument));
    bool lit = false;
    // The limit only ends a run in which the key never lights.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!lit && std::chrono::steady_clock::now() < giveUp)
    {
        audio.WaitForBlocks(4);
        // The key is read on the message thread every few blocks, because the note may start at
        // any moment after the audio thread does.
        lit = OnMessageThread([&] { return mKeyboard->GetKey(57 - kFirstNote)->GetToggleState(); });
    }
    EXPECT_TRUE(lit) << "key 57 down while the host holds it";
    audio.Stop();
    // The keyboard was given a pointer to the local generator, so it goes before the generator
    // does, and on the message thread.
    OnMessageThread([&] { mKeyboard.reset(); });
}

} // namespace
