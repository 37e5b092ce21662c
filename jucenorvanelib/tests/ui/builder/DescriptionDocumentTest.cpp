#include "DeclarativeUI/Builder/DescriptionDocument.h"

#include <gtest/gtest.h>

#include <juce_core/juce_core.h>

#include <memory>
#include <string>

namespace {

using namespace Norvane::JuceNorvaneLib::DeclarativeUI;

std::string AttributeOfRoot(const DescriptionDocument& document, const char* name)
{
    const auto* attribute = document.Root().first_attribute(name);
    return attribute == nullptr ? std::string() : std::string(attribute->value(), attribute->value_size());
}

// A second instance's editor, built from the same root file while the first keeps its document
// (for its pages still to be made), holds the same parsed document; once the last holder lets go
// the document goes, and the next reading parses the file again.
TEST(DescriptionDocumentTest, AFileHeldByOneBuilderIsTheSameDocumentForTheNextAndGoesWithTheLast)
{
    const juce::TemporaryFile temporary(".xml");
    ASSERT_TRUE(temporary.getFile().replaceWithText(R"(<rootnode name="one"><page/></rootnode>)"));
    const std::string path = temporary.getFile().getFullPathName().toStdString();

    std::shared_ptr<const DescriptionDocument> first = DescriptionDocument::TryShare(path);
    ASSERT_NE(first, nullptr);
    std::shared_ptr<const DescriptionDocument> second = DescriptionDocument::TryShare(path);
    EXPECT_EQ(second.get(), first.get());
    EXPECT_EQ(AttributeOfRoot(*second, "name"), "one");

    const std::weak_ptr<const DescriptionDocument> watched = first;
    first.reset();
    EXPECT_FALSE(watched.expired()) << "a builder still holds it";
    second.reset();
    EXPECT_TRUE(watched.expired()) << "nothing keeps a document no builder holds";
    EXPECT_EQ(AttributeOfRoot(*DescriptionDocument::TryShare(path), "name"), "one");
}

// A file edited on disk while a document of it is held is read anew, of the same size too; the
// document held keeps its own text.
TEST(DescriptionDocumentTest, AFileChangedOnDiskIsParsedAnewWhileTheEarlierDocumentLives)
{
    const juce::TemporaryFile temporary(".xml");
    ASSERT_TRUE(temporary.getFile().replaceWithText(R"(<rootnode name="one"/>)"));
    const std::string path = temporary.getFile().getFullPathName().toStdString();
    const std::shared_ptr<const DescriptionDocument> before = DescriptionDocument::TryShare(path);
    ASSERT_NE(before, nullptr);

    ASSERT_TRUE(temporary.getFile().replaceWithText(R"(<rootnode name="two"/>)"));
    const std::shared_ptr<const DescriptionDocument> after = DescriptionDocument::TryShare(path);
    ASSERT_NE(after, nullptr);
    EXPECT_NE(after.get(), before.get());
    EXPECT_EQ(AttributeOfRoot(*after, "name"), "two");
    EXPECT_EQ(AttributeOfRoot(*before, "name"), "one");

    ASSERT_TRUE(temporary.getFile().replaceWithText("<!-- no element -->"));
    EXPECT_EQ(DescriptionDocument::TryShare(path), nullptr);
    EXPECT_EQ(DescriptionDocument::TryShare(path + ".missing"), nullptr);
}

} // namespace
