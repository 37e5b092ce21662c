// The jacks' attributes as the builder reads them, the stackable jacks' counting, their highlight
// colour slot and their ring.

#include "CablesTestSupport.h"

#include "Widgets/CablesKeyboards/StackableCableIO.h"
#include "ui/UiTestHarness.h"

#include <gtest/gtest.h>

namespace {

using namespace CablesTest;
using Norvane::JuceNorvaneLib::Widgets::IStackableCableIO;
using Norvane::JuceNorvaneLib::Widgets::StackableCableInput;
using Norvane::JuceNorvaneLib::Widgets::StackableCableOutput;

// Builds small descriptions of cable jacks and checks what the jacks hold afterwards: parameter
// ids, indices, targets, colours and cable counts. BuildJacks turns a description fragment into
// components under the fixture's root; the tests then look the jacks up by title, and read
// LastError when a build is refused. Highlight colours are set through the attribute, the named
// slot and the setter. The ring test skips the builder and paints a directly constructed jack into
// an image, whose pixels it reads.
class CableJacksTest : public Fixture
{
protected:
    bool BuildJacks(const std::string& jacks, const std::string& styles = "")
    {
        // The old builder goes before the components under its root, and the new one starts on an
        // emptied root. A test can therefore build twice, as the output test does, without finding
        // jacks of the first build.
        mStoreBuilder.reset();
        mRoot->DeleteAllChildren();
        mStoreBuilder = std::make_unique<UiTest::ParamStoreBuilder>(mStore, mRoot.get(), &mPresets);
        // The styles element is written only when a test passes styles; otherwise the description
        // has none at all.
        const std::string text = Description(jacks, "", styles.empty() ? "" : "<predefined-styles>" + styles + "</predefined-styles>");
        return mStoreBuilder->BuildUI(mFolder.Write("Test_gui.xml", text), "", "", false, nullptr);
    }
};

TEST_F(CableJacksTest, InputsReadTheirParameterAndIndicesFromTheElementOrItsStyle)
{
    ASSERT_TRUE(BuildJacks(R"(<cableinput title="plain" param="In A"/>)"
                           R"(<cableinput title="given" param="In B" none-index="x" bypass-index="2"/>)"
                           R"(<cableinput title="styled" param="In C" predefined-style="jack"/>)",
                           R"(<predefined-style title="jack" x="0" y="0" w="10" h="10" none-index="1" out-target="Osc"/>)"))
        << LastError();
    const auto* plain = Find<CableInput>("plain");
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->GetParamId(), kInA);
    // An index that is not given reads -1, which keeps it apart from 0, a real index and also what
    // unreadable text gives.
    EXPECT_EQ(plain->GetNoneIndex(), -1);
    EXPECT_EQ(plain->GetBypassIndex(), -1);
    EXPECT_EQ(Find<CableInput>("given")->GetNoneIndex(), 0) << "text that is no number reads 0";
    EXPECT_EQ(Find<CableInput>("given")->GetBypassIndex(), 2);
    EXPECT_EQ(Find<CableInput>("styled")->GetNoneIndex(), 1);
}

TEST_F(CableJacksTest, OutputsNeedTheirOwnTarget)
{
    ASSERT_TRUE(BuildJacks(R"(<cableoutput title="out" out-target="Osc" cable-color="ff20a0e0"/>)"
                           R"(<cableoutput title="clear" out-target="Lfo"/>)"))
        << LastError();
    EXPECT_EQ(Find<CableOutput>("out")->GetOutTarget(), "Osc");
    EXPECT_EQ(Find<CableOutput>("out")->GetCableColour(), 0xff20a0e0u);
    EXPECT_EQ(Find<CableOutput>("clear")->GetCableColour(), 0u);
    EXPECT_FALSE(BuildJacks(R"(<cableoutput title="styled" predefined-style="jack"/>)",
                            R"(<predefined-style title="jack" x="0" y="0" w="10" h="10" out-target="Osc"/>)"))
        << "a target in a style is not the jack's";
    EXPECT_NE(LastError().find("Attribute (out-target) required not defined"), std::string::npos) << LastError();
}

TEST_F(CableJacksTest, StackableJacksCountTheirCables)
{
    // The first output has no stack-max and takes one cable; the second gives it as an expression,
    // so 2*2 makes room for four.
    ASSERT_TRUE(BuildJacks(R"(<stackable_cableoutput title="one" out-target="Osc"/>)"
                           R"(<stackable_cableoutput title="four" out-target="Lfo" stack-max="2*2"/>)"
                           R"(<stackable_cableinput title="in" highlight-color="ff00ff00">)"
                           R"(<multiple_params param="In A"/><multiple_params param="In B"/></stackable_cableinput>)"))
        << LastError();
    auto* one = Find<StackableCableOutput>("one");
    EXPECT_TRUE(one->CanAddCable());
    // AddCable returns the new cable's position, which is the count before adding: 0 for the
    // first, and 0 to 3 over the four calls below.
    EXPECT_EQ(one->AddCable(), 0);
    EXPECT_FALSE(one->CanAddCable());
    one->RemoveCable();
    EXPECT_TRUE(one->CanAddCable());
    one->RemoveCable();
    EXPECT_EQ(one->GetNbCables(), 0) << "never below zero";
    auto* four = Find<StackableCableOutput>("four");
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(four->AddCable(), k);
    EXPECT_FALSE(four->CanAddCable());
    auto* in = Find<StackableCableInput>("in");
    EXPECT_EQ(in->GetParamId(), kInA);
    EXPECT_EQ(in->GetSecondParamId(), kInB);
    EXPECT_EQ(in->GetHighlightColour(), 0xff00ff00u);
    EXPECT_TRUE(in->CanAddCable());
    EXPECT_EQ(in->AddCable(), 0);
    EXPECT_FALSE(in->CanAddCable());
    EXPECT_EQ(in->GetNbCables(), 1);
    // No highlight-color was given for this jack, so this is the default.
    EXPECT_EQ(one->GetHighlightColour(), 0x9900FF29u);
}

TEST_F(CableJacksTest, TheHighlightSlotReadsHexadecimalColours)
{
    struct Case
    {
        const char* text;
        std::uint32_t colour;
    };
    // Leading blanks and a 0x prefix are accepted. Text without hex digits gives the fallback
    // 0x00FFFFFF, as do 21 digits, too many for 64 bits; nine digits exceed 32 bits yet still give
    // ffffffff.
    for (const Case c : {Case{"ff00ff00", 0xff00ff00u}, Case{"0x80ff0000", 0x80ff0000u}, Case{"  12", 0x12u},
                         Case{"", 0x00FFFFFFu}, Case{"zz", 0x00FFFFFFu}, Case{"1ffffffff", 0xffffffffu},
                         Case{"fffffffffffffffffffff", 0x00FFFFFFu}})
        EXPECT_EQ(IStackableCableIO::ParseSlotColour(c.text), c.colour) << c.text;
    ASSERT_TRUE(BuildJacks(R"(<stackable_cableoutput title="one" out-target="Osc"/>)"));
    DUI::SignalInfo info;
    ASSERT_TRUE(Find("one")->GetSlot("SetHighlightColor", info));
    // The any_cast must name the slot's exact function type, since boost throws bad_any_cast on
    // any other signature.
    boost::any_cast<std::function<void(const std::string&)>>(info.mValue)("ff0000ff");
    EXPECT_EQ(Find<StackableCableOutput>("one")->GetHighlightColour(), 0xff0000ffu);
}

// A 30 x 20 jack: the ring's box is (15 - 6.67, 10 - 6.67, 13.33, 13.33), stroked 1.6 wide (2.4
// in the strong form); not highlighted, nothing of the jack shows.
TEST_F(CableJacksTest, AHighlightedStackableJackDrawsItsRingInsteadOfItsLook)
{
    StackableCableOutput jack("j", "Osc", 0, 1);
    jack.setBounds(0, 0, 30, 20);
    jack.SetHighlightColour(0xffff0000u);
    // Each call paints into a new image and captures the jack by reference, so a render shows the
    // jack's state at that moment.
    const auto render = [&] {
        return UiTest::RenderWith(30, 20, [&](juce::Graphics& g) { jack.paintEntireComponent(g, false); });
    };
    EXPECT_EQ(render().getPixelAt(15, 10).getAlpha(), 0);
    EXPECT_EQ(render().getPixelAt(8, 10).getAlpha(), 0);
    jack.SetJackHighlighted(true);
    const juce::Image ring = render();
    // The box's left edge is at 8.33, and a 1.6 stroke centred there covers 7.53 to 9.13, so pixel
    // 8 lies wholly inside it. Pixel 15 is the centre and pixel 2 is outside the ring.
    EXPECT_GT(ring.getPixelAt(8, 10).getRed(), 150) << "on the ring's left edge";
    EXPECT_EQ(ring.getPixelAt(15, 10).getAlpha(), 0) << "its centre is open";
    EXPECT_EQ(ring.getPixelAt(2, 10).getAlpha(), 0);
    jack.SetHighlightStrong(true);
    const juce::Image strong = render();
    // The highlight colour is pure red with no green, so green in this pixel can only come from
    // the lightening.
    EXPECT_GT(strong.getPixelAt(8, 10).getGreen(), 60) << "lighter toward white";
}

} // namespace
