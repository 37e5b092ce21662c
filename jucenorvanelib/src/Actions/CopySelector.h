#pragma once

#include "DeclarativeUI/ISmartComponentListener.h"
#include "DeclarativeUI/IViewControlled.h"
#include "DeclarativeUI/Signals.h"
#include "DeclarativeUI/Slots.h"

#include <boost/signals2/signal.hpp>
#include <rapidxml/rapidxml.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Norvane::JuceNorvaneLib {
class IUndoSystem;
}

namespace Norvane::JuceNorvaneLib::DeclarativeUI {
class SShared;
}

namespace Norvane::JuceNorvaneLib::Widgets {
class CopyIcon;
}

namespace Norvane::JuceNorvaneLib::Actions {

// Turns a row of copy icons into a two-click copy and paste ("copyselector"): the first click on
// an icon chooses the source ("TrigCopy"), the next clicks choose paste targets ("TrigPaste"),
// "PasteDone" ends the interaction. The selector copies nothing itself: it writes the chosen index
// and one flag per icon into its parameters, and brackets each paste in a named undo transaction.
//
// The parameter list: the selection parameter, one selection flag per icon, then optionally one
// group flag per component; a source in a group selects every icon of its group when pasting.
//
// Thread: the message thread only.
class CopySelector : public DeclarativeUI::ISmartComponentListener,
                     public DeclarativeUI::IViewControlled,
                     public DeclarativeUI::Signals,
                     public DeclarativeUI::Slots
{
public:
    struct Options
    {
        std::size_t mComponentCount = 6;
        bool mShowOnCopy = false;
        bool mResetToFirstIndex = true;
        std::string mTransactionName;
        // Shown by the icons: idle, the source while copying, the other icons while copying.
        std::string mCopyText;
        std::string mCopiedText;
        std::string mPasteText;
    };

    using UndoSource = std::function<IUndoSystem*()>;

    CopySelector(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                 std::vector<std::uint32_t> paramIds, Options options, UndoSource undo);
    // Ends a paste transaction that "PasteDone" never closed, so later edits do not join it.
    ~CopySelector() override;

    // Throws CException for an unknown or wrong component, more components than "nb-components" or
    // a parameter list too short for the icons or too long for the components.
    static std::unique_ptr<CopySelector> Create(const rapidxml::xml_node<>& node, const std::string& name,
                                                DeclarativeUI::SShared& shared, UndoSource undo);

    void AddIcon(Widgets::CopyIcon& icon);

    void onSmartComponentClicked(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& event) override;
    void onSmartComponentDeleted(DeclarativeUI::SmartComponent* component) override;
    void OnParamValueChanged(std::uint32_t paramId) override;

    void PasteDone();

    bool IsCopying() const { return mMode == Mode::Copying; }
    std::uint64_t GetCurrentIndex() const { return mCurrentIndex; }
    bool IsTransactionPending() const { return mTransactionPending != nullptr; }
    bool GetGroupFlag(std::size_t bit) const { return bit < mGroupFlags.size() && mGroupFlags[bit]; }

private:
    enum class Mode
    {
        Idle,
        Copying,
    };

    void Click(Widgets::CopyIcon& icon);
    void SelectIndex(std::uint64_t index);
    void UpdateIcons();
    void BeginPaste(std::uint64_t target);
    void EndPaste();
    bool CurrentIsInGroup() const;
    void Blink(Widgets::CopyIcon& icon);

    Options mOptions;
    std::vector<std::uint32_t> mParamIds;
    std::uint64_t mCurrentIndex = 0;
    Mode mMode = Mode::Idle;
    std::vector<Widgets::CopyIcon*> mIcons;
    std::vector<bool> mGroupFlags;
    UndoSource mUndo;
    // The undo system holding this selector's open paste transaction; null when none is open.
    IUndoSystem* mTransactionPending = nullptr;
    boost::signals2::signal<void()> mTrigCopy;
    boost::signals2::signal<void()> mTrigPaste;
};

} // namespace Norvane::JuceNorvaneLib::Actions
