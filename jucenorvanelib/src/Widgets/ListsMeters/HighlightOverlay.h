#pragma once

#include "Widgets/OpenGLRenderedSmartComponent.h"

#include <rapidxml/rapidxml.hpp>

#include <memory>
#include <string>
#include <vector>

namespace Norvane::JuceNorvaneLib::DeclarativeUI {
class SShared;
}

namespace Norvane::JuceNorvaneLib::Widgets {

class HighlightContainer;

// The veil over the whole editor while sound-design tips are previewed ("highlight_overlay", named
// "Highlight Overlay"): it fills itself with its fill colour except over the showing containers
// that carry a tip and over the components named in "leds", so that those stand out. Containers
// register themselves while they are built and leave when they are destroyed.
//
// Thread: the message thread; painting also where the editor's OpenGL pass paints it, with the
// message manager locked.
class HighlightOverlay : public OpenGLRenderedSmartComponent
{
public:
    static constexpr const char* kName = "Highlight Overlay";

    explicit HighlightOverlay(const std::string& name, std::vector<std::string> ledNames);
    ~HighlightOverlay() override;

    // Throws CException "highlight_overlay: must be named Highlight Overlay".
    static std::unique_ptr<HighlightOverlay> Create(const rapidxml::xml_node<>& node, const std::string& name,
                                                    DeclarativeUI::SShared& shared);

    // Throws CException "[highlight_overlay] Mandatory component <name> not found.".
    void InitAfterAllGUILoaded(const DeclarativeUI::ISharedContext& context) override;
    void PaintBackground(juce::Graphics& g) override;
    void OpenComponent() override;
    void CloseComponent() override;

    void AddContainer(HighlightContainer* container);
    void RemoveContainer(HighlightContainer* container);
    // The veiled area: the overlay without the cut-outs, in the overlay's coordinates.
    juce::RectangleList<int> VeiledArea() const;

    const std::vector<HighlightContainer*>& GetContainers() const { return mContainers; }
    const std::vector<std::string>& GetLedNames() const { return mLedNames; }

protected:
    virtual void ExcludeHighlightedAreas(juce::RectangleList<int>& list) const;

private:
    std::vector<HighlightContainer*> mContainers;
    std::vector<juce::Component::SafePointer<DeclarativeUI::SmartComponent>> mLeds;
    std::vector<std::string> mLedNames;
};

} // namespace Norvane::JuceNorvaneLib::Widgets
