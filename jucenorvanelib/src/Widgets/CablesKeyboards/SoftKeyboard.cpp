/*
 * Lays out up to 128 keys as copies of a white and a black template and turns presses on them into
 * parameter values. Key k stands for position k + mStartNoteOffset in the parameter list. A press
 * writes its velocity through PlayKey, while the lit state of a key is set from the parameter's
 * value, not from the mouse. mPresses remembers, under the key where a press began, which key and
 * parameter now sound, so that Silence writes its 0 to the parameter that was started.
 * SetTemplateLooks has to come before UpdateAfterChildrenLoading, which makes the keys with those
 * looks.
 */
#include "Widgets/CablesKeyboards/SoftKeyboard.h"
#include "Widgets/CablesKeyboards/SoftKeyboardWithImages.h"

#include "DeclarativeUI/Builder/AttributeUtils.h"
#include "DeclarativeUI/Builder/SShared.h"
#include "DeclarativeUI/GuiBorder.h"
#include "DeclarativeUI/IParameterController.h"
#include "DeclarativeUI/ParametersAttributes.h"
#include "XMLUtils.h"
#include "xml_tools.h"

#include <CException.h>
#include <CLog.h>
#include <CSingleton.h>

#include <algorithm>
#include <climits>
#include <cmath>

namespace Norvane::JuceNorvaneLib::Widgets {

namespace {

constexpr const char* kSource = "widgets/SoftKeyboard";
constexpr const char* kWhiteSuffix = " White Key Template";
constexpr const char* kBlackSuffix = " Black Key Template";
constexpr int kMaxKeys = 128;

CLog& Log()
{
    return CSingleton<CLog>::GetInstance();
}

// The look of a template's own button settings, from its element below the keyboard's.
ToggleAttributes TemplateLook(const rapidxml::xml_node<>& node, const std::string& title, DeclarativeUI::SShared& shared)
{
    for (const rapidxml::xml_node<>* child = node.first_node(); child != nullptr; child = child->next_sibling())
        if (const rapidxml::xml_node<>* found = XMLUtils::FindElementByTitle(child, title, shared))
        {
            ToggleAttributes look = GetToggleAttribute(*found, shared);
            // A key must not toggle by its own click: OnParamValueChanged and SetStartNoteOffset
            // set its state.
            look.mToggleable = false;
            look.mTriggerOnMouseDown = false;
            return look;
        }
    return {};
}

} // namespace

int IKeyboard::VelocityOf(float y, float height)
{
    // Written as a negation so that a NaN height ends here too. Without a usable position or
    // height the press gets the softest velocity.
    if (!(height > 0.0f) || !std::isfinite(y))
        return 1;
    // The lower bound keeps a press at the top edge from giving 0, which would be silence. Over a
    // height of 100, y = 0 gives 1, y = 50 gives 63 (63.5 cut off) and y = 100 or more gives 127.
    const float f = std::clamp(y / height, 1.0f / 127.0f, 1.0f);
    return static_cast<int>(f * 127.0f);
}

SoftKeyboard::SoftKeyboard(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                           const std::vector<std::uint32_t>& paramIds, const Settings& settings)
    : SmartComponent(name)
    , ISmartComponentListener(name + "_Listener")
    , IViewControlled(generator, paramIds, this)
    , mSettings(settings)
{
    if (settings.mNbKeys < 0 || settings.mNbKeys > kMaxKeys)
        throw CException(name + ": nb-keys must lie within 0.." + std::to_string(kMaxKeys), kSource, __LINE__);
    CreateSlot<void(int)>("SetStartNoteOffset", [this](int offset) { SetStartNoteOffset(offset); });
}

SoftKeyboard::~SoftKeyboard()
{
    // A key held while the editor goes would sound on for ever in the engine.
    DeclarativeUI::GuiBorder::Run("SoftKeyboard::~SoftKeyboard", [this] { ReleaseAll(); });
    // The keys belong to mKeysContainer and are still alive here, so they have to drop their
    // pointer to this listener.
    for (SoftKeyboardKey* key : mKeyButtons)
        key->RemoveListener(this);
}

std::unique_ptr<SoftKeyboard> SoftKeyboard::Create(const rapidxml::xml_node<>& node, const std::string& name,
                                                   DeclarativeUI::SShared& shared)
{
    const rapidxml::xml_node<>* style = shared.GetStyleOf(&node);
    const auto& vars = shared.GetNumericConstants();
    const DeclarativeUI::SParameterAttribute parameters =
        DeclarativeUI::ReadParametersAttributes(&node, name, shared, "param");
    Settings settings;
    settings.mNbKeys = XMLUtils::GetRequiredAttributeValue<int>("nb-keys", &node, style, vars, kMaxKeys, name);
    // Parameters and keys are counted apart, which leaves room for the offset: 61 handled with 25
    // keys allows offsets 0 to 36 with a parameter under each key.
    const int handled = XMLUtils::GetAttributeValue<int>("nb-keys-handled", &node, style, vars, settings.mNbKeys, kMaxKeys);
    settings.mFirstNote = XMLUtils::GetRequiredAttributeValue<int>("first-midi-note", &node, style, vars, 127, name);
    settings.mStartNoteOffset = XMLUtils::GetAttributeValue<int>("start-note-offset", &node, style, vars, 0, kMaxKeys);
    settings.mStretch = XMLUtils::GetBoolAttributeValue("stretch", &node, style, true, vars);
    std::vector<std::uint32_t> ids;
    // The ids are consecutive: a first id of 100 with 25 handled gives 100..124. Without a
    // parameter the list stays empty, and IdAt finds nothing for any key.
    if (parameters.mParamId != DeclarativeUI::SParameterAttribute::kNoParam)
        for (int i = 0; i < handled; ++i)
            ids.push_back(parameters.mParamId + static_cast<std::uint32_t>(i));
    if (node.first_attribute("white-pressed") != nullptr)
    {
        Log().Log("gui", CLog::Warning,
                  "Using old XML description for <soft-keyboard/>, you might consider moving to the new description "
                  "with templates.");
        return std::make_unique<SoftKeyboardWithImages>(name, parameters.mGenerator, ids, settings,
                                                        SoftKeyboardWithImages::ReadImages(node, name, shared));
    }
    auto keyboard = std::make_unique<SoftKeyboard>(name, parameters.mGenerator, ids, settings);
    keyboard->SetTemplateLooks(TemplateLook(node, name + kWhiteSuffix, shared),
                               TemplateLook(node, name + kBlackSuffix, shared));
    return keyboard;
}

void SoftKeyboard::SetTemplateLooks(const ToggleAttributes& white, const ToggleAttributes& black)
{
    mWhiteLook = white;
    mBlackLook = black;
}

// Looks the child up on the first call and keeps it in slot for the later ones. With a child of
// another type slot stays null and the call throws.
Button& SoftKeyboard::Template(const char* suffix, Button*& slot)
{
    if (slot == nullptr)
    {
        const std::string title = GetTitle() + suffix;
        slot = dynamic_cast<Button*>(&GetRequiredChild(title, false));
        if (slot == nullptr)
            throw CException("[SmartComponent] Mandatory child " + title + " was found but didn't have the expected type",
                             "GetRequiredChildAs", __LINE__);
    }
    return *slot;
}

void SoftKeyboard::UpdateAfterChildrenLoading()
{
    // The order matters when this runs again: held notes are released first, then the plain key
    // pointers are dropped, and after that the old container goes and takes its keys with it.
    ReleaseAll();
    mKeyButtons.clear();
    mKeysContainer = std::make_unique<DeclarativeUI::SmartComponent>(GetTitle() + "_KeysContainer");
    mKeysContainer->setBounds(0, 0, getWidth(), getHeight());
    addAndMakeVisible(*mKeysContainer);
    // Both are fetched even when there are no keys to make, since MakeKeys and the hiding below
    // use the pointers without a test.
    Template(kWhiteSuffix, mWhiteTemplate);
    Template(kBlackSuffix, mBlackTemplate);
    if (mSettings.mNbKeys >= 1)
        MakeKeys();
    mWhiteTemplate->setVisible(false);
    mBlackTemplate->setVisible(false);
}

void SoftKeyboard::MakeKeys()
{
    int whites = 0;
    for (int k = 0; k < mSettings.mNbKeys; ++k)
        whites += IsBlackNote(mSettings.mFirstNote + k) ? 0 : 1;
    const int w = mWhiteTemplate->getWidth();
    // The width the white keys leave over is shared among the gaps between them: 7 keys of 20 in
    // 149 leave 9, so the gap is 9 / 6 = 1.5, split below into 1 whole pixel and a fraction of
    // 0.5. With fewer than two white keys there is no gap to divide by.
    const float gap = whites >= 2 ? static_cast<float>(getWidth() - w * whites) / static_cast<float>(whites - 1) : 0.0f;
    const int whole = static_cast<int>(gap);
    const int step = w + whole;
    // Centres a black key on the gap after a white one: with white 20, gap 1 and black 11 the
    // offset is 20 + (1 - 11) / 2 = 15, so the key covers 15 to 26 around the gap at 20.
    const int blackOffset = w + (whole - mBlackTemplate->getWidth()) / 2;
    const float fraction = gap - static_cast<float>(whole);
    // Without stretch the dropped fractions become a margin: 6 * 0.5 = 3 pixels in the example, of
    // which half, 1.5 cut to 1, goes to the left.
    int whiteX = mSettings.mStretch ? 0 : static_cast<int>((static_cast<float>(whites) * 0.5f - 0.5f) * fraction);
    int blackX = 0;
    float carry = 0.0f;
    for (int k = 0; k < mSettings.mNbKeys; ++k)
    {
        const bool black = IsBlackNote(NoteOfKey(k));
        // With stretch the fractions add up in carry, and a white key grows by a pixel once a
        // whole one is due. In the example the third, fifth and seventh white keys become 21 wide,
        // and the last one ends exactly at 149.
        const int widen = mSettings.mStretch && carry >= 1.0f && !black ? 1 : 0;
        Button& pattern = black ? *mBlackTemplate : *mWhiteTemplate;
        auto key = std::make_unique<SoftKeyboardKey>(GetTitle() + "_Key" + std::to_string(k));
        // The look first: the template's attributes carry its place too.
        key->CopyAttributesFrom(pattern);
        key->SetToggleAttributes(black ? mBlackLook : mWhiteLook);
        // Drawn with the template's effects (its shadow, say), as the template would have been.
        if (const Graphics::ComponentFXStack* effects = pattern.GetEffects())
            Graphics::ComponentFXStack::CopyTo(*effects, *key);
        key->setBounds(black ? blackX : whiteX, pattern.getY(), pattern.getWidth() + widen, pattern.getHeight());
        key->UpdateAfterChildrenLoading();
        key->AddListener(this);
        mKeysContainer->addAndMakeVisible(*key);
        // Taken before the move below empties key. The list stays in key order, as KeyIndexOf and
        // GetKey use the position as the key number.
        mKeyButtons.push_back(key.get());
        mKeysContainer->AddChild(std::move(key));
        // Black keys take no width of their own: they use the place worked out from the white key
        // before them, or 0 when the keyboard begins with a black key.
        if (!black)
        {
            blackX = whiteX + blackOffset + widen;
            whiteX += step + widen;
            carry += fraction - static_cast<float>(widen);
        }
    }
    // White keys made later were added above earlier black ones, so the black keys are raised
    // after the whole row exists.
    for (int k = 0; k < mSettings.mNbKeys; ++k)
        if (IsBlackNote(NoteOfKey(k)))
            mKeyButtons[static_cast<std::size_t>(k)]->toFront(false);
    // New keys start out showing what the parameters already hold, such as a note that sounds
    // during a rebuild.
    for (int k = 0; k < mSettings.mNbKeys; ++k)
        if (const std::uint32_t id = IdAt(k + mSettings.mStartNoteOffset); id != kNoParam)
            OnParamValueChanged(id);
}

void SoftKeyboard::LayoutChildren()
{
    SmartComponent::LayoutChildren();
    // Before the keys are built, or with an empty container, there is no size to divide by.
    if (mKeysContainer == nullptr || mKeysContainer->getWidth() <= 0 || mKeysContainer->getHeight() <= 0)
        return;
    // The keys were laid out once at the build size; later sizes scale them as a whole.
    mKeysContainer->setTransform(juce::AffineTransform::scale(
        static_cast<float>(getWidth()) / static_cast<float>(mKeysContainer->getWidth()),
        static_cast<float>(getHeight()) / static_cast<float>(mKeysContainer->getHeight())));
}

SoftKeyboardKey* SoftKeyboard::GetKey(int index) const
{
    return index >= 0 && index < GetKeyCount() ? mKeyButtons[static_cast<std::size_t>(index)] : nullptr;
}

int SoftKeyboard::KeyIndexOf(const DeclarativeUI::SmartComponent* key) const
{
    const auto found = std::find(mKeyButtons.begin(), mKeyButtons.end(), key);
    return found == mKeyButtons.end() ? -1 : static_cast<int>(found - mKeyButtons.begin());
}

int SoftKeyboard::GetVelocity(bool, bool, float y, float height) const
{
    return VelocityOf(y, height);
}

std::uint32_t SoftKeyboard::IdAt(int position) const
{
    // The offset can push a key past either end of the list: key 3 with offset -5 asks for
    // position -2.
    return position >= 0 && position < static_cast<int>(GetNumEntries()) ? GetParamIdFromIdx(position) : kNoParam;
}

std::uint32_t SoftKeyboard::PlayKey(int index, float value)
{
    const int position = index + mSettings.mStartNoteOffset;
    const std::uint32_t id = IdAt(position);
    if (id == kNoParam)
    {
        // No parameter for that key: writing the keyboard's first note instead would play a
        // note nobody pressed.
        Log().Log("gui", CLog::Error, "Cannot find index ", position, " on the parameter controller list (size:",
                  GetNumEntries(), ")");
        return kNoParam;
    }
    SetParamValueById(static_cast<int>(id), true, value);
    // The caller keeps this id, so the press is later silenced on the same parameter even if the
    // offset has changed since.
    return id;
}

void SoftKeyboard::Silence(Press& press)
{
    if (press.mParamId != kNoParam)
        SetParamValueById(static_cast<int>(press.mParamId), true, 0.0f);
    // Reset after the write, so a second call for the same press writes nothing.
    press.mSounding = -1;
    press.mParamId = kNoParam;
}

void SoftKeyboard::ReleaseAll()
{
    // Taken out first: a write may lead back here (a listener hiding the keyboard).
    std::map<int, Press> presses;
    // With mPresses empty, the drag or release of a pointer still down finds no entry and is
    // ignored until its next press.
    presses.swap(mPresses);
    for (auto& [origin, press] : presses)
        Silence(press);
}

void SoftKeyboard::onSmartComponentMouseDown(DeclarativeUI::SmartComponent* key, const juce::MouseEvent& e)
{
    const int k = KeyIndexOf(key);
    if (k < 0)
        return;
    // Filed under the key the press began on, because JUCE sends the drags and the release to that
    // same component. Several pointers can hold notes this way, each with its own entry.
    Press& press = mPresses[k];
    // An entry left by a press that got no release still holds its parameter; overwriting it
    // unsilenced would leave that note sounding.
    Silence(press);
    const int velocity = VelocityOf(std::round(e.position.y), static_cast<float>(key->getHeight()));
    press.mSounding = k;
    press.mParamId = PlayKey(k, static_cast<float>(velocity) * (1.0f / 127.0f));
}

void SoftKeyboard::onSmartComponentMouseUp(DeclarativeUI::SmartComponent* key, const juce::MouseEvent&)
{
    const auto found = mPresses.find(KeyIndexOf(key));
    if (found == mPresses.end())
        return;
    Silence(found->second);
    mPresses.erase(found);
}

int SoftKeyboard::KeyAt(juce::Point<int> p) const
{
    const auto accepts = [](const SoftKeyboardKey& key) { return key.isEnabled() && key.isShowing(); };
    // The first pass takes the black keys, which lie above the white ones, and the second pass the
    // white keys.
    for (int pass = 0; pass < 2; ++pass)
        for (int k = 0; k < GetKeyCount(); ++k)
        {
            const SoftKeyboardKey& key = *mKeyButtons[static_cast<std::size_t>(k)];
            const bool black = IsBlackNote(NoteOfKey(k));
            if (black != (pass == 0) || !key.getBounds().contains(p) || !accepts(key))
                continue;
            const juce::Point<int> local = p - key.getPosition();
            // A black key must also accept the point in its own hit test, so a spot outside its
            // shape falls to the white key beneath in the second pass.
            if (!black || const_cast<SoftKeyboardKey&>(key).hitTest(local.x, local.y))
                return k;
        }
    return -1;
}

void SoftKeyboard::onSmartComponentMouseDrag(DeclarativeUI::SmartComponent* key, const juce::MouseEvent& e)
{
    const int k = KeyIndexOf(key);
    const auto found = mPresses.find(k);
    if (k < 0 || found == mPresses.end() || mKeysContainer == nullptr)
        return;
    Press& press = found->second;
    // The position is relative to the key the press began on, while KeyAt compares with bounds
    // inside the container.
    const int target = KeyAt(mKeysContainer->getLocalPoint(key, e.getPosition()));
    // The old note ends before the next begins. Off the keys the entry stays with mSounding at -1,
    // so sliding back onto a key plays again.
    if (target != press.mSounding && press.mSounding != -1)
        Silence(press);
    if (target == -1 || target == press.mSounding)
        return;
    const float height = static_cast<float>(mKeyButtons[static_cast<std::size_t>(target)]->getHeight());
    const int velocity = VelocityOf(static_cast<float>(e.y), height);
    // Set even when PlayKey finds no parameter, so further moves on that key do not call it and
    // log the error again.
    press.mSounding = target;
    press.mParamId = PlayKey(target, static_cast<float>(velocity) * (1.0f / 127.0f));
}

void SoftKeyboard::OnParamValueChanged(std::uint32_t paramId)
{
    if (paramId == kNoParam)
        return;
    // The inverse of the mapping in PlayKey: list position 17 with offset 12 is key 5. A parameter
    // beyond the keys on screen lights nothing.
    const int i = GetParamIdxFromId(paramId) - mSettings.mStartNoteOffset;
    SoftKeyboardKey* key = GetKey(i);
    if (key == nullptr)
        return;
    const float value = std::clamp(GetParameterController(static_cast<int>(paramId))->GetValue(), 0.0f, 1.0f);
    if (key->GetToggleState() != (value > 0.0f))
        key->SetToggleState(value > 0.0f);
}

void SoftKeyboard::SetStartNoteOffset(int offset)
{
    if (offset == mSettings.mStartNoteOffset)
        return;
    // The notes held sound on the parameters of the old mapping: released there.
    ReleaseAll();
    mSettings.mStartNoteOffset = offset;
    // The same keys now stand for other parameters, so their lit state is read afresh; a key
    // without a parameter goes dark.
    for (int k = 0; k < GetKeyCount(); ++k)
    {
        const std::uint32_t id = IdAt(k + offset);
        const float value = id == kNoParam ? 0.0f : GetParameterController(static_cast<int>(id))->GetValue();
        mKeyButtons[static_cast<std::size_t>(k)]->SetToggleState(value > 0.0f);
    }
}

void SoftKeyboard::visibilityChanged()
{
    SmartComponent::visibilityChanged();
    // A keyboard that is hidden during a press may get no release for it, so held notes end here.
    if (!isShowing())
        ReleaseAll();
}

void SoftKeyboard::parentHierarchyChanged()
{
    SmartComponent::parentHierarchyChanged();
    // Also covers removal from the window, where the keyboard's own visible flag does not change.
    if (!isShowing())
        ReleaseAll();
}

} // namespace Norvane::JuceNorvaneLib::Widgets
