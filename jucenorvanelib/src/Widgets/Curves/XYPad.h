#pragma once

#include "DeclarativeUI/IViewControlled.h"
#include "DeclarativeUI/SmartComponent.h"

#include <rapidxml/rapidxml.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace Norvane::JuceNorvaneLib {
class IUndoSystem;
class ScopedUndoTransaction;
namespace DeclarativeUI {
class SShared;
}
} // namespace Norvane::JuceNorvaneLib

namespace Norvane::JuceNorvaneLib::Widgets {

// A rectangle ("xypad") that edits two parameters at once through its child "<name> Pin": a press
// anywhere (or on the pin only, without jump-to-mouse) moves the pin's centre under the pointer,
// X growing to the right and Y upwards. The roles are titled "XYPad X", "XYPad Y" and the optional
// "XYPad Lock"; without force-lock the pin shows only while held or while Lock is on. The pad
// paints nothing itself: its looks and the pin's are their drawables.
//
// A press-drag-release is one host gesture on X and on Y and one undo step; the gestures end on
// release, when the pad is hidden and when it is destroyed mid-drag. A pin as wide (or high) as
// the pad leaves that axis at its low end instead of dividing by zero.
//
// Thread: the message thread only.
class XYPad : public DeclarativeUI::SmartComponent, public DeclarativeUI::IViewControlled
{
public:
    enum Role : int
    {
        kX = 0,
        kY = 1,
        kLock = 2,
    };
    struct Settings
    {
        std::uint32_t mX = kNoParam;
        std::uint32_t mY = kNoParam;
        std::uint32_t mLock = kNoParam;
        bool mForceLock = true;
        bool mJumpToMouse = true;
    };
    using UndoSystemGetter = std::function<IUndoSystem*()>;

    // Throws CException unless X and Y are bound.
    XYPad(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator, const Settings& settings);
    ~XYPad() override;

    // Throws CException for a missing X or Y, or a "force-lock" that is not a decimal integer.
    static std::unique_ptr<XYPad> Create(const rapidxml::xml_node<>& node, const std::string& name,
                                         DeclarativeUI::SShared& shared);

    void SetUndoSystem(UndoSystemGetter undo) { mUndo = std::move(undo); }

    // Throws CException when the child "<name> Pin" is missing.
    void UpdateAfterChildrenLoading() override;
    void LayoutChildren() override;
    void OnParamValueChanged(std::uint32_t paramId) override;
    // The tooltip's anchor: the pin's right edge at its middle height (the pad's own anchor
    // without a pin).
    juce::Point<int> GetPopupPosition() const override;
    bool RegisterSlotImpl(const std::string& name) override;
    void visibilityChanged() override;

    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    void mouseEnter(const juce::MouseEvent& e) override;
    void mouseExit(const juce::MouseEvent& e) override;
    void mouseMove(const juce::MouseEvent& e) override;

    // The values a pointer at (mx, my) gives: X from the left, Y from the bottom, each 0..1.
    virtual juce::Point<float> PositionToValues(juce::Point<float> mouse) const;
    // Where the pin's top-left goes for values (x, y).
    juce::Point<int> PinOrigin(float x, float y) const;
    void UpdatePinPosition();

    SmartComponent* GetPin() const { return mPin; }
    SmartComponent* GetHoverOverlay() const { return mHoverOverlay; }
    bool IsPinHovered() const { return mPinHovered; }
    bool IsPressedOnPin() const { return mPressedOnPin; }
    bool IsForceLocked() const { return mSettings.mForceLock; }
    bool IsDragging() const { return mGesture; }

private:
    bool Blocked() const { return IsDisabledInTree() && !GetReactToMouseWhenDisabled(); }
    float Read(std::uint32_t id);
    bool LockBound() const { return mSettings.mLock != kNoParam; }
    // The Lock value is 0 (a NaN counts as 0).
    bool LockedOff();
    bool HitsPin(juce::Point<int> at) const;
    void SetPinHovered(bool hovered);
    void UpdateHover(juce::Point<int> at);
    void MoveTo(juce::Point<float> mouse);
    void BeginGesture();
    void EndGesture();
    void ApplyForceLock(int on);
    void OpenOrClosePin(int open);

    Settings mSettings;
    SmartComponent* mPin = nullptr;
    SmartComponent* mHoverOverlay = nullptr;
    float mX = 0.0f;
    float mY = 0.0f;
    bool mPressedOnPin = false;
    bool mPinHovered = false;
    bool mGesture = false;
    UndoSystemGetter mUndo;
    std::unique_ptr<ScopedUndoTransaction> mTransaction;
};

} // namespace Norvane::JuceNorvaneLib::Widgets
