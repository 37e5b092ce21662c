/*
 * Turns the builder's requests into curve and XY widgets: Entries pairs hashed tags with creator
 * functions, and each creator hands the request's node and name and the builder's context to its
 * widget's static Create. Creators of the parameter-writing editors pass the result through
 * WithCurvesUndo, which connects the builder's undo system when there is one. Two creators also
 * ask the builder about its state: the velocity editor for the generation to make, the vocal
 * filter for a preset manager. A new widget of this family needs both a creator and a table line.
 */
#include "Widgets/Curves/CurvesCreators.h"

#include "DeclarativeUI/Builder/UIBuilder.h"
#include "Preset/IPresetManager.h"
#include "Preset/IUndoSystemGetter.h"
#include "Widgets/Curves/BasicCurveEditor.h"
#include "Widgets/Curves/BrowsableVelocityEditor.h"
#include "Widgets/Curves/CurveEditor.h"
#include "Widgets/Curves/CurveSmallView.h"
#include "Widgets/Curves/DeprecatedVelocityCurveEditor.h"
#include "Widgets/Curves/JoystickPath.h"
#include "Widgets/Curves/ModulationCurve.h"
#include "Widgets/Curves/NoteCurveEditor.h"
#include "Widgets/Curves/Ribbon.h"
#include "Widgets/Curves/VelocityCurveEditor.h"
#include "Widgets/Curves/VocalFilterXY.h"
#include "Widgets/Curves/XYPad.h"
#include "Widgets/Curves/XYParameterPin.h"
#include "DeclarativeUI/TagHash.h"

#include <array>
#include <span>

namespace Norvane::JuceNorvaneLib::Widgets::CurvesCreators {

namespace {

// The editors that write parameters make each user action one step of the builder's undo history.
template <class Widget>
std::unique_ptr<DeclarativeUI::SmartComponent> WithCurvesUndo(std::unique_ptr<Widget> widget,
                                                              const DeclarativeUI::ComponentRequest& r)
{
    // Without an undo getter the widget is returned as it is. The lambda captures the getter, not
    // the undo system, so the system is looked up at each call and the getter must be alive
    // whenever the widget calls it.
    if (IUndoSystemGetter* undo = r.builder.GetUndoSystemGetter())
        widget->SetUndoSystem([undo] { return &undo->GetUndoSystem(); });
    // The return converts to a pointer to the base class, so Widget must derive from
    // SmartComponent.
    return widget;
}

} // namespace

std::unique_ptr<DeclarativeUI::SmartComponent> BasicCurveEditor(const DeclarativeUI::ComponentRequest& r)
{
    // The Widgets:: qualifier is needed: in this namespace the plain name means the creator
    // function, which hides the class of the same name. No undo system is connected here.
    return Widgets::BasicCurveEditor::Create(r.node, r.name, r.builder.GetContext());
}

std::unique_ptr<DeclarativeUI::SmartComponent> VelocityCurveEditor(const DeclarativeUI::ComponentRequest& r)
{
    // One tag serves two classes: the builder decides which generation this part gets. Both come
    // back through WithCurvesUndo, so undo is connected the same way.
    if (r.builder.ServesFirstGenerationPart())
        return WithCurvesUndo(Widgets::DeprecatedVelocityCurveEditor::Create(r.node, r.name, r.builder.GetContext()),
                              r);
    return WithCurvesUndo(Widgets::VelocityCurveEditor::Create(r.node, r.name, r.builder.GetContext()), r);
}

std::unique_ptr<DeclarativeUI::SmartComponent> NoteCurveEditor(const DeclarativeUI::ComponentRequest& r)
{
    return WithCurvesUndo(Widgets::NoteCurveEditor::Create(r.node, r.name, r.builder.GetContext()), r);
}

std::unique_ptr<DeclarativeUI::SmartComponent> ModulationCurve(const DeclarativeUI::ComponentRequest& r)
{
    return WithCurvesUndo(Widgets::ModulationCurve::Create(r.node, r.name, r.builder.GetContext()), r);
}

std::unique_ptr<DeclarativeUI::SmartComponent> VocalFilter(const DeclarativeUI::ComponentRequest& r)
{
    auto control = Widgets::VocalFilterXY::Create(r.node, r.name, r.builder.GetContext());
    // Without a preset manager the control gets no loading query. Otherwise the manager is asked
    // afresh at each call, so its pointer must stay valid as long as the control may ask.
    if (IPresetManager* presets = r.builder.GetPresetManager())
        control->SetLoadingQuery([presets] { return presets->IsLoadingPreset(); });
    // The query is set before this line because the move leaves control empty.
    return WithCurvesUndo(std::move(control), r);
}

std::unique_ptr<DeclarativeUI::SmartComponent> CurveEditor(const DeclarativeUI::ComponentRequest& r)
{
    return WithCurvesUndo(Widgets::CurveEditor::Create(r.node, r.name, r.builder.GetContext()), r);
}

std::unique_ptr<DeclarativeUI::SmartComponent> CurveSmallView(const DeclarativeUI::ComponentRequest& r)
{
    // The view is read-only, so it needs no undo system.
    return Widgets::CurveSmallView::Create(r.node, r.name, r.builder.GetContext());
}

std::unique_ptr<DeclarativeUI::SmartComponent> Ribbon(const DeclarativeUI::ComponentRequest& r)
{
    return Widgets::Ribbon::Create(r.node, r.name, r.builder.GetContext());
}

// The pin is the pad's child, built by the builder as usual; the pad finds it once it exists.
std::unique_ptr<DeclarativeUI::SmartComponent> XYPad(const DeclarativeUI::ComponentRequest& r)
{
    return WithCurvesUndo(Widgets::XYPad::Create(r.node, r.name, r.builder.GetContext()), r);
}

std::unique_ptr<DeclarativeUI::SmartComponent> XYParameterPin(const DeclarativeUI::ComponentRequest& r)
{
    return Widgets::XYParameterPin::Create(r.node, r.name, r.builder.GetContext());
}

std::unique_ptr<DeclarativeUI::SmartComponent> JoystickPath(const DeclarativeUI::ComponentRequest& r)
{
    return WithCurvesUndo(Widgets::JoystickPath::Create(r.node, r.name, r.builder.GetContext()), r);
}

// The curve parameters belong to its editor child, which the builder makes (first-generation in
// the parts that use it).
std::unique_ptr<DeclarativeUI::SmartComponent> BrowsableVelocityEditor(const DeclarativeUI::ComponentRequest& r)
{
    return Widgets::BrowsableVelocityEditor::Create(r.node, r.name, r.builder.GetContext());
}

std::span<const DeclarativeUI::ComponentEntry> Entries()
{
    using DeclarativeUI::TagHash;
    // Static storage keeps the array alive after the return, so the span stays valid for the whole
    // program; a plain local would leave it dangling. The entries are ordered by the spelling of
    // their tags, which says nothing about the order of the hashes.
    static constexpr auto kEntries = std::to_array<DeclarativeUI::ComponentEntry>({
        {TagHash("basiccurveeditor"), BasicCurveEditor}, // BasicCurveEditor
        {TagHash("browsablevelocityeditor"), BrowsableVelocityEditor},
        {TagHash("curve-editor"), CurveEditor}, // CurveEditor
        {TagHash("curve-small-view"), CurveSmallView}, // CurveSmallView
        {TagHash("joystick-path"), JoystickPath},
        {TagHash("modulation-curve"), ModulationCurve}, // ModulationCurve
        {TagHash("notecurveeditor"), NoteCurveEditor}, // NoteCurveEditor
        {TagHash("ribbon"), Ribbon}, // Ribbon
        {TagHash("velocitycurveeditor"), VelocityCurveEditor}, // VelocityCurveEditor
        {TagHash("vocalfilter"), VocalFilter}, // VocalFilterComponentXY
        {TagHash("xypad"), XYPad}, // XYPad
        {TagHash("xyparameterpin"), XYParameterPin}, // XYParameterPin
    });
    return kEntries;
}

} // namespace Norvane::JuceNorvaneLib::Widgets::CurvesCreators
