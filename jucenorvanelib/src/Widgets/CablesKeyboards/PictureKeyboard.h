#pragma once

#include "DeclarativeUI/ISmartComponentListener.h"
#include "DeclarativeUI/SmartComponent.h"
#include "Widgets/CablesKeyboards/IKeyboard.h"

#include <cstddef>
#include <map>
#include <string>

namespace Norvane::JuceNorvaneLib::Widgets {

class PictureKeyboardKey;

// What the keyboards drawn from pictures share: they listen to their own keys (PictureKeyboardKey);
// a press on a key writes its note's parameter velocity / 127 and the release 0, each as one host
// gesture; a drag glides from note to note once the keyboard says the pointer moved far enough. A
// sounding note is always released: at the release, when the keyboard stops showing and when it
// goes (the keyboard's own destructor releases: this base's cannot reach its keys).
//
// Thread: the message thread only.
class PictureKeyboard : public DeclarativeUI::SmartComponent,
                        public DeclarativeUI::ISmartComponentListener,
                        public IKeyboard
{
public:
    // Releases every sounding note.
    void ReleaseAll();
    std::size_t GetPressCount() const { return mPresses.size(); }

    void visibilityChanged() override;
    void parentHierarchyChanged() override;
    void onSmartComponentMouseDown(DeclarativeUI::SmartComponent* key, const juce::MouseEvent& e) override;
    void onSmartComponentMouseUp(DeclarativeUI::SmartComponent* key, const juce::MouseEvent& e) override;
    void onSmartComponentMouseDrag(DeclarativeUI::SmartComponent* key, const juce::MouseEvent& e) override;

protected:
    // A press in progress, by the note where it began: the note now sounding (-1 none) and where
    // that note began, in the coordinates of the keys' parent.
    struct Press
    {
        int mSounding = -1;
        int mX = 0;
        int mY = 0;
    };

    // kind names the keyboard in its log lines ("Keyboard").
    PictureKeyboard(const std::string& name, std::string kind);

    // The key whose parameter plays note, null where the keyboard has none.
    virtual PictureKeyboardKey* NoteKey(int note) const = 0;
    // The component the keys stand in; drag positions are in its coordinates.
    virtual juce::Component& KeysParent() = 0;
    // Whether a drag at p over the key over, of note target (not the note press sounds), moves the
    // press to target.
    virtual bool ShouldSwitch(const Press& press, int target, juce::Point<int> p,
                              const PictureKeyboardKey& over) const = 0;
    // The velocity of a drag that reaches key at y within it.
    virtual int GlideVelocity(const PictureKeyboardKey& key, float y) const = 0;
    // Told before key sounds, pressed or reached by a drag.
    virtual void BeforeSounding(const PictureKeyboardKey& key);

private:
    // One gesture writing value to note's parameter; false when the keyboard has no key for note.
    bool Write(int note, float value);
    // The press begun on the key of parentKey now sounds note at velocity (1..127).
    void NoteOn(int note, int velocity, int parentKey);
    // Silences the press begun on the key of parentKey; the press stays, silent.
    void NoteOff(int parentKey);
    PictureKeyboardKey* KeyAt(juce::Point<int> p);
    // A note (-1: none) that no key of the keyboard plays was asked for.
    void LogUnheard(int note, int parentKey) const;

    std::string mKind;
    std::map<int, Press> mPresses;
};

} // namespace Norvane::JuceNorvaneLib::Widgets
