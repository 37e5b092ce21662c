#pragma once

// The host of the built bundle's editor that the editor host tests share: JUCE's VST3 hosting
// opens the editor in a window of its own (the plug-in embeds into it over X11 and is served by the
// host's run loop), and a test looks at the screen and moves the mouse as a user would; the waits
// on the host's loop, the readers of the window's pixels and of the bundle's description and test
// entries, and the browser's host on a presets root of its own. Needs a display (xvfb-run).

#include <juce_audio_processors/juce_audio_processors.h>

#include <pluginterfaces/vst/ivstcomponent.h>
#include <pluginterfaces/vst/ivsteditcontroller.h>

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

// Last: the X11 headers define short macro names (None, Bool, Status) that clash with others.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include "EditorLayoutSupport.h"
#include "HostParameterNames.h"
#include "WindowManagerAtoms.h"

namespace juce {
// The toolkit's own "serve the next event" step (its message loop's body); not in its headers.
bool dispatchNextMessageOnSystemQueue(bool returnIfNoPendingMessages);
} // namespace juce

namespace EditorHostTest {

// The build's test bundle, or another one holding the test entries' module that
// TARSEL_EDITOR_HOST_BUNDLE names: the Ardour walk judges the labels of the bundle it walks so.
inline const std::string kBundle = [] {
    const char* other = std::getenv("TARSEL_EDITOR_HOST_BUNDLE");
    return std::string(other != nullptr && *other != '\0' ? other : TARSEL_BUNDLE);
}();

using TestSupport::EditorLayout;

// A wait for an event that never came: the test stops there, naming it.
struct EventNeverCame : std::runtime_error
{
    using std::runtime_error::runtime_error;
};

// Far longer than any event waited for takes on a busy machine: past it the event is not coming.
constexpr std::chrono::seconds kEventBound{120};

// The host's idle tick, as every host's window loop has one: an idle editor asks for no wake-ups,
// and the toolkit's wait for the next event has no end while nothing comes, so without it a wait
// for what a worker does (a file written, a database filled) would never look again.
// Its ticks are the rounds of the host's loop: every round serves it and what came before it.
class HostIdleTick final : private juce::Timer
{
public:
    HostIdleTick() { startTimer(20); }
    ~HostIdleTick() override { stopTimer(); }
    int Ticks() const { return mTicks; }

private:
    void timerCallback() override { ++mTicks; }
    int mTicks = 0;
};

// Serves the host's events until done, however many it takes: for what must come once the work
// behind it ends (a file written by a worker, a database filled, a first frame drawn), whatever the
// machine's load. The line printed names what is waited for; false when it did not come within
// kEventBound.
inline bool PumpUntilDone(const std::string& what, const std::function<bool()>& done)
{
    if (done())
        return true;
    std::cerr << "waiting until " << what << std::endl;
    const HostIdleTick tick;
    const auto giveUp = std::chrono::steady_clock::now() + kEventBound;
    while (!done())
    {
        if (std::chrono::steady_clock::now() > giveUp)
            return false;
        juce::dispatchNextMessageOnSystemQueue(false);
    }
    return true;
}
// The same, and an event that does not come fails the test with its name.
inline void PumpUntilItHappens(const std::string& what, const std::function<bool()>& done)
{
    if (!PumpUntilDone(what, done))
        throw EventNeverCame("never came: " + what);
}

// Serves the host's events until done, asking it once a round of the host's loop with the rounds
// gone so far: for what is judged over rounds (a reading that stays the same, a pass given time).
inline bool PumpRoundsUntil(const std::string& what, const std::function<bool(int rounds)>& done)
{
    const HostIdleTick rounds;
    int asked = -1;
    return PumpUntilDone(what, [&] {
        if (rounds.Ticks() == asked)
            return false;
        asked = rounds.Ticks();
        return done(asked);
    });
}

// Rounds of the host's loop over which a reading of the screen must stay the same to be at rest:
// a repaint asked for before them has had the time of many of the editor's frames to be painted.
// On a busy machine the rounds stretch as the plug-in's own timers do.
constexpr int kRestRounds = 10;

// Serves the host's events until `read` gives the same reading over kRestRounds rounds; false when
// it still changed at kEventBound (an animation that never rests).
inline bool PumpUntilAtRest(const std::string& what, const std::function<std::vector<unsigned long>()>& read)
{
    std::vector<unsigned long> last = read();
    int changedAt = 0;
    return PumpRoundsUntil(what + " rests", [&](int rounds) {
        std::vector<unsigned long> now = read();
        if (now != last)
        {
            last = std::move(now);
            changedAt = rounds;
        }
        return rounds - changedAt >= kRestRounds;
    });
}

// Serves what is already waiting, without waiting for more.
inline void Drain()
{
    for (int turn = 0; turn < 200 && juce::dispatchNextMessageOnSystemQueue(true); ++turn)
    {
    }
}

// For a check that nothing happens: what is already queued is served, then rounds of the host's
// loop go by, each serving what the plug-in asked for meanwhile.
inline void ServeRounds(const std::string& why, int count)
{
    Drain();
    PumpRoundsUntil(std::to_string(count) + " rounds of the host's loop go by (" + why + ")",
                    [&](int rounds) { return rounds >= count; });
}

// The shown windows that a popup menu (or a tooltip) opens: mapped children of the root that the
// window manager leaves alone.
inline std::set<Window> ShownTemporaryWindows(Display* display)
{
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    std::set<Window> shown;
    if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count) == 0)
        return shown;
    for (unsigned int i = 0; i < count; ++i)
    {
        XWindowAttributes attributes{};
        if (XGetWindowAttributes(display, children[i], &attributes) != 0 && attributes.override_redirect
            && attributes.map_state == IsViewable)
            shown.insert(children[i]);
    }
    if (children != nullptr)
        XFree(children);
    return shown;
}

// What the screen shows inside an area of a window: the number of distinct colours (every second
// pixel of every second row unless asked for every one).
inline std::size_t CountColoursIn(Display* display, Window window, juce::Rectangle<int> area, int step = 2)
{
    XImage* image = XGetImage(display, window, area.getX(), area.getY(), static_cast<unsigned>(area.getWidth()),
                              static_cast<unsigned>(area.getHeight()), AllPlanes, ZPixmap);
    if (image == nullptr)
        return 0;
    std::set<unsigned long> colours;
    for (int y = 0; y < area.getHeight(); y += step)
        for (int x = 0; x < area.getWidth(); x += step)
            colours.insert(XGetPixel(image, x, y));
    XDestroyImage(image);
    return colours.size();
}

inline std::size_t CountColours(Display* display, Window window, int width, int height)
{
    return CountColoursIn(display, window, {0, 0, width, height});
}

// The pixels of an area of a window, row by row.
inline std::vector<unsigned long> PixelsIn(Display* display, Window window, juce::Rectangle<int> area)
{
    XSync(display, False);
    std::vector<unsigned long> pixels;
    if (XImage* image = XGetImage(display, window, area.getX(), area.getY(), static_cast<unsigned>(area.getWidth()),
                                  static_cast<unsigned>(area.getHeight()), AllPlanes, ZPixmap))
    {
        for (int y = 0; y < area.getHeight(); ++y)
            for (int x = 0; x < area.getWidth(); ++x)
                pixels.push_back(XGetPixel(image, x, y));
        XDestroyImage(image);
    }
    return pixels;
}

// The pixels of an area read by PixelsIn, as an image.
inline juce::Image ImageOf(const std::vector<unsigned long>& pixels, int width, int height)
{
    juce::Image image(juce::Image::RGB, width, height, false);
    if (pixels.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height))
        return image;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            const unsigned long pixel = pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width)
                                               + static_cast<std::size_t>(x)];
            image.setPixelAt(x, y, juce::Colour(static_cast<juce::uint32>(pixel) | 0xff000000u));
        }
    return image;
}

// What the screen shows inside an area of a window, as an image (empty when it cannot be read).
inline juce::Image GrabImage(Display* display, Window window, juce::Rectangle<int> area)
{
    XSync(display, False);
    XImage* image = XGetImage(display, window, area.getX(), area.getY(), static_cast<unsigned>(area.getWidth()),
                              static_cast<unsigned>(area.getHeight()), AllPlanes, ZPixmap);
    if (image == nullptr)
        return {};
    juce::Image shot(juce::Image::RGB, area.getWidth(), area.getHeight(), false);
    for (int y = 0; y < area.getHeight(); ++y)
        for (int x = 0; x < area.getWidth(); ++x)
            shot.setPixelAt(x, y, juce::Colour(static_cast<juce::uint32>(XGetPixel(image, x, y)) | 0xff000000u));
    XDestroyImage(image);
    return shot;
}

inline bool WritePng(const juce::Image& image, const std::string& path)
{
    juce::File file(path);
    file.deleteFile();
    juce::FileOutputStream out(file);
    return image.isValid() && out.openedOk() && juce::PNGImageFormat().writeImageToStream(image, out);
}

// The height of what is drawn on an area's background: the rows between the first and the last
// with a pixel far from the area's most common colour (0 when there are none).
inline int InkHeightIn(const juce::Image& image)
{
    std::map<juce::uint32, int> counts;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            ++counts[image.getPixelAt(x, y).getARGB()];
    if (counts.empty())
        return 0;
    const juce::Colour background(std::max_element(counts.begin(), counts.end(), [](const auto& a, const auto& b) {
                                      return a.second < b.second;
                                  })->first);
    int first = -1;
    int last = -1;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
        {
            const juce::Colour c = image.getPixelAt(x, y);
            if (std::max({std::abs(c.getRed() - background.getRed()), std::abs(c.getGreen() - background.getGreen()),
                          std::abs(c.getBlue() - background.getBlue())}) > 64)
            {
                first = first < 0 ? y : first;
                last = y;
                break;
            }
        }
    return first < 0 ? 0 : last - first + 1;
}

// How far two pictures of the editor are apart: the fraction of pixels whose channels differ by more
// than a tolerance (software rasterisers smooth edges differently), and a picture of where.
struct Difference
{
    double mFraction = 1.0;
    juce::Image mWhere;
};

inline Difference CompareImages(const juce::Image& actual, const juce::Image& expected)
{
    constexpr int kTolerance = 48;
    Difference difference;
    if (!actual.isValid() || !expected.isValid() || actual.getBounds() != expected.getBounds())
        return difference;
    difference.mWhere = juce::Image(juce::Image::RGB, actual.getWidth(), actual.getHeight(), true);
    long differing = 0;
    for (int y = 0; y < actual.getHeight(); ++y)
        for (int x = 0; x < actual.getWidth(); ++x)
        {
            const juce::Colour a = actual.getPixelAt(x, y);
            const juce::Colour e = expected.getPixelAt(x, y);
            const int apart = std::max({std::abs(a.getRed() - e.getRed()), std::abs(a.getGreen() - e.getGreen()),
                                        std::abs(a.getBlue() - e.getBlue())});
            if (apart > kTolerance)
            {
                ++differing;
                difference.mWhere.setPixelAt(x, y, juce::Colours::red);
            }
            else
                difference.mWhere.setPixelAt(x, y, a.withMultipliedBrightness(0.3f));
        }
    difference.mFraction = static_cast<double>(differing) / (static_cast<double>(actual.getWidth()) * actual.getHeight());
    return difference;
}

// At most this fraction of a picture may differ from its reference.
constexpr double kMostDiffering = 0.02;

// Whether a picture looks like the committed reference of that name (wrapperlib/tests/host/data/);
// when it does not, or there is none yet, the picture and the difference are written into the
// build folder ("<name>.actual.png", "<name>.diff.png") to look at or to commit.
inline ::testing::AssertionResult LooksLikeReference(const juce::Image& actual, const std::string& name)
{
    const juce::File reference(std::string(TARSEL_HOST_TEST_DATA) + "/" + name + ".png");
    const juce::Image expected = juce::ImageFileFormat::loadFrom(reference);
    const Difference difference = CompareImages(actual, expected);
    if (difference.mFraction <= kMostDiffering)
        return ::testing::AssertionSuccess();
    const std::string written = std::string(TARSEL_HOST_TEST_OUTPUT) + "/" + name;
    WritePng(actual, written + ".actual.png");
    if (difference.mWhere.isValid())
        WritePng(difference.mWhere, written + ".diff.png");
    return ::testing::AssertionFailure() << (expected.isValid() ? "" : "no reference " + reference.getFullPathName().toStdString() + "; ")
                                         << difference.mFraction * 100.0 << " % of the pixels differ; see " << written
                                         << ".actual.png";
}

// Writes what the screen shows inside a window as a PNG file (for a person to look at).
inline void SaveScreenshot(Display* display, Window window, int width, int height, const std::string& path)
{
    WritePng(GrabImage(display, window, {0, 0, width, height}), path);
}

// The bounds of a named component of the bundle's GUI description, in the root's coordinates, and
// the tag that builds it.
struct Placed
{
    juce::Rectangle<int> bounds;
    std::string tag;
};
// The first element of the description that matches, placed.
inline std::optional<Placed> FindInDescriptionWhere(const std::function<bool(const juce::XmlElement&)>& matches)
{
    const juce::File file(kBundle + "/Contents/Resources/Tarsel3_gui.xml");
    std::unique_ptr<juce::XmlElement> root = juce::XmlDocument::parse(file);
    if (root == nullptr)
        return std::nullopt;
    std::function<std::optional<Placed>(const juce::XmlElement&, juce::Point<int>)> find =
        [&](const juce::XmlElement& node, juce::Point<int> origin) -> std::optional<Placed> {
        for (const juce::XmlElement* child : node.getChildIterator())
        {
            const juce::Point<int> at = origin + juce::Point<int>(child->getIntAttribute("x"), child->getIntAttribute("y"));
            if (matches(*child))
                return Placed{{at.x, at.y, child->getIntAttribute("w"), child->getIntAttribute("h")},
                              child->getTagName().toStdString()};
            if (auto found = find(*child, at))
                return found;
        }
        return std::nullopt;
    };
    const juce::XmlElement* components = root->getChildByName("components");
    return components == nullptr ? std::nullopt : find(*components, {});
}

inline std::optional<Placed> FindInDescription(const std::string& title)
{
    return FindInDescriptionWhere(
        [&](const juce::XmlElement& e) { return e.getStringAttribute("title") == juce::String(title); });
}

// What the host hears of the plug-in's edits: value changes and the gestures around them (a
// host's undo history has one step per gesture).
struct EditCounter final : juce::AudioProcessorListener
{
    void audioProcessorParameterChanged(juce::AudioProcessor*, int, float) override { ++changes; }
    void audioProcessorChanged(juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin(juce::AudioProcessor*, int) override { ++gestures; }
    void audioProcessorParameterChangeGestureEnd(juce::AudioProcessor*, int) override { ++ended; }
    int changes = 0;
    int gestures = 0;
    int ended = 0;
};

// Runs a program and waits for it; its exit status, -1 when it could not run.
inline int RunProgram(const std::vector<std::string>& arguments)
{
    juce::StringArray command;
    for (const std::string& argument : arguments)
        command.add(juce::String::fromUTF8(argument.c_str()));
    juce::ChildProcess child;
    if (!child.start(command, 0))
        return -1;
    child.waitForProcessToFinish(60000);
    return static_cast<int>(child.getExitCode());
}

// The text a test entry of a bundle's module answers (the module as the host loaded it); throws
// when the module has no such entry or it does not answer (outside TARSEL_TEST=1).
inline std::string BundleEntryText(const std::string& bundle, const char* name)
{
    using Entry = int (*)(char*, int);
    void* module = dlopen((bundle + "/Contents/x86_64-linux/Tarsel3.so").c_str(), RTLD_NOW | RTLD_NOLOAD);
    const auto entry = module != nullptr ? reinterpret_cast<Entry>(dlsym(module, name)) : nullptr;
    if (module != nullptr)
        dlclose(module);
    if (entry == nullptr)
        throw std::runtime_error(std::string("the bundle has no entry ") + name);
    const int length = entry(nullptr, 0);
    if (length < 0)
        throw std::runtime_error(std::string(name) + " answers only under TARSEL_TEST=1");
    std::string text(static_cast<std::size_t>(length) + 1, '\0');
    entry(text.data(), static_cast<int>(text.size()));
    text.resize(static_cast<std::size_t>(length));
    return text;
}

// The titles of the description's page tabs, in its order.
inline std::vector<std::string> TabTitles()
{
    std::vector<std::string> titles;
    std::unique_ptr<juce::XmlElement> root = juce::XmlDocument::parse(juce::File(kBundle + "/Contents/Resources/Tarsel3_gui.xml"));
    std::function<void(const juce::XmlElement&)> walk = [&](const juce::XmlElement& node) {
        for (const juce::XmlElement* child : node.getChildIterator())
        {
            if (const juce::String title = child->getStringAttribute("title"); title.startsWith("Tab_"))
                titles.push_back(title.toStdString());
            walk(*child);
        }
    };
    if (root != nullptr)
        walk(*root);
    return titles;
}

class Vst3EditorHost : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (std::getenv("DISPLAY") == nullptr)
            GTEST_SKIP() << "no display";
        if (mHome.empty())
        {
            char pattern[] = "/tmp/tarsel-editor-XXXXXX";
            ASSERT_NE(::mkdtemp(pattern), nullptr);
            mOwnScratch = pattern;
            mHome = mOwnScratch / "home";
            for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME"})
                if (const char* value = std::getenv(name))
                    mHomeEnvironment.emplace_back(name, value);
            setenv("HOME", mHome.c_str(), 1);
            unsetenv("XDG_CONFIG_HOME");
            unsetenv("XDG_DATA_HOME");
        }
        // The tests make their own sounds: every instance opens with an opening preset (the
        // user's "Save as Opening Preset") that sets nothing, unless a test opens on the starting voice.
        if (mOpensBlank)
        {
            const std::filesystem::path opening = mHome / ".config/Norvane/Tarsel3/defaultpreset.pref";
            std::filesystem::create_directories(opening.parent_path());
            ASSERT_EQ(RunProgram({TARSEL_PRESET_WRITER, opening.string(), "Blank", "Tests", "Template", "user"}), 0);
        }
        UiTest::MakeWindowManagerAtoms();
        mJuce = std::make_unique<juce::ScopedJuceInitialiser_GUI>();
        mDisplay = XOpenDisplay(nullptr);
        ASSERT_NE(mDisplay, nullptr);
        LoadInstance();
    }
    // A fresh instance of the bundle's instrument.
    void LoadInstance()
    {
        mInstance = MakeInstance();
        ASSERT_NE(mInstance, nullptr);
    }
    // Another instance of the bundle's instrument, through the face the test hosts; null (and a
    // failure) when the host cannot make one.
    std::unique_ptr<juce::AudioPluginInstance> MakeInstance()
    {
        juce::AudioPluginFormat& format = mVst2Face ? static_cast<juce::AudioPluginFormat&>(mVst2Format) : mFormat;
        juce::OwnedArray<juce::PluginDescription> found;
        format.findAllTypesForFile(found, mVst2Face ? mBundle + "/Contents/x86_64-linux/Tarsel3.so" : mBundle);
        if (found.size() != 1)
        {
            ADD_FAILURE() << "the host found " << found.size() << " instruments in " << mBundle;
            return nullptr;
        }
        juce::String error;
        std::unique_ptr<juce::AudioPluginInstance> instance =
            format.createInstanceFromDescription(*found[0], 48000.0, kAudioBlock, error);
        if (instance == nullptr)
            ADD_FAILURE() << error;
        return instance;
    }
    void TearDown() override
    {
        mEditor.reset();
        mInstance.reset();
        if (mDisplay != nullptr)
            XCloseDisplay(mDisplay);
        mJuce.reset();
        if (!mOwnScratch.empty())
        {
            unsetenv("HOME");
            for (const auto& [name, value] : mHomeEnvironment)
                setenv(name.c_str(), value.c_str(), 1);
            std::filesystem::remove_all(mOwnScratch);
        }
    }

    // Opens the editor in a top-level window of the host's; false when the plug-in never embedded.
    bool OpenEditor()
    {
        mEditor.reset(mInstance->createEditorIfNeeded());
        if (mEditor == nullptr)
            return false;
        mEditor->addToDesktop(0);
        // Becoming visible on the desktop is what makes the host attach the plug-in's view.
        mEditor->setVisible(false);
        mEditor->setVisible(true);
        return PumpUntilDone("the editor draws", [&] { return mEditor->getWidth() > 10 && ShownColours() > 20; });
    }
    void CloseEditor()
    {
        mEditor.reset();
        Drain();
    }

    std::size_t ShownColours()
    {
        juce::ComponentPeer* peer = mEditor->getPeer();
        if (peer == nullptr)
            return 0;
        XSync(mDisplay, False);
        return CountColours(mDisplay, reinterpret_cast<Window>(peer->getNativeHandle()), mEditor->getWidth(),
                            mEditor->getHeight());
    }

    // The instance's edit controller (the plug-in is one object: its component is its controller).
    // The reference is the caller's until it goes: a test that stops at a failed assertion must not
    // keep the instance alive past the module's unloading (its threads would run unmapped code).
    Steinberg::IPtr<Steinberg::Vst::IEditController> EditController()
    {
        struct ComponentOf final : juce::ExtensionsVisitor
        {
            void visitVST3Client(const VST3Client& client) override { mComponent = client.getIComponentPtr(); }
            Steinberg::FUnknown* mComponent = nullptr;
        } visitor;
        mInstance->getExtensions(visitor);
        auto* component = visitor.mComponent;
        Steinberg::Vst::IEditController* controller = nullptr;
        if (component == nullptr
            || component->queryInterface(Steinberg::Vst::IEditController::iid, reinterpret_cast<void**>(&controller))
                   != Steinberg::kResultOk)
            return nullptr;
        return Steinberg::owned(controller);
    }

    // One input event, served before the next, as a user's hand is slower than the host's loop.
    void Step(const std::function<void()>& event)
    {
        event();
        XSync(mDisplay, False);
        Drain();
    }
    // The pointer moved to a screen position, then the first button pressed or released there.
    void Press(juce::Point<int> at, bool down)
    {
        Step([&] { XTestFakeMotionEvent(mDisplay, -1, at.x, at.y, 0); });
        Step([&] { XTestFakeButtonEvent(mDisplay, 1, down ? True : False, 0); });
    }

    Window EditorWindow() const { return reinterpret_cast<Window>(mEditor->getPeer()->getNativeHandle()); }
    // A click at a point of the editor.
    void ClickAt(juce::Point<int> inEditor)
    {
        const juce::Point<int> at = mEditor->getScreenPosition() + inEditor;
        Press(at, true);
        Press(at, false);
    }
    // A press at one point of the editor, twelve moves on the way and the release at the other.
    void DragAcross(juce::Point<int> fromInEditor, juce::Point<int> toInEditor)
    {
        const juce::Point<int> from = mEditor->getScreenPosition() + fromInEditor;
        const juce::Point<int> to = mEditor->getScreenPosition() + toInEditor;
        Press(from, true);
        for (int move = 1; move <= 12; ++move)
            Step([&] {
                const juce::Point<int> at = from + (to - from) * move / 12;
                XTestFakeMotionEvent(mDisplay, -1, at.x, at.y, 0);
            });
        Press(to, false);
    }
    void PressKey(const char* name)
    {
        const KeyCode code = XKeysymToKeycode(mDisplay, XStringToKeysym(name));
        Step([&] {
            XTestFakeKeyEvent(mDisplay, code, True, 0);
            XTestFakeKeyEvent(mDisplay, code, False, 0);
        });
    }
    void TypeText(const std::string& text)
    {
        for (const char c : text)
            PressKey(c == ' ' ? "space" : std::string(1, c).c_str());
    }
    // Opens a menu button's menu and picks the enabled item `downs` steps down.
    // The keys wait for the menu's window: on a loaded machine it may be mapped well after the click,
    // and keys pressed before then go to the editor and pick nothing.
    // The menu is the window that the click made; a tooltip that comes or goes meanwhile is not it.
    void PickMenuItem(const Placed& menuButton, int downs)
    {
        const std::set<Window> before = ShownTemporaryWindows(mDisplay);
        Window menu = 0;
        ClickAt(menuButton.bounds.getCentre());
        PumpUntilItHappens("the menu of the button at " + menuButton.bounds.toString().toStdString() + " shows", [&] {
            for (const Window window : ShownTemporaryWindows(mDisplay))
                if (!before.contains(window))
                    menu = window;
            return menu != 0;
        });
        // Mapped is not yet ready: the menu takes keys once it has drawn its items.
        PumpUntilItHappens("the menu is drawn", [&] {
            XWindowAttributes attributes{};
            return XGetWindowAttributes(mDisplay, menu, &attributes) != 0
                   && CountColoursIn(mDisplay, menu, {0, 0, attributes.width, attributes.height}) > 2;
        });
        Drain();
        for (int k = 0; k < downs; ++k)
            PressKey("Down");
        PressKey("Return");
        PumpUntilItHappens("the menu goes once its item is picked",
                           [&] { return !ShownTemporaryWindows(mDisplay).contains(menu); });
        Drain();
    }
    // Waits until the area is at rest (its repaints done): the same pixels over kRestRounds rounds.
    void WaitUntilSettled(juce::Rectangle<int> area)
    {
        if (!PumpUntilAtRest("the area " + area.toString().toStdString(),
                             [&] { return PixelsIn(mDisplay, EditorWindow(), area); }))
            std::cerr << "the area " << area.toString() << " never rested" << std::endl;
    }

    // The rows of the browser's list that show a name: rows are 24 pixels high, and a row with a
    // preset draws its name's text in its first column.
    int ListedRows(const Placed& list)
    {
        int count = 0;
        for (int top = list.bounds.getY(); top + 24 <= list.bounds.getBottom(); top += 24)
            if (CountColoursIn(mDisplay, EditorWindow(), {list.bounds.getX() + 10, top + 4, 300, 16}, 1) > 3)
                ++count;
        return count;
    }

    // The loudest sample of channel 0 in the next host block, the editor's events served after it.
    float PeakOfNextBlock(juce::MidiBuffer& midi)
    {
        juce::AudioBuffer<float> buffer(2, kAudioBlock);
        mInstance->processBlock(buffer, midi);
        midi.clear();
        Drain();
        return buffer.getMagnitude(0, 0, kAudioBlock);
    }
    // Whether one of the next blocks' peaks is heard as asked.
    bool SoundsWithin(int blocks, const std::function<bool(float)>& heard)
    {
        juce::MidiBuffer midi;
        for (int i = 0; i < blocks; ++i)
            if (heard(PeakOfNextBlock(midi)))
                return true;
        return false;
    }
    // Blocks until one's peak is heard as asked, the editor's events served after each: for what
    // follows an event that reaches the plug-in in its own time (the pointer's press and release
    // come through the display server), which a count of blocks, rendered faster than real time,
    // would race. A minute only bounds a wait that never ends.
    bool SoundsOnceDelivered(const std::function<bool(float)>& heard)
    {
        juce::MidiBuffer midi;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
        while (std::chrono::steady_clock::now() < deadline)
            if (heard(PeakOfNextBlock(midi)))
                return true;
        return false;
    }
    // A point near the bottom of a white key of the editor's keyboard (below the black keys); the
    // keyboard starts at C 36, its 36 white keys spread over its width.
    static juce::Point<int> WhiteKeyPoint(const Placed& keyboard, int whiteKey)
    {
        const float whiteStep = static_cast<float>(keyboard.bounds.getWidth()) / 36.0f;
        return {keyboard.bounds.getX() + static_cast<int>(whiteStep * (static_cast<float>(whiteKey) + 0.5f)),
                keyboard.bounds.getBottom() - 8};
    }

    static constexpr int kAudioBlock = 256;

    std::string Names()
    {
        juce::StringArray names;
        for (juce::AudioProcessorParameter* parameter : mInstance->getParameters())
            if (names.size() < 80)
                names.add(parameter->getName(100));
        return names.joinIntoString(", ").toStdString();
    }

    // A parameter by its code name, under the title the host shows for it.
    juce::AudioProcessorParameter* Parameter(const juce::String& name)
    {
        const juce::String title = HostParameterNames::HostTitleOf(kBundle, name.toStdString());
        for (juce::AudioProcessorParameter* parameter : mInstance->getParameters())
            if (parameter->getName(100) == title)
                return parameter;
        return nullptr;
    }

    // The open editor's layout as its module reports it.
    EditorLayout ShownLayout() const
    {
        return EditorLayout::FromText(BundleEntryText(mBundle, "TarselTestEditorLayout"));
    }
    // Shows a page by a click on its tab, as laid out once it shows.
    EditorLayout ShowPage(const std::string& tabTitle)
    {
        const std::optional<Placed> tab = FindInDescription(tabTitle);
        if (!tab.has_value())
            throw std::runtime_error("the description does not place " + tabTitle);
        const std::string page = "Page_" + tabTitle.substr(std::string("Tab_").size());
        ClickAt(tab->bounds.getCentre());
        EditorLayout layout;
        PumpUntilItHappens(page + " shows", [&] {
            layout = ShownLayout();
            return layout.mPage == page;
        });
        return layout;
    }
    // Every page of the open editor, shown as a musician shows it (a click on its tab), as laid out
    // once it shows.
    std::vector<EditorLayout> EveryPageByItsTab()
    {
        std::vector<EditorLayout> pages;
        for (const std::string& title : TabTitles())
            pages.push_back(ShowPage(title));
        return pages;
    }

    // The bundle the instances come from; a subclass may name an altered copy before SetUp.
    std::string mBundle = kBundle;
    // Whether the host loads the bundle's VST2 face (its module, through JUCE's VST2 hosting) rather
    // than its VST3 face; a subclass may ask for it before SetUp. Under it EditController() is null.
    bool mVst2Face = false;
    // Whether the instances open with the tests' blank opening preset; a subclass may clear it
    // before SetUp for the bundle's starting voice.
    bool mOpensBlank = true;
    // The home the instances keep their settings in; a subclass may name its own before SetUp.
    std::filesystem::path mHome;
    std::filesystem::path mOwnScratch;
    std::vector<std::pair<std::string, std::string>> mHomeEnvironment;
    std::unique_ptr<juce::ScopedJuceInitialiser_GUI> mJuce;
    Display* mDisplay = nullptr;
    juce::VST3PluginFormat mFormat;
    juce::VSTPluginFormat mVst2Format;
    std::unique_ptr<juce::AudioPluginInstance> mInstance;
    std::unique_ptr<juce::AudioProcessorEditor> mEditor;
};

// ---- the preset browser page, against the real preset database of a test root

// An instance whose presets root is a fresh test root holding a few factory presets of the
// instrument (written in its own file format), so that its browser fills a real db.db3 from them.
class Vst3BrowserHost : public Vst3EditorHost
{
protected:
    struct FixturePreset
    {
        std::string name;
        std::string bank;
        std::string type;
        float cutoff;
        // Further values, "NAME=value" (host values).
        std::vector<std::string> values;
    };
    static inline const std::vector<FixturePreset> kPresets = {
        {"Alpha Bass", "Low End", "Bass", 0.20f, {}},
        {"Bright Lead", "Solos", "Lead", 0.85f, {}},
        {"Calm Pad", "Beds", "Pad", 0.40f, {}},
        {"Dusty Keys", "Beds", "Keys", 0.55f, {}},
        // A voice waiting for its sound: amp 1 opens on the keyboard gate (source 78 of 159) once a
        // cable brings it a signal.
        {"Open Voice", "Beds", "Keys", 0.60f, {"IN_TRIGG_ADSR_VCA1=0.490566", "VOLUME_VCA1=0.75"}},
    };

    // The factory presets of the test root.
    virtual std::vector<FixturePreset> FixturePresets() const { return kPresets; }
    // Whatever else a test's presets root holds besides the instrument's factory presets.
    virtual void AddToPresetsRoot(const std::filesystem::path&) {}

    void SetUp() override
    {
        if (std::getenv("DISPLAY") == nullptr)
            GTEST_SKIP() << "no display";
        char pattern[] = "/tmp/tarsel-browser-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        mScratch = pattern;
        const std::filesystem::path instrument = mScratch / "system/Norvane/Presets/Tarsel3/Factory";
        for (const FixturePreset& preset : FixturePresets())
        {
            const std::filesystem::path file = instrument / preset.bank / preset.name;
            std::filesystem::create_directories(file.parent_path());
            std::vector<std::string> command = {TARSEL_PRESET_WRITER, file.string(), preset.name, preset.bank,
                                                preset.type, "factory", "Test Designer",
                                                "FREQ_FILTRE1=" + std::to_string(preset.cutoff)};
            command.insert(command.end(), preset.values.begin(), preset.values.end());
            ASSERT_EQ(RunProgram(command), 0) << file;
        }
        AddToPresetsRoot(mScratch / "system/Norvane/Presets");
        std::filesystem::create_directories(mScratch / "home");
        for (const char* name : {"NORVANE_SYSTEM_ROOT", "HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME"})
            if (const char* value = std::getenv(name))
                mSavedEnvironment.emplace_back(name, value);
        setenv("NORVANE_SYSTEM_ROOT", (mScratch / "system").c_str(), 1);
        setenv("HOME", (mScratch / "home").c_str(), 1);
        unsetenv("XDG_CONFIG_HOME");
        unsetenv("XDG_DATA_HOME");
        mHome = mScratch / "home";
        Vst3EditorHost::SetUp();
    }
    void TearDown() override
    {
        Vst3EditorHost::TearDown();
        unsetenv("NORVANE_SYSTEM_ROOT");
        unsetenv("HOME");
        for (const auto& [name, value] : mSavedEnvironment)
            setenv(name.c_str(), value.c_str(), 1);
        if (!mScratch.empty())
            std::filesystem::remove_all(mScratch);
    }

    // A parameter as the host reads it: the controller and the parameter's id there.
    struct HostParameter
    {
        Steinberg::IPtr<Steinberg::Vst::IEditController> controller;
        Steinberg::Vst::ParamID id = 0;
    };
    // Empty when the bundle lacks the parameter or the controller.
    std::optional<HostParameter> HostParameterNamed(const std::string& name)
    {
        auto* parameter = dynamic_cast<juce::HostedAudioProcessorParameter*>(Parameter(name));
        Steinberg::IPtr<Steinberg::Vst::IEditController> controller = EditController();
        if (parameter == nullptr || controller.get() == nullptr)
            return std::nullopt;
        return HostParameter{controller,
                             static_cast<Steinberg::Vst::ParamID>(parameter->getParameterID().getLargeIntValue())};
    }

    // "Calm Pad" loaded from the browser, until its cutoff (0.40) is in force.
    bool LoadCalmPad(const HostParameter& cutoff)
    {
        return LoadTheOnlyMatch("calm") && PumpUntilDone("the loaded preset's cutoff is in force", [&] {
                   return std::abs(cutoff.controller->getParamNormalized(cutoff.id) - 0.40) < 0.01;
               });
    }
    // One drag up the cutoff knob of the Patch page, until it raised the cutoff past 0.45.
    bool RaiseTheCutoffOnThePatchPage(const HostParameter& cutoff)
    {
        const std::optional<Placed> patch = FindInDescription("Tab_Patch");
        const std::optional<Placed> knob = FindInDescription("Ctl_FREQ_FILTRE1");
        if (!patch || !knob)
            return false;
        ClickAt(patch->bounds.getCentre());
        DragAcross(knob->bounds.getCentre(), knob->bounds.getCentre() - juce::Point<int>(0, 60));
        return PumpUntilDone("the drag raises the cutoff",
                             [&] { return cutoff.controller->getParamNormalized(cutoff.id) > 0.45; });
    }

    // The Browser page's search bar narrowed to `search` until one row is left, and a click on the
    // row (the preset loads on the loader thread); false when the list never showed it alone.
    bool LoadTheOnlyMatch(const std::string& search, std::size_t presets = kPresets.size())
    {
        const std::optional<Placed> tab = FindInDescription("Tab_Browser");
        const std::optional<Placed> bar = FindInDescription("searchbar");
        const std::optional<Placed> list = FindInDescription("PRL Body");
        if (!tab || !bar || !list)
            return false;
        ClickAt(tab->bounds.getCentre());
        // An earlier search is taken out of the bar first.
        ClickAt(bar->bounds.getCentre());
        PressKey("End");
        for (int key = 0; key < 20; ++key)
            PressKey("BackSpace");
        // The browser fills its database in the background; the page lists the presets once it is done.
        PumpUntilItHappens("the list shows every preset", [&] { return ShownRows(*list) == static_cast<int>(presets); });
        TypeText(search);
        PumpUntilItHappens("the search \"" + search + "\" leaves one row", [&] { return ShownRows(*list) == 1; });
        WaitUntilSettled(list->bounds);
        if (ShownRows(*list) != 1)
            return false;
        ClickAt({list->bounds.getX() + 100, list->bounds.getY() + 12});
        return true;
    }
    // The rows of the result list that show text in their name column: rows are 24 pixels high.
    int ShownRows(const Placed& list)
    {
        int rows = 0;
        for (int top = list.bounds.getY(); top + 24 <= list.bounds.getBottom(); top += 24)
            if (CountColoursIn(mDisplay, EditorWindow(), {list.bounds.getX() + 10, top + 4, 300, 16}, 1) > 3)
                ++rows;
        return rows;
    }

    // The widths of the chips the row shows, left to right (a chip is a run of its colour,
    // read on the line `down` pixels below the row's top).
    std::vector<std::pair<int, int>> Chips(const Placed& row, unsigned long colour = 0x2F8FC0, int down = 4)
    {
        const std::vector<unsigned long> line =
            PixelsIn(mDisplay, EditorWindow(), {row.bounds.getX(), row.bounds.getY() + down, row.bounds.getWidth(), 1});
        const auto isChip = [colour](unsigned long rgb) {
            const auto near = [rgb, colour](int shift) {
                return std::abs(static_cast<int>((rgb >> shift) & 0xff) - static_cast<int>((colour >> shift) & 0xff)) <= 24;
            };
            return near(16) && near(8) && near(0);
        };
        std::vector<std::pair<int, int>> chips; // x, width
        for (int x = 0; x < static_cast<int>(line.size()); ++x)
            if (isChip(line[static_cast<std::size_t>(x)]))
            {
                if (chips.empty() || chips.back().first + chips.back().second < x - 1)
                    chips.push_back({x, 0});
                chips.back().second = x - chips.back().first + 1;
            }
        std::erase_if(chips, [](const auto& chip) { return chip.second < 12; });
        return chips;
    }
    std::filesystem::path mScratch;
    std::vector<std::pair<std::string, std::string>> mSavedEnvironment;
};

} // namespace EditorHostTest
