/*
 * Filters files dragged over a component, shows a drag look while they hover and emits signals
 * with the dropped paths. The attributes are read once, and UpdateAfterChildrenLoading must run
 * before the first drag, because it records the normal colour and text to go back to. The drag
 * look takes one of two forms: a hidden overlay child made visible, or the component's own colour
 * and text rewritten. isInterestedInFileDrag decides on the whole set of files; entering, leaving
 * and dropping then switch the look, and dropping also emits.
 */
#include "Widgets/General/FileDropTarget.h"

#include "DeclarativeUI/Builder/AttributeUtils.h"
#include "DeclarativeUI/Builder/SShared.h"
#include "Graphics/ComponentFXStack.h"
#include "LookAndFeel/NColour.h"
#include "Widgets/OpenGLRenderedSmartComponent.h"

#include <CException.h>
#include <CLog.h>

#include <filesystem>
#include <string_view>
#include <system_error>

namespace Norvane::JuceNorvaneLib::Widgets {

namespace {

// Characters that need a backslash to stand for themselves in the expression. The wildcard signs
// '*', '?' and ';' are absent because WildcardToRegex translates them first.
constexpr std::string_view kEscaped = "\\^.$()[]+/";

// Matching ignores letter case, so "*.wav" also takes "KICK.WAV". The error quotes the text as
// written in the attribute, not the expression derived from it.
std::regex Compile(const std::string& expression, const std::string& what, const std::string& written)
{
    try
    {
        return std::regex(expression, std::regex::ECMAScript | std::regex::icase);
    }
    catch (const std::regex_error& e)
    {
        throw CException("Bad " + what + " in filedroptarget: \"" + written + "\" : " + e.what(),
                         "widgets/FileDropTarget", __LINE__);
    }
}

} // namespace

// Translates one character at a time, with ';' separating alternatives: "*.wav;*.aif" becomes
// ".*\.wav|.*\.aif". Accepts matches the result against the whole path, so a leading '*' is what
// covers the folders before the file name.
std::string FileDropTargetAttributes::WildcardToRegex(const std::string& wildcard)
{
    std::string out;
    for (const char c : wildcard)
    {
        if (c == '*')
            out += ".*";
        else if (c == '?')
            out += '.';
        else if (c == ';')
            out += '|';
        else
        {
            if (kEscaped.find(c) != std::string_view::npos)
                out += '\\';
            out += c;
        }
    }
    return out;
}

FileDropTargetAttributes FileDropTargetAttributes::Read(const rapidxml::xml_node<>& node,
                                                        DeclarativeUI::SShared& shared)
{
    const rapidxml::xml_node<>* style = shared.GetStyleOf(&node);
    const auto& vars = shared.mVariables;
    FileDropTargetAttributes a;
    a.acceptFile = XMLUtils::GetBoolAttributeValue("accept-file", &node, style, true, vars);
    a.acceptFolder = XMLUtils::GetBoolAttributeValue("accept-folder", &node, style, false, vars);
    a.acceptMultiple = XMLUtils::GetBoolAttributeValue("accept-multiple", &node, style, false, vars);
    a.useBgColor = XMLUtils::GetBoolAttributeValue("use-bg-color", &node, style, false, vars);
    a.useOpenGLOverlay = XMLUtils::GetBoolAttributeValue("use-opengl-overlay", &node, style, false, vars);
    const std::string wildcard = XMLUtils::GetStringAttribute(shared, "wildcard", &node, style, "");
    const std::string regex = XMLUtils::GetStringAttribute(shared, "regex", &node, style, "");
    if (!wildcard.empty() && !regex.empty())
        throw CException("filedroptarget: pattern and regex are mutually exclusive.", "widgets/FileDropTarget",
                         __LINE__);
    // With neither attribute given, the pattern stays unset and file names are not filtered.
    if (!regex.empty())
        a.pattern = Compile(regex, "regex", regex);
    else if (!wildcard.empty())
        a.pattern = Compile(WildcardToRegex(wildcard), "wildcard", wildcard);
    if (const auto* colour = XMLUtils::FindAttributeOrStyle("fg-color-drag", &node, style))
        a.dragColour = LookAndFeel::NColour::ParseColourAttribute(colour, shared);
    a.dragText = XMLUtils::GetStringAttribute(shared, "drag-text", &node, style, "");
    return a;
}

FileDropTarget::FileDropTarget(const std::string& name, FileDropTargetAttributes attributes)
    : SmartComponentOver(name), mAttributes(std::move(attributes))
{
    mFileDropped = CreateSignal<void(const std::string&)>("FileDropped");
    mFileDroppedCoords = CreateSignal<void(const std::string&, int, int)>("FileDroppedCoords");
    mFileDroppedVoid = CreateSignal<void()>("FileDroppedVoid");
    mMultipleFilesDropped = CreateSignal<void(const std::string&)>("MultipleFilesDropped");
}

FileDropTarget::~FileDropTarget() = default;

std::unique_ptr<FileDropTarget> FileDropTarget::Create(const rapidxml::xml_node<>& node, const std::string& name,
                                                       DeclarativeUI::SShared& shared)
{
    return std::make_unique<FileDropTarget>(name, FileDropTargetAttributes::Read(node, shared));
}

DeclarativeUI::SmartComponent* FileDropTarget::GetOverlay() const
{
    return mOverlay;
}

void FileDropTarget::UpdateAfterChildrenLoading()
{
    // Records the same property that WriteLook overwrites, background or text, so both must go by
    // useBgColor.
    mNormalColour = mAttributes.useBgColor ? GetBackground().GetColour() : GetTextPart().GetColour();
    mNormalText = GetText();
    if (!mAttributes.useOpenGLOverlay)
        return;
    auto overlay = OpenGLRenderedSmartComponent::Create(getName().toStdString() + "_OpenGLOverlay");
    overlay->setBounds(getLocalBounds());
    overlay->SetParentDrawable(this);
    // The copy comes first: the drag colour and text set below replace what was copied from the
    // target.
    overlay->CopyAttributesFrom(*this);
    // The drag look casts the target's shadows too.
    if (const Graphics::ComponentFXStack* effects = GetEffects())
        Graphics::ComponentFXStack::CopyTo(*effects, *overlay);
    if (mAttributes.useBgColor)
        overlay->SetBackgroundColour(mAttributes.dragColour);
    else
        overlay->SetTextColour(mAttributes.dragColour);
    overlay->SetText(mAttributes.dragText);
    // The raw pointer is kept before ownership moves to AddChild; after the move the local pointer
    // is empty.
    mOverlay = overlay.get();
    AddChild(std::move(overlay));
    // Registered as a child, it is drawn only once the toolkit holds it too (hidden until a drag).
    addChildComponent(mOverlay);
    mOverlay->toFront(false);
    mOverlay->setVisible(false);
}

// With one kind accepted, the path must be of that kind. With both accepted neither of the first
// two tests applies, and devices, pipes and sockets are turned away by the third.
bool FileDropTarget::Accepts(const std::string& path) const
{
    namespace fs = std::filesystem;
    // With an error code passed, a failed status query is reported in the result instead of
    // thrown.
    std::error_code error;
    // A status that cannot be read (no permission, a broken link) reads as "not found".
    const fs::file_status status = fs::status(path, error);
    const bool isFolder = fs::is_directory(status);
    const bool isFile = fs::is_regular_file(status);
    if (mAttributes.acceptFolder && !mAttributes.acceptFile && !isFolder)
        return false;
    if (mAttributes.acceptFile && !mAttributes.acceptFolder && !isFile)
        return false;
    if (fs::is_block_file(status) || fs::is_character_file(status) || fs::is_fifo(status) || fs::is_socket(status)
        || fs::is_other(status))
        return false;
    // The pattern is for files; a folder is accepted whatever its name.
    if (isFile && mAttributes.pattern && !std::regex_match(path, *mAttributes.pattern))
        return false;
    return true;
}

// All or nothing: one refused path refuses the whole drag. Two or more files also need
// acceptMultiple.
bool FileDropTarget::isInterestedInFileDrag(const juce::StringArray& files)
{
    if (isCurrentlyBlockedByAnotherModalComponent())
        return false;
    if (!mAttributes.acceptFile && !mAttributes.acceptFolder)
        return false;
    if (files.size() >= 2)
    {
        if (!mAttributes.acceptMultiple)
            return false;
        // filesDropped joins the paths with ';', so a path holding one could not be told from two.
        // A single file is not held to this.
        for (const juce::String& file : files)
            if (file.containsChar(';'))
            {
                ::LogWarning("gui", getName().toStdString() + ": a path holding ';' cannot join a multiple drop");
                return false;
            }
    }
    for (const juce::String& file : files)
        if (!Accepts(file.toStdString()))
            return false;
    return true;
}

// Serves both ways, with the drag values on entering and the recorded normal ones on leaving. It
// is not used when there is an overlay, as the target's own look then stays unchanged beneath it.
void FileDropTarget::WriteLook(juce::Colour colour, const std::string& text)
{
    if (mAttributes.useBgColor)
        SetBackgroundColour(colour);
    else
        SetTextColour(colour);
    SetText(text);
    RepaintPaintingBounds();
}

void FileDropTarget::fileDragEnter(const juce::StringArray&, int, int)
{
    mDragLook = true;
    if (mOverlay != nullptr)
        mOverlay->setVisible(true);
    else
        WriteLook(mAttributes.dragColour, mAttributes.dragText);
}

void FileDropTarget::fileDragExit(const juce::StringArray&)
{
    mDragLook = false;
    if (mOverlay != nullptr)
        mOverlay->setVisible(false);
    else
        WriteLook(mNormalColour, mNormalText);
}

void FileDropTarget::filesDropped(const juce::StringArray& files, int x, int y)
{
    // The normal look is put back before anything is emitted, so listeners do not run with the
    // drag look still showing.
    fileDragExit(files);
    std::string joined;
    for (const juce::String& file : files)
    {
        const std::string path = file.toStdString();
        // Dropping "/a.wav" and "/b.wav" emits the path signal and the one with coordinates for
        // each file in turn, then the signal without arguments once, and last the joined
        // "/a.wav;/b.wav" once. A single file goes through the same signals, its joined text being
        // just its path.
        Emit("FileDropTarget::filesDropped", mFileDropped, path);
        Emit("FileDropTarget::filesDropped", mFileDroppedCoords, path, x, y);
        // The separator is left out before the first path, so the joined text does not begin with
        // ';'.
        joined += (joined.empty() ? "" : ";") + path;
    }
    Emit("FileDropTarget::filesDropped", mFileDroppedVoid);
    Emit("FileDropTarget::filesDropped", mMultipleFilesDropped, joined);
}

} // namespace Norvane::JuceNorvaneLib::Widgets
