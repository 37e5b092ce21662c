/*
 * Checks a map from attribute names to typed getters, setters, defaults and flags, using small
 * holder classes. A holder builds its map once, in a function-local static, and returns it by
 * reference; a derived map starts from its parent's map and then adds or redefines entries. The
 * tests look an entry up by name and pass the object to its getter or setter, since the map
 * belongs to the class and holds no object. Counters in Base tell setter calls apart from change
 * announcements, which shows the writes that were skipped.
 */
#include "DeclarativeUI/AttributesMap.h"

#include "AllocationCounter.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <typeinfo>

using Norvane::JuceNorvaneLib::DeclarativeUI::AttributesHolder;
using Norvane::JuceNorvaneLib::DeclarativeUI::AttributesMap;
using Norvane::JuceNorvaneLib::DeclarativeUI::AttributeType;
using Norvane::JuceNorvaneLib::DeclarativeUI::AttributeValue;

namespace {

// A part object with its own map, as a drawable's fill is inside a composite.
class Part : public AttributesHolder
{
public:
    const AttributesMap& GetAttributesMap() const override { return Part::BuildMap(); }

    // Static and called by its qualified name, so WidePart gets the map of Part itself as its
    // starting point; the virtual GetAttributesMap would lead back to the derived map that is
    // still being built.
    static const AttributesMap& BuildMap()
    {
        static const AttributesMap map = [] {
            AttributesMap built("part");
            built.DefReadWrite("width", &Part::mWidth, 1.0f);
            return built;
        }();
        return map;
    }

    float mWidth = 1.0f;
};

// A part of a derived kind answers the forwarding entries with its own map.
class WidePart : public Part
{
public:
    const AttributesMap& GetAttributesMap() const override
    {
        static const AttributesMap map = [] {
            AttributesMap built("wide-part", Part::BuildMap());
            // The accessors work in doubled units: writing 8 stores 4 in mWidth, and reading gives
            // 8 again.
            built.Def<WidePart>(
                "width", [](const WidePart& part) { return part.mWidth * 2.0f; },
                [](WidePart& part, float width) { part.mWidth = width / 2.0f; }, 2.0f);
            return built;
        }();
        return map;
    }
};

class Base : public AttributesHolder
{
public:
    const AttributesMap& GetAttributesMap() const override { return Base::BuildMap(); }

    int GetCount() const { return mCount; }
    // Counts a call even when the value stays the same, so an unchanged counter proves that the
    // setter was not run.
    void SetCount(int count)
    {
        mCount = count;
        ++mSetterCalls;
    }
    const std::string& GetLabel() const { return mLabel; }

    int mCount = 0;
    std::string mLabel;
    juce::Colour mColour;
    bool mFlag = false;
    int mSetterCalls = 0;
    int mChanges = 0;
    Part mPart;

    // DefReadWrite announces changed values here.
    void AttributeChanged() { ++mChanges; }

    static const AttributesMap& BuildMap()
    {
        static const AttributesMap map = [] {
            AttributesMap built("base");
            // The temporary Part is needed just to reach its map. That map is a static, so the
            // reference outlives the object. Its entries get the prefix here: "width" becomes
            // "part-width".
            built.DefSubMap("part-", &Base::mPart, Part().GetAttributesMap())
                .Def<Base>("count", &Base::GetCount, &Base::SetCount, 0)
                .Def<Base>(
                    "label", &Base::GetLabel, [](Base& b, const std::string& text) { b.mLabel = text; },
                    std::string())
                .DefReadWrite("colour", &Base::mColour, juce::Colour())
                .DefReadWrite("flag", &Base::mFlag, false)
                .DefConstant("kind", "base");
            return built;
        }();
        return map;
    }
};

class Derived : public Base
{
public:
    const AttributesMap& GetAttributesMap() const override
    {
        static const AttributesMap map = [] {
            AttributesMap built("derived", Base::BuildMap());
            // Replaces the inherited entry wholly: own getter, setter, default and flags.
            built.Def<Derived>(
                "count", [](const Derived& d) { return d.mCount * 10; }, [](Derived& d, int v) { d.mCount = v / 10; },
                5, AttributesMap::NoCopy);
            // Derived is no juce::Component, yet the definition is accepted: the cast to the
            // component happens when an accessor is called, and fails there with std::bad_cast.
            built.Def<juce::Component>("visible", &juce::Component::isVisible, &juce::Component::setVisible, true);
            return built;
        }();
        return map;
    }
};

// An unrelated holder whose map shares some names.
class Other : public AttributesHolder
{
public:
    const AttributesMap& GetAttributesMap() const override
    {
        static const AttributesMap map = [] {
            AttributesMap built("other");
            built.DefReadWrite("flag", &Other::mFlag, false)
                .DefReadWrite("label", &Other::mLabel, std::string())
                .DefReadWrite("count", &Other::mCount, 0.0f); // same name, other type
            return built;
        }();
        return map;
    }

    bool mFlag = true;
    std::string mLabel = "other";
    float mCount = 3.0f;
};

TEST(AttributesMapTest, EntriesReadAndWriteThroughTheirAccessors)
{
    Base object;
    const AttributesMap& map = object.GetAttributesMap();
    EXPECT_EQ(map.GetName(), "base");
    EXPECT_EQ(map.GetAttributeAccessor("count").type, AttributeType::Int);
    EXPECT_EQ(map.GetAttributeAccessor("part-width").type, AttributeType::Double);
    EXPECT_EQ(map.GetAttributeAccessor("colour").type, AttributeType::Colour);

    map.GetAttributeAccessor("count").setter(object, 7);
    EXPECT_EQ(object.mCount, 7);
    EXPECT_EQ(static_cast<int>(map.GetAttributeAccessor("count").getter(object)), 7);

    // A wrong kind throws before the object is touched.
    EXPECT_THROW(map.GetAttributeAccessor("count").setter(object, "8"), std::invalid_argument);
    // The one call is the write of 7 above; the rejected text has not reached SetCount.
    EXPECT_EQ(object.mSetterCalls, 1);

    object.mLabel = "hello";
    const AttributeValue label = map.GetAttributeAccessor("label").getter(object);
    EXPECT_EQ(label.GetKind(), AttributeValue::Kind::StringReference);
    // Equal addresses show that the value refers to the member and holds no copy, which works
    // because GetLabel returns a reference. Such a value is valid only while the object lives.
    EXPECT_EQ(&static_cast<const std::string&>(label), &object.mLabel);

    // Sub-map entries act on the member, never on the holder.
    map.GetAttributeAccessor("part-width").setter(object, 4.5);
    EXPECT_EQ(object.mPart.mWidth, 4.5f);

    try
    {
        map.GetAttributeAccessor("nonexistent");
        FAIL();
    }
    catch (const std::out_of_range& error)
    {
        EXPECT_STREQ(error.what(), "attribute nonexistent not found.");
    }
    EXPECT_EQ(map.Find("nonexistent"), nullptr);
    EXPECT_EQ(map.Find("Count"), nullptr); // exact case
}

TEST(AttributesMapTest, ReadWriteEntriesAnnounceOnlyChanges)
{
    Base object;
    const AttributesMap& map = object.GetAttributesMap();
    map.GetAttributeAccessor("flag").setter(object, false);
    EXPECT_EQ(object.mChanges, 0);
    // A whole number is accepted for a bool entry: 1 becomes true. The flag was false, so this is
    // the first change counted.
    map.GetAttributeAccessor("flag").setter(object, 1);
    EXPECT_TRUE(object.mFlag);
    EXPECT_EQ(object.mChanges, 1);
    // The first write replaces the default colour and raises the count from 1 to 2; the second
    // finds an equal colour and adds nothing.
    map.GetAttributeAccessor("colour").setter(object, juce::Colour(0xFF102030));
    map.GetAttributeAccessor("colour").setter(object, juce::Colour(0xFF102030));
    EXPECT_EQ(object.mChanges, 2);
}

TEST(AttributesMapTest, ConstantsAreReadOnlyAndNeverCopied)
{
    Base object;
    const AttributesMap::Attribute& kind = object.GetAttributesMap().GetAttributeAccessor("kind");
    EXPECT_EQ(kind.flags, AttributesMap::ReadOnly | AttributesMap::NoCopy);
    EXPECT_EQ(kind.type, AttributeType::String);
    // A constant's setter ignores what it is given: a number for a text entry neither throws nor
    // alters the value.
    kind.setter(object, 12);
    EXPECT_EQ(static_cast<std::string_view>(kind.getter(object)), "base");
}

TEST(AttributesMapTest, RedefinitionReplacesTheInheritedEntryAndSubMapsAskTheMembersOwnMap)
{
    Derived object;
    const AttributesMap& map = object.GetAttributesMap();
    const AttributesMap::Attribute& count = map.GetAttributeAccessor("count");
    EXPECT_EQ(count.flags, AttributesMap::NoCopy);
    EXPECT_EQ(static_cast<int>(count.defaultValue), 5);
    // 70 / 10 stores 7, and reading multiplies it back to 70. The zero setter count below shows
    // that the inherited SetCount is not used.
    count.setter(object, 70);
    EXPECT_EQ(object.mCount, 7);
    EXPECT_EQ(object.mSetterCalls, 0);
    EXPECT_EQ(static_cast<int>(count.getter(object)), 70);
    // The base map keeps its own entry.
    EXPECT_EQ(Base::BuildMap().GetAttributeAccessor("count").flags, 0u);

    // A juce::Component member on a holder that is not a component.
    EXPECT_THROW(map.GetAttributeAccessor("visible").getter(object), std::bad_cast);
}

TEST(AttributesMapTest, SubMapEntriesForwardToADerivedMembersMap)
{
    class Holder : public AttributesHolder
    {
    public:
        const AttributesMap& GetAttributesMap() const override
        {
            static const AttributesMap map = [] {
                AttributesMap built("holder");
                // The entries are taken from Part's map although the member is a WidePart, so
                // forwarding has to ask the member for its own map at the time of the call. Part's
                // own entry would store 8 below, not 4.
                built.DefSubMap("p-", &Holder::mPart, Part().GetAttributesMap());
                return built;
            }();
            return map;
        }
        WidePart mPart;
    };
    Holder object;
    object.GetAttributesMap().GetAttributeAccessor("p-width").setter(object, 8.0);
    EXPECT_EQ(object.mPart.mWidth, 4.0f);
}

TEST(AttributesMapTest, CopyBetweenMapsCopiesSharedNamesOfTheSameTypeAndSkipsEqualValues)
{
    Base target;
    Other source;
    target.mCount = 1;
    target.CopyAttributesFrom(source);
    EXPECT_TRUE(target.mFlag);
    EXPECT_EQ(target.mLabel, "other");
    EXPECT_EQ(target.mCount, 1); // a float "count" does not go into an int "count"
    // Only the flag is counted: the label also changed, but its setter is a lambda that assigns
    // mLabel without calling AttributeChanged.
    EXPECT_EQ(target.mChanges, 1);

    // Same map: everything without NoCopy, and no setter for values already equal.
    Base copy;
    // Made equal to the target's count beforehand, so the copy has nothing to write there and
    // SetCount must not run.
    copy.mCount = 1;
    target.mPart.mWidth = 9.0f;
    copy.CopyAttributesFrom(target);
    EXPECT_EQ(copy.mLabel, "other");
    EXPECT_EQ(copy.mPart.mWidth, 9.0f);
    EXPECT_EQ(copy.mSetterCalls, 0);
}

#ifndef TARSEL_WITHOUT_ALLOCATION_COUNTER
TEST(AttributesMapTest, LookupByViewAllocatesNothing)
{
    Base object;
    const AttributesMap& map = object.GetAttributesMap();
    const std::string_view names[] = {"count", "part-width", "missing-name-long-enough-to-not-fit-sso"};
    // Starts after the map is built and the names are set up, so the allocations of that first
    // build are not counted. The long third name would need heap memory if the lookup made a
    // std::string of it.
    TestSupport::AllocationCounter counter;
    int found = 0;
    for (std::string_view name : names)
        found += map.Find(name) != nullptr;
    EXPECT_EQ(counter.Count(), 0u);
    EXPECT_EQ(found, 2);
}
#endif

} // namespace
