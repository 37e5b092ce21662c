/*
 * Holds a list with its selection and keeps the controller's copy in step. An encoder turn goes
 * through HandleControllerEvent, which clamps and stores the new index, then MoveSelection, which
 * sends the messages, then mSelectionChanged. Rows live in mModel and their payloads in mData at
 * the same index, so both have to grow and shrink together. To fill a list, switch the refresh
 * off, clear, add the items, then switch it on and display.
 */
#pragma once

#include "MidiOut/Controllers/SysexScreen.h"
#include "MidiOut/Controllers/Tonedeck3/TD3Format.h"

#include "Signals/SignatureTraits.h"

#include <boost/signals2/signal.hpp>

#include <algorithm>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Norvane::WrapperLib {

// The controller's scrolling list page: a title and rows of which the controller shows a window
// of seven around the selection. The controller keeps the rows it was sent, so a move sends only
// the rows entering the window (or one scroll message); a jump of seven or more, or a rebuild,
// sends the whole window. T is the payload of a row (nothing, or the action a click runs).
// Message thread only.
template <class T>
class TD3ListView : public SysexScreen
{
public:
    struct Item
    {
        std::string mText;
        T mData{};
        std::optional<TD3Format::IconId> mIcon;
    };

    TD3ListView(std::string_view name, std::string_view title, const OutputHWManager& manager)
        : SysexScreen(name, manager), mSender([this](const TD3Format::Bytes& bytes) { SendSysex(bytes); })
    {
        mModel.mTitle = title;
        using JuceNorvaneLib::DeclarativeUI::SignatureOf;
        RegisterSignal("CloseRequested", SignatureOf<void()>, &mCloseRequested);
        RegisterSlot("SetScreenTitle", SignatureOf<void(const std::string&)>,
                     std::function<void(const std::string&)>([this](const std::string& text) {
                         mModel.mTitle = text;
                         Display(false);
                     }));
    }
    ~TD3ListView() override { DisconnectIncoming(); }

    void DisplayImpl() override { TD3Format::FullRefresh(mModel, mRefreshEnabled, mSender); }
    void UpdateScreenContent(bool /*display*/) override {}
    virtual bool OnItemClicked(std::size_t /*index*/) { return false; }

    bool HandleControllerEvent(const ControllerEvent& event) override
    {
        if (event.mKind == ControllerEvent::kEncoderClick)
        {
            // The action runs on release, and the press is consumed without effect.
            // OnItemClicked's result is not used.
            if (!event.mPressed)
                OnItemClicked(mModel.mSelected);
            return true;
        }
        if (event.mKind != ControllerEvent::kEncoder)
            return false;
        const std::size_t n = mModel.mRows.size();
        const std::size_t s = mModel.mSelected;
        const long long k = event.mIndex;
        if (n == 0)
            return true;
        std::size_t next = s;
        // Signed arithmetic, because k may be negative while the indices are unsigned. With 10
        // rows, a turn of -5 from row 2 stops at 0 and one of +5 from row 8 stops at 9.
        if (k < 0 && static_cast<long long>(s) < -k)
            next = 0;
        else if (static_cast<long long>(s) + k < static_cast<long long>(n))
            next = static_cast<std::size_t>(static_cast<long long>(s) + k);
        else
            next = n - 1;
        if (next == s)
            return true;
        // Stored before the messages go out, because a full refresh reads the selection from the
        // model, not from an argument. Listeners come last and find the new selection in place.
        mModel.mSelected = next;
        MoveSelection(s, next);
        mSelectionChanged(s, next);
        return true;
    }

    void MoveSelection(std::size_t from, std::size_t to)
    {
        if (from == to)
            return;
        const std::size_t distance = from > to ? from - to : to - from;
        if (distance >= 7)
            return TD3Format::FullRefresh(mModel, mRefreshEnabled, mSender);
        const std::size_t n = mModel.mRows.size();
        bool added = false;
        if (to < from)
        {
            // Rows enter at the top and are prepended from the bottom up. With 20 rows, moving
            // from 10 to 8 shifts the start from 7 to 5, so row 6 goes first, with selection 8,
            // then row 5 without a selection.
            const std::size_t oldStart = TD3Format::VisibleWindow(std::max<std::size_t>(n, 7), from).mStart;
            const std::size_t newStart = TD3Format::VisibleWindow(std::max<std::size_t>(n, 7), to).mStart;
            for (std::size_t row = oldStart; row > newStart; --row, added = true)
                mSender(TD3Format::PrependMsg(mModel, row - 1, added ? std::nullopt : std::optional(to)));
        }
        else
        {
            // Rows enter at the bottom in ascending order: with 20 rows, 10 to 12 shifts the end
            // from 14 to 16 and sends rows 14 and 15.
            const std::size_t oldEnd = TD3Format::VisibleWindow(n, from).mEnd;
            const std::size_t newEnd = TD3Format::VisibleWindow(n, to).mEnd;
            for (std::size_t row = oldEnd; row < newEnd; ++row, added = true)
                mSender(TD3Format::AppendMsg(mModel, row, added ? std::nullopt : std::optional(to)));
        }
        // Near the ends the window can stand still, as from 0 to 2, and then no row message has
        // carried the selection.
        if (!added)
            mSender(TD3Format::ScrollMsg(mModel, to));
    }

    void AddItem(Item item)
    {
        if (item.mIcon)
            mModel.mHasRowIcons = true;
        mModel.mRows.push_back({std::move(item.mText), item.mIcon});
        mData.push_back(std::move(item.mData));
        const std::size_t index = mModel.mRows.size() - 1;
        const TD3Format::Window window = TD3Format::VisibleWindow(mModel.mRows.size(), mModel.mSelected);
        // Only a row landing inside the window causes a refresh. With the selection at 0 and the
        // refresh on, each of the first seven rows resends the whole window, so a bulk fill should
        // turn it off.
        if (index >= window.mStart && index < window.mEnd && mRefreshEnabled)
            TD3Format::FullRefresh(mModel, mRefreshEnabled, mSender);
    }

    const TD3Format::ListState& GetModel() const { return mModel; }
    std::size_t GetSelected() const { return mModel.mSelected; }
    // Stores the index only: nothing is sent and mSelectionChanged does not fire.
    void SetSelected(std::size_t selected) { mModel.mSelected = selected; }
    void SetRefreshEnabled(bool enabled) { mRefreshEnabled = enabled; }
    // Rebuilding: no refresh until the rows are in.
    void ClearItems()
    {
        mModel.mRows.clear();
        mData.clear();
        mModel.mHasRowIcons = false;
        mModel.mSelected = 0;
    }

    boost::signals2::signal<void(std::size_t, std::size_t)> mSelectionChanged;

protected:
    const T& DataAt(std::size_t index) const { return mData.at(index); }
    void SetTitle(std::string title) { mModel.mTitle = std::move(title); }
    // The side icon of the rows without one of their own.
    void SetDefaultItemIcon(std::optional<TD3Format::IconId> icon) { mModel.mDefaultSideIcon = icon; }
    bool IsRefreshEnabled() const { return mRefreshEnabled; }
    void SendList(const TD3Format::Bytes& bytes) const { mSender(bytes); }

private:
    TD3Format::ListState mModel;
    std::vector<T> mData;
    bool mRefreshEnabled = true;
    std::function<void(const TD3Format::Bytes&)> mSender;
    boost::signals2::signal<void()> mCloseRequested;
};

} // namespace Norvane::WrapperLib
