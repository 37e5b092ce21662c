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
// [lower_]pos_<position 1..8>_x_<x>[_...]. Key k (from the lowest note) plays parameter "param" + k
// (the velocity from the press height; black keys reach 127 at their measured or given height); a
// drag changes note once the pointer passes where the sounding one began. All keys share one scale
// transform: the keyboard's width over the pictures' width.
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
    void onSmartComponentToggleStateChanged(DeclarativeUI::SmartComponent* key) override;
    int GetVelocity(bool isBlackKey, bool skip, float y, float height) const override;

    const std::map<int, KeyInfos>& GetKeys() const { return mKeys; }
    EightPositionsKeyboardKey* GetUpperKey(int note) const;
    EightPositionsKeyboardKey* GetLowerKey(int note) const;
    SmartComponent& GetInner() const { return *mInner; }
    int GetTotalWidth() const { return mTotalWidth; }
    float GetBlackKeyRatio() const { return mBlackKeyRatio; }

private:
    PictureKeyboardKey* NoteKey(int note) const override;
    // The keys stand in the scaled inner component: drags are seen in the pictures' coordinates.
    juce::Component& KeysParent() override { return *mInner; }
    bool ShouldSwitch(const Press& press, int target, juce::Point<int> p, const PictureKeyboardKey& over) const override;
    int GlideVelocity(const PictureKeyboardKey& key, float y) const override;
    // The first black key pressed or reached gives the black keys' height, unless the description does.
    void BeforeSounding(const PictureKeyboardKey& key) override;
    void Scan(const juce::File& folder);
    void ScanKeyFolder(const juce::File& folder, int note);
    void MakeKeys();
    void Stack();
    void LayoutNote(int note);
    void SetBelowDown(int note, bool black, bool down);
    void MeasureBlackKeyRatio(const EightPositionsKeyboardKey& key);

    DeclarativeUI::IParameterControllerGenerator* mGenerator;
    Settings mSettings;
    std::map<int, KeyInfos> mKeys;
    float mBlackKeyRatio = 1.0f;
    bool mBlackKeyRatioKnown = false;
    int mTotalWidth = -1;
    // Declared before the keys, so the keys go first.
    std::unique_ptr<SmartComponent> mInner;
    std::vector<std::unique_ptr<EightPositionsKeyboardKey>> mLayers;
};

} // namespace Norvane::JuceNorvaneLib::Widgets
