/*
 * Tries a dragged modulation source as a side-chain and keeps the circle's look in step with the
 * drag. Entering assigns the source and leaves the returned id in the owner's mEditedSidechainId;
 * leaving removes what that id names, and dropping just clears the id, so the assignment stays.
 * The id lives in the editor, not in the zone. Showing the zone restyles and places the circle,
 * which undoes a tint left by an earlier drag.
 */
#include "Widgets/Modulation/SidechainDropZone.h"

#include "DeclarativeUI/GuiBorder.h"
#include "Widgets/Modulation/IDragSource.h"
#include "Widgets/Modulation/SourceEditorBase.h"

#include <algorithm>

namespace Norvane::JuceNorvaneLib::Widgets {

namespace {

// The zone's circle: its rounded outline filled and stroked, where a plain widget fills its
// rectangle.
class SidechainZoneCircle final : public DeclarativeUI::SmartComponent
{
public:
    using SmartComponent::SmartComponent;

    void PaintBackground(juce::Graphics& g) override
    {
        const juce::Path outline = GetOuterShape();
        g.setColour(GetBackground().GetColour());
        g.fillPath(outline);
        if (GetBorderOn())
        {
            g.setColour(GetBorder().GetColour());
            g.strokePath(outline, juce::PathStrokeType(GetBorder().GetScaledThickness()));
        }
    }
};

} // namespace

// sourceColours is kept by reference, so a colour changed in that vector shows at the next drag,
// and the vector must outlive the zone.
SidechainDropZone::SidechainDropZone(const std::string& name, SourceEditorBase* owner, int circleSize,
                                     juce::Colour zoneColour, const std::vector<juce::Colour>& sourceColours)
    : SmartComponent(name), mOwner(owner), mCircleSize(circleSize), mZoneColour(zoneColour),
      mSourceColours(sourceColours)
{
    auto circle = std::make_unique<SidechainZoneCircle>(name + " Zone");
    // Drops land on the zone, over its whole area.
    circle->setInterceptsMouseClicks(false, false);
    circle->setVisible(true);
    addChildComponent(circle.get(), -1);
    // The raw pointer is taken before AddChild receives ownership, since circle is null after the
    // move.
    mCircle = circle.get();
    AddChild(std::move(circle));
}

void SidechainDropZone::SetCircleBackground(juce::Colour colour)
{
    if (mCircle->GetBackground().GetColour() == colour)
        return;
    mCircle->SetBackgroundColour(colour);
    mCircle->repaint();
}

void SidechainDropZone::SetCircleBorderColour(juce::Colour colour)
{
    if (mCircle->GetBorder().GetColour() == colour)
        return;
    mCircle->GetBorder().WriteColour(colour);
    mCircle->repaint();
}

void SidechainDropZone::setVisible(bool visible)
{
    SmartComponent::setVisible(visible);
    if (!visible)
        return;
    // A circle of the side-chain knob's size at the bottom of the zone, over the side-chain knob.
    SetCircleBackground(mZoneColour);
    // D is in pixels; the circle's drawable stores lengths unscaled and draws them times its own
    // scale, so that scale is divided out: the circle is drawn D wide with a 0.05 D border.
    const float d = GetScaleFactor() * static_cast<float>(mCircleSize);
    // With a size of 30 and both scales at 1.5, d is 45: the corner is stored as 15 and drawn as
    // 22.5, half the width, which rounds the square into a circle. The border is stored as 1.5 and
    // drawn as 2.25.
    mCircle->WriteCornerSize(0.5f * d / mCircle->GetScaleFactor());
    mCircle->WriteRoundedCorners(Graphics::NDrawable::AllSides);
    mCircle->GetBorder().WriteThickness(0.05f * d / mCircle->GetBorder().GetScaleFactor());
    SetCircleBorderColour(mZoneColour);
    mCircle->WriteBorderOn(true);
    // Centred across and flush with the bottom: in a zone of 90 by 100 with d = 45, x is 22 (22.5
    // truncated) and y is 55. The zone's size is read here, so it must be set before the zone is
    // shown.
    mCircle->setBounds(static_cast<int>((static_cast<float>(getWidth()) - d) * 0.5f),
                       static_cast<int>(static_cast<float>(getHeight()) - d), static_cast<int>(d), static_cast<int>(d));
}

bool SidechainDropZone::isInterestedInDragSource(const SourceDetails& details)
{
    return ModulationDragOf(details) != nullptr;
}

void SidechainDropZone::itemDragEnter(const SourceDetails& details)
{
    DeclarativeUI::GuiBorder::Run("SidechainDropZone enter", [&] {
        IDragSource* drag = ModulationDragOf(details);
        if (mOwner == nullptr || drag == nullptr)
            return;
        const std::uint8_t s = drag->GetSourceIndex();
        const auto& entries = mOwner->GetEntries();
        // Without a slot, an entry of the row's source is enough; with one, the entry must also
        // sit in that slot, as the same source may fill several.
        const bool hasSidechain = std::any_of(entries.begin(), entries.end(), [this](const DisplayedModulation& e) {
            return e.mInfo.mSource == mSourceIndex && e.mInfo.mHasSidechain && (!mSlot || e.mInfo.mSlot == mSlot);
        });
        if (!hasSidechain)
        {
            // A row that already has a side-chain keeps it. If AssignSidechain finds no place, the
            // id stays empty and leaving removes nothing.
            mOwner->mDraggedSource = mSourceIndex;
            mOwner->mEditedSidechainId = mOwner->AssignSidechain(
                mSourceIndex, static_cast<std::uint32_t>(mOwner->GetCurrentIndex()), s, mSlot);
        }
        // Keeps the source's RGB and sets alpha to 0x80: 0xffff8000 becomes 0x80ff8000.
        if (s < mSourceColours.size())
            SetCircleBackground(juce::Colour((mSourceColours[s].getARGB() & 0x00ffffffu) | 0x80000000u));
    });
}

void SidechainDropZone::itemDragExit(const SourceDetails&)
{
    DeclarativeUI::GuiBorder::Run("SidechainDropZone exit", [&] {
        if (mOwner == nullptr)
            return;
        if (mOwner->mEditedSidechainId)
        {
            // The id is copied and cleared before the removal, so whatever RemoveSidechain
            // triggers no longer sees a pending trial.
            const std::int32_t id = *mOwner->mEditedSidechainId;
            mOwner->mEditedSidechainId.reset();
            mOwner->RemoveSidechain(id, mSlot);
        }
        SetCircleBackground(mZoneColour);
    });
}

void SidechainDropZone::itemDropped(const SourceDetails&)
{
    DeclarativeUI::GuiBorder::Run("SidechainDropZone drop", [&] {
        if (mOwner == nullptr)
            return;
        // The content is refreshed while mDragOver and the trial id are still set; both are
        // cleared afterwards. Clearing the id without removing anything is what makes the
        // side-chain permanent.
        mOwner->UpdateContent();
        mOwner->mDragOver = false;
        mOwner->SetDropZonesVisible(false);
        mOwner->mEditedSidechainId.reset();
    });
}

} // namespace Norvane::JuceNorvaneLib::Widgets
