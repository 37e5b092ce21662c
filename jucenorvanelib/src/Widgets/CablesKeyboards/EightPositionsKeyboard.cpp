/*
 * Builds a playable keyboard from folders of key pictures, where the picture of a key depends on
 * its own state and on the keys below it. The constructor only collects paths and offsets;
 * InitAsynchronouslyAtTheEnd later makes the key components inside mInner. They are laid out there
 * in picture pixels, and UpdateLayout scales mInner as a whole to the width of the keyboard. When
 * a key toggles, it is laid out again and the key above is told, since its picture may change too.
 * mLayers owns the key components while mKeys holds raw pointers to them, so the two must be
 * renewed together.
 */
#include "Widgets/CablesKeyboards/EightPositionsKeyboard.h"

#include "Widgets/CablesKeyboards/KeyboardSupport.h"

#include "DeclarativeUI/Builder/AttributeUtils.h"
#include "DeclarativeUI/Builder/SShared.h"
#include "DeclarativeUI/GuiBorder.h"
#include "DeclarativeUI/IParameterController.h"
#include "DeclarativeUI/ParametersAttributes.h"
#include "LookAndFeel/NorvaneImageManager.h"
#include "Widgets/CablesKeyboards/EightPositionsKeyboardKey.h"
#include "XMLUtils.h"

#include <CException.h>
#include <CLog.h>
#include <CSingleton.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace Norvane::JuceNorvaneLib::Widgets {

namespace {

constexpr const char* kSource = "widgets/EightPositionsKeyboard";

using KeyboardSupport::Log;
using KeyboardSupport::PlainInt;

int ParseNumber(const juce::String& text, const juce::File& file)
{
    return KeyboardSupport::NameNumber(text.toStdString(), file, "EightPositionsKeyboard name", kSource);
}

using KeyboardSupport::SortedChildren;

} // namespace

EightPositionsKeyboard::EightPositionsKeyboard(const std::string& name,
                                               DeclarativeUI::IParameterControllerGenerator* generator,
                                               const Settings& settings, const juce::File& folder)
    : PictureKeyboard(name, "EightPositionsKeyboard"), mGenerator(generator), mSettings(settings),
      mInner(std::make_unique<SmartComponent>(name + "_Transformed"))
{
    // Needs mSettings, whose note range chooses the folders. A badly named picture throws from
    // here, so no keyboard comes into being with half its pictures read.
    Scan(folder);
    // The transformed keys take the clicks; the inner component itself takes none.
    mInner->setInterceptsMouseClicks(false, true);
}

EightPositionsKeyboard::~EightPositionsKeyboard()
{
    // A key held while the editor goes would sound on for ever in the engine.
    DeclarativeUI::GuiBorder::Run("EightPositionsKeyboard::~EightPositionsKeyboard", [this] { ReleaseAll(); });
    // Done after the release, so that a toggle caused by it can still reach this listener.
    for (auto& layer : mLayers)
        layer->RemoveListener(this);
}

std::unique_ptr<EightPositionsKeyboard> EightPositionsKeyboard::Create(const rapidxml::xml_node<>& node,
                                                                       const std::string& name,
                                                                       DeclarativeUI::SShared& shared)
{
    DeclarativeUI::SParameterAttribute parameters;
    Settings settings;
    const rapidxml::xml_attribute<>* path =
        &KeyboardSupport::ReadPicturesAndKeys(node, name, shared, parameters, settings, kSource);
    if (const rapidxml::xml_attribute<>* scale = node.first_attribute("scale-keys-pos-x"))
    {
        // Not a number (or none that leaves the keys visible) would make every key position undefined.
        const float factor = std::strtof(scale->value(), nullptr);
        // strtof returns 0 for text it cannot read, so the test for a positive factor refuses
        // words too. The finite test catches "nan" and "inf", which it does read.
        if (!std::isfinite(factor) || factor <= 0.0f || factor > 1.0e4f)
            throw CException(name + ": scale-keys-pos-x must be a positive number", kSource, __LINE__);
        settings.mKeyPositionScale = factor;
    }
    if (node.first_attribute("black-key-height") != nullptr)
    {
        // A black key of no height would make every press on it the softest.
        settings.mBlackKeyHeight = PlainInt(node, "black-key-height");
        if (settings.mBlackKeyHeight < 1)
            throw CException(name + ": black-key-height must be at least 1", kSource, __LINE__);
    }

    // The folder is the one holding info.txt, for today's image size.
    const std::string folderText = shared.ResolveConstants(path->value());
    // The path of a file is resolved, not that of the folder, and the folder is then taken as its
    // parent.
    const std::string info =
        CSingleton<LookAndFeel::NorvaneImageManager>::GetInstance().ResolveImagePath(folderText + "/info.txt");
    // juce::File expects an absolute path. Anything else becomes an empty File, which does not
    // exist and so ends in the same exception.
    const juce::File infoFile(juce::File::isAbsolutePath(info) ? juce::File(info) : juce::File());
    if (!infoFile.existsAsFile())
        throw CException(name + ": keyboard image folder (with its info.txt) not found: " + folderText, kSource,
                         __LINE__);
    return std::make_unique<EightPositionsKeyboard>(name, parameters.mGenerator, settings,
                                                    infoFile.getParentDirectory());
}

// Folder names carry the note: "key_36" splits into "key" and 36. Folders outside the configured
// range are skipped, so a keyboard may use part of a larger picture set.
void EightPositionsKeyboard::Scan(const juce::File& folder)
{
    mKeys.clear();
    for (const juce::File& keyFolder : SortedChildren(folder, juce::File::findDirectories))
    {
        juce::StringArray parts;
        parts.addTokens(keyFolder.getFileName(), "_", "");
        if (parts[0] != "key")
        {
            Log().Log("gui", CLog::Error, "Folder found in EightPositionsKeyboard path is not a key : ",
                      keyFolder.getFileName().toStdString());
            // The first folder that is no key ends the scan: those sorted after it are not read,
            // and the check below works with what was found so far.
            break;
        }
        const int note = ParseNumber(parts[1], keyFolder);
        // The upper end is excluded: a first note of 36 with 25 keys takes 36 to 60.
        if (note >= mSettings.mFirstNote && note < mSettings.mFirstNote + mSettings.mNbKeys)
            ScanKeyFolder(keyFolder, note);
    }
    KeyboardSupport::CheckScannedKeys(mKeys, mSettings.mFirstNote, mSettings.mNbKeys, kSource);
}

// Accepts two forms of name: "pos_3_x_120" for the upper layer and "lower_pos_3_x_120" for the
// lower one. The extra word in front shifts the other parts by one, which "first" makes up for.
// Any other form throws.
void EightPositionsKeyboard::ScanKeyFolder(const juce::File& folder, int note)
{
    for (const juce::File& file : SortedChildren(folder, juce::File::findFiles))
    {
        juce::StringArray parts;
        parts.addTokens(file.getFileNameWithoutExtension(), "_", "");
        bool lower = false;
        int first = 0; // where "pos" stands
        if (parts.size() >= 5 && parts[1] == "pos" && parts[3] == "x")
        {
            lower = parts[0] == "lower";
            first = 1;
        }
        else if (!(parts.size() >= 4 && parts[0] == "pos" && parts[2] == "x"))
            throw CException("EightPositionsKeyboard bitmap name not well formed : key_up_MIDI_bounds_POSXSTART_POSXEND "
                                 + file.getFullPathName().toStdString(),
                             kSource, __LINE__);
        const int position = ParseNumber(parts[first + 1], file);
        // A key has eight positions: any other number names a picture no key state can show.
        if (position < 1 || position > kPositions)
            throw CException("EightPositionsKeyboard position must lie within 1..8 : " + file.getFullPathName().toStdString(),
                             kSource, __LINE__);
        const int x = ParseNumber(parts[first + 3], file);
        KeyInfos& info = mKeys[note];
        // Positions count from 1 in the names and from 0 in the arrays, so position 3 goes to
        // index 2. Both layers share one x offset per position, and the file read last sets it.
        const auto i = static_cast<std::size_t>(position - 1);
        (lower ? info.mLowerPaths : info.mUpperPaths)[i] = file.getFullPathName().toStdString();
        info.mX[i] = x;
    }
}

EightPositionsKeyboardKey* EightPositionsKeyboard::GetUpperKey(int note) const
{
    return KeyboardSupport::KeyOf(mKeys, note, &KeyInfos::mUpper);
}

EightPositionsKeyboardKey* EightPositionsKeyboard::GetLowerKey(int note) const
{
    return KeyboardSupport::KeyOf(mKeys, note, &KeyInfos::mLower);
}

void EightPositionsKeyboard::UpdateAfterChildrenLoading()
{
    SmartComponent::UpdateAfterChildrenLoading();
    // A keyboard of no height gives no ratio: the first black key pressed is measured instead.
    if (mSettings.mBlackKeyHeight > 0 && getHeight() > 0)
    {
        // Kept as a ratio so that it can be applied to a key of any height: 60 in a keyboard 100
        // high gives 0.6.
        mBlackKeyRatio = static_cast<float>(mSettings.mBlackKeyHeight) / static_cast<float>(getHeight());
        mBlackKeyRatioKnown = true;
    }
}

// Written so that it can run again: held notes are released while their keys still exist, the
// listeners are removed, and only then are the keys destroyed. Between the clearing and MakeKeys
// the pointers in mKeys are out of date, so no key may be looked up there.
void EightPositionsKeyboard::InitAsynchronouslyAtTheEnd()
{
    SmartComponent::InitAsynchronouslyAtTheEnd();
    ReleaseAll();
    for (auto& layer : mLayers)
        layer->RemoveListener(this);
    mLayers.clear();
    MakeKeys();
    addAndMakeVisible(*mInner, -1);
    int height = 0;
    // The tallest picture of any position, so that mInner does not cut off a key when its state
    // changes.
    for (const auto& [note, info] : mKeys)
        height = std::max(height, *std::max_element(info.mHeight.begin(), info.mHeight.end()));
    // In picture pixels; the scale to the real size is a transform set by UpdateLayout.
    mInner->setBounds(0, 0, std::max(mTotalWidth, 0), height);
    UpdateLayout();
    // A single key has no neighbour to be stacked against.
    if (mKeys.size() >= 2)
        Stack();
}

void EightPositionsKeyboard::MakeKeys()
{
    auto& images = CSingleton<LookAndFeel::NorvaneImageManager>::GetInstance();
    mTotalWidth = 0;
    const int n = static_cast<int>(mKeys.size());
    int k = 0;
    for (auto& entry : mKeys)
    {
        // Named, not bound: clang's lambdas cannot capture a structured binding.
        const int note = entry.first;
        auto& info = entry.second;
        // Parameters are consecutive and follow the order of mKeys: with a first parameter of 200,
        // the third key gets 202.
        const std::uint32_t id = mSettings.mFirstParam + static_cast<std::uint32_t>(k);
        const std::string name = GetTitle() + "_" + std::to_string(note) + "_";
        std::vector<std::string> upper, lower;
        // Stops at the first position without an upper picture, so with pictures 1, 2 and 4 only
        // two are used. Upper and lower paths are pushed in pairs, even when the lower one is
        // empty, so that one index serves both layers.
        for (std::size_t i = 0; i < kPositions && !info.mUpperPaths[i].empty(); ++i)
        {
            upper.push_back(info.mUpperPaths[i]);
            lower.push_back(info.mLowerPaths[i]);
            // Sizes from the file headers: no picture is decoded to lay the keys out.
            int w = 0, h = 0;
            images.GetImageSize(info.mUpperPaths[i], w, h);
            info.mWidth[i] = w;
            info.mHeight[i] = h;
            // The furthest right edge of any picture in any position; an offset of 600 with a
            // width of 40 needs 640. UpdateLayout divides by it.
            mTotalWidth = std::max(mTotalWidth, info.mX[i] + w);
        }
        // With transparency the first half of the keys is added in front and the rest at the back:
        // of 25 keys, the first 12 go in front.
        const bool front = mSettings.mTransparency && k < n / 2;
        const auto place = [&](const std::string& layerName, std::vector<std::string> paths) {
            auto key = std::make_unique<EightPositionsKeyboardKey>(layerName, note, mGenerator, id);
            key->SetPositionPaths(std::move(paths));
            key->AddListener(this);
            mInner->addAndMakeVisible(*key, front ? -1 : 0);
            // The vector may move its unique_ptrs as it grows, but not the keys they own, so the
            // raw pointers in mKeys and mInner's children stay valid.
            mLayers.push_back(std::move(key));
            return mLayers.back().get();
        };
        info.mUpper = place(name + "Upper", upper);
        // A note without the lower picture of position 1 has no lower layer.
        info.mLower = info.mLowerPaths[0].empty() || upper.empty() ? nullptr : place(name + "Lower", lower);
        ++k;
    }
    // The keys show their parameters from the start, once all exist: a note held elsewhere is down
    // already, and the key above it shows it.
    for (auto& [note, info] : mKeys)
        for (EightPositionsKeyboardKey* layer : {info.mUpper, info.mLower})
            if (layer != nullptr)
                layer->OnParamValueChanged(layer->GetParamIdFromIdx(0));
}

void EightPositionsKeyboard::Stack()
{
    KeyboardSupport::StackFromTheEnds(
        mKeys.begin()->first, static_cast<int>(mKeys.size()), [this](int note) { return GetUpperKey(note); },
        [this](int note) { return GetLowerKey(note); });
}

// Brings both layers of a note to their current position and gives them the bounds of that
// picture. A note without a key is ignored, which lets callers pass a neighbour beyond either end.
void EightPositionsKeyboard::LayoutNote(int note)
{
    const auto found = mKeys.find(note);
    if (found == mKeys.end() || found->second.mUpper == nullptr)
        return;
    const KeyInfos& info = found->second;
    // The position is updated before its index is read, since the bounds are chosen by that index.
    info.mUpper->UpdatePosition();
    if (info.mLower != nullptr)
        info.mLower->UpdatePosition();
    // Bounds of a position the key has no picture of: those of its own state alone.
    int i = info.mUpper->GetPositionIndex();
    // The lowest bit is the key's own state. With two pictures, index 5 becomes 1 and index 6
    // becomes 0; with a single picture, the next test brings index 1 down to 0.
    if (i >= static_cast<int>(info.mUpper->GetPositionPaths().size()))
        i &= 1;
    if (i >= static_cast<int>(info.mUpper->GetPositionPaths().size()))
        i = 0;
    const auto p = static_cast<std::size_t>(i);
    const juce::Rectangle<int> bounds(info.mX[p], 0, info.mWidth[p], info.mHeight[p]);
    // Both layers get the same bounds so that their pictures line up.
    info.mUpper->setBounds(bounds);
    if (info.mLower != nullptr)
        info.mLower->setBounds(bounds);
}

void EightPositionsKeyboard::LayoutChildren()
{
    SmartComponent::LayoutChildren();
    UpdateLayout();
}

void EightPositionsKeyboard::UpdateLayout()
{
    // A layout can come before the keys are made, when there is no width to divide by.
    if (mTotalWidth < 1)
        return;
    for (auto& [note, info] : mKeys)
    {
        LayoutNote(note);
        for (EightPositionsKeyboardKey* layer : {info.mUpper, info.mLower})
            if (layer != nullptr)
                layer->UpdateImage();
    }
    // One factor serves both directions, so the pictures keep their proportions: a keyboard 400
    // wide over 800 picture pixels gives 0.5 before the configured scale.
    const float scale = static_cast<float>(getWidth()) / static_cast<float>(mTotalWidth) * mSettings.mKeyPositionScale;
    mInner->setTransform(juce::AffineTransform::scale(scale));
    mInner->repaint();
    repaint();
}

// A black key's visible part ends above the bottom of its picture, so the range is shortened for
// it. At height 100 and ratio 0.6, a press at y 30 counts as 30 out of 60. Setting skip uses the
// whole height for a black key as well.
int EightPositionsKeyboard::GetVelocity(bool isBlackKey, bool skip, float y, float height) const
{
    return VelocityOf(y, isBlackKey && !skip ? height * mBlackKeyRatio : height);
}

// Tells a key that a neighbour below it went down or up, with separate flags for the black and the
// white one. A missing key is ignored, as at the top of the keyboard.
void EightPositionsKeyboard::SetBelowDown(int note, bool black, bool down)
{
    const auto found = mKeys.find(note);
    if (found == mKeys.end())
        return;
    for (EightPositionsKeyboardKey* layer : {found->second.mUpper, found->second.mLower})
        if (layer != nullptr)
            black ? layer->SetBlackKeyBelowDown(down) : layer->SetWhiteKeyBelowDown(down);
    // The flag can change which picture applies, and the bounds differ from picture to picture.
    LayoutNote(note);
}

void EightPositionsKeyboard::onSmartComponentToggleStateChanged(DeclarativeUI::SmartComponent* component)
{
    auto* key = dynamic_cast<EightPositionsKeyboardKey*>(component);
    if (key == nullptr)
        return;
    const int note = key->GetNote();
    const bool down = key->GetToggleState();
    LayoutNote(note);
    // The key above shows this one down beside it: a black key's white neighbour, or a white
    // key's next white key (past the black key between them).
    if (IsBlackNote(note))
        SetBelowDown(note + 1, true, down);
    else if (!IsBlackNote(note + 1))
        SetBelowDown(note + 1, false, down);
    else if (mKeys.contains(note + 1))
        SetBelowDown(note + 2, false, down);
}

void EightPositionsKeyboard::MeasureBlackKeyRatio(const EightPositionsKeyboardKey& key)
{
    // The key's picture ends at the first clear row after an opaque one, from row 10 down.
    mBlackKeyRatioKnown = true;
    const juce::Image& image = key.GetCurrentImage();
    if (!image.isValid() || image.getHeight() <= 0)
        return;
    const juce::Image::BitmapData pixels(image, juce::Image::BitmapData::readOnly);
    bool opaqueSeen = false;
    for (int y = 10; y < image.getHeight(); ++y)
    {
        bool opaque = false;
        // One opaque pixel settles the row, so the scan of it stops there.
        for (int x = 0; x < image.getWidth() && !opaque; ++x)
            opaque = pixels.getPixelColour(x, y).getAlpha() != 0;
        if (!opaque && opaqueSeen)
        {
            // In a picture 200 high whose opaque rows end at 119, row 120 is the first clear one
            // and the ratio is 0.6. If no clear row follows, the ratio stays as it was.
            mBlackKeyRatio = static_cast<float>(y) / static_cast<float>(image.getHeight());
            return;
        }
        opaqueSeen = opaqueSeen || opaque;
    }
}

PictureKeyboardKey* EightPositionsKeyboard::NoteKey(int note) const
{
    // The upper layer stands for the note because MakeKeys makes one for each key, while the lower
    // layer may be absent.
    return GetUpperKey(note);
}

void EightPositionsKeyboard::BeforeSounding(const PictureKeyboardKey& key)
{
    // Measured at most once and only when no height was configured; the result then serves all
    // black keys. The cast to a reference throws if the key is of another type.
    if (IsBlackNote(key.GetNote()) && !mBlackKeyRatioKnown)
        MeasureBlackKeyRatio(dynamic_cast<const EightPositionsKeyboardKey&>(key));
}

int EightPositionsKeyboard::GlideVelocity(const PictureKeyboardKey& key, float y) const
{
    // The key's height is in picture pixels, before mInner's scale, so y must be in the key's own
    // coordinates.
    return GetVelocity(IsBlackNote(key.GetNote()), false, y, static_cast<float>(key.getHeight()));
}

bool EightPositionsKeyboard::ShouldSwitch(const Press& press, int target, juce::Point<int> at,
                                          const PictureKeyboardKey&) const
{
    // A note changes only once the pointer has passed the point where the sounding one began, so
    // a hand resting on the border of two keys does not trill between them.
    const int current = press.mSounding;
    // One matching condition is enough. If note 60 began at x 100, note 62 needs the pointer
    // beyond 100 and a lower note needs it before 100. As y grows downwards, going from a black
    // key to a white one also counts below the starting point, and from white to black above it.
    const bool targetBlack = IsBlackNote(target);
    const bool currentBlack = IsBlackNote(current);
    return (current < target && press.mX < at.x) || (target < current && at.x < press.mX)
           || (!targetBlack && currentBlack && press.mY < at.y) || (targetBlack && !currentBlack && at.y < press.mY);
}

} // namespace Norvane::JuceNorvaneLib::Widgets
