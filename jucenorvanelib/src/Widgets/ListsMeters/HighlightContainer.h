#pragma once

#include "DeclarativeUI/IViewControlled.h"
#include "DeclarativeUI/ISmartComponentListener.h"
#include "DeclarativeUI/SmartComponent.h"

#include <rapidxml/rapidxml.hpp>

#include <array>
#include <cstdint>
#include <memory>
#include <string>

namespace Norvane::JuceNorvaneLib::DeclarativeUI {
class SShared;
}

namespace Norvane::JuceNorvaneLib::Widgets {

class Button;
class Highlightable;
class HighlightOverlay;

// The frame of one control that may carry a sound-design tip ("highlightcontainer"): a region of
// the control's range recommended by the preset's author, kept in the "highlighted-region" data
// parameter. While the tip is visible the control shows it (its own region drawing, "knob"; a
// coloured border, "border"; or nothing, "none") and a label is recoloured, toggled or shown; while
// tips are previewed the frame darkens; in edit mode a small Edit button creates or removes the
// tip. The target is the descendant named by "comp" (default: the container's name without " bg"),
// the label the component named by "label" (default: the target's name and " Text").
//
// Parameters, by title: "highlight-on", "highlight-edit", "highlight-hover", "highlighted-region".
//
// Thread: the message thread only.
class HighlightContainer : public DeclarativeUI::SmartComponent,
                           public DeclarativeUI::IViewControlled,
                           public DeclarativeUI::ISmartComponentListener
{
public:
    enum Method : int
    {
        Knob = 0,
        Border = 1,
        None = 2,
    };
    enum LabelMethod : int
    {
        TextColour = 0,
        Toggle = 1,
        OpenClose = 2,
    };
    struct Region
    {
        float start = -1.0f;
        float end = -1.0f;
        bool IsSet() const { return start != -1.0f || end != -1.0f; }
    };
    static constexpr juce::uint32 kEditGlyph = 0xE97D;

    HighlightContainer(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                       const std::vector<std::uint32_t>& idsByRole, std::string compName, std::string labelName);
    ~HighlightContainer() override;

    // Throws CException for a missing tip parameter, an unknown method, and a missing or mistyped
    // "Highlight Overlay" (built before the containers).
    static std::unique_ptr<HighlightContainer> Create(const rapidxml::xml_node<>& node, const std::string& name,
                                                      DeclarativeUI::SShared& shared);
    static juce::Colour HalfAlpha(juce::Colour colour);

    // Throws CException when the target is missing, or is not highlightable with the "knob" method.
    void UpdateAfterChildrenLoading() override;
    void InitAfterAllGUILoaded(const DeclarativeUI::ISharedContext& context) override;
    void OnParamValueChanged(std::uint32_t paramId) override;
    bool RegisterSignalImpl(const std::string& name) override;
    bool RegisterSlotImpl(const std::string& name) override;

    void mouseEnter(const juce::MouseEvent& e) override;
    void mouseExit(const juce::MouseEvent& e) override;
    void mouseMove(const juce::MouseEvent& e) override;
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    void mouseDoubleClick(const juce::MouseEvent& e) override;
    void mouseWheelMove(const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;

    void onSmartComponentClicked(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& e) override;
    void onSmartComponentMouseEnter(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& e) override;
    void onSmartComponentMouseExit(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& e) override;
    void onSmartComponentDeleted(DeclarativeUI::SmartComponent* component) override;

    void SetHovered(bool hovered);
    void PlaceEditButton(int x, int y, int width, int height);

    // The derived states, from the parameters as they are now.
    Region GetRegion();
    bool IsEditing();
    bool IsTipVisible();
    bool IsTipShown();
    bool IsLit();

    Button* GetEditButton() const { return mEditButton; }
    DeclarativeUI::SmartComponent* GetTarget() const { return mTarget; }
    DeclarativeUI::SmartComponent* GetLabel() const { return mLabel; }
    const std::string& GetCompName() const { return mCompName; }
    const std::string& GetLabelName() const { return mLabelName; }
    juce::Colour GetHighlightColour() const { return mHighlightColour; }
    bool IsHovered() const { return mHovered; }
    bool IsListeningGlobally() const { return mListeningGlobally; }
    int GetMethod() const { return mHighlightMethod; }
    int GetLabelMethod() const { return mLabelHighlightMethod; }

private:
    void SetAttributes(const rapidxml::xml_node<>& node, DeclarativeUI::SShared& shared);
    float ValueOf(std::size_t role);
    void WriteRegion(Region region);
    void UpdateBackground();
    void UpdateEditButton();
    void UpdateHighlight();
    void ReportShown();
    void OnEditClicked();
    void ListenToTree(DeclarativeUI::SmartComponent& parent, bool listen);
    void StopGlobalListening();
    void SetLabelTextColour(juce::Colour colour);
    juce::Colour LabelTextColour() const;
    bool IsOwnEvent(const juce::MouseEvent& e) const { return e.eventComponent == this; }

    juce::Colour mHighlightColour{0xFFFFFF00u};
    std::string mCompName;
    std::string mLabelName;
    std::unique_ptr<Button> mOwnedEditButton;
    Button* mEditButton = nullptr;
    std::array<int, 4> mEditBounds{-1, -1, -1, -1};
    DeclarativeUI::SmartComponent* mTarget = nullptr;
    juce::Component::SafePointer<DeclarativeUI::SmartComponent> mLabel;
    Highlightable* mHighlightable = nullptr;
    juce::Colour mTargetBorderColour{0x00FFFFFFu};
    juce::Colour mLabelTextColour{0x00FFFFFFu};
    juce::Colour mHighlightedBgColour{0x90000000u};
    bool mHovered = false;
    // Whether the desktop's global mouse listener holds this container, kept apart from the hover
    // state: a parameter change clears the hover state, and the listener must still go.
    bool mListeningGlobally = false;
    bool mHasHighlight = false;
    int mHighlightMethod = Knob;
    int mLabelHighlightMethod = TextColour;
    bool mHoverOnly = false;
    boost::signals2::signal<void(int)>* mHasHighlightSignal = nullptr;
    juce::Component::SafePointer<HighlightOverlay> mOverlay;
};

} // namespace Norvane::JuceNorvaneLib::Widgets
