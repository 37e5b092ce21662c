#pragma once

#include "DeclarativeUI/ISmartComponentListener.h"
#include "DeclarativeUI/IViewControlled.h"
#include "DeclarativeUI/Signals.h"
#include "DeclarativeUI/Slots.h"
#include "PresetFolderNames.h"

#include <boost/signals2/signal.hpp>

#include <rapidxml/rapidxml.hpp>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace Norvane::JuceNorvaneLib {
class IPresetManager;
namespace DeclarativeUI {
class UIBuilder;
class SmartComponent;
} // namespace DeclarativeUI
} // namespace Norvane::JuceNorvaneLib

namespace Norvane::JuceNorvaneLib::Actions {

// Small presets of one editor panel ("panel presets"): lists the factory and user panel presets of
// its folder, loads one into a target (one of several identical blocks of the panel) as one undo
// step, saves a target's values as a user preset, deletes user presets, and keeps each target's
// preset name in a text parameter so that instrument presets carry it. Widgets that show the
// presets are its GUI handlers and call it directly.
//
// Thread: the message thread only; no lock. The busy flag only keeps a load from re-entering.
class LocalPresetManager : public DeclarativeUI::IViewControlled,
                           public DeclarativeUI::ISmartComponentListener,
                           public DeclarativeUI::Slots,
                           public DeclarativeUI::Signals
{
public:
    using IParameterController = DeclarativeUI::IParameterController;

    // A widget that shows this manager's presets for one target.
    class GuiHandler
    {
    public:
        virtual ~GuiHandler() = default;
        virtual void OnPresetNameChanged(std::uint64_t /*targetIndex*/, const std::string& /*name*/) {}

        LocalPresetManager* mManager = nullptr;
    };

    // One member of a target: a bound widget (or action), or a single parameter.
    struct TargetEntry
    {
        DeclarativeUI::IViewControlled* mComponent = nullptr;
        std::uint32_t mParamId = kNoParam;
    };

    // One parameter of the load or save being made, and whether a save writes it.
    struct CollectedEntry
    {
        std::uint32_t mParamId = kNoParam;
        bool mWrite = true;
    };

    struct Options
    {
        bool mShowSubfolders = false;
        bool mSaveOnlyShownTargets = false;
        bool mSaveAllTargets = false;
        bool mReverseUndo = false;
        bool mVerboseSave = false;
        std::string mHistoryDescription;
        std::int32_t mPrioritaryIndex = -1;
        std::string mPathBase;
    };

    struct Setup
    {
        std::string mName;
        DeclarativeUI::IParameterControllerGenerator* mGenerator = nullptr;
        // Every parameter the targets and the preset names use (duplicates allowed).
        std::vector<std::uint32_t> mBoundIds;
        std::vector<std::vector<TargetEntry>> mTargets;
        // One per target; kNoParam for a target without a preset-name parameter.
        std::vector<std::uint32_t> mPresetNameParamIds;
        std::filesystem::path mBaseFolder;
        std::string mExtension;
        Options mOptions;
    };

    enum Error : std::int32_t
    {
        kNoError = 0,
        kBadTarget = 1,
        kFileNotFound = 2,
        kCannotOpen = 3,
        kCorrupted = 4,
        kCannotRead = 5,
        kAlreadyExists = 6,
        kCannotCreate = 7,
        kInvalidName = 8,
        kCannotWrite = 9,
        kFactoryNotRemovable = 10,
    };

    // The text a GUI handler shows for an error code (empty for an unknown code).
    static std::string ErrorText(std::int32_t code);

    // Creates the base, "Factory" and "User" folders when missing (filesystem errors propagate)
    // and lists the presets.
    LocalPresetManager(IPresetManager& presetManager, Setup setup);
    ~LocalPresetManager() override;

    // The creator of the "localpresetmanager" action. Throws CException for any error of the
    // element before anything is built.
    static std::unique_ptr<LocalPresetManager> Create(const rapidxml::xml_node<>& node, const std::string& name,
                                                      IPresetManager& presetManager, DeclarativeUI::UIBuilder& builder);

    bool LoadPreset(std::size_t presetIndex, std::size_t targetIndex);
    bool SavePreset(const std::string& name, std::size_t targetIndex, bool failIfExists);
    bool DeletePreset(std::size_t presetIndex);
    void RefreshPresetLists();
    std::string GetPresetPathFromIdx(std::size_t presetIndex);
    std::string GetPresetNameFromIdx(std::size_t presetIndex);
    std::string GetTargetPresetName(std::size_t targetIndex) const;
    void SetTargetPresetName(std::size_t targetIndex, const std::string& name);
    bool InitParamIdsFromTarget(std::size_t targetIndex);
    // The "rootnode" of the file, or null (logged). A malformed file throws the reader's CException.
    rapidxml::xml_node<>* OpenPreset(const std::string& path, rapidxml::xml_document<>& document,
                                     std::string& textBuffer);
    static bool IsFactory(const rapidxml::xml_node<>& root);
    static bool IsPresetValid(const rapidxml::xml_node<>& root);

    void OnParamValueChanged(std::uint32_t paramId) override;
    void AddHandler(GuiHandler& handler);
    // A handler going away before the manager leaves its list (its link is cleared).
    void RemoveHandler(GuiHandler& handler);

    const std::vector<std::string>& GetFactoryList() const { return mFactoryList; }
    const std::vector<std::string>& GetUserList() const { return mUserList; }
    std::size_t GetPresetCount() const { return mFactoryList.size() + mUserList.size(); }
    std::int32_t GetLastError() const { return mLastError; }
    std::size_t GetCurrentTarget() const { return mCurrentTarget; }
    std::size_t GetCurrentPreset() const { return mCurrentPreset; }
    std::size_t GetTargetCount() const { return mTargets.size(); }
    const std::filesystem::path& GetBaseFolder() const { return mBaseFolder; }
    std::filesystem::path GetFactoryFolder() const { return mBaseFolder / FactoryFolderName; }
    std::filesystem::path GetUserFolder() const { return mBaseFolder / UserFolderName; }
    const std::vector<CollectedEntry>& GetCollectedList() const { return mCollected; }

private:
    struct LoadScope;

    bool LoadInto(std::size_t presetIndex, std::size_t targetIndex);
    bool WritePreset(const std::string& path);
    void ApplyValue(IParameterController& controller, const std::string& value, std::size_t position);
    void LoadRelative(std::int64_t step);
    IParameterController* FindOwnController(std::uint32_t paramId);
    std::string EncodeValue(IParameterController& controller) const;
    std::string MappedValue(IParameterController& controller) const;

    IPresetManager& mPresetManager;
    std::vector<std::vector<TargetEntry>> mTargets;
    std::vector<std::uint32_t> mPresetNameParamIds;
    std::vector<std::string> mTargetPresetNames;
    std::string mExtension;
    std::filesystem::path mBaseFolder;
    Options mOptions;
    bool mBusy = false;
    std::vector<CollectedEntry> mCollected;
    std::vector<std::string> mFactoryList;
    std::vector<std::string> mUserList;
    std::int32_t mLastError = kNoError;
    std::vector<GuiHandler*> mHandlers;
    std::size_t mCurrentTarget = 0;
    std::size_t mCurrentPreset = 0;
    boost::signals2::signal<void(int)> mLoadingSignal;
};

} // namespace Norvane::JuceNorvaneLib::Actions
