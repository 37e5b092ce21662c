#pragma once

#include "Authoring/TutorialEditor/TutoStep.h"
#include "DeclarativeUI/ISmartComponentListener.h"
#include "DeclarativeUI/SmartComponent.h"

#include <rapidxml/rapidxml.hpp>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Norvane::JuceNorvaneLib::DeclarativeUI {
class SShared;
}
namespace Norvane::JuceNorvaneLib::Widgets {
class ZoomableComponent;
}

namespace Norvane::JuceNorvaneLib::TutoEditor {

// The zone picker of the tour editor ("tuto_zones_selection"): a transparent layer over the editor's
// scroll area on which the author draws, moves, resizes, numbers and deletes the zones of a step.
// Outside the zones the editor is dimmed; every zone is outlined in red and a numbered one shows
// its number in a red square.
//
// The zone being edited is held by index: the controller replaces the whole list when the author
// changes step, and a Delete erases from it, so a reference into the list would dangle. Painting
// happens in the component's own paint (the software renderer or the editor's GL context paints
// it alike), on the message thread that edits the list: nothing is read from another thread.
//
// Thread: the message thread only.
class TutoZoneSelection : public DeclarativeUI::SmartComponent, public DeclarativeUI::ISmartComponentListener
{
public:
    static constexpr int kEdgeMargin = 5;
    static constexpr juce::uint32 kDimColour = 0x7D000000;
    static constexpr juce::uint32 kZoneColour = 0xFFFF0000;

    enum class EditMode
    {
        None,
        Move,
        RightEdge,
        BottomEdge,
        TopEdge,
        LeftEdge,
    };

    explicit TutoZoneSelection(const std::string& name);
    ~TutoZoneSelection() override;

    // Reads "viewport" (a shared zoomable area the zones lie over). Throws CException when the
    // name names nothing or its scrolling cannot be followed.
    static std::unique_ptr<TutoZoneSelection> Create(const rapidxml::xml_node<>& node, const std::string& name,
                                                     DeclarativeUI::SShared& shared);

    const std::vector<EditorZone>& GetZones() const { return mZones; }
    // Replaces the list (and forgets the zone being edited); repaints.
    void SetZones(std::vector<EditorZone> zones);
    void SetViewport(Widgets::ZoomableComponent* viewport) { mViewport = viewport; }

    // The zone the last press hit; -1 when none.
    int GetEditedZone() const { return mEditedZone; }
    EditMode GetEditMode() const { return mEditMode; }
    // The vertical scroll of the area the zones lie over (0 without one).
    int GetScrollOffset() const;

    // The right-button menu's results, applied to the zone at index: 1 deletes it, 2 clears its
    // number, 3 to 11 number it 1 to 9. An index that no longer exists changes nothing.
    void ApplyZoneMenuResult(int index, int result);

    void mouseMove(const juce::MouseEvent& event) override;
    void mouseDown(const juce::MouseEvent& event) override;
    void mouseDrag(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;
    void mouseWheelMove(const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel) override;
    void PaintBackground(juce::Graphics& g) override;

private:
    struct Hit
    {
        int zone = -1;
        EditMode mode = EditMode::None;
    };
    // First zone hit in list order; regions tested in the given order.
    Hit HitTest(juce::Point<int> position, const std::vector<EditMode>& order) const;
    bool HitsRegion(const EditorZone& zone, juce::Point<int> position, EditMode region) const;
    void ShowZoneMenu(int index);
    void Guarded(const char* where, const std::function<void()>& work);

    Widgets::ZoomableComponent* mViewport = nullptr;
    std::optional<juce::Point<int>> mPressPoint;
    juce::Point<int> mLastDrag;
    std::vector<EditorZone> mZones;
    int mEditedZone = -1;
    EditMode mEditMode = EditMode::None;
};

} // namespace Norvane::JuceNorvaneLib::TutoEditor
