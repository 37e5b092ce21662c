#include "Widgets/Curves/CurvesCreators.h"

#include "DeclarativeUI/Builder/UIBuilder.h"
#include "Preset/IUndoSystemGetter.h"
#include "Widgets/Curves/CurveEditor.h"
#include "Widgets/Curves/CurveSmallView.h"
#include "Widgets/Curves/Ribbon.h"
#include "Widgets/Curves/XYPad.h"
#include "Widgets/Curves/XYParameterPin.h"

namespace Norvane::JuceNorvaneLib::Widgets::CurvesCreators {

std::unique_ptr<DeclarativeUI::SmartComponent> CurveEditor(const DeclarativeUI::ComponentRequest& r)
{
    auto editor = Widgets::CurveEditor::Create(r.node, r.name, r.builder.GetContext());
    if (IUndoSystemGetter* undo = r.builder.GetUndoSystemGetter())
        editor->SetUndoSystem([undo] { return &undo->GetUndoSystem(); });
    return editor;
}

std::unique_ptr<DeclarativeUI::SmartComponent> CurveSmallView(const DeclarativeUI::ComponentRequest& r)
{
    return Widgets::CurveSmallView::Create(r.node, r.name, r.builder.GetContext());
}

std::unique_ptr<DeclarativeUI::SmartComponent> Ribbon(const DeclarativeUI::ComponentRequest& r)
{
    return Widgets::Ribbon::Create(r.node, r.name, r.builder.GetContext());
}

// The pin is the pad's child, built by the builder as usual; the pad finds it once it exists.
std::unique_ptr<DeclarativeUI::SmartComponent> XYPad(const DeclarativeUI::ComponentRequest& r)
{
    auto pad = Widgets::XYPad::Create(r.node, r.name, r.builder.GetContext());
    if (IUndoSystemGetter* undo = r.builder.GetUndoSystemGetter())
        pad->SetUndoSystem([undo] { return &undo->GetUndoSystem(); });
    return pad;
}

std::unique_ptr<DeclarativeUI::SmartComponent> XYParameterPin(const DeclarativeUI::ComponentRequest& r)
{
    return Widgets::XYParameterPin::Create(r.node, r.name, r.builder.GetContext());
}

} // namespace Norvane::JuceNorvaneLib::Widgets::CurvesCreators
