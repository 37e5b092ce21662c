/*
 * Checks how MidiConfigManager keeps its stored configurations apart from the working copy in
 * force. Selecting copies a stored configuration, edits go to the copy, and a separate step writes
 * it back. The plug-in's configurations and the fallback ones each have their own list and working
 * copy, and a bool argument, such as the fourth of SetMIDICCAssigned, picks the side.
 * RecordingListener turns notifications into texts that the tests compare in order. Listeners live
 * on the stack and are removed before a test ends, so the manager is not left with a pointer to a
 * dead object.
 */
#include "MidiTestSupport.h"
#include "XmlTestSupport.h"

#include <gtest/gtest.h>

using namespace MidiTestSupport;

namespace {

// Builds a configuration with a single assignment on channel 0. A new configuration starts out
// readonly, so the flag is cleared here.
MidiAssignmentConfig MakeConfig(const char* name, bool factory, std::int32_t controller = 7, std::int32_t paramId = 1)
{
    MidiAssignmentConfig config;
    config.SetName(name);
    config.factory = factory;
    config.readonly = false;
    config.AddCCAssignment(controller, 0, paramId, false, false);
    return config;
}

// Files the configuration in the plug-in's list under a key taken from its own name and factory
// flag, so that key and content agree.
void Add(MidiConfigManager& manager, MidiAssignmentConfig config)
{
    manager.SetMidiConfig({config.GetName(), config.factory}, config, false);
}

} // namespace

TEST(MidiConfigManager, LearningOnAFactoryConfigurationMakesAUserCopyUnderAFreeName)
{
    TestMidiManager manager;
    Add(manager, MakeConfig("Tonedeck", true));
    manager.SetCurrentMidiConfigName({"Tonedeck", true});
    // The stored Tonedeck is not readonly, so it is the factory flag that makes the manager switch
    // to a user copy. No user configuration has that name yet, so the copy keeps it.
    ASSERT_TRUE(manager.SetMIDICCAssigned(5, 10, 0, false, true));
    EXPECT_EQ(manager.GetCurrentMidiConfigName(), "Tonedeck");
    EXPECT_FALSE(manager.GetCurrentMidiConfig(false).factory);
    EXPECT_TRUE(manager.GetCurrentMidiConfig(false).modified);
    // The factory entry is untouched until the user saves.
    EXPECT_FALSE(manager.GetMidiConfig({"Tonedeck", true}).GetCCAssignment(10, 0).found);

    for (const char* taken : {"Tonedeck", "Tonedeck_1"})
        Add(manager, MakeConfig(taken, false));
    // The user copy from the first half is still current, so the factory one is selected again.
    // With Tonedeck and Tonedeck_1 taken, the next copy counts up to Tonedeck_2.
    manager.SetCurrentMidiConfigName({"Tonedeck", true});
    manager.SetMIDICCAssigned(5, 11, 0, false, true);
    EXPECT_EQ(manager.GetCurrentMidiConfigName(), "Tonedeck_2");
    EXPECT_STREQ(manager.GetCurrentMidiConfig(false).GetName(), "Tonedeck_2");
}

TEST(MidiConfigManager, AssignAndRemoveNotifyEachChangeAndResetTakeover)
{
    TestMidiManager manager;
    RecordingListener listener;
    manager.AddListener(&listener);
    manager.SetMIDICCAssigned(9, 3, 0, false, false);
    manager.SetMIDICCAssigned(9, 4, 1, false, false); // takes 9 from controller 3
    float value = 0.5f;
    manager.ApplyTakeover(1, 4, 1, kTakeoverNone, value, 0.5f);
    // Takeover state is indexed by channel * 130 + controller, here 134.
    EXPECT_EQ(manager.GetTakeoverState(1, 4 + 130).lastMidiValue.load(), 0.5f);

    // Controller -1 means none: the call removes parameter 9 from the controller that holds it and
    // resets that controller's takeover state to -1.
    EXPECT_TRUE(manager.SetMIDICCAssigned(9, -1, 0, false, false));
    EXPECT_EQ(manager.GetTakeoverState(1, 4 + 130).lastMidiValue.load(), -1.0f);
    EXPECT_FALSE(manager.SetMIDICCAssigned(9, -1, 0, false, false)); // nothing left to remove
    // Taking 9 from controller 3 sends no event of its own, and the second removal sends none
    // because nothing changed. A removal reports parameter -1 with the controller that was freed.
    EXPECT_EQ(listener.events, (std::vector<std::string>{"assign 9 3 0", "assign 9 4 1", "assign -1 4 1"}));
    EXPECT_FALSE(manager.GetAssignment(4, 1, true).found);
    manager.RemoveListener(&listener);

    TestSupport::FreshLogger quiet; // failed checks neither write nor throw
    EXPECT_FALSE(manager.SetMIDICCAssigned(9, 3, 16, false, false));
    EXPECT_FALSE(manager.SetMIDICCAssigned(9, 130, 0, false, false));
    // Unlike -1, which asks for a removal, -2 is refused just as 130 is.
    EXPECT_FALSE(manager.SetMIDICCAssigned(9, -2, 0, false, false));
    EXPECT_TRUE(manager.GetCurrentMidiConfig(false).ccAssignments.empty());
}

// With logging on at the levels a log.conf of LogInRelease 1 gives, an out-of-range controller is
// reported and refused; it used to throw out of the call.
TEST(MidiConfigManager, AnOutOfRangeControllerIsLoggedAndRefusedWhateverTheLogSettings)
{
    TestMidiManager manager;
    for (const auto& [controller, channel] : std::vector<std::pair<std::int32_t, std::int32_t>>{{3, 16}, {130, 0}, {-2, 0}})
    {
        SCOPED_TRACE(testing::Message() << controller << "/" << channel);
        XmlTestSupport::LogCapture log({"internal"});
        // Starts true, so the refusal has to come from the call.
        bool assigned = true;
        EXPECT_NO_THROW(assigned = manager.SetMIDICCAssigned(9, controller, channel, false, false));
        EXPECT_FALSE(assigned);
        EXPECT_NE(log.All().find("assert fail  => "), std::string::npos) << log.All();
    }
    EXPECT_TRUE(manager.GetCurrentMidiConfig(false).ccAssignments.empty());
}

TEST(MidiConfigManager, RemovingAParameterKeepsItsNonExclusiveControllers)
{
    TestMidiManager manager;
    manager.SetMIDICCAssigned(9, 3, 0, false, false);
    // Controller 5 gets an empty entry first, so that it is already non-exclusive when it receives
    // 9; otherwise it would take 9 from controller 3.
    manager.GetCurrentMidiConfig(false).AddCCAssignment(5, 0, -1, false, false);
    manager.SetMIDICCNonExclusive(true, 5, 0, false);
    manager.SetMIDICCAssigned(9, 5, 0, false, false);
    ASSERT_EQ(manager.GetCurrentMidiConfig(false).GetAssignedControllers(9, false).size(), 2u);
    // Frees controller 3, which is exclusive, while controller 5 goes on driving 9.
    manager.SetMIDICCAssigned(9, -1, 0, false, false);
    EXPECT_EQ(manager.GetCurrentMidiConfig(false).GetAssignedControllers(9, false),
              (std::vector<std::pair<std::int32_t, std::int32_t>>{{5, 0}}));
    EXPECT_EQ(manager.GetAssignment(5, 0, false).paramId, 9);
}

TEST(MidiConfigManager, EntryEditsChangeTheLookupAndTellListeners)
{
    TestMidiManager manager;
    RecordingListener listener;
    manager.AddListener(&listener);
    manager.SetMIDICCAssigned(9, 3, 0, false, false);
    manager.SetMIDICCRange(3, 0, false, 0.5f, 0.75f);
    manager.SetMIDICCRelative(true, 3, 0, false);
    // This call takes no channel. Neither it nor the editable flag below sends an event, so the
    // recorded list ends with the relative change.
    manager.SetTakeoverModeForController(kTakeoverScale, 3);
    const MidiAssignment answer = manager.GetAssignment(3, 0, true);
    EXPECT_NEAR(answer.min, 64 / 127.0f, 1e-6f);
    // 0.75 * 127 = 95.25 is stored as 95.
    EXPECT_NEAR(answer.max, 95 / 127.0f, 1e-6f);
    EXPECT_TRUE(answer.isRelative);
    EXPECT_EQ(answer.takeoverMode, kTakeoverScale);
    EXPECT_TRUE(manager.SetMIDICCEditable(true, 3, 0, false));
    // Controller 4 has no entry to flag, hence false.
    EXPECT_FALSE(manager.SetMIDICCEditable(true, 4, 0, false));
    EXPECT_EQ(listener.events, (std::vector<std::string>{"assign 9 3 0", "range 3 0", "relative 3"}));
    manager.RemoveListener(&listener);
}

TEST(MidiConfigManager, SelectionCopiesAndStoreWritesBack)
{
    TestMidiManager manager;
    Add(manager, MakeConfig("A", false, 7, 1));
    Add(manager, MakeConfig("B", false, 8, 2));
    manager.SetCurrentMidiConfigName({"B", false});
    EXPECT_EQ(manager.GetAssignment(8, 0, false).paramId, 2);
    manager.SetMIDICCAssigned(3, 9, 0, false, false);
    // The edit is in the working copy alone; the stored B gets it through StoreCurrentMidiConfig,
    // which also clears modified.
    EXPECT_FALSE(manager.GetMidiConfig({"B", false}).GetCCAssignment(9, 0).found);
    manager.StoreCurrentMidiConfig(false);
    EXPECT_TRUE(manager.GetMidiConfig({"B", false}).GetCCAssignment(9, 0).found);
    EXPECT_FALSE(manager.GetCurrentMidiConfig(false).modified);

    // An unknown name stays current while the first configuration is in force.
    manager.SetCurrentMidiConfigName({"Nowhere", false});
    EXPECT_EQ(manager.GetCurrentMidiConfigName(), "Nowhere");
    EXPECT_STREQ(manager.GetCurrentMidiConfig(false).GetName(), "A");
    EXPECT_EQ(manager.GetAssignment(7, 0, false).paramId, 1);
    EXPECT_EQ(manager.GetMidiConfigNames(false), (std::vector<std::string>{"A", "B"}));
}

TEST(MidiConfigManager, DeletingTheCurrentConfigurationSelectsEmptyAndForgetsControllerChoices)
{
    TestMidiManager manager;
    // Empty has to be in the list, because the manager selects it when the current configuration
    // is deleted.
    Add(manager, MakeConfig("Empty", true));
    Add(manager, MakeConfig("Mine", false));
    manager.SetCurrentMidiConfigName({"Mine", false});
    // Remember "Mine" for a controller model through a user file's element.
    XmlTestSupport::ScratchFolder folder;
    const std::string file = folder.Write("prefs.xml", MidiFolders::Document(
                                                           "<defaultconfigcontrollers midicontrollername=\"Tonedeck mk3\" "
                                                           "config=\"Mine\"/>\n"));
    ASSERT_TRUE(manager.LoadMIDIConfigs(file, false));
    // 5 is the index that answers for Tonedeck mk3, the one model this file sets.
    EXPECT_EQ(manager.GetDefaultConfigForController(5), "Mine");

    manager.DeleteMidiConfig({"Mine", false});
    EXPECT_EQ(manager.GetCurrentMidiConfigName(), "Empty");
    // A choice that was kept would point at a configuration that no longer exists.
    EXPECT_TRUE(manager.GetDefaultConfigForController(5).empty());
    EXPECT_FALSE(manager.MidiConfigExists({"Mine", false}));
}

TEST(MidiConfigManager, SelectingForAControllerPrefersTheUsersChoice)
{
    TestMidiManager manager;
    for (const char* layout : {"Generic", "Palmkeys 3", "Tonedeck"})
        Add(manager, MakeConfig(layout, true));
    Add(manager, MakeConfig("Mine", false, 50, 50));
    XmlTestSupport::ScratchFolder folder;
    const std::string file = folder.Write("prefs.xml", MidiFolders::Document(
                                                           "<defaultconfigcontrollers midicontrollername=\"Tonedeck mk3\" "
                                                           "config=\"Mine\"/>\n"));
    ASSERT_TRUE(manager.LoadMIDIConfigs(file, false));
    RecordingListener listener;
    manager.AddListener(&listener);
    struct Case
    {
        const char* controller;
        const char* selected;
        bool factory;
    };
    // Tonedeck mk3 has a choice in the file, so Mine wins over the factory layout Tonedeck.
    // Tonedeck mkII has none and gets that layout, Palmkeys 3 gets its own, and both a name
    // starting with Generic and an unknown one get Generic.
    for (const Case c : {Case{"Tonedeck mk3", "Mine", false}, Case{"Tonedeck mkII", "Tonedeck", true},
                         Case{"Palmkeys 3", "Palmkeys 3", true}, Case{"Generic 9 Knobs", "Generic", true},
                         Case{"Something else", "Generic", true}})
    {
        manager.SelectConfigForController(c.controller);
        EXPECT_EQ(manager.GetCurrentMidiConfigName(), c.selected) << c.controller;
        EXPECT_EQ(manager.GetCurrentMidiConfig(false).factory, c.factory) << c.controller;
    }
    // One event for each selection, including the last, which selects Generic while it is already
    // current.
    EXPECT_EQ(listener.events.size(), 5u);
    manager.RemoveListener(&listener);
    EXPECT_TRUE(MidiConfigManager::IsGenericControllerName("Generic MIDI Controller"));
    EXPECT_FALSE(MidiConfigManager::IsGenericControllerName("Generic"));
}

TEST(MidiConfigManager, FallbackSelectionWritesBackAndTellsOnlyOnChange)
{
    TestMidiManager manager;
    for (const char* name : {"Pad", "Keys"})
    {
        MidiAssignmentConfig config = MakeConfig(name, true);
        manager.SetMidiConfig({name, true}, config, true);
    }
    RecordingListener listener;
    manager.AddListener(&listener);
    manager.SetCurrentFallbackMidiConfigName("Pad");
    float value = 0.3f;
    manager.ApplyTakeover(0, 20, 2, kTakeoverNone, value, 0.3f);
    manager.SetCurrentFallbackMidiConfigName("Pad"); // same name: no reset, no notification
    // The index is 2 * 130 + 20 = 280, and the first argument 0 is the fallback side, where the
    // plug-in's side uses 1.
    EXPECT_EQ(manager.GetTakeoverState(0, 20 + 260).lastMidiValue.load(), 0.3f);
    manager.SetMIDICCAssigned(4, 20, 2, true, false);
    // Applied again after the assignment, so that the -1 below can only come from the switch to
    // Keys.
    manager.ApplyTakeover(0, 20, 2, kTakeoverNone, value, 0.3f);
    manager.SetCurrentFallbackMidiConfigName("Keys");
    EXPECT_EQ(manager.GetTakeoverState(0, 20 + 260).lastMidiValue.load(), -1.0f);
    // Leaving Pad wrote its working copy back, so the learned controller 20 is in the list without
    // a call to StoreCurrentMidiConfig. Pad was added first and has index 0.
    EXPECT_TRUE(manager.GetFallbackMidiConfigs()[0].GetCCAssignment(20, 2).found);
    // An unknown fallback name is not kept, and no first entry steps in as it does for the
    // plug-in's configurations: name and configuration both become empty.
    manager.SetCurrentFallbackMidiConfigName("Unknown");
    EXPECT_TRUE(manager.GetCurrentFallbackMidiConfigName().empty());
    EXPECT_TRUE(manager.GetCurrentMidiConfig(true).IsNameEmpty());
    // Pad, Keys and Unknown count once each; the repeated Pad adds nothing.
    EXPECT_EQ(std::count(listener.events.begin(), listener.events.end(), "fallback loaded"), 3);
    EXPECT_TRUE(manager.GetCurrentMidiConfig(true).readonly); // the empty configuration
    manager.RemoveListener(&listener);
}

TEST(MidiConfigManager, UpdateTakesOnlyEditableEntriesFromTheUsersCopy)
{
    TestMidiManager manager;
    MidiAssignmentConfig stored;
    stored.SetName("Pad");
    stored.factory = true;
    stored.AddCCAssignment(1, 0, 10, false, false);
    stored.AddCCAssignment(2, 0, 11, false, false);
    stored.AddCCAssignment(3, 0, 12, false, false);
    stored.FindCC(2, 0)->editable = true;
    stored.FindCC(3, 0)->editable = true;
    stored.AddRPNAssignment(40, 0, true, 13, false);
    stored.FindRPN(40, 0, true)->editable = true;
    manager.SetMidiConfig({"Pad", true}, stored, true);

    // This copy has no name, since the key passed to UpdateMidiConfig picks the target. Its
    // entries are not flagged editable either: the flag on the stored entry decides what is taken
    // over.
    MidiAssignmentConfig user;
    user.AddCCAssignment(1, 0, 90, false, false);
    user.AddCCAssignment(2, 0, 91, false, false);
    user.FindCC(2, 0)->isRelative = 1;
    user.AddRPNAssignment(40, 0, true, 93, false);
    // -1 reports that the list has no configuration with that key.
    EXPECT_EQ(manager.UpdateMidiConfigInList({"Nope", true}, user, const_cast<std::vector<MidiAssignmentConfig>&>(
                                                                            manager.GetFallbackMidiConfigs())),
              -1);
    manager.UpdateMidiConfig({"Pad", true}, user, true);
    const MidiAssignmentConfig& result = manager.GetFallbackMidiConfigs()[0];
    EXPECT_EQ(result.GetCCAssignment(1, 0).paramId, 10); // not editable
    EXPECT_EQ(result.GetCCAssignment(2, 0).paramId, 91);
    // The relative flag is taken over along with the parameter.
    EXPECT_TRUE(result.GetCCAssignment(2, 0).isRelative);
    EXPECT_EQ(result.GetCCAssignment(3, 0).paramId, -1); // editable, absent from the user's copy
    EXPECT_EQ(const_cast<MidiAssignmentConfig&>(result).FindRPN(40, 0, true)->paramId, 93);
}

TEST(MidiConfigManager, RestoringStateSelectsAnEqualStoredConfigurationOrAnUnsavedCopy)
{
    TestMidiManager manager;
    Add(manager, MakeConfig("Live", false, 7, 1));
    manager.SetCurrentMidiConfigName({"Live", false});
    // Two state texts under the name Live: this one equals the stored configuration, while the one
    // below also has controller 8, which was added to the working copy only.
    const std::string same = manager.GetCurrentMidiConfigAsXml();
    manager.SetMIDICCAssigned(2, 8, 0, false, false);
    const std::string different = manager.GetCurrentMidiConfigAsXml();

    RecordingListener listener;
    manager.AddListener(&listener);
    // The stored Live has an equal table, so it is selected and the unsaved controller 8
    // disappears.
    ASSERT_TRUE(manager.SetCurrentMidiConfigFromXml(same));
    EXPECT_FALSE(manager.GetCurrentMidiConfig(false).modified);
    EXPECT_FALSE(manager.GetAssignment(8, 0, false).found);
    ASSERT_TRUE(manager.SetCurrentMidiConfigFromXml(different));
    // Same name but another table: the text wins over the stored Live and is marked as unsaved.
    EXPECT_TRUE(manager.GetCurrentMidiConfig(false).modified);
    EXPECT_EQ(manager.GetCurrentMidiConfigName(), "Live");
    EXPECT_EQ(manager.GetAssignment(8, 0, false).paramId, 2);
    // One event for each restore, with no assign events for the entries that came with it.
    EXPECT_EQ(listener.events, (std::vector<std::string>{"changed", "changed"}));
    manager.RemoveListener(&listener);
}

TEST(MidiConfigManager, ListenerMayUnregisterWhileBeingTold)
{
    TestMidiManager manager;
    struct Leaving : MidiConfigManager::IListener
    {
        // A local class cannot use the enclosing function's manager variable, so it holds a
        // pointer, which must be set before the first notification.
        MidiConfigManager* manager = nullptr;
        int calls = 0;
        void OnMidiConfigChanged() override
        {
            ++calls;
            // The listener leaves while the manager is still going through its listeners, so the
            // notification has to cope with a list that shrinks.
            manager->RemoveListener(this);
        }
    } first, second;
    first.manager = second.manager = &manager;
    manager.AddListener(&first);
    manager.AddListener(&second);
    manager.NotifyMidiConfigChanged();
    manager.NotifyMidiConfigChanged();
    // Each listener is called once and then gone, which also makes a RemoveListener call at the
    // end unnecessary.
    EXPECT_EQ(first.calls + second.calls, 2);
}
