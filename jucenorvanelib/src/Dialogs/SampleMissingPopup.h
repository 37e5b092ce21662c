#pragma once

#include "Samples/ISamplesManager.h"
#include "Widgets/NTopLevelComponent.h"

#include <rapidxml/rapidxml.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Norvane::JuceNorvaneLib::Widgets {
class Button;
class ButtonBase;
class TextBox;
} // namespace Norvane::JuceNorvaneLib::Widgets

namespace Norvane::JuceNorvaneLib::Dialogs {

// Lists the samples that the registered samples managers report as unusable, one row per sample
// with its path and a "Locate" button ("Reimport" when copying), lets the user pick the file again
// and hands the new path to the manager. It shows itself on the first missing sample and hides
// itself when none is left. Its layout is held as fractions of its width, so it scales with it.
//
// Threads: everything runs on the message thread. The managers may report from any thread (the
// preset loader's, for one): a report from elsewhere is posted to the message thread and dropped
// there when the popup is gone by then. The file chooser is shown asynchronously.
class SampleMissingPopup : public Widgets::NTopLevelComponent,
                           public ISamplesManager::IListener,
                           private juce::MessageListener
{
public:
    static constexpr const char* kTitle = "SampleMissingPopup";

    struct MissingSampleRow
    {
        std::int32_t mSampleId = 0;
        std::string mSamplePath;
    };
    struct RegisteredSamplesManager
    {
        ISamplesManager* mManager = nullptr;
        std::vector<std::uint32_t> mSampleIds;
    };
    // The look of the rows, read from the description.
    struct RowLook
    {
        juce::Colour mTextColour{0};
        juce::Colour mTextBackground{0};
        juce::Font mTextFont;
        juce::Colour mButtonTextColour{0};
        juce::Colour mButtonBackground{0};
        juce::Colour mButtonHover{0};
        juce::Font mButtonFont;
    };
    // What the chooser is asked for; answer receives the chosen file, or nothing when the user
    // cancels. It may answer later, from the message loop.
    struct ChooserRequest
    {
        std::string mTitle;
        juce::File mInitialFile;
        std::string mPatterns;
    };
    using Answer = std::function<void(std::optional<juce::File>)>;
    using Chooser = std::function<void(const ChooserRequest&, Answer)>;

    SampleMissingPopup(const std::string& name, const RowLook& look, bool copyNoRelocate);
    ~SampleMissingPopup() override;

    // The creator of "sample-missing-popup": the title must be exactly "SampleMissingPopup".
    static std::unique_ptr<SampleMissingPopup> Create(const rapidxml::xml_node<>& node, const std::string& name,
                                                      DeclarativeUI::SShared& shared);

    // Throws CException when Top, Bottom or the Ok button is missing.
    void UpdateAfterChildrenLoading() override;
    void LayoutChildren() override;

    void AddSamplesManager(ISamplesManager* manager);
    void RemoveSamplesManager(ISamplesManager* manager);
    // Message thread only: adds, updates or removes the sample's row and shows or hides the popup.
    void OnSampleStatusChanged(std::int32_t sampleId, std::uint32_t status, const std::string& path);

    // ISamplesManager::IListener, any thread.
    void OnSampleLoaded(std::uint32_t paramId, SampleError outcome, const std::string& fullPath) override;
    void OnSamplesManagerDeleted(ISamplesManager* manager) override;
    void OnSamplesManagerReplaced(ISamplesManager* oldManager, ISamplesManager* newManager) override;

    void AddMissingSample(std::int32_t sampleId, const std::string& path);
    void RemoveMissingSample(std::int32_t sampleId);
    void onSmartComponentClicked(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& e) override;
    // Opens the chooser for the sample; the answer hands the new path to the managers.
    void LocateSample(std::int32_t sampleId, const std::string& path);
    // What happens with a chosen file (the chooser's answer).
    void ApplyLocatedFile(const std::string& path, const juce::File& chosen);

    // Replaces the system's file chooser (tests answer from here).
    void SetChooser(Chooser chooser) { mChooser = std::move(chooser); }
    static bool IsMissing(std::uint32_t status);

    const std::vector<MissingSampleRow>& GetRows() const { return mRows; }
    const std::vector<std::unique_ptr<Widgets::Button>>& GetRowButtons() const { return mRowButtons; }
    const std::vector<std::unique_ptr<Widgets::TextBox>>& GetRowTextBoxes() const { return mRowTextBoxes; }
    bool GetCopyNoRelocate() const { return mCopyNoRelocate; }
    const RowLook& GetRowLook() const { return mLook; }
    // Height of Top, Bottom and the rows for count rows at the current width.
    int TotalHeight(std::size_t rowCount) const;

private:
    struct LocateMessage;

    void handleMessage(const juce::Message& message) override;
    void PostLocate(std::int32_t sampleId, const std::string& path);
    void SetHeightForRows();
    const RegisteredSamplesManager* FindManagerOf(std::int32_t sampleId) const;
    // The path the manager gets for a chosen file (a copy next to the missing one when copying).
    std::string TargetPathFor(const std::string& path, const juce::File& chosen) const;
    void OpenSystemChooser(const ChooserRequest& request, Answer answer);

    bool mCopyNoRelocate = false;
    std::vector<MissingSampleRow> mRows;
    std::vector<std::unique_ptr<Widgets::Button>> mRowButtons;
    std::vector<std::unique_ptr<Widgets::TextBox>> mRowTextBoxes;
    std::vector<RegisteredSamplesManager> mManagers;
    float mTopRatio = 0.0f;
    float mBottomRatio = 0.0f;
    float mRowRatio = 0.0f;
    float mTextFontRatio = 1.0f;
    float mButtonFontRatio = 1.0f;
    DeclarativeUI::SmartComponent* mTop = nullptr;
    DeclarativeUI::SmartComponent* mBottom = nullptr;
    Widgets::ButtonBase* mOkButton = nullptr;
    bool mLayingOut = false;
    RowLook mLook;
    bool mNotified = false;
    Chooser mChooser;
    std::unique_ptr<juce::FileChooser> mSystemChooser;
    // Expires with the popup; posted reports check it on the message thread before touching it.
    std::shared_ptr<const bool> mAlive = std::make_shared<const bool>(true);
};

} // namespace Norvane::JuceNorvaneLib::Dialogs
