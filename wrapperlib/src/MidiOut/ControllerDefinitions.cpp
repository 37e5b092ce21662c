/*
 * Turns the controllers XML file into a list of hardware controller definitions, a default
 * controller name and the standalone port options. A load empties the list, takes the default name
 * and port options from the main file, then appends controllers from the main file, its includes
 * and the product file, in that order. Lookup by name takes the first match, so an earlier file
 * wins over a later one. A load that succeeds leaves an entry for the default name in the list.
 * Listing the names alone is a separate path that leaves the loaded definitions untouched and
 * follows includes within includes, where a load reads one level.
 */
#include "MidiOut/ControllerDefinitions.h"

#include "CException.h"
#include "CLog.h"
#include "CSingleton.h"
#include "MidiOut/OutputActionsReader.h"
#include "MidiOut/XmlAttributeText.h"
#include "stlutils/PathUtils.h"
#include "stlutils/StringUtils.h"
#include "xml_tools.h"

#include <algorithm>
#include <filesystem>

namespace Norvane::WrapperLib {

namespace Xml = MidiOutXml;
using Node = rapidxml::xml_node<>;

namespace {

// The error_code overload makes a failed query count as "not there" instead of throwing, so an
// optional file cannot end a load.
bool PathExists(const std::string& path)
{
    std::error_code error;
    return !path.empty() && std::filesystem::exists(path, error);
}

// Includes are relative to the folder of the file that names them, not to the working directory:
// "b.xml" named in "/a/main.xml" gives "/a/b.xml".
std::string IncludePath(const std::string& mainPath, const std::string& value)
{
    return stlutils::GetParentFolder(mainPath) + "/" + value;
}

// A missing attribute leaves the list as it was; a present one adds its comma-separated parts
// after what is already there.
void AppendSplit(const Node& node, std::string_view name, std::vector<std::string>& list)
{
    if (const std::optional<std::string> text = Xml::Find(&node, name))
        stlutils::SplitString(*text, list, ",");
}

// A parsed included file: the document points into the buffer, so both live together.
struct IncludedDocument
{
    std::string mBuffer;
    rapidxml::xml_document<> mDocument;
    // Stays null when the file gave no root node; the caller then has nothing to read.
    const Node* mRoot = nullptr;
};

// Fills the caller's object in place: copying or moving the buffer after the parse could leave the
// nodes pointing at old storage. A file that reads as empty returns early with mRoot null.
void ParseIncludedFile(const std::string& includePath, IncludedDocument& included)
{
    included.mBuffer = ReadFileToString(includePath);
    if (included.mBuffer.empty())
        return;
    std::size_t start = 0;
    // These three bytes are the UTF-8 byte order mark. It has to go before the parse, since
    // erasing it later would shift the text under the parsed nodes.
    if (included.mBuffer.compare(0, 3, "\xEF\xBB\xBF") == 0)
        start = 3;
    if (start != 0)
        included.mBuffer.erase(0, start);
    ParseXmlInPlace(included.mDocument, included.mBuffer, false, includePath);
    included.mRoot = FindXmlChildElement(&included.mDocument, "rootnode");
}

[[noreturn]] void ThrowController(const std::string& path, const std::string& name, const std::string& text)
{
    NORVANE_THROW(path + ": " + name + " : " + text);
}

// An absent attribute means off. Matching is exact, so "All" or "2" throws and ends the load
// rather than falling back to off.
std::int32_t ReadMidiForward(const Node& node, const std::string& path)
{
    const std::optional<std::string> text = Xml::Find(&node, "midiforward");
    if (!text || *text == "0")
        return MidiForwardOff;
    if (*text == "1" || *text == "all")
        return MidiForwardAll;
    if (*text == "parts")
        return MidiForwardParts;
    NORVANE_THROW(path + ": midiforward: expected (0/1/all/parts), got '" + *text + "'.");
}

// The patch id's low byte is written into every frame; above 127 it would be a status byte.
std::int32_t ReadPatchId(const Node& node, std::string_view name, const std::string& path,
                         const std::string& controllerName)
{
    const std::optional<std::string> text = Xml::Find(&node, name);
    const std::int32_t value = text ? Xml::ToIntAutoBase(*text) : 0;
    // Only the low byte is tested: 261 (0x105) passes with 5, while 389 (0x185) is refused for
    // 133. A missing attribute gives 0, which passes, so text is dereferenced only when it holds a
    // value.
    if ((value & 0xFF) > 0x7F)
        ThrowController(path, controllerName,
                        std::string(name) + " " + *text + ": its low byte must lie between 0 and 127.");
    return value;
}

struct DeviceNames
{
    std::string mOutput;
    std::string mInput;
};

// Accepts exactly two shapes: one midiname, used for both directions, or one outputname together
// with one inputname. Any mix, half pair or repeat throws, so the caller can append one output and
// one input per device.
DeviceNames ReadDevice(const Node& device, const std::string& path, const std::string& name)
{
    const std::vector<std::string> midiNames = Xml::FindAll(&device, "midiname");
    const std::vector<std::string> outputNames = Xml::FindAll(&device, "outputname");
    const std::vector<std::string> inputNames = Xml::FindAll(&device, "inputname");
    if (midiNames.size() > 1 || outputNames.size() > 1 || inputNames.size() > 1)
        ThrowController(path, name, "device node can have only 1 input name and 1 output name.");
    DeviceNames names;
    if (midiNames.size() == 1 && outputNames.empty() && inputNames.empty())
        names = {midiNames[0], midiNames[0]};
    else if (midiNames.empty() && outputNames.size() == 1 && inputNames.size() == 1)
        names = {outputNames[0], inputNames[0]};
    else
        ThrowController(path, name,
                        "In device nodes, you must give both outputname and inputname, or just midiname by itself.");
    if (names.mOutput.empty())
        ThrowController(path, name, "output name required in device node.");
    return names;
}

} // namespace

// Empties the controllers only; the default name and standalone options keep their values until a
// load overwrites them.
void ControllerDefinitions::Clear()
{
    mControllers.clear();
}

// Returns false when there is no root node or no controller in the file, and throws when the
// content is refused.
bool ControllerDefinitions::LoadFile(const std::string& path, const ControllersFileOptions& options)
{
    try
    {
        rapidxml::xml_document<> document;
        std::string buffer;
        const Node* root = LoadXmlRootNode(path, document, buffer, false);
        return Load(root, path, options);
    }
    catch (const std::exception& error)
    {
        CSingleton<CLog>::GetInstance().Log("midi", CLog::Error, "Error when parsing xml file: ", error.what());
        // A throw midway leaves the controllers read so far in the list. Loading a null root
        // empties it, so a refused file never leaves half a list behind.
        Load(nullptr, path, options);
        // A failed number conversion must end the load like every other refusal.
        if (dynamic_cast<const CException*>(&error) != nullptr)
            throw;
        NORVANE_THROW(path + ": " + error.what());
    }
}

bool ControllerDefinitions::Load(const Node* root, const std::string& path, const ControllersFileOptions& options)
{
    Clear();
    if (root == nullptr)
    {
        NORVANE_LOG("midi", CLog::Error, " Error on opening XML file : ", path);
        return false;
    }
    // Checked before the default controller is required, so a file without controllers is a plain
    // false and not an error.
    if (FindXmlChildElement(root, "controller") == nullptr)
    {
        NORVANE_LOG("midi", CLog::Info, path, ": no output midi config.");
        return false;
    }
    const Node* defaultNode = FindXmlChildElement(root, "defaultcontroller");
    RequireXmlNode(defaultNode, __FILE__, __LINE__, "defaultcontroller", {});
    mDefaultName = Xml::Require(defaultNode, "name");
    ReadStandalone(*root, *defaultNode);
    ReadControllers(*root, path, options);
    for (const Node* include : Xml::Children(root, "include"))
        ReadIncludedFile(IncludePath(path, Xml::Require(include, "controllers")), path, options);
    // The product file's path is used as given, not joined to the main file's folder. Coming last,
    // its controllers cannot displace earlier ones of the same name.
    if (PathExists(options.mProductFilePath))
        ReadIncludedFile(options.mProductFilePath, path, options);

    // Guarantees that the default name can be found. If no file defines it, an entry with that
    // name, no ports and no actions is added.
    const auto named = [this](const ControllerDefinition& d) { return d.mName == mDefaultName; };
    if (std::none_of(mControllers.begin(), mControllers.end(), named))
        mControllers.emplace_back().mName = mDefaultName;
    return true;
}

// Starts from fresh options so that nothing carries over from an earlier load. The default
// controller's node may preset the opening of all inputs; the standalone node, where present, can
// override it.
void ControllerDefinitions::ReadStandalone(const Node& root, const Node& defaultNode)
{
    mStandalone = StandaloneMidiConfig{};
    if (const std::optional<bool> openAll = Xml::FindBool(&defaultNode, "standaloneopenallinputs"))
        mStandalone.mOpenAllInputs = *openAll;
    const Node* node = FindXmlChildElement(&root, "standalone");
    if (node == nullptr)
        return;
    // Kept as an optional because the check below must tell an explicit 0 from an absent
    // attribute.
    const std::optional<bool> enable = Xml::FindBool(node, "enablemidioutput", "standalone");
    if (enable)
        mStandalone.mEnableMidiOutput = *enable;
    // Sets both directions, even when it is 0: with standaloneopenallinputs="1" and
    // openallports="0", inputs are not all opened.
    if (const std::optional<bool> openAllPorts = Xml::FindBool(node, "openallports", "standalone"))
    {
        if (Xml::Has(node, "openallinputs") || Xml::Has(node, "openalloutputs"))
            NORVANE_THROW("<standalone> node : Can't use both openallports and (openallinputs or openalloutputs)");
        mStandalone.mOpenAllInputs = *openAllPorts;
        mStandalone.mOpenAllOutputs = *openAllPorts;
    }
    else
    {
        // Without its own attribute, the value from the default controller's node stands.
        mStandalone.mOpenAllInputs = Xml::FindBool(node, "openallinputs").value_or(mStandalone.mOpenAllInputs);
        mStandalone.mOpenAllOutputs = Xml::FindBool(node, "openalloutputs").value_or(false);
        // Opening all outputs implies MIDI output: an absent enablemidioutput is switched on here,
        // while an explicit 0 contradicts it and throws.
        if (mStandalone.mOpenAllOutputs)
        {
            if (enable.has_value() && !*enable)
                NORVANE_THROW("<standalone> node : openalloutputs=\"1\" and enablemidioutput=\"0\" are incompatible.");
            mStandalone.mEnableMidiOutput = true;
        }
    }
    AppendSplit(*node, "excludedmidioutputs", mStandalone.mExcludedMidiOutputs);
    AppendSplit(*node, "excludedmidiinputs", mStandalone.mExcludedMidiInputs);
    AppendSplit(*node, "midioutputs", mStandalone.mMidiOutputs);
    AppendSplit(*node, "midiinputs", mStandalone.mMidiInputs);
}

// Appends without looking for duplicates; a repeated name gives a second entry that lookup by name
// does not reach.
void ControllerDefinitions::ReadControllers(const Node& root, const std::string& path,
                                            const ControllersFileOptions& options)
{
    for (const Node* node : Xml::Children(&root, "controller"))
        ReadController(*node, path, options);
}

// Builds the definition locally and appends it once its names and options are accepted, then reads
// its actions into the appended entry.
void ControllerDefinitions::ReadController(const Node& node, const std::string& path,
                                           const ControllersFileOptions& options)
{
    ControllerDefinition definition;
    definition.mName = Xml::Require(&node, "name");
    const std::string& name = definition.mName;
    if (Xml::Has(&node, "outputname"))
        ThrowController(path, name,
                        "outputname is not supported on the main <controller> node. Please use one <device> node "
                        "per inputname/outputname pair.");
    definition.mSubstr = Xml::FindBool(&node, "substr").value_or(false) ? 1u : 0u;
    definition.mPatchIdSetValues = ReadPatchId(node, "patchid_setvalues", path, name);
    definition.mPatchIdGlobal = ReadPatchId(node, "patchid_global", path, name);
    definition.mOutputNames = Xml::FindAll(&node, "midiname");
    definition.mInputNames = Xml::FindAll(&node, "inputname");
    // Must run before the devices are added, while both lists hold only the node's own names. With
    // midinames A and B, no inputname, and a device C/D, the outputs become A, B, C and the inputs
    // A, B, D, so equal indexes still pair up.
    if (definition.mInputNames.empty())
        definition.mInputNames = definition.mOutputNames;
    if (definition.mInputNames.size() != definition.mOutputNames.size())
        ThrowController(path, name,
                        "there must be as much midi input names as output names.(or don't give any input name to "
                        "use the same as output).");
    for (const Node* device : Xml::Children(&node, "device"))
    {
        DeviceNames names = ReadDevice(*device, path, name);
        definition.mOutputNames.push_back(std::move(names.mOutput));
        definition.mInputNames.push_back(std::move(names.mInput));
    }
    if (definition.mOutputNames.empty())
        ThrowController(path, name,
                        "You must give at least 1 output name (the prefered way is to have a <device> node for each "
                        "outputname + inputname).");
    definition.mOpenOutput = Xml::FindBool(&node, "openoutput").value_or(true);
    definition.mSynth = Xml::FindBool(&node, "synth").value_or(false);
    definition.mSleepBetweenMessages = Xml::FindBool(&node, "sleep_between_messages").value_or(true);
    definition.mMidiForward = ReadMidiForward(node, path);

    // The move empties definition, and name refers into it, so neither may be used below. The
    // reference to the new entry holds only until the next append, which may reallocate the list.
    ControllerDefinition& appended = mControllers.emplace_back(std::move(definition));
    OutputActionsReader(appended, options).ReadActions(node);
}

// Takes only the controllers of the included file; its default controller, standalone options and
// own includes are not read. Errors in those controllers are reported under the main file's path,
// which is what is passed on.
void ControllerDefinitions::ReadIncludedFile(const std::string& includePath, const std::string& path,
                                             const ControllersFileOptions& options)
{
    IncludedDocument included;
    ParseIncludedFile(includePath, included);
    if (included.mRoot != nullptr)
        ReadControllers(*included.mRoot, path, options);
}

// The main file must name a default controller if it has controllers, and it alone brings in the
// product file.
std::vector<std::string> ControllerDefinitions::ParseControllerNames(const std::string& path, bool mainFile,
                                                                     const std::string& productFilePath)
{
    return ParseNames(path, mainFile, productFilePath, 0);
}

std::vector<std::string> ControllerDefinitions::ParseNames(const std::string& path, bool mainFile,
                                                           const std::string& productFilePath, int depth)
{
    // Includes nest here; a file that includes itself must not exhaust the stack.
    if (depth > kMaxIncludeDepth)
    {
        NORVANE_LOG("midi", CLog::Error, path, ": includes nested deeper than ", kMaxIncludeDepth, ", not read.");
        return {};
    }
    rapidxml::xml_document<> document;
    std::string buffer;
    // Nothing is caught here: a parse error or a missing name goes straight to the caller, unlike
    // in LoadFile.
    const Node* root = LoadXmlRootNode(path, document, buffer, false);
    if (root == nullptr)
    {
        NORVANE_LOG("midi", CLog::Error, " Error on opening XML file : ", path);
        return {};
    }
    if (FindXmlChildElement(root, "controller") == nullptr)
    {
        NORVANE_LOG("midi", CLog::Info, path, ": no MIDI controller.");
        return {};
    }
    // The default name, when given, comes first, followed by the file's controllers in document
    // order.
    std::vector<std::string> names;
    const Node* defaultNode = FindXmlChildElement(root, "defaultcontroller");
    if (defaultNode != nullptr)
        names.push_back(Xml::Require(defaultNode, "name"));
    else if (mainFile)
        RequireXmlNode(defaultNode, __FILE__, __LINE__, "defaultcontroller", {});
    for (const Node* node : Xml::Children(root, "controller"))
        names.push_back(Xml::Require(node, "name"));

    // Keeps the order and drops names already listed, so a controller repeated in an include or
    // the product file is not added again.
    const auto appendNew = [&names](const std::vector<std::string>& more) {
        for (const std::string& name : more)
            if (std::find(names.begin(), names.end(), name) == names.end())
                names.push_back(name);
    };
    // Each level adds one to the depth, so a file that includes itself stops at the limit, and its
    // repeated names add nothing.
    for (const Node* include : Xml::Children(root, "include"))
        appendNew(ParseNames(IncludePath(path, Xml::Require(include, "controllers")), false, {}, depth + 1));
    if (mainFile && PathExists(productFilePath))
        appendNew(ParseNames(productFilePath, false, {}, depth + 1));
    return names;
}

// Never fails: an unknown name gives the shared empty definition. The reference points into the
// list, so it must not be kept across a load or Clear.
const ControllerDefinition& ControllerDefinitions::FindController(const std::string& name) const
{
    for (const ControllerDefinition& definition : mControllers)
        if (definition.mName == name)
            return definition;
    return mEmptyController;
}

// An empty preference means the file's default. A preferred name is returned unchecked; if no
// controller has it, FindController answers with the empty definition.
std::string ControllerDefinitions::GetNameToSelect(const std::string& preferredName) const
{
    return preferredName.empty() ? mDefaultName : preferredName;
}

} // namespace Norvane::WrapperLib
