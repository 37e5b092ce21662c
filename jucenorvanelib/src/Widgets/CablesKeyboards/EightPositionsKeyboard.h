#pragma once

#include "Widgets/CablesKeyboards/PictureKeyboard.h"

#include <rapidxml/rapidxml.hpp>

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Norvane::JuceNorvaneLib::DeclarativeUI {
class IParameterControllerGenerator;
class SShared;
}

namespace Norvane::JuceNorvaneLib::Widgets {

class EightPositionsKeyboardKey;

// A piano keyboard ("eight-positions-keyboard") drawn from pre-rendered pictures: each key is an
// upper and optionally a lower picture layer, each with up to eight pictures, one per position
// (own state, black key below down, white key below down). The pictures are found in an image
// folder holding info.txt and one folder per key, key_<note>, whose files are named
// [lower_]pos_<position 1..8>_x_<x>[_...]. Key k (from the lowest note) plays parameter "param" + k:
// a press writes velocity / 127 (from the press height; black keys reach 127 at their measured or
// given height) and the release 0, each as one host gesture; a drag glides from note to note.
// All keys share one scale transform: the keyboard's width over the pictures' width.
//
// A sounding note is always released: at the release, when the keyboard stops showing and when it
// goes.
//
// Thread: the message thread only.
class EightPositionsKeyboard : public PictureKeyboard
{
public:
    static constexpr int kPositions = 8;

    struct Settings
    {
        std::uint32_t mFirstParam = 0;
        int mFirstNote = 0;
        int mNbKeys = 0;
        bool mTransparency = false;
        float mKeyPositionScale = 1.0f;
        int mBlackKeyHeight = 0; // 0: measured on the first black key pressed
    };

    // The pictures of one note, by position index (0 for position 1).
    struct KeyInfos
    {
        std::array<std::string, kPositions> mLowerPaths, mUpperPaths;
        std::array<int, kPositions> mX{}, mWidth{}, mHeight{};
        EightPositionsKeyboardKey* mLower = nullptr;
        EightPositionsKeyboardKey* mUpper = nullptr;
    };

    // Scans folder (sorted, so the first bad name reported is always the same one). Throws
    // CException for a malformed or out-of-range picture name in the key range, a key count or
    // lowest note that differs from the settings.
    EightPositionsKeyboard(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                           const Settings& settings, const juce::File& folder);
    ~EightPositionsKeyboard() override;

    static std::unique_ptr<EightPositionsKeyboard> Create(const rapidxml::xml_node<>& node, const std::string& name,
                                                          DeclarativeUI::SShared& shared);

    void UpdateAfterChildrenLoading() override;
    // Makes, binds, stacks and lays out the keys.
    void InitAsynchronouslyAtTheEnd() override;
    void LayoutChildren() override;
    void UpdateLayout();
    void onSmartComponentMouseDown(DeclarativeUI::SmartComponent* key, const juce::MouseEvent& e) override;
    void onSmartComponentMouseUp(DeclarativeUI::SmartComponent* key, const juce::MouseEvent& e) override;
    void onSmartComponentMouseDrag(DeclarativeUI::SmartComponent* key, const juce::MouseEvent& e) override;
    void onSmartComponentToggleStateChanged(DeclarativeUI::SmartComponent* key) override;
    int GetVelocity(bool isBlackKey, bool skip, float y, float height) const override;

    void ReleaseAll() override;

    const std::map<int, KeyInfos>& GetKeys() const { return mKeys; }
    EightPositionsKeyboardKey* GetUpperKey(int note) const;
    EightPositionsKeyboardKey* GetLowerKey(int note) const;
    SmartComponent& GetInner() const { return *mInner; }
    int GetTotalWidth() const { return mTotalWidth; }
    float GetBlackKeyRatio() const { return mBlackKeyRatio; }
    std::size_t GetPressCount() const { return mPresses.size(); }

private:
    // A press in progress, by the note where it began: the note now sounding (-1 none) and where
    // that note began, in the pictures' coordinates.
    struct DragNoteInfo
    {
        int mSounding = -1;
        int mX = 0;
        int mY = 0;
    };

    void Scan(const juce::File& folder);
    void ScanKeyFolder(const juce::File& folder, int note);
    void MakeKeys();
    void Stack();
    void LayoutNote(int note);
    void SetBelowDown(int note, bool black, bool down);
    void MeasureBlackKeyRatio(const EightPositionsKeyboardKey& key);
    bool Write(int note, float value);
    void NoteOnMouse(int note, int velocity, int parentKey);
    void NoteOffMouse(int parentKey);
    EightPositionsKeyboardKey* KeyAt(juce::Point<int> inPictures) const;
    static bool ShouldSwitch(const DragNoteInfo& press, int target, juce::Point<int> at);

    DeclarativeUI::IParameterControllerGenerator* mGenerator;
    Settings mSettings;
    std::map<int, KeyInfos> mKeys;
    std::map<int, DragNoteInfo> mPresses;
    float mBlackKeyRatio = 1.0f;
    bool mBlackKeyRatioKnown = false;
    int mTotalWidth = -1;
    // Declared before the keys, so the keys go first.
    std::unique_ptr<SmartComponent> mInner;
    std::vector<std::unique_ptr<EightPositionsKeyboardKey>> mLayers;
};

} // namespace Norvane::JuceNorvaneLib::Widgets
