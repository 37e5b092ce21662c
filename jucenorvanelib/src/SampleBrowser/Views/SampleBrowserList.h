#pragma once

// What the lists of the first sample browser share, on top of the rows and list base of the
// current one: a current row marked by its shown name (SetCurrentItem), clicks that report the
// extra leading element of a bank list ("IsAdditionalElementClick": 1 for it, 0 for another row)
// before choosing a row, and the "Factory"/"User" protection of rows (protected rows get no
// remove button outside the sound-design mode).
//
// Thread: the message thread only.

#include "SampleBrowser/Views/NewSampleBrowserList.h"

#include <boost/signals2/signal.hpp>

#include <string>

namespace Norvane::JuceNorvaneLib::SampleBrowser {

class SampleBrowserList : public NewSampleBrowserList
{
public:
    explicit SampleBrowserList(const std::string& name);

    // Marks the rows whose shown name (the file name, or its stem while extensions are hidden)
    // equals name; the last of them becomes current. An empty name clears the mark.
    void SetCurrentItem(const std::string& name);
    const std::string& GetCurrentName() const { return mSelectedName; }
    std::uint64_t GetCurrentIndex() const { return mSelectedIndex; }
    void SetAdditionalElementName(std::string name) { mAdditionalElementName = std::move(name); }
    const std::string& GetAdditionalElementName() const { return mAdditionalElementName; }

    void OnItemClicked(NewSampleBrowserItem* item) override;

protected:
    // The attributes both lists read: the list look and "sample-type".
    void ReadCommonAttributes(const rapidxml::xml_node<>& node, DeclarativeUI::SShared& shared);
    // The rows' flags: a protected row has no remove button outside the sound-design mode; a
    // folder row with a logo shows the factory glyph.
    static ItemKind KindOf(bool isProtected, bool withLogo, bool rootEntry, bool folder);
    // Up and Down as both lists move: from no row to the first, Down wraps, Up stops at the first.
    bool MoveByKey(const juce::KeyPress& key);

    std::string mAdditionalElementName;

private:
    boost::signals2::signal<void(int)> mAdditionalElementClick;
};

} // namespace Norvane::JuceNorvaneLib::SampleBrowser
