// The file side of MidiConfigManager: locations, the "midiconfig" XML format, loading, saving,
// export, import and the text kept in the plug-in state.

#include "Midi/MidiConfigManager.h"
#include "Midi/MidiConfigXml.h"

#include "CException.h"
#include "CLog.h"
#include "CSingleton.h"
#include "Instruments/InstrumentTable.h"
#include "Resources.h"
#include "XMLUtils.h"
#include "stlutils/PathUtils.h"
#include "xml_tools.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <map>
#include <stdexcept>
#include <system_error>

namespace Norvane::JuceNorvaneLib {

namespace {

constexpr const char* kMidiConfigFileName = "plugin.prefmidi.xml";
constexpr const char* kUserControllerFileName = "controllers.prefmidi.xml";
// The resolver's answer for a name it does not know. Cast to int32 it would be -1, the mark of an
// empty slot, so the reader has to test for it before the cast.
constexpr std::uint32_t kUnknownParam = 0xFFFFFFFFu;

CLog& Logger()
{
    return CSingleton<CLog>::GetInstance();
}

// The error_code overload reports problems without throwing. A path whose status cannot be read
// counts as absent, and a directory counts as existing.
bool FileExists(const std::string& path)
{
    if (path.empty())
        return false;
    std::error_code error;
    const auto status = std::filesystem::status(path, error);
    return !error && status.type() != std::filesystem::file_type::not_found;
}

// Built from pointer and length, so no terminator is relied on. The view points into the document
// and must not outlive it.
std::string_view NameOf(const rapidxml::xml_node<>* node)
{
    return {node->name(), node->name_size()};
}

// The attribute must not be null. The copy gives the number parsers below the terminated string
// they need.
std::string AttributeText(const rapidxml::xml_attribute<>* attribute)
{
    return {attribute->value(), attribute->value_size()};
}

// The leading integer of the value as the C library reads it (0 when there is none), held to
// the int32 range instead of overflowing.
std::int32_t ReadInt(const rapidxml::xml_node<>* node, std::string_view name, std::int32_t absent)
{
    const rapidxml::xml_attribute<>* attribute = FindXmlAttribute(node, name);
    if (!attribute)
        return absent;
    const std::string text = AttributeText(attribute);
    errno = 0;
    const long long value = std::strtoll(text.c_str(), nullptr, 10);
    // strtoll itself saturates at the long long limits, so the clamp sees a defined value:
    // 99999999999 becomes 2147483647, and 12abc reads as 12.
    return static_cast<std::int32_t>(std::clamp<long long>(value, std::numeric_limits<std::int32_t>::min(),
                                                           std::numeric_limits<std::int32_t>::max()));
}

// The leading decimal of the value (0 when there is none); NaN reads as absent.
double ReadDouble(const rapidxml::xml_node<>* node, std::string_view name, double absent)
{
    const rapidxml::xml_attribute<>* attribute = FindXmlAttribute(node, name);
    if (!attribute)
        return absent;
    const std::string text = AttributeText(attribute);
    const double value = std::strtod(text.c_str(), nullptr);
    // strtod accepts the text nan, and a NaN would make the comparisons in the caller's min and
    // max meaningless.
    return std::isnan(value) ? absent : value;
}

// Matches the exact lower-case spelling and leaves mode untouched when the text is unknown. The
// map's keys are views of string literals, which live as long as the program.
bool ParseTakeover(std::string_view text, std::int32_t& mode)
{
    static const std::map<std::string_view, std::int32_t> modes = {
        {"none", kTakeoverNone},   {"hook", kTakeoverHook}, {"scale", kTakeoverScale},
        {"legacy_relative", kTakeoverLegacyRelative}, {"knob", kTakeoverKnob}, {"global", kTakeoverGlobal},
    };
    const auto found = modes.find(text);
    if (found == modes.end())
        return false;
    mode = found->second;
    return true;
}

std::string FormatRange(float value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.6f", static_cast<double>(value));
    return text;
}

// Loading, importing and restoring from text all get their reader here, so the same size and depth
// limits apply to each of them.
MidiConfigXmlReader MakeReader()
{
    return {MidiConfigManager::kMaxConfigFileBytes, MidiConfigManager::kMaxLoadBytes, MidiConfigManager::kMaxXmlDepth};
}

// An included file is named relative to the including one and must stay in its folder.
bool IsPlainFileName(std::string_view name)
{
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos &&
           name.find('\\') == std::string_view::npos;
}

// The user's own folder, never the bundle, which may be read-only.
std::string UsersMidiFolder()
{
    const std::string folder = CSingleton<Resources>::GetInstance().GetUserTmpFolder();
    // An unknown folder stays an empty string; adding the slash to it would turn it into the root
    // of the file system.
    return folder.empty() ? std::string() : folder + "/";
}

void AppendChain(std::vector<MidiAssignmentConfig>& list, rapidxml::xml_node<>* root, const ParamNameResolver& resolver)
{
    // A null root adds nothing, which lets callers pass the result of FindMidiConfigRoot
    // unchecked.
    if (root)
        MidiConfigManager::GetMidiConfigsFromXmlDocument(list, root->first_node(), resolver);
}

// Builds a configuration document with fill(document, root) and writes it to path through a sibling
// temporary file; every failure is logged and answered with false.
template <typename Fill>
bool WriteConfigDocument(const std::string& path, Fill&& fill)
{
    try
    {
        // Nodes come from the document's own memory pool, so the document has to stay alive until
        // the file is saved.
        rapidxml::xml_document<> document;
        rapidxml::xml_node<>* root = CreateXmlDocument(&document);
        if (!root)
        {
            NORVANE_LOG("midi", CLog::Error, " Error on opening XML document.");
            return false;
        }
        // Runs inside the try block, so an exception thrown while building the nodes ends as a
        // logged false and the save is not reached.
        fill(document, root);
        if (!SaveXmlFile(path, &document))
        {
            NORVANE_LOG("midi", CLog::Error, " Failed to save midi config pref on file ", path);
            return false;
        }
        return true;
    }
    catch (const std::exception& exception)
    {
        Logger().Log("description", CLog::Error, "[XML] Error on write midi config file ", path, " : ",
                     exception.what());
    }
    catch (...)
    {
        Logger().Log("description", CLog::Error, "[XML] Error on write midi config file ", path);
    }
    return false;
}

} // namespace

// ---- Locations

std::string MidiConfigManager::GetFactoryMidiConfigPath()
{
    std::string resources = CSingleton<Resources>::GetInstance().GetResourcesFolder();
    // The empty answer means there is no location; FileExists turns it into false and
    // LoadAllMIDIConfigs then skips the factory file.
    if (resources.empty())
        return {};
    if (resources.back() != '/')
        resources += '/';
    return resources + kMidiConfigFileName;
}

// The file name is the same as that of the factory file; just the folder tells the two apart.
std::string MidiConfigManager::GetUserMidiConfigPath()
{
    const std::string folder = UsersMidiFolder();
    return folder.empty() ? folder : folder + kMidiConfigFileName;
}

// This file holds the fallback configurations, written by SaveUserMIDIConfigs in controller form,
// next to the user's own configurations.
std::string MidiConfigManager::GetUserControllerMidiConfigPath()
{
    const std::string folder = UsersMidiFolder();
    return folder.empty() ? folder : folder + kUserControllerFileName;
}

std::string MidiConfigManager::GetProductControllerMidiConfigPath()
{
    std::string shared;
    try
    {
        shared = CSingleton<Resources>::GetInstance().GetSharedFolder();
    }
    catch (const std::exception&)
    {
        // A shared folder that cannot be determined is no error for the load: the empty path fails
        // the FileExists test and the product file is left out.
        return {};
    }
    // Strips one trailing slash so that the joined path does not contain a double one.
    if (!shared.empty() && shared.back() == '/')
        shared.pop_back();
    return shared + "/controllers/" + GetInstrumentName(ThisInstrumentId, true) + ".xml";
}

// ---- Reading

void MidiConfigManager::GetMidiConfigsFromXmlDocument(std::vector<MidiAssignmentConfig>& list,
                                                      rapidxml::xml_node<>* node, const ParamNameResolver& resolver)
{
    // Walks a chain of siblings and appends one configuration per named midiconfig element. Other
    // elements, such as include or defaultmidiconfig, are passed over here and read by
    // LoadMIDIConfigs. The callers hand in a local list, so an exception halfway leaves the
    // manager's own lists untouched.
    for (; node; node = node->next_sibling())
    {
        if (node->type() != rapidxml::node_element || NameOf(node) != "midiconfig")
            continue;
        const rapidxml::xml_attribute<>* nameAttribute = FindXmlAttribute(node, "name");
        if (!nameAttribute)
            continue;
        // The reference holds until the next emplace_back, so everything about this configuration
        // must be finished within this pass of the loop.
        MidiAssignmentConfig& config = list.emplace_back();
        config.SetName(AttributeText(nameAttribute));
        // These flags are read as numbers: 1 sets them, while a word such as true has no leading
        // digit and counts as 0. A missing readonly gives false, although a newly constructed
        // configuration starts with true.
        config.factory = ReadInt(node, "factory", 0) > 0;
        config.readonly = ReadInt(node, "readonly", 0) > 0;
        config.modified = false;

        std::size_t count = 0;
        for (rapidxml::xml_node<>* item = node->first_node(); item; item = item->next_sibling())
        {
            if (item->type() != rapidxml::node_element || NameOf(item) != "assignment")
                continue;
            // Every assignment element counts, including those skipped further down. Exactly
            // kMaxAssignmentsPerConfig elements are accepted, and one more ends the reading of the
            // whole document.
            if (++count > kMaxAssignmentsPerConfig)
                NORVANE_THROW("midiconfig " + std::string(config.GetName()) + " holds more than " +
                              std::to_string(kMaxAssignmentsPerConfig) + " assignments");

            const std::int32_t controller = ReadInt(item, "controller", -1);
            // The mere presence of the nrpn attribute decides the kind; an rpn attribute on the
            // same element is then not looked at.
            const bool isNRPN = FindXmlAttribute(item, "nrpn") != nullptr;
            const std::int32_t number = isNRPN ? ReadInt(item, "nrpn", -1) : ReadInt(item, "rpn", -1);
            const std::int32_t channel = ReadInt(item, "channel", -1);
            // Each end is held on one side here and the conversion to stored units holds the
            // other: a max of -0.5 passes this line and is stored as 0, a min of 2 is stored as
            // the top value.
            const double min = std::max(ReadDouble(item, "min", 0.0), 0.0);
            const double max = std::min(ReadDouble(item, "max", 1.0), 1.0);
            // isrelative and ignore count for exactly 1, whereas sendrpnbyaction, editable and
            // non-exclusive-param-assignment below accept any nonzero number.
            const bool relative = ReadInt(item, "isrelative", 0) == 1;
            const bool ignore = ReadInt(item, "ignore", 0) == 1;
            bool onlyIfChanged = false;
            if (const rapidxml::xml_attribute<>* attribute = FindXmlAttribute(item, "onlyifchanged"))
                onlyIfChanged = ParseXmlBool(AttributeText(attribute), "assignment", "onlyifchanged");
            const bool sendRPNByAction = ReadInt(item, "sendrpnbyaction", 0) != 0;
            const bool editable = ReadInt(item, "editable", 0) != 0;
            const bool nonExclusive = ReadInt(item, "non-exclusive-param-assignment", 0) != 0;

            const rapidxml::xml_attribute<>* paramIdAttribute = FindXmlAttribute(item, "paramid");
            const rapidxml::xml_attribute<>* paramAttribute = FindXmlAttribute(item, "param");
            // An element with neither paramid nor param keeps -1 and is still stored, as a layout
            // slot that drives nothing yet.
            std::int32_t paramId = -1;
            if (paramIdAttribute && paramAttribute)
            {
                NORVANE_LOG("midi", CLog::Error, " Can't have both 'param' and 'paramid' attributes.");
                continue;
            }
            if (paramAttribute)
            {
                const std::string paramName = AttributeText(paramAttribute);
                // Parameter names work just in fallback loads: factory, user, import and state
                // reading pass an empty resolver, and there the element is skipped while the rest
                // of the configuration goes on.
                if (!resolver)
                {
                    NORVANE_LOG("midi", CLog::Error,
                                "Can't use a param name in that context. Please use paramid instead.");
                    continue;
                }
                const std::uint32_t resolved = resolver(paramName);
                if (resolved == kUnknownParam)
                {
                    NORVANE_LOG("midi", CLog::Error, "Can't load param name ", paramName);
                    continue;
                }
                paramId = static_cast<std::int32_t>(resolved);
            }
            else if (paramIdAttribute)
                paramId = ReadInt(item, "paramid", -1);

            std::int32_t takeover = kTakeoverNone;
            if (const rapidxml::xml_attribute<>* attribute = FindXmlAttribute(item, "takeover"))
                if (!ParseTakeover(AttributeText(attribute), takeover))
                {
                    NORVANE_LOG("midi", CLog::Error, " Unknown takeover mode : ", AttributeText(attribute));
                    continue;
                }

            if (controller >= 0 && number >= 0)
            {
                NORVANE_LOG("midi", CLog::Error, " Error : We cannot have CC and RPN/NRPN assigned to the same param");
                continue;
            }
            // Out-of-range numbers would land on another channel's entries or outside the tables.
            const bool channelValid = channel >= 0 && channel < MidiAssignmentConfig::kNbChannels;
            if (number >= 0)
            {
                if (number >= MidiAssignmentConfig::kNbRPNPerChannel || !channelValid)
                {
                    NORVANE_LOG("midi", CLog::Error, " Error : RPN/NRPN ", number, " on channel ", channel,
                                " is out of range, the assignment is skipped");
                    continue;
                }
                // Adding comes first because it creates the slot; the lookup after it therefore
                // cannot be null. Range and flags are written afterwards, so nonExclusive protects
                // this entry from the assignments that follow it.
                config.AddRPNAssignment(number, channel, isNRPN, paramId, sendRPNByAction);
                MidiRPNAssignment* entry = config.FindRPN(number, channel, isNRPN);
                entry->min = ToStoredRPNValue(static_cast<float>(min));
                entry->max = ToStoredRPNValue(static_cast<float>(max));
                entry->editable = editable;
                entry->nonExclusive = nonExclusive;
                // Without this, an RPN element would fall through to the controller check, where
                // its missing controller (-1) would be reported as out of range.
                continue;
            }
            // Also catches an element that has no controller, rpn or nrpn attribute at all, since
            // controller is then -1.
            if (controller < 0 || controller >= MidiAssignmentConfig::kNbControllersPerChannel || !channelValid)
            {
                NORVANE_LOG("midi", CLog::Error, " Error : controller ", controller, " on channel ", channel,
                            " is out of range, the assignment is skipped");
                continue;
            }
            // These checks just log; the assignment is stored all the same.
            if (controller == 0 || controller == 32)
                NORVANE_LOG("midi", CLog::Error, " Error : CC ", controller,
                            " is used internally for playlist/song selection. Please use another CC");
            else if (controller >= 120)
                NORVANE_LOG("midi", CLog::Error,
                            " Error : CC >= 120 are used internally for VST3 Program Changes. Please use another CC.");
            config.AddCCAssignment(controller, channel, paramId, ignore, onlyIfChanged);
            // Has to follow AddCCAssignment, which creates the entry and sets its range to 0..127;
            // before it, a new controller would have no entry to change.
            config.SetCCRange(controller, channel, static_cast<float>(min), static_cast<float>(max));
            MidiCCAssignment* entry = config.FindCC(controller, channel);
            entry->isRelative = relative ? 1 : 0;
            entry->takeoverMode = takeover;
            entry->editable = editable;
            entry->nonExclusive = nonExclusive;
        }
    }
}

// The two flags select four loads. Without fallback, userOrUpdate tells the user file (true) from
// the factory file (false). With fallback, the controller configurations are read, and
// userOrUpdate means that existing ones are updated. Configurations are first collected from all
// files, then flagged, then stored, and the file's selections are applied last.
bool MidiConfigManager::LoadMIDIConfigs(const std::string& path, bool fallback, const ParamNameResolver& resolver,
                                        bool userOrUpdate)
{
    try
    {
        MidiConfigXmlReader reader = MakeReader();
        const std::unique_ptr<XmlFileDocument> document = reader.ReadFile(path);
        rapidxml::xml_node<>* root = document ? FindMidiConfigRoot(document->GetDocument()) : nullptr;
        if (!root)
        {
            NORVANE_LOG("midi", CLog::Error, " Error on opening XML file : filename_plug_prefmidi = ", path);
            return false;
        }

        // Collected locally, so that a parse error in the main, an included or the product file is
        // thrown before any configuration has been stored.
        std::vector<MidiAssignmentConfig> configs;
        AppendChain(configs, root, resolver);
        // One level deep: an included file contributes its midiconfig elements, but include
        // elements inside it are not followed.
        for (rapidxml::xml_node<>* include = root->first_node("include"); include;
             include = include->next_sibling("include"))
        {
            const rapidxml::xml_attribute<>* attribute = FindXmlAttribute(include, "controllers");
            // AttributeText dereferences its argument, so the attribute has to be checked first.
            XMLUtils::CheckRequiredAttribute(attribute, __FILE__, __LINE__, "controllers");
            const std::string fileName = AttributeText(attribute);
            if (!IsPlainFileName(fileName))
            {
                NORVANE_LOG("midi", CLog::Error, " Error : included file must be in the folder of ", path,
                            " : ", fileName);
                continue;
            }
            const auto included = reader.ReadFile(stlutils::GetParentFolder(path) + "/" + fileName);
            // An include that yields no document is left out and the load carries on with the
            // others.
            if (included)
                AppendChain(configs, FindMidiConfigRoot(included->GetDocument()), resolver);
        }
        if (fallback)
        {
            // The product file is appended after the main file and its includes, so its
            // configurations are also the last to be stored.
            const std::string productFile = GetProductControllerMidiConfigPath();
            if (FileExists(productFile))
                if (const auto product = reader.ReadFile(productFile))
                    AppendChain(configs, FindMidiConfigRoot(product->GetDocument()), resolver);
        }

        for (MidiAssignmentConfig& config : configs)
        {
            if (!fallback && !userOrUpdate)
            {
                config.factory = true;
                // Renamed before the layout check and before the key is built, so both see
                // Generic.
                if (config.HasName("Default"))
                    config.SetName("Generic");
                if (std::none_of(kFactoryLayoutNames.begin(), kFactoryLayoutNames.end(),
                                 [&](const char* layout) { return config.HasName(layout); }))
                {
                    Logger().Log("midi", CLog::Error, "The factory midi config ", config.GetName(),
                                 " is not recognized as one of the expected layout");
                    return false;
                }
            }
            // Fallback configurations carry the factory flag whatever the file says, and their
            // keys are built with it.
            if (fallback)
                config.factory = true;
            // The name Empty belongs to the built-in factory configuration added below, so an
            // entry of that name in a user file is passed over.
            if (!fallback && userOrUpdate && config.HasName("Empty"))
                continue;
            // Built after the renaming and the flag changes above; a key taken earlier could
            // differ from the configuration stored under it.
            const MidiConfigKey key{config.GetName(), config.factory};
            if (fallback && userOrUpdate)
                UpdateMidiConfig(key, config, true);
            else
                SetMidiConfig(key, config, fallback);
        }

        // Runs after the loop so that an Empty configuration supplied by the factory file is used,
        // and a blank one is added just when there is none.
        if (!fallback && !userOrUpdate && !MidiConfigExistsInList({"Empty", true}, mConfigs))
        {
            MidiAssignmentConfig empty;
            empty.SetName("Empty");
            empty.readonly = true;
            empty.factory = true;
            mConfigs.push_back(empty);
        }
        // An update selects the same fallback name again and returns here, before the file's
        // defaultmidiconfig could replace the user's choice.
        if (fallback && userOrUpdate)
        {
            SetCurrentFallbackMidiConfigName(mCurrentFallbackConfigName);
            return true;
        }

        // A factory load reads this element but acts on neither branch: the selection comes from
        // the user file, or from the controller file for the fallback side. A missing name gives
        // an empty one.
        if (rapidxml::xml_node<>* chosen = root->first_node("defaultmidiconfig"))
        {
            const rapidxml::xml_attribute<>* nameAttribute = FindXmlAttribute(chosen, "name");
            const std::string name = nameAttribute ? AttributeText(nameAttribute) : std::string();
            if (fallback)
                SetCurrentFallbackMidiConfigName(name);
            else if (userOrUpdate)
            {
                const rapidxml::xml_attribute<>* factoryAttribute = FindXmlAttribute(chosen, "factory");
                const bool factory =
                    factoryAttribute && ParseXmlBool(AttributeText(factoryAttribute), "defaultmidiconfig", "factory");
                mDefaultMidiConfigName = name;
                mDefaultMidiConfigFactory = factory;
                SetCurrentMidiConfigName({name, factory});
            }
        }
        for (rapidxml::xml_node<>* chosen = root->first_node("defaultconfigcontrollers"); chosen;
             chosen = chosen->next_sibling("defaultconfigcontrollers"))
        {
            const rapidxml::xml_attribute<>* model = FindXmlAttribute(chosen, "midicontrollername");
            const rapidxml::xml_attribute<>* config = FindXmlAttribute(chosen, "config");
            XMLUtils::CheckRequiredAttribute(model, __FILE__, __LINE__, "midicontrollername");
            XMLUtils::CheckRequiredAttribute(config, __FILE__, __LINE__, "config");
            // When a file lists the same controller model twice, the later element overwrites the
            // earlier.
            mDefaultConfigByController[static_cast<std::size_t>(GetControllerIndexFromName(AttributeText(model)))] =
                AttributeText(config);
        }
        return true;
    }
    catch (const std::exception& exception)
    {
        Logger().Log("description", CLog::Error, "[XML] Error on parse midi config file ", path, " : ",
                     exception.what());
    }
    catch (...)
    {
        Logger().Log("description", CLog::Error, "[XML] Error on parse midi config file ", path);
    }
    return false;
}

bool MidiConfigManager::LoadMIDIConfigs(const std::string& path, bool isFactory)
{
    // isFactory is inverted because the other overload expects userOrUpdate: a factory file
    // becomes (fallback false, userOrUpdate false), a user file (false, true).
    const bool loaded = LoadMIDIConfigs(path, false, ParamNameResolver(), !isFactory);
    if (!loaded && isFactory)
        Logger().Log("midi", CLog::Error, "Failed to load factory MIDI Config on file ", path);
    return loaded;
}

// The one entry point that passes a parameter name resolver on, so these files may name parameters
// by param as well as by paramid.
bool MidiConfigManager::LoadFallbackMIDIConfigs(const std::string& path, const ParamNameResolver& resolver,
                                                bool update)
{
    const bool loaded = LoadMIDIConfigs(path, true, resolver, update);
    if (!loaded)
        Logger().Log("midi", CLog::Error, "Failed to load controller MIDI Config on file ", path);
    return loaded;
}

bool MidiConfigManager::LoadAllMIDIConfigs(bool withFactory)
{
    bool loaded = true;
    const std::string factoryPath = GetFactoryMidiConfigPath();
    // The factory file goes first, so its configurations are already stored when the
    // defaultmidiconfig of the user file makes its choice. The load stands to the left of the &&
    // so that it runs whatever loaded holds, and a file that does not exist is not a failure.
    if (withFactory && FileExists(factoryPath))
        loaded = LoadMIDIConfigs(factoryPath, true) && loaded;
    const std::string userPath = GetUserMidiConfigPath();
    if (FileExists(userPath))
        loaded = LoadMIDIConfigs(userPath, false) && loaded;
    return loaded;
}

// On success name receives the name under which a single configuration was stored. It is cleared
// when the file held two or more, and left as it was when the file held none, which also answers
// true.
bool MidiConfigManager::ImportMIDIConfigFromFile(const std::string& path, std::string& name)
{
    try
    {
        MidiConfigXmlReader reader = MakeReader();
        const std::unique_ptr<XmlFileDocument> document = reader.ReadFile(path);
        rapidxml::xml_node<>* root = document ? FindMidiConfigRoot(document->GetDocument()) : nullptr;
        if (!root)
        {
            NORVANE_LOG("midi", CLog::Error, " Error on opening XML file : filename_plug_prefmidi = ", path);
            return false;
        }
        std::vector<MidiAssignmentConfig> configs;
        AppendChain(configs, root, ParamNameResolver());
        for (MidiAssignmentConfig& config : configs)
        {
            // Imports always become user configurations, so their free name is looked for among
            // those: a factory flag in the file must not let a second user entry share a name.
            MidiConfigKey key{config.GetName(), false};
            // With Live taken, the import becomes Live_1, and with that taken too, Live_1_1. The
            // length limit ends the search: a 99-character name can grow to 101, still within the
            // 127 that SetName keeps. Earlier imports from the same file are already in mConfigs
            // and count as taken.
            while (MidiConfigExistsInList(key, mConfigs) && key.name.size() < 100)
                key.name += "_1";
            config.SetName(key.name);
            config.factory = false;
            // Read back from the configuration so that key and stored name are identical, even if
            // SetName had to cut.
            key.name = config.GetName();
            SetMidiConfigInList(key, config, mConfigs);
            name = key.name;
        }
        if (configs.size() >= 2)
            name.clear();
        return true;
    }
    catch (const std::exception& exception)
    {
        Logger().Log("description", CLog::Error, "[XML] Error on parse midi config file ", path, " : ",
                     exception.what());
    }
    catch (...)
    {
        Logger().Log("description", CLog::Error, "[XML] Error on parse midi config file ", path);
    }
    return false;
}

// Restores the current configuration from text such as GetCurrentMidiConfigAsXml produces. The
// first configuration in it counts; text without one changes nothing and answers false. If the
// list holds the same name, factory flag and controller table, that entry is selected, otherwise
// the restored version becomes a modified current configuration outside the list.
bool MidiConfigManager::SetCurrentMidiConfigFromXml(const std::string& text)
{
    std::vector<MidiAssignmentConfig> configs;
    try
    {
        MidiConfigXmlReader reader = MakeReader();
        const std::unique_ptr<XmlTextDocument> document = reader.ReadText(text, "<string>");
        if (!document || !document->GetRoot())
            return false;
        AppendChain(configs, document->GetRoot(), ParamNameResolver());
    }
    catch (const std::exception& exception)
    {
        Logger().Log("description", CLog::Error, "[XML] Error on parse midi config state : ", exception.what());
        return false;
    }
    if (configs.empty())
        return false;

    MidiAssignmentConfig& restored = configs.front();
    // The key takes its own copy of the name now, because restored is moved from further down.
    const MidiConfigKey key{restored.GetName(), restored.factory};
    const std::int32_t index = FindMidiConfigInList(key, mConfigs);
    if (index != -1 && mConfigs[static_cast<std::size_t>(index)].HasSameControllerTable(restored))
        SetCurrentMidiConfigName(key);
    else
    {
        // Must be compared before mCurrentConfigName is overwritten below, or the names would
        // always be equal and the takeover states would not be reset.
        if (key.name != mCurrentConfigName)
            ResetTakeoverStates();
        mCurrentConfig = std::move(restored);
        mCurrentConfigName = key.name;
        // The content matches no listed configuration of that key, so it is no longer presented as
        // a factory one, even when the text said so.
        mCurrentConfig.factory = false;
        mCurrentConfig.modified = true;
    }
    // Sent in both cases, after the name, flags and tables are in place.
    NotifyMidiConfigChanged();
    return true;
}

// ---- Writing

void MidiConfigManager::WriteAssignmentNode(rapidxml::xml_document<>* document, rapidxml::xml_node<>* parent,
                                            std::int32_t number, std::int32_t paramId, std::int32_t channel,
                                            bool editable, std::int32_t kind, float min, float max, bool relative,
                                            bool controllerForm)
{
    rapidxml::xml_node<>* node = AddXmlNode(document, "assignment", parent);
    // These names must stay the ones GetMidiConfigsFromXmlDocument looks for, as it tells the kind
    // of an assignment from them.
    const char* numberName = kind == kMidiControllerCC ? "controller" : kind == kMidiControllerNRPN ? "nrpn" : "rpn";
    AddXmlAttribute(document, node, numberName, std::to_string(number));
    AddXmlAttribute(document, node, "paramid", std::to_string(paramId));
    if (relative && kind == kMidiControllerCC)
        AddXmlAttribute(document, node, "isrelative", "1");
    // Ends at their default are left out, matching the 0 and 1 the reader assumes for absent
    // attributes. Comparing floats exactly works because 0/127 is exactly 0 and 127/127 exactly 1.
    if (min != 0.0f)
        AddXmlAttribute(document, node, "min", FormatRange(min));
    if (max != 1.0f)
        AddXmlAttribute(document, node, "max", FormatRange(max));
    // Written in every case, channel 0 included: the reader takes a missing channel as -1 and
    // skips the assignment.
    AddXmlAttribute(document, node, "channel", std::to_string(channel));
    if (controllerForm && editable)
        AddXmlAttribute(document, node, "editable", "1");
}

void MidiConfigManager::WriteMidiConfigNode(rapidxml::xml_document<>* document, rapidxml::xml_node<>* parent,
                                            const MidiAssignmentConfig& config, bool controllerForm)
{
    rapidxml::xml_node<>* node = AddXmlNode(document, "midiconfig", parent);
    AddXmlAttribute(document, node, "name", config.GetName());
    AddXmlAttribute(document, node, "factory", config.factory ? "1" : "0");
    // Going through all 16 x 130 slots in order, instead of iterating the hash table, gives the
    // same file for the same content.
    for (std::int32_t channel = 0; channel < MidiAssignmentConfig::kNbChannels; ++channel)
        for (std::int32_t controller = 0; controller < MidiAssignmentConfig::kNbControllersPerChannel; ++controller)
        {
            const MidiCCAssignment* entry = config.FindCC(controller, channel);
            // The two forms select differently: controller form keeps editable slots, even those
            // with paramId -1, so that a layout survives saving; the user form keeps whatever
            // drives a parameter.
            if (!entry || (controllerForm ? !entry->editable : entry->paramId == -1))
                continue;
            WriteAssignmentNode(document, node, controller, entry->paramId, channel, entry->editable,
                                kMidiControllerCC, static_cast<float>(entry->min) / 127.0f,
                                static_cast<float>(entry->max) / 127.0f, entry->isRelative == 1, controllerForm);
        }
    // The user form ends here; RPN and NRPN entries are written in controller form alone.
    if (!controllerForm)
        return;
    const auto writeRPN = [&](const MidiAssignmentConfig::RPNTable& table, std::int32_t kind) {
        // Sorted, so that a saved file does not depend on the hash table's layout.
        std::map<std::int32_t, const MidiRPNAssignment*> sorted;
        // The map stores pointers into the table, which stays unchanged while they are in use.
        for (const auto& [index, entry] : table)
            if (entry.editable)
                sorted.emplace(index, &entry);
        // Undoes GetRPNIndex: index 32773 is split into number 32773 % 16384 = 5 and channel 32773
        // / 16384 = 2. The editable argument can be a plain true because no other entries were
        // collected.
        for (const auto& [index, entry] : sorted)
            WriteAssignmentNode(document, node, index % MidiAssignmentConfig::kNbRPNPerChannel, entry->paramId,
                                index / MidiAssignmentConfig::kNbRPNPerChannel, true, kind,
                                static_cast<float>(entry->min) / 16383.0f, static_cast<float>(entry->max) / 16383.0f,
                                false, true);
    };
    writeRPN(config.nrpnAssignments, kMidiControllerNRPN);
    writeRPN(config.rpnAssignments, kMidiControllerRPN);
}

bool MidiConfigManager::SaveMIDIConfigs(const std::string& path, bool controllerForm)
{
    return WriteConfigDocument(path, [&](rapidxml::xml_document<>& document, rapidxml::xml_node<>* root) {
        // Comes before mFallbackConfigs is walked below, so that the current fallback
        // configuration is stored first and the file includes it.
        if (controllerForm)
            StoreCurrentMidiConfig(true);
        AddXmlAttribute(&document, root, "version", "2");
        // The selection and the choice remembered per controller model go into the user form;
        // LoadMIDIConfigs reads both back after the configurations.
        if (!controllerForm)
        {
            rapidxml::xml_node<>* chosen = AddXmlNode(&document, "defaultmidiconfig", root);
            AddXmlAttribute(&document, chosen, "deprecated", "1");
            AddXmlAttribute(&document, chosen, "name", mDefaultMidiConfigName);
            AddXmlAttribute(&document, chosen, "factory", mDefaultMidiConfigFactory ? "1" : "0");
            for (std::size_t model = 0; model < kNbControllerModels; ++model)
            {
                if (mDefaultConfigByController[model].empty())
                    continue;
                rapidxml::xml_node<>* remembered = AddXmlNode(&document, "defaultconfigcontrollers", root);
                AddXmlAttribute(&document, remembered, "midicontrollername", kControllerModelNames[model]);
                AddXmlAttribute(&document, remembered, "config", mDefaultConfigByController[model]);
            }
        }
        // The user file leaves factory configurations out, as those have a file of their own. The
        // filter cannot apply to controller form, because loading marks each fallback
        // configuration as factory and the file would end up without any.
        for (const MidiAssignmentConfig& config : controllerForm ? mFallbackConfigs : mConfigs)
            if (controllerForm || !config.factory)
                WriteMidiConfigNode(&document, root, config, controllerForm);
    });
}

bool MidiConfigManager::SaveUserMIDIConfigs()
{
    const std::string userPath = GetUserMidiConfigPath();
    const std::string controllerPath = GetUserControllerMidiConfigPath();
    // Both paths are built from the same folder, so testing one of them covers the other.
    if (userPath.empty())
        return false;
    // A first save on a fresh installation finds no user folder yet.
    std::error_code ignored;
    // The error is ignored on purpose: if the folder cannot be created, the saves below fail, log
    // it and return false.
    std::filesystem::create_directories(stlutils::GetParentFolder(userPath), ignored);
    // Each result is kept in its own variable so that the controller file is written even when the
    // user file failed.
    const bool savedUser = SaveMIDIConfigs(userPath, false);
    const bool savedControllers = SaveMIDIConfigs(controllerPath, true);
    return savedUser && savedControllers;
}

// Merges config into the file at path and makes it the current one. The answer tells whether a
// configuration with this key was there before, not whether the file was written.
bool MidiConfigManager::SaveMidiConfigToFile(MidiAssignmentConfig& config, const std::string& path, bool fallback)
{
    // Saving rewrites the whole file, so its present content is loaded first to be carried over.
    // The result is not used, and a path without a file still goes on to be written.
    LoadMIDIConfigs(path, config.factory);
    const MidiConfigKey key{config.GetName(), config.factory};
    // Asked after the load, so that configurations from the file count, and before SetMidiConfig,
    // which stores this very key.
    const bool existed = MidiConfigExists(key);
    SetMidiConfig(key, config, fallback);
    SetCurrentMidiConfigName(key);
    StoreCurrentMidiConfig(false);
    SaveMIDIConfigs(path, false);
    return existed;
}

bool MidiConfigManager::SaveMidiConfigAs(MidiAssignmentConfig& config, bool factory)
{
    return factory ? SaveMidiConfigToFile(config, GetFactoryMidiConfigPath(), true)
                   : SaveMidiConfigToFile(config, GetUserMidiConfigPath(), false);
}

bool MidiConfigManager::ExportCurrentMIDIConfigOnFile(const std::string& path, const std::string& name)
{
    return WriteConfigDocument(path, [&](rapidxml::xml_document<>& document, rapidxml::xml_node<>* root) {
        // Works on a copy, so that the export name and the cleared factory flag do not touch the
        // configuration in use.
        MidiAssignmentConfig copy = mCurrentConfig;
        copy.SetName(name);
        copy.factory = false;
        WriteMidiConfigNode(&document, root, copy, false);
    });
}

// Writes the current configuration as the sole midiconfig element, with its real name and factory
// flag, since SetCurrentMidiConfigFromXml builds its lookup key from those two. An empty string
// means that nothing could be written.
std::string MidiConfigManager::GetCurrentMidiConfigAsXml()
{
    try
    {
        rapidxml::xml_document<> document;
        rapidxml::xml_node<>* root = CreateXmlDocument(&document);
        if (!root)
            return {};
        WriteMidiConfigNode(&document, root, mCurrentConfig, false);
        return PrintXmlToString(&document);
    }
    catch (const std::exception& exception)
    {
        // The printer refuses names that are not UTF-8; the state then carries no configuration.
        Logger().Log("description", CLog::Error, "[XML] Error on write midi config state : ", exception.what());
    }
    return {};
}

} // namespace Norvane::JuceNorvaneLib
