/*
 * Checks that a factory registry keeps the first builder given for a key, and that the shared
 * table of adapter builders holds just the pairs of connectable kinds.
 */
#include "DeclarativeUI/AdapterBuilders.h"
#include "DeclarativeUI/FactoryRegistry.h"
#include "DeclarativeUI/NameHash.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <string_view>

namespace {

using namespace Norvane::JuceNorvaneLib::DeclarativeUI;

TEST(FactoryRegistryTest, FirstRegistrationStaysAndTextKeysAreFoundThroughViews)
{
    // The transparent std::equal_to<> can compare a std::string key with a std::string_view
    // without a temporary string.
    FactoryRegistry<std::string, std::function<int()>, NameHash, std::equal_to<>> tags;
    EXPECT_TRUE(tags.Register("button", [] { return 1; }));
    EXPECT_FALSE(tags.Register("button", [] { return 2; }));
    EXPECT_TRUE(tags.Register("Button", [] { return 3; }));

    const std::string_view name = "button";
    ASSERT_NE(tags.Find(name), nullptr);
    EXPECT_EQ((*tags.Find(name))(), 1);
    EXPECT_EQ((*tags.Find(std::string_view("Button")))(), 3);
    EXPECT_EQ(tags.Find(std::string_view("slider")), nullptr);
    EXPECT_EQ(tags.Size(), 2u);
}

TEST(FactoryRegistryTest, AdapterBuildersCoverEveryConnectablePairAndNoOther)
{
    const auto& builders = AdapterBuilders::Get();
    EXPECT_EQ(builders.Size(), 169u);
    // The count alone would miss a wrong pair standing in for a right one, so both halves of each
    // key are checked too.
    builders.ForEach([](const AdapterBuilders::Key& key, const AdapterBuilders::Builder& builder) {
        EXPECT_TRUE(IsConnectable(key.first) && IsConnectable(key.second));
        EXPECT_NE(builder, nullptr);
    });
    EXPECT_EQ(builders.Find(AdapterBuilders::Key{e_void_bytes, e_void_int}), nullptr);
}

} // namespace
