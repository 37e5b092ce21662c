#pragma once

#include "DeclarativeUI/SmartComponent.h"

#include <atomic>
#include <string>

namespace Norvane::JuceNorvaneLib::Widgets {

// The container of an engine slot's instrument view: its children learn of the view's OpenGL
// context even when they were added after the context was made, at its first render at the latest.
//
// Thread: the OpenGL operations on the render thread (or the thread delivering the notification).
class BaseViewOpenGLAdapter : public DeclarativeUI::SmartComponent
{
public:
    explicit BaseViewOpenGLAdapter(const std::string& name);
    // The slot's adapter, "Slot <index> View Comp", drawn in the OpenGL pass.
    static std::unique_ptr<BaseViewOpenGLAdapter> CreateForSlot(int index);

    void RenderOpenGLWithinParentContext() override;
    // Tells the children once per adapter; the flag is never cleared.
    void NewOpenGLContextCreated() override;
    bool HasToldChildren() const { return mToldChildren.load(); }

private:
    std::atomic<bool> mToldChildren{false};
};

} // namespace Norvane::JuceNorvaneLib::Widgets
