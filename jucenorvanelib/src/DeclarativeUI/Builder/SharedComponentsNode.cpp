/*
 * Makes the objects that the shared-components element of a description declares. Build releases
 * the previous set, then has child elements handed to BuildElement, which picks the maker by tag:
 * the installed services for widgets and sample memories, the hooks for styles, template files,
 * the message line and unknown tags. The objects stay here until the next build, except the sample
 * memories, which go to the context.
 */
#include "DeclarativeUI/Builder/SharedComponentsNode.h"

#include "CException.h"
#include "CLog.h"
#include "CTiming.h"
#include "DeclarativeUI/Builder/BuilderServices.h"
#include "DeclarativeUI/Builder/ControlNodes.h"
#include "DeclarativeUI/Builder/PredefinedStyles.h"
#include "DeclarativeUI/Builder/SShared.h"
#include "DeclarativeUI/Builder/SharedSampleMemory.h"
#include "DeclarativeUI/Builder/XmlElements.h"
#include "xml_tools.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <string_view>

namespace Norvane::JuceNorvaneLib::DeclarativeUI {

namespace {

// Leaves a trace instead of throwing, so a description that asks for such an element still builds.
void LogNotAvailable(const std::string& tag)
{
    CSingleton<CLog>::GetInstance().Log("gui", CLog::Error, "sharedcomponent - ", tag,
                                        " is not available in this build: nothing made");
}

} // namespace

SharedComponentsNode::SharedComponentsNode(SShared& context, Hooks hooks) : mContext(context), mHooks(std::move(hooks))
{
}

// Defined here because the header only forward-declares the types its unique_ptrs delete.
SharedComponentsNode::~SharedComponentsNode() = default;

void SharedComponentsNode::Release()
{
    // The context's pointers name these objects: they go together.
    mContext.mMessageLine = nullptr;
    // Parent name and flag describe the previous description only; a flag left set would make a
    // "messagemanager" in the next one throw.
    mMessageManagerParent.clear();
    mHasTextTooltip = false;
    mColorSelectorWindow.reset();
    ReleaseTooltipManagers();
    mTooltipBubble.reset();
}

void SharedComponentsNode::MakeTooltipManagers()
{
    // Managers made again replace the previous ones.
    ReleaseTooltipManagers();
    // The bubble is null when the message line is the display.
    mTooltipManagers = InstalledBuilderServices().MakeTooltipManagers(mContext, mTooltipBubble.get());
    mContext.mTooltipManagers = mTooltipManagers.get();
}

void SharedComponentsNode::ReleaseTooltipManagers()
{
    // The context forgets the managers before they are destroyed, so code running in their
    // destructors cannot reach them through it.
    mContext.mTooltipManagers = nullptr;
    mTooltipManagers.reset();
}

void SharedComponentsNode::Build(const rapidxml::xml_node<>* element)
{
    const CTiming timer("UIBuilder::BuildSharedComponentsNode", CLog::Info, true, "timing");
    // Runs before the null test, so a description without the element still loses the earlier
    // objects.
    Release();
    if (element == nullptr)
        return;
    ProcessChildNodes(*element, mContext, {}, [this](const rapidxml::xml_node<>& child) { BuildElement(child); });
}

void SharedComponentsNode::BuildElement(const rapidxml::xml_node<>& element)
{
    const std::string tag(XmlElements::TagOf(element));
    // Recorded before the tag is examined, so tags that are refused or make nothing are listed
    // too.
    if (mContext.mRecordUsedComponents)
        mContext.mUsedComponents.insert(tag);
    if (tag == "messagemanager")
    {
        if (mHasTextTooltip)
            throw CException("Can't have both \"text_tooltip\" and \"messagemanager\".", "BuildSharedComponentsNode",
                             __LINE__);
        // A second message line would make the text tooltip manager first.
        mHasTextTooltip = true;
        if (const rapidxml::xml_attribute<>* parent = ::FindXmlAttribute(&element, "parent"))
            mMessageManagerParent.assign(parent->value(), parent->value_size());
        if (mHooks.mBuildMessageManager)
        {
            // The display is made before the managers that show on it.
            mHooks.mBuildMessageManager(element);
            MakeTooltipManagers();
        }
        else
            LogNotAvailable(tag);
    }
    else if (tag == "text_tooltip")
    {
        mHasTextTooltip = true;
        // The managers go before the bubble they may show on.
        ReleaseTooltipManagers();
        mTooltipBubble = InstalledBuilderServices().MakeTooltipBubble();
        MakeTooltipManagers();
    }
    else if (tag == "color_selector")
    {
        // The old window is destroyed before its successor is made; a plain assignment would have
        // both alive for a moment.
        mColorSelectorWindow.reset();
        mColorSelectorWindow = InstalledBuilderServices().MakeColourSelector();
    }
    else if (tag == "predef-xml-file" || tag == "predefined-style")
    {
        if (mHooks.mStyles == nullptr)
            throw CException("sharedcomponent - Node not existing " + tag, "BuildSharedComponentsNode", __LINE__);
        if (tag == "predef-xml-file")
            mHooks.mStyles->IncludePredefinedStylesFile(element);
        else
            mHooks.mStyles->BuildPredefinedStyle(element);
    }
    else if (tag == "template-xml-file")
    {
        // Without the hook the tag is treated like an unknown one and ends the build with an
        // exception.
        if (!mHooks.mBuildTemplateXmlFile)
            throw CException("sharedcomponent - Node not existing " + tag, "BuildSharedComponentsNode", __LINE__);
        mHooks.mBuildTemplateXmlFile(element);
    }
    else if (tag == "dialog_midi_assign")
    {
    }
    else if (tag == "multi_sample_memory" || tag == "swappable_sample_memory")
        mContext.mSampleMemories.push_back(InstalledBuilderServices().MakeSampleMemory(tag, element, mContext));
    else if (mHooks.mBuildCustomSharedComponent && !mHooks.mBuildCustomSharedComponent(element))
        throw CException("sharedcomponent - Node not existing " + tag, "BuildSharedComponentsNode", __LINE__);
}

} // namespace Norvane::JuceNorvaneLib::DeclarativeUI
