/*
 * Checks that the press action of the accessibility handler reaches its component as a Return key
 * press, with the same effect as the keyboard. ClickableComponent records what arrives and builds
 * the plain handler, while SliderHandler passes a different role to the same base. A handler
 * refers to its component, so the tests keep handlers as locals that go before the fixture's
 * component does.
 */
#include "DeclarativeUI/SmartComponentAH.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using Norvane::JuceNorvaneLib::DeclarativeUI::SmartComponentAH;

namespace {

// A widget that, like the smart components, treats Return as a click and counts both.
class ClickableComponent : public juce::Component
{
public:
    bool keyPressed(const juce::KeyPress& key) override
    {
        mKeys.push_back(key);
        // Other keys are recorded but left unconsumed, so mKeys reveals a wrong key that mClicks
        // alone would miss.
        if (key.getKeyCode() != 13)
            return false;
        ++mClicks;
        return true;
    }

    // The widget's factory, as the toolkit calls it.
    std::unique_ptr<juce::AccessibilityHandler> MakeHandler() { return createAccessibilityHandler(); }

    std::vector<juce::KeyPress> mKeys;
    int mClicks = 0;

protected:
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override
    {
        return std::make_unique<SmartComponentAH>(*this);
    }
};

// A widget kind with its own role.
class SliderHandler final : public SmartComponentAH
{
public:
    explicit SliderHandler(juce::Component& component) : SmartComponentAH(component, juce::AccessibilityRole::slider) {}
};

class SmartComponentAHTest : public ::testing::Test
{
protected:
    // Declared before the component, so JUCE is initialised before it is built and shut down only
    // after it is destroyed.
    juce::ScopedJuceInitialiser_GUI mJuce;
    ClickableComponent mComponent;
};

} // namespace

TEST_F(SmartComponentAHTest, APlainWidgetHasNoRoleAndOnlyThePressAction)
{
    const auto handler = mComponent.MakeHandler();
    ASSERT_NE(dynamic_cast<SmartComponentAH*>(handler.get()), nullptr);
    EXPECT_EQ(handler->getRole(), juce::AccessibilityRole::unspecified);
    EXPECT_EQ(&handler->getComponent(), &mComponent);

    const juce::AccessibilityActions& actions = handler->getActions();
    EXPECT_TRUE(actions.contains(juce::AccessibilityActionType::press));
    for (auto other : {juce::AccessibilityActionType::toggle, juce::AccessibilityActionType::focus,
                       juce::AccessibilityActionType::showMenu})
    {
        EXPECT_FALSE(actions.contains(other));
        // invoke returns false for an action without an entry; the empty key list checked after
        // the loop shows that none of these attempts was turned into a key press.
        EXPECT_FALSE(actions.invoke(other));
    }
    EXPECT_TRUE(mComponent.mKeys.empty());

    // No value, text, table or cell side.
    EXPECT_EQ(handler->getValueInterface(), nullptr);
    EXPECT_EQ(handler->getTextInterface(), nullptr);
    EXPECT_EQ(handler->getTableInterface(), nullptr);
    EXPECT_EQ(handler->getCellInterface(), nullptr);
}

TEST_F(SmartComponentAHTest, PressIsTheReturnKeyAndSoAClick)
{
    // A second component pressed directly gives the reference for the key and the click count.
    ClickableComponent keyboardUser;
    keyboardUser.keyPressed(juce::KeyPress(13));

    const auto handler = mComponent.MakeHandler();
    EXPECT_TRUE(handler->getActions().invoke(juce::AccessibilityActionType::press));
    ASSERT_EQ(mComponent.mKeys.size(), 1u);
    EXPECT_EQ(mComponent.mKeys[0], keyboardUser.mKeys[0]);
    EXPECT_EQ(mComponent.mKeys[0].getKeyCode(), 13);
    EXPECT_FALSE(mComponent.mKeys[0].getModifiers().isAnyModifierKeyDown());
    // KeyPress equality accepts a text character of 0 on either side as a match, so the comparison
    // above does not settle the character.
    EXPECT_EQ(mComponent.mKeys[0].getTextCharacter(), 0);
    EXPECT_EQ(mComponent.mClicks, keyboardUser.mClicks);

    handler->getActions().invoke(juce::AccessibilityActionType::press);
    EXPECT_EQ(mComponent.mClicks, 2);
}

TEST_F(SmartComponentAHTest, AWidgetKindWithItsOwnRoleStillPressesThroughReturn)
{
    // Built directly, because the component's own factory would return the handler with the
    // unspecified role.
    SliderHandler handler(mComponent);
    EXPECT_EQ(handler.getRole(), juce::AccessibilityRole::slider);
    EXPECT_TRUE(handler.getActions().invoke(juce::AccessibilityActionType::press));
    ASSERT_EQ(mComponent.mKeys.size(), 1u);
    EXPECT_EQ(mComponent.mKeys[0].getKeyCode(), 13);
    EXPECT_EQ(mComponent.mClicks, 1);

    // The press entry is bound to Press, so a direct call reacts the same way.
    handler.Press();
    EXPECT_EQ(mComponent.mClicks, 2);
}
