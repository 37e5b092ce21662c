// What the instrument's own editor writes, built by the plug-in's builder on a running instrument:
// every list control shows the value text the host shows for its parameter, also after a preset
// loaded while the editor is open; the value line and the jack menus name parameters as musicians
// read them, never by their code names.

#include "EngineHosting/EngineHost.h"
#include "RunningInstrumentSupport.h"
#include "NorvaneProcessor/ProcessDataManager.h"
#include "PartTransfer/PartTransfer.h"
#include "TempFolder.h"

#include "Assembly/WidgetLibraryServices.h"
#include "DeclarativeUI/ViewComp.h"
#include "Preset/InstrumentTable.h"
#include "Preset/PresetData.h"
#include "EditorHost/JucedUIBuilder.h"
#include "Widgets/CablesKeyboards/CableInput.h"
#include "Widgets/CablesKeyboards/CableManager.h"
#include "Widgets/Combobox.h"
#include "Widgets/MessageManagerControlled.h"
#include "Widgets/Sliders/views/TextSlider.h"

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cmath>

#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace RunningInstrument;
using namespace Norvane::JuceNorvaneLib::DeclarativeUI;
namespace JNL = Norvane::JuceNorvaneLib;
namespace fs = std::filesystem;

class EditorTextsOnInstrumentTest : public RunningInstrumentTest
{
protected:
    // The editor's objects, made and destroyed on the message thread.
    struct Editor
    {
        std::unique_ptr<ViewComp> root;
        std::unique_ptr<JucedUIBuilder> builder;
    };

    static void Build(BaseController& instrument, Editor& editor)
    {
        editor.root = std::make_unique<ViewComp>("View");
        editor.builder = std::make_unique<JucedUIBuilder>(instrument.EditorBuild(), editor.root.get(), SShared::Host::Editor);
        editor.builder->mFlags = UIBuilder::kStrictParamNames;
        const std::string gui = (fs::path(sBundle->ResourcesFolder()) / "Tarsel3_gui.xml").string();
        ASSERT_TRUE(editor.builder->BuildUI(gui, "", "", false, nullptr)) << editor.builder->GetLastError();
    }

    static void Destroy(Editor& editor)
    {
        editor.builder.reset();
        editor.root.reset();
    }

    // The combo boxes of the description: title -> parameter name.
    static std::map<std::string, std::string> ListControls()
    {
        std::map<std::string, std::string> controls;
        const std::unique_ptr<juce::XmlElement> xml =
            juce::XmlDocument::parse(juce::File(sBundle->ResourcesFolder() + "/Tarsel3_gui.xml"));
        if (xml == nullptr)
            return controls;
        std::function<void(const juce::XmlElement&)> walk = [&](const juce::XmlElement& node) {
            for (const juce::XmlElement* child : node.getChildIterator())
            {
                if (child->hasTagName("combobox") && child->hasAttribute("param"))
                    controls[child->getStringAttribute("title").toStdString()] =
                        child->getStringAttribute("param").toStdString();
                walk(*child);
            }
        };
        walk(*xml);
        return controls;
    }

    // What the host shows for a parameter's current value.
    static std::string HostText(BaseController& instrument, ParamId id)
    {
        Steinberg::Vst::String128 text{};
        EXPECT_EQ(instrument.getParamStringByValue(id, instrument.getParamNormalized(id), text), Steinberg::kResultOk);
        return juce::String(juce::CharPointer_UTF16(reinterpret_cast<const juce::CharPointer_UTF16::CharType*>(text)))
            .toStdString();
    }

    // Loads a preset file as the browser does (on the loader thread), and waits until it is the
    // instrument's sound.
    void Load(BaseController& instrument, const fs::path& file)
    {
        PresetManager& manager = ManagerOf(instrument);
        LoadedPresets loaded(manager);
        OnMessageThread([&] { manager.mListeners.insert(&loaded); });
        PresetLoadRequest request;
        request.mPath = file.string();
        request.mInstrumentId = JNL::ThisInstrumentId;
        request.mAsync = 1;
        ASSERT_TRUE(OnMessageThread([&] { return manager.RequestLoad(request); })) << file;
        EXPECT_TRUE(loaded.WaitFor(file.filename().string()));
        OnMessageThread([&] { manager.mListeners.erase(&loaded); });
        Flush();
    }
};

// Two presets apart in every list parameter (each at its first item, each at its last), loaded one
// after the other with the editor built: each list control shows the text the host shows for its
// parameter, for the first preset and for the second.
TEST_F(EditorTextsOnInstrumentTest, EveryListControlShowsTheHostsTextOfEachPresetLoaded)
{
    const std::map<std::string, std::string> controls = ListControls();
    ASSERT_GE(controls.size(), 50u);
    BaseController& instrument = MakeInstance();
    TestSupport::TempFolder folder;
    const auto write = [&](const std::string& name, float value) {
        JNL::PresetData preset;
        preset.mId.mName = name;
        preset.mId.mBank = "Lists";
        preset.mId.mType = "Keys";
        preset.mId.mInstrument = JNL::ThisInstrumentId;
        for (const auto& [title, param] : controls)
            preset.mParamValues[param] = value;
        const fs::path file = folder.Path() / name;
        EXPECT_TRUE(JNL::PresetData::WritePresetFile(file.string(), preset));
        return file;
    };
    const fs::path first = write("Lists First", 0.0f);
    const fs::path last = write("Lists Last", 1.0f);

    Editor editor;
    OnMessageThread([&] { Build(instrument, editor); });
    // The loader's second step waits for the audio thread.
    HostAudioThread audio(instrument, HostOf(instrument), {.mStrikeNotes = false});
    for (const fs::path& file : {first, last})
    {
        SCOPED_TRACE(file.filename().string());
        Load(instrument, file);
        Flush();
        OnMessageThread([&] {
            // The lists of the instrument's own settings (the MIDI page's controller model) have no
            // host parameter: they are checked where they are used.
            std::set<ParamId> hostIds;
            for (Steinberg::int32 i = 0; i < instrument.getParameterCount(); ++i)
            {
                Steinberg::Vst::ParameterInfo info{};
                if (instrument.getParameterInfo(i, info) == Steinberg::kResultOk)
                    hostIds.insert(info.id);
            }
            int checked = 0;
            for (const auto& [title, param] : controls)
            {
                auto* combobox = dynamic_cast<JNL::Widgets::Combobox*>(editor.builder->FindComponent(title));
                ASSERT_NE(combobox, nullptr) << title;
                const ParamId id = instrument.Params().FindParamId(0, param).value_or(kNoParamId);
                ASSERT_NE(id, kNoParamId) << param;
                if (hostIds.count(id) == 0)
                    continue;
                EXPECT_EQ(combobox->GetText(), HostText(instrument, id)) << title;
                ++checked;
            }
            EXPECT_GE(checked, 50) << "the host's list parameters were not all found";
        });
    }
    audio.Stop();
    OnMessageThread([&] { Destroy(editor); });
}

// The value line: the control under the pointer is named as the description names it for
// musicians, with the host's text of its value, and the line follows the value while it is
// dragged; a list control's value reads as the host reads it too.
TEST_F(EditorTextsOnInstrumentTest, TheValueLineNamesTheControlAndShowsTheHostsTextOfItsValueDuringADrag)
{
    using Norvane::JuceNorvaneLib::Widgets::MessageManager;
    using Norvane::JuceNorvaneLib::Widgets::MessageManagerControlled;
    BaseController& instrument = MakeInstance();
    Editor editor;
    OnMessageThread([&] {
        Build(instrument, editor);
        auto* line =
            dynamic_cast<MessageManagerControlled*>(JNL::Assembly::MessageLineOf(editor.builder->GetContext()));
        ASSERT_NE(line, nullptr);
        ASSERT_NE(line->GetLabel(), nullptr);
        struct Case
        {
            const char* control;
            const char* param;
            const char* name;
        };
        for (const Case& c : {Case{"Ctl_VOLUME_VCA1", "VOLUME_VCA1", "Amp 1 Level"},
                              Case{"Ctl_POLYPHONIE", "POLYPHONIE", "Voice Mode"}})
        {
            SCOPED_TRACE(c.control);
            auto* widget = dynamic_cast<IViewControlled*>(editor.builder->FindComponent(c.control));
            ASSERT_NE(widget, nullptr);
            const ParamId id = *instrument.Params().FindParamId(0, c.param);
            line->SetDisplayedParam(widget);
            line->timerCallback(MessageManager::kParamRequestTimer);
            EXPECT_EQ(line->GetLabel()->GetText(), std::string(c.name) + ": " + HostText(instrument, id));
            // A drag: the value moves inside one gesture, the line follows at its next pull.
            IParameterController* control = widget->GetParameterControllerAt(0);
            control->BeginEdit();
            control->SetValueFromGui(true, 1.0f);
            line->timerCallback(MessageManager::kParamRequestTimer);
            const std::string dragged = HostText(instrument, id);
            EXPECT_EQ(line->GetLabel()->GetText(), std::string(c.name) + ": " + dragged);
            control->EndEdit();
            line->SetDisplayedParam(nullptr);
        }
        Destroy(editor);
    });
}

// One text for one value: an oscillator's coarse-tune field shows the text the host and the value
// line show for its value, on the semitones and between them, and that text is the transposition
// the engine plays (it counts whole semitones down from the value); every tuning's text, coarse
// and fine, carries its unit.
TEST_F(EditorTextsOnInstrumentTest, TuningFieldsShowTheHostsTextOfTheirValueAndEveryTuningItsUnit)
{
    namespace S = Norvane::JuceNorvaneLib::Widgets::Sliders;
    using Norvane::JuceNorvaneLib::Widgets::MessageManager;
    using Norvane::JuceNorvaneLib::Widgets::MessageManagerControlled;
    BaseController& instrument = MakeInstance();
    Editor editor;
    OnMessageThread([&] { Build(instrument, editor); });
    // Between the semitones, and a semitone's value as a float holds it just below the step.
    for (const float value : {0.0f, 0.26f, 0.51f, 0.53f, 0.74f, 14.0f / 24.0f, 1.0f})
    {
        SCOPED_TRACE(value);
        for (int o = 1; o <= 9; ++o)
            ASSERT_EQ(instrument.setParamNormalized(*instrument.Params().FindParamId(0, "ACCORD_OSC" + std::to_string(o)), value),
                      Steinberg::kResultOk);
        Flush();
        OnMessageThread([&] {
            for (int o = 1; o <= 9; ++o)
            {
                const std::string name = "ACCORD_OSC" + std::to_string(o);
                auto* field = dynamic_cast<S::TextSlider*>(editor.builder->FindComponent("Ctl_" + name));
                ASSERT_NE(field, nullptr) << name;
                const std::string host = HostText(instrument, *instrument.Params().FindParamId(0, name));
                EXPECT_EQ(field->GetText(), host) << name;
                // The engine's transposition index: the semitones counted down from the value it
                // holds (a semitone the host chose is raised to reach its step).
                const double held = instrument.getParamNormalized(*instrument.Params().FindParamId(0, name));
                const int played = static_cast<int>(std::floor(24.0 * held)) - 12;
                EXPECT_EQ(host, std::to_string(played) + " st") << name;
                auto* line =
                    dynamic_cast<MessageManagerControlled*>(JNL::Assembly::MessageLineOf(editor.builder->GetContext()));
                ASSERT_NE(line, nullptr);
                line->SetDisplayedParam(dynamic_cast<IViewControlled*>(field));
                line->timerCallback(MessageManager::kParamRequestTimer);
                EXPECT_EQ(line->GetLabel()->GetText(), "Osc " + std::to_string(o) + " Coarse Tune: " + host) << name;
                line->SetDisplayedParam(nullptr);
            }
        });
    }
    std::vector<std::string> tunings{"TUNE_GENERAL"};
    for (int o = 1; o <= 9; ++o)
        for (const char* tuning : {"ACCORD_OSC", "TUNE_OSC"})
            tunings.push_back(tuning + std::to_string(o));
    for (const std::string& name : tunings)
        EXPECT_TRUE(HostText(instrument, *instrument.Params().FindParamId(0, name)).ends_with(" st")) << name;
    OnMessageThread([&] { Destroy(editor); });
}

// A semitone chosen is the semitone played. Typed in oscillator 1's coarse-tune field or set by
// the host (its value sent to the engine, and to the instrument), each of the 25 semitones is the
// transposition the engine plays (oscillator 1's frequency against its untransposed one) and what
// the field reads, although for 7 of them the float nearest k / 24 falls just short of the step
// the engine counts. A preset holding such a float keeps playing the semitone below, as it did.
TEST_F(EditorTextsOnInstrumentTest, EverySemitoneTypedOrSetByTheHostIsTheOneThePresetsKeepTheirs)
{
    namespace S = Norvane::JuceNorvaneLib::Widgets::Sliders;
    BaseController& instrument = MakeInstance();
    EditingHost& host = HostOf(instrument);
    const ParamId coarse = *instrument.Params().FindParamId(0, "ACCORD_OSC1");
    Editor editor;
    S::TextSlider* field = nullptr;
    OnMessageThread([&] {
        PatchClosedVoice(instrument, host);
        host.performEdit(coarse, 0.5);
        ASSERT_EQ(instrument.setParamNormalized(coarse, 0.5), Steinberg::kResultOk);
        Build(instrument, editor);
        field = dynamic_cast<S::TextSlider*>(editor.builder->FindComponent("Ctl_ACCORD_OSC1"));
    });
    ASSERT_NE(field, nullptr);
    HostAudioThread audio(instrument, host, {.mStrikeNotes = false});
    OnMessageThread([&] { instrument.PartTransfers().SendComputerKeyboardNote(60, true, false); });
    const auto played = [&] {
        std::array<float, ProcessDataManager::kPlayedFrequencies> list{};
        const int count = instrument.Engine().ProcessData()->GetPlayedFrequencies(0, list);
        return count > 0 ? list[0] : 0.0f;
    };
    float untransposed = 0.0f;
    ASSERT_TRUE(audio.WaitForBlock([&](float) { return (untransposed = played()) > 0.0f; }));
    // Waits until the engine plays `semitones` above the untransposed pitch.
    const auto plays = [&](int semitones) {
        const double expected = untransposed * std::exp2(semitones / 12.0);
        return audio.WaitForBlock([&](float) { return std::abs(played() - expected) < expected * 0.002; },
                                  std::chrono::seconds(20));
    };
    const auto reads = [&] { return OnMessageThread([&] { return field->GetText(); }); };

    for (int k = 0; k <= 24; ++k)
    {
        const int semitones = k - 12;
        SCOPED_TRACE(k);
        const double chosen = k / 24.0;
        host.performEdit(coarse, chosen);
        OnMessageThread([&] { ASSERT_EQ(instrument.setParamNormalized(coarse, chosen), Steinberg::kResultOk); });
        EXPECT_TRUE(plays(semitones)) << "set by the host: " << played() << " Hz";
        EXPECT_EQ(reads(), std::to_string(semitones) + " st");

        // From the other end of the range, so that every value typed is a change.
        OnMessageThread([&] {
            ASSERT_EQ(instrument.setParamNormalized(coarse, k < 12 ? 1.0 : 0.0), Steinberg::kResultOk);
            EXPECT_TRUE(field->CommitTypedText((semitones > 0 ? "+" : "") + std::to_string(semitones)));
        });
        EXPECT_TRUE(plays(semitones)) << "typed: " << played() << " Hz";
        EXPECT_EQ(reads(), std::to_string(semitones) + " st");
    }

    // A stored sound plays as it was stored: its float is kept, a semitone below the step.
    TestSupport::TempFolder folder;
    JNL::PresetData preset = Held(instrument);
    preset.mId.mName = "Just Below";
    preset.mId.mBank = "Tunings";
    preset.mId.mType = "Keys";
    preset.mParamValues["ACCORD_OSC1"] = 14.0f / 24.0f;
    const fs::path file = folder.Path() / "Just Below";
    ASSERT_TRUE(JNL::PresetData::WritePresetFile(file.string(), preset));
    Load(instrument, file);
    // A preset loaded ends the notes that sounded: the key is struck again.
    OnMessageThread([&] {
        instrument.PartTransfers().SendComputerKeyboardNote(60, false, true);
        instrument.PartTransfers().SendComputerKeyboardNote(60, true, false);
    });
    EXPECT_EQ(OnMessageThread([&] { return instrument.Params().GetParamFloatValue(coarse); }), 14.0f / 24.0f);
    EXPECT_TRUE(plays(1)) << played() << " Hz";
    EXPECT_EQ(reads(), "1 st");
    // A host that sends back the value it reads after the load sends the preset's own: it keeps
    // playing as stored.
    host.performEdit(coarse, instrument.getParamNormalized(coarse));
    const double stored = untransposed * std::exp2(1.0 / 12.0);
    EXPECT_FALSE(audio.AnyOfNextBlocks(40, [&](float) { return std::abs(played() - stored) > stored * 0.002; }))
        << played() << " Hz";
    audio.Stop();
    OnMessageThread([&] { Destroy(editor); });
}

// A jack's menu is titled with its input's name and an output's menu lists the inputs it can
// reach by their names.
TEST_F(EditorTextsOnInstrumentTest, JackMenusNameTheCableInputsAsMusiciansReadThem)
{
    using Norvane::JuceNorvaneLib::Widgets::CableManager;
    BaseController& instrument = MakeInstance();
    Editor editor;
    OnMessageThread([&] {
        Build(instrument, editor);
        auto* patch = dynamic_cast<CableManager*>(editor.builder->FindComponent("Patch"));
        ASSERT_NE(patch, nullptr);
        const ParamId filterInput = *instrument.Params().FindParamId(0, "IN_FM2_FILTRE1");
        const Norvane::JuceNorvaneLib::Widgets::CableInput* jack = nullptr;
        for (int i = 0; i < patch->GetSettings().mNbInputs && jack == nullptr; ++i)
            if (patch->GetInput(i) != nullptr && patch->GetInput(i)->GetParamId() == filterInput)
                jack = patch->GetInput(i);
        ASSERT_NE(jack, nullptr);
        juce::PopupMenu input = patch->BuildInputMenu(*jack);
        juce::PopupMenu::MenuItemIterator first(input);
        ASSERT_TRUE(first.next());
        EXPECT_TRUE(first.getItem().isSectionHeader);
        EXPECT_EQ(first.getItem().text.toStdString(), "Filter 1 FM 2 Input");

        // The outputs' menus: every input they offer by its display name.
        std::vector<std::string> offered;
        juce::PopupMenu output = patch->BuildOutputMenu(1);
        for (juce::PopupMenu::MenuItemIterator item(output, true); item.next();)
            if (item.getItem().subMenu == nullptr && item.getItem().itemID != 0)
                offered.push_back(item.getItem().text.toStdString());
        ASSERT_GE(offered.size(), 100u);
        EXPECT_NE(std::find(offered.begin(), offered.end(), "Filter 1 FM 2 Input"), offered.end());
        EXPECT_EQ(std::find(offered.begin(), offered.end(), "IN_FM2_FILTRE1"), offered.end());
        Destroy(editor);
    });
}

} // namespace
