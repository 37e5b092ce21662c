/*
 * Connects the tags of the envelope widgets to the functions that build them. Each creator unpacks
 * the request and forwards its node, name and builder context to a widget's Create, adding the
 * preset manager or samples folder where that widget takes them. The returned pointer hands
 * ownership to the caller. Entries exposes the tag and function pairs as one table.
 */
#include "Widgets/Envelopes/EnvelopesCreators.h"

#include "DeclarativeUI/Builder/UIBuilder.h"
#include "Widgets/Envelopes/ADSREnvelope.h"
#include "Widgets/Envelopes/BasicMultiPointEnvelopEditor.h"
#include "Widgets/Envelopes/EnvelopeEditor.h"
#include "Widgets/Envelopes/EnvelopeMixer.h"
#include "Widgets/Envelopes/LoopableMultipointEnvelopEditor.h"
#include "Widgets/Envelopes/MsegRegenDrawingFeature.h"
#include "Widgets/Envelopes/ParamDataFunctionEditor.h"
#include "DeclarativeUI/TagHash.h"

#include <array>
#include <span>

namespace Norvane::JuceNorvaneLib::Widgets::EnvelopesCreators {

std::unique_ptr<DeclarativeUI::SmartComponent> ADSREnvelope(const DeclarativeUI::ComponentRequest& r)
{
    // The Widgets:: qualifier is required: inside this namespace the plain name finds the creator
    // function, which hides the class of the same name.
    return Widgets::ADSREnvelope::Create(r.node, r.name, r.builder.GetContext(), r.builder.GetPresetManager());
}

std::unique_ptr<DeclarativeUI::SmartComponent> EnvelopeEditor(const DeclarativeUI::ComponentRequest& r)
{
    return Widgets::EnvelopeEditor::Create(r.node, r.name, r.builder.GetContext());
}

std::unique_ptr<DeclarativeUI::SmartComponent> EnvelopeMixer(const DeclarativeUI::ComponentRequest& r)
{
    return Widgets::EnvelopeMixer::Create(r.node, r.name, r.builder.GetContext());
}

std::unique_ptr<DeclarativeUI::SmartComponent> MultiSegment(const DeclarativeUI::ComponentRequest& r)
{
    return Widgets::BasicMultiPointEnvelopEditor::Create(r.node, r.name, r.builder.GetContext(),
                                                         r.builder.GetPresetManager());
}

std::unique_ptr<DeclarativeUI::SmartComponent> LoopableMultiSegment(const DeclarativeUI::ComponentRequest& r)
{
    return Widgets::LoopableMultipointEnvelopEditor::Create(r.node, r.name, r.builder.GetContext(),
                                                            r.builder.GetPresetManager());
}

// The drawing feature is a template around an editor class, so this creator and the loopable one
// below differ only in the editor they instantiate.
std::unique_ptr<DeclarativeUI::SmartComponent> RegenDrawingMultiSegment(const DeclarativeUI::ComponentRequest& r)
{
    return Widgets::MsegRegenDrawingFeature<Widgets::BasicMultiPointEnvelopEditor>::Create(
        r.node, r.name, r.builder.GetContext(), r.builder.GetPresetManager());
}

std::unique_ptr<DeclarativeUI::SmartComponent> RegenDrawingLoopableMultiSegment(const DeclarativeUI::ComponentRequest& r)
{
    return Widgets::MsegRegenDrawingFeature<Widgets::LoopableMultipointEnvelopEditor>::Create(
        r.node, r.name, r.builder.GetContext(), r.builder.GetPresetManager());
}

std::unique_ptr<DeclarativeUI::SmartComponent> ParamDataFunctionEditor(const DeclarativeUI::ComponentRequest& r)
{
    // The one creator here that also passes the samples folder path.
    return Widgets::ParamDataFunctionEditor::Create(r.node, r.name, r.builder.GetContext(), r.builder.GetPresetManager(),
                                                    r.builder.GetSamplesFolderPath());
}

std::span<const DeclarativeUI::ComponentEntry> Entries()
{
    using DeclarativeUI::TagHash;
    // Static storage keeps the table alive after the return, which the span needs because it only
    // points at the entries. The array length is deduced, so a new widget needs just its creator
    // and a row here. Unqualified names in the rows mean the creator functions above, not the
    // widget classes.
    static constexpr auto kEntries = std::to_array<DeclarativeUI::ComponentEntry>({
        {TagHash("adsrenvelope"), ADSREnvelope}, // ADSREnvelope
        {TagHash("envelopeeditor"), EnvelopeEditor}, // EnvelopeEditor
        {TagHash("envelopemixer"), EnvelopeMixer}, // EnvelopeMixer
        {TagHash("loopablemultisegment"), LoopableMultiSegment}, // LoopableMultipointEnvelopEditor
        {TagHash("multisegment"), MultiSegment}, // BasicMultiPointEnvelopEditor
        {TagHash("paramdata-functioneditor"), ParamDataFunctionEditor}, // ParamDataFunctionEditor
        {TagHash("regen-drawing_loopablemultisegment"), RegenDrawingLoopableMultiSegment}, // MsegRegenDrawingFeature<LoopableMultipointEnvelopEditor>
        {TagHash("regen-drawing_multisegment"), RegenDrawingMultiSegment}, // MsegRegenDrawingFeature<BasicMultiPointEnvelopEditor>
    });
    return kEntries;
}

} // namespace Norvane::JuceNorvaneLib::Widgets::EnvelopesCreators
