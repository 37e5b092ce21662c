// Every tag of the cables-and-keyboards family builds its own class, and the gallery shows the
// jacks and cables in their states: plugged cables hanging in their colours over their jacks, a cable being dragged
// with the candidate jacks ringed, and the stackable jacks' rings; under them the keyboard with a
// note played from elsewhere and one held by the pointer, the image keyboard and the
// eight-positions keyboard likewise.

#include "KeyboardTestSupport.h"
#include "ui/GalleryPageSupport.h"

#include "ui/ImageTestSupport.h"

#include "Widgets/CablesKeyboards/EffectPedals.h"
#include "Widgets/CablesKeyboards/EightPositionsKeyboard.h"
#include "Widgets/CablesKeyboards/Keyboard.h"
#include "Widgets/CablesKeyboards/KeyboardSelector.h"
#include "Widgets/CablesKeyboards/ModuleManager.h"
#include "Widgets/CablesKeyboards/RangeSelector.h"
#include "Widgets/CablesKeyboards/SoftKeyboardWithImages.h"
#include "Widgets/CablesKeyboards/Stomps.h"
#include "Widgets/CablesKeyboards/StackableCableIO.h"
#include "ui/UiTestHarness.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <typeindex>

namespace {

using namespace CablesTest;
using Norvane::JuceNorvaneLib::Widgets::EffectPedals;
using Norvane::JuceNorvaneLib::Widgets::EightPositionsKeyboard;
using PianoKeyboard = Norvane::JuceNorvaneLib::Widgets::Keyboard;
using Norvane::JuceNorvaneLib::Widgets::KeyboardSelector;
using Norvane::JuceNorvaneLib::Widgets::ModuleManager;
using Norvane::JuceNorvaneLib::Widgets::RangeSelector;
using Norvane::JuceNorvaneLib::Widgets::StompCable;
using Norvane::JuceNorvaneLib::Widgets::Stomps;
using Norvane::JuceNorvaneLib::Widgets::StackableCableInput;
using Norvane::JuceNorvaneLib::Widgets::StackableCableOutput;

const std::string kStackables =
    R"(<smartcomponent title="Stacks" x="420" y="0" w="300" h="100" bg-color="ff202020">)"
    R"(<stackable_cableinput title="t_stackable_cableinput" x="20" y="20" w="40" h="40" bg-color="ff909090">)"
    R"(<multiple_params param="In A"/><multiple_params param="In B"/></stackable_cableinput>)"
    R"(<stackable_cableoutput title="ring_strong" out-target="Osc" x="80" y="20" w="40" h="40"/>)"
    R"(<stackable_cableoutput title="t_stackable_cableoutput" out-target="Lfo" x="140" y="20" w="40" h="40"/>)"
    R"(<stackable_cableoutput title="ring_off" out-target="Env" x="200" y="20" w="40" h="40" bg-color="ff909090"/>)"
    "</smartcomponent>";

// The family's tags and the component the fixture builds of each.
const std::map<std::string, std::pair<std::string, std::type_index>> kFamily = {
    {"cablemanager", {"Patch", typeid(CableManager)}},
    {"cableinput", {"Patch In 1", typeid(CableInput)}},
    {"cableoutput", {"Patch Out 1", typeid(CableOutput)}},
    {"stackable_cableinput", {"t_stackable_cableinput", typeid(StackableCableInput)}},
    {"stackable_cableoutput", {"t_stackable_cableoutput", typeid(StackableCableOutput)}},
    {"soft-keyboard", {"Keys", typeid(SoftKeyboard)}},
    {"keyboard", {"Piano", typeid(PianoKeyboard)}},
    {"eight-positions-keyboard", {"Eight", typeid(EightPositionsKeyboard)}},
    {"modulemanager", {"Row", typeid(ModuleManager)}},
    {"keyboardselector", {"Zone", typeid(KeyboardSelector)}},
    {"rangeselector", {"Range", typeid(RangeSelector)}},
    {"stomps", {"Pedals", typeid(Stomps)}},
    {"stomp-cable", {"Pedal Cable", typeid(StompCable)}},
    {"effect-pedals", {"Chain", typeid(EffectPedals)}},
};

// A rack row of two positions beside the keyboard, each holding one of two module panels.
const std::string kRow =
    R"(<modulemanager title="Row" x="710" y="320" w="80" h="80" empty-index="-1">)"
    R"(<multiple_params param="Position 1"/><multiple_params param="Position 2"/>)"
    R"(<smartcomponent title="Module A" x="0" y="10" w="36" h="60" bg-color="ff7bc96f"/>)"
    R"(<smartcomponent title="Module B" x="0" y="10" w="36" h="60" bg-color="ff9575cd"/>)"
    "</modulemanager>";

// A key zone from E to C with a root, both fades and two held notes, over the keyboard's notes.
const std::string kZone =
    R"(<keyboardselector title="Zone" x="0" y="420" w="700" h="70" nb-keys="25" first-key="60" )"
    R"(white-inactive="ff8a949c" white-active="ffe6e6e6" black-inactive="ff202428" black-active="ff0b0c0e" )"
    R"(root-active="ff4fc3f7" root-inactive="ff4fc3f7" fading-color="804fc3f7" fading-bar-color="ff4fc3f7">)"
    R"(<multiple_params param="Zone First" title="FirstNote"/><multiple_params param="Zone Last" title="LastNote"/>)"
    R"(<multiple_params param="Zone Root" title="RootNote"/><multiple_params param="Fade Low" title="LowFading"/>)"
    R"(<multiple_params param="Fade High" title="HighFading"/><multiple_params param="Note 1" title="NotePressed"/>)"
    "</keyboardselector>";

// A zone from a quarter to three quarters of a keyboard-wide panel, its handles red triangles.
const std::string kRange =
    R"(<rangeselector title="Range" x="0" y="500" w="701" h="60" param-id-start="Range Start" param-id-stop="Range Stop" )"
    R"(selector-color="ffe0584f"><smartcomponent title="Range_Child" x="0" y="0" w="701" h="60" bg-color="ffe6e6e6"/>)"
    "</rangeselector>";

// Two stomp slots over the rack row's positions (effects A and B), a cable picture between them.
const std::string kPedals =
    R"(<stomps title="Pedals" x="710" y="420" w="80" h="70" nb-effects="2">)"
    R"(<multiple_params param="Position 1"/><multiple_params param="Position 2"/>)"
    R"(<smartcomponent title="Effect A 1" x="0" y="10" w="34" h="50" bg-color="ffe8d44d"/>)"
    R"(<smartcomponent title="Effect B 1" x="0" y="10" w="34" h="50" bg-color="fff06292"/>)"
    R"(<smartcomponent title="Effect A 2" x="46" y="10" w="34" h="50" bg-color="ffe8d44d"/>)"
    R"(<smartcomponent title="Effect B 2" x="46" y="10" w="34" h="50" bg-color="fff06292"/>)"
    R"(<stomp-cable title="Pedal Cable" from-slot="1" to-slot="2" x="34" y="33" w="12" h="4" bg-color="ffbdbdbd"/>)"
    "</stomps>";

// A pedal and two effect slots, both used: the in cable, two links and the out cable drawn.
const std::string kChain =
    R"(<effect-pedals title="Chain" x="440" y="150" w="300" h="110" nb-slots="3" slot-width="100" )"
    R"(cable-in-img-path="cables/in" cable-out-img-path="cables/out" cable-direct-out-img-path="cables/out" )"
    R"(cable-link-img-path="cables/link" cable-nostomp-img-path="cables/out1" cable-nostomp-direct-img-path="cables/out1">)"
    R"(<multiple_params param="Chain Output"/><multiple_params param="Chain Pedal"/>)"
    R"(<multiple_params param="Chain Slot 1"/><multiple_params param="Chain Slot 2"/>)"
    R"(<smartcomponent title="Pedal None" x="0" y="40" w="60" h="60"/>)"
    R"(<smartcomponent title="Pedal Wah" x="0" y="40" w="60" h="60" bg-color="ff4db6ac"/>)"
    R"(<smartcomponent title="Effect Empty" x="0" y="40" w="60" h="60"/>)"
    R"(<smartcomponent title="Effect Chorus" x="0" y="40" w="60" h="60" bg-color="ffa1887f"/>)"
    "</effect-pedals>";

// The image keyboard in the free corner right of the pedal chain.
const std::string kPiano = CablesTest::ImageKeyboard("", "keys", 740, 200);

// The eight-positions keyboard at its pictures' size, in the corner right of the range.
const std::string kEight = CablesTest::EightKeysXml("", "eight", 720, 495, 60);

// The soft keyboard of the older description, its keys drawn from four pictures, in the free corner
// above the image keyboard.
std::string ImageKeys(const std::string& folder)
{
    return R"(<soft-keyboard title="KeysImg" x="725" y="110" w="70" h="80" param="Note 1" nb-keys="12" )"
           R"(first-midi-note="60" white-margin="1" white-pressed=")"
           + folder + R"(/kb/wd.png" white-released=")" + folder + R"(/kb/wu.png" black-pressed=")" + folder
           + R"(/kb/bd.png" black-released=")" + folder + R"(/kb/bu.png"/>)";
}

class CablesKeyboardsFamilyTest : public KeyboardFixture
{
protected:
    CablesKeyboardsFamilyTest()
    {
        for (std::uint32_t p = 0; p < 2; ++p)
        {
            mStore.mParams[kPosition1 + p] = UiTest::NamedParam("Position " + std::to_string(p + 1), 0.0f, 0.0f);
            mStore.mParams[kPosition1 + p].mItems = {"A", "B"};
            mStore.mParams[kPosition1 + p].mValue = static_cast<float>(p);
        }
        const std::pair<const char*, int> zone[] = {
            {"Zone First", 64}, {"Zone Last", 79}, {"Zone Root", 72}, {"Fade Low", 3}, {"Fade High", 4}};
        for (std::uint32_t i = 0; i < 5; ++i)
            mStore.mParams[kZone1 + i] = UiTest::NamedParam(zone[i].first, static_cast<float>(zone[i].second) / 127.0f, 0.0f);
        const std::pair<std::uint32_t, const char*> chain[] = {
            {700, "Chain Output"}, {701, "Chain Pedal"}, {702, "Chain Slot 1"}, {703, "Chain Slot 2"}};
        for (const auto& [id, name] : chain)
        {
            mStore.mParams[id] = UiTest::NamedParam(name, 1.0f, 0.0f);
            mStore.mParams[id].mItems = {"Off", "On"};
        }
        mStore.mParams[703].mValue = 0.0f; // slot 2 empty: the chain is the pedal and slot 1
        for (const char* image : {"in1", "out1", "out2", "out3", "link1", "link2"})
            mFolder.Write(std::string("cables/") + image + ".png", ImageTest::Png(30, 8, juce::Colour(0xffe0584f)));
        WriteKeyImages();
        WriteEightPositionImages();
        mFolder.Write("kb/wu.png", ImageTest::Png(20, 100, juce::Colour(0xfff5f5f5)));
        mFolder.Write("kb/wd.png", ImageTest::Png(20, 100, juce::Colour(0xff81c784)));
        mFolder.Write("kb/bu.png", ImageTest::Png(12, 60, juce::Colour(0xff303030)));
        mFolder.Write("kb/bd.png", ImageTest::Png(12, 60, juce::Colour(0xffff7043)));
        mStore.mParams[kRange1] = UiTest::NamedParam("Range Start", 0.25f, 0.0f);
        mStore.mParams[kRange1 + 1] = UiTest::NamedParam("Range Stop", 0.75f, 0.0f);
    }
    static constexpr std::uint32_t kZone1 = 300;
    static constexpr std::uint32_t kRange1 = 500;
    static constexpr std::uint32_t kPosition1 = 200;
};

TEST_F(CablesKeyboardsFamilyTest, EveryTagOfTheFamilyBuildsItsOwnClassAgainAndAgain)
{
    for (int round = 0; round < 5; ++round)
    {
        SCOPED_TRACE(round);
        ASSERT_TRUE(BuildPatch(Patch() + kStackables + Keyboard() + kRow + kZone + kRange + kPedals + kChain + kPiano + kEight + ImageKeys(mFolder.Path().string()))) << LastError();
        for (const auto& [tag, built] : kFamily)
        {
            DUI::SmartComponent* component = Find(built.first);
            ASSERT_NE(component, nullptr) << tag;
            EXPECT_EQ(std::type_index(typeid(*component)), built.second) << tag;
        }
        EXPECT_NE(Find<Norvane::JuceNorvaneLib::Widgets::SoftKeyboardWithImages>("KeysImg"), nullptr)
            << "soft-keyboard with pictures";
        EXPECT_EQ(Manager().GetInput(2), Find("Patch In 3"));
    }
}

TEST_F(CablesKeyboardsFamilyTest, TheGalleryShowsTheJacksAndCablesInTheirStates)
{
    ASSERT_TRUE(BuildPatch(Patch() + kStackables + Keyboard() + kRow + kZone + kRange + kPedals + kChain + kPiano + kEight + ImageKeys(mFolder.Path().string()))) << LastError();
    mStore.SetFromHost(kInA, Encoded(1));
    mStore.SetFromHost(kInB, Encoded(3));
    std::int64_t now = 1000;
    for (int tick = 0; tick < 120; ++tick)
        Manager().Tick(now += 25, {-100, -100}, false);
    // Lfo's cable on its way, the inputs ringed as the places it may go.
    auto& lfo = Jack("Out 2");
    lfo.mouseDrag(MouseOn(lfo, {8, 8}));
    lfo.mouseDrag(MouseOn(lfo, lfo.getLocalPoint(&Manager(), juce::Point<int>(240, 270))));
    for (int tick = 0; tick < 40; ++tick)
        Manager().Tick(now += 25, {240, 270}, true);
    Find<StackableCableOutput>("ring_strong")->SetJackHighlighted(true);
    Find<StackableCableOutput>("ring_strong")->SetHighlightStrong(true);
    Find<StackableCableOutput>("t_stackable_cableoutput")->SetJackHighlighted(true);
    Find<StackableCableInput>("t_stackable_cableinput")->SetJackHighlighted(true);

    // A note from the host (E) and one held by the pointer (G#, black).
    mStore.SetFromHost(kNote1 + 4, 0.8f);
    juce::Component& held = *Keys().GetKey(8);
    held.mouseDown(MouseOn(held, {10, 40}));
    // On the image keyboard: D# from the host, C held by the pointer.
    mStore.SetFromHost(kNote1 + 3, 0.8f);
    auto& piano = *Find<PianoKeyboard>("Piano");
    piano.GetKey(60)->mouseDown(MouseOn(*piano.GetKey(60), {5, 60}));

    juce::Image gallery(juce::Image::ARGB, 800, 570, true);
    {
        juce::Graphics g(gallery);
        g.fillAll(juce::Colour(0xff181818));
        g.drawImageAt(UiTest::RenderSnapshot(*mRoot, {0, 0, 800, 570}), 0, 0);
    }
    UiTest::WriteGalleryPage(gallery, "gallery-cables.png");

    // Osc's cable (red) sags: below the straight line between its jacks, a pixel of its colour.
    const auto& osc = Manager().GetCable(0)->GetStyle().GetDrawnPoints()[20];
    const double straight = (InputCentre(1).y + OutputCentre(1).y) / 2.0;
    EXPECT_GT(osc.y, straight + 20.0);
    const juce::Colour mid = gallery.getPixelAt(osc.x, osc.y);
    EXPECT_GT(mid.getRed(), mid.getBlue() + 60) << mid.toString();
    EXPECT_GT(mid.getRed(), 120) << mid.toString();
    // Env's cable (yellow) ends on its jack.
    const auto& env = Manager().GetCable(1)->GetStyle().GetDrawnPoints()[37];
    EXPECT_GT(gallery.getPixelAt(env.x, env.y).getGreen(), 120);
    EXPECT_GT(gallery.getPixelAt(env.x, env.y).getRed(), 120);
    // The drag cable hangs from Lfo's jack to the pointer; the inputs carry their rings.
    EXPECT_TRUE(Manager().GetDragCable().GetStyle().isVisible());
    const juce::Point<int> ring = InputCentre(3) + juce::Point<int>(-5, 0);
    EXPECT_GT(gallery.getPixelAt(ring.x, ring.y).getRed(), gallery.getPixelAt(ring.x, ring.y).getGreen() + 30)
        << "a candidate input ringed red";
    EXPECT_TRUE(UiTest::PixelIs(gallery, 420 + 220, 40, juce::Colour(0xff202020)))
        << "a stackable jack that is not highlighted shows nothing of its look";
    for (const int k : {4, 8})
    {
        const juce::Point<int> at = Keys().GetKey(k)->getBounds().getCentre() + juce::Point<int>(0, 320);
        EXPECT_TRUE(UiTest::PixelIs(gallery, at.x, at.y, juce::Colour(0xff4fc3f7))) << "key " << k << " down";
    }
    held.mouseUp(MouseOn(held, {10, 40}, {}));
    EXPECT_TRUE(UiTest::PixelIs(gallery, 740 + 5, 200 + 70, juce::Colour(kKeyDown))) << "C held on the image keyboard";
    EXPECT_TRUE(UiTest::PixelIs(gallery, 740 + 40, 200 + 20, juce::Colour(kBlackDown))) << "D# from the host";
    EXPECT_TRUE(UiTest::PixelIs(gallery, 740 + 30, 200 + 70, juce::Colour(kKeyUp))) << "D up";
    piano.GetKey(60)->mouseUp(MouseOn(*piano.GetKey(60), {5, 60}, {}));
    // The eight-positions keyboard shows the same notes: C, D# and E down, D in the position of
    // C down below it, E (with no picture of D# below it) in its own pressed one.
    const auto eight = [&](int x, int y) { return gallery.getPixelAt(720 + x, 495 + y); };
    EXPECT_EQ(eight(5, 50), juce::Colour(kPositionColours[1])) << "C";
    EXPECT_EQ(eight(30, 10), juce::Colour(kPositionColours[4])) << "D";
    EXPECT_EQ(eight(40, 10), juce::Colour(kBlackPositionColours[1])) << "D#";
    EXPECT_EQ(eight(50, 50), juce::Colour(kPositionColours[1])) << "E";
    EXPECT_TRUE(UiTest::PixelIs(gallery, 710 + 20, 360, juce::Colour(0xff7bc96f))) << "module A in the first position";
    EXPECT_TRUE(UiTest::PixelIs(gallery, 710 + 60, 360, juce::Colour(0xff9575cd))) << "module B in the second";
    // The zone's keys in their colours: E (64) held from the keyboard above, G (67) in the zone,
    // D (62) outside it.
    const auto& zone = *Find<KeyboardSelector>("Zone");
    const auto keyPixel = [&](int note) {
        const juce::Rectangle<int> key = zone.GetKeyBounds(note);
        // Low on the key's right: clear of the black keys and of the fade's triangle at its left.
        return gallery.getPixelAt(key.getRight() - 4, 420 + static_cast<int>(zone.GetFadeBandFactor() * 70) + key.getBottom() - 4);
    };
    EXPECT_TRUE(zone.IsHeld(64));
    EXPECT_EQ(keyPixel(64), juce::Colour(0xff8a949c).interpolatedWith(juce::Colour(0xffe6e6e6), 0.7f));
    EXPECT_EQ(keyPixel(67), juce::Colour(0xffe6e6e6));
    EXPECT_EQ(keyPixel(62), juce::Colour(0xff8a949c));
    // The pedals: A in the first slot, B in the second.
    EXPECT_TRUE(UiTest::PixelIs(gallery, 710 + 17, 455, juce::Colour(0xffe8d44d)));
    EXPECT_TRUE(UiTest::PixelIs(gallery, 710 + 63, 455, juce::Colour(0xfff06292)));
    // The chain: the pedal and slot 1's chorus, linked.
    const auto& chain = *Find<EffectPedals>("Chain");
    EXPECT_EQ(chain.GetChain(), (std::vector<int>{0, 1}));
    EXPECT_TRUE(chain.GetLinkCable(0, 1)->isVisible());
    EXPECT_TRUE(UiTest::PixelIs(gallery, 470, 230, juce::Colour(0xff4db6ac))) << "the wah pedal";
    // The range: its handles at a quarter and three quarters, the outside shaded.
    EXPECT_TRUE(UiTest::PixelIs(gallery, 175, 540, juce::Colour(0xffe0584f)));
    EXPECT_TRUE(UiTest::PixelIs(gallery, 350, 540, juce::Colour(0xffe6e6e6)));
    EXPECT_TRUE(UiTest::PixelIs(gallery, 60, 540, juce::Colour(0xffe6e6e6).overlaidWith(juce::Colour(0x80555555u)), 2));
}

} // namespace
