#pragma once

#include "Midi/IMidiAssignmentManager.h"

#include "CSingleton.h"
#include "Resources.h"
#include "TempFolder.h"
#include "XmlTestSupport.h"

#include <map>
#include <string>
#include <tuple>
#include <vector>

namespace MidiTestSupport {

using namespace Norvane::JuceNorvaneLib;

// The controller's side of MIDI learn, reduced to what the manager calls: a learn flag, a learn
// target and parameter names.
class TestMidiManager : public IMidiAssignmentManager
{
public:
    bool IsAftertouchController(std::int32_t controller) const override { return controller == 128; }
    bool IsPitchBendController(std::int32_t controller) const override { return controller == 129; }
    bool IsProgramChangeController(std::int32_t first, std::int32_t second) const override
    {
        return first == 16 && second == 130;
    }
    bool IsMidiLearnActive() const override { return mLearn; }
    void SetMidiLearnActive(bool on) override { mLearn = on; }
    std::int32_t GetLearnTargetParamId() const override { return mTarget; }
    void SetLearnTargetParamId(std::int32_t paramId, bool /*flag*/) override { mTarget = paramId; }
    std::int32_t GetMidiLearnParamId() const override { return -1; }
    std::int32_t GetMidiAssignmentChangedParamId() const override { return -1; }
    std::string GetParamName(std::int32_t paramId) const override { return "param " + std::to_string(paramId); }

    bool mLearn = false;
    std::int32_t mTarget = -1;
};

// Records every notification, in order, as a short text.
class RecordingListener : public MidiConfigManager::IListener
{
public:
    void OnMidiConfigChanged() override { events.push_back("changed"); }
    void OnMidiAssignmentChanged(std::int32_t paramId, std::int32_t controller, std::int32_t channel, bool fallback,
                                 float, float) override
    {
        events.push_back("assign " + std::to_string(paramId) + " " + std::to_string(controller) + " " +
                         std::to_string(channel) + (fallback ? " fallback" : ""));
    }
    void OnMidiAssignmentRangeChanged(std::int32_t controller, std::int32_t channel, bool, float, float) override
    {
        events.push_back("range " + std::to_string(controller) + " " + std::to_string(channel));
    }
    void OnMidiAssignmentRelativeChanged(std::int32_t controller, bool) override
    {
        events.push_back("relative " + std::to_string(controller));
    }
    void FallbackConfigLoaded() override { events.push_back("fallback loaded"); }

    std::vector<std::string> events;
};

// A product folder laid out as installed: "<root>/Resources/" holds the factory file; "<root>/home"
// is the user's home, whose configuration folder holds the user's files. The resources
// singleton points at it for the test's lifetime.
class MidiFolders : public XmlTestSupport::ScratchFolder
{
public:
    MidiFolders()
    {
        MakeFolder("Resources");
        CSingleton<Norvane::Resources>::GetInstance().SetResourcesFolder(File("Resources") + "/");
    }
    ~MidiFolders() { CSingleton<Norvane::Resources>::DestroyInstance(); }

    // The user's folder, relative to the root.
    std::string UserTmp() const
    {
        return "home/.config/Norvane/" + CSingleton<Norvane::Resources>::GetInstance().GetProductName();
    }
    std::string WriteFactory(const std::string& body) const
    {
        return Write("Resources/plugin.prefmidi.xml", Document(body));
    }
    std::string WriteUser(const std::string& body) const { return Write(UserTmp() + "/plugin.prefmidi.xml", Document(body)); }
    std::string WriteNamed(const std::string& name, const std::string& body) const
    {
        return Write(name, Document(body));
    }
    static std::string Document(const std::string& body)
    {
        return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<rootnode>\n" + body + "</rootnode>\n";
    }

private:
    TestSupport::ScopedEnv mHome{"HOME", (Path() / "home").c_str()};
    TestSupport::ScopedEnv mConfigHome{"XDG_CONFIG_HOME", nullptr};
};

} // namespace MidiTestSupport
