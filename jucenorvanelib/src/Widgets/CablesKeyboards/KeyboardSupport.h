#pragma once

// What the picture keyboards share: the plain reading of their numeric attributes and key range,
// the numbers in their pictures' names, the sorted listing of their picture folders, the check of
// what a scan found and the one-gesture write of a key's note.

#include "DeclarativeUI/IParameterController.h"
#include "Widgets/ButtonControlled.h"
#include "Widgets/CablesKeyboards/IKeyboard.h"
#include "XMLUtils.h"

#include <CException.h>
#include <CLog.h>
#include <CSingleton.h>

#include <rapidxml/rapidxml.hpp>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace Norvane::JuceNorvaneLib::Widgets::KeyboardSupport {

inline CLog& Log()
{
    return CSingleton<CLog>::GetInstance();
}

// Leading decimal digits as an int, 0 without any.
inline int PlainInt(const rapidxml::xml_node<>& node, const char* attribute)
{
    const rapidxml::xml_attribute<>* found = node.first_attribute(attribute);
    return found == nullptr ? 0 : static_cast<int>(std::strtol(found->value(), nullptr, 10));
}

inline int RequiredPlainInt(const rapidxml::xml_node<>& node, const char* attribute, const std::string& name,
                            const char* source)
{
    XMLUtils::CheckRequiredAttribute(node.first_attribute(attribute), source, __LINE__, attribute, name);
    return PlainInt(node, attribute);
}

// The attributes both keyboards read alike into their settings: the first parameter (from the
// already read parameters), "midi-first", "nb-keys" (0..128) and "transparency".
template <class Settings>
void ReadKeyRange(const rapidxml::xml_node<>& node, const std::string& name, std::uint32_t firstParam,
                  Settings& settings, const char* source)
{
    settings.mFirstParam = firstParam;
    settings.mFirstNote = RequiredPlainInt(node, "midi-first", name, source);
    settings.mNbKeys = RequiredPlainInt(node, "nb-keys", name, source);
    if (settings.mNbKeys < 0 || settings.mNbKeys > 128)
        throw CException(name + ": nb-keys must lie within 0..128", source, __LINE__);
    settings.mTransparency = PlainInt(node, "transparency") > 0;
}

// A whole decimal number within +-1000000 from a picture's name, or CException "<what> has no
// number where one belongs" naming the file or folder it came from.
inline int NameNumber(const std::string& text, const juce::File& file, const std::string& what, const char* source)
{
    char* end = nullptr;
    const long value = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end != '\0' || value < -1000000 || value > 1000000)
        throw CException(what + " has no number where one belongs : " + file.getFullPathName().toStdString(), source,
                         __LINE__);
    return static_cast<int>(value);
}

// A scan must have found as many notes as the description says, the first of them its first note.
template <class KeyInfo>
void CheckScannedKeys(const std::map<int, KeyInfo>& keys, int firstNote, int nbKeys, const char* source)
{
    const int found = static_cast<int>(keys.size());
    if (found != nbKeys)
        throw CException("Nb keys in xml (" + std::to_string(nbKeys) + ") is different of nb resources files ("
                             + std::to_string(found) + ")",
                         source, __LINE__);
    if (!keys.empty() && keys.begin()->first != firstNote)
        throw CException("Midi Note found in xml (" + std::to_string(firstNote) + ") is not in the file ("
                             + std::to_string(keys.begin()->first) + ")",
                         source, __LINE__);
}

// The key that member of note's pictures names, null for a note without pictures.
template <class KeyInfo, class Key>
Key* KeyOf(const std::map<int, KeyInfo>& keys, int note, Key* KeyInfo::*member)
{
    const auto found = keys.find(note);
    return found == keys.end() ? nullptr : found->second.*member;
}

// Sorted by name, so the first bad name reported is always the same one whatever the file system's order.
inline std::vector<juce::File> SortedChildren(const juce::File& folder, int what)
{
    juce::Array<juce::File> found = folder.findChildFiles(what, false);
    std::vector<juce::File> sorted(found.begin(), found.end());
    std::sort(sorted.begin(), sorted.end(),
              [](const juce::File& a, const juce::File& b) { return a.getFileName() < b.getFileName(); });
    return sorted;
}

// value to the key's note parameter as one host gesture, logged under who.
inline void WriteNote(ButtonControlled& key, const char* who, float value)
{
    DeclarativeUI::IParameterController& controller = *key.GetParameterControllerAt(0);
    CSingleton<CLog>::GetInstance().Log("gui_event", CLog::Notice, who, " key clicked, param:", controller.GetName(),
                                        " velocity:", value);
    controller.BeginEdit();
    key.SetParamValueById(static_cast<int>(key.GetParamIdFromIdx(0)), true, value);
    controller.EndEdit();
}

// value to the note parameter of key (the key of a note, null where the keyboard has none) as one
// host gesture; false for no key.
inline bool WriteNoteOf(ButtonControlled* key, const char* who, float value)
{
    if (key == nullptr)
        return false;
    WriteNote(*key, who, value);
    return true;
}

// The key of type Key at p in root (the key itself or the key a part under p belongs to), null over none.
template <class Key>
Key* KeyUnder(juce::Component& root, juce::Point<int> p)
{
    for (juce::Component* c = root.getComponentAt(p); c != nullptr && c != &root; c = c->getParentComponent())
        if (auto* key = dynamic_cast<Key*>(c))
            return key;
    return nullptr;
}

// A second press of the key of note while it still sounds (a lost mouse-up) first releases what it
// played through write(note, 0).
template <class Presses, class Write>
void ReleaseLostPress(const Presses& presses, int note, const Write& write)
{
    if (const auto held = presses.find(note); held != presses.end() && held->second.mSounding != -1)
        write(held->second.mSounding, 0.0f);
}

// The release of the press begun on the key of note: noteOff(note), then the press is forgotten;
// nothing for a key not pressed.
template <class Presses, class NoteOff>
void EndPress(Presses& presses, int note, const NoteOff& noteOff)
{
    if (!presses.contains(note))
        return;
    noteOff(note);
    presses.erase(note);
}

// A press that began on the key of note parentKey now sounds note at velocity (1..127) through
// write(note, value); a note the keyboard has no key for sounds nothing and is logged under who.
template <class Presses, class Write>
void SoundPress(Presses& presses, bool hasKey, int note, int velocity, int parentKey, const char* who,
                const Write& write)
{
    if (!hasKey)
    {
        CSingleton<CLog>::GetInstance().Log("midi", CLog::Error, "Midi Note sent not enabled on ", who,
                                            "\n[LOG] ## inKeyNum = ", note, "\n[LOG] ## inParentKey = ", parentKey);
        return;
    }
    presses[parentKey].mSounding = note;
    write(note, static_cast<float>(velocity) * (1.0f / 127.0f));
}

// Silences the press begun on the key of parentKey through write(note, 0), which says whether a key
// took it; unheard(note) (-1 for no press) is told where none did. The press stays, silent; it is
// returned (presses.end() for none).
template <class Presses, class Write, class Unheard>
typename Presses::iterator SilencePress(Presses& presses, int parentKey, const Write& write, const Unheard& unheard)
{
    const auto found = presses.find(parentKey);
    const int note = found == presses.end() ? -1 : found->second.mSounding;
    if (!write(note, 0.0f))
        unheard(note);
    if (found != presses.end())
        found->second.mSounding = -1;
    return found;
}

// Releases every note the presses sound through write(note, 0). They are taken out first: a write
// may lead back here (a listener hiding the keyboard).
template <class Presses, class Write>
void ReleaseEvery(Presses& presses, const Write& write)
{
    Presses taken;
    taken.swap(presses);
    for (const auto& [origin, press] : taken)
        if (press.mSounding != -1)
            write(press.mSounding, 0.0f);
}

// Brings the n keys from note first to the front so that keys nearer the middle overlap keys
// nearer the ends: upper(note) reaches over its neighbours' lower(note) parts (either may be null).
inline void StackFromTheEnds(int first, int n, const std::function<juce::Component*(int)>& upper,
                             const std::function<juce::Component*(int)>& lower)
{
    const auto front = [](juce::Component* c) {
        if (c != nullptr)
            c->toFront(false);
    };
    const auto black = [](int note) { return IKeyboard::IsBlackNote(note); };
    for (int i = 0; i < n / 2; ++i)
    {
        front(upper(first + i + 1));
        front(upper(first + n - i - 2));
        front(lower(first + i));
        front(lower(first + n - i - 1));
        if (!black(first + i) && !black(first + i + 1))
            front(upper(first + i + 1));
        if (!black(first + n - i - 1) && !black(first + n - i - 2))
            front(upper(first + n - i - 2));
    }
    if (!black(first + n / 2))
        front(lower(first + n / 2));
}

} // namespace Norvane::JuceNorvaneLib::Widgets::KeyboardSupport
