#pragma once

#include "DeclarativeUI/ISmartComponentListener.h"
#include "DeclarativeUI/IViewControlled.h"
#include "DeclarativeUI/SmartComponent.h"
#include "Widgets/Button.h"
#include "Widgets/ButtonAttributes.h"
#include "Widgets/CablesKeyboards/IKeyboard.h"

#include <rapidxml/rapidxml.hpp>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Norvane::JuceNorvaneLib::DeclarativeUI {
class SShared;
}

namespace Norvane::JuceNorvaneLib::Widgets {

// One key of a soft keyboard: a button whose state shows its note's parameter and never its own
// clicks (the keyboard hears every press, drag and release, wherever the pointer ends).
class SoftKeyboardKey : public Button
{
public:
    explicit SoftKeyboardKey(const std::string& name) : Button(name, false) {}
    void mouseDown(const juce::MouseEvent& e) override { SmartComponent::mouseDown(e); }
    void mouseUp(const juce::MouseEvent& e) override { SmartComponent::mouseUp(e); }
};

// A playable piano keyboard ("soft-keyboard") over consecutive note parameters, one per note: a
// press writes velocity / 127 (the velocity from the press height: top soft, bottom loud), the
// release 0, a drag glides from key to key. A key is down while its parameter is above 0, whoever
// set it (the host's notes light the keys). The keys copy the look of two template buttons, the
// children "<name> White Key Template" and "<name> Black Key Template"; the white keys spread over
// the width, each black key centred in the gap after the white key below it.
//
// A sounding note is always released on the parameter it was played on: at the release, when the
// note offset moves, when the keyboard stops showing (page, editor closed) and when it goes.
//
// Thread: the message thread only.
class SoftKeyboard : public DeclarativeUI::SmartComponent,
                     public DeclarativeUI::ISmartComponentListener,
                     public DeclarativeUI::IViewControlled,
                     public IKeyboard
{
public:
    struct Settings
    {
        int mNbKeys = 0;
        int mFirstNote = 0;
        int mStartNoteOffset = 0;
        bool mStretch = true;
    };

    // Throws CException for a key count below 0 or above 128.
    SoftKeyboard(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                 const std::vector<std::uint32_t>& paramIds, const Settings& settings);
    ~SoftKeyboard() override;

    static std::unique_ptr<SoftKeyboard> Create(const rapidxml::xml_node<>& node, const std::string& name,
                                                DeclarativeUI::SShared& shared);

    // Builds the keys from the templates; throws CException for a missing template.
    void UpdateAfterChildrenLoading() override;
    void LayoutChildren() override;
    void OnParamValueChanged(std::uint32_t paramId) override;
    void onSmartComponentMouseDown(DeclarativeUI::SmartComponent* key, const juce::MouseEvent& e) override;
    void onSmartComponentMouseUp(DeclarativeUI::SmartComponent* key, const juce::MouseEvent& e) override;
    void onSmartComponentMouseDrag(DeclarativeUI::SmartComponent* key, const juce::MouseEvent& e) override;
    void visibilityChanged() override;
    void parentHierarchyChanged() override;
    int GetVelocity(bool isBlackKey, bool skip, float y, float height) const override;

    // The look of the templates' own button settings (colours of the pressed state and so on),
    // read from their elements by Create.
    void SetTemplateLooks(const ToggleAttributes& white, const ToggleAttributes& black);
    // Shifts which parameter each key plays; sounding notes are released first.
    void SetStartNoteOffset(int offset);
    // Releases every sounding note.
    void ReleaseAll();

    const Settings& GetSettings() const { return mSettings; }
    int GetKeyCount() const { return static_cast<int>(mKeyButtons.size()); }
    SoftKeyboardKey* GetKey(int index) const;
    // The note the key of index shows.
    int NoteOfKey(int index) const { return mSettings.mFirstNote + mSettings.mStartNoteOffset + index; }
    DeclarativeUI::SmartComponent* GetKeysContainer() const { return mKeysContainer.get(); }
    std::size_t GetPressCount() const { return mPresses.size(); }

private:
    // A press in progress, from the key where it began: the key now sounding (-1 none) and the
    // parameter that sounding note was written to.
    struct Press
    {
        int mSounding = -1;
        std::uint32_t mParamId = kNoParam;
    };

    int KeyIndexOf(const DeclarativeUI::SmartComponent* key) const;
    int KeyAt(juce::Point<int> inContainer) const;
    // The id at a position of the list; kNoParam outside it.
    std::uint32_t IdAt(int position) const;
    // Writes value to the parameter of key index; the id written, kNoParam when the key has none.
    std::uint32_t PlayKey(int index, float value);
    void Silence(Press& press);
    void MakeKeys();
    Button& Template(const char* suffix, Button*& slot);

    Settings mSettings;
    Button* mWhiteTemplate = nullptr;
    Button* mBlackTemplate = nullptr;
    ToggleAttributes mWhiteLook;
    ToggleAttributes mBlackLook;
    std::unique_ptr<DeclarativeUI::SmartComponent> mKeysContainer;
    std::vector<SoftKeyboardKey*> mKeyButtons;
    std::map<int, Press> mPresses;
};

} // namespace Norvane::JuceNorvaneLib::Widgets
