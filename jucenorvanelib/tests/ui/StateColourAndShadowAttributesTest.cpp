// A view's shadow record in its attribute map, and the colours of curves that follow their widget's
// state.

#include "Description/AttributesHolder.h"
#include "Description/AttributesMap.h"
#include "DeclarativeUI/SmartComponent.h"
#include "Graphics/ShadowEffect.h"
#include "Graphics/StateColour.h"
#include "TestSharedContext.h"

#include "CException.h"

#include <gtest/gtest.h>

#include <string>

using namespace Norvane::JuceNorvaneLib;
using DeclarativeUI::AttributesMap;
using DeclarativeUI::AttributeValue;
using Graphics::ShadowEffect;
using Graphics::StateColour;

namespace {

// A minimal attribute owner with one shadow, used to exercise the map entries without a real
// widget. Reads and writes go through the accessors, and the tests compare them with the public
// member.
class ShadowedView : public DeclarativeUI::AttributesHolder
{
public:
    const AttributesMap& GetAttributesMap() const override
    {
        // Built once and shared by every ShadowedView. This works because the entries are bound to
        // a pointer to member, not to an object; the view is passed in at each access.
        static const AttributesMap map = [] {
            AttributesMap built("shadowed");
            ShadowEffect::AddAttributesToMapImpl(built, &ShadowedView::mCapShadow, "cap-");
            return built;
        }();
        return map;
    }
    // Counts the notifications that follow writes through the map. Assigning mCapShadow directly
    // does not come through here.
    void AttributeChanged() { ++mChanges; }

    ShadowEffect mCapShadow;
    int mChanges = 0;
};

// Reads by attribute name through the map's getter, so the result is the attribute's form of the
// value: the offset comes back as text, not as a point.
AttributeValue Get(const ShadowedView& view, const std::string& name)
{
    return view.GetAttributesMap().GetAttributeAccessor(name).getter(view);
}

void Set(ShadowedView& view, const std::string& name, const AttributeValue& value)
{
    view.GetAttributesMap().GetAttributeAccessor(name).setter(view, value);
}

TEST(ShadowAttributesTest, TheFourEntriesReadAndWriteTheMemberUnderThePrefix)
{
    ShadowedView view;
    const AttributesMap& map = view.GetAttributesMap();
    for (const char* name : {"cap-shadow", "cap-shadow-color", "cap-shadow-radius", "cap-shadow-offset"})
        EXPECT_NE(map.Find(name), nullptr) << name;
    EXPECT_EQ(map.Find("shadow"), nullptr) << "only under the prefix";
    // The default is opaque black; the first byte of the colour is alpha.
    EXPECT_EQ(static_cast<juce::Colour>(map.GetAttributeAccessor("cap-shadow-color").defaultValue),
              juce::Colour(0xff000000));

    Set(view, "cap-shadow", false);
    Set(view, "cap-shadow-color", juce::Colour(0x80ff0000));
    Set(view, "cap-shadow-radius", 6.5f);
    // Each field is evaluated before it is stored: 3*2 gives 6, and -1.9 is cut towards zero to
    // -1, where rounding down would give -2.
    Set(view, "cap-shadow-offset", std::string("3*2, -1.9"));
    EXPECT_FALSE(view.mCapShadow.enabled);
    EXPECT_EQ(view.mCapShadow.colour, juce::Colour(0x80ff0000));
    EXPECT_FLOAT_EQ(view.mCapShadow.radius, 6.5f);
    EXPECT_EQ(view.mCapShadow.offset, juce::Point<int>(6, -1)) << "expressions, truncated";
    // The text is rebuilt from the stored integers, so the expressions and the space are gone.
    EXPECT_EQ(static_cast<const std::string&>(Get(view, "cap-shadow-offset")), "6,-1");
    // One notification for each of the four Set calls above; reading adds none. The check has to
    // stay ahead of the next write.
    EXPECT_EQ(view.mChanges, 4) << "every write repaints the view";

    Set(view, "cap-shadow-offset", std::string());
    EXPECT_EQ(view.mCapShadow.offset, juce::Point<int>()) << "an empty text is no offset";
}

TEST(ShadowAttributesTest, AnOffsetThatIsNotTwoFieldsIsRefusedAndKeepsTheOldOne)
{
    ShadowedView view;
    view.mCapShadow.offset = {2, 3};
    // One field too few and one too many, so both sides of the two-field rule are covered.
    for (const std::string text : {"4", "1,2,3"})
    {
        SCOPED_TRACE(text);
        try
        {
            Set(view, "cap-shadow-offset", text);
            // Reached only when the setter does not throw; it fails the test but lets the loop go
            // on to the next text.
            ADD_FAILURE() << "accepted";
        }
        catch (const Norvane::CException& e)
        {
            EXPECT_NE(std::string(e.what()).find("wrong offset declaration, expecting \"x,y\", but using \"" + text),
                      std::string::npos)
                << e.what();
        }
        // The refusal must come before anything is stored, so not even the first field of "1,2,3"
        // may reach the member.
        EXPECT_EQ(view.mCapShadow.offset, juce::Point<int>(2, 3));
    }
}

TEST(StateColourTest, TheOwnersStateChoosesTheColourAndMissingVariantsFallBack)
{
    rapidxml::xml_document<> document;
    // rapidxml parses in place: it writes into this buffer and its nodes point into it. The text
    // must therefore be a writable array and stay alive as long as the nodes are used.
    char text[] = "<w curve-color=\"FF0000FF\" hover-curve-color=\"FF00FF00\" disable-curve-color=\"FF808080\"/>"
                  "<bare curve-color=\"FF0000FF\"/>";
    document.parse<0>(text);
    Testing::TestSharedContext shared;
    DeclarativeUI::SmartComponent owner("owner");

    StateColour full;
    // The owner is handed over here and Current() takes no arguments, so the colour looks up the
    // owner's state at each call. The owner has to outlive the colours that follow it.
    StateColour::InitFromXML(full, "curve-color", document.first_node("w"), nullptr, shared, &owner);
    StateColour bare;
    bare.hover = juce::Colours::white; // a variant the node does not declare is dropped
    StateColour::InitFromXML(bare, "curve-color", document.first_node("bare"), nullptr, shared, &owner);
    EXPECT_FALSE(bare.hover.has_value());

    struct Case
    {
        const char* state;
        bool enabled;
        bool hovered;
        juce::Colour full;
    };
    // The last case sets both conditions at once to fix the order: disabled is tested ahead of
    // hovered, giving grey and not green.
    for (const Case c : {Case{"normal", true, false, juce::Colour(0xFF0000FF)},
                         Case{"hovered", true, true, juce::Colour(0xFF00FF00)},
                         Case{"disabled", false, false, juce::Colour(0xFF808080)},
                         Case{"disabled wins over hovered", false, true, juce::Colour(0xFF808080)}})
    {
        SCOPED_TRACE(c.state);
        owner.setEnabled(c.enabled);
        // Forces the hover state, so no mouse position is needed.
        owner.SetForcedHover(c.hovered);
        EXPECT_EQ(full.Current(), c.full);
        // With only the normal colour declared, every state falls back to the same blue.
        EXPECT_EQ(bare.Current(), juce::Colour(0xFF0000FF));
    }

    StateColour kept;
    kept.normal = juce::Colours::red;
    // The node has curve-color but no other-color, so nothing is read for the normal colour and
    // the red set beforehand must survive. Callers can thus put a default in place before the
    // call.
    StateColour::InitFromXML(kept, "other-color", document.first_node("w"), nullptr, shared, &owner);
    EXPECT_EQ(kept.normal, juce::Colours::red) << "an absent attribute keeps the normal colour";
}

} // namespace
