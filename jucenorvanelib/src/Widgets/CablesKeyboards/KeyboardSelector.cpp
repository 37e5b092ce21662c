/*
 * Lets the mouse edit a zone of notes, a root note and two fade widths on a piano keyboard, or
 * play its keys, and keeps the widget's fields in step with the bound parameters. Create reads the
 * element's attributes, and the constructor refuses combinations the widget cannot serve. Mouse
 * positions go through KeyAt and ChooseMode to Write, which sets parameters; OnParamValueChanged
 * carries values back into mFirst, mLast, mRoot, the fade limits and mHeld. Key rectangles must be
 * computed before the root marker and before KeyAt is used, since both read mKeyBounds. BeginDrag
 * and EndDrag bracket the writes of a selector drag.
 */
#include "Widgets/CablesKeyboards/KeyboardSelector.h"

#include "DeclarativeUI/Builder/AttributeUtils.h"
#include "DeclarativeUI/Builder/SShared.h"
#include "DeclarativeUI/GuiBorder.h"
#include "DeclarativeUI/IParameterController.h"
#include "DeclarativeUI/ParametersAttributes.h"
#include "LookAndFeel/NColour.h"
#include "XMLUtils.h"
#include "xml_tools.h"

#include <CException.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace Norvane::JuceNorvaneLib::Widgets {

namespace {

constexpr const char* kSource = "widgets/KeyboardSelector";
// Semitones from each pitch class (0 = C) up to the next white key: from E (4) it is 1, to F, and
// from F (5) it is 2, to G.
constexpr int kWhiteStep[12] = {2, 1, 2, 1, 1, 2, 1, 2, 1, 2, 1, 1};
// The same for the next black key: from D# (3) it is 3, to F#, because E and F have no black key
// between them.
constexpr int kBlackStep[12] = {1, 2, 1, 3, 2, 1, 2, 1, 2, 1, 3, 2};

[[noreturn]] void Refuse(const std::string& name, const std::string& text, int line)
{
    throw CException(name + text, kSource, line);
}

// A colour slot's text as hexadecimal ARGB; transparent white when it holds no number.
juce::Colour SlotColour(const std::string& text)
{
    const char* begin = text.c_str();
    char* end = nullptr;
    // strtoull reports overflow only through errno and never clears it, so an old ERANGE would
    // otherwise reject good text.
    errno = 0;
    const unsigned long long value = std::strtoull(begin, &end, 16);
    if (end == begin || errno == ERANGE)
        return juce::Colour(0x00FFFFFFu);
    // Only the low 32 bits are kept, so "1FF000000" gives 0xFF000000.
    return juce::Colour(static_cast<juce::uint32>(value & 0xFFFFFFFFull));
}

int NoteOfValue(float v)
{
    // Converting NaN or infinity to int is undefined, so these read as note 0.
    if (!std::isfinite(v))
        return 0;
    // Scaling by 128 undoes a write of note / 127 despite truncation: note 60 is written as
    // 0.4724, which gives 60.47 and so 60. Note 127 is written as 1.0, which gives 128, and the
    // clamp brings it back to 127.
    return std::clamp(static_cast<int>(v * 128.0f), 0, 127);
}

} // namespace

bool KeyboardSelector::IsWhite(int note)
{
    // The second modulo keeps the class in 0 to 11 for negative notes as well: -1 % 12 is -1 in
    // C++, and becomes 11.
    const int pc = ((note % 12) + 12) % 12;
    return pc == 0 || pc == 2 || pc == 4 || pc == 5 || pc == 7 || pc == 9 || pc == 11;
}

int KeyboardSelector::NextWhite(int note)
{
    return note + kWhiteStep[((note % 12) + 12) % 12];
}

int KeyboardSelector::NextBlack(int note)
{
    return note + kBlackStep[((note % 12) + 12) % 12];
}

const std::vector<std::string>& KeyboardSelector::RoleNames()
{
    // The order must match the Role enum, since a role's number is used as its index in the
    // parameter list.
    static const std::vector<std::string> names = {"FirstNote", "LastNote", "RootNote", "LowFading", "HighFading",
                                                   "NotePressed"};
    return names;
}

KeyboardSelector::KeyboardSelector(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                                   const DeclarativeUI::SParameterAttribute& parameters,
                                   const KeyboardSelectorAttributes& attributes)
    : SmartComponent(name)
    , IViewControlledWithParamList(generator, DeclarativeUI::ParamAttributesWithExpectedNames{parameters, RoleNames()})
    , KeyboardSelectorAttributes(attributes)
{
    // White keys are needed at both ends because ComputeKeyBounds walks the white keys from
    // mFirstKey, and its table of black key centres has real entries only for a white start.
    if (!IsWhite(mFirstKey))
        Refuse(name, ": first key must be white", __LINE__);
    if (!IsWhite(static_cast<std::uint8_t>(mFirstKey + mNbKeys - 1)))
        Refuse(name, ": last key must be white", __LINE__);
    if (mFirstKey + mNbKeys > 128)
        Refuse(name, ": keys must be in [0,127]", __LINE__);
    // Counted after the range checks; the layout divides the width by this number to get the width
    // of one white key.
    for (int note = mFirstKey; note <= LastKey(); ++note)
        mWhiteCount += IsWhite(note) ? 1 : 0;
    mZoneDragged = CreateSignal<void(int, int)>("ActiveZoneDragged");
    mRootDragged = CreateSignal<void(int)>("RootNoteDragged");
    CreateSlot<void(int, int)>("SetActiveZone", [this](int first, int last) { SetActiveZone(first, last); });
    CreateSlot<void(int)>("SetActiveNote", [this](int note) { SetActiveZone(note, note); });
    CreateSlot<void(const std::string&)>("SetBlackActiveColor", [this](const std::string& text) {
        mBlackActive = SlotColour(text);
        repaint();
    });
    CreateSlot<void(const std::string&)>("SetWhiteActiveColor", [this](const std::string& text) {
        mWhiteActive = SlotColour(text);
        repaint();
    });
    CreateSlot<void(const std::string&)>("SetAllPressedColor", [this](const std::string& text) {
        const juce::Colour c = SlotColour(text);
        mWhitePressedActive = mWhitePressedInactive = mBlackPressedActive = mBlackPressedInactive = c;
        repaint();
    });
    // A press in real-keyboard mode does nothing but write the key's own parameter, so without
    // NotePressed there would be nothing to play.
    if (mIsRealKeyboard && !Bound(kNotePressed))
        Refuse(name, ": Can't be real kbd if no note linked", __LINE__);
    if (Bound(kLowFading) != Bound(kHighFading))
        Refuse(name, ": You need to provide both 2 fading parameters or none", __LINE__);
    // With fades bound, the keys take 80% of the height, and a press in the top fifth grabs a fade
    // limit.
    if (Bound(kLowFading))
        mFadeBand = 0.2f;
    if (Bound(kNotePressed))
    {
        const std::uint32_t pressed = GetParamIdFromIdx(kNotePressed);
        const std::vector<std::uint32_t>& given = parameters.mParamIds;
        // The controllers for the remaining keys are created below, and key j is later looked up
        // at index kNotePressed + j. Another parameter given after NotePressed would break that
        // run.
        if (given.empty() || given.back() != pressed)
            Refuse(name, ": NotePressed must be the last parameter.", __LINE__);
        std::vector<std::uint32_t> keys;
        // Key parameters have consecutive ids: with 3 keys and NotePressed at id 40, ids 41 and 42
        // are added here. Key 0 is NotePressed itself.
        for (int j = 1; j < mNbKeys; ++j)
            keys.push_back(pressed + static_cast<std::uint32_t>(j));
        if (!keys.empty())
            CreateParameterControllers(keys);
    }
    if (Bound(kFirstNote) != Bound(kLastNote))
        Refuse(name, ": KeyboardSelector require both FirstNote and LastNote parameters, or none of them.", __LINE__);
}

KeyboardSelector::~KeyboardSelector()
{
    // A key held in real-keyboard mode must not sound on after the editor goes.
    DeclarativeUI::GuiBorder::Run("KeyboardSelector::~KeyboardSelector", [this] {
        ReleaseHeldKey();
        EndDrag();
    });
}

std::unique_ptr<KeyboardSelector> KeyboardSelector::Create(const rapidxml::xml_node<>& node, const std::string& name,
                                                           DeclarativeUI::SShared& shared)
{
    const DeclarativeUI::SParameterAttribute parameters =
        DeclarativeUI::ReadParametersAttributes(&node, name, shared, "param");
    const rapidxml::xml_node<>* style = shared.GetStyleOf(&node);
    const auto& vars = shared.GetNumericConstants();
    KeyboardSelectorAttributes a;
    a.mNbKeys = XMLUtils::GetRequiredAttributeValue<int>("nb-keys", &node, style, vars, 128, name);
    a.mFirstKey = XMLUtils::GetAttributeValue<int>("first-key", &node, style, vars, 0, 127);
    a.mBlackHReduc = XMLUtils::GetAttributeValue<int>("black-h-reduc", &node, style, vars, 1, 255);
    // An nb-keys of zero is refused too, while first-key and black-h-reduc may be zero.
    if (a.mNbKeys < 1 || a.mFirstKey < 0 || a.mBlackHReduc < 0)
        Refuse(name, ": nb-keys, first-key and black-h-reduc cannot be negative", __LINE__);
    const auto required = [&](const char* attribute) {
        const rapidxml::xml_attribute<>* found = XMLUtils::FindAttributeOrStyle(attribute, &node, style);
        XMLUtils::CheckRequiredAttribute(found, kSource, __LINE__, attribute, name);
        return LookAndFeel::NColour::ParseColourAttribute(found, shared);
    };
    const auto optional = [&](const char* attribute, juce::Colour otherwise) {
        const rapidxml::xml_attribute<>* found = XMLUtils::FindAttributeOrStyle(attribute, &node, style);
        return found == nullptr ? otherwise : LookAndFeel::NColour::ParseColourAttribute(found, shared);
    };
    a.mWhiteInactive = required("white-inactive");
    a.mWhiteActive = required("white-active");
    a.mBlackInactive = required("black-inactive");
    a.mBlackActive = required("black-active");
    a.mCBorderColour = optional("c-border-color", juce::Colour(0x00000000u));
    // An absent pressed colour is mixed from the inactive and active ones, 70% towards active
    // inside the zone and 30% outside, so those four colours have to be read first.
    a.mWhitePressedActive = optional("white-pressed-active", a.mWhiteInactive.interpolatedWith(a.mWhiteActive, 0.7f));
    a.mWhitePressedInactive = optional("white-pressed-inactive", a.mWhiteInactive.interpolatedWith(a.mWhiteActive, 0.3f));
    a.mBlackPressedActive = optional("black-pressed-active", a.mBlackInactive.interpolatedWith(a.mBlackActive, 0.7f));
    a.mBlackPressedInactive = optional("black-pressed-inactive", a.mBlackInactive.interpolatedWith(a.mBlackActive, 0.3f));
    a.mFadingColour = optional("fading-color", juce::Colour(0x00FFFFFFu));
    a.mFadingBarColour = optional("fading-bar-color", a.mFadingColour);
    // The root marker's defaults swap the white key colours, so that it stands out from the white
    // key it lies on.
    a.mRootInactive = optional("root-inactive", a.mWhiteActive);
    a.mRootActive = optional("root-active", a.mWhiteInactive);
    a.mBlackHeight = XMLUtils::GetAttributeValue<float>("black-height", &node, style, vars, 0.5f, 1.0f);
    a.mBlackWidth = XMLUtils::GetAttributeValue<float>("black-width", &node, style, vars, 0.7f, 1.0f);
    const auto flag = [&](const char* attribute, bool otherwise) {
        const rapidxml::xml_attribute<>* found = XMLUtils::FindAttributeOrStyle(attribute, &node, style);
        return found == nullptr ? otherwise : ParseXmlBool(found->value(), attribute, name);
    };
    a.mFillBlackNotes = flag("fill-black-notes", true);
    a.mBlackActiveContour = flag("black-active-contour", true);
    a.mIsRealKeyboard = flag("is-real-kbd", false);
    // Defaults to the value of is-real-kbd, which must therefore be read before it.
    a.mDontDisplayIfAllRangeAvailable = flag("dontDisplayIfAllRangeAvailable", a.mIsRealKeyboard);
    a.mSelectorMouseInteraction = flag("selector-mouse-interaction", true);
    a.mConstantSpacedNotes = flag("constant-spaced-notes", false);
    return std::make_unique<KeyboardSelector>(name, parameters.mGenerator, parameters, a);
}

// ---------------------------------------------------------------- parameters

float KeyboardSelector::ValueOf(Role role)
{
    const std::uint32_t id = GetParamIdFromIdx(role);
    return id == kNoParam ? 0.0f : GetParameterController(static_cast<int>(id))->GetValue();
}

int KeyboardSelector::NoteOf(Role role, int whenUnbound)
{
    return Bound(role) ? NoteOfValue(ValueOf(role)) : whenUnbound;
}

void KeyboardSelector::Write(Role role, float value, bool notify)
{
    const std::uint32_t id = GetParamIdFromIdx(role);
    if (id == kNoParam)
        return;
    // During a drag each parameter written is in one gesture from its first write to the release.
    if (mDragging && std::none_of(mDragEdits.begin(), mDragEdits.end(), [id](const auto& e) { return e.first == id; }))
        mDragEdits.emplace_back(id, std::make_unique<EditGesture>(*GetParameterController(static_cast<int>(id))));
    // The clamp also turns a negative fade width, which OnParamValueChanged can compute, into
    // zero.
    SetParamValueById(static_cast<int>(id), notify, std::clamp(value, 0.0f, 1.0f));
}

void KeyboardSelector::BeginDrag()
{
    // Closes a drag whose release never arrived, so that two undo steps are never open at once.
    EndDrag();
    mDragStep.emplace(mUndo, UndoTransactionScope::Options{"Edit Key Zone"});
    mDragging = true;
}

void KeyboardSelector::EndDrag()
{
    // Cleared first, so that a write from here on opens no new gesture. The gestures then end
    // before the undo step that surrounds them.
    mDragging = false;
    mDragEdits.clear();
    mDragStep.reset();
}

void KeyboardSelector::OnParamValueChanged(std::uint32_t paramId)
{
    // Stops a write made while handling a parameter from re-entering the handler for that same
    // parameter. Only the innermost id is remembered; a call for a different parameter goes
    // through.
    if (paramId == kNoParam || paramId == mProcessing)
        return;
    const std::uint32_t outer = mProcessing;
    mProcessing = paramId;
    // Restores the outer id on every way out, exceptions included; a stale id would make the
    // widget ignore that parameter from then on.
    struct Reset
    {
        std::uint32_t& slot;
        std::uint32_t value;
        ~Reset() { slot = value; }
    } reset{mProcessing, outer};
    const float v = GetParameterController(static_cast<int>(paramId))->GetValue();
    const int first = NoteOf(kFirstNote, 0);
    const int last = NoteOf(kLastNote, 128);
    // The fade parameters hold widths in notes, counted inwards from the zone's ends: first 40
    // with a low fade of 12 ends at 52, and last 60 with a high fade of 10 starts at 50.
    const int lowEnd = Bound(kLowFading) ? first + NoteOfValue(ValueOf(kLowFading)) : 0;
    const int highStart = Bound(kHighFading) ? last - NoteOfValue(ValueOf(kHighFading)) : 128;
    // Running a fade's branch again reads all values afresh, so it sees an end that was pushed
    // just before, which the locals above do not.
    const auto rerun = [this](Role role) {
        if (Bound(role))
            OnParamValueChanged(GetParamIdFromIdx(role));
    };
    const int role = GetParamIdxFromId(paramId);
    if (role == kFirstNote)
    {
        mFirst = first;
        // The ends may not cross: a first note of 80 with a last note of 60 pushes the last note
        // to 80. The branch for the last note does the same the other way.
        if (first > last)
            Write(kLastNote, v, true);
        // The fade at the moved end is fitted first and so gives way first. With first 40, last 60
        // and a high fade of 30, the high fade starts at 30: the low fade shrinks to 0, and then
        // the high fade is cut to 20 so that it starts at 40.
        rerun(kLowFading);
        rerun(kHighFading);
    }
    else if (role == kLastNote)
    {
        mLast = last;
        if (first > last)
            Write(kFirstNote, v, true);
        rerun(kHighFading);
        rerun(kLowFading);
    }
    else if (role == kRootNote)
    {
        mRoot = NoteOfValue(v);
        ComputeRootMarkerBounds();
    }
    else if (role == kLowFading)
    {
        mLowEnd = lowEnd;
        // The fades may meet but not overlap. With first 40, a low fade ending at 70 and a high
        // fade starting at 50, the low end becomes 50 and a width of 10 is written back.
        if (lowEnd > highStart)
        {
            mLowEnd = highStart;
            Write(kLowFading, static_cast<float>(highStart - first) / 127.0f, false);
        }
    }
    else if (role == kHighFading)
    {
        mHighStart = highStart;
        if (highStart < lowEnd)
        {
            mHighStart = lowEnd;
            Write(kHighFading, static_cast<float>(last - lowEnd) / 127.0f, false);
        }
    }
    else if (role >= kNotePressed)
    {
        // Parameters from kNotePressed on belong to the keys in order, so the index gives the
        // note.
        const int note = mFirstKey + (role - kNotePressed);
        if (note >= 0 && note < 128)
            mHeld.set(static_cast<std::size_t>(note), v > 0.0f);
    }
    repaint();
}

void KeyboardSelector::SetActiveZone(int first, int last)
{
    mFirst = std::min(static_cast<int>(static_cast<std::uint8_t>(first)), 127);
    mLast = std::max(static_cast<int>(static_cast<std::uint8_t>(last)), 0);
    // The fields are set directly above because Write ignores an unbound role; without note
    // parameters the zone lives only in mFirst and mLast.
    WriteNote(kFirstNote, mFirst);
    WriteNote(kLastNote, mLast);
    repaint();
}

void KeyboardSelector::UpdateAfterChildrenLoading()
{
    RefreshAllParameters();
    ComputeKeyBounds();
    // Comes last because it needs both the root note and the rectangle of its key.
    ComputeRootMarkerBounds();
}

void KeyboardSelector::InitAfterAllGUILoaded(const DeclarativeUI::ISharedContext&)
{
    // A first note above the last one is the pair that mouseUp also sends when a zone drag ends,
    // so listeners start in the same state.
    EmitZone(127, 0);
}

// ---------------------------------------------------------------- geometry

void KeyboardSelector::LayoutChildren()
{
    ComputeKeyBounds();
    ComputeRootMarkerBounds();
    repaint();
}

void KeyboardSelector::ComputeKeyBounds()
{
    // Notes off the keyboard keep an empty rectangle, and none survive from an earlier layout.
    mKeyBounds.fill({});
    const float w = static_cast<float>(getWidth());
    const float keyH = (1.0f - mFadeBand) * static_cast<float>(getHeight());
    const auto smallest = [](float x, float y, float width, float height) {
        return juce::Rectangle<float>(x, y, width, height).getSmallestIntegerContainer();
    };
    if (mConstantSpacedNotes)
    {
        const float u = w / static_cast<float>(mNbKeys);
        for (int i = 0; i < mNbKeys; ++i)
            mKeyBounds[static_cast<std::size_t>(mFirstKey + i)] = smallest(static_cast<float>(i) * u, 0.0f, u, keyH);
        return;
    }
    const float u = mWhiteCount > 0 ? w / static_cast<float>(mWhiteCount) : 0.0f;
    int k = 0;
    int previousRight = 0;
    for (int note = mFirstKey; note <= LastKey(); note = NextWhite(note), ++k)
    {
        // Rounding outwards can leave a gap of a pixel, which the next step closes. At u = 10.5
        // the second key spans 10 to 20 and the third 21 to 31, so the third is stretched left to
        // 20.
        juce::Rectangle<int> r = smallest(static_cast<float>(k) * u, 0.0f, u - 1.0f, keyH);
        if (k > 0 && r.getX() > previousRight)
            r.setLeft(previousRight);
        mKeyBounds[static_cast<std::size_t>(note)] = r;
        previousRight = r.getRight();
    }
    // Centre of the first black key, in white key widths from the left edge, by the class of the
    // first key. From C it is 0.95, just left of the border between C and D; from E it is 1.9,
    // since F lies between. The zeros stand at black classes, which the constructor refuses as a
    // first key.
    static constexpr float kFirstCentre[12] = {0.95f, 0, 1.05f, 0, 1.9f, 0.9f, 0, 1.0f, 0, 1.1f, 0, 1.95f};
    const float b = std::trunc(mBlackWidth * u);
    float centre = kFirstCentre[mFirstKey % 12] * u;
    for (int note = NextBlack(mFirstKey); note <= LastKey(); note = NextBlack(note))
    {
        mKeyBounds[static_cast<std::size_t>(note)] = smallest(centre - b / 2.0f, 0.0f, b, keyH * mBlackHeight);
        const int pc = note % 12;
        // Black keys are 1.1 widths apart within a group and 1.85 across a pair of adjacent white
        // keys. From C the centres are 0.95, 2.05, 3.9, 5.0 and 6.1, and the next C# falls at
        // 7.95.
        centre += (pc == 1 || pc == 6 || pc == 8) ? 1.1f * u : 1.85f * u;
    }
}

void KeyboardSelector::ComputeRootMarkerBounds()
{
    mRootMarker = {};
    // An unset root is kNone (255), above any key, so it gets no marker. An empty marker also
    // keeps ChooseMode from offering mode 2.
    if (!Bound(kRootNote) || mRoot < mFirstKey || mRoot > LastKey() || mWhiteCount == 0)
        return;
    const float h = (1.0f - mFadeBand) * static_cast<float>(getHeight());
    const float l = 0.15f * h;
    const float m = 0.7f * static_cast<float>(getWidth()) / static_cast<float>(mWhiteCount);
    const juce::Rectangle<int> key = mKeyBounds[static_cast<std::size_t>(mRoot)];
    float cx = key.toFloat().getCentreX();
    float top = 0.0f;
    // Short black keys leave room below them, and the marker is centred there: with h = 100 and a
    // black height of 0.5, the 15 high marker starts at 67.5.
    if (mBlackHeight <= 0.5f)
        top = ((1.0f - mBlackHeight) * h - l) / 2.0f + mBlackHeight * h;
    else
    {
        top = ((mBlackHeight + mFadeBand) * h - l) / 2.0f;
        // Higher up, black keys cover part of a white one, so the marker is centred on the strip
        // left visible between its two neighbours.
        if (IsWhite(mRoot))
        {
            const float below = mRoot > mFirstKey ? static_cast<float>(mKeyBounds[static_cast<std::size_t>(mRoot - 1)].getRight()) : 0.0f;
            const float above = mRoot < LastKey() ? static_cast<float>(mKeyBounds[static_cast<std::size_t>(mRoot + 1)].getX())
                                                  : static_cast<float>(getWidth());
            cx = (below + above) / 2.0f;
        }
    }
    mRootMarker = juce::Rectangle<float>(cx - m / 2.0f, top, m, l).getSmallestIntegerContainer();
}

int KeyboardSelector::KeyAt(float x) const
{
    int lo = mFirstKey;
    int hi = LastKey() + 1;
    // The right edges rise with the note: the first key whose right edge reaches x.
    while (lo < hi)
    {
        const int mid = (lo + hi) / 2;
        if (static_cast<float>(mKeyBounds[static_cast<std::size_t>(mid)].getRight()) >= x)
            hi = mid;
        else
            lo = mid + 1;
    }
    // To the right of the keys the result is one past the last key, limited to 127. PlayKeyAt
    // drops such a key, while the zone modes can use it as a note.
    if (lo > LastKey())
        return std::min(mFirstKey + mNbKeys, 127);
    // A white key's right part lies under the next black key, which wins there at any height. With
    // white keys 10 wide and black ones 7, C spans 0 to 9 and C# 6 to 13, so x = 8 finds C first
    // and then returns C#.
    if (IsWhite(lo) && lo < LastKey() && static_cast<float>(mKeyBounds[static_cast<std::size_t>(lo + 1)].getX()) < x)
        return lo + 1;
    return lo;
}

// ---------------------------------------------------------------- mouse

int KeyboardSelector::ChooseMode(juce::Point<float> p, int k) const
{
    // The marker is tested first because it lies on the keys and would otherwise be hidden by the
    // zone modes. Growing it by 5 pixels on each side makes it easier to hit.
    if (Bound(kRootNote) && !mRootMarker.isEmpty())
    {
        const juce::Rectangle<int> grown = mRootMarker.expanded(5);
        if (grown.toFloat().contains(p))
            return 2;
    }
    if (p.y < mFadeBand * static_cast<float>(getHeight()) && Bound(kLowFading) && Bound(kHighFading))
    {
        const float low = static_cast<float>(mKeyBounds[static_cast<std::size_t>(std::clamp(mLowEnd, 0, 127))].getX());
        const float high = static_cast<float>(mKeyBounds[static_cast<std::size_t>(std::clamp(mHighStart, 0, 127))].getRight());
        // The nearer fade limit is taken; at equal distance it is the high one.
        return std::abs(low - p.x) < std::abs(high - p.x) ? 3 : 4;
    }
    if (k < mFirst)
        return 0;
    if (k > mLast)
        return 1;
    // Distances are measured to the part of the zone on the keyboard, so an end lying off it can
    // still be grabbed at the outermost keys.
    const int s = k - std::max(mFirst, mFirstKey);
    const int e = std::min(mLast, mFirstKey + mNbKeys) - k;
    // Within 6 keys of just one end, that end is taken; further than that from both, the zone
    // moves. On a full keyboard with zone 40 to 60, key 45 takes the first note, 50 moves the zone
    // and 57 takes the last note.
    if (s <= 6 && e > 6)
        return 0;
    if (s >= 7 && e <= 6)
        return 1;
    if (s >= 7 && e >= 7)
        return 7;
    // Close to both ends, the zone is split in thirds. For zone 40 to 46 the third is 2: keys up
    // to 42 take the first note, keys from 44 the last, and 43 moves. A zone of a single note
    // gives its first note.
    const int t = (mLast - mFirst) / 3;
    if (k - mFirst <= t)
        return 0;
    if (mLast - k <= t)
        return 1;
    return 7;
}

void KeyboardSelector::HandleSelectorMouse(juce::Point<float> position, bool isDrag, bool buttonDown)
{
    if (!mSelectorMouseInteraction || mNbKeys < 1)
        return;
    const int k = KeyAt(position.x);
    const int oldMode = mMode;
    // The mode is fixed at the press, so a drag keeps hold of the same end even when the pointer
    // crosses the other one.
    if (!isDrag)
        mMode = ChooseMode(position, k);
    static const juce::MouseCursor::StandardCursorType cursors[] = {
        juce::MouseCursor::RightEdgeResizeCursor, juce::MouseCursor::LeftEdgeResizeCursor,
        juce::MouseCursor::DraggingHandCursor,    juce::MouseCursor::RightEdgeResizeCursor,
        juce::MouseCursor::LeftEdgeResizeCursor};
    // The table covers modes 0 to 4 only; mode 7 must not index it.
    setMouseCursor(mMode < 5 ? cursors[mMode] : juce::MouseCursor::UpDownLeftRightResizeCursor);
    if (buttonDown)
    {
        if (mMode == 7 && mMoveStarted)
        {
            int d = k - mLastMoveKey;
            if (d != 0)
            {
                // The shift stops at the edge of the note range and keeps the width: zone 40 to
                // 120 moved by 10 goes only 7 up, to 47 to 127.
                d = d < 0 ? std::max(d, -mFirst) : std::min(d, 127 - mLast);
                // Both ends from the zone before the move, the leading end first: a first note
                // written past the last one would push the last note along and the zone would
                // change its width on a quick drag.
                const int first = mFirst + d;
                const int last = mLast + d;
                const Role order[2] = {d > 0 ? kLastNote : kFirstNote, d > 0 ? kFirstNote : kLastNote};
                for (const Role role : order)
                {
                    const int note = role == kFirstNote ? first : last;
                    if (note != NoteOf(role, role == kFirstNote ? mFirst : mLast))
                        WriteNote(role, note);
                    EmitZone(mFirst, mLast);
                }
                // The pointer's key is stored even if the shift was cut, so the zone follows at
                // once when the pointer turns back.
                mLastMoveKey = k;
            }
        }
        else if (mMode <= 2)
        {
            const Role role = mMode == 0 ? kFirstNote : (mMode == 1 ? kLastNote : kRootNote);
            const int note = std::clamp(k, 0, 127);
            bool wrote = false;
            if (Bound(role) && NoteOf(role, -1) != note)
            {
                WriteNote(role, note);
                wrote = true;
            }
            // A press is announced even if it changes no note, so listeners learn that a drag has
            // begun; later events are sent only for real changes.
            if (wrote || !isDrag)
            {
                if (mMode == 2)
                    (*mRootDragged)(mRoot);
                else
                    EmitZone(mFirst, mLast);
            }
        }
        else if (mMode == 3)
        {
            // What is written is a width, not a note: with first 40 and the pointer on key 52 it
            // is 12. A pointer left of the zone gives 0.
            const int width = std::max(k - mFirst, 0);
            if (NoteOf(kLowFading, -1) != width)
                WriteNote(kLowFading, width);
        }
        else if (mMode == 4)
        {
            const int width = std::max(mLast - k, 0);
            if (NoteOf(kHighFading, -1) != width)
                WriteNote(kHighFading, width);
        }
    }
    if (mMode != oldMode && (mMode == 3 || mMode == 4 || oldMode == 3 || oldMode == 4))
        repaint();
}

void KeyboardSelector::PlayKeyAt(float x)
{
    const int k = KeyAt(x);
    if (k == mMouseHeldKey)
        return;
    // The key is written without Write, so playing opens neither a gesture nor an undo step here.
    const int j = k - mFirstKey;
    // Past the last key there is no parameter: nothing is written for it.
    if (j < 0 || j >= mNbKeys)
        return;
    // The old key goes to 0 before the new one goes to 1, so sliding across the keyboard holds one
    // key at a time.
    ReleaseHeldKey();
    mMouseHeldKey = k;
    SetParamValueById(static_cast<int>(GetParamIdFromIdx(kNotePressed + j)), true, 1.0f);
}

void KeyboardSelector::ReleaseHeldKey()
{
    if (mMouseHeldKey == kNone)
        return;
    const int j = mMouseHeldKey - mFirstKey;
    // Cleared before the write, so a call arriving during it finds no key held and does not
    // release twice.
    mMouseHeldKey = kNone;
    SetParamValueById(static_cast<int>(GetParamIdFromIdx(kNotePressed + j)), true, 0.0f);
}

void KeyboardSelector::mouseMove(const juce::MouseEvent& e)
{
    DeclarativeUI::GuiBorder::Run("KeyboardSelector::mouseMove", [&] {
        if (!mIsRealKeyboard)
            HandleSelectorMouse(e.position, false, false);
    });
    SmartComponent::mouseMove(e);
}

void KeyboardSelector::mouseExit(const juce::MouseEvent& e)
{
    mMode = 7;
    repaint();
    SmartComponent::mouseExit(e);
}

void KeyboardSelector::mouseDown(const juce::MouseEvent& e)
{
    DeclarativeUI::GuiBorder::Run("KeyboardSelector::mouseDown", [&] {
        if (mIsRealKeyboard)
            PlayKeyAt(e.position.x);
        else
        {
            // Must come before the handler below, because the press itself can already write a
            // note and that write needs the open drag.
            if (mSelectorMouseInteraction)
                BeginDrag();
            HandleSelectorMouse(e.position, false, true);
            if (mMode == 7)
            {
                // Set after the handler has run, so the press only records where the move starts
                // and the first drag event measures from that key.
                mMoveStarted = true;
                mLastMoveKey = KeyAt(e.position.x);
            }
        }
    });
    SmartComponent::mouseDown(e);
}

void KeyboardSelector::mouseDrag(const juce::MouseEvent& e)
{
    DeclarativeUI::GuiBorder::Run("KeyboardSelector::mouseDrag", [&] {
        if (mIsRealKeyboard)
            PlayKeyAt(e.position.x);
        else
            HandleSelectorMouse(e.position, true, true);
    });
    SmartComponent::mouseDrag(e);
}

void KeyboardSelector::mouseUp(const juce::MouseEvent&)
{
    DeclarativeUI::GuiBorder::Run("KeyboardSelector::mouseUp", [&] {
        if (mIsRealKeyboard)
            ReleaseHeldKey();
        else if (mMode == 0 || mMode == 1)
            EmitZone(127, 0);
        else if (mMode == 7)
        {
            // Without this, a later press in mode 7 would move the zone at once, measured from the
            // key where this move ended.
            mMoveStarted = false;
            EmitZone(127, 0);
        }
        else if (mMode == 2)
            (*mRootDragged)(kNone);
        EndDrag();
    });
}

void KeyboardSelector::visibilityChanged()
{
    SmartComponent::visibilityChanged();
    if (!isShowing())
    {
        // Both calls do nothing when no key is held and no drag is open, so it does not matter if
        // OnShowingChanged runs for the same hiding.
        ReleaseHeldKey();
        EndDrag();
    }
}

void KeyboardSelector::OnShowingChanged(bool showing)
{
    SmartComponent::OnShowingChanged(showing);
    if (!showing)
    {
        ReleaseHeldKey();
        EndDrag();
    }
}

} // namespace Norvane::JuceNorvaneLib::Widgets
