#pragma once

#include "DeclarativeUI/IViewControlled.h"
#include "DeclarativeUI/SmartComponent.h"
#include "Preset/IUndoSystem.h"

#include <rapidxml/rapidxml.hpp>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Norvane::JuceNorvaneLib::DeclarativeUI {
class SShared;
}

namespace Norvane::JuceNorvaneLib::Widgets {

class EditGesture;

// A row of slider caps, one per bound parameter ("varlo-wavedrawer"): cap k shows frame k of an
// image strip at the height of its value (top 1, bottom 0), a little further right the lower it
// sits. Drawing over the row sets the cap nearest the pointer to the pointer's height, so one
// sweep reshapes the row; with Command (Ctrl) held the first cap stays the one edited, a
// double-click resets the nearest cap and a Shift double-click all of them. A sweep or a reset is
// one host gesture per parameter and one undo step. With a cap count other than the number of
// parameters the row only shows mid-height caps.
//
// Thread: the message thread.
class VarloWaveDrawer : public DeclarativeUI::SmartComponent, public DeclarativeUI::IViewControlled
{
public:
    // More caps than this are refused (each is a child component).
    static constexpr int kMaxSliders = 1024;
    using UndoSystemGetter = std::function<IUndoSystem*()>;
    // The modifier keys the mouse handlers read (the real-time keys unless a test gives others).
    using ModifiersSource = std::function<juce::ModifierKeys()>;

    VarloWaveDrawer(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                    const std::vector<std::uint32_t>& ids, int sliderCount, std::string image);
    ~VarloWaveDrawer() override;

    // Throws CException without "image" or "nb-sliders" and for a negative or too large count.
    static std::unique_ptr<VarloWaveDrawer> Create(const rapidxml::xml_node<>& node, const std::string& name,
                                                   DeclarativeUI::SShared& shared);
    void SetUndoSystem(UndoSystemGetter undo) { mUndo = std::move(undo); }
    void SetModifiersSource(ModifiersSource source) { mModifiers = std::move(source); }

    // Builds the caps; throws CException for a strip frame that cannot be found.
    void UpdateAfterChildrenLoading() override;
    void LayoutChildren() override;
    void OnParamValueChanged(std::uint32_t paramId) override;
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    // Hidden mid-stroke (itself or what holds it), the drawer ends the stroke's gestures and undo
    // step: the release that would end them may never reach it.
    void visibilityChanged() override;
    void OnShowingChanged(bool showing) override;
    void mouseDoubleClick(const juce::MouseEvent& e) override;

    int NearestCap(float x, float y) const;
    // The value the pointer's height gives: 1 at the top edge and above, 0 at the bottom and below.
    float ValueAt(float y) const;
    bool IsDisplayOnly() const { return mDisplayOnly; }
    bool IsBuilt() const { return mBuilt; }
    int GetSliderCount() const { return mSliderCount; }
    int GetLockedSlider() const { return mLocked; }
    // The cap of slider i (null before the caps are built) and its x at value 1.
    juce::Component* GetCap(int i) const;
    int GetBaseX(int i) const;

private:
    void PlaceCap(std::uint32_t sliderId);
    int ChooseCap(float x, float y, juce::ModifierKeys mods);
    void Write(int cap, float value);
    void EndStroke();
    juce::ModifierKeys Modifiers() const;

    std::vector<std::uint32_t> mSliderIds;
    int mSliderCount;
    bool mBuilt = false;
    bool mDisplayOnly;
    int mReferenceWidth = 0;
    std::string mImage;
    std::map<std::uint32_t, juce::Component*> mCaps;
    std::map<std::uint32_t, int> mBaseX;
    int mLocked = -1;

    UndoSystemGetter mUndo;
    ModifiersSource mModifiers;
    struct Stroke;
    std::unique_ptr<Stroke> mStroke;
};

} // namespace Norvane::JuceNorvaneLib::Widgets
