/*
 * Turns the names a description uses into the objects made so far: signal and slot owners, styles,
 * sample memories and parameter value lists. Name lookups try the components, then the actions
 * and, for signals, the sample memories; a name still missing may belong to a postponed page,
 * which is then made before the lookup runs again. The two scope classes push onto their stack
 * when constructed and pop when destroyed, so the stacks mirror what is being read or expanded.
 */
#include "DeclarativeUI/Builder/SShared.h"
#include "DeclarativeUI/Builder/PagesBuiltWhenShown.h"

#include "DeclarativeUI/Builder/BuilderConstants.h"
#include "DeclarativeUI/Builder/IParameterControllerGenerator.h"
#include "DeclarativeUI/Builder/SharedSampleMemory.h"
#include "DeclarativeUI/ISmartComponentListener.h"
#include "DeclarativeUI/SmartComponent.h"

#include <CException.h>
#include <CSingleton.h>
#include <Resources.h>

#include <algorithm>

namespace Norvane::JuceNorvaneLib::DeclarativeUI {

namespace {

std::string Quoted(std::string_view name)
{
    return "'" + std::string(name) + "' not found in components and actions.";
}

// A name entered with a null pointer gives the same answer as an unknown name, so callers move on
// to the next registry in both cases.
template <class Map>
auto FindPresent(const Map& map, std::string_view name) -> typename Map::mapped_type
{
    const auto found = map.find(name);
    return found == map.end() ? nullptr : found->second;
}

} // namespace

SShared::SShared() : SShared(Setup{}) {}

SShared::SShared(Setup setup)
    : mHost(setup.mHost),
      mResourcesFolder(setup.mResourcesFolder.empty() ? CSingleton<Resources>::GetInstance().GetResourcesFolder()
                                                      : std::move(setup.mResourcesFolder)),
      mRootComponent(setup.mRootComponent),
      mControllerGenerator(setup.mControllerGenerator),
      mParamIdResolver(std::move(setup.mParamIdResolver))
{
    for (const std::string_view name : BuilderConstants::kInitialVariables)
        mVariables[std::string(name)] = 0.0;
    if (mRootComponent)
        mComponents[std::string(BuilderConstants::kRootViewName)] = mRootComponent;
}

SShared::~SShared()
{
    // A vector's own destructor promises no element order, so the memories are popped from the
    // back to let the newest go first.
    while (!mSampleMemories.empty())
        mSampleMemories.pop_back();
}

Signals* SShared::GetSignals(std::string_view name)
{
    if (SmartComponent* component = FindPresent(mComponents, name))
        return component;
    if (ISmartComponentListener* action = FindPresent(mActions, name))
    {
        // The registry knows actions as listeners; sending signals is a separate base that an
        // action may lack, hence the cast at run time. A match without it throws at once and the
        // later registries are not tried.
        if (auto* signals = dynamic_cast<Signals*>(action))
            return signals;
        NORVANE_THROW("Action '" + std::string(name) + "' can't send signals.");
    }
    for (const auto& memory : mSampleMemories)
        if (memory->GetName() == name)
            return memory.get();
    // A widget of a page still to be made is made with its page.
    if (PagesBuiltWhenShown::BuildHolding(this, std::string(name)))
        return GetSignals(name);
    NORVANE_THROW(Quoted(name));
}

Slots* SShared::GetSlots(std::string_view name)
{
    if (SmartComponent* component = FindPresent(mComponents, name))
        return component;
    if (ISmartComponentListener* action = FindPresent(mActions, name))
    {
        if (auto* slots = dynamic_cast<Slots*>(action))
            return slots;
        NORVANE_THROW("Action '" + std::string(name) + "' can't receive signals.");
    }
    // Sample memories are not searched here, so the name of one ends in the error below unless a
    // postponed page holds it.
    if (PagesBuiltWhenShown::BuildHolding(this, std::string(name)))
        return GetSlots(name);
    NORVANE_THROW(Quoted(name));
}

std::string SShared::ResolveConstants(std::string_view text) const
{
    // The item-list test works on the resolved text, so a constant may expand to the whole form or
    // to the parameter name inside it.
    std::string resolved = BasicShared::ResolveConstants(text);
    if (!mControllerGenerator)
        return resolved;
    static constexpr std::string_view kPrefix = "item_list(";
    // The prefix ends in "(" and the text must end in ")", so a text that passes has at least 11
    // characters and the length computed below cannot drop under zero.
    if (resolved.size() <= 9 || !resolved.starts_with(kPrefix) || !resolved.ends_with(')'))
        return resolved;

    // For "item_list(Mode)" that is 15 - 10 - 1 = 4 characters from position 10: "Mode".
    const std::string parameterName = resolved.substr(kPrefix.size(), resolved.size() - kPrefix.size() - 1);
    bool internal = false;
    // Without a resolver the text must itself be a number; std::stoul throws when it does not
    // start with one.
    const std::uint32_t id = mParamIdResolver ? mParamIdResolver("with", parameterName, internal)
                                              : static_cast<std::uint32_t>(std::stoul(parameterName));
    // Made only to read its value names and destroyed on return. No controller and a controller
    // without names end in the same error.
    const std::unique_ptr<IParameterController> controller =
        mControllerGenerator->CreateParameterController(id, nullptr, nullptr);
    const std::vector<std::string> names = controller ? controller->GetValueNames() : std::vector<std::string>{};
    if (names.empty())
        NORVANE_THROW("item_list(param) needs a discrete parameter. " + parameterName + " is not discrete.");

    std::string joined;
    for (const std::string& name : names)
    {
        if (!joined.empty())
            joined += ',';
        joined += name;
    }
    return joined;
}

rapidxml::xml_node<>* SShared::GetStyle(const rapidxml::xml_attribute<>* attribute) const
{
    if (!attribute)
        return nullptr;
    // The qualified call leaves out the item-list form, so looking up a style never makes a
    // parameter controller.
    const std::string name = BasicShared::ResolveConstants({attribute->value(), attribute->value_size()});
    const auto found = mStyles.find(name);
    if (found == mStyles.end())
        NORVANE_THROW("Style " + name + " not existing");
    return found->second;
}

rapidxml::xml_node<>* SShared::FindStyle(const rapidxml::xml_attribute<>* attribute, const StyleMap& styles)
{
    if (!attribute)
        return nullptr;
    const std::string_view name(attribute->value(), attribute->value_size());
    const auto found = styles.find(name);
    if (found == styles.end())
        NORVANE_THROW("Style " + std::string(name) + " not existing");
    return found->second;
}

rapidxml::xml_node<>* SShared::GetStyleOf(const rapidxml::xml_node<>* element) const
{
    if (!element)
        return nullptr;
    return GetStyle(element->first_attribute("predefined-style"));
}

SharedSampleMemory* SShared::FindSampleMemory(int memoryIndex) const
{
    for (const auto& memory : mSampleMemories)
        if (memory->GetMemoryIndex() == memoryIndex)
            return memory.get();
    return nullptr;
}

SShared::IncludeScope::IncludeScope(SShared& context, std::string fileName) : mContext(context)
{
    // Both checks come before the push: when a constructor throws, its destructor does not run,
    // and an entry already pushed would stay. With 64 files open, the 65th is refused.
    auto& stack = context.mIncludeStack;
    if (std::find(stack.begin(), stack.end(), fileName) != stack.end())
        NORVANE_THROW("Description file " + fileName + " includes itself");
    if (stack.size() >= kMaxIncludeDepth)
        NORVANE_THROW("Description file " + fileName + " is included more than " + std::to_string(kMaxIncludeDepth) +
                      " files deep");
    stack.push_back(std::move(fileName));
}

SShared::IncludeScope::~IncludeScope()
{
    // Removes the last entry without comparing names, which relies on scopes ending in the reverse
    // order of their start, as local objects do.
    mContext.mIncludeStack.pop_back();
}

SShared::TemplateScope::TemplateScope(SShared& context, std::string id) : mContext(context)
{
    auto& stack = context.mTemplateStack;
    // Only an id still on the stack is refused; the same template may be used again once its
    // earlier instance is finished.
    if (std::find(stack.begin(), stack.end(), id) != stack.end())
        NORVANE_THROW("template:" + id + " uses itself");
    if (stack.size() >= kMaxIncludeDepth)
        NORVANE_THROW("template:" + id + " is nested more than " + std::to_string(kMaxIncludeDepth) +
                      " templates deep");
    stack.push_back(std::move(id));
}

SShared::TemplateScope::~TemplateScope()
{
    mContext.mTemplateStack.pop_back();
}

rapidxml::xml_document<>& SShared::KeepDocument(std::unique_ptr<rapidxml::xml_document<>> document)
{
    // The document must not be null. The returned reference stays valid as the vector grows, since
    // only the owning pointers move.
    mKeptDocuments.push_back(std::move(document));
    return *mKeptDocuments.back();
}

} // namespace Norvane::JuceNorvaneLib::DeclarativeUI
