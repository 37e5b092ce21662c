#pragma once

#include "Actions/ChildWalk.h"
#include "DeclarativeUI/ISmartComponentListener.h"
#include "DeclarativeUI/IViewControlled.h"
#include "DeclarativeUI/Slots.h"

#include <rapidxml/rapidxml.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Norvane::JuceNorvaneLib {
class IUndoSystem;
namespace Dialogs {
class MessagePopup;
}
namespace DeclarativeUI {
class SShared;
class SmartComponent;
} // namespace DeclarativeUI
} // namespace Norvane::JuceNorvaneLib

namespace Norvane::JuceNorvaneLib::Actions {

// Small presets of one editor block, apart from the instrument's presets: chosen parameters, each
// under a short key, written to and read from a small XML file. Loads come from four slots and
// from a data parameter holding the path; a load can be one undo step. Failures show in the
// editor's shared message popup.
//
// File: "rootnode" holding "instrument_version" (value: the plug-in's version, not read back),
// then one "param" per saved parameter with "key", "value" and, for floats, "normalized".
//
// Thread: the message thread only.
class RidoPresetManager : public DeclarativeUI::IViewControlled,
                          public DeclarativeUI::ISmartComponentListener,
                          public DeclarativeUI::Slots
{
public:
    enum class LoadMode : std::int32_t
    {
        Plain = 0,
        SampleFolder = 1,
        ResourcesFolder = 2,
    };

    enum FileError : std::int32_t
    {
        NoError = 0,
        FileNotOpened = 2,
        ContentCorrupted = 3,
        ContentNotCreated = 4,
        WriteFailed = 5,
    };

    // Holds while the discrete parameter shows one of the item texts.
    struct SaveCondition
    {
        std::uint32_t mParamId = kNoParam;
        std::vector<std::string> mValues;
    };

    struct RidoPresetParam
    {
        std::string mKey;
        std::uint32_t mParamId = kNoParam;
        std::vector<SaveCondition> mConditions;
    };

    using UndoSystemGetter = std::function<IUndoSystem*()>;

    struct Setup
    {
        std::uint32_t mLoadParamId = kNoParam;
        std::uint32_t mPresetLoadingParamId = kNoParam;
        std::vector<RidoPresetParam> mParams;
        DeclarativeUI::SmartComponent* mRoot = nullptr;
        UndoSystemGetter mUndo;
        // True while the instrument loads one of its own presets.
        std::function<bool()> mIsLoadingPreset;
        std::string mSamplesFolder;
        std::string mInstrumentVersion;
        bool mDontReload = false;
        bool mUndoRedoTransaction = false;
        bool mReversedUndo = true;
    };

    // Throws CException for a load parameter that is no data parameter, a key given twice, and a
    // condition without values, on a parameter that is not discrete or naming no item of it.
    static std::unique_ptr<RidoPresetManager> Create(const rapidxml::xml_node<>& node, const std::string& name,
                                                     DeclarativeUI::SShared& shared, const ChildWalk& walk,
                                                     Setup setup);

    RidoPresetManager(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator, Setup setup);
    ~RidoPresetManager() override;

    void OnParamValueChanged(std::uint32_t paramId) override;
    void onSmartComponentClicked(DeclarativeUI::SmartComponent*, const juce::MouseEvent&) override {}

    void Load(const std::string& path, LoadMode mode);
    FileError LoadInternal(const std::string& fullPath);
    FileError SaveInternal(const std::string& path);
    FileError ReadAndNotifyValue(const std::string& key, const std::string& value);
    void RestoreValues(const std::vector<std::pair<std::string, std::string>>& pairs);
    void ShowError(FileError code, const std::string& path);

    // The text a file keeps for the parameter.
    std::string ValueToString(std::uint32_t paramId);
    bool AreConditionsFulfilled(const std::vector<SaveCondition>& conditions);
    static std::string MessageOf(FileError code, const std::string& path);

    const std::string& GetLastLoadedPath() const { return mLastLoadedPath; }
    const std::vector<RidoPresetParam>& GetParams() const { return mParams; }

private:
    DeclarativeUI::IParameterController& Controller(std::uint32_t paramId);
    void SetPresetLoading(float value);
    const RidoPresetParam* FindParam(const std::string& key) const;

    std::uint32_t mLoadParamId;
    std::uint32_t mPresetLoadingParamId;
    std::vector<RidoPresetParam> mParams;
    std::string mResourcesFolder;
    std::string mSamplesFolder;
    std::string mLastLoadedPath;
    std::string mInstrumentVersion;
    bool mDontReload;
    bool mResetBeforeLoad = true;
    bool mUndoRedoTransaction;
    bool mReversedUndo;
    DeclarativeUI::SmartComponent* mRoot;
    Dialogs::MessagePopup* mMessagePopup = nullptr;
    UndoSystemGetter mUndo;
    std::function<bool()> mIsLoadingPreset;
    // Watched by the undo steps, which may be called after the manager is gone.
    std::shared_ptr<const int> mLifetime = std::make_shared<const int>(0);
};

} // namespace Norvane::JuceNorvaneLib::Actions
