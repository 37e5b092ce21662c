/*
 * Turns a builder request into a concrete screen: each creator passes the request's node, name and
 * builder context to the Create of one screen class and hands the result back as a SmartComponent.
 * Editors that record undo steps also get a function that finds the builder's undo system. Entries
 * pairs the creators with hashed tags, which is how the builder's tables reach them.
 */
#include "Widgets/Screens/ScreensCreators.h"

#include "DeclarativeUI/Builder/UIBuilder.h"
#include "Preset/IUndoSystemGetter.h"
#include "Widgets/Screens/ClusterFilterScreen.h"
#include "Widgets/Screens/CombFilterScreen.h"
#include "Widgets/Screens/DeprecatedParamEQ.h"
#include "Widgets/Screens/DispersionPanel.h"
#include "Widgets/Screens/DistortionScreen.h"
#include "Widgets/Screens/DravelFilterScreen.h"
#include "Widgets/Screens/EQSpectrum.h"
#include "Widgets/Screens/FormantFilterScreen.h"
#include "Widgets/Screens/GrainShapeScreen.h"
#include "Widgets/Screens/LfoShapeScreen.h"
#include "Widgets/Screens/LoFiFilterScreen.h"
#include "Widgets/Screens/MultiBandEQ.h"
#include "Widgets/Screens/MultiModeBiquadScreen.h"
#include "Widgets/Screens/ParamEQ.h"
#include "Widgets/Screens/PhaserFilterScreen.h"
#include "Widgets/Screens/ReverbScreen.h"
#include "Widgets/Screens/SurgeonFilterScreen.h"
#include "Widgets/Screens/TarselFilterScreen.h"
#include "Widgets/Screens/TarselLfoScreen.h"
#include "Widgets/Screens/TessanFilterScreen.h"
#include "Widgets/Screens/TranceGateShapeScreen.h"
#include "DeclarativeUI/TagHash.h"

#include <array>
#include <span>

namespace Norvane::JuceNorvaneLib::Widgets::ScreensCreators {

namespace {

// A drag on the screen becomes one step of the builder's undo history.
std::unique_ptr<SmartComponent> LfoScreenWithUndo(std::unique_ptr<LfoShapeScreen> screen, const ComponentRequest& r)
{
    // The lambda keeps the getter's pointer and asks for the undo system at each call, not now, so
    // the getter must outlive the screen. A builder without a getter leaves the screen without
    // this hook.
    if (IUndoSystemGetter* undo = r.builder.GetUndoSystemGetter())
        screen->SetUndoSystem([undo] { return &undo->GetUndoSystem(); });
    return screen;
}

} // namespace

std::unique_ptr<SmartComponent> MultiModeBiquad(const ComponentRequest& r)
{
    // The concrete type ends here: the unique_ptr converts to one of SmartComponent and ownership
    // goes to the caller. The other creators without an undo hook work the same way.
    return MultiModeBiquadScreen::Create(r.node, r.name, r.builder.GetContext());
}

std::unique_ptr<SmartComponent> Dravel(const ComponentRequest& r)
{
    return DravelFilterScreen::Create(r.node, r.name, r.builder.GetContext());
}

std::unique_ptr<SmartComponent> Comb(const ComponentRequest& r)
{
    return CombFilterScreen::Create(r.node, r.name, r.builder.GetContext());
}

std::unique_ptr<SmartComponent> Formant(const ComponentRequest& r)
{
    return FormantFilterScreen::Create(r.node, r.name, r.builder.GetContext());
}

std::unique_ptr<SmartComponent> Phaser(const ComponentRequest& r)
{
    // A node without an "Order" parameter still gives a screen, whose stage count then comes from
    // its slot.
    return PhaserFilterScreen::Create(r.node, r.name, r.builder.GetContext());
}

std::unique_ptr<SmartComponent> Tarsel(const ComponentRequest& r)
{
    // A "sample-rate" that is zero, negative or not finite makes the constructor throw, and the
    // exception passes through to the builder.
    return TarselFilterScreen::Create(r.node, r.name, r.builder.GetContext());
}

std::unique_ptr<SmartComponent> Distortion(const ComponentRequest& r)
{
    return DistortionScreen::Create(r.node, r.name, r.builder.GetContext());
}

std::unique_ptr<SmartComponent> Reverb(const ComponentRequest& r)
{
    // Nothing is caught here, so the CException for a missing size or opacity parameter reaches
    // the caller.
    return ReverbScreen::Create(r.node, r.name, r.builder.GetContext());
}

std::unique_ptr<SmartComponent> GrainShape(const ComponentRequest& r)
{
    return GrainShapeScreen::Create(r.node, r.name, r.builder.GetContext());
}

std::unique_ptr<SmartComponent> TranceGateShape(const ComponentRequest& r)
{
    return TranceGateShapeScreen::Create(r.node, r.name, r.builder.GetContext());
}

// A template because the two equaliser editors are handed over by their own types, and
// SetUndoSystem is called before the type is reduced to SmartComponent. It takes ownership of the
// editor and gives it back.
template <class Editor>
std::unique_ptr<SmartComponent> WithEqUndo(std::unique_ptr<Editor> eq, const ComponentRequest& r)
{
    if (IUndoSystemGetter* undo = r.builder.GetUndoSystemGetter())
        eq->SetUndoSystem([undo] { return &undo->GetUndoSystem(); });
    return eq;
}

// The parts of the instrument made with the four-band editor keep it.
std::unique_ptr<SmartComponent> ParamEQ(const ComponentRequest& r)
{
    // One tag serves two editor classes, and the builder's answer picks between them at creation;
    // a screen already made does not switch.
    if (r.builder.ServesFirstGenerationPart())
        return WithEqUndo(DeprecatedParamEQ::Create(r.node, r.name, r.builder.GetContext()), r);
    // The Widgets:: prefix is needed, because inside this namespace the plain name ParamEQ means
    // this function and not the class.
    return WithEqUndo(Widgets::ParamEQ::Create(r.node, r.name, r.builder.GetContext()), r);
}

std::unique_ptr<SmartComponent> EqSpectrum(const ComponentRequest& r)
{
    auto display = EQSpectrum::Create(r.node, r.name, r.builder.GetContext());
    // A null display skips the hook and is returned as it is, so the caller can receive null from
    // this creator.
    if (display != nullptr)
        if (IUndoSystemGetter* undo = r.builder.GetUndoSystemGetter())
            display->SetUndoSystem([undo] { return &undo->GetUndoSystem(); });
    return display;
}

std::unique_ptr<SmartComponent> LoFi(const ComponentRequest& r)
{
    auto screen = LoFiFilterScreen::Create(r.node, r.name, r.builder.GetContext());
    // Unlike the creators of the plain filter screens, this one adds the undo hook, so the screen
    // has to stay in its own type until the hook is set.
    if (IUndoSystemGetter* undo = r.builder.GetUndoSystemGetter())
        screen->SetUndoSystem([undo] { return &undo->GetUndoSystem(); });
    return screen;
}

std::unique_ptr<SmartComponent> MultiBand(const ComponentRequest& r)
{
    // The "band" children are the editor's own, not components.
    r.buildChildren = false;
    // The request's flag is cleared before this call; it goes back to the builder through the
    // request, beside the returned editor.
    auto eq = MultiBandEQ::Create(r.node, r.name, r.builder.GetContext());
    if (IUndoSystemGetter* undo = r.builder.GetUndoSystemGetter())
        eq->SetUndoSystem([undo] { return &undo->GetUndoSystem(); });
    return eq;
}

std::unique_ptr<SmartComponent> Dispersion(const ComponentRequest& r)
{
    auto panel = DispersionPanel::Create(r.node, r.name, r.builder.GetContext());
    // As in the other hooks, only the getter is captured, and the undo system itself is looked up
    // when the panel asks for it.
    if (IUndoSystemGetter* undo = r.builder.GetUndoSystemGetter())
        panel->SetUndoSystem([undo] { return &undo->GetUndoSystem(); });
    return panel;
}

std::unique_ptr<SmartComponent> LfoShape(const ComponentRequest& r)
{
    return LfoScreenWithUndo(LfoShapeScreen::Create(r.node, r.name, r.builder.GetContext()), r);
}

std::unique_ptr<SmartComponent> TarselLfo(const ComponentRequest& r)
{
    // Works because the result converts to a unique_ptr of LfoShapeScreen, so both LFO screens
    // share one undo helper; a screen class outside that family would need its own.
    return LfoScreenWithUndo(TarselLfoScreen::Create(r.node, r.name, r.builder.GetContext()), r);
}

std::unique_ptr<SmartComponent> Surgeon(const ComponentRequest& r)
{
    return SurgeonFilterScreen::Create(r.node, r.name, r.builder.GetContext());
}

std::unique_ptr<SmartComponent> Tessan(const ComponentRequest& r)
{
    return TessanFilterScreen::Create(r.node, r.name, r.builder.GetContext());
}

std::unique_ptr<SmartComponent> Cluster(const ComponentRequest& r)
{
    return ClusterFilterScreen::Create(r.node, r.name, r.builder.GetContext());
}

std::span<const DeclarativeUI::ComponentEntry> Entries()
{
    using DeclarativeUI::TagHash;
    // The hashes are of the exact spelling, and the tags mix hyphens and underscores, so a tag
    // must be written here just as the markup has it. The rows are in order of the tag text, not
    // of the hash. to_array takes the length from the rows, so a new screen needs no count
    // changed.
    static constexpr auto kEntries = std::to_array<DeclarativeUI::ComponentEntry>({
        {TagHash("dispersion_panel"), Dispersion}, // DispersionPanel
        {TagHash("distortion-screen"), Distortion}, // DistortionScreen
        {TagHash("eq_spectrum"), EqSpectrum}, // EQSpectrum
        {TagHash("filterscreen_cluster"), Cluster}, // ClusterFilterScreen
        {TagHash("filterscreen_comb"), Comb}, // CombFilterScreen
        {TagHash("filterscreen_dravel"), Dravel}, // DravelFilterScreen
        {TagHash("filterscreen_formant"), Formant}, // FormantFilterScreen
        {TagHash("filterscreen_lofi"), LoFi}, // LoFiFilterScreen
        {TagHash("filterscreen_multimode"), MultiModeBiquad}, // MultiModeBiquadScreen
        {TagHash("filterscreen_phaser"), Phaser}, // PhaserFilterScreen
        {TagHash("filterscreen_surgeon"), Surgeon}, // SurgeonFilterScreen
        {TagHash("filterscreen_tarsel"), Tarsel}, // TarselFilterScreen
        {TagHash("filterscreen_tessan"), Tessan}, // TessanFilterScreen
        {TagHash("grainshapescreen"), GrainShape}, // GrainShapeScreen
        {TagHash("lfoscreen"), LfoShape}, // LfoShapeScreen
        {TagHash("lfoscreen_tarsel"), TarselLfo}, // TarselLfoScreen
        {TagHash("multibandeq"), MultiBand}, // MultiBandEQ
        {TagHash("param-eq"), ParamEQ}, // ParamEQ
        {TagHash("reverb-screen"), Reverb}, // ReverbScreen
        {TagHash("trancegateshapescreen"), TranceGateShape}, // TranceGateShapeScreen
    });
    // The array is static, so the span stays valid after the return and callers may keep it.
    return kEntries;
}

} // namespace Norvane::JuceNorvaneLib::Widgets::ScreensCreators
