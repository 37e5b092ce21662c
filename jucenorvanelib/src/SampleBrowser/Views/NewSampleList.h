#pragma once

// The sample files of one folder ("newsamplelist"): every file with an accepted extension, sorted,
// optionally under a leading "no sample" row. A row can be chosen or, with "use-cue-item", cued for
// preview apart from the chosen one; the owner hears of choices, cues, removals and close requests.
//
// Thread: the message thread only.

#include "SampleBrowser/Views/NewSampleBrowserList.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Norvane::JuceNorvaneLib::SampleBrowser {

class NewSampleList : public NewSampleBrowserList
{
public:
    class Owner
    {
    public:
        virtual void FocusBankList() = 0;
        virtual void OnSampleSelected(const std::string& path, bool noSample, std::uint64_t rowData) = 0;
        virtual void OnSampleCued(const std::string& path, std::uint64_t rowData) = 0;
        virtual void OnSampleRemoved(const std::string& path) = 0;
        virtual void OnCloseRequested(const std::string& rowName) = 0;

    protected:
        ~Owner() = default;
    };

    struct Options
    {
        bool mUseCueItem = false;
        bool mHighlightLastLine = true;
        bool mCloseOnItemDoubleClick = false;
    };

    NewSampleList(const std::string& name, std::vector<std::string> extensions, const Options& options);
    static std::unique_ptr<NewSampleList> Create(const rapidxml::xml_node<>& node, const std::string& name,
                                                 DeclarativeUI::SShared& shared);
    // "*.wav;*.AIF" -> ".wav", ".aif".
    static std::vector<std::string> ExtensionsOf(const std::string& wildcard);

    void SetOwner(Owner* owner) { mOwner = owner; }
    void SetNoneItemText(std::string text) { mNoneItemText = std::move(text); }
    const std::vector<std::string>& GetExtensions() const { return mExtensions; }
    // Whether the path's extension, in lower case, is one the list shows.
    bool HasAcceptedExtension(const std::string& path) const;
    const Options& GetOptions() const { return mOptions; }
    const std::string& GetCueName() const { return mCueName; }

    void SelectItemByName(const std::string& name, bool cue) override;
    std::uint64_t GetSelectedIndex(bool selected) const override { return selected ? mSelectedIndex : mCueIndex; }
    void SetSelectedIndex(std::uint64_t index, bool selected) override;
    bool keyPressed(const juce::KeyPress& key) override;
    // The row separators go over the rows: a row's fill, its own or one its list inherits from the
    // widgets around it, would hide a line drawn beneath it.
    void paintOverChildren(juce::Graphics& g) override;
    void OnItemDoubleClicked(NewSampleBrowserItem* item) override;
    // The colour of the line under the last row.
    juce::Colour GetLastLineColour() const;
    // The browser's folder view is on: the folder explorer then makes explorer rows (folder signs,
    // no remove control) instead of bank-like ones, from its next rebuild on.
    void SetExplorerRows(bool on) { mExplorerRows = on; }
    bool GetExplorerRows() const { return mExplorerRows; }

protected:
    // What the creators of the sample list and the folder explorer read alike.
    static Options OptionsOf(const rapidxml::xml_node<>& node, DeclarativeUI::SShared& shared);
    static std::vector<std::string> WildcardExtensions(const rapidxml::xml_node<>& node, DeclarativeUI::SShared& shared);
    void ReadStyleAndType(const rapidxml::xml_node<>& node, DeclarativeUI::SShared& shared);

    int LayoutItems() override;
    void RefreshItems(bool factory, bool addNone) override;
    void RemoveItem(const std::string& name) override;
    void SelectItem(NewSampleBrowserItem* item, bool choose) override;
    std::string GetDeleteConfirmationText(const std::string& name) const override;

    Owner* mOwner = nullptr;
    std::string mNoneItemText;
    std::vector<std::string> mExtensions;
    std::string mCueName;
    std::uint64_t mCueIndex = kNoSelection;
    Options mOptions;
    bool mExplorerRows = false;

private:
    void PaintSeparators(juce::Graphics& g) const;
};

} // namespace Norvane::JuceNorvaneLib::SampleBrowser
