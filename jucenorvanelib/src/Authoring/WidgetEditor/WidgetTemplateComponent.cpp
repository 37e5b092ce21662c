/*
 * Draws one catalogue tile and answers the pointer moving over it. The constructor sets up the
 * frame, the title and the preview area, but shows no content: that comes with ShowEntry, which
 * needs the tile to have its size already. The tile listens to its own mouse events, and both
 * hover handlers pass through SetLook, which is also how the constructor gives it its resting
 * colours.
 */
#include "Authoring/WidgetEditor/WidgetTemplateComponent.h"

#include "Authoring/WidgetEditor/WidgetPreview.h"
#include "Authoring/WidgetEditor/WidgetTemplateCatalog.h"
#include "CLog.h"
#include "DeclarativeUI/AttributesMap.h"
#include "DeclarativeUI/GuiBorder.h"
#include "LookAndFeel/NColour.h"
#include "LookAndFeel/NFont.h"

namespace Norvane::JuceNorvaneLib::Debug {

namespace {

// brighter() moves each colour channel towards 255 and keeps the alpha: the ground's red, 60,
// becomes about 115, while the white gradient colour stays as it is.
constexpr float kTileBrighten = 0.4f;

void SetTileAttribute(DeclarativeUI::SmartComponent& component, std::string_view name,
                      const DeclarativeUI::AttributeValue& value)
{
    component.GetAttributesMap().GetAttributeAccessor(name).setter(component, value);
}

Graphics::Gradient TileGradient(juce::Colour colour)
{
    Graphics::Gradient gradient;
    gradient.stops = {{1.0f, colour}};
    return gradient;
}

} // namespace

// The entry is held by reference, so it must outlive the tile and stay at the same address.
WidgetTemplateComponent::WidgetTemplateComponent(WidgetTemplateEntry& entry, IPresetManager* presetManager,
                                                 const WidgetEditorSettings& settings)
    : SmartComponent("Widget Template Component"), ISmartComponentListener("Widget Template Component Listener"),
      mEntry(entry), mTitle(std::make_unique<SmartComponent>("Widget Template Title Component")),
      mPreviewArea(std::make_unique<SmartComponent>("Widget Template Preview Component"))
{
    // The tile registers with itself; without this the enter and exit handlers below would not be
    // called for it.
    AddListener(this);
    SetTileAttribute(*this, "bg-gradient", true);
    SetTileAttribute(*this, "border", true);
    SetTileAttribute(*this, "border-thickness", 1.5f);
    SetTileAttribute(*this, "rounded-corners", 15u);
    SetTileAttribute(*this, "rounded-corners-size", 2.0f);
    SetLook(juce::Colour(kBackgroundColour), juce::Colour(kGradientColour), juce::Colour(kBorderColour));

    // The preview's widget and the title must not take the clicks meant for the tile.
    for (SmartComponent* child : {mTitle.get(), mPreviewArea.get()})
    {
        child->setInterceptsMouseClicks(false, false);
        addAndMakeVisible(*child);
    }
    // The preview is given the area by reference, so the area has to exist first.
    mPreview = std::make_unique<WidgetPreview>(presetManager, *mPreviewArea, settings);

    mTitle->SetTextColour(LookAndFeel::NColour::ParseHexColour("AAAAAA"));
    // A font that cannot be loaded costs only the title's typeface: the failure is logged and the
    // tile is still completed.
    try
    {
        mTitle->SetFont(LookAndFeel::NFont::GetInstance().GetFont("BarlowCondensed-Medium.ttf"), true);
    }
    catch (const std::exception& e)
    {
        NORVANE_LOG("gui", CLog::Warning, std::string("Widget template title font: ") + e.what());
    }
    SetTileAttribute(*mTitle, "text-justify", 1);
    SetTileAttribute(*mTitle, "fontsize", 16.0f);
}

// The preview's builder goes before the components it built.
WidgetTemplateComponent::~WidgetTemplateComponent()
{
    mPreview.reset();
}

// Sizes are taken from the tile as it is now, so call this again after a resize or a change of the
// entry.
void WidgetTemplateComponent::ShowEntry()
{
    mPreviewArea->setBounds(getLocalBounds());
    // Half of the title's 120 pixels is taken off the middle: a tile 300 wide puts it from 90 to
    // 210.
    mTitle->setBounds(getWidth() / 2 - 60, 0, 120, 30);
    // The area gets its bounds before the widget is built into it, and the stage's click setting
    // is applied again after each build.
    mPreview->Build(mEntry.mXml, mEntry.mStyles, {});
    // The built widget lets the clicks through too.
    mPreview->GetStage().setInterceptsMouseClicks(false, false);
    mTitle->SetText(mEntry.mTitle);
    mTitle->repaint();
    repaint();
}

// Sets the three colours together and asks for one repaint, so a hover change cannot leave the
// border and the ground in different states.
void WidgetTemplateComponent::SetLook(juce::Colour background, juce::Colour gradient, juce::Colour border)
{
    GetBackground().WriteColour(background);
    GetBackground().WriteGradient(TileGradient(gradient));
    GetBorder().WriteColour(border);
    repaint();
}

void WidgetTemplateComponent::onSmartComponentMouseEnter(SmartComponent*, const juce::MouseEvent&)
{
    DeclarativeUI::GuiBorder::Run("WidgetTemplateComponent", [&] {
        // The colours are worked out from the constants, not from the current look, so repeated
        // enter events do not brighten the tile further.
        SetLook(juce::Colour(kBackgroundColour).brighter(kTileBrighten),
                juce::Colour(kGradientColour).brighter(kTileBrighten), juce::Colour(kBorderColour).brighter(kTileBrighten));
    });
}

void WidgetTemplateComponent::onSmartComponentMouseExit(SmartComponent*, const juce::MouseEvent&)
{
    DeclarativeUI::GuiBorder::Run("WidgetTemplateComponent", [&] {
        // Restores the same constants the constructor used, so no earlier look has to be
        // remembered.
        SetLook(juce::Colour(kBackgroundColour), juce::Colour(kGradientColour), juce::Colour(kBorderColour));
    });
}

} // namespace Norvane::JuceNorvaneLib::Debug
