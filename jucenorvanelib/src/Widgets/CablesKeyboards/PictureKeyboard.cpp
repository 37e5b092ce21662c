/*
 * Turns mouse events on keys into parameter writes and keeps one entry per press, filed under the
 * note where the press began. A mouse-down creates the entry, a drag changes the note it sounds,
 * and a mouse-up silences and erases it. Every value goes out through Write as a gesture of its
 * own. ReleaseAll empties the whole table when the keyboard stops showing.
 */
#include "Widgets/CablesKeyboards/PictureKeyboard.h"

#include "DeclarativeUI/IParameterController.h"
#include "Widgets/CablesKeyboards/PictureKeyboardKey.h"

#include <CException.h>
#include <CLog.h>
#include <CSingleton.h>

#include <utility>

namespace Norvane::JuceNorvaneLib::Widgets {

namespace {

CLog& KeyboardLog()
{
    return CSingleton<CLog>::GetInstance();
}

} // namespace

PictureKeyboardKey::PictureKeyboardKey(const std::string& name, int note,
                                       DeclarativeUI::IParameterControllerGenerator* generator, std::uint32_t paramId,
                                       const std::string& kind)
    : ButtonControlled(name, true, generator, paramId), mNote(note)
{
    // The check reads the controller at index 0, which the base constructor has to set up first.
    if (GetParameterControllerAt(0)->IsDiscrete())
        throw CException("Do not use a discrete parameter for " + kind
                             + " keys - it makes the top part of the keys inactive due to a velocity < 0.5",
                         (kind + "Key").c_str(), __LINE__);
}

PictureKeyboard::PictureKeyboard(const std::string& name, std::string kind)
    : SmartComponent(name), ISmartComponentListener(name + "_Listener"), mKind(std::move(kind))
{
}

void PictureKeyboard::visibilityChanged()
{
    SmartComponent::visibilityChanged();
    if (!isShowing())
        ReleaseAll();
}

void PictureKeyboard::parentHierarchyChanged()
{
    SmartComponent::parentHierarchyChanged();
    // Being taken out of a window, alone or with a parent, leaves the component's own visible flag
    // as it was, so visibilityChanged alone would miss it.
    if (!isShowing())
        ReleaseAll();
}

void PictureKeyboard::BeforeSounding(const PictureKeyboardKey&)
{
}

bool PictureKeyboard::Write(int note, float value)
{
    PictureKeyboardKey* key = NoteKey(note);
    if (key == nullptr)
        return false;
    DeclarativeUI::IParameterController& controller = *key->GetParameterControllerAt(0);
    KeyboardLog().Log("gui_event", CLog::Notice, mKind, " key clicked, param:", controller.GetName(),
                      " velocity:", value);
    controller.BeginEdit();
    key->SetParamValueById(static_cast<int>(key->GetParamIdFromIdx(0)), true, value);
    controller.EndEdit();
    return true;
}

void PictureKeyboard::LogUnheard(int note, int parentKey) const
{
    KeyboardLog().Log("midi", CLog::Error, "Midi Note sent not enabled on ", mKind, "\n[LOG] ## inKeyNum = ", note,
              "\n[LOG] ## inParentKey = ", parentKey);
}

void PictureKeyboard::NoteOn(int note, int velocity, int parentKey)
{
    // Checked before mPresses is touched, since the lookup below would create an entry for a note
    // that has no key.
    if (NoteKey(note) == nullptr)
    {
        LogUnheard(note, parentKey);
        return;
    }
    // Recorded before the write, so that a ReleaseAll reached from within the write already finds
    // this note.
    mPresses[parentKey].mSounding = note;
    Write(note, static_cast<float>(velocity) * (1.0f / 127.0f));
}

void PictureKeyboard::NoteOff(int parentKey)
{
    const auto found = mPresses.find(parentKey);
    // An unknown press and a silent one both give -1, the value for no note.
    const int note = found == mPresses.end() ? -1 : found->second.mSounding;
    if (!Write(note, 0.0f))
        LogUnheard(note, parentKey);
    if (found != mPresses.end())
        found->second.mSounding = -1;
}

void PictureKeyboard::ReleaseAll()
{
    // The presses are taken out first: a write may lead back here (a listener hiding the keyboard).
    std::map<int, Press> taken;
    taken.swap(mPresses);
    for (const auto& [origin, press] : taken)
        if (press.mSounding != -1)
            Write(press.mSounding, 0.0f);
}

PictureKeyboardKey* PictureKeyboard::KeyAt(juce::Point<int> p)
{
    // The key itself, or the key a part under p belongs to.
    juce::Component& root = KeysParent();
    // The hit may be a child drawn on top of a key, so the search climbs until it meets a key or
    // the keys' parent.
    for (juce::Component* c = root.getComponentAt(p); c != nullptr && c != &root; c = c->getParentComponent())
        if (auto* key = dynamic_cast<PictureKeyboardKey*>(c))
            return key;
    return nullptr;
}

void PictureKeyboard::onSmartComponentMouseDown(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& e)
{
    auto* key = dynamic_cast<PictureKeyboardKey*>(component);
    if (key == nullptr)
        return;
    const int note = key->GetNote();
    BeforeSounding(*key);
    // A second press while the key still sounds (a lost mouse-up) first releases what it played.
    if (const auto held = mPresses.find(note); held != mPresses.end() && held->second.mSounding != -1)
        Write(held->second.mSounding, 0.0f);
    // A direct press is its own origin, so the note is passed as the parent key too.
    NoteOn(note, GetVelocity(IsBlackNote(note), false, static_cast<float>(e.y), static_cast<float>(key->getHeight())),
           note);
    Press& press = mPresses[note];
    // The event is relative to the key, while ShouldSwitch compares positions in the keys' parent:
    // a key at x 120 clicked at 7 gives 127.
    press.mX = key->getX() + e.x;
    press.mY = key->getY() + e.y;
}

void PictureKeyboard::onSmartComponentMouseUp(DeclarativeUI::SmartComponent* component, const juce::MouseEvent&)
{
    auto* key = dynamic_cast<PictureKeyboardKey*>(component);
    // After a ReleaseAll during the press the entry is gone, and the late mouse-up does nothing.
    if (key == nullptr || !mPresses.contains(key->GetNote()))
        return;
    NoteOff(key->GetNote());
    mPresses.erase(key->GetNote());
}

void PictureKeyboard::onSmartComponentMouseDrag(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& e)
{
    auto* origin = dynamic_cast<PictureKeyboardKey*>(component);
    if (origin == nullptr)
        return;
    // Drag events keep going to the key where the press began, so the position is counted from
    // that key even when the pointer is over another.
    const juce::Point<int> at(origin->getX() + e.x, origin->getY() + e.y);
    PictureKeyboardKey* found = KeyAt(at);
    const auto press = mPresses.find(origin->GetNote());
    // Off the keys the current note goes on sounding, and a press already silenced is not revived
    // by a drag.
    if (found == nullptr || press == mPresses.end() || press->second.mSounding == -1)
        return;
    const int a = origin->GetNote();
    const int target = found->GetNote();
    if (target == press->second.mSounding || !ShouldSwitch(press->second, target, at, *found))
        return;
    BeforeSounding(*found);
    // The next switch is measured from here and no longer from where the press began.
    press->second.mX = at.x;
    press->second.mY = at.y;
    KeyboardLog().Log("gui_event", CLog::Notice, "Drag kbd - release note ", press->second.mSounding);
    // The old note ends before the new one starts, both under the origin a: a press on 60 dragged
    // to 62 and then 64 stays filed under 60, and the mouse-up on key 60 silences 64.
    NoteOff(a);
    const int velocity = GlideVelocity(*found, static_cast<float>(at.y - found->getY()));
    KeyboardLog().Log("gui_event", CLog::Notice, "Drag event from ", a, " to ", target, "(velo:", velocity, ")");
    NoteOn(target, velocity, a);
}

} // namespace Norvane::JuceNorvaneLib::Widgets
