/*
 * Passes changes between threads through a ring of cells: a thread claims a position by advancing
 * a shared counter, then hands the cell on through its sequence number. For position p the cell
 * may be filled at p, read at p + 1 and filled again at p + kCapacity.
 */
#include "VST2/Vst2ParamQueue.h"

namespace Norvane::WrapperLib {

Vst2ParamQueue::Vst2ParamQueue()
{
    for (std::size_t i = 0; i < kCapacity; ++i)
        mCells[i].sequence.store(i, std::memory_order_relaxed);
}

bool Vst2ParamQueue::Push(const Vst2ParamChange& change)
{
    std::size_t position = mEnqueue.load(std::memory_order_relaxed);
    for (;;)
    {
        Cell& cell = mCells[position & (kCapacity - 1)];
        const std::size_t sequence = cell.sequence.load(std::memory_order_acquire);
        // Negative means the cell still belongs to the lap before: position 4096 finds cell 0 at 1
        // while its change is unread, and the queue is full.
        const auto difference = static_cast<std::ptrdiff_t>(sequence) - static_cast<std::ptrdiff_t>(position);
        if (difference == 0)
        {
            if (mEnqueue.compare_exchange_weak(position, position + 1, std::memory_order_relaxed))
            {
                cell.change = change;
                // Stored after the change, with release, so that the Pop that sees it reads a
                // complete change.
                cell.sequence.store(position + 1, std::memory_order_release);
                return true;
            }
        }
        else if (difference < 0)
            return false;
        else
            position = mEnqueue.load(std::memory_order_relaxed);
    }
}

bool Vst2ParamQueue::Pop(Vst2ParamChange& change)
{
    std::size_t position = mDequeue.load(std::memory_order_relaxed);
    for (;;)
    {
        Cell& cell = mCells[position & (kCapacity - 1)];
        const std::size_t sequence = cell.sequence.load(std::memory_order_acquire);
        // On an empty queue position 0 finds sequence 0, giving -1. A claimed but unpublished cell
        // gives the same answer.
        const auto difference = static_cast<std::ptrdiff_t>(sequence) - static_cast<std::ptrdiff_t>(position + 1);
        if (difference == 0)
        {
            if (mDequeue.compare_exchange_weak(position, position + 1, std::memory_order_relaxed))
            {
                change = cell.change;
                cell.sequence.store(position + kCapacity, std::memory_order_release);
                return true;
            }
        }
        else if (difference < 0)
            return false;
        else
            position = mDequeue.load(std::memory_order_relaxed);
    }
}

} // namespace Norvane::WrapperLib
