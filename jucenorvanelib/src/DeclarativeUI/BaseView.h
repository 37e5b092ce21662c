#pragma once

#include "DeclarativeUI/SmartComponent.h"

#include <map>
#include <set>
#include <string>
#include <vector>
#include <unordered_map>

namespace Norvane::JuceNorvaneLib::DeclarativeUI {

class UIBuilder;
class ViewComp;

// The component the editor puts into the host window. It holds the root view while the editor is
// open, paints an error screen when the interface could not be built, and drives rebuilds: the
// listed description files are copied first, "GuiWillRebuild" is announced, and 200 ms later
// RebuildGUI runs (requests in quick succession end in one rebuild).
//
// The editor view derives from it and rebuilds its tree in RebuildGUI with a fresh builder: a
// builder's stores are filled once, so building twice on one builder fails at the first name
// declared again.
//
// A move to a display of another scale needs no notice here: the OpenGL layer takes the render
// scale from its context at every frame, the editor view's display timer lays the interface out
// again when the scale changes, and the interface has no image sets drawn per resolution that a
// new display would have to choose among.
//
// Thread: the message thread, the rebuild timer included.
class BaseView : public SmartComponent
{
public:
    BaseView(UIBuilder* builder, ViewComp* rootView, bool guiUsable);
    ~BaseView() override;

    void RequestRebuild();
    void RecopyXmlFiles();
    virtual bool ShouldRenderOpenGL() { return true; }
    // The rebuild itself; the editor view overrides it.
    virtual void RebuildGUI() {}

    bool IsAwaitingFirstFrame() const;
    bool IsRebuildPending() const { return mRebuildHelper.isTimerRunning(); }

    // Over an interface that could not be built the view shows why (the error screen); the view
    // is at least this large then, so that the reason can be read.
    void PaintDebugOverlay(juce::Graphics& g) override;
    static constexpr int kErrorScreenWidth = 800;
    static constexpr int kErrorScreenHeight = 400;
    // The lines of the error screen: empty while the interface is usable.
    std::vector<std::string> GetErrorScreenText() const;

    ViewComp* GetRootView() const { return mRootView; }
    void SetRootView(ViewComp* rootView) { mRootView = rootView; }
    UIBuilder* GetBuilder() const { return mBuilder; }
    // The builder of a rebuilt tree; the view tells it where it lives.
    void SetBuilder(UIBuilder* builder);
    const std::unordered_map<std::string, std::set<std::string>>& GetXmlFiles() const { return mXmlFiles; }

    bool mGuiUsable = false;
    std::string mOpenGLVersion;

    // The rebuild timer; runs the rebuild on the message thread after the delay.
    class RebuildHelper : public juce::Timer
    {
    public:
        void timerCallback() override;
        BaseView* mView = nullptr;
    };

    static constexpr int kRebuildDelayMs = 200;

private:
    void ReadXmlFilesList();

    std::unordered_map<std::string, std::set<std::string>> mXmlFiles;
    ViewComp* mRootView = nullptr;
    UIBuilder* mBuilder = nullptr;
    RebuildHelper mRebuildHelper;
};

} // namespace Norvane::JuceNorvaneLib::DeclarativeUI
