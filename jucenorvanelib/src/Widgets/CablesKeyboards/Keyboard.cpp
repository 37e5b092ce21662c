/*
 * Builds a piano keyboard from a folder of key pictures and keeps each key's bounds in step with
 * its pressed state. Create reads the description, and the constructor turns the file names into
 * entries of mKeys; components come later, in InitAsynchronouslyAtTheEnd. The entries are the
 * shared state: the scan fills in paths and x positions, MakeKeys adds the key pointers, and
 * LayoutChildren works out a pressed and a released rectangle. From then on a toggle just picks
 * one of the two rectangles, while drags are judged by ShouldSwitch.
 */
#include "Widgets/CablesKeyboards/Keyboard.h"

#include "Widgets/CablesKeyboards/KeyboardSupport.h"

#include "DeclarativeUI/Builder/AttributeUtils.h"
#include "DeclarativeUI/Builder/SShared.h"
#include "DeclarativeUI/GuiBorder.h"
#include "DeclarativeUI/IParameterController.h"
#include "DeclarativeUI/ParametersAttributes.h"
#include "LookAndFeel/NorvaneImageManager.h"
#include "XMLUtils.h"

#include <CException.h>
#include <CSingleton.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace Norvane::JuceNorvaneLib::Widgets {

namespace {

constexpr const char* kSource = "widgets/Keyboard";

using KeyboardSupport::PlainInt;

int ParseNumber(const std::string& text, const juce::File& file)
{
    return KeyboardSupport::NameNumber(text, file, "Keyboard bitmap name", kSource);
}

[[noreturn]] void BadName(const juce::File& file, const char* pattern, int line)
{
    throw CException(std::string("Keyboard bitmap name not well formed : ") + pattern + " "
                         + file.getFullPathName().toStdString(),
                     kSource, line);
}

} // namespace

KeyboardKey::KeyboardKey(const std::string& name, int note, DeclarativeUI::IParameterControllerGenerator* generator,
                         std::uint32_t paramId)
    : PictureKeyboardKey(name, note, generator, paramId, "Keyboard")
{
    SetLayoutMode(UsingScale);
}

Keyboard::Keyboard(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                   const Settings& settings, const juce::File& folder, const std::string& imageBase)
    : PictureKeyboard(name, "Keyboard"), mGenerator(generator), mSettings(settings)
{
    // A scan that throws leaves no keyboard behind, and its destructor does not run; no key
    // component has been made by then.
    Scan(folder, imageBase);
}

Keyboard::~Keyboard()
{
    // A key held while the editor goes would sound on for ever in the engine.
    DeclarativeUI::GuiBorder::Run("Keyboard::~Keyboard", [this] { ReleaseAll(); });
    // PlaceKey registered this keyboard as listener. It is taken off while the object is still
    // whole, so that no key can notify a keyboard whose own members are gone.
    for (auto& [note, info] : mKeys)
        for (KeyboardKey* key : {info.mKey, info.mBottomKey})
            if (key != nullptr)
                key->RemoveListener(this);
}

std::unique_ptr<Keyboard> Keyboard::Create(const rapidxml::xml_node<>& node, const std::string& name,
                                           DeclarativeUI::SShared& shared)
{
    const rapidxml::xml_node<>* style = shared.GetStyleOf(&node);
    DeclarativeUI::SParameterAttribute parameters;
    Settings settings;
    const rapidxml::xml_attribute<>* path =
        &KeyboardSupport::ReadPicturesAndKeys(node, name, shared, parameters, settings, kSource);
    if (const rapidxml::xml_attribute<>* scale = node.first_attribute("scale-keys-pos-x"))
    {
        // Not a number would make every key position undefined: such a factor counts as none.
        const float factor = std::strtof(scale->value(), nullptr);
        // The size limit matters for the cast to int in AddImage, where a product outside the
        // range of int would be undefined.
        settings.mKeyPositionScale = std::isfinite(factor) && std::abs(factor) < 1.0e4f ? factor : 1.0f;
    }
    settings.mAdjustSpacing = PlainInt(node, "adjust-spacing") > 0;
    const auto& vars = shared.GetNumericConstants();
    // INT_MAX stands for "not given"; AdjustSpacing tests for exactly this value.
    settings.mMinimalSpacing = XMLUtils::GetAttributeValue<int>("minimal-spacing", &node, style, vars, INT_MAX, INT_MAX);
    if (const rapidxml::xml_attribute<>* margin = XMLUtils::FindAttributeOrStyle("drag-margin", &node, style))
    {
        const double value = XMLUtils::EvaluateExpression(shared, margin->value());
        // The clamp comes before the cast, since converting a double that int cannot hold is
        // undefined. A result that is not finite falls back to 10, the default in Settings.
        settings.mDragMargin = std::isfinite(value) ? static_cast<int>(std::clamp(value, -1.0e6, 1.0e6)) : 10;
    }
    const bool only200 = XMLUtils::GetBoolAttributeValue("only-200p-images", &node, style, true, vars);

    // The folder for today's image size; with only-200p-images off the stored paths keep the
    // size constant, so the image manager loads the pictures of whichever size is current.
    const std::string folderText = shared.ResolveConstants(path->value());
    auto& images = CSingleton<LookAndFeel::NorvaneImageManager>::GetInstance();
    const std::string found = images.ResolveImagePath(folderText);
    // A path that is not absolute becomes an empty File, which is no directory, so it ends in the
    // exception below instead of being looked up from the working directory.
    const juce::File folder(juce::File::isAbsolutePath(found) ? juce::File(found) : juce::File());
    if (!folder.isDirectory())
        throw CException(name + ": keyboard image folder not found: " + folderText, kSource, __LINE__);
    std::string base = found;
    // If the found path is /img/A/keys and the substituted text is A/keys, the cut keeps /img/ and
    // appends the text with its constant still in place. When the substituted text does not occur
    // in the found path, the base stays the resolved folder.
    if (!only200)
        if (const std::size_t cut = found.find(images.SubstituteConstants(folderText)); cut != std::string::npos)
            base = found.substr(0, cut) + folderText;
    return std::make_unique<Keyboard>(name, parameters.mGenerator, settings, folder, base);
}

void Keyboard::Scan(const juce::File& folder, const std::string& imageBase)
{
    mKeys.clear();
    for (const juce::File& file : KeyboardSupport::SortedChildren(folder, juce::File::findFiles))
        AddImage(file, imageBase + "/" + file.getFileName().toStdString());
    KeyboardSupport::CheckScannedKeys(mKeys, mSettings.mFirstNote, mSettings.mNbKeys, kSource);
}

void Keyboard::AddImage(const juce::File& file, const std::string& path)
{
    // key_down_60_bounds_120_150_top gives seven tokens: state down, note 60, x 120 and the top
    // part. The x end is not read, and a part is looked for only when there are exactly seven
    // tokens. Names of fewer than five tokens are passed over silently.
    juce::StringArray parts;
    parts.addTokens(file.getFileNameWithoutExtension(), "_", "");
    if (parts.size() < 5)
        return;
    if (parts[0] != "key" || parts[3] != "bounds")
        BadName(file, "key_up_MIDI_bounds_POSXSTART_POSXEND", __LINE__);
    const int note = ParseNumber(parts[2].toStdString(), file);
    // With first note 36 and 49 keys, notes 36 to 84 are kept. Others are dropped before their
    // state word is checked, so a bad state there does not throw.
    if (note < mSettings.mFirstNote || note >= mSettings.mFirstNote + mSettings.mNbKeys)
        return;
    const bool down = parts[1] == "down";
    if (!down && parts[1] != "up")
        BadName(file, "key_up_MIDI_bounds_POSXSTART_POSXEND", __LINE__);
    const int x = static_cast<int>(mSettings.mKeyPositionScale * static_cast<float>(ParseNumber(parts[4].toStdString(), file)));
    // The first picture of a note creates its entry. The top and bottom parts share one x per
    // state, so the last file in scan order sets it.
    KeyImageInfos& info = mKeys[note];
    if (parts.size() == 7)
    {
        // A single split "up" picture in the key range switches the whole keyboard to split
        // behaviour: bottom parts, stacking and the drag margin.
        if (!down)
            mSplitKeys = true;
        if (parts[6] == "top")
            (down ? info.mDownPath : info.mUpPath) = path;
        else if (parts[6] == "bottom")
            (down ? info.mDownBottomPath : info.mUpBottomPath) = path;
        else
            BadName(file, "key_up_MIDI_bounds_POSXSTART_POSXEND_top", __LINE__);
    }
    else
        (down ? info.mDownPath : info.mUpPath) = path;
    (down ? info.mDownX : info.mUpX) = x;
}

KeyboardKey* Keyboard::GetKey(int note) const
{
    return KeyboardSupport::KeyOf(mKeys, note, &KeyImageInfos::mKey);
}

KeyboardKey* Keyboard::GetBottomKey(int note) const
{
    return KeyboardSupport::KeyOf(mKeys, note, &KeyImageInfos::mBottomKey);
}

void Keyboard::InitAsynchronouslyAtTheEnd()
{
    // Held keys are released while their components still exist, and the pointers are cleared
    // before the children are deleted, so mKeys does not point at deleted keys in between.
    ReleaseAll();
    for (auto& [note, info] : mKeys)
        info.mKey = info.mBottomKey = nullptr;
    DeleteAllChildren();
    MakeKeys();
    if (mSplitKeys && mKeys.size() >= 2)
        Stack();
    LayoutChildren();
}

void Keyboard::MakeKeys()
{
    if (mKeys.empty())
        return;
    const auto image = [](const std::string& on, const std::string& off) {
        ToggleAttributes look;
        look.mImageOn = look.mImageHoverOn = on;
        look.mImageOff = look.mImageHoverOff = off;
        return look;
    };
    const auto make = [&](const std::string& name, int note, std::uint32_t id, const ToggleAttributes& look) {
        auto key = std::make_unique<KeyboardKey>(name, note, mGenerator, id);
        key->SetToggleAttributes(look);
        return key;
    };
    // Positions are made relative to the first key: keys at 12 and 40 move to 0 and 28. The shift
    // overwrites the stored values, yet running this again is harmless, because the origin is then
    // 0.
    mOriginX = std::min(mKeys.begin()->second.mDownX, mKeys.begin()->second.mUpX);
    const int n = static_cast<int>(mKeys.size());
    int k = 0;
    for (auto& [note, info] : mKeys)
    {
        // The map runs in ascending note order, so k follows the pitch: with a first parameter of
        // 100, the third key plays 102. Both parts of a split key get the same id.
        const std::uint32_t id = mSettings.mFirstParam + static_cast<std::uint32_t>(k);
        const std::string name = GetTitle() + "_" + std::to_string(note);
        auto key = make(name, note, id, image(info.mDownPath, info.mUpPath));
        std::unique_ptr<KeyboardKey> bottom;
        if (mSplitKeys && !info.mDownBottomPath.empty())
            bottom = make(name + "_Bottom", note, id, image(info.mDownBottomPath, info.mUpBottomPath));
        info.mDownX -= mOriginX;
        info.mUpX -= mOriginX;
        // With transparency and four keys, the first two each go on top and the last two each go
        // to the back, which gives 3, 2, 0, 1 from back to front. Without it each key goes behind
        // the one before.
        const bool front = mSettings.mTransparency && k < n / 2;
        for (std::unique_ptr<KeyboardKey>* made : {&key, &bottom})
            if (*made != nullptr)
            {
                PlaceKey(**made, front);
                (made == &key ? info.mKey : info.mBottomKey) = made->get();
                AddChild(std::move(*made));
            }
        ++k;
        // The key shows its parameter from the start: a note held elsewhere is down already.
        info.mKey->OnParamValueChanged(id);
    }
}

void Keyboard::PlaceKey(KeyboardKey& key, bool front)
{
    key.AddListener(this);
    key.setVisible(true);
    addChildComponent(key, front ? -1 : 0);
    int w = 0;
    int h = 0;
    key.GetImageSize("img-off", w, h);
    const auto found = mKeys.find(key.GetNote());
    // The key starts at the size of its "off" picture. The width matters later: LayoutChildren
    // skips a key that has none.
    key.setBounds(found == mKeys.end() ? 0 : found->second.mUpX, 0, w, h);
}

void Keyboard::Stack()
{
    // Each split key's top part reaches over its neighbours' bottom parts.
    KeyboardSupport::StackFromTheEnds(
        mKeys.begin()->first, static_cast<int>(mKeys.size()), [this](int note) { return GetKey(note); },
        [this](int note) { return GetBottomKey(note); });
}

void Keyboard::LayoutChildren()
{
    // The base pass has to come first, because the loop reads each key's resulting x back from the
    // component.
    SmartComponent::LayoutChildren();
    for (auto& entry : mKeys)
    {
        // Named, not a structured binding: the lambda below uses it, which not every compiler takes.
        const auto note = entry.first;
        auto& info = entry.second;
        if (info.mKey == nullptr || info.mKey->getWidth() <= 0)
            continue;
        info.mPressedX = info.mReleasedX = info.mKey->getX();
        const auto scaled = [&](const char* image, int& width, int& height) {
            int w = 0;
            int h = 0;
            // A picture of no height cannot give a scale: the key keeps no size rather than NaN.
            if (!info.mKey->GetImageSize(image, w, h) || h <= 0)
                return;
            // Pictures are fitted to the keyboard's height and keep their proportions: a 40 x 200
            // picture in a keyboard 100 high becomes 20 x 100. The two states are scaled
            // separately, as their pictures may differ in size.
            const double s = static_cast<double>(getHeight()) / static_cast<double>(h);
            width = static_cast<int>(w * s);
            height = static_cast<int>(h * s);
        };
        scaled("img-on", info.mPressedWidth, info.mPressedHeight);
        scaled("img-off", info.mReleasedWidth, info.mReleasedHeight);
        UpdateKeyBounds(note, false);
    }
    // This has to wait until the loop is done, since a gap needs the pressed widths of two keys.
    if (mSettings.mAdjustSpacing)
        AdjustSpacing();
}

void Keyboard::AdjustSpacing()
{
    // Pairs of neighbouring white keys (N, the white note below it) and their gaps.
    std::vector<std::pair<int, int>> gaps;
    for (const auto& [note, info] : mKeys)
    {
        if (IsBlackNote(note) || info.mKey == nullptr || info.mKey->getWidth() <= 0)
            continue;
        // C and F have a white key one semitone below, the other white notes two: 60 gives 59, 65
        // gives 64, 62 gives 60.
        const int lower = note - (note % 12 == 0 || note % 12 == 5 ? 1 : 2);
        const auto below = mKeys.find(lower);
        if (below == mKeys.end())
            continue;
        gaps.emplace_back(lower, info.mPressedX - below->second.mPressedX - below->second.mPressedWidth);
    }
    int smallest = 1000;
    for (const auto& [lower, gap] : gaps)
        smallest = std::min(smallest, gap);
    // Without a minimal spacing the target gap would be the largest int, and every width negative.
    const int target = mSettings.mMinimalSpacing == INT_MAX ? smallest : std::max(smallest, mSettings.mMinimalSpacing);
    for (const auto& [lower, gap] : gaps)
        if (gap != target)
        {
            KeyImageInfos& info = mKeys[lower];
            info.mPressedWidth += gap - target;
            info.mReleasedWidth += gap - target;
            UpdateKeyBounds(lower, false);
        }
}

void Keyboard::UpdateKeyBounds(int note, bool pressed)
{
    const auto found = mKeys.find(note);
    if (found == mKeys.end())
        return;
    const KeyImageInfos& i = found->second;
    const juce::Rectangle<int> bounds = pressed ? juce::Rectangle<int>(i.mPressedX, 0, i.mPressedWidth, i.mPressedHeight)
                                                : juce::Rectangle<int>(i.mReleasedX, 0, i.mReleasedWidth, i.mReleasedHeight);
    if (i.mKey != nullptr)
        i.mKey->setBounds(bounds);
    // Both parts take the whole rectangle, not half each.
    if (mSplitKeys && i.mBottomKey != nullptr)
        i.mBottomKey->setBounds(bounds);
}

int Keyboard::GetVelocity(bool isBlackKey, bool skip, float y, float height) const
{
    // At y = 30 in a key 60 high, a white key gives 63 and a black one 127; skip turns the
    // doubling off.
    return VelocityOf(isBlackKey && !skip ? 2.0f * y : y, height);
}

int Keyboard::GlideVelocity(const PictureKeyboardKey& key, float y) const
{
    return VelocityOf(y, static_cast<float>(key.getHeight()));
}

bool Keyboard::ShouldSwitch(const Press& press, int target, juce::Point<int> p, const PictureKeyboardKey& over) const
{
    // Keys that are not split change note as soon as the drag is over another key.
    if (!mSplitKeys)
        return true;
    // Only y is made relative to the key under the pointer; x stays in the keyboard's coordinates.
    const juce::Point<int> at(p.x, p.y - over.getY());
    const int current = press.mSounding;
    // The margin follows the keyboard's scale and is rounded up: 10 at a scale of 0.75 gives 8.
    const int m = static_cast<int>(std::ceil(GetScale() * static_cast<float>(mSettings.mDragMargin)));
    const bool targetBlack = IsBlackNote(target);
    const bool currentBlack = IsBlackNote(current);
    // With press.mX at 100 and m at 8, a higher note needs x of at least 109 and a lower one at
    // most 91. Between a white and a black key a vertical move is enough too: up to reach the
    // black key, down to leave it.
    return (target > current && at.x > press.mX + m) || (target < current && at.x < press.mX - m)
           || (targetBlack && !currentBlack && at.y < press.mY - m)
           || (!targetBlack && currentBlack && at.y > press.mY + m);
}

void Keyboard::onSmartComponentToggleStateChanged(DeclarativeUI::SmartComponent* component)
{
    // Either part of a split key may report the change; the update goes by note and so resizes
    // both.
    if (auto* key = dynamic_cast<KeyboardKey*>(component))
        UpdateKeyBounds(key->GetNote(), key->GetToggleState());
}

} // namespace Norvane::JuceNorvaneLib::Widgets
