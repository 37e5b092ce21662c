#pragma once

#include "DeclarativeUI/ISmartComponentListener.h"
#include "DeclarativeUI/SmartComponent.h"
#include "Widgets/ResultListInfos.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstddef>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace Norvane::JuceNorvaneLib::Widgets {

// The column header of a result list: a title band and one label per column, with an optional sort
// button (child "<name> Sort Button <n>"), option-menu button ("<name> Sel Button <n>") and header
// component ("<name> Header Component <n>") per column, n from 1. A click on a column's sort
// button or header component selects the column or, on the selected one, flips its direction; the
// option button offers the column's options (two or more). Listeners then re-sort or re-query the
// list, which the header does not know; the owning widget connects them.
//
// Thread: the message thread only.
class ResultListHeader : public DeclarativeUI::SmartComponent, public DeclarativeUI::ISmartComponentListener
{
public:
    static constexpr const char* kAscendingGlyph = "\xEF\x83\x98";  // U+F0D8
    static constexpr const char* kDescendingGlyph = "\xEF\x83\x97"; // U+F0D7

    class IListener
    {
    public:
        virtual ~IListener() = default;
        virtual void OnColumnOptionSelected(std::size_t column, std::size_t option, bool flag) = 0;
        virtual void OnSortChanged(std::size_t column, std::size_t selectedOption, bool ascending) = 0;
    };

    ResultListHeader(const std::string& name, const SResultListInfos& infos);
    ~ResultListHeader() override;

    void AddListener(IListener* listener) { mListeners.insert(listener); }
    void RemoveListener(IListener* listener) { mListeners.erase(listener); }
    using SmartComponent::AddListener;
    using SmartComponent::RemoveListener;

    void UpdateAfterChildrenLoading() override;
    void InitAfterAllGUILoaded(const DeclarativeUI::ISharedContext& context) override;
    void PaintBackground(juce::Graphics& g) override;
    void LayoutChildren() override;
    void onSmartComponentClicked(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& e) override;
    void onSmartComponentMouseEnter(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& e) override;
    void onSmartComponentMouseExit(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& e) override;

    void SelectColumn(std::size_t index);
    void SetSortColumn(std::size_t column, bool ascending);
    // The choice j of the option menu of a column (the menu's answer, or a test's).
    void ChooseOption(std::size_t column, std::size_t option);

    std::vector<SResultListColumn>& GetColumns() { return mColumns; }
    const std::vector<SResultListColumn>& GetColumns() const { return mColumns; }
    const SResultListInfos& GetInfos() const { return mInfos; }
    std::size_t GetSelectedColumn() const { return mSelectedColumn; }
    void SetTitle(std::string title) { mTitle = std::move(title); }
    void SetSubtitle(std::string subtitle) { mSubtitle = std::move(subtitle); }

protected:
    // Tells the listeners a column's key changed; byUser false when the program changed it.
    void NotifyOptionSelected(std::size_t column, std::size_t option, bool byUser = true);

private:
    void NotifySortChanged(std::size_t column);
    void FlipDirection(std::size_t column);
    void ShowOptions(std::size_t column);
    bool IsBound(const DeclarativeUI::SmartComponent* component, std::size_t& column, int& part) const;
    void ForEachBoundChild(const std::function<void(DeclarativeUI::SmartComponent&)>& call);

    std::set<IListener*> mListeners;
    bool mInitialised = false;
    std::string mTitle;
    std::string mSubtitle;
    SResultListInfos mInfos;
    float mReferenceWidth = 0.0f;
    std::size_t mSelectedColumn = 0;
    std::vector<SResultListColumn> mColumns;
};

} // namespace Norvane::JuceNorvaneLib::Widgets
