#include "DeclarativeUI/Builder/BuilderConstants.h"
#include "DeclarativeUI/Builder/PlaceholderGui.h"
#include "DeclarativeUI/Builder/ScaleTable.h"

#include <rapidxml/rapidxml.hpp>

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace Norvane::JuceNorvaneLib::DeclarativeUI;

TEST(BuilderStaticDataTest, ScalesWeighTheirMembersAboveTheRest)
{
    ASSERT_EQ(GetScales().size(), 29u);
    EXPECT_EQ(GetScales().front().mName, "Chromatic");
    EXPECT_EQ(GetScales().back().mName, "Swinggity");
    for (const Scale& scale : GetScales())
    {
        EXPECT_EQ(FindScale(scale.mName), &scale);
        EXPECT_EQ(scale.mWeights[0], 6) << scale.mName;
        EXPECT_TRUE(scale.mMask & 1) << scale.mName;
        for (int pitch = 0; pitch < 12; ++pitch)
        {
            // Members weigh 2 to 6 (a few scales also lean on a pitch outside them).
            if ((scale.mMask >> pitch) & 1)
            {
                EXPECT_GE(scale.mWeights[pitch], 2) << scale.mName << " " << pitch;
            }
            EXPECT_LE(scale.mWeights[pitch], 6) << scale.mName << " " << pitch;
        }
    }
    const Scale* fifth = FindScale("Fifth");
    ASSERT_NE(fifth, nullptr);
    EXPECT_EQ(fifth->mMask, 0x081);
    EXPECT_EQ(fifth->mWeights[7], 6);
    for (const char* name : {"Phrygian", "Acid Trap Style", "All About The Bass"})
        EXPECT_EQ(FindScale(name)->mMask, 0x5AB) << name;
    EXPECT_NE(FindScale("Phrygian")->mWeights, FindScale("Acid Trap Style")->mWeights);
    EXPECT_EQ(FindScale("major"), nullptr);
    EXPECT_EQ(kNoteNames[11], "B");
}

TEST(BuilderStaticDataTest, ThePlaceholderDescription)
{
    std::string text = PlaceholderGui::NoWidgetDescription();
    rapidxml::xml_document<> document;
    document.parse<0>(text.data());
    const rapidxml::xml_node<>* root = document.first_node("components");
    ASSERT_NE(root, nullptr);
    const rapidxml::xml_node<>* message = root->first_node("smartcomponent");
    ASSERT_NE(message, nullptr);
    EXPECT_STREQ(message->first_attribute("title")->value(), "message");
    EXPECT_STREQ(message->first_attribute("text")->value(), "No widget to show");
    const rapidxml::xml_node<>* background = message->next_sibling("smartcomponent");
    ASSERT_NE(background, nullptr);
    EXPECT_STREQ(background->first_attribute("hide")->value(), "1");

    EXPECT_EQ(BuilderConstants::kRootViewName, "View Component");
    EXPECT_EQ(BuilderConstants::kSkinsFolder, "gui_xml/skins/");
}

} // namespace
