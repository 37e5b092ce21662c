#pragma once

#include "DeclarativeUI/SmartComponentOver.h"

#include <boost/signals2/signal.hpp>
#include <juce_gui_basics/juce_gui_basics.h>
#include <rapidxml/rapidxml.hpp>

#include <memory>
#include <optional>
#include <regex>
#include <string>

namespace Norvane::JuceNorvaneLib::DeclarativeUI {
class SShared;
}

namespace Norvane::JuceNorvaneLib::Widgets {

class OpenGLRenderedSmartComponent;

// What a drop target accepts and how it looks while an acceptable drag hovers.
struct FileDropTargetAttributes
{
    bool acceptFile = true;
    bool acceptFolder = false;
    bool acceptMultiple = false;
    bool useBgColor = false;
    bool useOpenGLOverlay = false;
    // Matched against the whole path, ignoring case; none when neither "wildcard" nor "regex".
    std::optional<std::regex> pattern;
    juce::Colour dragColour;
    std::string dragText;

    // "*" any run, "?" one character, ";" between alternatives; the regular expression's own
    // special characters are taken literally.
    static std::string WildcardToRegex(const std::string& wildcard);
    // Throws CException on both "wildcard" and "regex", and on a pattern that does not compile.
    static FileDropTargetAttributes Read(const rapidxml::xml_node<>& node, DeclarativeUI::SShared& shared);
};

// An area that takes files or folders dragged from the desktop ("filedroptarget"): it filters them
// by kind and pattern, changes its look while an acceptable drag hovers and emits the dropped
// paths: "FileDropped" and "FileDroppedCoords" per path, then "FileDroppedVoid" and
// "MultipleFilesDropped" (the paths joined by ";") once per drop. Since ";" may appear in a file
// name here, a drag of several paths one of which holds it is refused rather than joined
// ambiguously.
//
// Thread: the message thread only (the toolkit delivers external drags there).
class FileDropTarget : public DeclarativeUI::SmartComponentOver, public juce::FileDragAndDropTarget
{
public:
    FileDropTarget(const std::string& name, FileDropTargetAttributes attributes);
    ~FileDropTarget() override;

    static std::unique_ptr<FileDropTarget> Create(const rapidxml::xml_node<>& node, const std::string& name,
                                                  DeclarativeUI::SShared& shared);

    void UpdateAfterChildrenLoading() override;
    bool isInterestedInFileDrag(const juce::StringArray& files) override;
    void filesDropped(const juce::StringArray& files, int x, int y) override;
    void fileDragEnter(const juce::StringArray& files, int x, int y) override;
    void fileDragExit(const juce::StringArray& files) override;

    // Whether one path passes the kind checks and the pattern.
    bool Accepts(const std::string& path) const;
    bool IsShowingDragLook() const { return mDragLook; }
    DeclarativeUI::SmartComponent* GetOverlay() const;

private:
    void WriteLook(juce::Colour colour, const std::string& text);

    FileDropTargetAttributes mAttributes;
    juce::Colour mNormalColour;
    std::string mNormalText;
    OpenGLRenderedSmartComponent* mOverlay = nullptr;
    bool mDragLook = false;
    boost::signals2::signal<void(const std::string&)>* mFileDropped = nullptr;
    boost::signals2::signal<void(const std::string&, int, int)>* mFileDroppedCoords = nullptr;
    boost::signals2::signal<void()>* mFileDroppedVoid = nullptr;
    boost::signals2::signal<void(const std::string&)>* mMultipleFilesDropped = nullptr;
};

} // namespace Norvane::JuceNorvaneLib::Widgets
