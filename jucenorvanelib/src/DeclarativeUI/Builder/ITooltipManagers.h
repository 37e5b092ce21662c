#pragma once

namespace Norvane::JuceNorvaneLib::DeclarativeUI {

class IViewControlled;
class SmartComponent;

// The tooltip managers of a build, on their display (the message line when there is one, the
// tooltip bubble otherwise): the parameter tooltips (on the message line only) and the text
// tooltips. The builder's services make them; the build context offers them
// (SShared::mTooltipManagers) while they live. The builder registers each component it builds.
//
// Thread: the message thread only.
class ITooltipManagers
{
public:
    virtual ~ITooltipManagers() = default;
    // Registers a widget that has a tooltip text with the text tooltips, then, with binding (the
    // widget's parameter binding, null: none), with the parameter tooltips when there are any.
    virtual void Register(SmartComponent& widget, IViewControlled* binding) = 0;
    // Registers widget with the text tooltips whether it has a text yet or not (a widget that
    // names what lies under the pointer sets it as the pointer moves).
    virtual void RegisterTextTooltip(SmartComponent& widget) = 0;
    virtual bool HasParamTooltips() const = 0;
    // Hides the shown tooltips delayMs from now (at once for a delay that is not positive).
    virtual void HideTooltips(int delayMs) = 0;
};

} // namespace Norvane::JuceNorvaneLib::DeclarativeUI
