// The editor of the built bundle as a host shows it: JUCE's VST3 hosting opens the editor in a
// window of its own (the plug-in embeds into it over X11 and is served by the host's run loop), and
// the test looks at the screen and moves the mouse as a user would. Needs a display (xvfb-run).

#include <juce_audio_processors/juce_audio_processors.h>

#include <pluginterfaces/vst/ivstcomponent.h>
#include <pluginterfaces/vst/ivsteditcontroller.h>

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <pthread.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

// Last: the X11 headers define short macro names (None, Bool, Status) that clash with others.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <GL/gl.h>
#include <GL/glx.h>

#include "../../../jucenorvanelib/tests/DatabaseLockHolder.h"
#include "EditorLayoutSupport.h"
#include "HostBlockSupport.h"
#include "HostParameterNames.h"
#include "HostStateText.h"
#include "ResidentMemory.h"
#include "TimerCensusSupport.h"
#include "TimerThreadWakeups.h"
#include "Vst3EditorHostFixture.h"
#include "WindowManagerAtoms.h"

using namespace EditorHostTest;
using TestSupport::TimerCensus;

namespace {

TEST_F(Vst3EditorHost, TheEditorOpensAtItsDeclaredSizeShowsItsControlsAndReopens)
{
    const std::optional<Placed> root = [] {
        const juce::File file(kBundle + "/Contents/Resources/Tarsel3_gui.xml");
        std::unique_ptr<juce::XmlElement> xml = juce::XmlDocument::parse(file);
        const juce::XmlElement* components = xml != nullptr ? xml->getChildByName("components") : nullptr;
        if (components == nullptr)
            return std::optional<Placed>();
        return std::optional<Placed>(
            Placed{{0, 0, components->getIntAttribute("w"), components->getIntAttribute("h")}, "components"});
    }();
    ASSERT_TRUE(root.has_value());
    for (int opening = 0; opening < 2; ++opening)
    {
        SCOPED_TRACE(opening);
        ASSERT_TRUE(OpenEditor()) << "colours shown: " << ShownColours();
        EXPECT_EQ(mEditor->getWidth(), root->bounds.getWidth());
        EXPECT_EQ(mEditor->getHeight(), root->bounds.getHeight());
        // Panels, titles and the controls' value texts: far more than a blank or one-colour window.
        EXPECT_GT(ShownColours(), 50u);
        if (const char* path = std::getenv("TARSEL_EDITOR_SCREENSHOT"); path != nullptr && opening == 0)
            SaveScreenshot(mDisplay, reinterpret_cast<Window>(mEditor->getPeer()->getNativeHandle()),
                           mEditor->getWidth(), mEditor->getHeight(), path);
        CloseEditor();
    }
}

// The cutoff's soft knob dragged upwards: the value rises, and the whole drag is one gesture (one
// undo step of the host's), however many moves it took.
TEST_F(Vst3EditorHost, ADragOnTheCutoffControlReachesTheHost)
{
    const std::optional<Placed> cutoff = FindInDescription("Ctl_FREQ_FILTRE1");
    ASSERT_TRUE(cutoff.has_value());
    if (cutoff->tag != "softknob")
        GTEST_SKIP() << "the description shows the cutoff with a stand-in (" << cutoff->tag << "), not a knob";
    auto* parameter = dynamic_cast<juce::HostedAudioProcessorParameter*>(Parameter("FREQ_FILTRE1"));
    ASSERT_NE(parameter, nullptr) << "parameters: " << Names();
    // The host reads values through the plug-in's edit controller.
    const Steinberg::IPtr<Steinberg::Vst::IEditController> controller = EditController();
    ASSERT_NE(controller.get(), nullptr);
    const Steinberg::Vst::ParamID id = static_cast<Steinberg::Vst::ParamID>(parameter->getParameterID().getLargeIntValue());
    ASSERT_TRUE(OpenEditor());
    const double before = controller->getParamNormalized(id);
    const juce::Point<int> start = cutoff->bounds.getCentre();
    EditCounter edits;
    mInstance->addListener(&edits);
    DragAcross(start, start - juce::Point<int>(0, 60));
    EXPECT_TRUE(PumpUntilDone("the drag raises the cutoff and its gesture ends",
                              [&] { return controller->getParamNormalized(id) > before && edits.ended > 0; }))
        << "value stayed " << before << " after a drag from " << start.x << "," << start.y;
    Drain();
    mInstance->removeListener(&edits);
    EXPECT_EQ(edits.gestures, 1) << "the drag as one gesture";
    EXPECT_EQ(edits.ended, 1);
    if (const char* path = std::getenv("TARSEL_EDITOR_SCREENSHOT"))
        SaveScreenshot(mDisplay, reinterpret_cast<Window>(mEditor->getPeer()->getNativeHandle()), mEditor->getWidth(),
                       mEditor->getHeight(), std::string(path) + ".drag.png");
    CloseEditor();
}

// On the Patch page, a cable dragged from the first oscillator's ramp jack onto the filter's audio
// input jack (both on their module panels) plugs it: the host reads the filter's input as "Osc 1 Ramp" (1 of 159).
TEST_F(Vst3EditorHost, ACableDraggedOntoTheFilterInputReachesTheHost)
{
    const std::optional<Placed> tab = FindInDescription("Tab_Patch");
    const std::optional<Placed> ramp = FindInDescriptionWhere([](const juce::XmlElement& e) {
        return e.hasTagName("cableoutput") && e.getStringAttribute("out-target") == "Osc 1 Ramp";
    });
    const std::optional<Placed> filter = FindInDescriptionWhere([](const juce::XmlElement& e) {
        return e.hasTagName("cableinput") && e.getStringAttribute("param") == "INPUT_FILTRE1";
    });
    ASSERT_TRUE(tab.has_value() && ramp.has_value() && filter.has_value());
    auto* parameter = dynamic_cast<juce::HostedAudioProcessorParameter*>(Parameter("INPUT_FILTRE1"));
    ASSERT_NE(parameter, nullptr) << "parameters: " << Names();
    const Steinberg::IPtr<Steinberg::Vst::IEditController> controller = EditController();
    ASSERT_NE(controller.get(), nullptr);
    const Steinberg::Vst::ParamID id = static_cast<Steinberg::Vst::ParamID>(parameter->getParameterID().getLargeIntValue());
    ASSERT_EQ(controller->getParamNormalized(id), 0.0);
    ASSERT_TRUE(OpenEditor());
    ClickAt(tab->bounds.getCentre());
    DragAcross(ramp->bounds.getCentre(), filter->bounds.getCentre());
    EXPECT_TRUE(PumpUntilDone("the filter input takes the ramp's cable",
                              [&] { return std::abs(controller->getParamNormalized(id) - 1.0 / 159.0) < 1e-6; }))
        << "the filter input is " << controller->getParamNormalized(id) << " after a drag from " << ramp->bounds.getCentre().toString()
        << " to " << filter->bounds.getCentre().toString();
    if (const char* path = std::getenv("TARSEL_EDITOR_SCREENSHOT"))
    {
        // The window's repaint of the page and the cable.
        WaitUntilSettled({0, 0, mEditor->getWidth(), mEditor->getHeight()});
        SaveScreenshot(mDisplay, reinterpret_cast<Window>(mEditor->getPeer()->getNativeHandle()), mEditor->getWidth(),
                       mEditor->getHeight(), std::string(path) + ".patch.png");
    }
    CloseEditor();
}

// The keyboard strip under the pages: middle C held down with the pointer sounds through a voice
// patched by the host (the first oscillator's sine into the first amplifier, whose envelope follows
// the keyboard gate); let go, the note ends.
TEST_F(Vst3EditorHost, AKeyOfTheEditorsKeyboardHeldDownWithThePointerSounds)
{
    const std::optional<Placed> keyboard = FindInDescriptionWhere([](const juce::XmlElement& e) {
        return e.hasTagName("soft-keyboard") && e.getStringAttribute("title") == "Keyboard";
    });
    ASSERT_TRUE(keyboard.has_value());
    mInstance->prepareToPlay(48000.0, kAudioBlock);
    const auto soundsWithin = [&](int blocks, const std::function<bool(float)>& heard) { return SoundsWithin(blocks, heard); };
    for (const auto& [name, value] : {std::pair{"INPUT_VCA1", 3.0f / 159.0f}, std::pair{"IN_TRIGG_ADSR_VCA1", 78.0f / 159.0f},
                                      std::pair{"VOLUME_VCA1", 0.75f}})
    {
        juce::AudioProcessorParameter* parameter = Parameter(name);
        ASSERT_NE(parameter, nullptr) << name;
        parameter->setValue(value);
    }
    ASSERT_TRUE(OpenEditor());
    EXPECT_FALSE(soundsWithin(20, [](float peak) { return peak > 1e-4f; })) << "silent before a key is down";

    // Middle C is the keyboard's fifteenth white key.
    const juce::Point<int> key = mEditor->getScreenPosition() + WhiteKeyPoint(*keyboard, 14);
    Press(key, true);
    EXPECT_TRUE(SoundsOnceDelivered([](float peak) { return peak > 0.05f; })) << "the key held at " << key.x << "," << key.y;
    Press(key, false);
    EXPECT_TRUE(SoundsOnceDelivered([](float peak) { return peak < 1e-3f; })) << "the note ends with the release";
    mInstance->releaseResources();
    CloseEditor();
}

// The zero crossings of channel 0 over a number of host blocks: the pitch that is playing.
int CountZeroCrossings(juce::AudioPluginInstance& instance, juce::MidiBuffer& midi, int blocks)
{
    juce::AudioBuffer<float> buffer(2, 256);
    int crossings = 0;
    float last = 0.0f;
    for (int block = 0; block < blocks; ++block)
    {
        buffer.clear();
        instance.processBlock(buffer, midi);
        midi.clear();
        for (int n = 0; n < buffer.getNumSamples(); ++n)
        {
            const float x = buffer.getSample(0, n);
            crossings += (last < 0.0f) != (x < 0.0f) ? 1 : 0;
            last = x;
        }
    }
    return crossings;
}

// Renders windows of host blocks, serving the host's events after each, until a window's zero
// crossings are as asked, and counts the window after it (one whole window of what came): for a
// sound that follows what reaches the plug-in in its own time (values through the message thread),
// which a count of blocks, rendered faster than real time, would race. A minute only bounds a wait
// that never ends: then the last window's count.
int ZeroCrossingsOnceThey(juce::AudioPluginInstance& instance, juce::MidiBuffer& midi,
                          const std::function<bool(int)>& heard)
{
    constexpr int kWindow = 40;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    int crossings = CountZeroCrossings(instance, midi, kWindow);
    while (!heard(crossings) && std::chrono::steady_clock::now() < deadline)
    {
        Drain();
        crossings = CountZeroCrossings(instance, midi, kWindow);
    }
    return heard(crossings) ? CountZeroCrossings(instance, midi, kWindow) : crossings;
}

// On the sequencer page, the line tool drawn over the first row from the top of step 6 to the
// bottom of step 2 sets the five steps it crosses to an even ramp as the host reads them, the
// sound follows (the first row bends the oscillator that plays, held on step 4), and one undo
// (the toolbar's) takes all five back.
TEST_F(Vst3EditorHost, TheLineToolOnTheFirstSequencerRowWritesARampThatOneUndoTakesBack)
{
    const std::optional<Placed> tab = FindInDescription("Tab_Sequencer");
    const std::optional<Placed> line = FindInDescription("StepTool_Line");
    const std::optional<Placed> undo = FindInDescription("Undo");
    const std::optional<Placed> from = FindInDescription("Ctl_SORTIE1_PAS6_SEQUENCEUR");
    const std::optional<Placed> to = FindInDescription("Ctl_SORTIE1_PAS2_SEQUENCEUR");
    ASSERT_TRUE(tab && line && undo && from && to);
    const Steinberg::IPtr<Steinberg::Vst::IEditController> controller = EditController();
    ASSERT_NE(controller.get(), nullptr);
    std::vector<Steinberg::Vst::ParamID> steps;
    std::vector<double> before;
    for (int step = 2; step <= 6; ++step)
    {
        auto* parameter = dynamic_cast<juce::HostedAudioProcessorParameter*>(
            Parameter("SORTIE1_PAS" + juce::String(step) + "_SEQUENCEUR"));
        ASSERT_NE(parameter, nullptr) << "parameters: " << Names();
        steps.push_back(static_cast<Steinberg::Vst::ParamID>(parameter->getParameterID().getLargeIntValue()));
        before.push_back(controller->getParamNormalized(steps.back()));
    }
    // Oscillator 1's sine into amp 1 on the keyboard gate, its pitch bent by the first row, the
    // sequencer held on step 4 (cable values select source k as k / 159).
    for (const auto& [name, value] : std::vector<std::pair<juce::String, float>>{
             {"INPUT_VCA1", 3.0f / 159.0f}, {"IN_TRIGG_ADSR_VCA1", 78.0f / 159.0f}, {"VOLUME_VCA1", 0.75f},
             {"IN_FM1_OSC1", 105.0f / 159.0f}, {"AMOUNT_FM1_OSC1", 1.0f}, {"SET_PAS4_SEQUENCEUR", 1.0f}})
    {
        juce::AudioProcessorParameter* parameter = Parameter(name);
        ASSERT_NE(parameter, nullptr) << name;
        parameter->setValue(value);
    }
    mInstance->prepareToPlay(48000.0, 256);
    juce::MidiBuffer midi;
    midi.addEvent(juce::MidiMessage::noteOn(1, 69, 0.8f), 0);
    const int crossingsBefore = ZeroCrossingsOnceThey(*mInstance, midi, [](int crossings) { return crossings > 4; });
    ASSERT_GT(crossingsBefore, 4) << "the patch plays";

    ASSERT_TRUE(OpenEditor());
    ClickAt(tab->bounds.getCentre());
    ClickAt(line->bounds.getCentre());
    // From the top pixel of step 6 to below the bottom of step 2.
    DragAcross({from->bounds.getCentreX(), from->bounds.getY()}, {to->bounds.getCentreX(), to->bounds.getBottom() + 4});
    const std::vector<double> ramp = {0.0, 0.25, 0.5, 0.75, 1.0};
    const auto values = [&] {
        std::vector<double> now;
        for (const Steinberg::Vst::ParamID id : steps)
            now.push_back(controller->getParamNormalized(id));
        return now;
    };
    const auto near = [](const std::vector<double>& a, const std::vector<double>& b) {
        for (std::size_t i = 0; i < a.size(); ++i)
            if (std::abs(a[i] - b[i]) > 1e-6)
                return false;
        return true;
    };
    EXPECT_TRUE(PumpUntilDone("steps 2..6 take the ramp", [&] { return near(values(), ramp); }))
        << "steps 2..6 read " << values()[0] << " " << values()[1] << " " << values()[2] << " "
        << values()[3] << " " << values()[4];
    if (const char* path = std::getenv("TARSEL_EDITOR_SCREENSHOT"))
    {
        WaitUntilSettled({0, 0, mEditor->getWidth(), mEditor->getHeight()});
        SaveScreenshot(mDisplay, reinterpret_cast<Window>(mEditor->getPeer()->getNativeHandle()), mEditor->getWidth(),
                       mEditor->getHeight(), std::string(path) + ".sequencer.png");
    }
    // Step 4 went from the bottom of the row to its middle: the held note rises by octaves.
    const int crossingsAfter =
        ZeroCrossingsOnceThey(*mInstance, midi, [&](int crossings) { return crossings > 2 * crossingsBefore; });
    EXPECT_GT(crossingsAfter, 2 * crossingsBefore)
        << crossingsBefore << " zero crossings before, " << crossingsAfter << " after";
    ClickAt(undo->bounds.getCentre());
    EXPECT_TRUE(PumpUntilDone("one undo takes steps 2..6 back", [&] { return near(values(), before); }))
        << "after one undo steps 2..6 read " << values()[0] << " " << values()[1] << " " << values()[2] << " "
        << values()[3] << " " << values()[4];
    mInstance->releaseResources();
    CloseEditor();
}

TEST_F(Vst3EditorHost, HoveringAControlWritesItsNameIntoTheValueLine)
{
    const std::optional<Placed> cutoff = FindInDescription("Ctl_FREQ_FILTRE1");
    const std::optional<Placed> resonance = FindInDescription("Ctl_RES_FILTRE1");
    const std::optional<Placed> line = FindInDescription("Toolbar_bottom_Description");
    ASSERT_TRUE(cutoff.has_value());
    ASSERT_TRUE(resonance.has_value());
    if (!line.has_value())
        GTEST_SKIP() << "the description has no value line";
    ASSERT_TRUE(OpenEditor());
    const Window window = reinterpret_cast<Window>(mEditor->getPeer()->getNativeHandle());
    const auto linePixels = [&] {
        XSync(mDisplay, False);
        std::vector<unsigned long> pixels;
        if (XImage* image = XGetImage(mDisplay, window, line->bounds.getX(), line->bounds.getY(),
                                      static_cast<unsigned>(line->bounds.getWidth()),
                                      static_cast<unsigned>(line->bounds.getHeight()), AllPlanes, ZPixmap))
        {
            for (int y = 0; y < line->bounds.getHeight(); ++y)
                for (int x = 0; x < line->bounds.getWidth(); ++x)
                    pixels.push_back(XGetPixel(image, x, y));
            XDestroyImage(image);
        }
        return pixels;
    };
    const auto hover = [&](const Placed& control) {
        const juce::Point<int> at = mEditor->getScreenPosition() + control.bounds.getCentre();
        XTestFakeMotionEvent(mDisplay, -1, at.x, at.y, 0);
        XSync(mDisplay, False);
    };
    // The pointer may rest anywhere when the editor opens (over the cutoff after another test's
    // drag): the line must change to the resonance's name, then from it to the cutoff's, each
    // drawn as text (several shades of smooth glyphs).
    const auto changesTo = [&](const Placed& control, const std::vector<unsigned long>& before) {
        hover(control);
        std::vector<unsigned long> now;
        const bool changed = PumpUntilDone("the value line shows the hovered control's name", [&] {
            now = linePixels();
            return now != before && CountColoursIn(mDisplay, window, line->bounds, 1) > 4;
        });
        // The text may still be drawing: read again once it rests.
        PumpUntilAtRest("the value line", linePixels);
        now = linePixels();
        return std::make_pair(changed, now);
    };
    // Hovering edits nothing: no gesture and no value change reaches the host, whose undo
    // history is built from them.
    EditCounter edits;
    mInstance->addListener(&edits);
    const auto [toResonance, overResonance] = changesTo(*resonance, linePixels());
    EXPECT_TRUE(toResonance) << "the line did not show the resonance";
    EXPECT_TRUE(changesTo(*cutoff, overResonance).first) << "the line did not change from the resonance's name";
    mInstance->removeListener(&edits);
    EXPECT_EQ(edits.gestures, 0) << "hovering began an edit";
    EXPECT_EQ(edits.changes, 0) << "hovering changed a value";
    if (const char* path = std::getenv("TARSEL_EDITOR_SCREENSHOT"))
        SaveScreenshot(mDisplay, window, mEditor->getWidth(), mEditor->getHeight(), std::string(path) + ".hover.png");
    CloseEditor();
}

// During a drag the value line shows the value as it moves (the host's text of it beside the
// control's name): held at three heights, the pointer's button down, the line reads three ways.
TEST_F(Vst3EditorHost, TheValueLineFollowsTheValueDuringADrag)
{
    const std::optional<Placed> cutoff = FindInDescription("Ctl_FREQ_FILTRE1");
    const std::optional<Placed> line = FindInDescription("Toolbar_bottom_Description");
    ASSERT_TRUE(cutoff && line);
    ASSERT_TRUE(OpenEditor());
    const auto settledLine = [&] {
        WaitUntilSettled(line->bounds);
        return PixelsIn(mDisplay, EditorWindow(), line->bounds);
    };
    const juce::Point<int> start = mEditor->getScreenPosition() + cutoff->bounds.getCentre();
    Step([&] { XTestFakeMotionEvent(mDisplay, -1, start.x, start.y, 0); });
    Press(start, true);
    std::vector<std::vector<unsigned long>> shown{settledLine()};
    for (const int up : {30, 60})
    {
        for (int move = 1; move <= 6; ++move)
            Step([&] { XTestFakeMotionEvent(mDisplay, -1, start.x, start.y - (up - 30) - 5 * move, 0); });
        shown.push_back(settledLine());
    }
    Press(start - juce::Point<int>(0, 60), false);
    EXPECT_GT(CountColoursIn(mDisplay, EditorWindow(), line->bounds, 1), 4u) << "no text on the line";
    EXPECT_NE(shown[1], shown[0]) << "the line did not follow the value";
    EXPECT_NE(shown[2], shown[1]) << "the line did not follow the value";
    CloseEditor();
}

// The windows that show something inside a window (the plug-in's own, and what its renderer made
// inside it).
void CollectDescendants(Display* display, Window window, std::vector<Window>& found)
{
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(display, window, &root, &parent, &children, &count) == 0)
        return;
    for (unsigned int i = 0; i < count; ++i)
    {
        // Windows that only take input show nothing.
        XWindowAttributes attributes{};
        if (XGetWindowAttributes(display, children[i], &attributes) != 0 && attributes.c_class == InputOutput)
            found.push_back(children[i]);
        CollectDescendants(display, children[i], found);
    }
    if (children != nullptr)
        XFree(children);
}

// A reopened editor whose window the host uncovers (a tooltip of the host's went away) draws the
// uncovered area again at once, the pointer nowhere near it.
TEST_F(Vst3EditorHost, AReopenedEditorRepaintsWhatTheHostUncovers)
{
    const std::optional<Placed> cutoff = FindInDescription("Ctl_FREQ_FILTRE1");
    ASSERT_TRUE(cutoff.has_value());
    ASSERT_TRUE(OpenEditor());
    CloseEditor();
    ASSERT_TRUE(OpenEditor());
    const Window host = reinterpret_cast<Window>(mEditor->getPeer()->getNativeHandle());
    // Every window inside the host's that shows the area: the area is covered in each and exposed.
    std::vector<Window> windows;
    CollectDescendants(mDisplay, host, windows);
    ASSERT_FALSE(windows.empty()) << "the plug-in made no window in the host's";
    const juce::Rectangle<int> area = cutoff->bounds.expanded(10);
    // The host's window shows what all of them show: the control and its surroundings drawn.
    ASSERT_TRUE(PumpUntilDone("the control and its surroundings are drawn",
                              [&] { return CountColoursIn(mDisplay, host, area, 1) > 4; }));
    for (const Window window : windows)
    {
        int x = 0;
        int y = 0;
        Window child = 0;
        XTranslateCoordinates(mDisplay, host, window, area.getX(), area.getY(), &x, &y, &child);
        // A context of the window's own depth (the renderer's window may have another).
        GC gc = XCreateGC(mDisplay, window, 0, nullptr);
        XSetForeground(mDisplay, gc, 0);
        XFillRectangle(mDisplay, window, gc, x, y, static_cast<unsigned>(area.getWidth()),
                       static_cast<unsigned>(area.getHeight()));
        XFreeGC(mDisplay, gc);
    }
    XSync(mDisplay, False);
    EXPECT_EQ(CountColoursIn(mDisplay, host, area, 1), 1u) << "the area was not covered";
    for (const Window window : windows)
    {
        int x = 0;
        int y = 0;
        Window child = 0;
        XTranslateCoordinates(mDisplay, host, window, area.getX(), area.getY(), &x, &y, &child);
        XClearArea(mDisplay, window, x, y, static_cast<unsigned>(area.getWidth()),
                   static_cast<unsigned>(area.getHeight()), True);
    }
    XSync(mDisplay, False);
    // Drawn again, not necessarily to the same pixels: the default patch's cables hang across the rack and
    // sway between two frames.
    EXPECT_TRUE(PumpUntilDone("the uncovered area is drawn again",
                              [&] { return CountColoursIn(mDisplay, host, area, 1) > 4; }))
        << "the uncovered area was not drawn again (colours now: " << CountColoursIn(mDisplay, host, area, 1) << ")";
    CloseEditor();
}

// The children of the screen's root window (a closed editor's window waits among them).
std::set<Window> RootChildren(Display* display)
{
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    std::set<Window> found;
    if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count) == 0)
        return found;
    found.insert(children, children + count);
    if (children != nullptr)
        XFree(children);
    return found;
}

// A reopening moves the window the plug-in made at the first opening into the host's new window
// instead of making one, and shows the interface as it was closed; closed, that window waits unseen
// under the screen's root, and it goes with the instance.
TEST_F(Vst3EditorHost, AReopenedEditorShowsTheWindowItWasClosedWithAndTheInstanceTakesItAlong)
{
    ASSERT_TRUE(OpenEditor());
    const juce::Rectangle<int> whole{0, 0, mEditor->getWidth(), mEditor->getHeight()};
    const auto hostWindow = [&] { return reinterpret_cast<Window>(mEditor->getPeer()->getNativeHandle()); };
    std::vector<Window> firstWindows;
    CollectDescendants(mDisplay, hostWindow(), firstWindows);
    std::vector<unsigned long> closedWith;
    ASSERT_TRUE(PumpUntilAtRest("the first opening is drawn", [&] {
        closedWith = PixelsIn(mDisplay, hostWindow(), whole);
        return closedWith;
    }));
    CloseEditor();
    // The host's windows went; of the first opening's, the plug-in's own is left, unmapped.
    const std::set<Window> underRoot = RootChildren(mDisplay);
    std::vector<Window> kept;
    std::copy_if(firstWindows.begin(), firstWindows.end(), std::back_inserter(kept),
                 [&](Window window) { return underRoot.contains(window); });
    ASSERT_EQ(kept.size(), 1u) << "the closed editor kept no window of its own (or more than one)";
    XWindowAttributes attributes{};
    ASSERT_NE(XGetWindowAttributes(mDisplay, kept[0], &attributes), 0);
    EXPECT_NE(attributes.map_state, IsViewable) << "the closed editor's window shows";

    ASSERT_TRUE(OpenEditor());
    std::vector<Window> secondWindows;
    CollectDescendants(mDisplay, hostWindow(), secondWindows);
    EXPECT_NE(std::find(secondWindows.begin(), secondWindows.end(), kept[0]), secondWindows.end())
        << "the reopened editor made a new window";
    std::vector<unsigned long> reopened;
    ASSERT_TRUE(PumpUntilAtRest("the reopening is drawn", [&] {
        reopened = PixelsIn(mDisplay, hostWindow(), whole);
        return reopened;
    }));
    ASSERT_EQ(reopened.size(), closedWith.size());
    // The same interface at the same place; only the default patch's swaying cables may have moved.
    std::size_t same = 0;
    for (std::size_t i = 0; i < reopened.size(); ++i)
        same += reopened[i] == closedWith[i] ? 1 : 0;
    EXPECT_GT(static_cast<double>(same), 0.95 * static_cast<double>(reopened.size()))
        << same << " of " << reopened.size() << " pixels as the editor was closed";
    CloseEditor();

    mInstance.reset();
    Drain();
    EXPECT_FALSE(RootChildren(mDisplay).contains(kept[0])) << "the instance's end left its editor's window";
}

// The same bundle's VST2 face in JUCE's VST2 hosting: the host's window is exactly the size of the
// view embedded in it, no band of the host's window showing below or beside the interface.
TEST_F(Vst3EditorHost, TheVst2EditorsWindowIsExactlyTheViewsSize)
{
    juce::VSTPluginFormat vst2;
    juce::OwnedArray<juce::PluginDescription> found;
    vst2.findAllTypesForFile(found, kBundle + "/Contents/x86_64-linux/Tarsel3.so");
    ASSERT_EQ(found.size(), 1);
    juce::String error;
    std::unique_ptr<juce::AudioPluginInstance> instance = vst2.createInstanceFromDescription(*found[0], 48000.0, 256, error);
    ASSERT_NE(instance, nullptr) << error;
    std::unique_ptr<juce::AudioProcessorEditor> editor(instance->createEditorIfNeeded());
    ASSERT_NE(editor, nullptr);
    // Low on the display: less room below the window than the interface is tall.
    constexpr int kTop = 182;
    editor->setTopLeftPosition(0, kTop);
    editor->addToDesktop(0);
    editor->setVisible(true);
    const auto shown = [&] {
        juce::ComponentPeer* peer = editor->getPeer();
        if (peer == nullptr)
            return std::size_t{0};
        XSync(mDisplay, False);
        // Only what is on the display can be read.
        const int onDisplay = std::min(editor->getHeight(), DisplayHeight(mDisplay, DefaultScreen(mDisplay)) - kTop);
        return CountColoursIn(mDisplay, reinterpret_cast<Window>(peer->getNativeHandle()),
                              {0, 0, editor->getWidth(), onDisplay});
    };
    ASSERT_TRUE(PumpUntilDone("the VST2 editor draws", [&] { return editor->getWidth() > 10 && shown() > 50; }));
    const Window host = reinterpret_cast<Window>(editor->getPeer()->getNativeHandle());
    // The view's window: the host's window's child.
    const auto viewSize = [&] {
        std::vector<Window> windows;
        CollectDescendants(mDisplay, host, windows);
        if (windows.empty())
            return std::make_pair(0, 0);
        Window root = 0;
        int x = 0;
        int y = 0;
        unsigned int width = 0;
        unsigned int height = 0;
        unsigned int border = 0;
        unsigned int depth = 0;
        XGetGeometry(mDisplay, windows.front(), &root, &x, &y, &width, &height, &border, &depth);
        return std::make_pair(static_cast<int>(width), static_cast<int>(height));
    };
    // The editor's first size poll comes after it showed; the sizes agree then and stay so (a check
    // that nothing changes: rounds of the host's loop, which serves the host's size polls).
    EXPECT_TRUE(PumpUntilDone("the host's window takes the view's size", [&] {
        return std::make_pair(editor->getWidth(), editor->getHeight()) == viewSize();
    }));
    for (int round = 0; round < 3; ++round)
    {
        ServeRounds("the sizes stay the same", kRestRounds);
        EXPECT_EQ(std::make_pair(editor->getWidth(), editor->getHeight()), viewSize()) << round;
    }
    editor.reset();
    Drain();
    instance.reset();
}

// With OpenGL chosen (NORVANE_RENDERER) and offered by the display (Mesa's software renderer under
// Xvfb does) the editor draws through a context of its own, a window inside the plug-in's; with
// software chosen it draws into its own window, and shows the same.
// The display's OpenGL renderer as the host reads it, from a context of its own on a small
// off-screen buffer: empty when the display offers none.
std::string OpenGLRendererOf(Display* display)
{
    const int attributes[] = {GLX_RENDER_TYPE, GLX_RGBA_BIT, GLX_DRAWABLE_TYPE, GLX_PBUFFER_BIT, 0};
    int count = 0;
    GLXFBConfig* configs = glXChooseFBConfig(display, DefaultScreen(display), attributes, &count);
    if (configs == nullptr || count == 0)
        return {};
    const GLXFBConfig config = configs[0];
    XFree(configs);
    const int size[] = {GLX_PBUFFER_WIDTH, 8, GLX_PBUFFER_HEIGHT, 8, 0};
    const GLXPbuffer buffer = glXCreatePbuffer(display, config, size);
    const GLXContext context = glXCreateNewContext(display, config, GLX_RGBA_TYPE, nullptr, True);
    std::string renderer;
    if (context != nullptr && glXMakeContextCurrent(display, buffer, buffer, context))
    {
        if (const GLubyte* name = glGetString(GL_RENDERER))
            renderer = reinterpret_cast<const char*>(name);
        glXMakeContextCurrent(display, 0, 0, nullptr);
    }
    if (context != nullptr)
        glXDestroyContext(display, context);
    glXDestroyPbuffer(display, buffer);
    return renderer;
}

bool RasterisesOnTheProcessor(const std::string& renderer)
{
    for (const char* software : {"llvmpipe", "softpipe", "swrast", "Software Rasterizer"})
        if (renderer.find(software) != std::string::npos)
            return true;
    return false;
}

// NORVANE_RENDERER chooses; unset, a renderer that rasterises on the processor (Mesa's, as under
// Xvfb) counts as no OpenGL, as it would draw the editor's frames with several processors.
TEST_F(Vst3EditorHost, TheEditorDrawsThroughOpenGLWhereChosenAndOfferedAndInSoftwareOtherwise)
{
    const std::string renderer = OpenGLRendererOf(mDisplay);
    if (renderer.empty())
        GTEST_SKIP() << "the display offers no OpenGL";
    const auto windowsInside = [&] {
        std::vector<Window> windows;
        CollectDescendants(mDisplay, reinterpret_cast<Window>(mEditor->getPeer()->getNativeHandle()), windows);
        return windows.size();
    };
    // Each renderer is chosen before its instance's editor is first built.
    const auto openWith = [&](const char* choice) {
        mInstance.reset();
        if (choice != nullptr)
            setenv("NORVANE_RENDERER", choice, 1);
        LoadInstance();
        const bool opened = mInstance != nullptr && OpenEditor();
        unsetenv("NORVANE_RENDERER");
        return opened;
    };
    unsetenv("NORVANE_RENDERER");
    ASSERT_TRUE(openWith("software"));
    const std::size_t inSoftware = windowsInside();
    EXPECT_GT(ShownColours(), 50u);
    CloseEditor();

    struct Case
    {
        const char* choice;
        bool opengl;
    };
    const Case cases[] = {{"opengl", true}, {nullptr, !RasterisesOnTheProcessor(renderer)}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.choice != nullptr ? c.choice : "(unset)") + " on " + renderer);
        ASSERT_TRUE(openWith(c.choice));
        // The renderer's window is made as the editor is shown, before its first frame: the plug-in's
        // window and, inside it, the renderer's.
        const std::size_t expected = inSoftware + (c.opengl ? 1 : 0);
        PumpUntilDone("the renderer's window is made", [&] { return windowsInside() == expected; });
        Drain();
        EXPECT_EQ(windowsInside(), expected) << inSoftware << " windows in software";
        EXPECT_GT(ShownColours(), 50u);
        CloseEditor();
    }
}

// The running timers of the plug-in's own copy of the toolkit.
TimerCensus BundleTimers()
{
    return TimerCensus::FromText(BundleEntryText(kBundle, "TarselTestRunningTimers"));
}

// The plug-in's own timer thread: of the threads named for the toolkit's timer thread, the one that
// starts with an instance made while the host's own runs already. Empty when none came.
std::string TimerThreadStartedBy(const std::function<void()>& makeInstance)
{
    std::set<std::string> before;
    PumpUntilDone("the host's timer thread runs", [&] {
        before = TestSupport::TimerThreads();
        return !before.empty();
    });
    makeInstance();
    std::string started;
    PumpUntilDone("the plug-in's timer thread starts", [&] {
        for (const std::string& thread : TestSupport::TimerThreads())
            if (before.count(thread) == 0)
                started = thread;
        return !started.empty();
    });
    return started;
}

double MonotonicSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// How long the wake-ups are watched: long enough that the window's ends, cutting a timer's round
// in two, move the rate by about a wake-up a second at most.
constexpr double kWatchSeconds = 3.0;

// The thread's real wake-ups a second (each wait it blocked in of its own accord ends in one), over
// a stretch of the host's loop served for at least kWatchSeconds, each round playing as told. The
// rate is taken over the time that passed, read from the monotonic clock, however long that was:
// this is a measurement, not a wait for a budget. The count is the thread's voluntary switches: each
// wait of its own that ended, and also each time it blocked on a lock another thread held (the
// message queue's, while the host's loop posts or serves). Load makes the timed waits end late, so
// less often; the contended locks are what load can add, a few a second (see the bound below).
double WakeupsPerSecond(const std::string& thread, const std::function<void()>& eachRound)
{
    const long before = TestSupport::VoluntarySwitches(thread);
    const double start = MonotonicSeconds();
    PumpRoundsUntil("the plug-in's timer thread is watched", [&](int) {
        eachRound();
        return MonotonicSeconds() - start >= kWatchSeconds;
    });
    const long after = TestSupport::VoluntarySwitches(thread);
    const double seconds = MonotonicSeconds() - start;
    return before < 0 || after < 0 ? -1.0 : static_cast<double>(after - before) / seconds;
}

// What wakes the plug-in while nothing moves: an instance whose editor never opened, the editor
// open and idle, and the editor closed. Two measures: the plug-in's timer thread's real wake-ups a
// second, and its toolkit's queue of running timers played forward over two seconds, which names
// what runs (budgets in timer callbacks: each costs the thread about two wake-ups). With the editor
// never opened, open or closed the host plays silence as a host with its engine running does (a
// block at each turn of its loop): what the engine sends back while nothing changes must not keep
// the plug-in awake, and no state wakes it 20 times a second or more.
TEST_F(Vst3EditorHost, AClosedEditorLeavesNothingTickingAndAnIdleOneWakesSeldom)
{
    using namespace std::chrono_literals;
    constexpr long kNeverOpenedBudget = 9;
    constexpr long kOpenBudget = 19;
    // In every state the thread wakes fewer times a second than this. The toolkit's timer thread
    // with no timer due still wakes when its longest wait, 100 ms, ends: 10 of it. Measured on an
    // idle machine (10 never opened, 15 to 17 open, 11 closed), the rest leaves 3 to 10 wake-ups a
    // second for the window's cut ends (one a second) and the switches a busy machine adds where the
    // thread blocks on the message queue's lock while the host's loop holds it.
    constexpr double kWakeupsBound = 20.0;
    // A closed editor leaves no more than the never-opened instance had: a timer left running
    // would add two wake-ups a round. The margin takes the windows' cut ends (a wake-up a second)
    // and a never-opened stretch that load made wake a little late, so less often.
    constexpr double kClosedMargin = 3.0;
    mInstance.reset();
    Drain();
    const std::string timerThread = TimerThreadStartedBy([&] { LoadInstance(); });
    ASSERT_FALSE(timerThread.empty()) << "no thread named \"JUCE Timer\" started with the instance";
    mInstance->prepareToPlay(48000.0, kAudioBlock);
    juce::AudioBuffer<float> buffer(2, kAudioBlock);
    juce::MidiBuffer midi;
    const auto play = [&] {
        buffer.clear();
        mInstance->processBlock(buffer, midi);
    };
    TimerCensus neverOpened;
    // The engine feed drains what the instance's start sent, then sleeps.
    PumpUntilItHappens("the never-opened instance's timers settle while the host plays", [&] {
        play();
        neverOpened = BundleTimers();
        return neverOpened.CallbacksOver(2000ms) <= kNeverOpenedBudget;
    });
    EXPECT_LE(neverOpened.CallbacksOver(2000ms), kNeverOpenedBudget) << neverOpened.Describe();
    const double neverOpenedRate = WakeupsPerSecond(timerThread, play);
    ASSERT_GE(neverOpenedRate, 0.0) << "the plug-in's timer thread " << timerThread << " went";
    EXPECT_LT(neverOpenedRate, kWakeupsBound)
        << "the plug-in's timer thread woke " << neverOpenedRate << " times a second before the editor first opened; "
        << "its timers:" << neverOpened.Describe();

    // The pointer rests away from where the editor opens, as a musician's hand leaves the mouse.
    const Screen* screen = DefaultScreenOfDisplay(mDisplay);
    Step([&] { XTestFakeMotionEvent(mDisplay, -1, WidthOfScreen(screen) - 1, HeightOfScreen(screen) - 1, 0); });
    ASSERT_TRUE(OpenEditor());
    TimerCensus open;
    // The first frames are drawn, the displays find nothing new and wait for sound.
    PumpUntilItHappens("the open editor's timers settle", [&] {
        open = BundleTimers().Besides(neverOpened);
        return open.CallbacksOver(2000ms) <= kOpenBudget;
    });
    EXPECT_LE(open.CallbacksOver(2000ms), kOpenBudget) << "the open editor with nothing moving runs:" << open.Describe();
    const double openRate = WakeupsPerSecond(timerThread, play);
    EXPECT_LT(openRate, kWakeupsBound)
        << "the plug-in's timer thread woke " << openRate << " times a second with the editor open and idle ("
        << neverOpenedRate << " never opened); its timers:" << open.Describe();

    CloseEditor();
    TimerCensus closed = BundleTimers().Besides(neverOpened);
    // What the open editor left for the engine feed is taken, then nothing runs that did not run
    // before the first opening, however long the host plays.
    const bool stopped = PumpUntilDone("the closed editor's timers stop while the host plays", [&] {
        play();
        closed = BundleTimers().Besides(neverOpened);
        return closed.Entries().empty();
    });
    EXPECT_TRUE(stopped) << "the closed editor left running:" << closed.Describe();
    // A second of silence more, and what it sent the message thread served.
    for (int block = 0; block < 48000 / kAudioBlock; ++block)
        play();
    Drain();
    closed = BundleTimers().Besides(neverOpened);
    EXPECT_TRUE(closed.Entries().empty()) << "a second of silence played woke:" << closed.Describe();
    const double closedRate = WakeupsPerSecond(timerThread, play);
    EXPECT_LE(closedRate, neverOpenedRate + kClosedMargin)
        << "the plug-in's timer thread woke " << closedRate << " times a second with the editor closed, "
        << neverOpenedRate << " before it first opened";
    EXPECT_LT(closedRate, kWakeupsBound)
        << "the plug-in's timer thread woke " << closedRate << " times a second with the editor closed";
    std::cerr << "the plug-in's timer thread woke " << neverOpenedRate << ", " << openRate << " and " << closedRate
              << " times a second: never opened, open and idle, closed" << std::endl;
}

// Every page of the editor the host shows, visited by its tab as a musician visits them, as the
// module lays it out: every label is drawn at the smallest size or larger and fits its bounds
// (whole, or cut with an ellipsis and named whole by its tooltip), no two labels overlap, and the
// module panels of a page lie inside it and apart.
TEST_F(Vst3EditorHost, EveryPageShownByItsTabHasReadableLabelsApartAndItsPanelsInsideItApart)
{
    ASSERT_TRUE(OpenEditor());
    const std::vector<EditorLayout> pages = EveryPageByItsTab();
    ASSERT_FALSE(pages.empty()) << "the description has no page tabs";
    bool panelled = false;
    for (const EditorLayout& page : pages)
    {
        SCOPED_TRACE(page.mPage);
        EXPECT_GT(page.mLabels.size(), 5u);
        EXPECT_FALSE(page.mPageBounds.isEmpty());
        panelled = panelled || !page.mPanels.empty();
        for (const std::string& fault : TestSupport::LayoutFaults(page))
            ADD_FAILURE() << fault;
    }
    EXPECT_TRUE(panelled) << "no page showed a module panel";
    CloseEditor();
}

// The list of tours, opened and closed by the pointer and keys a musician uses, read from the
// window's picture: the list shows when its panel's area is no longer what the page under it
// draws there.
TEST_F(Vst3EditorHost, TheToursButtonOpensAndClosesTheListAndEscapeOrAnotherTabClosesIt)
{
    const std::optional<Placed> button = FindInDescription("Tours_Button");
    const std::optional<Placed> panel = FindInDescription("Tours Panel");
    const std::optional<Placed> envelopes = FindInDescription("Tab_Envelopes");
    ASSERT_TRUE(button && panel && envelopes);
    ASSERT_TRUE(OpenEditor());
    const auto area = [&] { return PixelsIn(mDisplay, EditorWindow(), panel->bounds); };
    const auto pageUnder = [&](const std::string& page) {
        PumpUntilItHappens(page + " shows", [&] { return ShownLayout().mPage == page; });
        PumpUntilAtRest("the area under the list on " + page, area);
        return area();
    };
    const auto listShows = [&](const std::vector<unsigned long>& under) {
        const std::vector<unsigned long> now = area();
        std::size_t changed = 0;
        for (std::size_t i = 0; i < std::min(now.size(), under.size()); ++i)
            changed += now[i] != under[i] ? 1 : 0;
        return changed * 10 > under.size();
    };
    const auto expectList = [&](bool shown, const std::vector<unsigned long>& under, const std::string& after) {
        EXPECT_TRUE(PumpUntilDone(after, [&] { return listShows(under) == shown; }))
            << after << ": the list " << (shown ? "does not show" : "still shows");
    };
    const std::string firstPage = ShownLayout().mPage;
    const std::vector<unsigned long> underFirst = pageUnder(firstPage);
    ClickAt(envelopes->bounds.getCentre());
    const std::vector<unsigned long> underEnvelopes = pageUnder("Page_Envelopes");
    const std::optional<Placed> firstTab = FindInDescription("Tab_" + firstPage.substr(std::string("Page_").size()));
    ASSERT_TRUE(firstTab.has_value()) << firstPage;
    ClickAt(firstTab->bounds.getCentre());
    ASSERT_TRUE(pageUnder(firstPage) == underFirst) << "the page under the list does not draw the same twice";

    ClickAt(button->bounds.getCentre());
    expectList(true, underFirst, "the button opens the list");
    ClickAt(button->bounds.getCentre());
    expectList(false, underFirst, "the button closes the list");
    ClickAt(button->bounds.getCentre());
    expectList(true, underFirst, "the button opens the list again");
    PressKey("Escape");
    expectList(false, underFirst, "Escape closes the list");
    ClickAt(button->bounds.getCentre());
    expectList(true, underFirst, "the button opens the list once more");
    ClickAt(envelopes->bounds.getCentre());
    EXPECT_TRUE(PumpUntilDone("the Envelopes page shows", [&] { return ShownLayout().mPage == "Page_Envelopes"; }))
        << "the tab's click was taken by the list";
    expectList(false, underEnvelopes, "a click on the Envelopes tab closes the list");
    CloseEditor();
}

// A host that makes an instance, opens its editor through OpenGL and drops it, again and again:
// each time the plug-in's toolkit, its render thread and the driver's threads start anew, and the
// pages those threads freed must go back to the system, or the process grows by about 100 MB an
// instance on Mesa's software renderer. The first instances fill what stays (the driver, the
// fonts), so the measure starts after the second.
TEST_F(Vst3EditorHost, InstancesMadeAndDroppedWithTheirOpenGLEditorHoldResidentMemoryFlat)
{
    constexpr int kInstances = 6;
    constexpr long kMarginMegabytes = 60;
    long afterSecond = 0;
    setenv("NORVANE_RENDERER", "opengl", 1);
    for (int made = 1; made <= kInstances; ++made)
    {
        SCOPED_TRACE("instance " + std::to_string(made));
        mInstance.reset();
        Drain();
        LoadInstance();
        const bool opened = mInstance != nullptr && OpenEditor();
        EXPECT_TRUE(opened);
        if (!opened)
            break;
        EXPECT_GT(ShownColours(), 50u);
        CloseEditor();
        mInstance.reset();
        Drain();
        if (made == 2)
            afterSecond = TestSupport::ResidentMegabytes();
    }
    unsetenv("NORVANE_RENDERER");
    const long afterLast = TestSupport::ResidentMegabytes();
    if (TestSupport::kResidentMemoryShowsLeaks)
    {
        EXPECT_LE(afterLast, afterSecond + kMarginMegabytes)
            << "resident memory grew from " << afterSecond << " MB to " << afterLast << " MB";
    }
}

// A musician opening and closing one instance's editor through OpenGL again and again, closing it
// as soon as it is there: each opening makes a new context, and each closing must give it back
// with its compiled programs and its window's buffers (before, a context closed before its first
// frame was kept whole, 20 to 50 MB a cycle on Mesa's software renderer). The first openings fill
// what stays, so the measure starts after the second.
TEST_F(Vst3EditorHost, AnEditorOpenedAndClosedAgainAndAgainThroughOpenGLHoldsResidentMemoryFlat)
{
    constexpr int kCycles = 12;
    constexpr long kMarginMegabytes = 60;
    setenv("NORVANE_RENDERER", "opengl", 1);
    mInstance.reset();
    Drain();
    LoadInstance();
    unsetenv("NORVANE_RENDERER");
    ASSERT_NE(mInstance, nullptr);
    long afterSecond = 0;
    for (int cycle = 1; cycle <= kCycles; ++cycle)
    {
        SCOPED_TRACE("cycle " + std::to_string(cycle));
        mEditor.reset(mInstance->createEditorIfNeeded());
        ASSERT_NE(mEditor, nullptr);
        mEditor->addToDesktop(0);
        mEditor->setVisible(true);
        ASSERT_TRUE(PumpUntilDone("the editor takes its size", [&] { return mEditor->getWidth() > 10; }));
        CloseEditor();
        if (cycle == 2)
            afterSecond = TestSupport::ResidentMegabytes();
    }
    const long afterLast = TestSupport::ResidentMegabytes();
    if (TestSupport::kResidentMemoryShowsLeaks)
    {
        EXPECT_LE(afterLast, afterSecond + kMarginMegabytes)
            << "resident memory grew from " << afterSecond << " MB to " << afterLast << " MB";
    }
}

// What the toolbar's output views draw, read off the screen: the scope's trace pixels away from
// its middle line, and per column of the spectrum the height of its curve above the bottom.
struct OutputPicture
{
    int mTraceOffMiddle = 0;
    std::vector<int> mCurveHeights;

    int HighestColumn() const
    {
        return static_cast<int>(std::max_element(mCurveHeights.begin(), mCurveHeights.end()) - mCurveHeights.begin());
    }
    int Highest() const { return mCurveHeights.empty() ? 0 : mCurveHeights[static_cast<std::size_t>(HighestColumn())]; }
};

OutputPicture ReadOutputViews(Display* display, Window window, juce::Rectangle<int> scope, juce::Rectangle<int> spectrum)
{
    OutputPicture picture;
    const auto channels = [](unsigned long pixel) {
        return std::array<int, 3>{static_cast<int>((pixel >> 16) & 0xff), static_cast<int>((pixel >> 8) & 0xff),
                                  static_cast<int>(pixel & 0xff)};
    };
    XSync(display, False);
    if (XImage* image = XGetImage(display, window, scope.getX(), scope.getY(), static_cast<unsigned>(scope.getWidth()),
                                  static_cast<unsigned>(scope.getHeight()), AllPlanes, ZPixmap))
    {
        // The trace is green (0xFF21DD98); the middle line of silence lies at half the height.
        const int middle = scope.getHeight() / 2;
        for (int y = 0; y < scope.getHeight(); ++y)
            for (int x = 0; x < scope.getWidth(); ++x)
            {
                const auto [r, g, b] = channels(XGetPixel(image, x, y));
                if (g > 120 && g > r + 60 && std::abs(y - middle) > 3)
                    ++picture.mTraceOffMiddle;
            }
        XDestroyImage(image);
    }
    if (XImage* image = XGetImage(display, window, spectrum.getX(), spectrum.getY(),
                                  static_cast<unsigned>(spectrum.getWidth()), static_cast<unsigned>(spectrum.getHeight()),
                                  AllPlanes, ZPixmap))
    {
        // The curve is the accent blue (0xFF4FC3F7); the grid and background are dark greys.
        for (int x = 0; x < spectrum.getWidth(); ++x)
        {
            int height = 0;
            for (int y = 0; y < spectrum.getHeight() && height == 0; ++y)
            {
                const auto [r, g, b] = channels(XGetPixel(image, x, y));
                if (b > 140 && b > r + 60)
                    height = spectrum.getHeight() - y;
            }
            picture.mCurveHeights.push_back(height);
        }
        XDestroyImage(image);
    }
    return picture;
}

// The toolbar's scope and spectrum show the instrument's own output as the host renders it: a
// flat scope and no spectrum while nothing plays, a waveform off the middle line and a spectrum
// peaking at the note's frequency while an A4 sine is held; with either renderer.
// Both renderers show what the editor draws of the sound: the toolbar's scope and spectrum of the
// output while a note is held, and the first filter's response curve on its panel.
TEST_F(Vst3EditorHost, TheToolbarsScopeAndSpectrumShowTheOutputWhileANoteIsHeld)
{
    const std::optional<Placed> scope = FindInDescription("OutputScope");
    const std::optional<Placed> spectrum = FindInDescription("OutputSpectrum");
    const std::optional<Placed> filterScreen = FindInDescription("FilterScreen_Filter_1");
    ASSERT_TRUE(scope.has_value() && spectrum.has_value() && filterScreen.has_value());
    EXPECT_EQ(scope->tag, "oscilloscope");
    EXPECT_EQ(spectrum->tag, "spectrum");
    // The curve's x of 440 Hz on the spectrum's axis (logarithmic from 20 Hz to 20 kHz).
    const int expectedColumn = static_cast<int>(std::lround(spectrum->bounds.getWidth() * std::log(440.0 / 20.0) /
                                                            std::log(1000.0)));
    for (const char* renderer : {"software", "opengl"})
    {
        SCOPED_TRACE(renderer);
        mEditor.reset();
        mInstance.reset();
        Drain();
        // The renderer is chosen when the editor opens.
        setenv("NORVANE_RENDERER", renderer, 1);
        LoadInstance();
        ASSERT_NE(mInstance, nullptr);
        constexpr int kBlock = 256;
        mInstance->prepareToPlay(48000.0, kBlock);
        // Oscillator 1's sine into amp 1, the keyboard gate on amp 1's envelope.
        Parameter("INPUT_VCA1")->setValue(3.0f / 159.0f);
        Parameter("IN_TRIGG_ADSR_VCA1")->setValue(78.0f / 159.0f);
        Parameter("VOLUME_VCA1")->setValue(0.75f);
        const bool opened = OpenEditor();
        unsetenv("NORVANE_RENDERER");
        ASSERT_TRUE(opened);
        const Window window = reinterpret_cast<Window>(mEditor->getPeer()->getNativeHandle());
        juce::AudioBuffer<float> buffer(2, kBlock);
        juce::MidiBuffer midi;
        float peak = 0.0f;
        // Renders one block and serves what the editor's timers and painting asked for meanwhile.
        const auto renderAndServe = [&] {
            buffer.clear();
            mInstance->processBlock(buffer, midi);
            midi.clear();
            peak = std::max(peak, buffer.getMagnitude(0, 0, kBlock));
            Drain();
            return ReadOutputViews(mDisplay, window, scope->bounds, spectrum->bounds);
        };
        // Silence until both views have read and painted it: a whole analysis window of the spectrum
        // rendered (16384 samples), and kRestRounds rounds of the host's loop gone by meanwhile, each
        // serving the views' own timers (every 10 and 20 ms) and what they painted.
        OutputPicture silent;
        {
            const HostIdleTick rounds;
            int rendered = 0;
            const auto giveUp = std::chrono::steady_clock::now() + kEventBound;
            while ((rendered < 16384 || rounds.Ticks() < kRestRounds) && std::chrono::steady_clock::now() < giveUp)
            {
                silent = renderAndServe();
                rendered += kBlock;
            }
        }
        EXPECT_LT(peak, 1e-4f);
        EXPECT_EQ(silent.mTraceOffMiddle, 0);
        EXPECT_EQ(silent.Highest(), 0) << "a spectrum curve stands in silence at column " << silent.HighestColumn();

        midi.addEvent(juce::MidiMessage::noteOn(1, 69, 0.8f), 0);
        OutputPicture playing;
        const auto giveUp = std::chrono::steady_clock::now() + kEventBound;
        const auto shows = [&] {
            return playing.mTraceOffMiddle > 20 && playing.Highest() > spectrum->bounds.getHeight() / 2 &&
                   std::abs(playing.HighestColumn() - expectedColumn) <= 3;
        };
        while (!shows() && std::chrono::steady_clock::now() < giveUp)
            playing = renderAndServe();
        EXPECT_GT(peak, 0.05f);
        EXPECT_GT(playing.mTraceOffMiddle, 20);
        EXPECT_GT(playing.Highest(), spectrum->bounds.getHeight() / 2);
        EXPECT_NEAR(playing.HighestColumn(), expectedColumn, 3);
        // An empty panel is one colour; the curve, its fill's gradient and the zero line are many.
        EXPECT_GT(CountColoursIn(mDisplay, window, filterScreen->bounds, 1), 8u) << "the filter curve is not drawn";
        // The note released, four blocks rendered a round of the host's loop (about real time: the
        // spectrum's frames come many of its pulls apart, as in a host): once the sound has died
        // away both views show silence again, neither keeping the sound's last picture.
        midi.addEvent(juce::MidiMessage::noteOff(1, 69), 0);
        OutputPicture after;
        EXPECT_TRUE(PumpRoundsUntil("both views fall silent after the note", [&](int) {
            for (int block = 0; block < 4; ++block)
                after = renderAndServe();
            return after.mTraceOffMiddle == 0 && after.Highest() == 0;
        })) << "the scope " << after.mTraceOffMiddle << " px off its middle, the spectrum " << after.Highest()
            << " px high at column " << after.HighestColumn();
        if (const char* path = std::getenv("TARSEL_EDITOR_SCREENSHOT"))
            SaveScreenshot(mDisplay, window, mEditor->getWidth(), mEditor->getHeight(),
                           std::string(path) + ".output-" + renderer + ".png");
        CloseEditor();
        mInstance->releaseResources();
    }
}

// The scope's trace read off the screen: per column the topmost and lowest green pixel (-1 where
// the column has none).
struct ScopeTrace
{
    std::vector<int> mTop;
    std::vector<int> mBottom;
    int mHeight = 0;

    // Runs of columns whose trace spans more than half the trace's whole span (the steep edges) away
    // from the window's ends, where a window that starts at a ramp's edge ends at the next one.
    int Edges() const
    {
        const int span = Span();
        int edges = 0;
        bool inEdge = false;
        for (std::size_t x = 2; x + 2 < mTop.size(); ++x)
        {
            const bool steep = mTop[x] >= 0 && mBottom[x] - mTop[x] > span / 2;
            edges += steep && !inEdge ? 1 : 0;
            inEdge = steep;
        }
        return edges;
    }
    int Span() const
    {
        int top = mHeight;
        int bottom = -1;
        for (std::size_t x = 0; x < mTop.size(); ++x)
            if (mTop[x] >= 0)
            {
                top = std::min(top, mTop[x]);
                bottom = std::max(bottom, mBottom[x]);
            }
        return bottom - top;
    }
};

ScopeTrace ReadScopeTrace(Display* display, Window window, juce::Rectangle<int> scope)
{
    ScopeTrace trace;
    trace.mHeight = scope.getHeight();
    XSync(display, False);
    XImage* image = XGetImage(display, window, scope.getX(), scope.getY(), static_cast<unsigned>(scope.getWidth()),
                              static_cast<unsigned>(scope.getHeight()), AllPlanes, ZPixmap);
    if (image == nullptr)
        return trace;
    for (int x = 0; x < scope.getWidth(); ++x)
    {
        int top = -1;
        int bottom = -1;
        for (int y = 0; y < scope.getHeight(); ++y)
        {
            const unsigned long pixel = XGetPixel(image, x, y);
            const int r = static_cast<int>((pixel >> 16) & 0xff);
            const int g = static_cast<int>((pixel >> 8) & 0xff);
            if (g > 120 && g > r + 60)
            {
                top = top < 0 ? y : top;
                bottom = y;
            }
        }
        trace.mTop.push_back(top);
        trace.mBottom.push_back(bottom);
    }
    XDestroyImage(image);
    return trace;
}

// The scope and the spectrum each read a whole stream of their own, and the scope locks to the
// period of the notes played. Key A3 with oscillator 1 tuned an octave up, a 440 Hz ramp: the scope
// shows one period (a window of the key's 220 Hz would hold two), a single edge between two
// continuous slopes, no seam of a spliced window. A chord of three sines an octave and more apart
// on four voices: the spectrum's curve peaks at each of the three notes, well above the valleys
// between them.
TEST_F(Vst3EditorHost, TheToolbarsScopeShowsOnePeriodOfARampAndTheSpectrumPeaksAtAChordsNotes)
{
    const std::optional<Placed> scope = FindInDescription("OutputScope");
    const std::optional<Placed> spectrum = FindInDescription("OutputSpectrum");
    ASSERT_TRUE(scope.has_value() && spectrum.has_value());
    const auto columnOf = [&](double frequency) {
        return static_cast<int>(std::lround(spectrum->bounds.getWidth() * std::log(frequency / 20.0) / std::log(1000.0)));
    };
    constexpr int kBlock = 256;
    mInstance->prepareToPlay(48000.0, kBlock);
    // Oscillator 1 follows key follower 2, set to concert pitch: a semitone a key from C4 at its
    // 261.6 Hz, over the whole keyboard.
    Parameter("PENTE_SUIVIT2")->setValue(0.25f);
    Parameter("PIVOT_SUIVIT2")->setValue(60.0f / 127.0f);
    Parameter("SEUIL_SUIVIT2")->setValue(0.0f);
    Parameter("SEUIL_INF_TRIG2")->setValue(0.0f);
    Parameter("SEUIL_SUP_TRIG2")->setValue(1.0f);
    // Oscillator 1's ramp into amp 1, the keyboard gate on amp 1's envelope.
    Parameter("INPUT_VCA1")->setValue(1.0f / 159.0f);
    Parameter("IN_TRIGG_ADSR_VCA1")->setValue(78.0f / 159.0f);
    Parameter("VOLUME_VCA1")->setValue(0.6f);
    Parameter("ACCORD_OSC1")->setValue(1.0f);
    setenv("NORVANE_RENDERER", "software", 1);
    const bool opened = OpenEditor();
    unsetenv("NORVANE_RENDERER");
    ASSERT_TRUE(opened);
    const Window window = EditorWindow();
    juce::AudioBuffer<float> buffer(2, kBlock);
    juce::MidiBuffer midi;
    const auto render = [&] {
        buffer.clear();
        mInstance->processBlock(buffer, midi);
        midi.clear();
        Drain();
    };
    const auto giveUp = [] { return std::chrono::steady_clock::now() + std::chrono::seconds(60); };

    midi.addEvent(juce::MidiMessage::noteOn(1, 57, 0.8f), 0);
    // The ramp at this level spans a fifth of the scope's height.
    constexpr int kVisible = 6;
    ScopeTrace ramp;
    // One period of a ramp holds at most one edge inside the window; a 20 ms window would hold four,
    // and one spliced from scraps of the stream more.
    for (const auto until = giveUp(); std::chrono::steady_clock::now() < until;)
    {
        render();
        ramp = ReadScopeTrace(mDisplay, window, scope->bounds);
        if (ramp.Edges() == 1 && ramp.Span() > kVisible)
            break;
    }
    EXPECT_EQ(ramp.Edges(), 1) << "the window is one period of the 440 Hz played, without seams";
    EXPECT_GT(ramp.Span(), kVisible);
    if (const char* path = std::getenv("TARSEL_EDITOR_SCREENSHOT"))
        SaveScreenshot(mDisplay, window, mEditor->getWidth(), mEditor->getHeight(), std::string(path) + ".ramp.png");
    // Three seconds for the release to die away.
    midi.addEvent(juce::MidiMessage::noteOff(1, 57), 0);
    for (int i = 0; i < 3 * 48000 / kBlock; ++i)
        render();

    // Four voices, oscillator 1's sine at the keys' pitch, and a chord of A2, E4 and C#6.
    Parameter("ACCORD_OSC1")->setValue(0.5f);
    Parameter("POLYPHONIE")->setValue(1.0f);
    Parameter("CHOIX_NBR_POLYPHONIE")->setValue(3.0f / 13.0f);
    Parameter("INPUT_VCA1")->setValue(3.0f / 159.0f);
    Parameter("VOLUME_VCA1")->setValue(0.6f);
    // The engine takes a new voice count at a block's start: the keys go down a block later.
    render();
    const std::array<int, 3> keys{45, 64, 85};
    for (const int key : keys)
        midi.addEvent(juce::MidiMessage::noteOn(1, key, 0.8f), 0);
    std::array<int, 3> peaks{};
    const auto heightNear = [](const OutputPicture& p, int column) {
        int best = 0;
        for (int c = column - 2; c <= column + 2; ++c)
            if (c >= 0 && c < static_cast<int>(p.mCurveHeights.size()))
                best = std::max(best, p.mCurveHeights[static_cast<std::size_t>(c)]);
        return best;
    };
    const std::array<double, 3> notes{110.0, 329.628, 1108.73};
    // The valleys: halfway between the notes on the spectrum's axis.
    const std::array<int, 2> valleys{columnOf(std::sqrt(notes[0] * notes[1])), columnOf(std::sqrt(notes[1] * notes[2]))};
    OutputPicture chord;
    const auto shows = [&] {
        int lowestPeak = spectrum->bounds.getHeight();
        for (std::size_t k = 0; k < notes.size(); ++k)
        {
            peaks[k] = heightNear(chord, columnOf(notes[k]));
            lowestPeak = std::min(lowestPeak, peaks[k]);
        }
        int highestValley = 0;
        for (const int valley : valleys)
            if (valley < static_cast<int>(chord.mCurveHeights.size()))
                highestValley = std::max(highestValley, chord.mCurveHeights[static_cast<std::size_t>(valley)]);
        return lowestPeak > highestValley + spectrum->bounds.getHeight() / 6;
    };
    for (const auto until = giveUp(); std::chrono::steady_clock::now() < until && !shows();)
    {
        render();
        chord = ReadOutputViews(mDisplay, window, scope->bounds, spectrum->bounds);
    }
    EXPECT_TRUE(shows()) << "peaks " << peaks[0] << ", " << peaks[1] << ", " << peaks[2] << " at columns "
                         << columnOf(notes[0]) << ", " << columnOf(notes[1]) << ", " << columnOf(notes[2]);
    if (const char* path = std::getenv("TARSEL_EDITOR_SCREENSHOT"))
        SaveScreenshot(mDisplay, window, mEditor->getWidth(), mEditor->getHeight(), std::string(path) + ".chord.png");
    CloseEditor();
    mInstance->releaseResources();
}

// The keyboard's XY pads: a press at the first pad's top-left corner makes the host read X = 0 and
// Y = 1, each in one complete gesture; automation of the second pad's Y moves its pin to the top.
TEST_F(Vst3EditorHost, APressOnAnXYPadReachesTheHostAndAutomationMovesTheOtherPadsPin)
{
    const std::optional<Placed> pad1 = FindInDescription("XY_PAD1");
    const std::optional<Placed> pad2 = FindInDescription("XY_PAD2");
    ASSERT_TRUE(pad1.has_value() && pad2.has_value());
    ASSERT_EQ(pad1->tag, "xypad");
    auto* x1 = dynamic_cast<juce::HostedAudioProcessorParameter*>(Parameter("PAD1_X"));
    auto* y1 = dynamic_cast<juce::HostedAudioProcessorParameter*>(Parameter("PAD1_Y"));
    auto* y2 = dynamic_cast<juce::HostedAudioProcessorParameter*>(Parameter("PAD2_Y"));
    ASSERT_TRUE(x1 != nullptr && y1 != nullptr && y2 != nullptr) << "parameters: " << Names();
    const Steinberg::IPtr<Steinberg::Vst::IEditController> controller = EditController();
    ASSERT_NE(controller.get(), nullptr);
    const auto idOf = [](juce::HostedAudioProcessorParameter* p) {
        return static_cast<Steinberg::Vst::ParamID>(p->getParameterID().getLargeIntValue());
    };
    struct GestureCounter final : juce::AudioProcessorListener
    {
        void audioProcessorParameterChanged(juce::AudioProcessor*, int, float) override {}
        void audioProcessorChanged(juce::AudioProcessor*, const ChangeDetails&) override {}
        void audioProcessorParameterChangeGestureBegin(juce::AudioProcessor*, int index) override { ++begins[index]; }
        void audioProcessorParameterChangeGestureEnd(juce::AudioProcessor*, int index) override { ++ends[index]; }
        std::map<int, int> begins;
        std::map<int, int> ends;
    } gestures;
    ASSERT_TRUE(OpenEditor());
    const Window window = reinterpret_cast<Window>(mEditor->getPeer()->getNativeHandle());
    mInstance->addListener(&gestures);
    ClickAt(pad1->bounds.getTopLeft() + juce::Point<int>(1, 1));
    EXPECT_TRUE(PumpUntilDone("the click on the pad's corner sets X and Y and ends both gestures", [&] {
        return controller->getParamNormalized(idOf(x1)) == 0.0 && controller->getParamNormalized(idOf(y1)) == 1.0
               && gestures.ends[x1->getParameterIndex()] > 0 && gestures.ends[y1->getParameterIndex()] > 0;
    })) << "X " << controller->getParamNormalized(idOf(x1)) << ", Y " << controller->getParamNormalized(idOf(y1));
    Drain();
    mInstance->removeListener(&gestures);
    for (auto* axis : {x1, y1})
    {
        EXPECT_EQ(gestures.begins[axis->getParameterIndex()], 1) << axis->getName(100);
        EXPECT_EQ(gestures.ends[axis->getParameterIndex()], 1) << axis->getName(100);
    }

    // The second pin is 14 px round: a point inside its upper half, beside the hover overlay.
    const int pin = 14;
    const auto pinPoint = [&](float y) {
        const int left = static_cast<int>(static_cast<float>(pad2->bounds.getWidth() - pin) * 0.5f);
        const int top = pad2->bounds.getHeight() - (pin + static_cast<int>(static_cast<float>(pad2->bounds.getHeight() - pin) * y));
        return pad2->bounds.getTopLeft() + juce::Point<int>(left + pin / 2, top + 2);
    };
    const auto isPin = [&](juce::Point<int> at) {
        const std::vector<unsigned long> pixel = PixelsIn(mDisplay, window, {at.x, at.y, 1, 1});
        const unsigned long rgb = pixel.empty() ? 0 : pixel[0];
        return ((rgb >> 16) & 0xff) < 0x80 && (rgb & 0xff) > 0xc0;
    };
    const double before = controller->getParamNormalized(idOf(y2));
    ASSERT_TRUE(PumpUntilDone("the second pad's pin shows at its value",
                              [&] { return isPin(pinPoint(static_cast<float>(before))); }))
        << "no pin at Y " << before;
    y2->setValue(1.0f);
    EXPECT_TRUE(PumpUntilDone("the pin moves to the top",
                              [&] { return isPin(pinPoint(1.0f)) && !isPin(pinPoint(static_cast<float>(before))); }))
        << "the pin did not move to the top";
    if (const char* path = std::getenv("TARSEL_EDITOR_SCREENSHOT"))
        SaveScreenshot(mDisplay, window, mEditor->getWidth(), mEditor->getHeight(), std::string(path) + ".pads.png");
    CloseEditor();
}

TEST_F(Vst3EditorHost, TheInstanceGoesRightAfterItsEditorWhetherOpenOrClosed)
{
    ASSERT_TRUE(OpenEditor());
    CloseEditor();
    ASSERT_TRUE(OpenEditor());
    // The host lets go of the editor and the instance in one go, while the plug-in's timers run.
    mEditor.reset();
    mInstance.reset();
    Drain();
}

// An instance whose host watches for child processes: every thread of the process holds the
// child-exit signal back from before the instance is made (threads take their maker's mask), so
// that a child's exit stays pending whichever thread started it.
class Vst3EditorQuestionHost : public Vst3EditorHost
{
protected:
    void SetUp() override
    {
        const sigset_t exits = ChildExits();
        ASSERT_EQ(pthread_sigmask(SIG_BLOCK, &exits, &mFormerMask), 0);
        mMaskSet = true;
        Vst3EditorHost::SetUp();
    }
    void TearDown() override
    {
        Vst3EditorHost::TearDown();
        if (mMaskSet)
            pthread_sigmask(SIG_SETMASK, &mFormerMask, nullptr);
    }
    // Whether a child of the process exited since the last call, which forgets it.
    static bool AChildExited()
    {
        const sigset_t exits = ChildExits();
        const timespec now{};
        bool exited = false;
        while (sigtimedwait(&exits, nullptr, &now) == SIGCHLD)
            exited = true;
        return exited;
    }

private:
    static sigset_t ChildExits()
    {
        sigset_t exits;
        sigemptyset(&exits);
        sigaddset(&exits, SIGCHLD);
        return exits;
    }
    sigset_t mFormerMask{};
    bool mMaskSet = false;
};

// A host asks whether there is an editor as it loads an instance (JUCE's hosting makes a view and
// lets go of it). The toolkit asks a helper program for the desktop's theme, and waits for it, when
// its desktop is first used: that belongs to the first opening, not to the question.
TEST_F(Vst3EditorQuestionHost, TheHostsQuestionWhetherThereIsAnEditorStartsNoHelperProgram)
{
    // What the instance's making started (the fixture's preset writer among them) is forgotten.
    Drain();
    AChildExited();
    ASSERT_TRUE(mInstance->hasEditor());
    Drain();
    EXPECT_FALSE(AChildExited());
    // The first opening still shows the interface.
    ASSERT_TRUE(OpenEditor());
}

} // namespace


TEST_F(Vst3BrowserHost, TypingInTheSearchBarShowsTheMatchingRowsAndAClickLoadsThePreset)
{
    const std::optional<Placed> name = FindInDescription("Toolbar_Preset_Name");
    ASSERT_TRUE(name);
    auto* parameter = dynamic_cast<juce::HostedAudioProcessorParameter*>(Parameter("FREQ_FILTRE1"));
    ASSERT_NE(parameter, nullptr);
    const Steinberg::IPtr<Steinberg::Vst::IEditController> controller = EditController();
    ASSERT_NE(controller.get(), nullptr);
    const Steinberg::Vst::ParamID id = static_cast<Steinberg::Vst::ParamID>(parameter->getParameterID().getLargeIntValue());
    ASSERT_TRUE(OpenEditor());
    const std::vector<unsigned long> nameBefore = PixelsIn(mDisplay, EditorWindow(), name->bounds);
    ASSERT_TRUE(LoadTheOnlyMatch("lead"));
    // The load runs on the loader thread: the engine's parameters take the preset's values.
    EXPECT_TRUE(PumpUntilDone("the loaded preset's cutoff is in force",
                              [&] { return std::abs(controller->getParamNormalized(id) - 0.85) < 0.01; }))
        << "cutoff " << controller->getParamNormalized(id);
    EXPECT_TRUE(PumpUntilDone("the toolbar shows the loaded preset's name",
                              [&] { return PixelsIn(mDisplay, EditorWindow(), name->bounds) != nameBefore; }))
        << "the toolbar did not show the loaded preset's name";
    if (const char* path = std::getenv("TARSEL_EDITOR_SCREENSHOT"))
        SaveScreenshot(mDisplay, EditorWindow(), mEditor->getWidth(), mEditor->getHeight(),
                       std::string(path) + ".browser.png");
    CloseEditor();
}

// The settings menu's first item, New Preset, starts again from the starting voice the bundle
// ships, whatever preset was played before.
TEST_F(Vst3BrowserHost, NewPresetStartsAgainFromTheBundlesStartingVoice)
{
    const std::optional<Placed> settings = FindInDescription("Toolbar_Settings_Button");
    ASSERT_TRUE(settings);
    auto* parameter = dynamic_cast<juce::HostedAudioProcessorParameter*>(Parameter("FREQ_FILTRE1"));
    ASSERT_NE(parameter, nullptr);
    const Steinberg::IPtr<Steinberg::Vst::IEditController> controller = EditController();
    ASSERT_NE(controller.get(), nullptr);
    const Steinberg::Vst::ParamID id = static_cast<Steinberg::Vst::ParamID>(parameter->getParameterID().getLargeIntValue());
    ASSERT_TRUE(OpenEditor());
    ASSERT_TRUE(LoadTheOnlyMatch("lead"));
    PumpUntilItHappens("the lead's cutoff is in force",
                       [&] { return std::abs(controller->getParamNormalized(id) - 0.85) < 0.01; });
    const auto named = [&](const std::string& name) {
        return HostStateText::ComponentState(*mInstance).find(" " + std::to_string(name.size()) + " " + name + " ")
               != std::string::npos;
    };
    ASSERT_FALSE(named("Init Ramp"));
    PickMenuItem(*settings, 1);
    PumpUntilItHappens("the starting voice is the instrument's preset", [&] { return named("Init Ramp"); });
    EXPECT_TRUE(named("Tarsel3 Essentials"));
    EXPECT_GT(std::abs(controller->getParamNormalized(id) - 0.85), 0.01) << "the lead's cutoff stayed";
    CloseEditor();
}

// The keyboard on the host's own window, as after any click in the host: the first click into the
// search field takes what is typed next, though the plug-in's window learns only after that click
// that the keyboard came to it (and the editor's root view, which took the keyboard when the
// editor opened, is what the toolkit would hand it back to).
TEST_F(Vst3BrowserHost, TheFirstClickIntoTheSearchFieldTakesTypingWhenTheHostHadTheKeyboard)
{
    const std::optional<Placed> tab = FindInDescription("Tab_Browser");
    const std::optional<Placed> bar = FindInDescription("searchbar");
    const std::optional<Placed> list = FindInDescription("PRL Body");
    ASSERT_TRUE(tab && bar && list);
    ASSERT_TRUE(OpenEditor());
    ClickAt(tab->bounds.getCentre());
    ASSERT_TRUE(PumpUntilDone("the list shows every preset",
                              [&] { return ShownRows(*list) == static_cast<int>(kPresets.size()); }))
        << "rows shown: " << ShownRows(*list);
    Step([&] { XSetInputFocus(mDisplay, EditorWindow(), RevertToParent, CurrentTime); });
    ClickAt(bar->bounds.getCentre());
    TypeText("lead");
    // Typed into nowhere, the list keeps every row.
    PumpUntilItHappens("the search \"lead\" leaves one row", [&] { return ShownRows(*list) == 1; });
    CloseEditor();
}

// A first start on a presets root whose factory folder also keeps a large bank: the fill ends while
// the Browser page is shown, and then the Banks row shows a chip for every bank, the large one too (the Sound Banks page knew them all
// along; the row once kept what it read while the fill ran until the host started again).
class Vst3BrowserFirstStartHost : public Vst3BrowserHost
{
protected:
    static constexpr int kSharedPresets = 400;
    void AddToPresetsRoot(const std::filesystem::path& root) override
    {
        const std::filesystem::path shared = root / "Tarsel3/Factory/Essentials";
        std::filesystem::create_directories(shared);
        const std::filesystem::path first = shared / "Later 0";
        ASSERT_EQ(RunProgram({TARSEL_PRESET_WRITER, first.string(), "Later", "Essentials", "Pad", "factory",
                              "Test Designer"}),
                  0);
        for (int copy = 1; copy < kSharedPresets; ++copy)
            std::filesystem::copy_file(first, shared / ("Later " + std::to_string(copy)));
    }
};

// The rows are read again once the fill ends, whether the page was shown before the fill began or
// while it ran: the list showing all 405 presets is not enough.
TEST_F(Vst3BrowserFirstStartHost, TheBanksRowShowsEveryBankOfAFillThatEndedWhileThePageWasShown)
{
    const std::optional<Placed> tab = FindInDescription("Tab_Browser");
    const std::optional<Placed> banks = FindInDescription("Banks Filter");
    ASSERT_TRUE(tab && banks);
    std::set<std::string> kept = {"Essentials"};
    for (const FixturePreset& preset : kPresets)
        kept.insert(preset.bank);
    ASSERT_TRUE(OpenEditor());
    ClickAt(tab->bounds.getCentre());
    // An unchosen bank's chip is drawn in the row's item colour.
    const auto shown = [&] { return Chips(*banks, 0x3A4048).size(); };
    const std::size_t whileFilling = shown();
    PumpUntilItHappens("the Banks row shows every bank", [&] { return shown() == kept.size(); });
    if (const char* path = std::getenv("TARSEL_EDITOR_SCREENSHOT"))
        SaveScreenshot(mDisplay, EditorWindow(), mEditor->getWidth(), mEditor->getHeight(), path);
    EXPECT_EQ(shown(), kept.size()) << "chips in the Banks row; " << whileFilling << " as the page was first shown";
    CloseEditor();
}

// A host that embeds the view as Ardour does: its socket gives the plug-in's window a placeholder
// size of a pixel and then tells it of the embedding (XEMBED_EMBEDDED_NOTIFY), on which the
// toolkit takes the window's size for the view's; the window gets its real size afterwards. The
// Browser page, opened then, shows a chip for every bank on its Banks row once the fill ends, and
// its tags list its rows ("Liked Sounds" and the shown tags). Before, the interface was laid out at
// the placeholder size and the page's lists kept nothing of their width.
TEST_F(Vst3BrowserFirstStartHost, AnEmbeddingNotifiedAtAPlaceholderSizeLeavesTheBanksRowAndTheTagsWhole)
{
    const std::optional<Placed> tab = FindInDescription("Tab_Browser");
    const std::optional<Placed> banks = FindInDescription("Banks Filter");
    const std::optional<Placed> tags = FindInDescription("Tags List");
    ASSERT_TRUE(tab && banks && tags);
    std::set<std::string> kept = {"Essentials"};
    for (const FixturePreset& preset : kPresets)
        kept.insert(preset.bank);
    ASSERT_TRUE(OpenEditor());
    // The plug-in's own window: the innermost of the editor's size under the host's editor window
    // (the software renderer makes none inside it), and the window it is embedded in.
    std::vector<Window> windows;
    CollectDescendants(mDisplay, EditorWindow(), windows);
    Window plugWindow = 0;
    for (const Window window : windows)
    {
        XWindowAttributes shown{};
        if (XGetWindowAttributes(mDisplay, window, &shown) != 0 && shown.width == mEditor->getWidth())
            plugWindow = window;
    }
    ASSERT_NE(plugWindow, 0u);
    XWindowAttributes attributes{};
    ASSERT_NE(XGetWindowAttributes(mDisplay, plugWindow, &attributes), 0);
    Window root = 0;
    Window embedder = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    ASSERT_NE(XQueryTree(mDisplay, plugWindow, &root, &embedder, &children, &count), 0);
    if (children != nullptr)
        XFree(children);
    Step([&] { XResizeWindow(mDisplay, plugWindow, 1, 1); });
    Step([&] {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = plugWindow;
        event.xclient.message_type = XInternAtom(mDisplay, "_XEMBED", False);
        event.xclient.format = 32;
        event.xclient.data.l[0] = CurrentTime;
        event.xclient.data.l[1] = 0; // XEMBED_EMBEDDED_NOTIFY
        event.xclient.data.l[3] = static_cast<long>(embedder);
        event.xclient.data.l[4] = 0;
        XSendEvent(mDisplay, plugWindow, False, NoEventMask, &event);
    });
    Step([&] { XResizeWindow(mDisplay, plugWindow, attributes.width, attributes.height); });
    ClickAt(tab->bounds.getCentre());
    // An unchosen bank's chip is drawn in the row's item colour; a row of the tags list has text.
    const auto chips = [&] { return Chips(*banks, 0x3A4048).size(); };
    const auto tagRows = [&] {
        int rows = 0;
        for (int top = tags->bounds.getY(); top + 22 <= tags->bounds.getBottom(); top += 22)
            if (CountColoursIn(mDisplay, EditorWindow(), {tags->bounds.getX() + 20, top + 3, 120, 16}, 1) > 3)
                ++rows;
        return rows;
    };
    EXPECT_TRUE(PumpUntilDone("the Banks row shows every bank", [&] { return chips() == kept.size(); }))
        << chips() << " chips in the Banks row";
    EXPECT_TRUE(PumpUntilDone("the tags list shows its rows", [&] { return tagRows() >= 4; }))
        << tagRows() << " rows in the tags list: \"Liked Sounds\" and the three tags shown by default expected";
    CloseEditor();
}

// Another holder has the instance's preset database locked as the host makes it and opens its
// editor on the Browser page: the page shows no rows. Once the lock goes, the browser starts late
// and fills the database in the background: the page then lists the preset written meanwhile and
// its bank's chip, with no user action.
class Vst3BrowserLateStartHost : public Vst3BrowserHost
{
protected:
    std::filesystem::path Database() const { return mScratch / "system/Norvane/Presets/db.db3"; }
    // The Browser page shown by a click on its tab, as the layout export tells.
    void ShowBrowserPage(const Placed& tab)
    {
        ClickAt(tab.bounds.getCentre());
        PumpUntilItHappens("the Browser page shows", [&] { return ShownLayout().mPage == "Page_Browser"; });
    }
};

TEST_F(Vst3BrowserLateStartHost, APageOpenedWhileTheDatabaseIsLockedFillsOnceTheLockGoes)
{
    const std::optional<Placed> tab = FindInDescription("Tab_Browser");
    const std::optional<Placed> list = FindInDescription("PRL Body");
    const std::optional<Placed> banks = FindInDescription("Banks Filter");
    ASSERT_TRUE(tab && list && banks);
    const int presets = static_cast<int>(kPresets.size());
    // The first instance makes the database and fills it.
    ASSERT_TRUE(OpenEditor());
    ShowBrowserPage(*tab);
    PumpUntilItHappens("the first instance lists every preset", [&] { return ShownRows(*list) == presets; });
    CloseEditor();
    mInstance.reset();
    Drain();
    ASSERT_TRUE(std::filesystem::exists(Database())) << "the bundle keeps its database elsewhere";
    const std::filesystem::path late = mScratch / "system/Norvane/Presets/Tarsel3/Factory/Latecomers/Late Pad";
    std::filesystem::create_directories(late.parent_path());
    ASSERT_EQ(RunProgram({TARSEL_PRESET_WRITER, late.string(), "Late Pad", "Latecomers", "Pad", "factory",
                          "Test Designer"}),
              0);

    TestSupport::DatabaseLockHolder holder(Database().string(), TestSupport::DatabaseLockHolder::Journal::Rollback,
                                           {.mProgram = TARSEL_DATABASE_LOCK_HOLDER});
    LoadInstance();
    ASSERT_TRUE(OpenEditor());
    ShowBrowserPage(*tab);
    WaitUntilSettled(list->bounds);
    EXPECT_EQ(ShownRows(*list), 0) << "rows listed while the database was locked";
    ASSERT_TRUE(holder.StillHeld()) << "the lock went before the page was looked at";
    holder.Release();

    // An unchosen bank's chip is drawn in the row's item colour.
    std::set<std::string> kept = {"Latecomers"};
    for (const FixturePreset& preset : kPresets)
        kept.insert(preset.bank);
    PumpUntilItHappens("the page lists the preset written while the lock was held",
                       [&] { return ShownRows(*list) == presets + 1; });
    PumpUntilItHappens("the Banks row shows every bank", [&] { return Chips(*banks, 0x3A4048).size() == kept.size(); });
    const EditorLayout layout = ShownLayout();
    EXPECT_EQ(layout.mPage, "Page_Browser");
    CloseEditor();
}

// Through the bundle as a host loads it, on the real database of a test root: a preset saved from
// the toolbar into a new bank is a file there, and a new instance on the same root lists it, finds
// it by its name and shows it in the details panel; the panel's Delete, answered Ok with a click on
// the question drawn, takes the file and its row away.
TEST_F(Vst3BrowserHost, APresetSavedIntoANewBankIsListedAndFoundByTheNextInstance)
{
    const std::optional<Placed> settings = FindInDescription("Toolbar_Settings_Button");
    const std::optional<Placed> saveOk = FindInDescription("PresetSavePopup Ok");
    const std::optional<Placed> nameField = FindInDescription("PresetSavePopup Name");
    const std::optional<Placed> bank = FindInDescription("PresetSavePopup Bank");
    const std::optional<Placed> shownName = FindInDescription("Preset Name");
    const std::optional<Placed> tab = FindInDescription("Tab_Browser");
    const std::optional<Placed> bar = FindInDescription("searchbar");
    const std::optional<Placed> list = FindInDescription("PRL Body");
    const std::optional<Placed> deleteButton = FindInDescription("Preset Delete");
    const std::optional<Placed> popup = FindInDescription("MessagePopup");
    const std::optional<Placed> ok1 = FindInDescription("MessagePopup Buttons 1");
    ASSERT_TRUE(settings && saveOk && nameField && bank && shownName && tab && bar && list && deleteButton && popup
                && ok1);
    unsigned long popupColour = 0;
    FindInDescriptionWhere([&](const juce::XmlElement& e) {
        if (e.getStringAttribute("title") != "MessagePopup")
            return false;
        popupColour = static_cast<unsigned long>(e.getStringAttribute("bg-color").getHexValue64()) & 0xffffff;
        return true;
    });
    // Every instance opens with the tests' opening preset: a load is waited for by the cutoff it
    // puts in force (the lead's, which the copy saved keeps), not by a name shown, which the
    // opening preset's already is.
    const auto cutoffIsTheLeads = [&] {
        auto* parameter = dynamic_cast<juce::HostedAudioProcessorParameter*>(Parameter("FREQ_FILTRE1"));
        const Steinberg::IPtr<Steinberg::Vst::IEditController> controller = EditController();
        if (parameter == nullptr || controller == nullptr)
            return false;
        const auto id = static_cast<Steinberg::Vst::ParamID>(parameter->getParameterID().getLargeIntValue());
        const bool leads = std::abs(controller->getParamNormalized(id) - 0.85) < 0.01;
        return leads;
    };
    ASSERT_TRUE(OpenEditor());
    // A factory preset loaded first: its type and designer go with the copy saved.
    ASSERT_TRUE(LoadTheOnlyMatch("lead"));
    PumpUntilItHappens("the lead's cutoff is in force", cutoffIsTheLeads);
    PumpUntilItHappens("the details panel shows the loaded preset's name",
                       [&] { return CountColoursIn(mDisplay, EditorWindow(), shownName->bounds, 1) > 3; });

    // Save Preset As... (after New Preset; Save Preset is off for the factory preset loaded): the name
    // and bank fields emptied and typed.
    PickMenuItem(*settings, 2);
    PumpUntilItHappens("the save dialog shows",
                       [&] { return CountColoursIn(mDisplay, EditorWindow(), saveOk->bounds, 1) > 3; });
    for (const auto& [field, text] : {std::pair{*nameField, "my pad"}, std::pair{*bank, "mine"}})
    {
        ClickAt(field.bounds.getCentre());
        PressKey("End");
        for (int i = 0; i < 40; ++i)
            PressKey("BackSpace");
        TypeText(text);
    }
    ClickAt(saveOk->bounds.getCentre());
    const auto findSaved = [&] {
        std::error_code error;
        for (auto it = std::filesystem::recursive_directory_iterator(mScratch / "system", error);
             it != std::filesystem::recursive_directory_iterator(); it.increment(error))
            if (it->path().filename() == "my pad" && it->path().parent_path().filename() == "mine")
                return it->path();
        return std::filesystem::path();
    };
    // The file is written by the save's worker: its appearance is the event waited for.
    PumpUntilItHappens("the saved preset's file exists", [&] { return !findSaved().empty(); });
    const std::filesystem::path saved = findSaved();

    // A new instance on the same root: the browser's database lists the preset.
    CloseEditor();
    mInstance.reset();
    LoadInstance();
    ASSERT_TRUE(OpenEditor());
    ClickAt(tab->bounds.getCentre());
    // The new instance fills its database in the background: the list grows to the saved preset
    // once the fill has read it, then the search narrows the list to it.
    PumpUntilItHappens("the new instance lists the saved preset",
                       [&] { return ShownRows(*list) == static_cast<int>(kPresets.size()) + 1; });
    ClickAt(bar->bounds.getCentre());
    TypeText("my pad");
    PumpUntilItHappens("the search finds the saved preset alone", [&] { return ShownRows(*list) == 1; });
    WaitUntilSettled(list->bounds);

    // Its row loads it; the details panel shows it instead of the opening preset, which the
    // panel's Delete would otherwise ask about.
    const std::vector<unsigned long> openingShown = PixelsIn(mDisplay, EditorWindow(), shownName->bounds);
    ClickAt({list->bounds.getX() + 100, list->bounds.getY() + 12});
    PumpUntilItHappens("the saved preset's cutoff is in force", cutoffIsTheLeads);
    PumpUntilItHappens("the details panel shows the saved preset", [&] {
        return PixelsIn(mDisplay, EditorWindow(), shownName->bounds) != openingShown
               && CountColoursIn(mDisplay, EditorWindow(), shownName->bounds, 1) > 3;
    });
    WaitUntilSettled(shownName->bounds);
    EXPECT_TRUE(std::filesystem::exists(saved));

    // The panel's Delete asks first, in the shared message popup: centred on the editor, as high
    // as its message needs, its Ok (its first button) at its bottom right. Ok is clicked where the
    // popup is drawn, so a popup that is there but not drawn or not hit fails here.
    const juce::Point<int> centre(mEditor->getWidth() / 2, mEditor->getHeight() / 2);
    const int left = centre.x - popup->bounds.getWidth() / 2;
    // Above the popup however high it grows: darkened while the question is asked.
    const juce::Rectangle<int> above(left + 8, centre.y - popup->bounds.getHeight(), 1, 1);
    const std::vector<unsigned long> undarkened = PixelsIn(mDisplay, EditorWindow(), above);
    ClickAt(deleteButton->bounds.getCentre());
    const auto isPopupPanel = [&](int y) {
        const std::vector<unsigned long> pixel = PixelsIn(mDisplay, EditorWindow(), {left + 8, y, 1, 1});
        const unsigned long rgb = pixel.empty() ? 0 : pixel[0];
        const auto near = [&](int shift) {
            return std::abs(static_cast<int>((rgb >> shift) & 0xff) - static_cast<int>((popupColour >> shift) & 0xff)) <= 3;
        };
        return near(16) && near(8) && near(0);
    };
    PumpUntilItHappens("the editor is darkened for the question",
                       [&] { return PixelsIn(mDisplay, EditorWindow(), above) != undarkened; });
    PumpUntilItHappens("the question is drawn", [&] { return isPopupPanel(centre.y); });
    int bottom = centre.y;
    while (bottom < mEditor->getHeight() && isPopupPanel(bottom))
        ++bottom;
    // The button's place in the popup (the description gives both in the editor's coordinates).
    const juce::Point<int> inPopup = ok1->bounds.getPosition() - popup->bounds.getPosition();
    const juce::Rectangle<int> ok(left + inPopup.x, bottom - (popup->bounds.getHeight() - inPopup.y),
                                  ok1->bounds.getWidth(), ok1->bounds.getHeight());
    if (const char* path = std::getenv("TARSEL_EDITOR_SCREENSHOT"))
        SaveScreenshot(mDisplay, EditorWindow(), mEditor->getWidth(), mEditor->getHeight(),
                       std::string(path) + ".delete.png");
    PumpUntilItHappens("the question's Ok is drawn at " + ok.toString().toStdString(),
                       [&] { return CountColoursIn(mDisplay, EditorWindow(), ok, 1) > 3; });
    ClickAt(ok.getCentre());
    PumpUntilItHappens("the deleted preset's file is gone", [&] { return !std::filesystem::exists(saved); });
    PumpUntilItHappens("the list no longer shows the deleted preset", [&] { return ShownRows(*list) == 0; });
    EXPECT_FALSE(std::filesystem::exists(saved));
    EXPECT_EQ(ShownRows(*list), 0);
    CloseEditor();
}

namespace {

// MIDI learn through the editor, with the user's MIDI configurations in a scratch home.
// The browser's filters and playlists arranged as a musician arranges them, on three presets of
// one style in banks and types of their own.
class Vst3BrowserOrganizeHost : public Vst3BrowserHost
{
protected:
    std::vector<FixturePreset> FixturePresets() const override
    {
        std::vector<FixturePreset> presets = kPresets;
        presets.push_back({"Quiet Pad", "Quokka Bed Collection", "Pad", 0.30f, {"--style=Zephyr"}});
        presets.push_back({"Loud Pad", "Solos", "Pad", 0.70f, {"--style=Zephyr"}});
        presets.push_back({"Other Keys", "Quokka Bed Collection", "Keys", 0.50f, {"--style=Zephyr"}});
        return presets;
    }
    int AllPresets() const { return static_cast<int>(FixturePresets().size()); }

    // Typed into the search bar until its suggestions show, the first one taken with Down and Return.
    void ApplyFirstSuggestion(const Placed& bar, const std::string& text)
    {
        const juce::Rectangle<int> below(bar.bounds.getX() + 8, bar.bounds.getBottom() + 4, bar.bounds.getWidth() - 16,
                                         16);
        // A click on the empty bar closes the suggestions shown before.
        ClickAt(bar.bounds.getCentre());
        WaitUntilSettled(below);
        const std::vector<unsigned long> before = PixelsIn(mDisplay, EditorWindow(), below);
        TypeText(text);
        ASSERT_TRUE(PumpUntilDone("the typed text's suggestions show",
                                  [&] { return PixelsIn(mDisplay, EditorWindow(), below) != before; }))
            << "no suggestions for " << text;

        PressKey("Down");
        PressKey("Return");
    }
    std::filesystem::path FindFile(const std::string& name)
    {
        std::error_code error;
        for (auto it = std::filesystem::recursive_directory_iterator(mScratch, error);
             it != std::filesystem::recursive_directory_iterator(); it.increment(error))
            if (it->path().filename() == name)
                return it->path();
        return {};
    }
    static juce::var ReadJson(const std::filesystem::path& file)
    {
        return juce::JSON::parse(juce::File(file.string()).loadFileAsString());
    }
    // The editor's rows of the playlist: each song's, then its presets'.
    static int RowCount(const juce::var& playlist)
    {
        int rows = 0;
        if (const juce::Array<juce::var>* songs = playlist["songs"].getArray())
            for (const juce::var& song : *songs)
                rows += 1 + (song["presets"].getArray() != nullptr ? song["presets"].getArray()->size() : 0);
        return rows;
    }
    // "Song: preset preset | Song: ..." as the playlist's file holds it.
    static std::string Layout(const juce::var& playlist)
    {
        std::string text;
        if (const juce::Array<juce::var>* songs = playlist["songs"].getArray())
            for (const juce::var& song : *songs)
            {
                text += (text.empty() ? "" : " | ") + song["name"].toString().toStdString() + ":";
                if (const juce::Array<juce::var>* presets = song["presets"].getArray())
                    for (const juce::var& preset : *presets)
                        text += " " + preset["name"].toString().toStdString();
            }
        return text;
    }
};

// A style, then a bank, then a type, each taken from the search bar's suggestions: the chips read
// in that order, and a click on the middle one takes the bank away and lists what the style and
// the type leave.
TEST_F(Vst3BrowserOrganizeHost, ChipsReadInTheOrderChosenAndTheListFollowsTheMiddleOnesRemoval)
{
    const std::optional<Placed> tab = FindInDescription("Tab_Browser");
    const std::optional<Placed> bar = FindInDescription("searchbar");
    const std::optional<Placed> list = FindInDescription("PRL Body");
    const std::optional<Placed> row = FindInDescription("Active Filters");
    ASSERT_TRUE(tab && bar && list && row);
    ASSERT_TRUE(OpenEditor());
    ClickAt(tab->bounds.getCentre());
    ASSERT_TRUE(PumpUntilDone("the list shows every preset",
                              [&] { return ShownRows(*list) == AllPresets(); })) << "rows: " << ShownRows(*list);
    for (const auto& [text, rows] : {std::pair{"zephyr", 3}, {"quokka", 2}, {"pad", 1}})
    {
        ApplyFirstSuggestion(*bar, text);
        EXPECT_TRUE(PumpUntilDone("the applied suggestion leaves its rows",
                                  [&, rows = rows] { return ShownRows(*list) == rows; }))
            << text << ": rows " << ShownRows(*list);
    }
    ASSERT_TRUE(PumpUntilDone("the row shows three chips",
                              [&] { return Chips(*row).size() == 3; })) << Chips(*row).size() << " chips";
    WaitUntilSettled(row->bounds);
    const std::vector<std::pair<int, int>> chips = Chips(*row);
    ASSERT_EQ(chips.size(), 3u);
    // "Zephyr", "Quokka Bed Collection", "Pad": the bank's is the widest, the type's the narrowest.
    EXPECT_LT(chips[2].second, chips[0].second) << "style first, type last";
    EXPECT_LT(chips[0].second, chips[1].second) << "the bank's chip in the middle";

    ClickAt({row->bounds.getX() + chips[1].first + chips[1].second / 3, row->bounds.getY() + 12});
    ClickAt({5, 5});
    EXPECT_TRUE(PumpUntilDone("the list shows two rows",
                              [&] { return ShownRows(*list) == 2; })) << "rows " << ShownRows(*list);
    ASSERT_TRUE(PumpUntilDone("the row shows two chips",
                              [&] { return Chips(*row).size() == 2; })) << Chips(*row).size() << " chips";
    WaitUntilSettled(row->bounds);
    const std::vector<std::pair<int, int>> left = Chips(*row);
    ASSERT_EQ(left.size(), 2u);
    EXPECT_EQ(left[0].second, chips[0].second) << "the style's chip stays first";
    EXPECT_EQ(left[1].second, chips[2].second) << "the type's chip follows it";
    CloseEditor();
}

// Two playlists made with the page's buttons: a preset dragged from the first playlist's second
// song into its first song, and the second playlist dragged above the first. The files hold the
// new order, and a new instance leaves them so.
TEST_F(Vst3BrowserOrganizeHost, APresetDraggedIntoAnotherSongAndPlaylistsReorderedStayAsTheyWereLeft)
{
    const std::optional<Placed> tab = FindInDescription("Tab_Browser");
    const std::optional<Placed> list = FindInDescription("PRL Body");
    const std::optional<Placed> newPlaylist = FindInDescription("New Playlist Button");
    const std::optional<Placed> newSong = FindInDescription("New Song Button");
    const std::optional<Placed> menu = FindInDescription("Playlist Titles");
    const std::optional<Placed> editor = FindInDescription("Playlist Editor");
    const std::optional<Placed> ok = FindInDescription("TextInputPopup Buttons 1");
    ASSERT_TRUE(tab && list && newPlaylist && newSong && menu && editor && ok);
    ASSERT_TRUE(OpenEditor());
    ClickAt(tab->bounds.getCentre());
    ASSERT_TRUE(PumpUntilDone("the list shows every preset",
                              [&] { return ShownRows(*list) == AllPresets(); })) << "rows: " << ShownRows(*list);
    // Named as proposed in the text input, its Ok clicked once it is drawn.
    const auto nameAsProposed = [&](const Placed& button) {
        const std::vector<unsigned long> closed = PixelsIn(mDisplay, EditorWindow(), ok->bounds);
        ClickAt(button.bounds.getCentre());
        ASSERT_TRUE(PumpUntilDone("the text input shows its Ok",
                                  [&] { return PixelsIn(mDisplay, EditorWindow(), ok->bounds) != closed; }))
            << "no name asked";
        WaitUntilSettled(ok->bounds);
        ClickAt(ok->bounds.getCentre());
    };
    // "Playlist 1", with its first song; then a second song.
    nameAsProposed(*newPlaylist);
    PumpUntilItHappens("Playlist 1.json is written", [&] { return !FindFile("Playlist 1.json").empty(); });
    const std::filesystem::path first = FindFile("Playlist 1.json");
    WaitUntilSettled(ok->bounds);
    nameAsProposed(*newSong);
    ASSERT_TRUE(PumpUntilDone("Playlist 1 has a Song 2",
                              [&] { return Layout(ReadJson(first)).find("Song 2") != std::string::npos; }))
        << Layout(ReadJson(first));

    // The list's first row (Alpha Bass) dropped at the editor's bottom: into the last song.
    const int rowH = 22;
    DragAcross({list->bounds.getX() + 100, list->bounds.getY() + 12},
               {editor->bounds.getX() + 40, editor->bounds.getBottom() - 4});
    ASSERT_TRUE(PumpUntilDone("Alpha Bass is dropped into Song 2",
                              [&] { return Layout(ReadJson(first)).find("Song 2: Alpha Bass") != std::string::npos; }))
        << Layout(ReadJson(first));
    // Its row, the last one shown, dragged to the lower half of the first song's row (once the
    // drag before it is over).
    WaitUntilSettled(editor->bounds);
    const std::string before = Layout(ReadJson(first));
    const int lastRow = RowCount(ReadJson(first)) - 1;
    DragAcross({editor->bounds.getX() + 40, editor->bounds.getY() + lastRow * rowH + rowH / 2},
               {editor->bounds.getX() + 40, editor->bounds.getY() + rowH - 4});
    ASSERT_TRUE(PumpUntilDone("Alpha Bass is dragged into Song 1",
                              [&] { return Layout(ReadJson(first)).find("Song 1: Alpha Bass") != std::string::npos; }))
        << "before: " << before << " after: " << Layout(ReadJson(first));
    EXPECT_NE(Layout(ReadJson(first)).find("| Song 2:"), std::string::npos);
    EXPECT_EQ(Layout(ReadJson(first)).find("Song 2: Alpha Bass"), std::string::npos) << Layout(ReadJson(first));

    // "Playlist 2", then its row dragged above the first playlist's.
    WaitUntilSettled(ok->bounds);
    nameAsProposed(*newPlaylist);
    PumpUntilItHappens("Playlist 2.json is written", [&] { return !FindFile("Playlist 2.json").empty(); });
    const std::filesystem::path second = FindFile("Playlist 2.json");
    DragAcross({menu->bounds.getX() + 40, menu->bounds.getY() + rowH + rowH / 2},
               {menu->bounds.getX() + 40, menu->bounds.getY() + 3});
    ASSERT_TRUE(PumpUntilDone("Playlist 2 is the first playlist",
                              [&] { return static_cast<int>(ReadJson(second)["idx"]) == 0; }))
        << "idx " << ReadJson(second)["idx"].toString();
    EXPECT_EQ(static_cast<int>(ReadJson(first)["idx"]), 1);
    const std::string arranged = Layout(ReadJson(first));

    // A new instance on the same root: the files stay as they were left.
    CloseEditor();
    mInstance.reset();
    LoadInstance();
    ASSERT_TRUE(OpenEditor());
    ClickAt(tab->bounds.getCentre());
    ASSERT_TRUE(PumpUntilDone("the list shows every preset",
                              [&] { return ShownRows(*list) == AllPresets(); })) << "rows: " << ShownRows(*list);
    EXPECT_EQ(Layout(ReadJson(first)), arranged);
    EXPECT_EQ(static_cast<int>(ReadJson(second)["idx"]), 0);
    EXPECT_EQ(static_cast<int>(ReadJson(first)["idx"]), 1);
    CloseEditor();
}

// The Browser page's live view on the running instrument: a playlist entry played from the
// playlist editor lights its song in the stage panel's songs and its preset in the live column;
// the stage's "Preset >" plays the next preset, and both lights follow.
TEST_F(Vst3BrowserOrganizeHost, TheLiveViewShowsTheSongAndPresetPlayedAndFollowsAStep)
{
    const std::optional<Placed> tab = FindInDescription("Tab_Browser");
    const std::optional<Placed> list = FindInDescription("PRL Body");
    const std::optional<Placed> newPlaylist = FindInDescription("New Playlist Button");
    const std::optional<Placed> newSong = FindInDescription("New Song Button");
    const std::optional<Placed> editor = FindInDescription("Playlist Editor");
    const std::optional<Placed> ok = FindInDescription("TextInputPopup Buttons 1");
    const std::optional<Placed> live = FindInDescription("Live Button");
    const std::optional<Placed> stage = FindInDescription("Stage Panel");
    const std::optional<Placed> column = FindInDescription("Live Playlist Component");
    ASSERT_TRUE(tab && list && newPlaylist && newSong && editor && ok && live && stage && column);
    ASSERT_TRUE(OpenEditor());
    ClickAt(tab->bounds.getCentre());
    ASSERT_TRUE(PumpUntilDone("the list shows every preset",
                              [&] { return ShownRows(*list) == AllPresets(); })) << "rows: " << ShownRows(*list);
    const auto nameAsProposed = [&](const Placed& button) {
        const std::vector<unsigned long> closed = PixelsIn(mDisplay, EditorWindow(), ok->bounds);
        ClickAt(button.bounds.getCentre());
        ASSERT_TRUE(PumpUntilDone("the text input shows its Ok",
                                  [&] { return PixelsIn(mDisplay, EditorWindow(), ok->bounds) != closed; }))
            << "no name asked";
        WaitUntilSettled(ok->bounds);
        ClickAt(ok->bounds.getCentre());
    };
    // "Playlist 1": an empty "Song 1", then "Song 2" with the list's first two presets.
    nameAsProposed(*newPlaylist);
    PumpUntilItHappens("Playlist 1.json is written", [&] { return !FindFile("Playlist 1.json").empty(); });
    const std::filesystem::path file = FindFile("Playlist 1.json");
    WaitUntilSettled(ok->bounds);
    nameAsProposed(*newSong);
    ASSERT_TRUE(PumpUntilDone("Playlist 1 has a Song 2",
                              [&] { return Layout(ReadJson(file)).find("Song 2") != std::string::npos; }));
    for (int row = 0; row < 2; ++row)
    {
        WaitUntilSettled(editor->bounds);
        DragAcross({list->bounds.getX() + 100, list->bounds.getY() + 24 * row + 12},
                   {editor->bounds.getX() + 40, editor->bounds.getBottom() - 4});
        ASSERT_TRUE(PumpUntilDone("the dropped preset is written into Song 2",
                                  [&] { return RowCount(ReadJson(file)) == 3 + row; })) << Layout(ReadJson(file));
    }
    ASSERT_EQ(Layout(ReadJson(file)).rfind("Song 1: | Song 2: Alpha Bass ", 0), 0u) << Layout(ReadJson(file));

    // The cutoff each preset puts in force tells its load.
    const auto cutoffIs = [&](float value) {
        auto* parameter = dynamic_cast<juce::HostedAudioProcessorParameter*>(Parameter("FREQ_FILTRE1"));
        const Steinberg::IPtr<Steinberg::Vst::IEditController> controller = EditController();
        if (parameter == nullptr || controller == nullptr)
            return false;
        const auto id = static_cast<Steinberg::Vst::ParamID>(parameter->getParameterID().getLargeIntValue());
        const bool is = std::abs(controller->getParamNormalized(id) - value) < 0.01;
        return is;
    };
    const auto cutoffOf = [&](const std::string& name) {
        for (const FixturePreset& preset : FixturePresets())
            if (preset.name == name)
                return preset.cutoff;
        return -1.0f;
    };
    const std::string second = Layout(ReadJson(file)).substr(std::string("Song 1: | Song 2: Alpha Bass ").size());
    // Alpha Bass, under Song 2, played from the editor (rows of 22: Song 1, Song 2, Alpha Bass).
    WaitUntilSettled(editor->bounds);
    ClickAt({editor->bounds.getX() + 40, editor->bounds.getY() + 2 * 22 + 11});
    PumpUntilItHappens("Alpha Bass plays", [&] { return cutoffIs(cutoffOf("Alpha Bass")); });

    // Lit: in the colour of an item that is on, at an item's right end (clear of its text).
    const auto lit = [&](juce::Point<int> at) {
        const unsigned long rgb = PixelsIn(mDisplay, EditorWindow(), {at.x, at.y, 1, 1}).front();
        const auto near = [rgb](int shift, int value) {
            return std::abs(static_cast<int>((rgb >> shift) & 0xff) - value) <= 24;
        };
        return near(16, 0x2F) && near(8, 0x8F) && near(0, 0xC0);
    };
    const int itemH = 44;
    const auto songItem = [&](int song) {
        return juce::Point<int>(stage->bounds.getX() + stage->bounds.getWidth() / 3 - 20,
                                stage->bounds.getY() + 36 + song * itemH + itemH / 2);
    };
    const auto presetItem = [&](int preset) {
        return juce::Point<int>(column->bounds.getRight() - 20, column->bounds.getY() + preset * itemH + itemH / 2);
    };
    ClickAt(live->bounds.getCentre());
    ASSERT_TRUE(PumpUntilDone("the live view lights Song 2 and Alpha Bass",
                              [&] { return lit(songItem(1)) && lit(presetItem(0)); }))
        << "the live view shows Song 2 and Alpha Bass";
    EXPECT_FALSE(lit(songItem(0)));
    EXPECT_FALSE(lit(presetItem(1)));

    // "Preset >", the third of the four steps along the stage's bottom.
    const int stepW = stage->bounds.getWidth() / 4;
    ClickAt({stage->bounds.getX() + 2 * stepW + stepW / 2, stage->bounds.getBottom() - 32});
    PumpUntilItHappens(second + " plays", [&] { return cutoffIs(cutoffOf(second)); });
    ASSERT_TRUE(PumpUntilDone("the live view's light moves down to the next preset",
                              [&] { return lit(presetItem(1)) && !lit(presetItem(0)); })) << "the light moves down";
    EXPECT_TRUE(lit(songItem(1)));

    // A click on Alpha Bass's button plays it again, and the light follows it back up.
    ClickAt(presetItem(0));
    PumpUntilItHappens("Alpha Bass plays again", [&] { return cutoffIs(cutoffOf("Alpha Bass")); });
    ASSERT_TRUE(PumpUntilDone("the live view's light moves back up",
                              [&] { return lit(presetItem(0)) && !lit(presetItem(1)); })) << "the light moves up";
    EXPECT_TRUE(lit(songItem(1)));
    CloseEditor();
}

class Vst3MidiLearnHost : public Vst3BrowserHost
{
protected:
    static constexpr int kBlock = 256;
    // Rounds of the host's loop (each one idle tick of 20 ms or more) a pass of a sweep is given.
    static constexpr int kPassRounds = 25;

    // An instance starts with the user's default configuration, else with the factory layout
    // (which has controller 74 on channel 1 for the cutoff, and more). These tests start from a
    // default configuration of the user's that assigns nothing, so that the list and the cutoff
    // show the learning alone.
    void SetUp() override
    {
        Vst3BrowserHost::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        const std::filesystem::path folders = mScratch / "home/.config/Norvane";
        ASSERT_TRUE(std::filesystem::is_directory(folders));
        for (const auto& folder : std::filesystem::directory_iterator(folders))
            std::ofstream(folder.path() / "plugin.prefmidi.xml", std::ios::trunc)
                << R"(<?xml version="1.0" encoding="utf-8"?>
<rootnode version="2">
	<midiconfig name="Start" factory="0"/>
	<defaultconfigcontrollers midicontrollername="Generic MIDI Controller" config="Start"/>
</rootnode>
)";
        mInstance.reset();
        Drain();
        LoadInstance();
    }

    // How a controller reaches the instrument: JUCE's hosting sets the helper parameter the
    // instrument maps it to on both sides (the processor's block and the controller), Ardour's
    // hands it to the processor alone, in the block's parameter changes.
    enum class ControllerPath
    {
        BothSides,
        ProcessorAlone,
    };
    void SendController(ControllerPath path, int channel, int number, int value)
    {
        if (path == ControllerPath::BothSides)
            SendController(channel, number, value);
        else
            SendControllerToProcessor(channel, number, value);
    }
    // One block whose parameter changes carry the helper parameter the instrument maps the
    // controller to (as the host asked it through IMidiMapping); the controller is told nothing.
    void SendControllerToProcessor(int channel, int number, int value)
    {
        Steinberg::FUnknownPtr<Steinberg::Vst::IMidiMapping> mapping(mController);
        Steinberg::FUnknownPtr<Steinberg::Vst::IAudioProcessor> processor(mController);
        ASSERT_TRUE(mapping && processor);
        Steinberg::Vst::ParamID helper = 0;
        ASSERT_EQ(mapping->getMidiControllerAssignment(0, static_cast<Steinberg::int16>(channel - 1), number, helper),
                  Steinberg::kResultOk);
        TestSupport::HostBlock block(kBlock);
        block.mContext.sampleRate = 48000.0;
        block.mChanges.Add(helper, {{8, value / 127.0}});
        // On a thread of its own, as a host's audio thread calls it.
        Steinberg::tresult result = Steinberg::kResultFalse;
        std::thread audio([&] { result = processor->process(block.mData); });
        audio.join();
        ASSERT_EQ(result, Steinberg::kResultOk);
        mToldHost.clear();
        for (Steinberg::int32 q = 0; q < block.mOutputChanges.getParameterCount(); ++q)
        {
            Steinberg::Vst::IParamValueQueue* queue = block.mOutputChanges.getParameterData(q);
            for (Steinberg::int32 p = 0; p < queue->getPointCount(); ++p)
            {
                Steinberg::int32 offset = 0;
                Steinberg::Vst::ParamValue told = 0.0;
                queue->getPoint(p, offset, told);
                mToldHost.emplace_back(queue->getParameterId(), offset, told);
            }
        }
        Drain();
    }
    // What the plug-in told the host in the last block sent to the processor alone: the points of
    // its output parameter changes, (id, offset, value).
    using HostPoint = std::tuple<Steinberg::Vst::ParamID, Steinberg::int32, double>;
    std::vector<HostPoint> mToldHost;
    // One block carrying a controller value on a channel (1-16).
    void SendController(int channel, int number, int value)
    {
        juce::AudioBuffer<float> buffer(2, kBlock);
        juce::MidiBuffer midi;
        midi.addEvent(juce::MidiMessage::controllerEvent(channel, number, value), 8);
        buffer.clear();
        // On a thread of its own, as a host's audio thread calls it.
        std::thread audio([&] { mInstance->processBlock(buffer, midi); });
        audio.join();
        Drain();
    }
    // Whether the host reads the value a pass of a sweep was for before kPassRounds rounds of its
    // loop went by: the plug-in hands a controller's value on from its own timers, served by that
    // loop, so a pass that did not reach the host by then is lost (or not meant to reach it).
    static bool PassReaches(const std::function<double()>& read, double expected)
    {
        bool reached = false;
        PumpRoundsUntil("a controller's sweep reaches the host's value", [&](int rounds) {
            reached = std::abs(read() - expected) < 0.02;
            return reached || rounds >= kPassRounds;
        });
        return reached;
    }
    // The cutoff as the host reads it once sweeps of the controller up to value (a hand moving a
    // knob: the learn mode's end and the pick-up reach the instrument while it moves) ended.
    double SweepTo(int channel, int value)
    {
        double read = -1.0;
        for (int pass = 0; pass < 4; ++pass)
        {
            for (int step = 0; step <= 8; ++step)
                SendController(channel, 74, value * step / 8);
            if (PassReaches([&] { return read = mController->getParamNormalized(mCutoff); }, value / 127.0))
                break;
        }
        return read;
    }
    // The user's configurations file (the hardware layouts have a file of their own).
    std::string UserMidiFiles() const
    {
        std::string text;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(mScratch / "home"))
            if (entry.path().filename() == "plugin.prefmidi.xml")
            {
                std::ifstream in(entry.path());
                text += std::string(std::istreambuf_iterator<char>(in), {});
            }
        return text;
    }
    // A click on a control whose look changes with it (a tab, a switch), served until the screen
    // shows the change.
    void ClickAndSee(const Placed& control)
    {
        const std::vector<unsigned long> before = PixelsIn(mDisplay, EditorWindow(), control.bounds);
        ClickAt(control.bounds.getCentre());
        PumpUntilDone("the clicked control's look changes",
                      [&] { return PixelsIn(mDisplay, EditorWindow(), control.bounds) != before; });
    }
    // The controls this test uses, placed as the description places them.
    struct MidiPage
    {
        std::optional<Placed> learn = FindInDescription("MidiLearnSwitch");
        std::optional<Placed> cutoff = FindInDescription("Ctl_FREQ_FILTRE1");
        std::optional<Placed> midiTab = FindInDescription("Tab_MIDI");
        std::optional<Placed> firstTab = FindInDescriptionWhere(
            [](const juce::XmlElement& e) { return e.getStringAttribute("title").startsWith("Tab_"); });
        std::optional<Placed> list = FindInDescription("MidiAssignmentList");
        std::optional<Placed> menu = FindInDescription("Toolbar_MidiConfig_MidiMenu");
        bool Complete() const { return learn && cutoff && midiTab && firstTab && list && menu; }
        static constexpr int kRowHeight = 22;
        // The list's first row: empty until something is learned.
        juce::Rectangle<int> FirstRow() const
        {
            return {list->bounds.getX() + 2, list->bounds.getY() + 3, list->bounds.getWidth() / 2, kRowHeight - 6};
        }
    };

    // Controller 74 on channel 2 drives the cutoff as the host reads it; on channel 1, where the
    // factory layout had it, it no longer does.
    void CheckTheSweeps()
    {
        EXPECT_NEAR(SweepTo(2, 127), 1.0, 0.02);
        EXPECT_NEAR(SweepTo(2, 32), 32.0 / 127.0, 0.02);
        SweepTo(1, 100);
        EXPECT_NEAR(mController->getParamNormalized(mCutoff), 32.0 / 127.0, 0.02) << "channel 1 still drives the cutoff";
    }
    // What the learning leaves on the screen: the list's first row, empty before.
    struct Learned
    {
        std::vector<unsigned long> emptyRow;
        std::size_t emptyRowColours = 0;
    };
    // Opens the editor, learns controller 74 on channel 2 for the cutoff through the learn switch and
    // a click on the cutoff, checks the marking and the list, then saves the configuration as
    // "hosttest" and makes it the default; `between` runs after the learning, before the save.
    Learned LearnAndSave(const MidiPage& page, const std::function<void()>& between)
    {
        const juce::Rectangle<int> firstRow = page.FirstRow();
        Learned learned;
        Connect();
        EXPECT_TRUE(OpenEditor());
        ClickAndSee(*page.midiTab);
        learned.emptyRow = PixelsIn(mDisplay, EditorWindow(), firstRow);
        learned.emptyRowColours = CountColoursIn(mDisplay, EditorWindow(), firstRow, 1);

        ClickAndSee(*page.firstTab);
        // Each step waits until the cutoff shows that the instrument has taken the previous one:
        // the learn mode's tint, then the learn target's outline, then the learned marking.
        const auto cutoffLooks = [&] { return PixelsIn(mDisplay, EditorWindow(), page.cutoff->bounds); };
        const std::vector<unsigned long> plain = cutoffLooks();
        ClickAndSee(*page.learn);
        EXPECT_TRUE(PumpUntilDone("the learn mode tints the cutoff",
                                  [&] { return cutoffLooks() != plain; })) << "no learn mode tint";
        const std::vector<unsigned long> tinted = cutoffLooks();
        ClickAt(page.cutoff->bounds.getCentre());
        EXPECT_TRUE(PumpUntilDone("the cutoff shows it is the learn target",
                                  [&] { return cutoffLooks() != tinted; })) << "the cutoff is not the learn target";
        const std::vector<unsigned long> targeted = cutoffLooks();
        SendController(2, 74, 64);
        EXPECT_TRUE(PumpUntilDone("the cutoff shows its learned marking",
                                  [&] { return cutoffLooks() != targeted; })) << "no learned marking";
        ClickAndSee(*page.learn);
        ClickAndSee(*page.midiTab);
        EXPECT_TRUE(PumpUntilDone("the list shows the assignment",
                                  [&] { return PixelsIn(mDisplay, EditorWindow(), firstRow) != learned.emptyRow; }))
            << "the list shows no assignment";
        if (const char* path = std::getenv("TARSEL_EDITOR_SCREENSHOT"))
            SaveScreenshot(mDisplay, EditorWindow(), mEditor->getWidth(), mEditor->getHeight(),
                           std::string(path) + ".midi.png");
        between();
        // Save As (the first item), named, then Set User Config As Default (three enabled items down:
        // Save is disabled while nothing changed). The name field takes the keys only once it
        // starts editing (its look changes and the name is selected), a moment after the popup shows.
        const std::optional<Placed> nameField = FindInDescription("Save MidiConfig Name Editor");
        EXPECT_TRUE(nameField.has_value());
        const auto fieldLooks = [&] {
            return nameField ? PixelsIn(mDisplay, EditorWindow(), nameField->bounds) : std::vector<unsigned long>{};
        };
        const std::vector<unsigned long> hidden = fieldLooks();
        PickMenuItem(*page.menu, 1);
        PumpUntilItHappens("the save popup shows", [&] { return fieldLooks() != hidden; });
        const std::vector<unsigned long> shown = fieldLooks();
        PumpUntilItHappens("the name field starts editing", [&] { return fieldLooks() != shown; });
        TypeText("hosttest");
        PressKey("Return");
        EXPECT_TRUE(PumpUntilDone("the configuration hosttest is saved",
                                  [&] { return UserMidiFiles().find("hosttest") != std::string::npos; }))
            << UserMidiFiles();
        PickMenuItem(*page.menu, 3);
        EXPECT_TRUE(PumpUntilDone("hosttest is the default configuration",
                                  [&] { return UserMidiFiles().find("config=\"hosttest\"") != std::string::npos; }))
            << UserMidiFiles();
        return learned;
    }
    // A key pressed with Control held (Command on this platform).
    void PressControlKey(const char* name)
    {
        const KeyCode control = XKeysymToKeycode(mDisplay, XStringToKeysym("Control_L"));
        const KeyCode code = XKeysymToKeycode(mDisplay, XStringToKeysym(name));
        Step([&] {
            XTestFakeKeyEvent(mDisplay, control, True, 0);
            XTestFakeKeyEvent(mDisplay, code, True, 0);
            XTestFakeKeyEvent(mDisplay, code, False, 0);
            XTestFakeKeyEvent(mDisplay, control, False, 0);
        });
    }
    // The parameter of a control as the host reads it, after sweeps of controller `number` on
    // channel 1 up to value.
    double SweepControllerTo(int number, int value, Steinberg::Vst::ParamID id, double expected)
    {
        double read = -1.0;
        for (int pass = 0; pass < 4; ++pass)
        {
            for (int step = 0; step <= 8; ++step)
                SendController(1, number, value * step / 8);
            if (PassReaches([&] { return read = mController->getParamNormalized(id); }, expected))
                break;
        }
        return read;
    }
    // Learn on, a click on the control, the controller moved on channel 1, learn off: the control
    // shows its learned marking.
    void LearnController(const MidiPage& page, const Placed& control, int number,
                         ControllerPath path = ControllerPath::BothSides)
    {
        ClickAndSee(*page.firstTab);
        const auto looks = [&] { return PixelsIn(mDisplay, EditorWindow(), control.bounds); };
        const std::vector<unsigned long> plain = looks();
        ClickAndSee(*page.learn);
        EXPECT_TRUE(PumpUntilDone("the learn mode tints the control",
                                  [&] { return looks() != plain; })) << "no learn mode tint";
        const std::vector<unsigned long> tinted = looks();
        ClickAt(control.bounds.getCentre());
        EXPECT_TRUE(PumpUntilDone("the control shows it is the learn target",
                                  [&] { return looks() != tinted; })) << "not the learn target";
        const std::vector<unsigned long> targeted = looks();
        SendController(path, 1, number, 64);
        EXPECT_TRUE(PumpUntilDone("the control shows its learned marking",
                                  [&] { return looks() != targeted; })) << "no learned marking";
        ClickAndSee(*page.learn);
    }
    // The assignments of the instance's MIDI configuration, as its state keeps them.
    std::vector<std::string> StateAssignments()
    {
        return HostStateText::MidiAssignments(HostStateText::ComponentState(*mInstance));
    }
    std::string HostIdOf(const juce::String& name)
    {
        auto* parameter = dynamic_cast<juce::HostedAudioProcessorParameter*>(Parameter(name));
        return parameter != nullptr ? parameter->getParameterID().toStdString() : std::string();
    }

    void Connect()
    {
        auto* parameter = dynamic_cast<juce::HostedAudioProcessorParameter*>(Parameter("FREQ_FILTRE1"));
        ASSERT_NE(parameter, nullptr);
        mCutoff = static_cast<Steinberg::Vst::ParamID>(parameter->getParameterID().getLargeIntValue());
        mController = EditController();
        ASSERT_NE(mController.get(), nullptr);
        mInstance->prepareToPlay(48000.0, kBlock);
    }
    void Disconnect()
    {
        mController = nullptr;
    }

    Steinberg::IPtr<Steinberg::Vst::IEditController> mController;
    Steinberg::Vst::ParamID mCutoff = 0;
};

// Learn on, a click on the cutoff and controller 74 moved on channel 2: the control shows its
// marking and the list the assignment; saved under a name and set as the default configuration,
// it is in the user's file.
TEST_F(Vst3MidiLearnHost, ALearnedControllerIsMarkedListedAndSavedAsTheDefaultConfiguration)
{
    const MidiPage page;
    ASSERT_TRUE(page.Complete());
    LearnAndSave(page, [] {});
    Disconnect();
    CloseEditor();
}

// The same learning, then: the controller drives the cutoff on channel 2 (no longer on channel 1);
// a new instance has the saved default configuration back; deleted from the list and saved, the
// assignment is gone from the engine and the file.
TEST_F(Vst3MidiLearnHost, ALearnedControllerDrivesTheCutoffComesBackAndIsDeleted)
{
    const MidiPage page;
    ASSERT_TRUE(page.Complete());
    const juce::Rectangle<int> firstRow = page.FirstRow();
    const Learned learned = LearnAndSave(page, [&] { CheckTheSweeps(); });
    const std::size_t emptyRowColours = learned.emptyRowColours;
    // A new instance starts with the saved configuration.
    Disconnect();
    CloseEditor();
    mInstance.reset();
    Drain();
    LoadInstance();
    ASSERT_NO_FATAL_FAILURE(Connect());
    ASSERT_TRUE(OpenEditor());
    ClickAndSee(*page.midiTab);
    // The instrument picks the connected controller's configuration once it runs.
    EXPECT_TRUE(PumpUntilDone("the saved configuration is listed",
                              [&] { return CountColoursIn(mDisplay, EditorWindow(), firstRow, 1) > emptyRowColours; }))
        << "the saved configuration is not listed";
    EXPECT_NEAR(SweepTo(2, 127), 1.0, 0.02) << "the learned controller is not back";
    // Delete: the row selected, the Delete key, then Save Current Config (the second item).
    const juce::Rectangle<int> lastRow = firstRow;
    // On the row's control name, a third into the list, whatever the list's width.
    ClickAt({page.list->bounds.getX() + page.list->bounds.getWidth() / 3, page.list->bounds.getY() + MidiPage::kRowHeight / 2});
    PressKey("Delete");
    EXPECT_TRUE(PumpUntilDone("the deleted row is gone",
                              [&] { return CountColoursIn(mDisplay, EditorWindow(), lastRow, 1) <= emptyRowColours; }))
        << "the row is still shown";
    SweepTo(2, 0);
    EXPECT_NEAR(mController->getParamNormalized(mCutoff), 1.0, 0.02) << "the deleted controller still drives the cutoff";
    PickMenuItem(*page.menu, 2);
    EXPECT_TRUE(PumpUntilDone("the saved configuration no longer holds controller 74", [&] {
        const std::string files = UserMidiFiles();
        return files.find("hosttest") != std::string::npos && files.find("controller=\"74\"") == std::string::npos;
    })) << UserMidiFiles();
    Disconnect();
    CloseEditor();
}

// Ardour hands a controller to the processor alone, in the block's parameter changes, and never
// to the controller: learn on, a click on Filter 2 Cutoff and controller 20 moved on channel 1
// still learn it. The cutoff shows its learned marking, the MIDI page lists the assignment and the
// instance's state holds it. A controller that comes both ways (JUCE's hosting) is learned once,
// beside it, for the control it was moved for.
TEST_F(Vst3MidiLearnHost, AControllerTheHostHandsToTheProcessorAloneIsLearned)
{
    const MidiPage page;
    const std::optional<Placed> cutoff = FindInDescription("Ctl_FREQ_FILTRE2");
    ASSERT_TRUE(page.Complete() && cutoff);
    ASSERT_NO_FATAL_FAILURE(Connect());
    const std::string cutoffId = HostIdOf("FREQ_FILTRE2");
    ASSERT_FALSE(cutoffId.empty());
    ASSERT_TRUE(OpenEditor());
    ClickAndSee(*page.midiTab);
    const juce::Rectangle<int> firstRow = page.FirstRow();
    const std::vector<unsigned long> emptyRow = PixelsIn(mDisplay, EditorWindow(), firstRow);
    ASSERT_EQ(StateAssignments(), std::vector<std::string>{});

    LearnController(page, *cutoff, 20, ControllerPath::ProcessorAlone);
    ClickAndSee(*page.midiTab);
    EXPECT_TRUE(PumpUntilDone("the list shows the assignment",
                              [&] { return PixelsIn(mDisplay, EditorWindow(), firstRow) != emptyRow; }))
        << "the list shows no assignment";
    EXPECT_EQ(StateAssignments(),
              std::vector<std::string>{"controller=\"20\" paramid=\"" + cutoffId + "\" channel=\"0\""});

    LearnController(page, *page.cutoff, 21, ControllerPath::BothSides);
    EXPECT_EQ(StateAssignments(),
              (std::vector<std::string>{"controller=\"20\" paramid=\"" + cutoffId + "\" channel=\"0\"",
                                        "controller=\"21\" paramid=\"" + HostIdOf("FREQ_FILTRE1") +
                                            "\" channel=\"0\""}));
    Disconnect();
    CloseEditor();
}

// The user's configuration assigns controller 74 of channel 1 to the cutoff in pick-up mode
// ("hook": the controller takes the parameter over once it passes through its value).
class Vst3PickUpHost : public Vst3MidiLearnHost
{
protected:
    void SetUp() override
    {
        Vst3MidiLearnHost::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        for (const auto& folder : std::filesystem::directory_iterator(mScratch / "home/.config/Norvane"))
            std::ofstream(folder.path() / "plugin.prefmidi.xml", std::ios::trunc)
                << R"(<?xml version="1.0" encoding="utf-8"?>
<rootnode version="2">
	<midiconfig name="PickUp" factory="0">
		<assignment controller="74" paramid="263" channel="0" takeover="hook"/>
	</midiconfig>
	<defaultconfigcontrollers midicontrollername="Generic MIDI Controller" config="PickUp"/>
</rootnode>
)";
        mInstance.reset();
        Drain();
        LoadInstance();
    }
};

// A knob driven by a controller in pick-up mode shows where the controller stands (its ghost)
// until the controller reaches the value: values below the cutoff's move the ghost and leave the
// cutoff; a value past it takes the cutoff over.
TEST_F(Vst3PickUpHost, AControllerBelowAPickedUpKnobsValueMovesItsGhostAndCrossingItTakesTheValueOver)
{
    const MidiPage page;
    ASSERT_TRUE(page.Complete());
    ASSERT_NO_FATAL_FAILURE(Connect());
    ASSERT_TRUE(OpenEditor());
    // A new instance's editor opens on the first page: its tab's look does not change with the
    // click, and the cutoff at rest shows the page.
    ClickAt(page.firstTab->bounds.getCentre());
    WaitUntilSettled(page.cutoff->bounds);
    const auto knob = [&] { return PixelsIn(mDisplay, EditorWindow(), page.cutoff->bounds); };
    // As host automation sets it: the instrument's parameter and its audio side.
    Parameter("FREQ_FILTRE1")->setValue(0.75f);
    mController->setParamNormalized(mCutoff, 0.75);
    WaitUntilSettled(page.cutoff->bounds);
    std::vector<unsigned long> shown = knob();
    for (const int value : {20, 45})
    {
        SCOPED_TRACE(value);
        SendController(1, 74, value);
        EXPECT_TRUE(PumpUntilDone("the ghost moves", [&] { return knob() != shown; })) << "the ghost did not move";
        WaitUntilSettled(page.cutoff->bounds);
        shown = knob();
        EXPECT_NEAR(mController->getParamNormalized(mCutoff), 0.75, 1e-4) << "the value moved before the pick-up";
    }
    if (const char* path = std::getenv("TARSEL_EDITOR_SCREENSHOT"))
        SaveScreenshot(mDisplay, EditorWindow(), mEditor->getWidth(), mEditor->getHeight(),
                       std::string(path) + ".ghost.png");
    // Past the value (0.75 is 95 of 127): the controller has the cutoff.
    SendController(1, 74, 110);
    EXPECT_TRUE(PumpUntilDone("the controller takes the cutoff over",
                              [&] {
                                  return std::abs(mController->getParamNormalized(mCutoff) - 110.0 / 127.0) < 0.01;
                              }))
        << mController->getParamNormalized(mCutoff);
    SendController(1, 74, 100);
    EXPECT_TRUE(PumpUntilDone("the controller drives the cutoff",
                              [&] {
                                  return std::abs(mController->getParamNormalized(mCutoff) - 100.0 / 127.0) < 0.01;
                              }))
        << "the controller drives the cutoff once it has picked it up";
    Disconnect();
    CloseEditor();
}

// The user's configuration assigns controller 20 of channel 1 to Filter 2 Cutoff (followed at once,
// whatever the pick-up preference), and controller 21, relative, to Filter 2 Resonance.
class Vst3ControllerValueHost : public Vst3MidiLearnHost
{
protected:
    void SetUp() override
    {
        Vst3MidiLearnHost::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        const std::string cutoff = HostIdOf("FREQ_FILTRE2");
        const std::string resonance = HostIdOf("RES_FILTRE2");
        ASSERT_FALSE(cutoff.empty() || resonance.empty());
        for (const auto& folder : std::filesystem::directory_iterator(mScratch / "home/.config/Norvane"))
            std::ofstream(folder.path() / "plugin.prefmidi.xml", std::ios::trunc)
                << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<rootnode version=\"2\">\n"
                   "\t<midiconfig name=\"Knobs\" factory=\"0\">\n"
                   "\t\t<assignment controller=\"20\" paramid=\"" << cutoff << "\" channel=\"0\" takeover=\"knob\"/>\n"
                   "\t\t<assignment controller=\"21\" paramid=\"" << resonance << "\" channel=\"0\" isrelative=\"1\"/>\n"
                   "\t</midiconfig>\n"
                   "\t<defaultconfigcontrollers midicontrollername=\"Generic MIDI Controller\" config=\"Knobs\"/>\n"
                   "</rootnode>\n";
        mInstance.reset();
        Drain();
        LoadInstance();
        mFilter2Cutoff = static_cast<Steinberg::Vst::ParamID>(std::stoul(cutoff));
        mFilter2Resonance = static_cast<Steinberg::Vst::ParamID>(std::stoul(resonance));
    }
    // A parameter's value as the instance's state keeps it (its archived text).
    double StateValueOf(const std::string& name)
    {
        return HostStateText::ArchivedNumberAfter(HostStateText::ComponentState(*mInstance), name).value_or(-1.0);
    }
    // A block through JUCE's hosting with the controller value (JUCE hands it to the processor and,
    // later, to the controller), then one without, in which the processor takes what JUCE kept
    // for it: a host goes on playing.
    void SendControllerBothWays(int number, int value)
    {
        SendController(1, number, value);
        juce::AudioBuffer<float> buffer(2, kBlock);
        juce::MidiBuffer none;
        std::thread audio([&] { mInstance->processBlock(buffer, none); });
        audio.join();
        Drain();
    }

    Steinberg::Vst::ParamID mFilter2Cutoff = 0;
    Steinberg::Vst::ParamID mFilter2Resonance = 0;
};

// Ardour hands a controller to the processor alone, in the block's parameter changes, and never to
// the controller: controller 20 moved to 0 that way still moves Filter 2 Cutoff everywhere the
// musician and the host look. The block tells the host the cutoff's new value (an output parameter
// change at the controller's offset), the knob shows it, the host reads it back from the plug-in and
// the state it saves keeps it.
TEST_F(Vst3ControllerValueHost, AControllerTheHostHandsToTheProcessorAloneMovesTheKnobTheHostsValueAndTheState)
{
    const MidiPage page;
    const std::optional<Placed> knob = FindInDescription("Ctl_FREQ_FILTRE2");
    ASSERT_TRUE(page.Complete() && knob);
    ASSERT_NO_FATAL_FAILURE(Connect());
    ASSERT_TRUE(OpenEditor());
    ClickAt(page.firstTab->bounds.getCentre());
    // As the host's automation sets it.
    Parameter("FREQ_FILTRE2")->setValue(0.7f);
    mController->setParamNormalized(mFilter2Cutoff, 0.7);
    WaitUntilSettled(knob->bounds);
    EXPECT_NEAR(StateValueOf("FREQ_FILTRE2"), 0.7, 1e-6);
    const std::vector<unsigned long> shown = PixelsIn(mDisplay, EditorWindow(), knob->bounds);

    SendControllerToProcessor(1, 20, 0);
    EXPECT_EQ(mToldHost, (std::vector<HostPoint>{{mFilter2Cutoff, 8, 0.0}})) << "the host is not told";
    EXPECT_TRUE(PumpUntilDone("the cutoff takes the controller's value",
                              [&] { return mController->getParamNormalized(mFilter2Cutoff) == 0.0; }))
        << "the host reads " << mController->getParamNormalized(mFilter2Cutoff);
    EXPECT_TRUE(PumpUntilDone("the knob follows",
                              [&] { return PixelsIn(mDisplay, EditorWindow(), knob->bounds) != shown; }))
        << "the knob did not move";
    EXPECT_NEAR(StateValueOf("FREQ_FILTRE2"), 0.0, 1e-6) << "the saved state keeps the old value";
    Disconnect();
    CloseEditor();
}

// JUCE's hosting sends a controller both ways: to the processor in a block's parameter changes and
// to the controller on its own timer. Each move is still applied once: three steps of relative
// controller 21 raise Filter 2 Resonance by three steps (applied on both sides they would be six),
// the values the host reads on the way never go back, the state keeps the last, and the host hears
// no edit of the plug-in's.
TEST_F(Vst3ControllerValueHost, AControllerTheHostSendsBothWaysMovesItsParameterOnceWithoutAJump)
{
    ASSERT_NO_FATAL_FAILURE(Connect());
    Parameter("FREQ_FILTRE2")->setValue(0.5f);
    Parameter("RES_FILTRE2")->setValue(0.5f);
    EditCounter edits;
    mInstance->addListener(&edits);
    ASSERT_TRUE(PumpUntilDone("the controller takes the host's resonance",
                              [&] { return mController->getParamNormalized(mFilter2Resonance) == 0.5; }));
    std::vector<double> read;
    const auto reads = [&](double expected) {
        read.push_back(mController->getParamNormalized(mFilter2Resonance));
        return std::abs(read.back() - expected) < 1e-4;
    };
    constexpr int kSteps = 3;
    for (int step = 1; step <= kSteps; ++step)
    {
        SCOPED_TRACE(step);
        // One step up of an encoder centred on 64.
        SendControllerBothWays(21, 65);
        const double expected = 0.5 + step / 127.0;
        EXPECT_TRUE(PumpUntilDone("the resonance takes the step", [&] { return reads(expected); }));
        // Anything on its way lands meanwhile.
        ServeRounds("a second application would land", 5);
        EXPECT_NEAR(mController->getParamNormalized(mFilter2Resonance), expected, 1e-4);
    }
    EXPECT_TRUE(std::is_sorted(read.begin(), read.end())) << ::testing::PrintToString(read);
    EXPECT_NEAR(StateValueOf("RES_FILTRE2"), 0.5 + kSteps / 127.0, 1e-4);
    mInstance->removeListener(&edits);
    EXPECT_EQ(edits.gestures, 0);
    Disconnect();
}

// Controller 20 learned for the cutoff, then its range changed on the MIDI page (the row's maximum
// dragged down): the row's range cells show the new range at once, and the controller now sweeps
// the cutoff only up to it. With a second assignment learned, Ctrl+A selects every row: Delete then
// takes both assignments away.
TEST_F(Vst3MidiLearnHost, ARangeChangedOnTheMidiPageShowsInItsRowAndCtrlASelectsEveryRow)
{
    const MidiPage page;
    ASSERT_TRUE(page.Complete());
    const std::optional<Placed> resonance = FindInDescription("Ctl_RES_FILTRE1");
    ASSERT_TRUE(resonance.has_value());
    Connect();
    ASSERT_TRUE(OpenEditor());
    ClickAndSee(*page.midiTab);
    const juce::Rectangle<int> firstRow = page.FirstRow();
    const std::vector<unsigned long> emptyRow = PixelsIn(mDisplay, EditorWindow(), firstRow);
    const std::size_t emptyColours = CountColoursIn(mDisplay, EditorWindow(), firstRow, 1);
    LearnController(page, *page.cutoff, 20);
    ClickAndSee(*page.midiTab);
    ASSERT_TRUE(PumpUntilDone("the list shows the assignment",
                              [&] { return PixelsIn(mDisplay, EditorWindow(), firstRow) != emptyRow; }))
        << "the list shows no assignment";
    EXPECT_NEAR(SweepControllerTo(20, 127, mCutoff, 1.0), 1.0, 0.02);

    // The row's maximum cell (the last fifth of the row), dragged 50 pixels down: half the range.
    const juce::Rectangle<int>& list = page.list->bounds;
    const juce::Rectangle<int> maxCell(list.getX() + list.getWidth() * 8 / 10 + 6, list.getY() + 3,
                                       list.getWidth() / 5 - 12, MidiPage::kRowHeight - 6);
    const std::vector<unsigned long> fullRange = PixelsIn(mDisplay, EditorWindow(), maxCell);
    DragAcross(maxCell.getCentre(), maxCell.getCentre() + juce::Point<int>(0, 50));
    EXPECT_TRUE(PumpUntilDone("the row's maximum shows the new range",
                              [&] { return PixelsIn(mDisplay, EditorWindow(), maxCell) != fullRange; }))
        << "the row's maximum still shows the whole range";
    EXPECT_NEAR(SweepControllerTo(20, 127, mCutoff, 0.5), 0.5, 0.03) << "the controller ignores the new maximum";

    // A second assignment, then Ctrl+A and Delete on the list.
    auto* resonanceParameter = dynamic_cast<juce::HostedAudioProcessorParameter*>(Parameter("RES_FILTRE1"));
    ASSERT_NE(resonanceParameter, nullptr);
    const auto resonanceId = static_cast<Steinberg::Vst::ParamID>(resonanceParameter->getParameterID().getLargeIntValue());
    LearnController(page, *resonance, 21);
    ClickAndSee(*page.midiTab);
    const juce::Rectangle<int> secondRow = firstRow.translated(0, MidiPage::kRowHeight);
    ASSERT_TRUE(PumpUntilDone("the second assignment is listed",
                              [&] { return CountColoursIn(mDisplay, EditorWindow(), secondRow, 1) > emptyColours; }))
        << "the second assignment is not listed";
    ClickAt({list.getX() + list.getWidth() * 45 / 100, list.getY() + MidiPage::kRowHeight / 2});
    PressControlKey("a");
    PressKey("Delete");
    EXPECT_TRUE(PumpUntilDone("both rows are deleted", [&] {
        return CountColoursIn(mDisplay, EditorWindow(), firstRow, 1) <= emptyColours &&
               CountColoursIn(mDisplay, EditorWindow(), secondRow, 1) <= emptyColours;
    })) << "not every row was selected and deleted";
    const double cutoff = mController->getParamNormalized(mCutoff);
    const double before = mController->getParamNormalized(resonanceId);
    SweepControllerTo(20, 0, mCutoff, 0.0);
    SweepControllerTo(21, 127, resonanceId, 1.0);
    EXPECT_NEAR(mController->getParamNormalized(mCutoff), cutoff, 0.02) << "controller 20 still drives the cutoff";
    EXPECT_NEAR(mController->getParamNormalized(resonanceId), before, 0.02) << "controller 21 still drives the resonance";
    Disconnect();
    CloseEditor();
}

} // namespace

namespace {

// The pages as the description's tabbed group lists them: (tab, page), the default page first.
std::vector<std::pair<std::string, std::string>> PagesOfTheDescription()
{
    std::vector<std::pair<std::string, std::string>> pages;
    const std::unique_ptr<juce::XmlElement> root =
        juce::XmlDocument::parse(juce::File(kBundle + "/Contents/Resources/Tarsel3_gui.xml"));
    const juce::XmlElement* actions = root != nullptr ? root->getChildByName("actions") : nullptr;
    const juce::XmlElement* group = actions != nullptr ? actions->getChildByName("tabbed_group") : nullptr;
    if (group != nullptr)
        for (const juce::XmlElement* controller : group->getChildWithTagNameIterator("controller"))
            pages.emplace_back(controller->getStringAttribute("control").toStdString(),
                               controller->getStringAttribute("component").toStdString());
    return pages;
}

} // namespace

// A musician's walk through the editor of the built bundle, as one user: the Patch page shows the
// rack as its reference picture does (each page's picture is written into the build folder); a
// knob drag is one undo step that the toolbar's undo takes back; a preset loaded from the browser;
// a cable patched from oscillator 1's sine jack into amp 1's input on their panels makes the
// on-screen keyboard heard; A/B switches a held note off (B, the state the editor came with, has
// no cable) and on again; the preset saved under a new name is a file of the user's and loads back
// from the browser; closed and reopened, the editor shows the page it was left on; the scale corner
// takes it to 75 % and to 150 %, every widget inside the window and the text grown with it.
TEST_F(Vst3BrowserHost, AWalkThroughTheEditorPatchesPlaysEditsComparesSavesResizesAndReopens)
{
    const std::optional<Placed> rack = FindInDescription("Patch");
    const std::optional<Placed> sine = FindInDescriptionWhere([](const juce::XmlElement& e) {
        return e.hasTagName("cableoutput") && e.getStringAttribute("out-target") == "Osc 1 Sine";
    });
    const std::optional<Placed> ampInput = FindInDescriptionWhere([](const juce::XmlElement& e) {
        return e.hasTagName("cableinput") && e.getStringAttribute("param") == "INPUT_VCA1";
    });
    const std::optional<Placed> keyboard = FindInDescriptionWhere([](const juce::XmlElement& e) {
        return e.hasTagName("soft-keyboard") && e.getStringAttribute("title") == "Keyboard";
    });
    const std::optional<Placed> cutoff = FindInDescription("Ctl_FREQ_FILTRE1");
    const std::optional<Placed> undo = FindInDescription("Undo");
    const std::optional<Placed> ab = FindInDescription("AB_Switch");
    const std::optional<Placed> settings = FindInDescription("Toolbar_Settings_Button");
    const std::optional<Placed> saveOk = FindInDescription("PresetSavePopup Ok");
    const std::optional<Placed> corner = FindInDescription("ScaleCorner");
    const std::optional<Placed> tours = FindInDescription("Tours_Button");
    const std::vector<std::pair<std::string, std::string>> pages = PagesOfTheDescription();
    ASSERT_TRUE(rack && sine && ampInput && keyboard && cutoff && undo && ab && settings && saveOk && corner
                && tours);
    ASSERT_GE(pages.size(), 3u);
    ASSERT_EQ(rack->tag, "cablemanager");
    const Steinberg::IPtr<Steinberg::Vst::IEditController> controller = EditController();
    ASSERT_NE(controller.get(), nullptr);
    const auto idOf = [&](const char* name) {
        auto* parameter = dynamic_cast<juce::HostedAudioProcessorParameter*>(Parameter(name));
        return parameter == nullptr ? Steinberg::Vst::ParamID{0}
                                    : static_cast<Steinberg::Vst::ParamID>(parameter->getParameterID().getLargeIntValue());
    };
    const Steinberg::Vst::ParamID cable = idOf("INPUT_VCA1");
    const Steinberg::Vst::ParamID trigger = idOf("IN_TRIGG_ADSR_VCA1");
    const Steinberg::Vst::ParamID cutoffId = idOf("FREQ_FILTRE1");
    mInstance->prepareToPlay(48000.0, kAudioBlock);
    const auto heard = [](float peak) { return peak > 0.05f; };
    const auto silent = [](float peak) { return peak < 1e-3f; };
    const auto pageShot = [&] {
        WaitUntilSettled(rack->bounds);
        return GrabImage(mDisplay, EditorWindow(), rack->bounds);
    };

    // Open: the Patch page, the pointer resting on the toolbar's name.
    ASSERT_TRUE(OpenEditor());
    Step([&] {
        const juce::Point<int> rest = mEditor->getScreenPosition() + juce::Point<int>(20, 20);
        XTestFakeMotionEvent(mDisplay, -1, rest.x, rest.y, 0);
    });
    EXPECT_TRUE(LooksLikeReference(pageShot(), "editor-patch-page"));
    for (const auto& [tab, page] : pages)
    {
        const std::optional<Placed> button = FindInDescription(tab);
        ASSERT_TRUE(button.has_value()) << tab;
        ClickAt(button->bounds.getCentre());
        WaitUntilSettled({0, 0, mEditor->getWidth(), mEditor->getHeight()});
        EXPECT_TRUE(WritePng(GrabImage(mDisplay, EditorWindow(), {0, 0, mEditor->getWidth(), mEditor->getHeight()}),
                             std::string(TARSEL_HOST_TEST_OUTPUT) + "/editor-" + page + ".png"));
    }
    ClickAt(FindInDescription(pages.front().first)->bounds.getCentre());

    // A knob: the drag is one gesture, and one undo takes it back (first, as the history merges
    // edits that follow each other closely).
    const double cutoffBefore = controller->getParamNormalized(cutoffId);
    EditCounter edits;
    mInstance->addListener(&edits);
    DragAcross(cutoff->bounds.getCentre(), cutoff->bounds.getCentre() - juce::Point<int>(0, 60));
    EXPECT_TRUE(PumpUntilDone("the drag raises the cutoff and its gesture ends",
                              [&] {
                                  return controller->getParamNormalized(cutoffId) > cutoffBefore && edits.ended > 0;
                              }));
    Drain();
    mInstance->removeListener(&edits);
    EXPECT_EQ(edits.gestures, 1);
    ClickAt(undo->bounds.getCentre());
    EXPECT_TRUE(PumpUntilDone("one undo takes the cutoff back",
                              [&] { return std::abs(controller->getParamNormalized(cutoffId) - cutoffBefore) < 1e-6; }))
        << "after one undo the cutoff is " << controller->getParamNormalized(cutoffId) << ", was " << cutoffBefore;

    // A preset from the browser: its trigger reaches the engine.
    ASSERT_TRUE(LoadTheOnlyMatch("open"));
    EXPECT_TRUE(PumpUntilDone("the loaded preset's trigger reaches the engine",
                              [&] { return std::abs(controller->getParamNormalized(trigger) - 78.0 / 159.0) < 1e-4; }))
        << "trigger " << controller->getParamNormalized(trigger);

    // A cable on the Patch page, from a panel's output jack to another panel's input jack.
    ClickAt(FindInDescription(pages.front().first)->bounds.getCentre());
    ASSERT_EQ(controller->getParamNormalized(cable), 0.0);
    DragAcross(sine->bounds.getCentre(), ampInput->bounds.getCentre());
    EXPECT_TRUE(PumpUntilDone("amp 1's input takes the sine's cable",
                              [&] { return std::abs(controller->getParamNormalized(cable) - 3.0 / 159.0) < 1e-6; }))
        << "amp 1's input is " << controller->getParamNormalized(cable);

    // The on-screen keyboard: middle C held down sounds, let go it ends.
    EXPECT_TRUE(SoundsWithin(20, silent));
    const juce::Point<int> key = mEditor->getScreenPosition() + WhiteKeyPoint(*keyboard, 14);
    Press(key, true);
    EXPECT_TRUE(SoundsOnceDelivered(heard)) << "the key held at " << key.toString();
    Press(key, false);
    EXPECT_TRUE(SoundsOnceDelivered(silent)) << "the note ends with the release";

    // A/B with a held note: A, patched, sounds it; B is the state the editor came with (nothing
    // patched) and silences it at once; back on A the held note sounds again. Each switch is what
    // the host reads. The keyboard lights the host's note when the engine's note display reaches
    // the editor, which may come before or after a switch: the switches leave the note alone.
    juce::MidiBuffer midi;
    midi.addEvent(juce::MidiMessage::noteOn(1, 60, 0.8f), 0);
    float inA = 0.0f;
    for (int block = 0; block < 200; ++block)
        inA = std::max(inA, PeakOfNextBlock(midi));
    EXPECT_GT(inA, 0.05f);
    ClickAt(ab->bounds.getCentre());
    EXPECT_TRUE(PumpUntilDone("B has no cable",
                              [&] { return controller->getParamNormalized(cable) == 0.0; })) << "B has no cable";
    EXPECT_EQ(Parameter("INPUT_VCA1")->getValue(), 0.0f) << "the host reads B";
    EXPECT_TRUE(SoundsWithin(50, silent)) << "B leaves the held note sounding";
    ClickAt(ab->bounds.getCentre());
    EXPECT_TRUE(PumpUntilDone("A has its cable again",
                              [&] { return std::abs(controller->getParamNormalized(cable) - 3.0 / 159.0) < 1e-6; }));
    EXPECT_TRUE(SoundsWithin(400, [&](float peak) { return peak > inA / 2; })) << "A does not sound the held note again";
    midi.addEvent(juce::MidiMessage::noteOff(1, 60), 0);
    PeakOfNextBlock(midi);
    EXPECT_TRUE(SoundsWithin(2000, silent));

    // The save writes a file and the index: on a loaded machine that takes seconds, so the dialog's
    // coming and going is waited for as long as it takes, within the event bound.
    // Save Preset As... (the second item the settings menu offers, after New Preset: Save Preset is
    // off for the factory preset loaded), a name, Save. The dialog shows when its button's place
    // changes: the page under it may be as colourful as the button.
    const std::vector<unsigned long> underTheDialog = PixelsIn(mDisplay, EditorWindow(), saveOk->bounds);
    PickMenuItem(*settings, 2);
    EXPECT_TRUE(PumpUntilDone("the save dialog shows", [&] {
        return PixelsIn(mDisplay, EditorWindow(), saveOk->bounds) != underTheDialog
               && CountColoursIn(mDisplay, EditorWindow(), saveOk->bounds, 1) > 3;
    })) << "no save dialog";
    // The dialog opens with the current name selected in its name field: typing replaces it.
    TypeText("Walked");
    const std::vector<unsigned long> withDialog = PixelsIn(mDisplay, EditorWindow(), saveOk->bounds);
    ClickAt(saveOk->bounds.getCentre());
    // Its area is drawn again with no further event, however late a loaded display answers.
    EXPECT_TRUE(PumpUntilDone("the save dialog goes",
                              [&] { return PixelsIn(mDisplay, EditorWindow(), saveOk->bounds) != withDialog; }))
        << "the dialog stays";
    // The preset is a file in the user's folders, and the browser loads it back: from B (no cable)
    // the load brings the saved cable.
    const auto savedFile = [&] {
        std::error_code error;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(mScratch, error))
            if (entry.is_regular_file()
                && juce::String(entry.path().filename().string()).startsWithIgnoreCase("walked"))
                return entry.path();
        return std::filesystem::path();
    };
    const bool saved = PumpUntilDone("the preset walked is saved", [&] { return !savedFile().empty(); });
    EXPECT_TRUE(saved) << "no preset file named walked; the editor is in editor-walk-unsaved.png";
    if (!saved)
        WritePng(GrabImage(mDisplay, EditorWindow(), mEditor->getLocalBounds()),
                 std::string(TARSEL_HOST_TEST_OUTPUT) + "/editor-walk-unsaved.png");
    ClickAt(ab->bounds.getCentre());
    EXPECT_TRUE(PumpUntilDone("B has no cable", [&] { return controller->getParamNormalized(cable) == 0.0; }));
    ASSERT_TRUE(LoadTheOnlyMatch("walked", kPresets.size() + 1));
    EXPECT_TRUE(PumpUntilDone("the saved preset loads back with amp 1's cable",
                              [&] { return std::abs(controller->getParamNormalized(cable) - 3.0 / 159.0) < 1e-6; }))
        << "the saved preset loaded back has amp 1's input at " << controller->getParamNormalized(cable);

    // Closed and reopened on another page: the same page shows.
    ClickAt(FindInDescription(pages[1].first)->bounds.getCentre());
    const juce::Image left = pageShot();
    CloseEditor();
    ASSERT_TRUE(OpenEditor());
    const Difference reopened = CompareImages(pageShot(), left);
    EXPECT_LE(reopened.mFraction, kMostDiffering) << "the reopened editor shows another page";
    // Last, the scale corner dragged to three quarters, then to one and a half: the window follows,
    // the widgets at its far corners (the keyboard, the status bar's last button, the toolbar's last
    // knob) are drawn inside it, and the instrument's name is drawn at the size's scale.
    const std::optional<Placed> title = FindInDescription("Title_Instrument");
    ASSERT_TRUE(title.has_value());
    const juce::Rectangle<int> toolbarEnd = {rack->bounds.getRight() - 100, 0, 100, 60};
    const auto inkHeight = [&](juce::Rectangle<int> area) { return InkHeightIn(GrabImage(mDisplay, EditorWindow(), area)); };
    const int titleHeight = inkHeight(title->bounds);
    EXPECT_GT(titleHeight, 10);
    const auto resizeTo = [&](double scale) {
        const juce::Point<int> from = {mEditor->getWidth() - corner->bounds.getWidth() / 2,
                                       mEditor->getHeight() - corner->bounds.getHeight() / 2};
        const juce::Point<int> to = {static_cast<int>(std::lround(rack->bounds.getWidth() * scale)) - corner->bounds.getWidth() / 2,
                                     static_cast<int>(std::lround(1024 * scale)) - corner->bounds.getHeight() / 2};
        DragAcross(from, to);
    };
    for (const double scale : {0.75, 1.5})
    {
        SCOPED_TRACE(scale);
        const int width = static_cast<int>(std::lround(rack->bounds.getWidth() * scale));
        const int height = static_cast<int>(std::lround(1024 * scale));
        const auto* screen = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay();
        if (screen != nullptr && (screen->totalArea.getWidth() < width || screen->totalArea.getHeight() < height))
        {
            ADD_FAILURE() << "the display (" << screen->totalArea.toString() << ") cannot show the editor at this size";
            continue;
        }
        const auto scaled = [&](juce::Rectangle<int> r) {
            return juce::Rectangle<int>(static_cast<int>(r.getX() * scale), static_cast<int>(r.getY() * scale),
                                        static_cast<int>(r.getWidth() * scale), static_cast<int>(r.getHeight() * scale));
        };
        resizeTo(scale);
        EXPECT_TRUE(PumpUntilDone("the window takes the scale's size",
                                  [&] { return mEditor->getWidth() == width && mEditor->getHeight() == height; }))
            << "the window is " << mEditor->getWidth() << " x " << mEditor->getHeight();
        WaitUntilSettled({0, 0, mEditor->getWidth(), mEditor->getHeight()});
        for (const juce::Rectangle<int> widget : {keyboard->bounds, tours->bounds, toolbarEnd, title->bounds})
        {
            EXPECT_TRUE(mEditor->getLocalBounds().contains(scaled(widget))) << widget.toString();
            EXPECT_GT(CountColoursIn(mDisplay, EditorWindow(), scaled(widget), 1), 3u) << widget.toString();
        }
        // Text as large as the rest: within two pixels of its share of the full size's height.
        EXPECT_NEAR(inkHeight(scaled(title->bounds)), titleHeight * scale, 2.0 + titleHeight * scale * 0.1);
        WritePng(GrabImage(mDisplay, EditorWindow(), mEditor->getLocalBounds()),
                 std::string(TARSEL_HOST_TEST_OUTPUT) + "/editor-walk-" + std::to_string(std::lround(scale * 100)) + ".png");
    }

    mInstance->releaseResources();
    CloseEditor();
}

namespace {

// A jack of the description: its page, its centre in the editor, what it carries, and whether the
// rack leaves its module out by default (its panel then does not show).
struct DescribedJack
{
    std::string title;
    std::string page;
    juce::Point<int> centre;
    bool input = true;
    std::string param;
    std::string target;
    juce::Colour colour;
    bool shown = true;
};

std::unique_ptr<juce::XmlElement> BundleXml(const char* name)
{
    return juce::XmlDocument::parse(juce::File(kBundle + "/Contents/Resources/" + name));
}

// The patch sources by value index ("None" first) and the default value of every internal list.
std::vector<std::string> PatchSources()
{
    std::vector<std::string> sources;
    const std::unique_ptr<juce::XmlElement> xml = BundleXml("Tarsel3.xml");
    if (xml == nullptr)
        return sources;
    for (const juce::XmlElement* list : xml->getChildWithTagNameIterator("item_list"))
        if (list->getStringAttribute("name") == "PatchSources")
            for (const juce::XmlElement* item : list->getChildWithTagNameIterator("item"))
                sources.push_back(item->getStringAttribute("text").toStdString());
    return sources;
}

int DefaultItemOf(const std::string& param)
{
    const std::unique_ptr<juce::XmlElement> xml = BundleXml("Tarsel3.xml");
    std::function<int(const juce::XmlElement&)> find = [&](const juce::XmlElement& node) {
        for (const juce::XmlElement* child : node.getChildIterator())
        {
            if (child->hasTagName("param") && child->getStringAttribute("name") == juce::String(param))
                return child->getIntAttribute("default_item", 0);
            if (const int found = find(*child); found >= 0)
                return found;
        }
        return -1;
    };
    return xml == nullptr ? -1 : find(*xml);
}

std::vector<DescribedJack> JacksOfTheDescription()
{
    std::vector<DescribedJack> jacks;
    const std::unique_ptr<juce::XmlElement> root = BundleXml("Tarsel3_gui.xml");
    const juce::XmlElement* components = root != nullptr ? root->getChildByName("components") : nullptr;
    if (components == nullptr)
        return jacks;
    std::function<void(const juce::XmlElement&, juce::Point<int>, std::string, bool)> walk =
        [&](const juce::XmlElement& node, juce::Point<int> origin, std::string page, bool shown) {
            // A rack shows the modules its slots hold by default: child c when a slot's default is c.
            std::set<int> placed;
            if (node.hasTagName("modulemanager"))
                for (const juce::XmlElement* param : node.getChildWithTagNameIterator("multiple_params"))
                    placed.insert(DefaultItemOf(param->getStringAttribute("param").toStdString()));
            int module = 0;
            for (const juce::XmlElement* child : node.getChildIterator())
            {
                const juce::Point<int> at = origin + juce::Point<int>(child->getIntAttribute("x"), child->getIntAttribute("y"));
                const std::string title = child->getStringAttribute("title").toStdString();
                bool childShown = shown;
                if (node.hasTagName("modulemanager") && child->hasTagName("smartcomponent"))
                    childShown = shown && placed.count(module++) > 0;
                const std::string childPage = title.rfind("Page_", 0) == 0 ? title : page;
                if (child->hasTagName("cableinput") || child->hasTagName("cableoutput"))
                {
                    DescribedJack jack;
                    jack.title = title;
                    jack.page = childPage;
                    jack.centre = at + juce::Point<int>(child->getIntAttribute("w") / 2, child->getIntAttribute("h") / 2);
                    jack.input = child->hasTagName("cableinput");
                    jack.param = child->getStringAttribute("param").toStdString();
                    jack.target = child->getStringAttribute("out-target").toStdString();
                    jack.colour = juce::Colour::fromString(child->getStringAttribute("cable-color", "FF000000"));
                    jack.shown = childShown;
                    jacks.push_back(jack);
                }
                walk(*child, at, childPage, childShown);
            }
        };
    walk(*components, {}, "", true);
    return jacks;
}

// The tab of the page holding the element of that title.
std::string TabHolding(const std::string& value)
{
    const std::unique_ptr<juce::XmlElement> root = BundleXml("Tarsel3_gui.xml");
    const juce::XmlElement* components = root != nullptr ? root->getChildByName("components") : nullptr;
    std::string page;
    std::function<bool(const juce::XmlElement&, const std::string&)> find = [&](const juce::XmlElement& node,
                                                                                const std::string& in) {
        for (const juce::XmlElement* child : node.getChildIterator())
        {
            const std::string title = child->getStringAttribute("title").toStdString();
            const std::string childPage = title.rfind("Page_", 0) == 0 ? title : in;
            if (child->getStringAttribute("title") == juce::String(value))
            {
                page = childPage;
                return true;
            }
            if (find(*child, childPage))
                return true;
        }
        return false;
    };
    if (components == nullptr || !find(*components, ""))
        return "";
    for (const auto& [tab, holder] : PagesOfTheDescription())
        if (holder == page)
            return tab;
    return "";
}

bool Near(juce::Colour a, juce::Colour b, int tolerance)
{
    return std::abs(a.getRed() - b.getRed()) <= tolerance && std::abs(a.getGreen() - b.getGreen()) <= tolerance
           && std::abs(a.getBlue() - b.getBlue()) <= tolerance;
}

// The plug of a connected jack: a disc in the source's colour round a dark pin hole, drawn over
// the cables. Its colour when the ring around the centre is one colour, none otherwise.
std::optional<juce::Colour> PlugAt(const juce::Image& shot, juce::Point<int> c)
{
    static const juce::Point<int> ring[] = {{5, 0}, {-4, 0}, {0, 5}, {0, -4}, {4, 4}, {-3, -3}, {4, -3}, {-3, 4}};
    const juce::Colour first = shot.getPixelAt(c.x + ring[0].x, c.y + ring[0].y);
    for (const juce::Point<int> p : ring)
        if (!Near(shot.getPixelAt(c.x + p.x, c.y + p.y), first, 24))
            return std::nullopt;
    // The pin's hole is dark, the disc is not.
    if (shot.getPixelAt(c.x, c.y).getBrightness() > 0.25f || first.getBrightness() < 0.3f)
        return std::nullopt;
    return first;
}

// Pixels of a cable of that colour leaving a jack: its shades, from half its brightness to a lighter
// one of half its saturation, keep the colour's hue. A cable of little colour (grey, brown) is told
// by that little colour: no more saturated than itself, bright, and of its hue unless grey; the
// panels and their labels around the jacks are bluer or darker.
int CablePixelsAround(const juce::Image& shot, juce::Point<int> c, juce::Colour colour)
{
    const bool hued = colour.getSaturation() > 0.25f;
    int found = 0;
    for (int dy = -16; dy <= 16; ++dy)
        for (int dx = -16; dx <= 16; ++dx)
        {
            const int r2 = dx * dx + dy * dy;
            if (r2 < 81 || r2 > 256 || c.x + dx < 0 || c.y + dy < 0 || c.x + dx >= shot.getWidth() || c.y + dy >= shot.getHeight())
                continue;
            const juce::Colour p = shot.getPixelAt(c.x + dx, c.y + dy);
            const float hue = std::abs(p.getHue() - colour.getHue());
            const bool sameHue = std::min(hue, 1.0f - hue) < 0.05f;
            const float saturation = colour.getSaturation();
            if (hued ? p.getSaturation() > 0.25f && p.getBrightness() > 0.2f && sameHue
                     : p.getBrightness() >= 0.45f * colour.getBrightness() && p.getSaturation() <= saturation + 0.05f
                           && p.getSaturation() >= saturation * 0.5f - 0.05f && (saturation < 0.05f || sameHue))
                ++found;
        }
    return found;
}

} // namespace

// The factory bank as the instrument installs it on its first start, in a fresh presets root.
class Vst3PatchHost : public Vst3EditorHost
{
protected:
    void SetUp() override
    {
        if (std::getenv("DISPLAY") == nullptr)
            GTEST_SKIP() << "no display";
        char pattern[] = "/tmp/tarsel-patch-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        mScratch = pattern;
        std::filesystem::create_directories(mScratch / "system");
        std::filesystem::create_directories(mScratch / "home");
        for (const char* name : {"NORVANE_SYSTEM_ROOT", "HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME"})
            if (const char* value = std::getenv(name))
                mSavedEnvironment.emplace_back(name, value);
        setenv("NORVANE_SYSTEM_ROOT", (mScratch / "system").c_str(), 1);
        setenv("HOME", (mScratch / "home").c_str(), 1);
        unsetenv("XDG_CONFIG_HOME");
        unsetenv("XDG_DATA_HOME");
        Vst3EditorHost::SetUp();
        if (mInstance != nullptr)
            mInstance->addListener(&mLoads);
        mJacks = JacksOfTheDescription();
        mSources = PatchSources();
        for (const auto& [tab, page] : PagesOfTheDescription())
            if (std::any_of(mJacks.begin(), mJacks.end(), [&](const DescribedJack& j) { return j.page == page; }))
                mRackPages.emplace_back(tab, page);
    }
    void TearDown() override
    {
        if (mInstance != nullptr)
            mInstance->removeListener(&mLoads);
        Vst3EditorHost::TearDown();
        unsetenv("NORVANE_SYSTEM_ROOT");
        unsetenv("HOME");
        for (const auto& [name, value] : mSavedEnvironment)
            setenv(name.c_str(), value.c_str(), 1);
        if (!mScratch.empty())
            std::filesystem::remove_all(mScratch);
    }

    Steinberg::Vst::ParamID IdOf(const std::string& name)
    {
        auto* parameter = dynamic_cast<juce::HostedAudioProcessorParameter*>(Parameter(juce::String(name)));
        return parameter == nullptr ? Steinberg::Vst::ParamID{0}
                                    : static_cast<Steinberg::Vst::ParamID>(parameter->getParameterID().getLargeIntValue());
    }
    // The source index each cable input holds as the host reads it, by parameter name.
    std::map<std::string, int> HostConnections(Steinberg::Vst::IEditController& controller)
    {
        std::map<std::string, int> connections;
        for (const DescribedJack& jack : mJacks)
            if (jack.input)
            {
                const double v = controller.getParamNormalized(IdOf(jack.param));
                const int k = std::min(static_cast<int>(static_cast<float>(v) * 160.0f), 159);
                if (k > 0)
                    connections[jack.param] = k;
            }
        return connections;
    }
    const DescribedJack* SourceJack(int k) const
    {
        for (const DescribedJack& jack : mJacks)
            if (!jack.input && k < static_cast<int>(mSources.size()) && jack.target == mSources[static_cast<std::size_t>(k)])
                return &jack;
        return nullptr;
    }
    // Shows each page of the rack and reads its jacks: the connections the pages show (input ->
    // colour of its plug), each checked against the host's; a cable between two jacks of one page
    // leaves both of them in its colour; a source in use holds its plug.
    std::map<std::string, int> ShownOnThePages(const std::map<std::string, int>& host)
    {
        std::map<std::string, int> shown;
        for (const auto& [tab, page] : mRackPages)
        {
            SCOPED_TRACE(page);
            // The page is painted in one pass: once the editor shows it, its top at rest shows it done.
            const std::optional<Placed> area = FindInDescription(page);
            const juce::Rectangle<int> top{area->bounds.getX(), area->bounds.getY(), area->bounds.getWidth(), 40};
            ClickAt(FindInDescription(tab)->bounds.getCentre());
            PumpUntilDone(page + " shows", [&] { return ShownLayout().mPage == page; });
            WaitUntilSettled(top);
            // The editor draws the host's connections at the jacks of the page (its own record of
            // what it draws), its cables fallen to rest: the picture is then read until it shows them.
            // A picture that does not is judged once it rests many times as long as a repaint takes:
            // the drawing lost what the editor holds.
            std::map<std::string, int> onThePage;
            for (const DescribedJack& jack : mJacks)
                if (jack.input && jack.page == page && jack.shown && host.contains(jack.param))
                    onThePage[jack.param] = host.at(jack.param);
            std::optional<std::map<std::string, int>> drawn;
            if (!PumpUntilDone(page + " draws the host's connections, its cables at rest", [&] {
                    drawn = DrawnAtRest();
                    return drawn == onThePage;
                }))
                ADD_FAILURE() << "the editor draws " << ::testing::PrintToString(drawn) << " on the page, the host holds "
                              << ::testing::PrintToString(onThePage);
            const juce::Rectangle<int> whole{0, 0, mEditor->getWidth(), mEditor->getHeight()};
            juce::Image shot;
            std::vector<unsigned long> last;
            int changedAt = 0;
            PumpRoundsUntil(page + " shows the connections it draws", [&](int rounds) {
                std::vector<unsigned long> now = PixelsIn(mDisplay, EditorWindow(), whole);
                if (now == last)
                    return rounds - changedAt >= 20 * kRestRounds;
                last = std::move(now);
                changedAt = rounds;
                shot = ImageOf(last, whole.getWidth(), whole.getHeight());
                return CheckPage(shot, page, host, nullptr) == 0;
            });
            CheckPage(shot, page, host, &shown);
        }
        return shown;
    }
    // The connections the editor draws at the inputs that show (the editor's report), by input
    // parameter; none while a cable it draws still falls.
    std::optional<std::map<std::string, int>> DrawnAtRest()
    {
        std::map<std::string, int> drawn;
        for (const TestSupport::LayoutCable& cable : ShownLayout().mCables)
        {
            if (cable.mCableShown && !cable.mAtRest)
                return std::nullopt;
            const auto jack = std::find_if(mJacks.begin(), mJacks.end(),
                                           [&](const DescribedJack& j) { return j.input && j.title == cable.mInput; });
            drawn[jack != mJacks.end() ? jack->param : cable.mInput] = cable.mValueIndex;
        }
        return drawn;
    }
    // The jacks of a page in a picture of it, against the host's connections: the number of jacks
    // that disagree; with `shown`, each disagreement is a failure and the connections seen are added.
    int CheckPage(const juce::Image& shot, const std::string& page, const std::map<std::string, int>& host,
                  std::map<std::string, int>* shown)
    {
        int wrong = 0;
        const auto judge = [&](bool ok) {
            wrong += ok ? 0 : 1;
            return ok || shown == nullptr;
        };
        for (const DescribedJack& jack : mJacks)
        {
            if (jack.page != page || !jack.shown)
                continue;
            const std::optional<juce::Colour> plug = PlugAt(shot, jack.centre);
            if (!jack.input)
            {
                const bool used = std::any_of(host.begin(), host.end(), [&](const auto& c) {
                    return mSources[static_cast<std::size_t>(c.second)] == jack.target;
                });
                EXPECT_TRUE(judge(plug.has_value() == used)) << jack.target << (used ? " is used and shows no plug" : " shows a plug but is unused");
                continue;
            }
            const auto connected = host.find(jack.param);
            if (!plug.has_value())
            {
                EXPECT_TRUE(judge(connected == host.end())) << jack.param << " shows no plug";
                continue;
            }
            const DescribedJack* source = connected != host.end() ? SourceJack(connected->second) : nullptr;
            EXPECT_TRUE(judge(source != nullptr)) << jack.param << " shows a plug but is free";
            if (source == nullptr)
                continue;
            EXPECT_TRUE(judge(Near(*plug, source->colour, 24))) << jack.param << " plug in " << plug->toString()
                                                                << ", its source " << source->colour.toString();
            if (shown != nullptr)
                (*shown)[jack.param] = connected->second;
            // Both ends on this page: the cable leaves both jacks.
            if (source->page == page && source->shown)
            {
                EXPECT_TRUE(judge(CablePixelsAround(shot, jack.centre, source->colour) >= 4))
                    << jack.param << " at its input, in " << source->colour.toString();
                EXPECT_TRUE(judge(CablePixelsAround(shot, source->centre, source->colour) >= 4))
                    << jack.param << " at its source, in " << source->colour.toString();
            }
        }
        return wrong;
    }

    // The loads the host hears of: a sound's values go live on the message thread once the loader's
    // thread has read it, and the plug-in then asks the host to read every value again (a restart,
    // heard as a program change). The toolbar names the sound stepped to before its load starts.
    struct LoadsHeard final : juce::AudioProcessorListener
    {
        void audioProcessorParameterChanged(juce::AudioProcessor*, int, float) override {}
        void audioProcessorChanged(juce::AudioProcessor*, const ChangeDetails& details) override
        {
            loads += details.programChanged ? 1 : 0;
        }
        int loads = 0;
    };

    std::filesystem::path mScratch;
    std::vector<std::pair<std::string, std::string>> mSavedEnvironment;
    LoadsHeard mLoads;
    std::vector<DescribedJack> mJacks;
    std::vector<std::string> mSources;
    std::vector<std::pair<std::string, std::string>> mRackPages;
};

// Through the bundle, each of the factory sounds in turn (the browser's first row, then the
// toolbar's next): the inputs connected as the host reads them are exactly the jacks the pages
// show plugged, in their sources' colours, and the cables between jacks of one page leave both;
// the same after each page switch, after the editor is closed and opened again, and after the next
// sound. The pages, with the first sound loaded, and the racks are written beside the test program.
TEST_F(Vst3PatchHost, EveryConnectionOfEveryFactorySoundIsShownAndEachCableLeavesItsJacks)
{
    const std::optional<Placed> browserTab = FindInDescription("Tab_Browser");
    const std::optional<Placed> list = FindInDescription("PRL Body");
    const std::optional<Placed> next = FindInDescription("Toolbar_Preset_Next");
    const std::optional<Placed> name = FindInDescription("Toolbar_Preset_Name");
    ASSERT_TRUE(browserTab && list && next && name);
    ASSERT_GE(mRackPages.size(), 5u);
    ASSERT_EQ(mSources.size(), 160u);
    const Steinberg::IPtr<Steinberg::Vst::IEditController> controller = EditController();
    ASSERT_NE(controller.get(), nullptr);
    ASSERT_TRUE(OpenEditor());
    ClickAt(browserTab->bounds.getCentre());
    ASSERT_TRUE(PumpUntilDone("the browser shows the factory bank", [&] { return ListedRows(*list) >= 24; }))
        << "the factory bank in the browser: " << ListedRows(*list) << " rows";
    const auto nameShot = [&] { return PixelsIn(mDisplay, EditorWindow(), name->bounds); };
    std::vector<unsigned long> shownName = nameShot();
    int loadsBefore = mLoads.loads;
    ClickAt({list->bounds.getX() + 100, list->bounds.getY() + 12});
    int sounds = 0;
    int connections = 0;
    for (int sound = 0; sound < 26; ++sound)
    {
        SCOPED_TRACE("sound " + std::to_string(sound + 1));
        // The next sound's name in the toolbar, then its load: the toolbar names the sound stepped
        // to at once, and the load that follows on the loader's thread may end well after.
        if (!PumpUntilDone("the next sound's name shows in the toolbar", [&] { return nameShot() != shownName; }))
            break;
        if (!PumpUntilDone("the sound loads and the host reads its values again", [&] { return mLoads.loads > loadsBefore; }))
        {
            ADD_FAILURE() << "the host never heard of the load of the sound the toolbar names";
            break;
        }
        WaitUntilSettled(name->bounds);
        shownName = nameShot();
        ++sounds;
        const std::map<std::string, int> host = HostConnections(*controller);
        connections += static_cast<int>(host.size());
        EXPECT_EQ(ShownOnThePages(host), host);
        if (sound == 0)
        {
            for (const auto& [tab, page] : mRackPages)
            {
                ClickAt(FindInDescription(tab)->bounds.getCentre());
                WaitUntilSettled({0, 0, mEditor->getWidth(), mEditor->getHeight()});
                EXPECT_TRUE(WritePng(GrabImage(mDisplay, EditorWindow(), {0, 0, mEditor->getWidth(), mEditor->getHeight()}),
                                     std::string(TARSEL_HOST_TEST_OUTPUT) + "/patch-" + page + ".png"));
                // The racks of this page, each on its own.
                for (const char* rack : {"Rack_Oscillators", "Rack_Mixers"})
                {
                    const std::optional<Placed> placed = FindInDescription(rack);
                    if (placed && TabHolding(rack) == tab)
                    {
                        EXPECT_TRUE(WritePng(GrabImage(mDisplay, EditorWindow(), placed->bounds),
                                             std::string(TARSEL_HOST_TEST_OUTPUT) + "/patch-" + rack + ".png"));
                    }
                }
            }
        }
        if (sound % 8 == 2 || sound == 25)
        {
            // Closed and opened again on the same sound.
            CloseEditor();
            ASSERT_TRUE(OpenEditor());
            EXPECT_EQ(ShownOnThePages(host), host) << "after the editor was opened again";
            shownName = nameShot();
        }
        loadsBefore = mLoads.loads;
        ClickAt(next->bounds.getCentre());
    }
    EXPECT_EQ(sounds, 26) << "the factory bank stepped through";
    // The bank's files patch 127 connections; each sound also keeps the four default connections of the
    // LFOs' FM and width inputs, which no file writes. A sound that failed to load would miss its own.
    EXPECT_EQ(connections, 127 + 26 * 4);
    CloseEditor();
}

// A plugged input whose source is on another page: its jack shows the plug, a click on it shows the
// source's page; a drag carries the cable out of that jack (never from where the hidden source
// would be), the release on another input moves the connection as the host reads it, and one undo
// takes the whole move back.
TEST_F(Vst3PatchHost, APluggedInputWhoseSourceIsOnAnotherPageIsCarriedFromItsOwnJack)
{
    const auto jackOf = [&](const std::string& param) {
        return std::find_if(mJacks.begin(), mJacks.end(), [&](const DescribedJack& j) { return j.input && j.param == param; });
    };
    const auto from = jackOf("IN_FM1_OSC1");
    const auto to = jackOf("IN_FM2_OSC1");
    ASSERT_TRUE(from != mJacks.end() && to != mJacks.end());
    const auto lfo = std::find(mSources.begin(), mSources.end(), "LFO 1 Sine");
    ASSERT_NE(lfo, mSources.end());
    const int k = static_cast<int>(lfo - mSources.begin());
    const DescribedJack* source = SourceJack(k);
    ASSERT_NE(source, nullptr);
    ASSERT_NE(source->page, from->page) << "the source on another page";
    const std::optional<Placed> tab = FindInDescription(TabHolding(from->title));
    ASSERT_EQ(TabHolding(from->title), "Tab_Patch");
    const std::optional<Placed> undo = FindInDescription("Undo");
    ASSERT_TRUE(tab && undo);
    const Steinberg::IPtr<Steinberg::Vst::IEditController> controller = EditController();
    ASSERT_NE(controller.get(), nullptr);
    juce::AudioProcessorParameter* fm1 = Parameter("IN_FM1_OSC1");
    ASSERT_NE(fm1, nullptr);
    fm1->setValue(static_cast<float>(k) / 159.0f);
    ASSERT_TRUE(OpenEditor());
    ClickAt(tab->bounds.getCentre());
    WaitUntilSettled({from->centre.x - 20, from->centre.y - 20, 40, 40});
    const auto shot = [&] { return GrabImage(mDisplay, EditorWindow(), {0, 0, mEditor->getWidth(), mEditor->getHeight()}); };
    const std::optional<juce::Colour> plug = PlugAt(shot(), from->centre);
    ASSERT_TRUE(plug.has_value()) << "the plugged input shows its plug";
    EXPECT_TRUE(Near(*plug, source->colour, 24));
    // A click on the plug shows the source's page, where the source's jack holds its plug.
    ClickAt(from->centre);
    WaitUntilSettled({source->centre.x - 20, source->centre.y - 20, 40, 40});
    EXPECT_TRUE(PlugAt(shot(), source->centre).has_value()) << "the source's page after a click on the plug";
    ClickAt(tab->bounds.getCentre());
    WaitUntilSettled({from->centre.x - 20, from->centre.y - 20, 40, 40});

    // The press, moves down and to the right, then over the other input.
    const juce::Point<int> start = mEditor->getScreenPosition() + from->centre;
    Press(start, true);
    for (int move = 1; move <= 8; ++move)
        Step([&] {
            const juce::Point<int> at = start + juce::Point<int>(3 * move, 6 * move);
            XTestFakeMotionEvent(mDisplay, -1, at.x, at.y, 0);
        });
    // The carried cable's repaint: the area from the jack to the pointer at rest.
    WaitUntilSettled(juce::Rectangle<int>(from->centre, from->centre + juce::Point<int>(24, 48)).expanded(20));
    const juce::Image carrying = shot();
    EXPECT_GE(CablePixelsAround(carrying, from->centre, source->colour), 4) << "the carried cable leaves the pressed jack";
    const juce::Point<int> end = mEditor->getScreenPosition() + to->centre;
    for (int move = 1; move <= 6; ++move)
        Step([&] {
            const juce::Point<int> at = start + juce::Point<int>(24, 48) + (end - start - juce::Point<int>(24, 48)) * move / 6;
            XTestFakeMotionEvent(mDisplay, -1, at.x, at.y, 0);
        });
    Press(end, false);
    const Steinberg::Vst::ParamID fm1Id = IdOf("IN_FM1_OSC1");
    const Steinberg::Vst::ParamID fm2Id = IdOf("IN_FM2_OSC1");
    EXPECT_TRUE(PumpUntilDone("the cable moves from FM 1 to FM 2", [&] {
        return std::abs(controller->getParamNormalized(fm2Id) - k / 159.0) < 1e-6 && controller->getParamNormalized(fm1Id) == 0.0;
    })) << "FM 1 " << controller->getParamNormalized(fm1Id) << ", FM 2 " << controller->getParamNormalized(fm2Id);
    ClickAt(undo->bounds.getCentre());
    EXPECT_TRUE(PumpUntilDone("one undo puts the cable back on FM 1", [&] {
        return std::abs(controller->getParamNormalized(fm1Id) - k / 159.0) < 1e-6 && controller->getParamNormalized(fm2Id) == 0.0;
    })) << "one undo: FM 1 " << controller->getParamNormalized(fm1Id) << ", FM 2 " << controller->getParamNormalized(fm2Id);
    CloseEditor();
}

// A long drag across a key follower's zone (40 moves): one gesture for each note it moves, as the
// host counts them, and one undo takes the whole drag back.
TEST_F(Vst3PatchHost, AKeyZoneDragIsOneGesturePerNoteAndOneUndoStep)
{
    const std::optional<Placed> zone = FindInDescription("KeyZone_Key_Follow_2");
    const std::optional<Placed> undo = FindInDescription("Undo");
    ASSERT_TRUE(zone && undo);
    const std::string tab = TabHolding("KeyZone_Key_Follow_2");
    ASSERT_FALSE(tab.empty());
    const Steinberg::IPtr<Steinberg::Vst::IEditController> controller = EditController();
    ASSERT_NE(controller.get(), nullptr);
    juce::AudioProcessorParameter* first = Parameter("SEUIL_INF_TRIG2");
    juce::AudioProcessorParameter* last = Parameter("SEUIL_SUP_TRIG2");
    ASSERT_TRUE(first != nullptr && last != nullptr);
    const Steinberg::Vst::ParamID firstId = IdOf("SEUIL_INF_TRIG2");
    const Steinberg::Vst::ParamID lastId = IdOf("SEUIL_SUP_TRIG2");
    ASSERT_TRUE(OpenEditor());
    ClickAt(FindInDescription(tab)->bounds.getCentre());
    WaitUntilSettled(zone->bounds);
    // A zone of two octaves in the middle of the selector (notes 48..72), set once the editor shows:
    // the sound the instrument loads as it starts (on the message thread, later on a busy machine)
    // would set the zone back, and a full zone has nowhere to move.
    first->setValue(48.0f / 127.0f);
    last->setValue(72.0f / 127.0f);
    ASSERT_TRUE(PumpUntilDone("the zone is set to notes 48..72", [&] {
        return std::abs(controller->getParamNormalized(firstId) - 48.0 / 127.0) < 1e-4
               && std::abs(controller->getParamNormalized(lastId) - 72.0 / 127.0) < 1e-4;
    }));
    WaitUntilSettled(zone->bounds);
    const double firstBefore = controller->getParamNormalized(firstId);
    // The key under the zone's middle (note 60) of the selector's 85 keys from note 24.
    const auto xOfNote = [&](int note) {
        int whites = 0;
        for (int n = 24; n < note; ++n)
            whites += juce::MidiMessage::isMidiNoteBlack(n) ? 0 : 1;
        return zone->bounds.getX() + static_cast<int>((whites + 0.5f) * zone->bounds.getWidth() / 50.0f);
    };
    struct PerParameter final : juce::AudioProcessorListener
    {
        void audioProcessorParameterChanged(juce::AudioProcessor*, int, float) override {}
        void audioProcessorChanged(juce::AudioProcessor*, const ChangeDetails&) override {}
        void audioProcessorParameterChangeGestureBegin(juce::AudioProcessor*, int index) override { ++begun[index]; }
        void audioProcessorParameterChangeGestureEnd(juce::AudioProcessor*, int index) override { ++ended[index]; }
        int Ended(int index) { return ended.count(index) != 0 ? ended[index] : 0; }
        std::map<int, int> begun;
        std::map<int, int> ended;
    } gestures;
    mInstance->addListener(&gestures);
    const juce::Point<int> start = mEditor->getScreenPosition() + juce::Point<int>(xOfNote(60), zone->bounds.getCentreY() + 10);
    Press(start, true);
    for (int move = 1; move <= 40; ++move)
        Step([&] {
            // Right a key at a time, then back to four keys right of the press.
            const int keys = move <= 20 ? move : 20 - (move - 20) * 16 / 20;
            XTestFakeMotionEvent(mDisplay, -1, start.x + keys * zone->bounds.getWidth() / 50, start.y, 0);
        });
    Press(start + juce::Point<int>(4 * zone->bounds.getWidth() / 50, 0), false);
    const int firstIndex = first->getParameterIndex();
    const int lastIndex = last->getParameterIndex();
    // The release ends the gestures of both notes: the whole drag has been served.
    EXPECT_TRUE(PumpUntilDone("the release ends both notes' gestures",
                              [&] { return gestures.Ended(firstIndex) > 0 && gestures.Ended(lastIndex) > 0; }))
        << "the release reached the editor";
    EXPECT_GT(controller->getParamNormalized(firstId), firstBefore + 1e-4) << "the zone moved up";
    Drain();
    mInstance->removeListener(&gestures);
    EXPECT_EQ(gestures.begun[firstIndex], 1) << "first note";
    EXPECT_EQ(gestures.ended[firstIndex], 1);
    EXPECT_EQ(gestures.begun[lastIndex], 1) << "last note";
    EXPECT_EQ(gestures.ended[lastIndex], 1);
    ClickAt(undo->bounds.getCentre());
    EXPECT_TRUE(PumpUntilDone("one undo takes the zone drag back", [&] {
        return std::abs(controller->getParamNormalized(firstId) - firstBefore) < 1e-6
               && std::abs(controller->getParamNormalized(lastId) - 72.0 / 127.0) < 1e-4;
    })) << "one undo: " << controller->getParamNormalized(firstId) * 127 << ".." << controller->getParamNormalized(lastId) * 127;
    CloseEditor();
}

// The editor's size is the musician's setting, not the sound's: dragged to 125 % and back, the
// loaded preset keeps its plain name in the toolbar (no edited mark), the state the host saves says
// it is unchanged, and the undo history is what it was, so the next undo takes back the edit made
// before the resizing.
TEST_F(Vst3BrowserHost, ResizingTheEditorEditsNothingAndLeavesTheUndoHistoryAlone)
{
    const std::optional<Placed> name = FindInDescription("Toolbar_Preset_Name");
    const std::optional<Placed> corner = FindInDescription("ScaleCorner");
    const std::optional<Placed> undo = FindInDescription("Undo");
    ASSERT_TRUE(name && corner && undo);
    const std::optional<HostParameter> cutoffParameter = HostParameterNamed("FREQ_FILTRE1");
    ASSERT_TRUE(cutoffParameter);
    const auto& [controller, id] = *cutoffParameter;
    ASSERT_TRUE(OpenEditor());
    const int width = mEditor->getWidth();
    const int height = mEditor->getHeight();
    // The corner dragged until the window has the size of that scale.
    const auto resizeTo = [&](double scale) {
        const juce::Point<int> from = {mEditor->getWidth() - corner->bounds.getWidth() / 2,
                                       mEditor->getHeight() - corner->bounds.getHeight() / 2};
        const juce::Point<int> to = {static_cast<int>(std::lround(width * scale)) - corner->bounds.getWidth() / 2,
                                     static_cast<int>(std::lround(height * scale)) - corner->bounds.getHeight() / 2};
        DragAcross(from, to);
        return PumpUntilDone("the window takes the scale's size", [&] {
            return mEditor->getWidth() == static_cast<int>(std::lround(width * scale))
                   && mEditor->getHeight() == static_cast<int>(std::lround(height * scale));
        });
    };
    ASSERT_TRUE(LoadCalmPad(*cutoffParameter)) << "cutoff " << controller->getParamNormalized(id);
    WaitUntilSettled(name->bounds);
    const juce::Image loadedName = GrabImage(mDisplay, EditorWindow(), name->bounds);
    ASSERT_EQ(HostStateText::ArchivedTextAfter(HostStateText::ComponentState(*mInstance), "__STATE__RESERVED__MODIFIED"), "0");

    ASSERT_TRUE(resizeTo(1.25)) << "the window is " << mEditor->getWidth() << " x " << mEditor->getHeight();
    EXPECT_EQ(HostStateText::ArchivedTextAfter(HostStateText::ComponentState(*mInstance), "__STATE__RESERVED__MODIFIED"), "0")
        << "the resizing marked the sound as edited";
    ASSERT_TRUE(resizeTo(1.0));
    WaitUntilSettled(name->bounds);
    // The edited mark is one character of a short name: no pixel may differ.
    const Difference renamed = CompareImages(GrabImage(mDisplay, EditorWindow(), name->bounds), loadedName);
    EXPECT_EQ(renamed.mFraction, 0.0) << "the toolbar's name changed with the resizing";
    if (renamed.mFraction > 0.0)
        WritePng(GrabImage(mDisplay, EditorWindow(), name->bounds),
                 std::string(TARSEL_HOST_TEST_OUTPUT) + "/editor-resized-name.png");

    // An edit on the Patch page, then a resizing there and back: one undo takes back the edit.
    ASSERT_TRUE(RaiseTheCutoffOnThePatchPage(*cutoffParameter))
        << "the drag left the cutoff at " << controller->getParamNormalized(id);
    ASSERT_TRUE(resizeTo(1.25));
    ASSERT_TRUE(resizeTo(1.0));
    ClickAt(undo->bounds.getCentre());
    EXPECT_TRUE(PumpUntilDone("one undo takes the cutoff back",
                              [&] { return std::abs(controller->getParamNormalized(id) - 0.40) < 0.01; }))
        << "after one undo the cutoff is " << controller->getParamNormalized(id);
    EXPECT_EQ(mEditor->getWidth(), width) << "the undo resized the editor";
    CloseEditor();
}

// The toolbar's name marks an edited sound with "*": undone back to the sound as loaded (the Undo
// button: in a host, Ctrl+Z is the host's), the name is drawn as it was at the load, pixel for
// pixel; redone, the mark is back.
TEST_F(Vst3BrowserHost, UndoBackToTheLoadedSoundClearsTheEditedMarkAndRedoBringsItBack)
{
    const std::optional<Placed> name = FindInDescription("Toolbar_Preset_Name");
    const std::optional<Placed> undo = FindInDescription("Undo");
    const std::optional<Placed> redo = FindInDescription("Redo");
    ASSERT_TRUE(name && undo && redo);
    const std::optional<HostParameter> cutoffParameter = HostParameterNamed("FREQ_FILTRE1");
    ASSERT_TRUE(cutoffParameter);
    const auto& [controller, id] = *cutoffParameter;
    ASSERT_TRUE(OpenEditor());
    ASSERT_TRUE(LoadCalmPad(*cutoffParameter)) << "cutoff " << controller->getParamNormalized(id);
    WaitUntilSettled(name->bounds);
    const juce::Image loadedName = GrabImage(mDisplay, EditorWindow(), name->bounds);
    const auto nameDiffers = [&] {
        return CompareImages(GrabImage(mDisplay, EditorWindow(), name->bounds), loadedName).mFraction > 0.0;
    };

    ASSERT_TRUE(RaiseTheCutoffOnThePatchPage(*cutoffParameter))
        << "the drag left the cutoff at " << controller->getParamNormalized(id);
    ASSERT_TRUE(PumpUntilDone("the name shows the edited mark", nameDiffers));

    ClickAt(undo->bounds.getCentre());
    ASSERT_TRUE(PumpUntilDone("the undo takes the cutoff back",
                              [&] { return std::abs(controller->getParamNormalized(id) - 0.40) < 0.01; }))
        << "after the undo the cutoff is " << controller->getParamNormalized(id);
    WaitUntilSettled(name->bounds);
    EXPECT_FALSE(nameDiffers()) << "the sound is back as loaded, its name still marked edited";
    if (nameDiffers())
        WritePng(GrabImage(mDisplay, EditorWindow(), name->bounds),
                 std::string(TARSEL_HOST_TEST_OUTPUT) + "/editor-undone-name.png");

    ClickAt(redo->bounds.getCentre());
    ASSERT_TRUE(PumpUntilDone("the redo raises the cutoff again", [&] { return controller->getParamNormalized(id) > 0.45; }))
        << "after the redo the cutoff is " << controller->getParamNormalized(id);
    EXPECT_TRUE(PumpUntilDone("the redone edit marks the name again", nameDiffers));
    CloseEditor();
}

namespace {

// The list controls (combo boxes) of each rack page of the description, placed.
std::map<std::string, std::vector<std::pair<std::string, Placed>>> ListControlsByPage()
{
    std::map<std::string, std::vector<std::pair<std::string, Placed>>> pages;
    const std::unique_ptr<juce::XmlElement> root =
        juce::XmlDocument::parse(juce::File(kBundle + "/Contents/Resources/Tarsel3_gui.xml"));
    const juce::XmlElement* components = root != nullptr ? root->getChildByName("components") : nullptr;
    if (components == nullptr)
        return pages;
    std::function<void(const juce::XmlElement&, juce::Point<int>, const std::string&)> walk =
        [&](const juce::XmlElement& node, juce::Point<int> origin, const std::string& page) {
            for (const juce::XmlElement* child : node.getChildIterator())
            {
                const juce::Point<int> at =
                    origin + juce::Point<int>(child->getIntAttribute("x"), child->getIntAttribute("y"));
                const std::string title = child->getStringAttribute("title").toStdString();
                const std::string inside = title.rfind("Page_", 0) == 0 ? title : page;
                if (child->hasTagName("combobox") && child->hasAttribute("param") && !inside.empty())
                    pages[inside].emplace_back(child->getStringAttribute("param").toStdString(),
                                               Placed{{at.x, at.y, child->getIntAttribute("w"), child->getIntAttribute("h")},
                                                      "combobox"});
                walk(*child, at, inside);
            }
        };
    walk(*components, {}, {});
    return pages;
}

} // namespace

// Two presets apart in every list parameter: each at its first item, each at its last.
class Vst3ListsHost : public Vst3BrowserHost
{
protected:
    std::vector<FixturePreset> FixturePresets() const override
    {
        FixturePreset first{"Lists First", "Lists", "Keys", 0.3f, {}};
        FixturePreset last{"Lists Last", "Lists", "Keys", 0.7f, {}};
        for (const auto& [page, controls] : ListControlsByPage())
            for (const auto& [param, placed] : controls)
            {
                // The hardware model belongs to the user's MIDI configuration, not to a sound: no
                // preset keeps it, and the preset writer refuses it.
                if (param == "MIDI Controller")
                    continue;
                first.values.push_back(param + "=0");
                last.values.push_back(param + "=1");
            }
        return {first, last};
    }
};

// With the editor open, a preset loaded from the browser shows its own values in every list control
// of every page: each combo box looks as it does in an editor opened afresh on the loaded sound (an
// editor opened after the load cannot show the previous preset's texts), and unlike what it showed
// for the preset before.
TEST_F(Vst3ListsHost, APresetLoadedWithTheEditorOpenShowsItsTextsInEveryListControl)
{
    const std::map<std::string, std::vector<std::pair<std::string, Placed>>> lists = ListControlsByPage();
    const std::vector<std::pair<std::string, std::string>> pages = PagesOfTheDescription();
    ASSERT_GE(lists.size(), 3u);
    juce::AudioProcessorParameter* mode = Parameter("POLYPHONIE");
    ASSERT_NE(mode, nullptr);
    // Every list control's picture, page by page, keyed "page/parameter".
    const auto pictures = [&] {
        std::map<std::string, juce::Image> shots;
        for (const auto& [tab, page] : pages)
        {
            const auto controls = lists.find(page);
            const std::optional<Placed> button = FindInDescription(tab);
            if (controls == lists.end() || !button)
                continue;
            ClickAt(button->bounds.getCentre());
            // The pointer rests on the tab, away from every control.
            juce::Rectangle<int> area = controls->second.front().second.bounds;
            for (const auto& [param, placed] : controls->second)
                area = area.getUnion(placed.bounds);
            WaitUntilSettled(area);
            for (const auto& [param, placed] : controls->second)
                shots[page + "/" + param] = GrabImage(mDisplay, EditorWindow(), placed.bounds);
        }
        return shots;
    };
    const auto loaded = [&](const std::string& search, float modeValue) {
        EXPECT_TRUE(LoadTheOnlyMatch(search, 2));
        return PumpUntilDone("the loaded sound's voice mode is in force",
                             [&] { return std::abs(mode->getValue() - modeValue) < 1e-4f; });
    };

    ASSERT_TRUE(OpenEditor());
    ASSERT_TRUE(loaded("first", 0.0f)) << "voice mode " << mode->getValue();
    const std::map<std::string, juce::Image> before = pictures();
    ASSERT_TRUE(loaded("last", 1.0f)) << "voice mode " << mode->getValue();
    const std::map<std::string, juce::Image> after = pictures();
    juce::MemoryBlock state;
    mInstance->getStateInformation(state);
    CloseEditor();

    // The same sound in a fresh instance, its editor opened on it.
    mInstance.reset();
    LoadInstance();
    mInstance->setStateInformation(state.getData(), static_cast<int>(state.getSize()));
    ASSERT_TRUE(PumpUntilDone("the restored voice mode is in force",
                              [&] { return std::abs(Parameter("POLYPHONIE")->getValue() - 1.0f) < 1e-4f; }));
    ASSERT_TRUE(OpenEditor());
    const std::map<std::string, juce::Image> fresh = pictures();
    ASSERT_EQ(fresh.size(), after.size());
    ASSERT_GE(fresh.size(), 30u);
    int changed = 0;
    for (const auto& [control, picture] : fresh)
    {
        const Difference stale = CompareImages(after.at(control), picture);
        EXPECT_LE(stale.mFraction, 0.002) << control << " does not show the loaded value";
        if (stale.mFraction > 0.002)
            WritePng(after.at(control), std::string(TARSEL_HOST_TEST_OUTPUT) + "/stale-"
                                            + juce::File::createLegalFileName(control).toStdString() + ".png");
        changed += CompareImages(before.at(control), picture).mFraction > 0.002 ? 1 : 0;
    }
    // The pictures tell the texts apart: most controls changed with the load.
    EXPECT_GT(changed, static_cast<int>(fresh.size()) / 2) << changed << " of " << fresh.size() << " changed";
    CloseEditor();
}

namespace {

// The whole text of a file.
std::string FileText(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The description with the first `count` widths from the first element named `from` on made giant.
std::string WithGiantWidths(std::string text, const std::string& from, int count)
{
    std::size_t at = text.find("<" + from);
    for (int done = 0; done < count; ++done)
    {
        at = at == std::string::npos ? at : text.find(" w=\"", at);
        if (at == std::string::npos)
            break;
        at += 4;
        const std::size_t end = text.find('"', at);
        text.replace(at, end - at, "2000000000");
    }
    return text;
}

// The description with one attribute of the element of that title set to the value (an empty
// text when the element or the attribute is not there).
std::string WithAttribute(std::string text, const std::string& title, const std::string& attribute,
                          const std::string& value)
{
    const std::size_t named = text.find(" title=\"" + title + "\"");
    const std::size_t start = named == std::string::npos ? named : text.rfind('<', named);
    const std::size_t end = named == std::string::npos ? named : text.find('>', named);
    const std::size_t at = start == std::string::npos ? start : text.find(" " + attribute + "=\"", start);
    if (at == std::string::npos || at > end)
        return {};
    const std::size_t from = at + attribute.size() + 3;
    text.replace(from, text.find('"', from) - from, value);
    return text;
}

// The most resident memory the process has held so far, in megabytes (0 when unknown).
long PeakResidentMegabytes()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.starts_with("VmHWM:"))
            return std::stol(line.substr(6)) / 1024;
    return 0;
}

// The least width of the editor's error screen (the plug-in's own, which this host cannot include).
constexpr int kErrorScreenWidth = 800;

} // namespace

// The instrument from a copy of the bundle whose editor description a test alters, as a damaged
// install or another user's edit of the user's copy would; the copy goes with the test.
class Vst3EditorHostAlteredBundle : public Vst3EditorHost
{
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/tarsel-altered-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        mCopy = pattern;
        const std::filesystem::path bundle = mCopy / "Tarsel3.vst3";
        std::filesystem::copy(kBundle, bundle, std::filesystem::copy_options::recursive);
        std::filesystem::remove_all(bundle / "Contents" / "tmp");
        std::filesystem::remove_all(bundle / "Contents" / "preset");
        mDescription = bundle / "Contents/Resources/Tarsel3_gui.xml";
        mOriginal = FileText(mDescription);
        // The copy's own log settings: the editor's reasons reach the standard output in a
        // release build too, where the test reads them.
        std::ofstream(bundle / "Contents/Resources/log.conf") << "LogInRelease 1\ngui notice\n";
        mBundle = bundle.string();
        Vst3EditorHost::SetUp();
    }
    void TearDown() override
    {
        Vst3EditorHost::TearDown();
        std::filesystem::remove_all(mCopy);
    }

    std::filesystem::path mCopy;
    std::filesystem::path mDescription;
    std::string mOriginal;
};

// A description with giant sizes (2,000,000,000 pixels wide, as a damaged or hostile file may
// say) once made the host allocate a window image of gigabytes and crash. Giant components are
// drawn at a size limited to the largest screens, the host goes on (the editor closes and the
// instance plays), and the log says which component was limited. A giant resolution, or a
// description that is empty or cut short, opens the editor's error screen, large enough to read,
// and the log says why.
TEST_F(Vst3EditorHostAlteredBundle, GiantOrDamagedDescriptionsOpenALimitedEditorAndTheHostGoesOn)
{
    struct Case
    {
        const char* what;
        std::string description;
        // Logged, and the width the editor opens at is at least...
        const char* logged;
        int leastWidth;
    };
    const Case cases[] = {
        {"giant widths of components, the root's among them", WithGiantWidths(mOriginal, "components", 50),
         "is limited to 8192 pixels", 1000},
        {"a giant resolution", WithGiantWidths(mOriginal, "resolution", 1), "attribute w too big", kErrorScreenWidth},
        {"an empty description", "", "Error on GUI loading", kErrorScreenWidth},
        {"a description cut short", mOriginal.substr(0, mOriginal.size() / 2), "Error on GUI loading",
         kErrorScreenWidth},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::ofstream(mDescription, std::ios::binary | std::ios::trunc) << c.description;
        mInstance.reset();
        LoadInstance();
        ASSERT_NE(mInstance, nullptr);
        const long peakBefore = PeakResidentMegabytes();
        ::testing::internal::CaptureStdout();
        mEditor.reset(mInstance->createEditorIfNeeded());
        const bool made = mEditor != nullptr;
        if (made)
        {
            mEditor->addToDesktop(0);
            mEditor->setVisible(false);
            mEditor->setVisible(true);
        }
        // An area the screen holds whatever the editor's size, read only once it is drawn.
        const auto shown = [&] {
            if (mEditor->getPeer() == nullptr || mEditor->getWidth() <= 10)
                return std::size_t{0};
            XSync(mDisplay, False);
            return CountColoursIn(mDisplay, EditorWindow(),
                                  {0, 0, std::min(mEditor->getWidth(), 400), std::min(mEditor->getHeight(), 400)});
        };
        const bool drawn = made && PumpUntilDone("the editor draws", [&] { return shown() > 1; });
        const std::string log = ::testing::internal::GetCapturedStdout();
        ASSERT_TRUE(made);
        EXPECT_TRUE(drawn) << "the editor showed nothing";
        EXPECT_GE(mEditor->getWidth(), c.leastWidth);
        EXPECT_LE(mEditor->getWidth(), 8192);
        EXPECT_LE(mEditor->getHeight(), 8192);
        EXPECT_GE(mEditor->getHeight(), 100);
        EXPECT_NE(log.find(c.logged), std::string::npos) << log.substr(0, 4000);
        // What crashed the host was a window image of gigabytes.
        EXPECT_LT(PeakResidentMegabytes() - peakBefore, 1024);
        CloseEditor();
        // The host goes on: the instance still plays.
        mInstance->prepareToPlay(48000.0, kAudioBlock);
        juce::AudioBuffer<float> buffer(2, kAudioBlock);
        juce::MidiBuffer midi;
        mInstance->processBlock(buffer, midi);
        mInstance->releaseResources();
    }
    std::ofstream(mDescription, std::ios::binary | std::ios::trunc) << mOriginal;
}

// The host's walk through the pages finds what a damaged or edited description gets wrong: a
// label moved onto its neighbour, a label drawn too small, a panel widened over the next one.
TEST_F(Vst3EditorHostAlteredBundle, AWalkThroughThePagesFindsALabelOrPanelOutOfPlace)
{
    struct Case
    {
        const char* what;
        const char* title;
        const char* attribute;
        const char* value;
        // A fault of some page names both.
        const char* fault;
    };
    const Case cases[] = {
        {"a label moved onto its neighbour", "Label_Macro2", "x", "1280", "labels overlap"},
        {"a label drawn at 6 px", "Label_Macro3", "text-fontsize", "6", "drawn at"},
        {"a panel widened over the next", "Panel_Osc_1", "w", "520", "panels"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const std::string altered = WithAttribute(mOriginal, c.title, c.attribute, c.value);
        ASSERT_FALSE(altered.empty()) << "the description has no " << c.title << " with " << c.attribute;
        std::ofstream(mDescription, std::ios::binary | std::ios::trunc) << altered;
        mEditor.reset();
        mInstance.reset();
        LoadInstance();
        ASSERT_TRUE(OpenEditor());
        std::vector<std::string> faults;
        for (const EditorLayout& page : EveryPageByItsTab())
            for (const std::string& fault : TestSupport::LayoutFaults(page))
                faults.push_back(page.mPage + ": " + fault);
        const bool found = std::any_of(faults.begin(), faults.end(), [&](const std::string& fault) {
            return fault.find(c.title) != std::string::npos && fault.find(c.fault) != std::string::npos;
        });
        std::string all;
        for (const std::string& fault : faults)
            all += "\n  " + fault;
        EXPECT_TRUE(found) << "faults found:" << (all.empty() ? std::string(" none") : all);
        CloseEditor();
    }
    std::ofstream(mDescription, std::ios::binary | std::ios::trunc) << mOriginal;
}

namespace {

using TestSupport::ShownEditors;

// What the musician reads and reaches through the host's editor, as the module reports it: the
// controls named where the host keeps their ids (the MIDI page's list, a jack's menu, the value
// line), held against the host's own view of each parameter; the modules out of the racks, brought
// in as a musician brings them; every editor open at once.
class Vst3EditorWalkHost : public Vst3EditorHost
{
protected:
    void TearDown() override
    {
        mController = nullptr;
        Vst3EditorHost::TearDown();
    }

    // Every editor of the module that shows and the popup menus that show, as the module reports them.
    ShownEditors Shown() const { return ShownEditors::FromText(BundleEntryText(mBundle, "TarselTestEditorLayout")); }

    Steinberg::Vst::IEditController& Controller()
    {
        if (mController == nullptr)
            mController = EditController();
        if (mController == nullptr)
            throw std::runtime_error("the instance has no edit controller");
        return *mController;
    }
    // The host's title of a parameter (what its lanes show), empty for an id it does not know.
    std::string HostTitle(Steinberg::Vst::ParamID id)
    {
        for (Steinberg::int32 i = 0; i < Controller().getParameterCount(); ++i)
            if (Steinberg::Vst::ParameterInfo info{}; Controller().getParameterInfo(i, info) == Steinberg::kResultOk && info.id == id)
                return Utf8(info.title);
        return {};
    }
    // The id the host keeps in its sessions for the parameter of a code name.
    Steinberg::Vst::ParamID HostId(const std::string& name)
    {
        auto* parameter = dynamic_cast<juce::HostedAudioProcessorParameter*>(Parameter(name));
        if (parameter == nullptr)
            throw std::runtime_error("the host has no parameter " + name);
        return static_cast<Steinberg::Vst::ParamID>(parameter->getParameterID().getLargeIntValue());
    }
    // The host's text of a parameter's current value.
    std::string HostValueText(Steinberg::Vst::ParamID id)
    {
        Steinberg::Vst::String128 text{};
        if (Controller().getParamStringByValue(id, Controller().getParamNormalized(id), text) != Steinberg::kResultOk)
            return "(no text)";
        return Utf8(text);
    }
    // The name the instrument's description gives a parameter for musicians (its display name).
    static std::string DisplayName(const std::string& parameter)
    {
        const std::map<std::string, std::string>& names = HostParameterNames::DisplayNames(kBundle);
        const auto found = names.find(parameter);
        return found == names.end() ? std::string() : found->second;
    }
    // The code name of the parameter the host shows under a title; empty when none is described.
    static std::string CodeNameOfTitle(const std::string& title)
    {
        for (const auto& [code, display] : HostParameterNames::DisplayNames(kBundle))
            if (display == title)
                return code;
        return {};
    }
    // What a walk through the racks found: how many modules it brought into them, and every fault of
    // the page each one showed on, named by page, rack and module.
    struct RackWalk
    {
        int mBrought = 0;
        std::vector<std::string> mFaults;
    };
    // Every page by its tab; on each, every module out of a rack brought into the rack's first
    // position through its strip's menu, and the page judged as the walk over the pages judges it.
    RackWalk WalkTheRacks()
    {
        RackWalk walk;
        for (const std::string& tab : TabTitles())
        {
            EditorLayout layout = ShowPage(tab);
            std::set<std::string> racks;
            for (const TestSupport::LayoutSlot& slot : layout.mSlots)
                racks.insert(slot.mRack);
            for (const std::string& rack : racks)
                BringEachModuleIn(rack, layout, walk);
        }
        return walk;
    }
    void BringEachModuleIn(const std::string& rack, EditorLayout& layout, RackWalk& walk)
    {
        // The modules in the description's order and the order their menu lists them in.
        juce::StringArray names;
        std::vector<int> menuOrder;
        FindInDescriptionWhere([&](const juce::XmlElement& e) {
            if (e.getStringAttribute("title") != juce::String(rack))
                return false;
            names = juce::StringArray::fromTokens(e.getStringAttribute("module-names"), "|", "");
            for (const juce::String& index : juce::StringArray::fromTokens(e.getStringAttribute("menu-order"), "_", ""))
                menuOrder.push_back(index.getIntValue());
            return true;
        });
        if (names.isEmpty())
            throw std::runtime_error("the description names no module of " + rack);
        std::set<std::string> inTheRack;
        for (const TestSupport::LayoutSlot& slot : layout.mSlots)
            if (slot.mRack == rack)
                inTheRack.insert(slot.mModule);
        const auto firstSlot = [&](const EditorLayout& shown) {
            const auto found = std::find_if(shown.mSlots.begin(), shown.mSlots.end(),
                                            [&](const auto& slot) { return slot.mRack == rack && slot.mPosition == 0; });
            return found == shown.mSlots.end() ? std::optional<TestSupport::LayoutSlot>() : *found;
        };
        for (int m = 0; m < names.size(); ++m)
        {
            const std::string module = names[m].toStdString();
            if (inTheRack.contains(module))
                continue;
            const std::string where = layout.mPage + ", " + rack + ", " + module + ": ";
            const auto listed = std::find(menuOrder.begin(), menuOrder.end(), m);
            const std::optional<TestSupport::LayoutSlot> slot = firstSlot(layout);
            if (listed == menuOrder.end() || !slot.has_value())
            {
                walk.mFaults.push_back(where + (slot.has_value() ? "the menu does not list it" : "no strip over the first position"));
                continue;
            }
            PickMenuItem({slot->mBounds, ""}, static_cast<int>(listed - menuOrder.begin()) + 1);
            PumpUntilItHappens(module + " stands in the first position", [&] {
                layout = ShownLayout();
                const std::optional<TestSupport::LayoutSlot> now = firstSlot(layout);
                return now.has_value() && now->mModule == module;
            });
            ++walk.mBrought;
            for (const std::string& fault : TestSupport::LayoutFaults(layout))
                walk.mFaults.push_back(where + fault);
        }
    }

    // A click of the pointer's right button (the context gesture) at a point of the editor.
    void RightClickAt(juce::Point<int> inEditor)
    {
        const juce::Point<int> at = mEditor->getScreenPosition() + inEditor;
        Step([&] { XTestFakeMotionEvent(mDisplay, -1, at.x, at.y, 0); });
        Step([&] { XTestFakeButtonEvent(mDisplay, 3, True, 0); });
        Step([&] { XTestFakeButtonEvent(mDisplay, 3, False, 0); });
    }

    static std::string Utf8(const Steinberg::Vst::TChar* text)
    {
        return juce::String(juce::CharPointer_UTF16(reinterpret_cast<const juce::CharPointer_UTF16::CharType*>(text)))
            .toStdString();
    }

    Steinberg::IPtr<Steinberg::Vst::IEditController> mController;
};

} // namespace

// A fresh instance plays the factory MIDI layout (the cutoff, the resonance, the first amp's level
// and times): the MIDI page lists each control by the name the instrument gives it for musicians,
// never by its code name ("VOLUME_VCA1").
TEST_F(Vst3EditorWalkHost, TheMidiPageListsEachAssignedControlByItsNameNotItsHostId)
{
    ASSERT_TRUE(OpenEditor());
    ShowPage("Tab_MIDI");
    EditorLayout layout;
    PumpUntilItHappens("the MIDI page lists the factory layout's assignments", [&] {
        layout = ShownLayout();
        return !layout.mAssignments.empty();
    });
    bool cutoff = false;
    for (const TestSupport::LayoutAssignment& row : layout.mAssignments)
    {
        const std::string title = HostTitle(row.mParamId);
        SCOPED_TRACE("parameter " + std::to_string(row.mParamId) + " \"" + title + "\"");
        ASSERT_FALSE(title.empty()) << "the host has no such parameter";
        const std::string code = CodeNameOfTitle(title);
        ASSERT_FALSE(code.empty()) << "the instrument names it nothing";
        EXPECT_EQ(row.mControl, DisplayName(code));
        EXPECT_NE(row.mControl, code);
        cutoff = cutoff || code == "FREQ_FILTRE1";
    }
    EXPECT_TRUE(cutoff) << "the factory layout's cutoff is not listed";
    CloseEditor();
}

// A right click on the first filter's FM 2 input opens its menu, titled with the name of the jack's
// cable parameter for musicians ("Filter 1 FM 2 Input", the host's title too), not its code name
// ("IN_FM2_FILTRE1"); the title is a header, not an item to pick.
TEST_F(Vst3EditorWalkHost, AJacksMenuIsTitledWithTheNameOfItsCableParameterNotItsHostId)
{
    const std::optional<Placed> jack = FindInDescriptionWhere([](const juce::XmlElement& e) {
        return e.hasTagName("cableinput") && e.getStringAttribute("param") == "IN_FM2_FILTRE1";
    });
    ASSERT_TRUE(jack.has_value());
    const std::string name = DisplayName("IN_FM2_FILTRE1");
    ASSERT_FALSE(name.empty());
    ASSERT_EQ(HostTitle(HostId("IN_FM2_FILTRE1")), name);
    ASSERT_TRUE(OpenEditor());
    ShowPage("Tab_Patch");
    RightClickAt(jack->bounds.getCentre());
    ShownEditors shown;
    PumpUntilItHappens("the jack's menu shows its items", [&] {
        shown = Shown();
        return !shown.mMenus.empty() && shown.mMenus.front().size() > 1;
    });
    const std::vector<TestSupport::MenuLine>& menu = shown.mMenus.front();
    EXPECT_EQ(menu.front().mText, name);
    EXPECT_FALSE(menu.front().mPicks) << "the title is an item to pick";
    for (const TestSupport::MenuLine& item : menu)
        EXPECT_EQ(item.mText.find("IN_FM2_FILTRE1"), std::string::npos) << item.mText;
    PressKey("Escape");
    PumpUntilItHappens("the menu goes", [&] { return Shown().mMenus.empty(); });
    CloseEditor();
}

// During a drag on the cutoff the value line reads the control's name for musicians and the host's
// text of the value it has now ("Filter 1 Cutoff: 2.51 kHz"), at each of two heights of the pointer.
TEST_F(Vst3EditorWalkHost, TheValueLineShowsTheNameAndTheHostsTextOfTheValueDuringADrag)
{
    const std::optional<Placed> cutoff = FindInDescription("Ctl_FREQ_FILTRE1");
    ASSERT_TRUE(cutoff.has_value());
    const Steinberg::Vst::ParamID id = HostId("FREQ_FILTRE1");
    const std::string name = DisplayName("FREQ_FILTRE1");
    ASSERT_FALSE(name.empty());
    ASSERT_TRUE(OpenEditor());
    const juce::Point<int> start = mEditor->getScreenPosition() + cutoff->bounds.getCentre();
    Press(start, true);
    std::vector<std::string> read;
    int held = 0;
    for (const int up : {20, 50})
    {
        for (int move = 1; move <= 5; ++move)
            Step([&] { XTestFakeMotionEvent(mDisplay, -1, start.x, start.y - held - (up - held) * move / 5, 0); });
        held = up;
        std::string line;
        std::string expected;
        // Not PumpUntilItHappens: the pointer's button must be let go whatever the line shows.
        const bool shown = PumpUntilDone("the value line reads the cutoff's name and value", [&] {
            expected = name + ": " + HostValueText(id);
            line = ShownLayout().mLines["Toolbar_bottom_Description"];
            return line == expected;
        });
        EXPECT_TRUE(shown) << "the line reads \"" << line << "\", the host \"" << expected << "\"";
        read.push_back(line);
    }
    Press(start - juce::Point<int>(0, 50), false);
    ASSERT_EQ(read.size(), 2u);
    EXPECT_NE(read[0], read[1]) << "the value did not move with the pointer";
    CloseEditor();
}

// The racks hold more modules than they have positions (seven oscillators in four, sixteen mixers
// in eight). A musician reaches a module out of the rack through a position's strip, whose menu
// brings it into that position: each one, brought into the first position so, has readable labels
// apart from the others and its panel inside its page and apart.
TEST_F(Vst3EditorWalkHost, EveryModuleOutOfARackBroughtInByItsStripHasReadableLabelsApart)
{
    ASSERT_TRUE(OpenEditor());
    const RackWalk walk = WalkTheRacks();
    for (const std::string& fault : walk.mFaults)
        ADD_FAILURE() << fault;
    // Three oscillators and eight mixers wait out of the racks of a fresh instance.
    EXPECT_EQ(walk.mBrought, 11);
    CloseEditor();
}

// Two instances with their editors open, one on the MIDI page: the module reports both editors,
// each with its own page, and one again once the second is closed.
TEST_F(Vst3EditorWalkHost, TheLayoutReportHoldsEveryEditorShownEachWithItsOwnPage)
{
    ASSERT_TRUE(OpenEditor());
    const std::string firstPage = ShownLayout().mPage;
    ASSERT_FALSE(firstPage.empty());
    ASSERT_NE(firstPage, "Page_MIDI");
    const std::optional<Placed> midiTab = FindInDescription("Tab_MIDI");
    ASSERT_TRUE(midiTab.has_value());

    juce::OwnedArray<juce::PluginDescription> found;
    mFormat.findAllTypesForFile(found, mBundle);
    ASSERT_EQ(found.size(), 1);
    juce::String error;
    std::unique_ptr<juce::AudioPluginInstance> second = mFormat.createInstanceFromDescription(*found[0], 48000.0, 256, error);
    ASSERT_NE(second, nullptr) << error;
    std::unique_ptr<juce::AudioProcessorEditor> secondEditor(second->createEditorIfNeeded());
    ASSERT_NE(secondEditor, nullptr);
    secondEditor->setTopLeftPosition(200, 100);
    secondEditor->addToDesktop(0);
    secondEditor->setVisible(false);
    secondEditor->setVisible(true);
    PumpUntilItHappens("the second editor is reported", [&] { return Shown().mEditors.size() == 2; });
    // The second editor's window lies over the first's where they overlap: its tab takes the click.
    const juce::Point<int> at = secondEditor->getScreenPosition() + midiTab->bounds.getCentre();
    Press(at, true);
    Press(at, false);
    ShownEditors shown;
    PumpUntilItHappens("the second editor shows the MIDI page", [&] {
        shown = Shown();
        return shown.mEditors.size() == 2
               && std::any_of(shown.mEditors.begin(), shown.mEditors.end(), [](const EditorLayout& e) { return e.mPage == "Page_MIDI"; });
    });
    std::multiset<std::string> pages;
    for (const EditorLayout& editor : shown.mEditors)
    {
        pages.insert(editor.mPage);
        EXPECT_GT(editor.mLabels.size(), 5u) << editor.mPage;
    }
    EXPECT_EQ(pages, (std::multiset<std::string>{firstPage, "Page_MIDI"}));
    secondEditor.reset();
    second.reset();
    Drain();
    PumpUntilItHappens("the closed editor leaves the report", [&] { return Shown().mEditors.size() == 1; });
    EXPECT_EQ(ShownLayout().mPage, firstPage);
    CloseEditor();
}

// The walk through the racks finds what the walk through the pages cannot: a label drawn too small
// on a module that no position of a fresh instance's rack shows (the ninth oscillator).
class Vst3EditorWalkHostAlteredRack : public Vst3EditorWalkHost
{
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/tarsel-altered-rack-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        mCopy = pattern;
        const std::filesystem::path bundle = mCopy / "Tarsel3.vst3";
        std::filesystem::copy(kBundle, bundle, std::filesystem::copy_options::recursive);
        std::filesystem::remove_all(bundle / "Contents" / "tmp");
        std::filesystem::remove_all(bundle / "Contents" / "preset");
        const std::filesystem::path description = bundle / "Contents/Resources/Tarsel3_gui.xml";
        const std::string altered = WithAttribute(FileText(description), "Label_TUNE_OSC9", "text-fontsize", "6");
        ASSERT_FALSE(altered.empty()) << "the description has no Label_TUNE_OSC9 with a font size";
        std::ofstream(description, std::ios::binary | std::ios::trunc) << altered;
        mBundle = bundle.string();
        Vst3EditorWalkHost::SetUp();
    }
    void TearDown() override
    {
        Vst3EditorWalkHost::TearDown();
        std::filesystem::remove_all(mCopy);
    }

    std::filesystem::path mCopy;
};

TEST_F(Vst3EditorWalkHostAlteredRack, TheWalkThroughTheRacksFindsALabelOutOfPlaceOnAModuleOutOfTheRack)
{
    ASSERT_TRUE(OpenEditor());
    const auto names = [](const std::vector<std::string>& faults) {
        return std::any_of(faults.begin(), faults.end(), [](const std::string& fault) {
            return fault.find("Label_TUNE_OSC9") != std::string::npos && fault.find("drawn at") != std::string::npos;
        });
    };
    std::vector<std::string> onThePages;
    for (const EditorLayout& page : EveryPageByItsTab())
        for (const std::string& fault : TestSupport::LayoutFaults(page))
            onThePages.push_back(fault);
    EXPECT_FALSE(names(onThePages)) << "a fresh instance's rack shows the ninth oscillator";
    const RackWalk walk = WalkTheRacks();
    std::string all;
    for (const std::string& fault : walk.mFaults)
        all += "\n  " + fault;
    EXPECT_TRUE(names(walk.mFaults)) << "faults found:" << (all.empty() ? std::string(" none") : all);
    CloseEditor();
}
