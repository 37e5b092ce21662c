#pragma once

// A sample list that shows its root folder as a tree ("samplefolderexplorer"): sub-folders first,
// then sample files, each level indented, folders opening and closing in place. A keyboard cursor
// moves beside the chosen sample, and the chain of open folders is opened again after a rebuild.
//
// Thread: the message thread only.

#include "SampleBrowser/Views/NewSampleList.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Norvane::JuceNorvaneLib::SampleBrowser {

class SampleFolderExplorer : public NewSampleList
{
public:
    SampleFolderExplorer(const std::string& name, std::vector<std::string> extensions, const Options& options,
                         float folderIndent);
    static std::unique_ptr<SampleFolderExplorer> Create(const rapidxml::xml_node<>& node, const std::string& name,
                                                        DeclarativeUI::SShared& shared);

    float GetFolderIndent() const { return mFolderIndent; }
    std::int64_t GetCursor() const { return mCursor; }
    const std::vector<std::string>& GetOpenPath() const { return mOpenPath; }
    // Chooses a row as a click does: a folder opens or closes, a file is chosen or cued.
    void Choose(NewSampleBrowserItem* item) { SelectItem(item, true); }

    bool keyPressed(const juce::KeyPress& key) override;

protected:
    int LayoutItems() override;
    void RefreshItems(bool factory, bool addNone) override;
    void SelectItem(NewSampleBrowserItem* item, bool notify) override;

private:
    // Inserts the rows of folder at index, at depth; returns how many.
    std::size_t AddFolderRows(const std::string& folder, std::size_t index, std::uint64_t depth, bool factory);
    void Open(std::size_t index);
    void Close(std::size_t index);
    void ChooseSelectedFile(bool notify, bool selected);
    void MoveCursorLook(std::int64_t previous);

    float mFolderIndent = 20.0f;
    std::int64_t mCursor = -1;
    std::vector<std::string> mOpenPath;
};

} // namespace Norvane::JuceNorvaneLib::SampleBrowser
