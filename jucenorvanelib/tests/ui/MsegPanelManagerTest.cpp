/*
 * Checks how an MsegPanelManager shows and hides components as parameters change, and which
 * descriptions it refuses. The fixture supplies real child components under a root, a parameter
 * store and a name resolver, tied together in the shared context that Create passes on. Tests
 * assemble the XML from Params and a children string, call onAllGUILoaded, change parameters
 * through the store and read the visibility back as a short string. Error cases compare the whole
 * message.
 */
#include "Actions/MsegPanelManager.h"
#include "DeclarativeUI/Builder/SShared.h"
#include "DeclarativeUI/SmartComponent.h"

#include "ParamBindingTestSupport.h"
#include "UiTestHarness.h"
#include "ui/builder/BuilderTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using Norvane::JuceNorvaneLib::MsegPanelManager;
using Norvane::JuceNorvaneLib::DeclarativeUI::SmartComponent;
using Norvane::JuceNorvaneLib::Testing::ErrorAndSourceOf;
using Norvane::JuceNorvaneLib::Testing::ErrorOf;

// A selector (10) of three choices (none, envelope 1, envelope 2) and the two envelopes' switches
// (11, 12); two panels and one preset component under the root.
class MsegPanelManagerTest : public UiTest::UiFixture
{
protected:
    MsegPanelManagerTest()
    {
        // The three choices sit at 0, 0.5 and 1 of the normalised range, which is how the tests
        // select none, envelope 1 or envelope 2.
        auto selector = UiTest::NamedParam("Selector", 0.0f, 0.0f);
        selector.mItems = {"None", "Env 1", "Env 2"};
        mStore.mParams[10] = selector;
        mStore.mParams[11] = UiTest::NamedParam("Switch 1", 0.0f, 0.0f);
        mStore.mParams[12] = UiTest::NamedParam("Switch 2", 0.0f, 0.0f);
        for (const char* name : {"first", "second", "presets"})
        {
            auto child = std::make_unique<SmartComponent>(name);
            // The children start visible, so a hidden one proves that the manager acted.
            child->setVisible(true);
            root.AddChild(std::move(child));
        }
        auto setup = Norvane::JuceNorvaneLib::Testing::TestSetup();
        setup.mControllerGenerator = &mStore;
        setup.mRootComponent = &root;
        // A name outside the three known ones, such as "Other", resolves to 13, an id with no
        // entry in the store. It serves only as the surplus fourth parameter.
        setup.mParamIdResolver = [](std::string_view, std::string_view name, bool&) {
            return name == "Selector" ? 10u : name == "Switch 1" ? 11u : name == "Switch 2" ? 12u : 13u;
        };
        // Built last, because the setup must already carry the addresses of the store and the
        // root.
        shared = std::make_unique<Norvane::JuceNorvaneLib::DeclarativeUI::SShared>(setup);
    }

    std::unique_ptr<MsegPanelManager> Create(const std::string& params, const std::string& children,
                                             const std::string& nbEnvs = "2")
    {
        // The envelope count stays text and goes into the XML as given, so that malformed values
        // can be passed too.
        return MsegPanelManager::Create(*files.Parse("<msegpanelmanager nb-envs=\"" + nbEnvs + "\">" + params + children
                                                     + "</msegpanelmanager>"),
                                        "mseg", *shared);
    }

    // Gives the first count names, selector first and then the switches in envelope order. count
    // must not exceed the four names in the array.
    static std::string Params(int count)
    {
        const char* names[] = {"Selector", "Switch 1", "Switch 2", "Other"};
        std::string text;
        for (int i = 0; i < count; ++i)
            text += std::string("<multiple_params param=\"") + names[i] + "\"/>";
        return text;
    }

    // Which of first, second and presets show, as "110".
    std::string Shown() const
    {
        std::string shown;
        for (const char* name : {"first", "second", "presets"})
            shown += root.FindChild(name, false)->isVisible() ? '1' : '0';
        return shown;
    }

    // The store and the root are declared before shared, which was set up with pointers to them.
    // Members are destroyed in reverse order, so both outlive it.
    UiTest::ParamStore mStore;
    SmartComponent root{"root"};
    std::unique_ptr<Norvane::JuceNorvaneLib::DeclarativeUI::SShared> shared;
    Norvane::JuceNorvaneLib::Testing::DescriptionFiles files;
};

// With the selected envelope's switch off, or none selected, the first panel shows with the
// presets; with it on, the second panel shows alone.
TEST_F(MsegPanelManagerTest, TheSelectedEnvelopesSwitchChoosesThePanel)
{
    const auto manager = Create(Params(3), R"(<panel name="first"/><panel name="second"/><presets name="presets"/>)");
    manager->onAllGUILoaded();
    EXPECT_EQ(Shown(), "101");
    // 0.5 selects envelope 1, whose switch is parameter 11. Turning on 12 must therefore change
    // nothing yet.
    mStore.SetFromHost(10, 0.5f);
    mStore.SetFromHost(12, 1.0f);
    EXPECT_EQ(Shown(), "101") << "the switch of an envelope not selected";
    mStore.SetFromHost(11, 1.0f);
    EXPECT_EQ(Shown(), "010");
    // Switch 12 was turned on while envelope 1 was selected, and its stored value must count as
    // soon as envelope 2 is chosen.
    mStore.SetFromHost(10, 1.0f);
    EXPECT_EQ(Shown(), "010");
    // Switch 11 is still on here, so going back to "101" shows that only the selected envelope's
    // switch is looked at.
    mStore.SetFromHost(12, 0.0f);
    EXPECT_EQ(Shown(), "101");
}

// With nb-envs at 2 the expected count is 3: one selector and one switch per envelope.
TEST_F(MsegPanelManagerTest, DescriptionsAreCheckedAtCreation)
{
    struct Case
    {
        std::string params, children, error;
    };
    // The root has just three children, so the rows reuse their names in other roles. That way
    // each name is found and the third panel or preset trips the limit of two.
    for (const Case& c : std::vector<Case>{
             {Params(4), "", "[Envelope Panel Manager] Wrong number of parameters, expected : 3, actual : 4"},
             {Params(3), R"(<panel name="nowhere"/>)", "[Mseg Panel Manager] Component nowhere does not exist."},
             {Params(3), R"(<panel name="first"/><panel name="second"/><panel name="presets"/>)",
              "[Envelope Panel Manager] Trying to have more than 2 panels."},
             {Params(3), R"(<presets name="first"/><presets name="second"/><presets name="presets"/>)",
              "[Envelope Panel Manager] Trying to have more than 2 presets."},
         })
        EXPECT_EQ(ErrorOf([&] { Create(c.params, c.children); }), c.error) << c.children;
    // The count of parameters is refused in the action's own source file.
    EXPECT_EQ(ErrorAndSourceOf([&] { Create(Params(4), ""); }).second, "jucenorvanelib/src/actions/MsegPanelManager");
}

// The count is read as digits only: a sign is no digit, so a negative count can never make an
// empty parameter list look right.
TEST_F(MsegPanelManagerTest, TheEnvelopeCountIsReadAsDigitsOnly)
{
    struct Case
    {
        std::string nbEnvs;
        int params;
        std::string error;
    };
    // "-1", "+2" and "x" read as 0, which leaves 1 parameter, the selector; "x" comes with exactly
    // that one and passes. " 2 envelopes" reads as 2, past the leading space and up to the first
    // non-digit. The huge value stops at 2147483647, and adding the selector gives 2147483648
    // without wrapping to a negative number.
    for (const Case& c : std::vector<Case>{
             {"-1", 0, "[Envelope Panel Manager] Wrong number of parameters, expected : 1, actual : 0"},
             {"+2", 3, "[Envelope Panel Manager] Wrong number of parameters, expected : 1, actual : 3"},
             {"x", 1, "(no error)"},
             {" 2 envelopes", 3, "(no error)"},
             {"99999999999", 3,
              "[Envelope Panel Manager] Wrong number of parameters, expected : 2147483648, actual : 3"},
         })
        EXPECT_EQ(ErrorOf([&] { Create(Params(c.params), "", c.nbEnvs)->onAllGUILoaded(); }), c.error)
            << "nb-envs=\"" << c.nbEnvs << '"';
}

} // namespace
