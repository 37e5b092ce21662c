#pragma once

#include "DeclarativeUI/ISmartComponentListener.h"
#include "DeclarativeUI/IViewControlled.h"
#include "DeclarativeUI/Signals.h"
#include "DeclarativeUI/Slots.h"

#include <boost/signals2/signal.hpp>

#include <rapidxml/rapidxml.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Norvane::JuceNorvaneLib::DeclarativeUI {
class SShared;
}

namespace Norvane::JuceNorvaneLib::Actions {

// Turns a file path into the texts a view shows: the full path ("FilePath"), the file name with and
// without its extension ("FileNameWithExt", "FileName") and the name of the folder holding it
// ("ParentFolderName"). The path is a data parameter's value, or without one the text given to
// the slot "FormatFilePath".
//
// Thread: the message thread only.
class FilePathFormatter : public DeclarativeUI::Signals,
                          public DeclarativeUI::Slots,
                          public DeclarativeUI::ISmartComponentListener,
                          public DeclarativeUI::IViewControlled
{
public:
    struct Options
    {
        std::string mEmptyFileName;
        std::string mEmptyParentFolderName;
        bool mCheckIfPathExists = true;
    };

    // Throws CException when the bound parameter is not a data parameter.
    FilePathFormatter(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                      const std::vector<std::uint32_t>& paramIds);
    ~FilePathFormatter() override;

    static std::unique_ptr<FilePathFormatter> Create(const rapidxml::xml_node<>& node, const std::string& name,
                                                     DeclarativeUI::SShared& shared);

    void onAllGUILoaded() override;
    void OnParamValueChanged(std::uint32_t paramId) override;

    // Emits the four texts, in signal order, even when they did not change. A path the file system
    // refuses to examine is formatted as an empty one.
    void FormatFilePath(const std::string& text);

    void SetOptions(Options options) { mOptions = std::move(options); }
    const Options& GetOptions() const { return mOptions; }

private:
    void FormatParameter();

    boost::signals2::signal<void(const std::string&)> mFilePath;
    boost::signals2::signal<void(const std::string&)> mFileNameWithExt;
    boost::signals2::signal<void(const std::string&)> mFileName;
    boost::signals2::signal<void(const std::string&)> mParentFolderName;
    Options mOptions;
    bool mBound;
};

} // namespace Norvane::JuceNorvaneLib::Actions
