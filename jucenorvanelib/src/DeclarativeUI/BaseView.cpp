/*
 * Hosts the root view of an interface, rebuilds that interface on request and draws an error
 * screen when it could not be loaded. A rebuild request first copies the listed XML files into the
 * resources folder, announces the rebuild, then starts a timer whose callback does the work later.
 * The view, its builder and its root view point at each other, so the destructor unties those
 * links. File errors are logged and do not stop a rebuild.
 */
#include "DeclarativeUI/BaseView.h"
#include "UserFolder.h"

#include "CLog.h"
#include "DeclarativeUI/Builder/BuilderServices.h"
#include "DeclarativeUI/Builder/UIBuilder.h"
#include "DeclarativeUI/ViewComp.h"
#include "Resources.h"

#include <filesystem>
#include <optional>
#include <fstream>
#include <sstream>

namespace Norvane::JuceNorvaneLib::DeclarativeUI {

namespace fs = std::filesystem;

namespace {

CLog& Log()
{
    return CSingleton<CLog>::GetInstance();
}

// True when path lies inside folder once both are made absolute and normal: the list of files to
// copy is plain text that anyone may edit, so it must not write anywhere else.
bool IsInside(const fs::path& path, const fs::path& folder)
{
    const fs::path p = fs::absolute(path).lexically_normal();
    const fs::path f = fs::absolute(folder).lexically_normal();
    // Compares path text, so neither path has to exist. With folder /r, /r/a/b gives "a/b" and
    // passes, while /r/../x becomes /x, gives "../x" and is refused. An empty result means no
    // relative path exists, as between two Windows drives.
    const auto rel = p.lexically_relative(f);
    return !rel.empty() && *rel.begin() != ".." && !rel.is_absolute();
}

// Copies beside the destination first and renames over it, so a failed copy leaves the installed
// file as it was.
void ReplaceWithCopy(const fs::path& source, const fs::path& destination)
{
    // The temporary file shares the destination's folder, because a rename cannot cross file
    // systems. One left by an interrupted copy is overwritten.
    fs::path temporary = destination;
    temporary += ".copying";
    fs::copy_file(source, temporary, fs::copy_options::overwrite_existing);
    fs::rename(temporary, destination);
}

} // namespace

BaseView::BaseView(UIBuilder* builder, ViewComp* rootView, bool guiUsable)
    : SmartComponent("JUCE_BASE_VIEW"), mGuiUsable(guiUsable), mRootView(rootView)
{
    Log().Log("gui", CLog::Notice, "CTOR BaseView");
    SetBuilder(builder);
    // RecopyXmlFiles works from the table filled here and does not read the list file again.
    ReadXmlFilesList();
}

BaseView::~BaseView()
{
    // Stopped first, so that a pending rebuild does not run on a view being taken apart.
    mRebuildHelper.stopTimer();
    if (mRootView != nullptr)
    {
        mRootView->ReleaseOpenGL();
        // Another BaseView may already have taken over the root view or the builder; its link must
        // not be cleared.
        if (mRootView->GetBaseView() == this)
            mRootView->SetBaseView(nullptr);
        if (mRootView->getParentComponent() == this)
            removeChildComponent(mRootView);
    }
    if (mBuilder != nullptr && mBuilder->GetBaseView() == this)
        mBuilder->SetBaseView(nullptr);
    Log().Log("gui", CLog::Notice, "DTOR BaseView");
}

void BaseView::SetBuilder(UIBuilder* builder)
{
    mBuilder = builder;
    if (builder != nullptr)
        builder->SetBaseView(this);
}

void BaseView::ReadXmlFilesList()
{
    const fs::path path = fs::path(CSingleton<Resources>::GetInstance().GetResourcesFolder()) / "tmp" / "xml_files.txt";
    try
    {
        // A missing list is normal: the table stays empty and a rebuild copies nothing.
        if (!fs::exists(path))
            return;
        // Never a FIFO waited on nor a giant read whole.
        const FileText file = ReadRegularFile(path.string(), {.maxBytes = 16ull << 20});
        if (!file.IsRead())
            throw std::runtime_error("cannot open " + file.Reason(path.string()));
        std::istringstream in(file.text);
        std::string line;
        while (std::getline(in, line))
        {
            // A line reads "source;destination", cut at the first semicolon. Lines with the same
            // source add up to several destinations, and lines without a semicolon are skipped.
            const auto separator = line.find(';');
            if (line.empty() || separator == std::string::npos)
                continue;
            mXmlFiles[line.substr(0, separator)].insert(line.substr(separator + 1));
        }
    }
    catch (const std::exception& e)
    {
        Log().Log("gui", CLog::Error, "Error while reading xml_files.txt: ", e.what());
    }
}

void BaseView::RecopyXmlFiles()
{
    const fs::path resources = CSingleton<Resources>::GetInstance().GetResourcesFolder();
    for (const auto& [source, destinations] : mXmlFiles)
        for (const auto& destination : destinations)
        {
            // Caught per file, so one failed copy does not keep the others from being made.
            try
            {
                if (!fs::is_regular_file(source))
                    throw std::runtime_error(": the source is missing, the destination is kept");
                if (resources.empty() || !IsInside(destination, resources))
                    throw std::runtime_error(": the destination is outside the resources folder");
                ReplaceWithCopy(source, destination);
            }
            catch (const std::exception& e)
            {
                Log().Log("Error while copying xml file ", CLog::Error, source, " to ", destination, e.what());
            }
        }
}

void BaseView::RequestRebuild()
{
    // The copy comes before the rebuild so that the new tree is read from fresh files.
    RecopyXmlFiles();
    if (mRootView != nullptr)
        mRootView->EmitGuiWillRebuild();
    mRebuildHelper.mView = this;
    // Starting a running timer begins its delay again, so several quick requests end in one
    // rebuild. It runs from the message loop, after the caller has returned.
    mRebuildHelper.startTimer(kRebuildDelayMs);
}

void BaseView::RebuildHelper::timerCallback()
{
    // JUCE timers repeat until stopped; this one must fire once per request.
    stopTimer();
    if (mView == nullptr)
        return;
    GuiBorder::Run("RebuildGUI", [this] {
        BaseView& view = *mView;
        // An open debug window follows the rebuild: closed with the old tree, reopened where it was
        // on the new one.
        std::optional<juce::Rectangle<int>> debugBounds;
        if (UIBuilder* builder = view.GetBuilder(); builder != nullptr && builder->GetDebugWindow() != nullptr)
        {
            debugBounds = builder->GetDebugWindow()->GetWindowComponent().getBounds();
            builder->CloseDebugWindow();
        }
        view.RebuildGUI();
        // Fetched again because the rebuild may have changed the view's builder.
        UIBuilder* rebuilt = view.GetBuilder();
        if (!debugBounds || rebuilt == nullptr)
            return;
        rebuilt->OpenDebugWindow(false);
        if (IDebugWindow* window = rebuilt->GetDebugWindow())
            window->GetWindowComponent().setBounds(*debugBounds);
        // Reopening the debug window can take the keyboard, so the view asks for it back.
        view.grabKeyboardFocus();
    });
}

bool BaseView::IsAwaitingFirstFrame() const
{
    // Stays true as long as there is no root view.
    return mRootView == nullptr || !mRootView->IsFrameRendered();
}

void BaseView::PaintDebugOverlay(juce::Graphics& g)
{
    SmartComponent::PaintDebugOverlay(g);
    if (mGuiUsable)
        return;
    const int w = getWidth();
    const int h = getHeight();
    g.fillAll(juce::Colour(0x80000000));
    // At 800 x 600 the box is 400 x 300 at (200, 150), its title takes the top 75 pixels, and the
    // detail gets 300 x 188 at (250, 225).
    const juce::Rectangle<int> box(w / 4, h / 4, w / 2, h / 2);
    g.setColour(juce::Colour(0xFF000000));
    g.fillRect(box);
    g.setColour(juce::Colour(0xFFFFFFFF));
    g.drawRect(box.toFloat(), 1.0f);
    // Both lines exist here: the list is empty just when mGuiUsable is true, and that case has
    // returned above.
    const std::vector<std::string> lines = GetErrorScreenText();
    g.drawText(lines[0], juce::Rectangle<int>(w / 4, h / 4, w / 2, h / 8), juce::Justification::centred, false);
    // A long path has no blanks to wrap at: fitted into the box rather than cut at its edge.
    g.drawFittedText(juce::String::fromUTF8(lines[1].c_str()),
                     juce::Rectangle<int>(w / 4 + w / 16, h / 4 + h / 8, w / 2 - w / 8, h / 2 - h / 8 - h / 16),
                     juce::Justification::topLeft, 8, 0.5f);
}

std::vector<std::string> BaseView::GetErrorScreenText() const
{
    if (mGuiUsable)
        return {};
    std::string detail = mBuilder != nullptr ? mBuilder->GetLastError() : std::string("Unknown error");
    // A builder that failed without leaving a message still gives the user a line pointing to the
    // log.
    if (detail.empty())
        detail = "The interface description could not be read (see the log).";
    return {"Unexpected error on gui loading", detail};
}

} // namespace Norvane::JuceNorvaneLib::DeclarativeUI
