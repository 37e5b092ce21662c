#include "Widgets/GlobalMouseHandler.h"

#include "DeclarativeUI/GuiBorder.h"

#include <algorithm>
#include <vector>

namespace Norvane::JuceNorvaneLib {

namespace {

// One desktop listener for every handler: the desktop asks the window system where the pointer is
// on each listener added or removed, and a list of a few hundred text fields (the MIDI assignment
// rows) would wait for that round trip per field. Registered while at least one handler lives.
class SharedDesktopListener final : public juce::MouseListener
{
public:
    static SharedDesktopListener& Get()
    {
        static SharedDesktopListener listener;
        return listener;
    }

    void Add(GlobalMouseHandler& handler)
    {
        if (mHandlers.empty())
            juce::Desktop::getInstance().addGlobalMouseListener(this);
        mHandlers.push_back(&handler);
    }
    void Remove(GlobalMouseHandler& handler)
    {
        mHandlers.erase(std::remove(mHandlers.begin(), mHandlers.end(), &handler), mHandlers.end());
        if (mHandlers.empty())
            juce::Desktop::getInstance().removeGlobalMouseListener(this);
    }

    void mouseUp(const juce::MouseEvent& e) override
    {
        // A handler may end an edit that deletes other handlers: each is asked only while it lives.
        const std::vector<GlobalMouseHandler*> asked = mHandlers;
        for (GlobalMouseHandler* handler : asked)
            if (std::find(mHandlers.begin(), mHandlers.end(), handler) != mHandlers.end())
                handler->mouseUp(e);
    }

private:
    std::vector<GlobalMouseHandler*> mHandlers;
};

} // namespace

GlobalMouseHandler::GlobalMouseHandler(std::function<void(const juce::MouseEvent&)> onMouseUp)
    : mOnMouseUp(std::move(onMouseUp))
{
    SharedDesktopListener::Get().Add(*this);
}

GlobalMouseHandler::~GlobalMouseHandler()
{
    SharedDesktopListener::Get().Remove(*this);
}

void GlobalMouseHandler::mouseUp(const juce::MouseEvent& e)
{
    DeclarativeUI::GuiBorder::Run("GlobalMouseHandler::mouseUp", [&] { mOnMouseUp(e); });
}

} // namespace Norvane::JuceNorvaneLib
