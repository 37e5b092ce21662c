#pragma once

// The first sample browser's sample list ("samplelist"): the files of one bank folder whose
// extension matches the "wildcard" patterns, optionally under a root entry that stands for the
// default sample. Up and Down move, Left goes to the owner, Return and a double click choose; the
// current row is framed by two lines in the selected text colour.
//
// Thread: the message thread only.

#include "SampleBrowser/Views/SampleBrowserList.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <string>
#include <vector>

namespace Norvane::JuceNorvaneLib::SampleBrowser {

class SampleList : public SampleBrowserList
{
public:
    class Owner
    {
    public:
        virtual void OnLeftKeyPressed(const juce::KeyPress& key) = 0;
        virtual void OnSampleSelected(const std::string& name, bool isRootEntry) = 0;
        virtual void RemoveSample(const std::string& path) = 0;
        virtual void OnSampleChosen(const std::string& name) = 0;

    protected:
        ~Owner() = default;
    };

    SampleList(const std::string& name, float itemHeight, std::vector<std::string> extensions);
    static std::unique_ptr<SampleList> Create(const rapidxml::xml_node<>& node, const std::string& name,
                                              DeclarativeUI::SShared& shared);
    // "*.wav;*.AIF" -> ".wav", ".aif"; empty pieces stay (a lone "*" accepts files without extension).
    static std::vector<std::string> ExtensionsOfWildcard(const std::string& wildcard);

    void SetOwner(Owner* owner) { mOwner = owner; }
    void SetRootEntryLabel(std::string label) { mRootEntryLabel = std::move(label); }
    const std::vector<std::string>& GetExtensions() const { return mExtensions; }
    bool HasAcceptedExtension(const std::string& path) const;
    // The colour of the separator line above row index (rows.size() for the line under the last).
    juce::Colour GetSeparatorColour(std::size_t index) const;

    bool keyPressed(const juce::KeyPress& key) override;
    // The row separators go over the rows: a row's fill, its own or one its list inherits from the
    // widgets around it, would hide a line drawn beneath it.
    void paintOverChildren(juce::Graphics& g) override;
    void OnItemDoubleClicked(NewSampleBrowserItem* item) override;

protected:
    int LayoutItems() override;
    void RefreshItems(bool itemsProtected, bool addRootEntry) override;
    void RemoveItem(const std::string& name) override;
    void SelectItem(NewSampleBrowserItem* item, bool notify) override;
    std::string GetDeleteConfirmationText(const std::string& name) const override;

private:
    void PaintSeparators(juce::Graphics& g) const;
    float mItemHeight = 30.0f;
    Owner* mOwner = nullptr;
    std::string mRootEntryLabel;
    std::vector<std::string> mExtensions;
};

} // namespace Norvane::JuceNorvaneLib::SampleBrowser
