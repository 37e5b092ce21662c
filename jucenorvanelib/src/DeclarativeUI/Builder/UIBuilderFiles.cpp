// Description files: finding, loading and checking them, included files, skins and the walk over
// a components element.
#include "DeclarativeUI/Builder/UIBuilder.h"

#include "CException.h"
#include "CLog.h"
#include "CTiming.h"
#include "DeclarativeUI/Builder/BuilderConstants.h"
#include "DeclarativeUI/Builder/BuilderSteps.h"
#include "DeclarativeUI/Builder/BuilderServices.h"
#include "DeclarativeUI/Builder/DescriptionDocument.h"
#include "DeclarativeUI/Builder/PredefinedStyles.h"
#include "DeclarativeUI/Builder/SharedComponentsNode.h"
#include "DeclarativeUI/Builder/UIBuilderUtils.h"
#include "DeclarativeUI/NorvaneContext.h"
#include "DeclarativeUI/SmartComponent.h"
#include "Resources.h"
#include "XMLUtils.h"
#include "xml_tools.h"

#include <algorithm>
#include <array>
#include <filesystem>

namespace Norvane::JuceNorvaneLib::DeclarativeUI {

namespace fs = std::filesystem;

namespace {

// Finds description files in the resources, loads them with a syntax version check and builds what
// they contain into the component tree. Top-level and included files pass through the same lookup
// and check, and an included file is walked by a visitor while its document is open. A template
// file's document is instead kept in the builder after the call. The walk over a components
// element refreshes the parent and previous-child variables after each child, so later expressions
// see current geometry. Skins are scanned from their own folder, and the chosen one is published
// as a constant.
CLog& Log()
{
    return CSingleton<CLog>::GetInstance();
}

const rapidxml::xml_node<>* FirstChild(const rapidxml::xml_node<>& node, std::string_view name)
{
    return FindXmlChildElement(&node, name);
}

// Included files that a host other than the editor builds without reading them.
constexpr std::array<std::string_view, 2> kHostSkippedFiles = {"gui_xml/gui-macro-generated.xml",
                                                               "gui_xml/gui-tuto-instrument-view-generated.xml"};

// Included files whose actions a host other than the editor replaces by an empty component.
constexpr std::array<std::string_view, 13> kHostActionlessFiles = {
    "gui_xml/gui-tuto-generated.xml",
    "gui_xml/gui-about-generated.xml",
    "gui_xml/gui-toolbar-generated.xml",
    "gui_xml/Quillset7-tutorial-generated.xml",
    "gui_xml/gui-side-panel-generated.xml",
    "gui_xml/gui-preset-info-generated.xml",
    "gui_xml/gui-preset-info-overriden.xml",
    "gui_xml/gui-preset-browser-generated.xml",
    "gui_xml/gui-bottom-toolbar-generated.xml",
    "gui_xml/gui-preset-browser-common-generated.xml",
    "gui_xml/gui-preset-browser-common-overriden.xml",
    "gui_xml/gui-preset-browser-with-info-generated.xml",
    "gui_xml/gui-preset-browser-with-info-overriden.xml",
};

template <std::size_t N>
bool Contains(const std::array<std::string_view, N>& list, std::string_view name)
{
    return std::find(list.begin(), list.end(), name) != list.end();
}

// Shortens a path for the version message. fs::relative fails or gives an empty result when no
// relative form exists, for instance across two drives, and the full path is returned then.
std::string RelativeTo(const std::string& path, const std::string& folder)
{
    std::error_code error;
    const auto relative = fs::relative(path, folder, error);
    return error || relative.empty() ? path : relative.string();
}

// Turns a failed lookup into an exception, so callers can use the returned path without testing
// it.
std::string FindInResources(const std::string& name)
{
    std::string path;
    if (!Resources::GetInstance().GetFilePath(name, path, true, false))
        throw CException("template-xml-file: File " + name + " not found", __FILE__, __LINE__);
    return path;
}

// A component that stands for a part of the description a host builds without; it is only named.
void EnterPlaceholder(SmartComponent& parent, const std::string& title)
{
    parent.AddChild(std::make_unique<SmartComponent>(title));
}

} // namespace

// The main description sets the version that the files it draws in must match exactly; a newer
// file is refused just as an older one is. The exception names both files and both versions.
std::unique_ptr<DescriptionDocument> UIBuilder::LoadCheckedXmlFile(const std::string& path)
{
    auto document = DescriptionDocument::Load(path);
    if (document->GetSyntaxVersion() != mShared.mSyntaxVersion)
        throw CException("The file has an incompatible syntax version.\n  " + RelativeTo(mGuiFile, mShared.mResourcesFolder)
                             + " uses version " + std::to_string(mShared.mSyntaxVersion) + ".\n  "
                             + RelativeTo(path, mShared.mResourcesFolder) + " uses version "
                             + std::to_string(document->GetSyntaxVersion()) + ".\n",
                         __FILE__, __LINE__);
    return document;
}

// The caller owns the returned document, and nodes taken from it die with it. Unlike ParseXmlFile,
// this neither opens an include scope nor changes mCurrentFile.
std::unique_ptr<DescriptionDocument> UIBuilder::OpenXmlFile(const std::string& fileName)
{
    return LoadCheckedXmlFile(FindInResources(fileName));
}

// The document is local to this call, so a visitor must not keep nodes beyond its own run.
// Anything it registers that points into the tree has to be withdrawn before it returns, as
// BuildXMLFileComponentNode does with its templates.
void UIBuilder::ParseXmlFile(const std::string& fileName, const std::function<void(rapidxml::xml_node<>&)>& visitor)
{
    const std::string path = FindInResources(fileName);
    // The scope is opened before the file is loaded and lasts until the function returns, so
    // includes met inside the visitor run while this file is still entered. The canonical path
    // makes two spellings of one file count as the same.
    const SShared::IncludeScope include(mShared, CanonicalPath(path));
    // Includes nest, so the outer file's name is put back after the visit rather than cleared.
    const std::string previous = mCurrentFile;
    mCurrentFile = path;
    auto document = LoadCheckedXmlFile(path);
    visitor(document->Root());
    mCurrentFile = previous;
}

void UIBuilder::BuildTemplateXmlFile(const rapidxml::xml_node<>& node)
{
    XMLUtils::CheckRequiredAttribute(FindXmlAttribute(&node, "filename"), __FILE__, __LINE__, "filename");
    const std::string name = ResolveName(GetXmlAttributeString(&node, "filename"));
    const std::string previous = mCurrentFile;
    // Set to the resolved name before the lookup, whereas ParseXmlFile stores the full path.
    mCurrentFile = name;
    const std::string path = FindInResources(name);
    const SShared::IncludeScope include(mShared, CanonicalPath(path));
    // Kept in a member rather than a local, so the nodes handed to LoadTemplates outlive this
    // call. The root is then taken from the stored document, because the pointer has been moved
    // into the list.
    mTemplateDocuments.push_back(LoadCheckedXmlFile(path));
    const rapidxml::xml_node<>& root = mTemplateDocuments.back()->Root();
    // The constants come before the templates, so they are in place when the templates are loaded.
    // They are optional, while a missing templates element is an error.
    BuilderSteps::BuildConstantsAndMacros(*this, FirstChild(root, "constants"), true);
    const auto* templates = FirstChild(root, "templates");
    if (templates == nullptr)
        throw CException("template-xml-file: No node templates found", __FILE__, __LINE__);
    BuilderSteps::LoadTemplates(*this, *templates);
    mCurrentFile = previous;
}

// Takes only constants, resolutions and look and feel from the file; components in it are not
// built. When a resolutions element includes a file this way, BuildResolutionsNode is entered a
// second time and refills the list that the outer call has started.
void UIBuilder::IncludeXmlFile(const rapidxml::xml_node<>& node)
{
    XMLUtils::CheckRequiredAttribute(FindXmlAttribute(&node, "filename"), __FILE__, __LINE__, "filename");
    const std::string name = ResolveName(GetXmlAttributeString(&node, "filename"));
    ParseXmlFile(name, [this](rapidxml::xml_node<>& root) {
        if (root.first_node() == nullptr)
            return;
        // Constants come first because resolution sizes are read against the shared variables.
        BuilderSteps::BuildConstantsAndMacros(*this, FirstChild(root, "constants"), false);
        if (const auto* resolutions = FirstChild(root, "resolutions"))
            BuildResolutionsNode(resolutions);
        ReadLookAndFeel(FirstChild(root, "lookandfeel"));
    });
}

// Builds another file in place of this node. The node carries only a title and a filename, and
// children are an error. Components, styles and templates of the file are set up in that order of
// need, and the styles and templates are taken away again so that they don't leak into the
// including description.
void UIBuilder::BuildXMLFileComponentNode(SmartComponent& parent, int depth, const rapidxml::xml_node<>& node)
{
    XMLUtils::CheckRequiredAttribute(FindXmlAttribute(&node, "title"), __FILE__, __LINE__, "title");
    const std::string title = ResolveName(GetXmlAttributeString(&node, "title"));
    if (node.first_node() != nullptr)
        throw CException("XML File component " + title + " Should not have children", "BuildXMLFileComponentNode",
                         __LINE__);
    const CTiming timer("XML File component " + title, CLog::Info, true, "timing");
    XMLUtils::CheckRequiredAttribute(FindXmlAttribute(&node, "filename"), __FILE__, __LINE__, "filename");
    const std::string name = ResolveName(GetXmlAttributeString(&node, "filename"));
    const bool hosted = mShared.mHost != SShared::Host::Editor;
    // The comparison uses the resolved name exactly as written in the description, so another
    // spelling of the same path would not match. The placeholder keeps the title present in the
    // tree although the file is never opened.
    if (hosted && Contains(kHostSkippedFiles, name))
    {
        EnterPlaceholder(parent, title);
        return;
    }
    Log().Log("gui", CLog::Info, "Read xmlfilecomponent " + name);
    ParseXmlFile(name, [&](rapidxml::xml_node<>& root) {
        // An empty file is accepted and adds nothing.
        if (root.first_node() == nullptr)
            return;
        BuilderSteps::BuildConstantsAndMacros(*this, FirstChild(root, "constants"), false);
        const auto* styles = FirstChild(root, "predefined-styles");
        BuilderSteps::BuildPredefinedStyles(*this, styles);
        const auto* templates = FirstChild(root, "templates");
        if (templates != nullptr)
            BuilderSteps::LoadTemplates(*this, *templates);
        // The templates of this file are withdrawn however the visit ends.
        struct TemplatesWithdrawal
        {
            UIBuilder& builder;
            const rapidxml::xml_node<>* node;
            ~TemplatesWithdrawal()
            {
                // Runs when the visitor is left, by return or by exception. The document belongs
                // to ParseXmlFile and is destroyed later, so the node is still valid here. With no
                // templates element there is nothing to remove.
                if (node != nullptr)
                    BuilderSteps::RemoveTemplates(builder, *node);
            }
        } withdrawal{*this, templates};

        if (const auto* components = FirstChild(root, "components"))
        {
            // Attributes on the components element need a component to carry them, so a group
            // named after the title is put between parent and children. Without attributes the
            // children join the parent directly and no component bears the title.
            if (components->first_attribute() != nullptr)
            {
                auto group = std::make_unique<SmartComponent>(title);
                // The reference is taken before the pointer is moved away; the object itself stays
                // where it is, so it remains usable afterwards.
                SmartComponent& built = *group;
                // The group is registered before its children are built, so its size is already
                // available as their parent size. UpdateAfterChildrenLoading has to wait until
                // they exist.
                RegisterComponent(parent, std::move(group), *components);
                BuildComponentsNode(*components, built, depth);
                built.UpdateAfterChildrenLoading();
            }
            else
                BuildComponentsNode(*components, parent, depth);
        }
        // The styles were needed only while this file's components were built, and they are
        // removed before its actions are handled.
        if (styles != nullptr)
            BuilderSteps::CleanPredefinedStyles(*this, *styles);
        if (const auto* actions = FirstChild(root, "actions"))
        {
            // Only the actions are replaced here: the components of such a file have been built
            // above as usual.
            if (hosted && Contains(kHostActionlessFiles, name))
                EnterPlaceholder(parent, title);
            else
                BuildActionsNode(*actions);
        }
    });
}

// Walks the children in order, since each may be placed relative to the one before. A nested
// components element adds to the same parent at the same depth, so it groups description text
// without creating a component. The result is always true; failures travel as exceptions.
bool UIBuilder::BuildComponentsNode(const rapidxml::xml_node<>& node, SmartComponent& parent, int depth)
{
    // Set before the first child, whose expressions may use the parent's size.
    Variable(BuilderConstants::kParentWidth) = parent.getWidth();
    Variable(BuilderConstants::kParentHeight) = parent.getHeight();
    BuilderSteps::ProcessChildren(*this, node, {}, BuilderSteps::kMirrorLoopValues | BuilderSteps::kTimeExpansions,
                                  [&](const rapidxml::xml_node<>& child) {
                                      const std::string_view name(child.name(), child.name_size());
                                      if (name == "components")
                                          BuildComponentsNode(child, parent, depth);
                                      else if (name != "params")
                                          BuildComponentNode(child, parent, depth);
                                      // Building a child with children of its own sets these
                                      // variables to that child's size. With a 400 wide parent and
                                      // a 100 wide child, the next sibling would otherwise read
                                      // 100 as its parent width. The parent's size is also read
                                      // anew in case the child changed it.
                                      Variable(BuilderConstants::kParentWidth) = parent.getWidth();
                                      Variable(BuilderConstants::kParentHeight) = parent.getHeight();
                                      UpdatePreviousChildVariables(parent);
                                  });
    return true;
}

// The child registered last is found through the registry rather than by a scan of the parent's
// children, which would make a long list of siblings quadratic.
void UIBuilder::UpdatePreviousChildVariables(SmartComponent& parent)
{
    // With no child yet, the previous-child variables keep the values they had.
    const std::string& last = parent.GetLastChildName();
    if (last.empty())
        return;
    SmartComponent* child = FindComponent(last);
    // The registry is keyed by name alone, so the hit may belong to another parent. The parent
    // check catches this, and only then is the slower search made among the parent's own children.
    if (child == nullptr || child->getParentComponent() != &parent)
        child = parent.FindChild(last, false, 1);
    if (child == nullptr)
        return;
    const auto b = child->getBounds();
    // The divisions are between integers and round down for positive sizes: x = 10 and w = 25 give
    // an end of 35 and a centre of 10 + 12 = 22.
    const int x = b.getX(), y = b.getY(), w = b.getWidth(), h = b.getHeight();
    Variable(BuilderConstants::kPreviousXBegin) = x;
    Variable(BuilderConstants::kPreviousXEnd) = x + w;
    Variable(BuilderConstants::kPreviousYBegin) = y;
    Variable(BuilderConstants::kPreviousYEnd) = y + h;
    Variable(BuilderConstants::kPreviousXCentre) = x + w / 2;
    Variable(BuilderConstants::kPreviousYCentre) = y + h / 2;
}

// Gives the shared components node access to builder functions through hooks, so that node needs
// no knowledge of this class. The hooks capture this builder, which must outlive their use.
bool UIBuilder::BuildSharedComponentsNode(const rapidxml::xml_node<>& node)
{
    BuilderSteps::WithPredefinedStyles(*this, [&](PredefinedStyles& styles) {
        SharedComponentsNode::Hooks hooks;
        hooks.mStyles = &styles;
        hooks.mBuildTemplateXmlFile = [this](const rapidxml::xml_node<>& element) { BuildTemplateXmlFile(element); };
        hooks.mBuildCustomSharedComponent = [this](const rapidxml::xml_node<>& element) {
            return BuildCustomSharedComponent(element);
        };
        hooks.mBuildMessageManager = [this](const rapidxml::xml_node<>& element) {
            const NorvaneContext* render = mRootView->GetRenderContext();
            // The message line is made during Build but only held as pending here. Its parent is
            // known once Build has finished and is fetched afterwards.
            mPendingMessageManager = InstalledBuilderServices().MakeMessageLine(
                element, mShared, render != nullptr && render->mGLContext != nullptr);
        };
        mSharedComponents = std::make_unique<SharedComponentsNode>(mShared, std::move(hooks));
        mSharedComponents->Build(&node);
        mMessageManagerParent = mSharedComponents->GetMessageManagerParent();
    });
    return true;
}

// Adds one skin for each XML file of matching version directly in the folder, and collects the
// names used as sub-skins so that SelectSkin can drop them from the list. An unreadable folder
// gives an empty walk instead of an exception.
void UIBuilder::ScanSkins(const std::string& folder, std::vector<std::string>& subSkins)
{
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error))
    {
        if (!entry.is_regular_file() || GetLowerCaseExtension(entry.path().string()) != ".xml")
            continue;
        SShared::Skin skin;
        // The file name without extension identifies the skin; the display name falls back to it
        // when the file gives none.
        skin.mName = entry.path().stem().string();
        skin.mDisplayName = skin.mName;
        const std::string path = FindInResources(entry.path().string());
        auto document = DescriptionDocument::Load(path);
        // One outdated skin is passed over here, whereas LoadCheckedXmlFile would throw and stop
        // the whole build.
        if (document->GetSyntaxVersion() != mShared.mSyntaxVersion)
            continue;
        if (const auto* node = FirstChild(document->Root(), "skin"))
        {
            if (const auto* display = FindXmlAttribute(node, "display-name"))
                skin.mDisplayName.assign(display->value(), display->value_size());
            for (auto* sub = node->first_node("subskin"); sub != nullptr; sub = sub->next_sibling("subskin"))
            {
                const auto* file = FindXmlAttribute(sub, "filename");
                if (file == nullptr)
                    throw CException("Missing attribut filename which is mandatory for subskin", __FILE__, __LINE__);
                // With several subskin elements the skin keeps the last one, while subSkins
                // receives them all.
                skin.mSubSkin.assign(file->value(), file->value_size());
                subSkins.push_back(skin.mSubSkin);
            }
        }
        mShared.mSkins.push_back(std::move(skin));
    }
}

// A stored choice that names no skin any more (the skin was removed, or came from another
// installation) must not keep the editor from opening: it is logged and the description's own
// default applies, or the only skin there is.
void UIBuilder::SelectSkin()
{
    // Everything is reset first, so each early return below leaves no current skin and no skin
    // constant from an earlier build.
    mShared.mCurrentSkin.clear();
    mShared.mSkins.clear();
    mShared.mConstants.erase(std::string(BuilderConstants::kSkinMacro));
    auto& resources = Resources::GetInstance();
    const std::string skinsFolder = GetSkinsFolder();
    std::string found;
    if (!Resources::FindFileInPaths(skinsFolder, found, true, resources.GetResourcesFolder(),
                                    resources.GetSearchPaths(), true))
        return;
    // The search yields the base folder in which the skins folder was found, so the folder's name
    // is appended again.
    const std::string folder = (fs::path(found) / skinsFolder).string();
    Log().Log("gui", CLog::Info, "Found skin folder: " + folder);
    std::vector<std::string> subSkins;
    ScanSkins(folder, subSkins);
    auto& skins = mShared.mSkins;
    // A skin used by another is part of that one and is not offered by itself. The subskin
    // filename is compared with the skin name, which has no extension.
    std::erase_if(skins, [&](const SShared::Skin& s) {
        return std::find(subSkins.begin(), subSkins.end(), s.mName) != subSkins.end();
    });
    // Directory iteration has no defined order; sorting gives the list a stable one.
    std::sort(skins.begin(), skins.end(), [](const auto& a, const auto& b) { return a.mName < b.mName; });

    const auto stored = ReadSkinSetting();
    if (!stored)
        return;
    const auto it = std::find_if(skins.begin(), skins.end(), [&](const SShared::Skin& s) {
        // A stored name may be that of a sub-skin, which is no longer in the list; the skin that
        // contains it is then selected.
        return s.mName == *stored || s.mSubSkin == *stored;
    });
    if (it != skins.end())
        mShared.mCurrentSkin = it->mName;
    else
    {
        NORVANE_LOG("gui", CLog::Error, "[UIBuilder] Stored skin is not a valid skin (" + *stored + "): using the default");
        if (skins.size() == 1)
            mShared.mCurrentSkin = skins.front().mName;
        else
            return;
    }
    // Reached only with a skin chosen, so the constant's presence means that a skin is in force.
    mShared.mConstants[std::string(BuilderConstants::kSkinMacro)] = mShared.mCurrentSkin;
}

} // namespace Norvane::JuceNorvaneLib::DeclarativeUI
