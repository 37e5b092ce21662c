/*
 * Turns a folder of XML tour files into the tour catalogue. ListTutorialFiles gathers name and
 * path pairs, then GetTutosAndParams sorts them and reads them one by one through ReadFile and a
 * FileReader of its own. A broken file is logged and left out while the others are still read. The
 * CatalogueReading is shared by the whole run, so parameter ids, the news tour and the category
 * flag build up across files. Categories carry over from one file to the next, which makes the
 * sort order matter.
 */
#include "Widgets/Tutorials/TutorialReader.h"

#include "CLog.h"
#include "DeclarativeUI/Builder/ControlNodes.h"
#include "DeclarativeUI/Builder/SShared.h"
#include "DeclarativeUI/ParametersAttributes.h"
#include "XMLUtils.h"
#include "xml_tools.h"
#include "TutorialNames.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <stdexcept>

namespace fs = std::filesystem;

namespace Norvane::JuceNorvaneLib::Widgets::Tutorials {

namespace {

using Node = rapidxml::xml_node<>;

void LogError(const std::string& message)
{
    CSingleton<CLog>::GetInstance().Log("gui", CLog::Error, message);
}

// The view points into the parsed document and must not outlive it. The length is taken from
// rapidxml, as its names need not end in a null.
std::string_view NameOf(const Node& node)
{
    return {node.name(), node.name_size()};
}

const rapidxml::xml_attribute<>* Attr(const Node& node, std::string_view name)
{
    return FindXmlAttribute(&node, name);
}

// Copies the attribute as written, without the shared variables, so the result may outlive the
// document. A missing attribute and an empty one look the same here; callers that care test Attr
// first.
std::string Raw(const Node& node, std::string_view name)
{
    const auto* a = Attr(node, name);
    return a == nullptr ? std::string() : std::string(a->value(), a->value_size());
}

// Read as atoi reads: leading digits (after an optional sign), 0 when none.
int Decimal(const Node& node, std::string_view name)
{
    return std::atoi(Raw(node, name).c_str());
}

int Expression(const Node& node, std::string_view name, DeclarativeUI::SShared& shared)
{
    return XMLUtils::GetAttributeValue<int>(name, &node, nullptr, shared.mVariables, 0,
                                            std::numeric_limits<int>::max());
}

std::string Text(const Node& node, std::string_view name, DeclarativeUI::SShared& shared)
{
    return XMLUtils::GetStringAttribute(shared, name, &node, nullptr, "");
}

std::string RequiredText(const Node& node, std::string_view name, DeclarativeUI::SShared& shared,
                         std::string_view context = {})
{
    // Attr gives null for a missing attribute, and the check sees that before Text reads the
    // value.
    XMLUtils::CheckRequiredAttribute(Attr(node, name), __FILE__, __LINE__, name, context);
    return Text(node, name, shared);
}

SlotCall ReadSlotCall(const Node& node, DeclarativeUI::SShared& shared)
{
    // Braced initialisers run left to right, so dest is checked before slot. The value is
    // optional.
    return {RequiredText(node, TutoDestAttr, shared, TutoSetNode),
            RequiredText(node, TutoSlotAttr, shared, TutoSetNode), Text(node, TutoValueAttr, shared)};
}

// Reads one file into one Tutorial. It keeps references to all it is given, so these must outlive
// it, and its failure flag is never reset, so a new file needs a new reader.
class FileReader
{
public:
    FileReader(Tutorial& tutorial, CatalogueReading& reading, DeclarativeUI::SShared& shared,
               const ReadingOptions& options)
        : mTutorial(tutorial), mReading(reading), mShared(shared), mOptions(options)
    {
    }

    // The index i is the step being filled. A Set writes its action into steps[i] and leaves i
    // alone, so the Screen after it completes the same step and then moves i on. Category, Set,
    // Screen, Screen thus gives two steps: the first with the Set's action, the second without.
    void ReadRoot(const Node& root)
    {
        std::size_t i = 0;
        std::string previous;
        for (const Node* child = root.first_node(); child != nullptr; child = child->next_sibling())
        {
            // Skipped nodes leave previous untouched, so one standing between a Set and its Screen
            // does not break the pair.
            if (child->type() != rapidxml::node_element || Expression(*child, TutoSkipAttr, mShared) >= 1)
                continue;
            const std::string_view name = NameOf(*child);
            if (previous == TutoSetNode && name != TutoScreenNode)
            {
                // As previous stays at Set, each further child is refused too until a Screen
                // comes.
                Fail("Tutorials - The node 'Set' isn't followed by a node 'Screen'");
                continue;
            }
            // When the step already exists this changes nothing, which is how a Screen keeps the
            // action its Set has stored.
            mTutorial.steps.resize(i + 1);
            if (name == TutoSetNode)
                ReadSet(*child, mTutorial.steps[i]);
            else if (name == TutoCategoryNode)
                ReadCategory(*child);
            else if (name == TutoScreenNode && ReadScreen(*child, mTutorial.steps[i]))
                ++i;
            else if (name == TutoScreenNode)
                continue;
            previous = name;
        }
    }

    bool Failed() const { return mFailed; }

private:
    // Marks the file as rejected but does not stop the reading; the caller decides whether to go
    // on, so one pass can log several mistakes.
    void Fail(const std::string& message)
    {
        LogError(message);
        mFailed = true;
    }

    void ReadCategory(const Node& node)
    {
        // A category without a title is read as an empty one: the tour then falls back to the
        // category before it, as a file without category does.
        mTutorial.category = Raw(node, TutoTitleAttr);
        // Cleared once per catalogue, not per file, so a single category node in one of the files
        // is enough.
        mReading.hasCategory = true;
    }

    void ReadSet(const Node& node, Step& step)
    {
        // Parameters are collected first and turned into changes below, once all nodes have been
        // read.
        std::vector<std::pair<std::uint32_t, std::string>> kept;
        DeclarativeUI::ProcessChildNodes(node, mShared, "multiple_params", [&](const Node& params) {
            const auto* attribute = Attr(params, TutoParamAttr);
            if (attribute == nullptr)
                throw std::invalid_argument("No parameter attribute for node " + mTutorial.name);
            const auto ref = DeclarativeUI::ReadParameterAttribute(&params, mTutorial.name, attribute, mShared);
            const std::string title = RequiredText(params, TutoTitleAttr, mShared, TutoTitleAttr);
            // A parameter that resolves to kNoParam is dropped without failing the file, though
            // its title was still required.
            if (ref.mParamId != DeclarativeUI::SParameterAttribute::kNoParam)
                kept.emplace_back(ref.mParamId, title);
        });
        for (const auto& [id, title] : kept)
        {
            // The title holds a keyword and a number split by the first colon: "SetToMapped:440"
            // gives 440 in the parameter's own units, while another keyword before ":0.5" gives
            // 0.5 with mapped false. Without a colon there is no change to apply.
            if (const auto colon = title.find(':'); colon != std::string::npos)
                step.action.paramChanges.push_back(
                    {id, static_cast<float>(std::atof(title.c_str() + colon + 1)), title.compare(0, colon, "SetToMapped") == 0});
            // The id is reported even when the title gave no change, and repeats are not filtered
            // here.
            mReading.paramIds.push_back(id);
        }
        // These calls enter the step before those of the Screen that follows, so they come first
        // in the list. The name is passed without a length, so its data must end in a null.
        for (const Node* child = node.first_node(TutoSignalNode.data()); child != nullptr;
             child = child->next_sibling(TutoSignalNode.data()))
            step.action.slotCalls.push_back(ReadSlotCall(*child, mShared));
    }

    // The screen is built apart and moved into the step at the end, so a refused one leaves
    // step.screen as it was. The preset and slot calls go straight into step.action. False is
    // returned only after Fail has been called.
    bool ReadScreen(const Node& node, Step& step)
    {
        Screen screen;
        const std::string& name = mTutorial.name;
        if (const auto* cond = Attr(node, TutoCondAttr))
        {
            const std::string text(cond->value(), cond->value_size());
            if (text == "next")
                screen.condition = Condition::Next;
            else if (!text.empty())
            {
                Fail("Tutorials - The condition given is unknown: " + text + " " + name);
                return false;
            }
        }
        // The tour's name is the fallback title, but a title block is shown only when the
        // attribute is present.
        screen.title = name;
        if (Attr(node, TutoTitleAttr) != nullptr)
        {
            screen.title = Text(node, TutoTitleAttr, mShared);
            screen.texts.push_back({kStyleTitle, screen.title});
        }
        // A later news screen replaces an earlier one, so the last in sorted file order wins.
        if (const auto* news = Attr(node, "is-news-tuto");
            news != nullptr && ParseXmlBool(news->value(), TutoScreenNode, "is-news-tuto"))
            mReading.newsTutoName = name;
        if (Attr(node, TutoPresetAttr) != nullptr && !ReadPreset(Text(node, TutoPresetAttr, mShared), step))
            return false;
        if (Attr(node, TutoTextAttr) != nullptr)
            screen.texts.push_back({kStyleBody, Raw(node, TutoTextAttr)});
        screen.components = Raw(node, TutoComponentsAttr);
        // Text blocks keep this order: title, the text attribute, then the body nodes as they
        // stand in the file.
        ReadBodiesAndSignals(node, screen, step);
        ReadZones(node, screen);
        ReadTooltips(node, screen);
        // An unknown condition has already returned, so this catches a missing or empty one. The
        // step is still stored, but the file is rejected.
        if (screen.condition != Condition::Next)
            Fail("Tutorials - No condition has been given to go to the next step : " + screen.title + " " + name);
        step.screen = std::move(screen);
        return true;
    }

    bool ReadPreset(const std::string& preset, Step& step)
    {
        std::error_code error;
        // The preset is looked for under the root first, then as a path of its own. Root and name
        // are joined as plain text, so one of them must bring the separator. With the error code,
        // a file system error counts as not found instead of throwing.
        const bool found = (!mOptions.presetsRoot.empty() && fs::exists(mOptions.presetsRoot + preset, error))
                           || fs::exists(preset, error);
        if (!found)
        {
            Fail("Tutorials - Preset not found  : " + preset + " " + mTutorial.name);
            return false;
        }
        // Stored as the file wrote it, not as the path that was found.
        step.action.preset = preset;
        return true;
    }

    void ReadBodiesAndSignals(const Node& node, Screen& screen, Step& step)
    {
        for (const Node* child = node.first_node(); child != nullptr; child = child->next_sibling())
        {
            if (child->type() != rapidxml::node_element)
                continue;
            const std::string_view tag = NameOf(*child);
            // The hide attribute works on signals as well as on bodies.
            if ((tag != TutoBodyNode && tag != TutoSignalNode) || Expression(*child, TutoBodyHideAttr, mShared) >= 1)
                continue;
            if (tag == TutoSignalNode)
            {
                step.action.slotCalls.push_back(ReadSlotCall(*child, mShared));
                continue;
            }
            const std::string style = Raw(*child, TutoStyleAttr);
            const int id = FindTextStyle(style);
            // An unknown style rejects the file, but the loop goes on so that later ones are
            // logged too. For an image the block's text is its path.
            if (id < 0)
                Fail("Tutorials - Style doesn't exists  : " + style + " " + mTutorial.name);
            else
                screen.texts.push_back(
                    {id, RequiredText(*child, id == kStyleImage ? TutoPathAttr : TutoTextAttr, mShared)});
        }
    }

    void ReadZones(const Node& node, Screen& screen)
    {
        for (const Node* child = node.first_node(TutoZoneNode.data()); child != nullptr;
             child = child->next_sibling(TutoZoneNode.data()))
        {
            // Tested before the hide attribute, so a hidden zone needs its four coordinates as
            // well. The first incomplete zone ends the reading of zones.
            if (!Attr(*child, TutoXAttr) || !Attr(*child, TutoYAttr) || !Attr(*child, TutoWAttr) ||
                !Attr(*child, TutoHAttr))
            {
                Fail("Tutorials - A zone is missing a mandatory argument for step " + screen.title + " " + mTutorial.name);
                return;
            }
            if (Expression(*child, TutoHideAttr, mShared) != 0)
                continue;
            Zone zone;
            zone.id = Raw(*child, TutoIdAttr);
            zone.designBounds = {Decimal(*child, TutoXAttr), Decimal(*child, TutoYAttr), Decimal(*child, TutoWAttr),
                                 Decimal(*child, TutoHAttr)};
            if (Attr(*child, TutoParentAttr) != nullptr)
            {
                zone.parentName = Raw(*child, TutoParentAttr);
                // The offset counts only with a parent. Unlike Decimal, std::stoi throws when
                // there is no number, and the catch in GetTutosAndParams then drops the whole
                // file.
                if (Attr(*child, TutoOffsetYAttr) != nullptr)
                    zone.offsetY = std::stoi(Raw(*child, TutoOffsetYAttr));
            }
            screen.zones.push_back(std::move(zone));
        }
    }

    void ReadTooltips(const Node& node, Screen& screen)
    {
        for (const Node* child = node.first_node(TutoTooltipNode.data()); child != nullptr;
             child = child->next_sibling(TutoTooltipNode.data()))
        {
            if (!Attr(*child, TutoIdAttr) || !Attr(*child, TutoTextAttr))
            {
                Fail("Tutorials - A tooltip is missing a mandatory argument for step " + screen.title + " "
                     + mTutorial.name);
                return;
            }
            Tooltip tooltip;
            tooltip.id = Raw(*child, TutoIdAttr);
            tooltip.text = Raw(*child, TutoTextAttr);
            // A backslash followed by n in the file becomes a real line break. Two characters
            // shrink to one, so the search resumes right behind the new break.
            for (std::size_t at = tooltip.text.find("\\n"); at != std::string::npos; at = tooltip.text.find("\\n", at + 1))
                tooltip.text.replace(at, 2, "\n");
            // Tooltips are grouped by id; the first one with an id creates its list.
            auto& list = screen.tooltips[tooltip.id];
            // No height is read: a placed tooltip gets a height of 1.
            if (Attr(*child, TutoXAttr) && Attr(*child, TutoYAttr) && Attr(*child, TutoWAttr))
                tooltip.designBounds = {Decimal(*child, TutoXAttr), Decimal(*child, TutoYAttr),
                                        Decimal(*child, TutoWAttr), 1};
            else
            {
                // One tooltip per id may lack coordinates within a screen. The test must come
                // before the push below, or the tooltip would find itself.
                if (std::any_of(list.begin(), list.end(), [](const Tooltip& t) { return t.emptyCoords; }))
                    Fail("Tutorials - This tooltip already has empty coords " + screen.title + " " + mTutorial.name);
                tooltip.emptyCoords = true;
            }
            list.push_back(std::move(tooltip));
        }
    }

    Tutorial& mTutorial;
    CatalogueReading& mReading;
    DeclarativeUI::SShared& mShared;
    const ReadingOptions& mOptions;
    bool mFailed = false;
};

// False when the file adds nothing to the catalogue.
bool ReadFile(Tutorial& tutorial, CatalogueReading& reading, DeclarativeUI::SShared& shared,
              const ReadingOptions& options)
{
    // The nodes point into this buffer, so both must live until ReadRoot returns. The tutorial
    // holds string copies and can outlast them.
    rapidxml::xml_document<> document;
    std::string buffer;
    if (!ParseXmlFile(tutorial.path, document, buffer, false))
        return false;
    const Node* root = document.first_node("rootnode");
    if (root == nullptr)
        return false;
    FileReader reader(tutorial, reading, shared, options);
    reader.ReadRoot(*root);
    return !reader.Failed();
}

} // namespace

// Adds to the list without clearing it, so several folders can be gathered by repeated calls.
void ListTutorialFiles(std::vector<TutorialFile>& files, const std::string& folder)
{
    std::error_code error;
    if (folder.empty() || !fs::is_directory(folder, error))
        return;
    // Error codes replace exceptions: a folder that can't be opened or advanced ends the walk, and
    // the files found so far are kept.
    for (fs::recursive_directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
    {
        const std::string path = it->path().string();
        // The length test guards the subtraction after it. The ending is compared with case, so
        // ".XML" is passed over.
        if (!it->is_regular_file(error) || path.size() < 4 || path.compare(path.size() - 4, 4, ".xml") != 0)
            continue;
        // Duplicates are judged by path, so equal file names in different folders both stay.
        if (std::none_of(files.begin(), files.end(), [&](const TutorialFile& f) { return f.second == path; }))
        {
            const std::string name = it->path().filename().string();
            // The tour's name is the file name without its ending: "intro.xml" gives "intro".
            files.emplace_back(name.substr(0, name.size() - 4), path);
        }
    }
}

void GetTutosAndParams(std::vector<TutorialFile>& files, CatalogueReading& reading, DeclarativeUI::SShared& shared,
                       const ReadingOptions& options)
{
    CSingleton<CLog>::GetInstance().Log("gui", CLog::Notice, "Parsing tutorials");
    reading.hasCategory = false;
    // Sorts by name, then by path. This sets the catalogue's order and decides which category a
    // file without one inherits.
    std::sort(files.begin(), files.end());
    std::string previousCategory;
    for (const auto& [name, path] : files)
    {
        // A fresh tutorial per file keeps the steps of a rejected one out of the next.
        Tutorial tutorial;
        tutorial.name = name;
        tutorial.path = path;
        bool accepted = false;
        try
        {
            accepted = ReadFile(tutorial, reading, shared, options);
        }
        catch (const std::exception& e)
        {
            // Parse errors and description errors alike drop this file only.
            LogError("Tutorials - Error parsing the XML document " + name + "\n" + e.what());
            accepted = false;
        }
        // If file "a" sets category "Basics" and "b" has none, "b" lands in "Basics". "Main Panel"
        // serves until a category has been seen.
        if (tutorial.category.empty())
            tutorial.category = previousCategory.empty() ? "Main Panel" : previousCategory;
        // Done before the acceptance test, so a rejected file still passes its category on.
        previousCategory = tutorial.category;
        if (accepted)
            reading.tutorials.push_back(std::move(tutorial));
    }
}

std::string TutorialsFolderOf(const std::string& resourcesFolder)
{
    // An empty folder stays empty instead of becoming a relative path, and ListTutorialFiles then
    // lists nothing.
    if (resourcesFolder.empty())
        return {};
    return (fs::path(resourcesFolder) / "gui_xml" / "tutorials").string();
}

} // namespace Norvane::JuceNorvaneLib::Widgets::Tutorials
