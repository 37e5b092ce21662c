#pragma once

#include "Preset/IUndoSystem.h"
#include "Preset/IUndoSystemGetter.h"
#include "Widgets/ISRows.h"
#include "Widgets/ResultList.h"

#include <rapidxml/rapidxml.hpp>

#include <memory>
#include <string>

namespace Norvane::JuceNorvaneLib::DeclarativeUI {
class SShared;
}

namespace Norvane::JuceNorvaneLib::Widgets {

// One state of the undo history: the name of the transaction that leads to it.
struct SUndoSystemDisplayListRow
{
    std::string name;
    std::string GetText(int /*column*/) const { return name; }
};

// The undo history as a list ("undosystemdisplaylist"): one row per state, "Initial State" first,
// the current state selected. Selecting a single row moves the history to that state; every change
// of the history rebuilds the rows and the selection. Rows are drawn from 60 % of their brightness
// (the first) to full brightness (the last) unless "text-gradient" is off.
//
// Thread: the message thread only (the undo system reports edits made through the editor there).
class UndoSystemDisplayList : public ResultList,
                              public SRows<SUndoSystemDisplayListRow>,
                              public IUndoSystem::Listener
{
public:
    UndoSystemDisplayList(const std::string& name, IUndoSystemGetter& getter, const SResultListInfos& infos);
    ~UndoSystemDisplayList() override;

    // Throws CException when the builder has no undo system to show, and the result list's
    // reading errors.
    static std::unique_ptr<UndoSystemDisplayList> Create(const rapidxml::xml_node<>& element, const std::string& name,
                                                         DeclarativeUI::SShared& shared, IUndoSystemGetter* getter);

    // Brightness factor of a row: 0.6 for the first up to 1 for the last; 1 for a single row.
    static float GradientFactor(int row, int rowCount);

    void RefreshRows() override;
    void OnUndoSystemChanged() override;
    void NotifySelectionChanged(const std::vector<int>& rows) override;
    void AdjustRowColours(juce::Colour& text, juce::Colour& secondary, int row) const override;

    void SetTextGradient(bool on) { mTextGradient = on; }
    bool GetTextGradient() const { return mTextGradient; }

private:
    IUndoSystemGetter& mGetter;
    bool mTextGradient = true;
};

} // namespace Norvane::JuceNorvaneLib::Widgets
