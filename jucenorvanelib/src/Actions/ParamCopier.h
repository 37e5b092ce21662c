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

namespace Norvane::JuceNorvaneLib {
class IPresetManager;
class IUndoSystem;
}

namespace Norvane::JuceNorvaneLib::DeclarativeUI {
class SShared;
}

namespace Norvane::JuceNorvaneLib::Actions {

// Copies and pastes blocks of parameters: S equal blocks of P consecutive ids (with "jump" ids
// between blocks), one selector parameter per block and a discrete position parameter. Copies go
// into a clipboard kept here; pastes write it into other blocks, from the position parameter's
// block or into every selected block. "PasteFirst" .. "PasteLast" is one undo step.
//
// The binding's list: the S selectors, then the S blocks of P parameters, then the position.
//
// Thread: the message thread only.
class ParamCopier : public DeclarativeUI::IViewControlled,
                    public DeclarativeUI::ISmartComponentListener,
                    public DeclarativeUI::Signals,
                    public DeclarativeUI::Slots
{
public:
    struct Options
    {
        bool mIsData = false;
        bool mReset = false;
        bool mPasteInSelected = false;
        bool mNotEmpty = false;
        std::string mTransactionName;
    };

    // The largest data value copied, and the room each clipboard entry has.
    static constexpr std::uint32_t kMaxDataSize = 1280;

    ParamCopier(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                const std::vector<std::uint32_t>& paramIds, int selectorsCount, int blockSize, Options options,
                IPresetManager* presetManager);
    // Ends a paste transaction that "PasteLast" never closed, so later edits do not join it.
    ~ParamCopier() override;

    // Throws CException for a parameter list that is not S + 3 ids, a negative "selectors_count"
    // or a block whose last id comes before its first.
    static std::unique_ptr<ParamCopier> Create(const rapidxml::xml_node<>& node, const std::string& name,
                                               DeclarativeUI::SShared& shared, IPresetManager* presetManager);

    void OnParamValueChanged(std::uint32_t /*paramId*/) override {}

    // Appends block b to the clipboard; a block outside 0..S-1 is logged and copies nothing.
    void CopyAtIndex(int block, bool asReset, bool emitVoid);
    void PasteAtIndex(int firstBlock, bool emitVoid);

    int GetSelectorsCount() const { return mSelectorsCount; }
    int GetBlockSize() const { return mBlockSize; }
    int GetClipboardCount() const { return mClipboardCount; }

private:
    struct DataEntry
    {
        std::vector<std::uint8_t> mBytes;
    };

    void Copy(bool asReset);
    void Paste();
    void BeginPasteTransaction();
    void EndPasteTransaction();
    IUndoSystem* UndoSystem() const;
    float ValueAt(std::size_t position);
    std::uint32_t IdAt(std::size_t position) const;
    bool CopyParameter(std::uint32_t id, bool asReset);
    void PasteParameter(std::uint32_t id, std::size_t source);

    Options mOptions;
    int mSelectorsCount;
    int mBlockSize;
    std::vector<std::uint32_t> mParamIds;
    std::vector<float> mFloatClipboard;
    std::vector<DataEntry> mDataClipboard;
    int mClipboardCount = 0;
    IPresetManager* mPresetManager;
    IUndoSystem* mOpenTransaction = nullptr;
    boost::signals2::signal<void(int)> mCopySignal;
    boost::signals2::signal<void(int)> mPasteSignal;
    boost::signals2::signal<void()> mCopySignalVoid;
    boost::signals2::signal<void()> mPasteSignalVoid;
};

} // namespace Norvane::JuceNorvaneLib::Actions
