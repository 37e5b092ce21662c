#pragma once

#include "Widgets/CablesKeyboards/PictureKeyboard.h"
#include "Widgets/CablesKeyboards/PictureKeyboardKey.h"

#include <rapidxml/rapidxml.hpp>

#include <climits>
#include <cstdint>
#include <map>
#include <memory>
#include <string>

namespace Norvane::JuceNorvaneLib::DeclarativeUI {
class SShared;
}

namespace Norvane::JuceNorvaneLib::Widgets {

// One key of an image keyboard, laid out by the keyboard's scale.
class KeyboardKey : public PictureKeyboardKey
{
public:
    // Throws CException for a discrete parameter: its upper half would round soft presses to off.
    KeyboardKey(const std::string& name, int note, DeclarativeUI::IParameterControllerGenerator* generator,
                std::uint32_t paramId);
};

// A piano keyboard ("keyboard") drawn from one picture per key and state, found in an image
// folder by name: key_<down|up>_<note>_bounds_<x>[_<x end>][_<top|bottom>]. Key k (from the lowest
// note) plays parameter "param" + k (the velocity from the press height, black keys reaching 127
// halfway down; a drag's from the height of the key reached, whatever its colour). A key whose
// picture is split into a top and a bottom part gets two buttons on one parameter, the top drawn
// over its neighbours; a drag over split keys changes note only past the drag margin.
//
// Thread: the message thread only.
class Keyboard : public PictureKeyboard
{
public:
    struct Settings
    {
        std::uint32_t mFirstParam = DeclarativeUI::IViewControlled::kNoParam;
        int mFirstNote = 0;
        int mNbKeys = 0;
        bool mTransparency = false;
        bool mAdjustSpacing = false;
        int mMinimalSpacing = INT_MAX;
        float mKeyPositionScale = 1.0f;
        int mDragMargin = 10;
    };

    // The pictures of one note, their x already scaled (-1 until a picture sets it).
    struct KeyImageInfos
    {
        std::string mDownPath, mDownBottomPath, mUpPath, mUpBottomPath;
        int mDownX = -1, mUpX = -1;
        KeyboardKey* mKey = nullptr;
        KeyboardKey* mBottomKey = nullptr;
        int mPressedX = 0, mReleasedX = 0, mPressedWidth = 0, mPressedHeight = 0, mReleasedWidth = 0,
            mReleasedHeight = 0;
    };

    // Scans folder (sorted, so the first bad name reported is always the same one), storing each
    // picture under imageBase + "/" + its file name. Throws CException for a malformed name in the
    // key range, a key count or lowest note that differs from the settings.
    Keyboard(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator, const Settings& settings,
             const juce::File& folder, const std::string& imageBase);
    ~Keyboard() override;

    static std::unique_ptr<Keyboard> Create(const rapidxml::xml_node<>& node, const std::string& name,
                                            DeclarativeUI::SShared& shared);

    // Makes, binds, stacks and lays out the keys.
    void InitAsynchronouslyAtTheEnd() override;
    void LayoutChildren() override;
    void onSmartComponentToggleStateChanged(DeclarativeUI::SmartComponent* key) override;
    int GetVelocity(bool isBlackKey, bool skip, float y, float height) const override;

    const Settings& GetSettings() const { return mSettings; }
    const std::map<int, KeyImageInfos>& GetKeys() const { return mKeys; }
    bool HasSplitKeys() const { return mSplitKeys; }
    KeyboardKey* GetKey(int note) const;
    KeyboardKey* GetBottomKey(int note) const;

private:
    PictureKeyboardKey* NoteKey(int note) const override { return GetKey(note); }
    juce::Component& KeysParent() override { return *this; }
    bool ShouldSwitch(const Press& press, int target, juce::Point<int> p, const PictureKeyboardKey& over) const override;
    int GlideVelocity(const PictureKeyboardKey& key, float y) const override;
    void Scan(const juce::File& folder, const std::string& imageBase);
    void AddImage(const juce::File& file, const std::string& path);
    void MakeKeys();
    void PlaceKey(KeyboardKey& key, bool front);
    void Stack();
    void AdjustSpacing();
    void UpdateKeyBounds(int note, bool pressed);

    DeclarativeUI::IParameterControllerGenerator* mGenerator;
    Settings mSettings;
    std::map<int, KeyImageInfos> mKeys;
    int mOriginX = 0;
    bool mSplitKeys = false;
};

} // namespace Norvane::JuceNorvaneLib::Widgets
