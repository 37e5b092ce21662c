#pragma once

#include "DeclarativeUI/Builder/BasicShared.h"
#include "DeclarativeUI/Builder/ComponentTemplate.h"
#include "DeclarativeUI/NameHash.h"

#include <rapidxml/rapidxml.hpp>
#include <tsl/robin_map.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace Norvane::JuceNorvaneLib::DeclarativeUI {

class IMessageLine;
class IParameterControllerGenerator;
class ISmartComponentListener;
class ITooltipManagers;
class SharedSampleMemory;
class SmartComponent;

// The build context of the interface builder: the constants, the predefined styles and component
// templates of the description, every named component and action built so far, the shared
// objects, the host kind, skin and resolution state, and what makes parameter controllers. Every
// component creator, action creator and attribute reader gets it by reference.
//
// Components and actions share one name space. The registries hold non-owning pointers (the
// component tree owns the components, the builder the actions and shared objects); only the
// sample memories are owned here. A rebuild uses a new context: nothing here is emptied between
// builds, so names of the previous build would collide.
//
// Thread: the message thread only; no lock.
class SShared : public BasicShared
{
public:
    // The application that shows the interface: 0 is the plug-in's own editor; any other value is
    // a host that builds the interface without the host-optional components.
    enum class Host : std::int32_t
    {
        Editor = 0,
        HostApplication = 1,
        // A hosting application that opens the interface from the state it keeps itself, so
        // the plug-in's opening preset is never used there.
        StateKeepingHost = 7,
    };

    struct Resolution
    {
        std::string mName;
        std::string mPath;
        std::int32_t mWidth = 0;
        std::int32_t mHeight = 0;
    };

    struct Skin
    {
        std::string mName;
        std::string mDisplayName;
        std::string mSubSkin;
    };

    // (requesting component's name, parameter name, set true for an internal parameter) -> id.
    using ParamIdResolver = std::function<std::uint32_t(std::string_view, std::string_view, bool&)>;
    using ComponentMap = tsl::robin_map<std::string, SmartComponent*, NameHash, std::equal_to<>>;
    using ActionMap = tsl::robin_map<std::string, ISmartComponentListener*, NameHash, std::equal_to<>>;
    using StyleMap = std::map<std::string, rapidxml::xml_node<>*, std::less<>>;

    static constexpr std::uint32_t kNoParamId = 0xFFFFFFFFu;
    // How deep description files may include one another, and templates nest.
    static constexpr std::size_t kMaxIncludeDepth = 64;

    struct Setup
    {
        Host mHost = Host::Editor;
        // Entered under the root view's name; may be null.
        SmartComponent* mRootComponent = nullptr;
        IParameterControllerGenerator* mControllerGenerator = nullptr;
        ParamIdResolver mParamIdResolver;
        // Empty: the resources folder of Resources.
        std::string mResourcesFolder;
    };

    // With the geometry variables at 0, syntax version 1.
    SShared();
    explicit SShared(Setup setup);
    ~SShared() override;

    // Components first, then actions (as their signal registries), then sample memories. Throws
    // "Action '<name>' can't send signals." for an action without signals and
    // "'<name>' not found in components and actions." otherwise; never null.
    Signals* GetSignals(std::string_view name) override;
    // As GetSignals without sample memories ("Action '<name>' can't receive signals.").
    Slots* GetSlots(std::string_view name) override;

    // The base resolution, then, with a controller generator, the item-list form: a result
    // "item_list(PARAM)" becomes the value names of the discrete parameter PARAM joined by ","
    // ("item_list(param) needs a discrete parameter. PARAM is not discrete." when it has none).
    std::string ResolveConstants(std::string_view text) const override;

    // The element of the style named by the attribute's value with constants resolved; null for a
    // null attribute; "Style <name> not existing" for an unknown name.
    rapidxml::xml_node<>* GetStyle(const rapidxml::xml_attribute<>* attribute) const;
    // As GetStyle with the attribute's raw value, looked up in styles.
    static rapidxml::xml_node<>* FindStyle(const rapidxml::xml_attribute<>* attribute, const StyleMap& styles);
    // The style of an element: GetStyle of its "predefined-style" attribute; null for a null element.
    rapidxml::xml_node<>* GetStyleOf(const rapidxml::xml_node<>* element) const;

    // The sample memory whose index equals memoryIndex, or null.
    SharedSampleMemory* FindSampleMemory(int memoryIndex) const;

    // Scope of one included description file. Throws a CException naming the file when it is
    // already being read (an include cycle) or when kMaxIncludeDepth files are open.
    class IncludeScope
    {
    public:
        IncludeScope(SShared& context, std::string fileName);
        ~IncludeScope();
        IncludeScope(const IncludeScope&) = delete;
        IncludeScope& operator=(const IncludeScope&) = delete;

    private:
        SShared& mContext;
    };

    // Scope of one template instance being expanded. Throws a CException naming the id when the
    // template is already being expanded (it uses itself) or templates nest kMaxIncludeDepth deep.
    class TemplateScope
    {
    public:
        TemplateScope(SShared& context, std::string id);
        ~TemplateScope();
        TemplateScope(const TemplateScope&) = delete;
        TemplateScope& operator=(const TemplateScope&) = delete;

    private:
        SShared& mContext;
    };

    // Keeps a document alive as long as this context (copies made for styles live in them).
    rapidxml::xml_document<>& KeepDocument(std::unique_ptr<rapidxml::xml_document<>> document);

    std::vector<Resolution> mResolutions;
    std::string mCurrentResolution;
    std::vector<Skin> mSkins;
    Host mHost = Host::Editor;
    std::string mResourcesFolder;
    std::string mCurrentSkin;
    // Value of "__SIZE__" once bound to a parameter; empty until then.
    std::string mSizeMacroValue;
    std::uint32_t mSizeParamId = kNoParamId;
    SmartComponent* mRootComponent = nullptr;
    // Shared objects of the shared-components node (not owned; null while the description has
    // none): the message line and the tooltip managers.
    IMessageLine* mMessageLine = nullptr;
    ITooltipManagers* mTooltipManagers = nullptr;
    StyleMap mStyles;
    ComponentMap mComponents;
    ActionMap mActions;
    // Owned; destroyed last first.
    std::vector<std::unique_ptr<SharedSampleMemory>> mSampleMemories;
    ComponentTemplateMap mComponentTemplates;
    // True exactly while the element of a template instance is walked.
    bool mExpandingTemplate = false;
    IParameterControllerGenerator* mControllerGenerator = nullptr;
    bool mRecordUsedComponents = false;
    std::set<std::string> mUsedComponents;
    ParamIdResolver mParamIdResolver;
    // A parameter name the resolver does not know is an error, not a number to read.
    bool mStrictParamIds = false;

    // Description files being read, outermost first, and template ids being expanded.
    std::vector<std::string> mIncludeStack;
    std::vector<std::string> mTemplateStack;

private:
    std::vector<std::unique_ptr<rapidxml::xml_document<>>> mKeptDocuments;
};

} // namespace Norvane::JuceNorvaneLib::DeclarativeUI
