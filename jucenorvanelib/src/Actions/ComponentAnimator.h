#pragma once

#include "Actions/LayoutMover.h"

#include <map>
#include <memory>
#include <string>

namespace Norvane::JuceNorvaneLib {

// Slides the children of a container on request ("animate"): a child with two places (fractions
// of the container's size) goes to the one it is not at, others to where a stacking pass puts
// them; a request during a slide sends the child back from where it is.
//
// Thread: the message thread only.
class ComponentAnimator : public LayoutMover
{
public:
    // The two places of a child, as fractions of the container's width and height.
    struct Places
    {
        float initialX = 0.0f, initialY = 0.0f, finalX = 0.0f, finalY = 0.0f;
    };

    static std::unique_ptr<ComponentAnimator> Create(const rapidxml::xml_node<>& node, const std::string& name,
                                                     DeclarativeUI::SShared& shared);

    ComponentAnimator(const std::string& name, LayoutAttribute attribute);

    void ApplyLayout(bool /*crossFromLayout*/) override {}
    void UpdateLayoutSize(DeclarativeUI::SmartComponent* /*trigger*/) override {}
    int GetContentHeight() const override;
    int GetContentWidth() const override;

    // Only the first places given for a name count.
    void AddPlaces(const std::string& childName, const Places& places) { mPlaces.emplace(childName, places); }
    void AnimateLayout();
    void MoveComponent(DeclarativeUI::SmartComponent& component, int x, int y, int width, int height);

private:
    std::map<std::string, Places> mPlaces;
};

} // namespace Norvane::JuceNorvaneLib
