#pragma once

#include "DeclarativeUI/ISmartComponentListener.h"
#include "DeclarativeUI/IViewControlled.h"
#include "DeclarativeUI/SmartComponent.h"

#include <rapidxml/rapidxml.hpp>

#include <cstdint>
#include <memory>
#include <string>

namespace Norvane::JuceNorvaneLib::DeclarativeUI {
class SShared;
}

namespace Norvane::JuceNorvaneLib::Widgets {

// A line marking a discrete parameter's value along a span ("cursor"), with a translucent overlay
// beyond it. Dragging the line (or the optional child "<name>_CursorSelector") picks one of the
// parameter's steps; each change of step is one edit of its own (begin, set, end). The pointer is
// hidden while dragging and put back on the line at the end.
//
// Thread: the message thread only.
class Cursor : public DeclarativeUI::SmartComponent,
               public DeclarativeUI::IViewControlled,
               public DeclarativeUI::ISmartComponentListener
{
public:
    struct Options
    {
        bool horizontal = false;
        float marginTop = 0, marginBottom = 0, marginLeft = 0, marginRight = 0;
        float thickness = 5.0f;
        juce::Colour colour{0xFF000000};
        float cornerSize = 0.0f;
        bool selectorHoverOnly = false;
        bool selectorClampToEdges = false;
        juce::Colour overlayColour{0x00FFFFFF};
    };

    Cursor(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator, std::uint32_t paramId);
    ~Cursor() override;

    // Throws CException ("<name>: you cannot use margin-top or margin-bottom attr if cursor drag
    // direction is horizontal", and the vertical counterpart).
    static std::unique_ptr<Cursor> Create(const rapidxml::xml_node<>& node, const std::string& name,
                                          DeclarativeUI::SShared& shared);
    void SetAttributes(const Options& options);

    void mouseEnter(const juce::MouseEvent& e) override;
    void mouseExit(const juce::MouseEvent& e) override;
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    // Hidden in the middle of a drag, the cursor gives the pointer back: the release that would
    // end the drag may never reach it.
    void visibilityChanged() override;
    bool hitTest(int x, int y) override;
    void UpdateAfterChildrenLoading() override;
    void PaintBackground(juce::Graphics& g) override;
    void LayoutChildren() override;
    void OnParamValueChanged(std::uint32_t paramId) override;

    void onSmartComponentClicked(DeclarativeUI::SmartComponent*, const juce::MouseEvent&) override {}
    void onSmartComponentMouseEnter(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& e) override;
    void onSmartComponentMouseExit(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& e) override;
    void onSmartComponentMouseDrag(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& e) override;
    void onSmartComponentMouseDown(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& e) override;
    void onSmartComponentMouseUp(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& e) override;

    // The step under a position in the cursor's coordinates; nothing for a parameter of fewer
    // than two steps.
    void SetValueFromMouse(juce::Point<float> position);
    float GetValue() const { return mValue; }
    bool IsDragging() const { return mDragging; }
    juce::Rectangle<float> GetCursorBounds() const { return mCursorBounds; }
    juce::Rectangle<float> GetOverlayBounds() const { return mOverlayBounds; }
    DeclarativeUI::SmartComponent* GetSelector() const { return mSelector; }

private:
    void UpdateSizes();
    void UpdateGeometry();
    juce::Rectangle<float> HitRegion() const;
    void BeginDrag(const juce::MouseEvent& e);
    void ReleasePointer();
    void EndDrag(const juce::MouseEvent& e);
    juce::MouseCursor ResizeCursor() const;

    float mValue = 0.0f;
    Options mOptions;
    juce::Rectangle<float> mCursorBounds;
    juce::Rectangle<float> mOverlayBounds;
    DeclarativeUI::SmartComponent* mSelector = nullptr;
    bool mDragging = false;
};

} // namespace Norvane::JuceNorvaneLib::Widgets
