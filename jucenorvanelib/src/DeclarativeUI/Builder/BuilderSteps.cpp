/*
 * Connects the builder's phases to the readers of constants, styles and templates, which see the
 * builder only through two narrow interfaces. Each step makes a short-lived host around the
 * builder, passes it to a reader and drops it on return. The host keeps nothing but a reference,
 * so whatever must last, such as loaded documents, the current file name and the size controller,
 * is stored in the builder or its context. Included files come back through the same host, so an
 * include may itself include others.
 */
#include "DeclarativeUI/Builder/BuilderSteps.h"

#include "DeclarativeUI/Builder/ComponentTemplate.h"
#include "DeclarativeUI/Builder/ConstantsNode.h"
#include "DeclarativeUI/Builder/ControlNodes.h"
#include "DeclarativeUI/Builder/DescriptionDocument.h"
#include "DeclarativeUI/Builder/IConstantsNodeHost.h"
#include "DeclarativeUI/Builder/PredefinedStyles.h"
#include "DeclarativeUI/Builder/UIBuilder.h"
#include "DeclarativeUI/IParameterController.h"
#include "Preset/IPresetManager.h"
#include "Preset/InstrumentTable.h"
#include "Preset/PresetBrowserController.h"
#include "Resources.h"
#include "xml_tools.h"

#include "CException.h"

#include <limits>

namespace Norvane::JuceNorvaneLib::DeclarativeUI {

// What the description steps need of the builder: included files (kept until the end of the
// build), macros from the preset manager, parameters and the stored skin.
class BuilderStepsHost : public IConstantsNodeHost, public IDescriptionFileLoader
{
public:
    explicit BuilderStepsHost(UIBuilder& builder) : mBuilder(builder) {}

    // The document moves into the builder's list before its root is returned, because templates
    // keep pointers to elements inside it. A document local to this call would leave those
    // pointers dangling.
    rapidxml::xml_node<>* LoadDescriptionFile(const std::string& fileName) override
    {
        std::string path;
        if (!Resources::GetInstance().GetFilePath(fileName, path, true, false))
            throw CException("template-xml-file: File " + fileName + " not found", __FILE__, __LINE__);
        mBuilder.mTemplateDocuments.push_back(mBuilder.LoadCheckedXmlFile(path));
        return &mBuilder.mTemplateDocuments.back()->Root();
    }

    // Included files are known by their resolved, canonical path: a file named two ways is one.
    std::string CanonicalName(const std::string& fileName) override
    {
        std::string path;
        // A file that cannot be resolved keeps the name it was given instead of throwing here;
        // ParseTemplates asks for this name first and loads the file next, and it is the load that
        // reports the missing file.
        if (!Resources::GetInstance().GetFilePath(fileName, path, false, true))
            return fileName;
        return CanonicalPath(path);
    }

    // The editor's descriptions size the instrument choices by the browser's instruments: one
    // more than it lists, and as many as their variations show. Each keeps a value it already has.
    void DefinePresetMacros() override
    {
        IPresetManager* presets = mBuilder.mPresetManager;
        if (presets != nullptr && presets->mPresetBrowserController != nullptr &&
            mBuilder.mShared.mHost == SShared::Host::Editor)
        {
            const std::vector<std::string> instruments = presets->mPresetBrowserController->GetInstrumentKeys();
            // With 12 instruments listed this enters 13.
            mBuilder.mShared.mVariables.emplace("INSTRUMENTS_NB", static_cast<double>(instruments.size() + 1));
            mBuilder.mShared.mVariables.emplace("VARIATIONS_NB",
                                                static_cast<double>(CountInstrumentVariations(instruments)));
        }
        // Entered for every host and even without a preset manager, where it is 0, so a
        // description can use the name in all cases. The two counts above exist only in the editor
        // with a browser controller.
        const bool soundDesign = presets != nullptr && presets->IsSoundDesignModeEnabled();
        mBuilder.mShared.mVariables.emplace("SOUND_DESIGN_MODE", soundDesign ? 1.0 : 0.0);
    }
    bool IsHosted() const override { return mBuilder.mShared.mHost != SShared::Host::Editor; }
    std::string GetProductName() const override
    {
        return mBuilder.mPresetManager != nullptr ? mBuilder.mPresetManager->GetPluginInstrumentName() : std::string();
    }
    // Returns kNoParamId and leaves parameterName untouched when the element has no "param"
    // attribute. Otherwise parameterName receives the name after its constants are resolved, and
    // the id is looked up under that resolved name. The internal flag is required by the call but
    // not used here.
    std::uint32_t ReadParameterId(const rapidxml::xml_node<>& element, std::string& parameterName) override
    {
        const auto* param = FindXmlAttribute(&element, "param");
        if (param == nullptr)
            return SShared::kNoParamId;
        parameterName = mBuilder.ResolveName(std::string_view(param->value(), param->value_size()));
        bool internal = false;
        return mBuilder.GetParamIdFromName("with", parameterName, internal);
    }
    IParameterController& GetSizeController(std::uint32_t paramId) override
    {
        // The controller is created at the first request and kept in the builder, so the returned
        // reference does not depend on this short-lived host. Creation may yield null, hence the
        // second test before the dereference.
        if (mBuilder.mSizeController == nullptr)
            mBuilder.mSizeController = mBuilder.CreateParameterController(paramId, nullptr, nullptr);
        if (mBuilder.mSizeController == nullptr)
            throw CException("No parameter controller for the size parameter " + std::to_string(paramId), __FILE__,
                             __LINE__);
        return *mBuilder.mSizeController;
    }
    // Reads the constants of another file, then its resolutions and its look and feel. Unlike
    // LoadDescriptionFile, it holds the document only for the length of this call, so its elements
    // are gone once it returns. The file is read with the root flag false, and since this host is
    // passed on, its constants may include further files.
    void IncludeConstantsFile(const std::string& fileName) override
    {
        std::string path;
        if (!Resources::GetInstance().GetFilePath(fileName, path, true, false))
            throw CException("template-xml-file: File " + fileName + " not found", __FILE__, __LINE__);
        // The builder's current file names the included file while it is read. The old name is
        // kept in a local, so nested includes unwind one by one: after A includes B and B includes
        // C, the name goes back from C to B and then to A.
        const std::string previous = mBuilder.mCurrentFile;
        mBuilder.mCurrentFile = path;
        auto document = mBuilder.LoadCheckedXmlFile(path);
        const rapidxml::xml_node<>& root = document->Root();
        // A file whose root has no children contributes nothing and is not an error.
        if (root.first_node() != nullptr)
        {
            ReadConstantsNode(FindXmlChildElement(&root, "constants"), false, mBuilder.mShared, *this);
            if (const auto* resolutions = FindXmlChildElement(&root, "resolutions"))
                mBuilder.BuildResolutionsNode(resolutions);
            mBuilder.ReadLookAndFeel(FindXmlChildElement(&root, "lookandfeel"));
        }
        mBuilder.mCurrentFile = previous;
    }
    bool HasStoredSkin() override { return mBuilder.ReadSkinSetting().has_value(); }
    void StoreSkin(const std::string& skin) override { mBuilder.StoreSkinSetting(skin); }
    void AddConstantsTime(std::int64_t microseconds) override
    {
        // Adds to a running total, as constants may be read several times in one build. The cast
        // narrows each amount to 32 bits, enough for about 2147 seconds in one call.
        mBuilder.mConstantsTime += static_cast<std::int32_t>(microseconds);
    }

    // The hooks capture this host by pointer, so the returned reader must not outlive the host.
    // The callers below keep both within one function for that reason.
    PredefinedStyles Styles()
    {
        PredefinedStyles::Hooks hooks;
        hooks.mLoader = this;
        // Constants read on behalf of the styles are treated as those of a root file, whereas
        // IncludeConstantsFile passes false.
        hooks.mReadConstants = [this](const rapidxml::xml_node<>* constants) {
            ReadConstantsNode(constants, true, mBuilder.mShared, *this);
        };
        // Exchanges the current file name and returns the one it replaced, so the caller can
        // restore it by passing the result back. With "a.xml" current, a call with "b.xml" makes
        // "b.xml" current and returns "a.xml".
        hooks.mSwapCurrentFile = [this](std::string fileName) {
            std::swap(mBuilder.mCurrentFile, fileName);
            return fileName;
        };
        return PredefinedStyles(mBuilder.mShared, std::move(hooks));
    }

private:
    UIBuilder& mBuilder;
};

namespace BuilderSteps {

bool BuildConstantsAndMacros(UIBuilder& builder, const rapidxml::xml_node<>* node, bool isRootFile)
{
    // The host lives on the stack for this one call; the reader may use it only until it returns.
    BuilderStepsHost host(builder);
    return ReadConstantsNode(node, isRootFile, builder.GetContext(), host);
}

void BuildPredefinedStyles(UIBuilder& builder, const rapidxml::xml_node<>* node)
{
    BuilderStepsHost host(builder);
    host.Styles().BuildPredefinedStylesNode(node);
}

void WithPredefinedStyles(UIBuilder& builder, const std::function<void(PredefinedStyles&)>& work)
{
    // The host is declared before the styles and therefore destroyed after them. The reader handed
    // to work is valid only during the call, so work must not store a reference to it.
    BuilderStepsHost host(builder);
    PredefinedStyles styles = host.Styles();
    work(styles);
}

void CleanPredefinedStyles(UIBuilder& builder, const rapidxml::xml_node<>& node)
{
    BuilderStepsHost host(builder);
    host.Styles().CleanPredefinedStylesFromNode(node);
}

void LoadTemplates(UIBuilder& builder, const rapidxml::xml_node<>& node)
{
    BuilderStepsHost host(builder);
    ParseTemplates(node, builder.GetContext(), host);
}

// The templates a file declared leave the table with the file: its elements go with its document.
void RemoveTemplates(UIBuilder& builder, const rapidxml::xml_node<>& node)
{
    // Visits only the direct "template" children. Templates that came through a
    // "template-xml-file" child stay in the table, and their elements stay valid because the
    // builder keeps those documents.
    auto& table = builder.GetContext().mComponentTemplates;
    for (auto* child = node.first_node("template"); child != nullptr; child = child->next_sibling("template"))
    {
        const auto* id = FindXmlAttribute(child, "id");
        if (id == nullptr)
            continue;
        std::string name(id->value(), id->value_size());
        // An inheriting template is stored under the part before the colon, so "big:base" removes
        // "big" and leaves "base" alone. Without a colon, find returns npos and substr keeps the
        // whole name.
        name = name.substr(0, name.find(':'));
        table.erase(name);
    }
}

void ProcessChildren(UIBuilder& builder, const rapidxml::xml_node<>& node, std::string_view tagFilter, int options,
                     const ChildHandler& handler)
{
    // The options are bits that can be combined: mirroring loop values and timing expansions
    // together gives 1 | 2 = 3.
    ProcessChildNodes(node, builder.GetContext(), tagFilter, handler, static_cast<std::uint32_t>(options));
}

} // namespace BuilderSteps

} // namespace Norvane::JuceNorvaneLib::DeclarativeUI
