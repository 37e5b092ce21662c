/*
 * Shows the signal path through a pedal and a row of effect slots by hiding and showing pictures
 * that are all made up front. Create turns the node's attributes into Settings, the constructor
 * splits the parameter ids by their place in the list, and UpdateAfterChildrenLoading sorts the
 * child pictures and makes the cables. From then on Update alone decides what is visible: it reads
 * the parameters, rebuilds mChain and shows the matching cables. Layout and parameter changes lead
 * to Update only once mBuilt is set, because Update indexes lists that the build fills.
 */
#include "Widgets/CablesKeyboards/EffectPedals.h"

#include "DeclarativeUI/Builder/AttributeUtils.h"
#include "DeclarativeUI/Builder/SShared.h"
#include "DeclarativeUI/IParameterController.h"
#include "DeclarativeUI/ParametersAttributes.h"
#include "Widgets/CablesKeyboards/BoundParamIds.h"
#include "XMLUtils.h"

#include <CException.h>
#include <CLog.h>
#include <CSingleton.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace Norvane::JuceNorvaneLib::Widgets {

namespace {

constexpr const char* kSource = "widgets/EffectPedals";

[[noreturn]] void Refuse(const std::string& text, int line)
{
    throw CException(text, kSource, line);
}

} // namespace

// The place of an id gives its role. Five ids make four positions: the pedal is position 0 and the
// three slots are positions 1 to 3. The initialisers test the size themselves because they run
// before the check in the body.
EffectPedals::EffectPedals(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                           const std::vector<std::uint32_t>& paramIds, Settings settings)
    : SmartComponent(name)
    , IViewControlled(generator, paramIds, this)
    , mSettings(std::move(settings))
    , mOutputParamId(paramIds.size() > 0 ? paramIds[0] : kNoParam)
    , mPedalParamId(paramIds.size() > 1 ? paramIds[1] : kNoParam)
    , mNbPositions(static_cast<int>(paramIds.size()) - 1)
{
    if (paramIds.size() < 2)
        Refuse(name + ": param must name the output, the pedal and the slots", __LINE__);
    // Output cables are looked up by position, the pedal's included, so five ids need nb-slots of
    // at least 4.
    if (mSettings.mNbSlots < mNbPositions)
        Refuse(name + ": nb-slots must count every position of the chain", __LINE__);
    // Stepping two past the beginning is valid only after the size check above.
    mSlotParamIds.assign(paramIds.begin() + 2, paramIds.end());
}

std::unique_ptr<EffectPedals> EffectPedals::Create(const rapidxml::xml_node<>& node, const std::string& name,
                                                   DeclarativeUI::SShared& shared)
{
    const rapidxml::xml_node<>* style = shared.GetStyleOf(&node);
    const DeclarativeUI::SParameterAttribute parameters =
        DeclarativeUI::ReadParametersAttributes(&node, name, shared, "param");
    const auto text = [&](const char* attribute) {
        return XMLUtils::GetStringAttribute(shared, attribute, &node, style, "");
    };
    // The check has to come before found is dereferenced.
    const auto required = [&](const char* attribute) {
        const rapidxml::xml_attribute<>* found = XMLUtils::FindAttributeOrStyle(attribute, &node, style);
        XMLUtils::CheckRequiredAttribute(found, kSource, __LINE__, attribute, name);
        return std::string(found->value());
    };
    Settings settings;
    const std::string in = text("cable-in-img-path");
    // An empty prefix stays empty, so MakeCable sees that there is no image instead of looking for
    // a file named "1.png".
    settings.mInCable = in.empty() ? in : in + "1.png";
    const std::string slots = required("nb-slots");
    char* end = nullptr;
    settings.mNbSlots = static_cast<int>(std::strtol(slots.c_str(), &end, 10));
    // strtol leaves end at the start of the text when it reads no digits, which tells a word from
    // a genuine 0.
    if (end == slots.c_str())
        Refuse(name + ": nb-slots is no number: " + slots, __LINE__);
    settings.mSlotWidth = std::trunc(static_cast<float>(XMLUtils::EvaluateExpression(shared, required("slot-width"))));
    // Files count from 1 while positions count from 0: a base "out" with a count of 3 gives
    // out1.png to out3.png, and position 0 uses out1.png. An empty base gives an empty list, which
    // later reads as a missing picture.
    const auto numbered = [&](const char* attribute, int count) {
        std::vector<std::string> paths;
        const std::string base = text(attribute);
        for (int i = 1; i <= count && !base.empty(); ++i)
            paths.push_back(base + std::to_string(i) + ".png");
        return paths;
    };
    settings.mOutCables = numbered("cable-out-img-path", settings.mNbSlots);
    settings.mDirectOutCables = numbered("cable-direct-out-img-path", settings.mNbSlots);
    // Link pictures are numbered by the distance between two positions, not by the pair. Four
    // positions are at most three apart, hence one picture fewer than slots.
    settings.mLinkCables = numbered("cable-link-img-path", settings.mNbSlots - 1);
    const std::string noStomp = text("cable-nostomp-img-path");
    const std::string noStompDirect = text("cable-nostomp-direct-img-path");
    settings.mNoStomp = noStomp.empty() ? noStomp : noStomp + ".png";
    settings.mNoStompDirect = noStompDirect.empty() ? noStompDirect : noStompDirect + ".png";
    return std::make_unique<EffectPedals>(name, parameters.mGenerator, BoundParamIds(parameters), std::move(settings));
}

// Null for an index outside the list, so callers may ask for a position without checking it first.
DeclarativeUI::SmartComponent* EffectPedals::At(const std::vector<DeclarativeUI::SmartComponent*>& list, int i)
{
    return i >= 0 && i < static_cast<int>(list.size()) ? list[static_cast<std::size_t>(i)] : nullptr;
}

DeclarativeUI::SmartComponent* EffectPedals::GetLinkCable(int from, int to) const
{
    if (from < 0 || from >= static_cast<int>(mLinkCables.size()))
        return nullptr;
    // Row "from" begins with the link to the next position: from 1 to 3 is entry 1. A "to" that is
    // not after "from" gives a negative index, and so null.
    return At(mLinkCables[static_cast<std::size_t>(from)], to - from - 1);
}

// Read from the controller at each call, so nothing here keeps a copy of a value that could go
// stale.
int EffectPedals::IndexOf(std::uint32_t id)
{
    return GetParameterController(static_cast<int>(id))->GetDiscreteIndex();
}

// Returns a hidden cable, or null after logging when its image is missing. The image is loaded
// first because the bounds depend on its size, and a failed cable is dropped before it becomes a
// child.
DeclarativeUI::SmartComponent* EffectPedals::MakeCable(const CablePicture& picture)
{
    auto cable = std::make_unique<DeclarativeUI::SmartComponent>(picture.mName);
    int w = 0;
    int h = 0;
    if (picture.mImage.empty() || !cable->LoadImage("bg-image", picture.mImage) || !cable->GetImageSize("bg-image", w, h))
    {
        CSingleton<CLog>::GetInstance().Log("init", CLog::Error, "EffectPedals:", __LINE__,
                                            " [UpdateAfterChildrenLoading] There is no background image for the ",
                                            picture.mKind, " ", picture.mImage);
        return nullptr;
    }
    const juce::Rectangle<int> at = picture.mAt;
    // Only the size changes, the position stays. An image of 100 by 40 gives 100 by 40 or, with
    // the margin, 120 by 50.
    cable->setBounds(picture.mSizeFromImage ? at.withSize(w, h) : at.withSize(w + 20, h + 10));
    DeclarativeUI::SmartComponent* made = cable.get();
    addChildComponent(made, picture.mAtBack ? 0 : -1);
    if (picture.mAtBack)
        made->toBack();
    // Ownership goes to AddChild here; the lists of this class keep only the raw pointer, which is
    // why it was taken beforehand.
    AddChild(std::move(cable));
    return made;
}

// The steps depend on their order: sort the children, check that they cover the parameters, make
// the cables, then draw once. The order of the children matters, since the picture at index n is
// the one shown for value n.
void EffectPedals::UpdateAfterChildrenLoading()
{
    std::vector<SmartComponent*> children;
    for (juce::Component* component : getChildren())
        if (auto* child = dynamic_cast<SmartComponent*>(component); child != nullptr && GetChildLayout(*child))
            children.push_back(child);
    for (SmartComponent* child : children)
    {
        const std::string title = child->GetTitle();
        // "Pedal" is tested first, so a name holding both words counts as a pedal. A child with
        // neither word is hidden as well, and Update does not show it again.
        if (title.find("Pedal") != std::string::npos)
            mPedals.push_back(child);
        else if (title.find("Effect") != std::string::npos)
            mEffects.push_back(child);
        child->setVisible(false);
    }
    // Only once the order is taken: bringing a child on top reorders the children.
    for (SmartComponent* child : children)
        child->setAlwaysOnTop(true);
    // At least 1, so that the division below is defined. A slot of 60 pixels in a width of 600
    // gives 0.1, and Update applies that fraction to the current width after a resize.
    const int width = std::max(getWidth(), 1);
    mSlotFraction = mSettings.mSlotWidth / static_cast<float>(width);
    const auto covers = [this](const std::vector<SmartComponent*>& pictures, std::uint32_t id) {
        return static_cast<int>(pictures.size()) >= GetParameterController(static_cast<int>(id))->GetNbDiscreteValues();
    };
    // Update uses the parameter's index directly on mPedals, so each discrete value needs a
    // picture. The first pedal also anchors the cables below.
    if (mPedals.empty() || !covers(mPedals, mPedalParamId))
        Refuse(GetTitle() + ": a pedal picture is needed for every value of the pedal parameter", __LINE__);
    for (const std::uint32_t slot : mSlotParamIds)
        if (!covers(mEffects, slot))
            Refuse(GetTitle() + ": an effect picture is needed for every value of each slot parameter", __LINE__);
    // One row for each position but the last, which has nothing after it to link to.
    mLinkCables.assign(static_cast<std::size_t>(std::max(mNbPositions - 1, 0)), {});
    // The slot width in pixels once more; the cable offsets below are fractions of it.
    const int h = static_cast<int>(static_cast<float>(width) * mSlotFraction);
    const int y0 = mPedals.front()->getY();
    const int r0 = mPedals.front()->getRight();
    for (int p = 0; p < mNbPositions; ++p)
    {
        const int px = static_cast<int>(mSlotFraction * static_cast<float>(p) * static_cast<float>(width));
        SmartComponent* in = MakeCable({"In Cable " + std::to_string(p), "IN cable", mSettings.mInCable, {px, 0, 0, 0}, true});
        mInCables.push_back(in);
        // The height is known only once the image is loaded, so the cable is moved afterwards to
        // put its bottom edge at y0 + h / 6. With y0 40, h 60 and a picture 30 high, its top is at
        // 20.
        if (in != nullptr)
            in->setTopLeftPosition(px, y0 + h / 6 - in->getHeight());
        // Without an input cable the row stays empty and GetLinkCable answers null. Otherwise even
        // a failed link is pushed, so that the entries keep matching their distance: 0 to 2 takes
        // entry 1, the picture numbered 2.
        for (int q = p + 1; q < mNbPositions && in != nullptr; ++q)
        {
            const std::size_t image = static_cast<std::size_t>(q - p - 1);
            mLinkCables[static_cast<std::size_t>(p)].push_back(
                MakeCable({"Link Cable " + std::to_string(p) + " to " + std::to_string(q), "link cable",
                           image < mSettings.mLinkCables.size() ? mSettings.mLinkCables[image] : std::string(),
                           {px + r0 - h / 2, y0 - h / 4, 0, 0}, true}));
        }
        const juce::Rectangle<int> out(r0 - h / 2, y0 - h / 3 - 12, 0, 0);
        const auto path = [p](const std::vector<std::string>& list) {
            return static_cast<std::size_t>(p) < list.size() ? list[static_cast<std::size_t>(p)] : std::string();
        };
        const std::string outName = "Out Cable " + std::to_string(p);
        // A missing input cable rules out the output cable, and a missing output cable rules out
        // the direct one. The nulls are still pushed because the index in these lists is the
        // position.
        mOutCables.push_back(in == nullptr ? nullptr : MakeCable({outName, "out cable", path(mSettings.mOutCables), out}));
        mDirectOutCables.push_back(mOutCables.back() == nullptr
                                       ? nullptr
                                       : MakeCable({outName, "direct out cable", path(mSettings.mDirectOutCables), out,
                                                    false, true}));
    }
    const int y = 2 * h / 10 + 8;
    // These two serve an empty chain, so they belong to no position and are made once. With a
    // width of 600 and slots of 60, this one starts at x 20 + 120 + 128 = 268 and the direct one
    // at 278.
    mNoStomp = MakeCable(
        {"No Stomp Cable", "no stomp cable", mSettings.mNoStomp,
         {static_cast<int>(static_cast<float>(h) / 3.0f + 2.0f * static_cast<float>(width) * mSlotFraction) + 128, y, 0, 0},
         false, true});
    mNoStompDirect = MakeCable({"No Stomp Direct Cable", "no stomp direct cable", mSettings.mNoStompDirect,
                                {static_cast<int>(2.0f * static_cast<float>(width) * mSlotFraction + 30.0f) + 128, y, 0, 0},
                                false, true});
    // Set only when every list that Update indexes is filled; earlier layouts and parameter
    // changes are covered by the call that follows.
    mBuilt = true;
    Update();
}

void EffectPedals::LayoutChildren()
{
    SmartComponent::LayoutChildren();
    if (mBuilt)
        Update();
}

void EffectPedals::OnParamValueChanged(std::uint32_t paramId)
{
    if (!mBuilt)
        return;
    // The slot changed last keeps the effect: if slot 1 takes index 3 while slot 3 holds it, slot
    // 3 is set to 0. Index 0 clears nothing, so emptying a slot cannot set off more clearing.
    if (std::find(mSlotParamIds.begin(), mSlotParamIds.end(), paramId) != mSlotParamIds.end())
    {
        const int index = IndexOf(paramId);
        // An effect stands in one slot at most; the empty value may stand in many.
        for (const std::uint32_t other : mSlotParamIds)
            if (other != paramId && index != 0 && IndexOf(other) == index)
                SetParamValueById(static_cast<int>(other), false, 0.0f);
    }
    Update();
}

// Hides each group before showing its choice, so the result depends only on the current parameters
// and not on what was visible before.
void EffectPedals::Update()
{
    const auto hideAll = [](const std::vector<SmartComponent*>& list) {
        for (SmartComponent* c : list)
            if (c != nullptr)
                c->setVisible(false);
    };
    hideAll(mPedals);
    const int pedal = IndexOf(mPedalParamId);
    mPedals[static_cast<std::size_t>(pedal)]->setVisible(true);
    hideAll(mEffects);
    const int width = getWidth();
    for (std::size_t i = 0; i < mSlotParamIds.size(); ++i)
    {
        // The offset i + 1 leaves position 0 to the pedal. With a width of 600 and a fraction of
        // 0.1, the first slot's picture goes to x 70; its y is kept.
        SmartComponent* effect = mEffects[static_cast<std::size_t>(IndexOf(mSlotParamIds[i]))];
        effect->setTopLeftPosition(
            static_cast<int>(static_cast<float>(i + 1) * mSlotFraction * static_cast<float>(width)) + 10, effect->getY());
        effect->setVisible(true);
    }
    // Holds the occupied positions in rising order, which GetLinkCable relies on. A pedal in use
    // and slots at 0, 4, 0, 2 give 0, 2, 4.
    mChain.clear();
    if (pedal != 0)
        mChain.push_back(0);
    for (std::size_t i = 0; i < mSlotParamIds.size(); ++i)
        if (IndexOf(mSlotParamIds[i]) != 0)
            mChain.push_back(static_cast<int>(i) + 1);
    hideAll(mInCables);
    for (const auto& list : mLinkCables)
        hideAll(list);
    hideAll(mOutCables);
    hideAll(mDirectOutCables);
    hideAll({mNoStomp, mNoStompDirect});
    const bool toOutput = IndexOf(mOutputParamId) != 0;
    const auto show = [](SmartComponent* c) {
        if (c != nullptr)
            c->setVisible(true);
    };
    if (mChain.empty())
        show(toOutput ? mNoStomp : mNoStompDirect);
    else
    {
        // A chain of 0, 2, 4 shows the input cable of 0, the links 0 to 2 and 2 to 4, and an
        // output cable of 4. A chain of one position has no link.
        show(GetInCable(mChain.front()));
        for (std::size_t k = 1; k < mChain.size(); ++k)
            show(GetLinkCable(mChain[k - 1], mChain[k]));
        show(toOutput ? GetOutCable(mChain.back()) : GetDirectOutCable(mChain.back()));
    }
    repaint();
}

} // namespace Norvane::JuceNorvaneLib::Widgets
