/*
 * Forwards the context-created notification to the base class and, when none has arrived by the
 * first render, issues it from there.
 */
#include "Widgets/BaseViewOpenGLAdapter.h"

namespace Norvane::JuceNorvaneLib::Widgets {

BaseViewOpenGLAdapter::BaseViewOpenGLAdapter(const std::string& name) : SmartComponent(name) {}

std::unique_ptr<BaseViewOpenGLAdapter> BaseViewOpenGLAdapter::CreateForSlot(int index)
{
    auto adapter = std::make_unique<BaseViewOpenGLAdapter>("Slot " + std::to_string(index) + " View Comp");
    adapter->SetOpenGLRendered(true);
    return adapter;
}

void BaseViewOpenGLAdapter::RenderOpenGLWithinParentContext()
{
    if (!mToldChildren.load())
        NewOpenGLContextCreated();
}

void BaseViewOpenGLAdapter::NewOpenGLContextCreated()
{
    // Set on both paths, so a render that follows a real notification does not repeat it.
    mToldChildren = true;
    SmartComponent::NewOpenGLContextCreated();
}

} // namespace Norvane::JuceNorvaneLib::Widgets
