// The component tags of the description language and the creators of those whose widgets exist.
#include "DeclarativeUI/Builder/ComponentTable.h"

#include "DeclarativeUI/Flex.h"
#include "DeclarativeUI/SmartComponent.h"
#include "DeclarativeUI/SmartComponentMouseGroup.h"
#include "DeclarativeUI/SmartComponentOver.h"
#include "DeclarativeUI/Builder/UIBuilder.h"
#include "DeclarativeUI/TagHash.h"
#include "PresetBrowser/Views/Pickers/PickersCreators.h"
#include "Widgets/AboutPanel.h"
#include "Widgets/AutoScrollLabel.h"
#include "Widgets/BlurableComponent.h"
#include "Widgets/BrowserCombobox.h"
#include "Widgets/CodeBox.h"
#include "Widgets/Button.h"
#include "Widgets/ButtonControlled.h"
#include "Widgets/Buttons/ButtonCreator.h"
#include "Widgets/CablesKeyboards/CablesKeyboardsCreators.h"
#include "Widgets/Curves/CurvesCreators.h"
#include "Widgets/Modulation/ModulationCreators.h"
#include "Widgets/Envelopes/EnvelopesCreators.h"
#include "Widgets/CircularButton.h"
#include "Widgets/Combobox.h"
#include "Widgets/General/GeneralWidgetCreators.h"
#include "Widgets/MidiLearn/MidiLearnCreators.h"
#include "Widgets/ComboboxCustom.h"
#include "Widgets/CpuMeter.h"
#include "Widgets/CustomShapedComponent.h"
#include "Widgets/DoubleSlider.h"
#include "Widgets/EditableButton.h"
#include "Widgets/GLAnimatedImage.h"
#include "Widgets/Glower.h"
#include "Widgets/Joystick.h"
#include "Widgets/HoverableSlider.h"
#include "Widgets/Led.h"
#include "Widgets/NTopLevelComponent.h"
#include "Widgets/NWindow.h"
#include "Dialogs/BrowserComboboxMessagePopup.h"
#include "Dialogs/MessagePopup.h"
#include "Dialogs/NorvaneDialog.h"
#include "Dialogs/OkCancelDialog.h"
#include "Dialogs/ProgressBarPopup.h"
#include "Dialogs/SampleMissingPopup.h"
#include "Dialogs/TextInputPopup.h"
#include "Widgets/CircularStatusBar.h"
#include "Widgets/ListsMeters/ListsMetersCreators.h"
#include "Widgets/Tutorials/TutorialCreators.h"
#include "Authoring/TutorialEditor/TutoEditorCreators.h"
#include "Widgets/Screens/ScreensCreators.h"
#include "Widgets/Sequencers/SequencersCreators.h"
#include "Widgets/Visualizers/VisualizersCreators.h"
#include "Widgets/ProgressBar.h"
#include "Widgets/StatusBar.h"
#include "Widgets/OpenGLRenderedSmartComponent.h"
#include "Widgets/ResizableCornerComponent.h"
#include "Widgets/ScaleCornerComponent.h"
#include "Widgets/Shadower.h"
#include "Widgets/Slider.h"
#include "Widgets/Sliders/OpenGLSlider.h"
#include "Widgets/Sliders/SliderCreator.h"
#include "Widgets/TextBox.h"
#include "Widgets/TextLayout.h"
#include "Widgets/UndoSystemDisplay.h"
#include "Widgets/UndoSystemDisplayList.h"
#include "Widgets/WindowResizerButton.h"
#include "Widgets/WindowResizerButtonControlled.h"
#include "PresetBrowser/Views/PresetBrowserViewsCreators.h"
#include "PresetBrowser/Views/MultiColumn/MultiColumnCreators.h"
#include "SampleBrowser/Views/SampleBrowserCreators.h"

#include <algorithm>
#include <array>

namespace Norvane::JuceNorvaneLib::DeclarativeUI {

namespace {

// A plain component named after the element; its look comes from the generic attributes.
std::unique_ptr<SmartComponent> CreatePlain(const ComponentRequest& r)
{
    return std::make_unique<SmartComponent>(r.name);
}

std::unique_ptr<SmartComponent> CreateOver(const ComponentRequest& r)
{
    return std::make_unique<SmartComponentOver>(r.name);
}

std::unique_ptr<SmartComponent> CreateMouseGroup(const ComponentRequest& r)
{
    return std::make_unique<SmartComponentMouseGroup>(r.name);
}

std::unique_ptr<SmartComponent> CreateDropMouseGroup(const ComponentRequest& r)
{
    return std::make_unique<DropComponentMouseGroup>(r.name);
}

std::unique_ptr<SmartComponent> CreateCpuMeter(const ComponentRequest& r)
{
    return Widgets::CpuMeter::Create(r.node, r.name, r.builder.GetContext());
}

std::unique_ptr<SmartComponent> CreateAboutPanel(const ComponentRequest& r)
{
    return std::make_unique<Widgets::AboutPanel>(r.name);
}

// The rich text reads its own "content" children; none of them is a component.
std::unique_ptr<SmartComponent> CreateTextLayout(const ComponentRequest& r)
{
    r.buildChildren = false;
    return Widgets::TextLayout::Create(r.node, r.name, r.builder.GetContext());
}

std::unique_ptr<SmartComponent> CreateShadower(const ComponentRequest& r)
{
    return Widgets::Shadower::Create(r.node, r.name, r.builder.GetContext());
}

std::unique_ptr<SmartComponent> CreateGlower(const ComponentRequest& r)
{
    return Widgets::Glower::Create(r.node, r.name, r.builder.GetContext());
}

// The element's "submenu" children are read by the combobox; none of them is a component.
std::unique_ptr<SmartComponent> CreateCombobox(const ComponentRequest& r)
{
    return Widgets::Combobox::Create(r.node, r.name, r.builder.GetContext());
}

std::unique_ptr<SmartComponent> CreateComboboxCustom(const ComponentRequest& r)
{
    return Widgets::ComboboxCustom::Create(r.node, r.name, r.builder.GetContext());
}

std::unique_ptr<SmartComponent> CreateTopLevel(const ComponentRequest& r)
{
    return Widgets::NTopLevelComponent::Create(r.node, r.name, r.builder.GetContext());
}

std::unique_ptr<SmartComponent> CreateWindow(const ComponentRequest& r)
{
    return Widgets::NWindow::Create(r.node, r.name, r.builder.GetContext());
}

std::unique_ptr<SmartComponent> CreateStatusBar(const ComponentRequest& r)
{
    return Widgets::StatusBar::Create(r.node, r.name, r.builder.GetContext());
}

std::unique_ptr<SmartComponent> CreateProgressBar(const ComponentRequest& r)
{
    return Widgets::ProgressBar::Create(r.node, r.name, r.builder.GetContext());
}

std::unique_ptr<SmartComponent> CreateCircularStatusBar(const ComponentRequest& r)
{
    return Widgets::CircularStatusBar::Create(r.node, r.name, r.builder.GetContext());
}

std::unique_ptr<SmartComponent> CreateMessagePopup(const ComponentRequest& r)
{
    return Dialogs::MessagePopup::Create(r.node, r.name, r.builder.GetContext());
}

std::unique_ptr<SmartComponent> CreateTextInputPopup(const ComponentRequest& r)
{
    return Dialogs::TextInputPopup::Create(r.node, r.name, r.builder.GetContext());
}

std::unique_ptr<SmartComponent> CreateProgressBarPopup(const ComponentRequest& r)
{
    return Dialogs::ProgressBarPopup::Create(r.node, r.name, r.builder.GetContext());
}

std::unique_ptr<SmartComponent> CreateDialog(const ComponentRequest& r)
{
    return Dialogs::NorvaneDialog::Create(r.node, r.name, r.builder.GetContext());
}

std::unique_ptr<SmartComponent> CreateOkCancelDialog(const ComponentRequest& r)
{
    return Dialogs::OkCancelDialog::Create(r.node, r.name, r.builder.GetContext());
}

// The builder keeps the last one built: the editor registers the samples managers with it.
std::unique_ptr<SmartComponent> CreateSampleMissingPopup(const ComponentRequest& r)
{
    auto popup = Dialogs::SampleMissingPopup::Create(r.node, r.name, r.builder.GetContext());
    r.builder.SetSampleMissingPopup(popup.get());
    return popup;
}

std::unique_ptr<SmartComponent> CreateLed(const ComponentRequest& r)
{
    return Widgets::Led::Create(r.node, r.name, r.builder.GetContext());
}

// The outline's "point" children are read by the widget; none of them is a component.
std::unique_ptr<SmartComponent> CreateCustomShaped(const ComponentRequest& r)
{
    r.buildChildren = false;
    return Widgets::CustomShapedComponent::Create(r.node, r.name, r.builder.GetContext());
}

std::unique_ptr<SmartComponent> CreateOpenGLRendered(const ComponentRequest& r)
{
    return Widgets::OpenGLRenderedSmartComponent::Create(r.name);
}

std::unique_ptr<SmartComponent> CreateBlurable(const ComponentRequest& r)
{
    return Widgets::BlurableComponent::Create(r.name);
}

std::unique_ptr<SmartComponent> CreateGLAnimatedImage(const ComponentRequest& r)
{
    return Widgets::GLAnimatedImage::Create(r.name);
}

std::unique_ptr<SmartComponent> CreateFlexHorizontal(const ComponentRequest& r)
{
    return Flex::Create(r.node, r.name, r.builder.GetContext(), true);
}

std::unique_ptr<SmartComponent> CreateFlexVertical(const ComponentRequest& r)
{
    return Flex::Create(r.node, r.name, r.builder.GetContext(), false);
}

std::unique_ptr<SmartComponent> CreateAutoScrollLabel(const ComponentRequest& r)
{
    return Widgets::AutoScrollLabel::Create(r.node, r.name, r.builder.GetContext());
}

std::unique_ptr<SmartComponent> CreateJoystick(const ComponentRequest& r)
{
    return Widgets::Joystick::Create(r.node, r.name, r.builder.GetContext());
}

std::unique_ptr<SmartComponent> CreateTextBox(const ComponentRequest& r)
{
    return Widgets::TextBox::Create(r.node, r.name, r.builder.GetContext());
}

std::unique_ptr<SmartComponent> CreateCodeBox(const ComponentRequest& r)
{
    return Widgets::CodeBox::Create(r.node, r.name, r.builder.GetContext());
}

std::unique_ptr<SmartComponent> CreateButton(const ComponentRequest& r)
{
    return Widgets::Button::Create(r.node, r.name, r.builder.GetContext());
}

std::unique_ptr<SmartComponent> CreateEditableButton(const ComponentRequest& r)
{
    return Widgets::EditableButton::Create(r.node, r.name, r.builder.GetContext());
}

std::unique_ptr<SmartComponent> CreateButtonControlled(const ComponentRequest& r)
{
    return Widgets::ButtonControlled::Create(r.node, r.name, r.builder.GetContext());
}

std::unique_ptr<SmartComponent> CreateCircularButton(const ComponentRequest& r)
{
    return Widgets::CircularButton::Create(r.node, r.name, r.builder.GetContext());
}

std::unique_ptr<SmartComponent> CreateScaleCorner(const ComponentRequest& r)
{
    return Widgets::ScaleCornerComponent::Create(r.node, r.name, r.builder);
}

std::unique_ptr<SmartComponent> CreateResizableCorner(const ComponentRequest& r)
{
    return Widgets::ResizableCornerComponent::Create(r.node, r.name, r.builder.GetContext());
}

std::unique_ptr<SmartComponent> CreateUndoSystemDisplay(const ComponentRequest& r)
{
    return Widgets::UndoSystemDisplay::Create(r.node, r.name, r.builder.GetContext(), r.builder.GetUndoSystemGetter());
}

std::unique_ptr<SmartComponent> CreateWindowResizerButton(const ComponentRequest& r)
{
    auto button = Widgets::WindowResizerButton::Create(r.node, r.name, r.builder.GetContext());
    r.builder.AddWindowResizer(*button, *button);
    return button;
}

std::unique_ptr<SmartComponent> CreateWindowResizerButtonControlled(const ComponentRequest& r)
{
    auto button = Widgets::WindowResizerButtonControlled::Create(r.node, r.name, r.builder.GetContext());
    r.builder.AddWindowResizer(*button, *button);
    return button;
}

// The widget class each tag builds is named beside the tags this program cannot build yet.
constexpr auto kUnsorted = std::to_array<ComponentEntry>({
    {TagHash("aboutpanel"), CreateAboutPanel},
    {TagHash("activefilterscomponent"), Browser::Views::Creators::ActiveFilters}, // ActiveFiltersComponent
    {TagHash("adsrenvelope"), Widgets::EnvelopesCreators::ADSREnvelope}, // ADSREnvelope
    {TagHash("autoscroll-label"), CreateAutoScrollLabel},
    {TagHash("basiccurveeditor"), Widgets::CurvesCreators::BasicCurveEditor}, // BasicCurveEditor
    {TagHash("blurable-component"), CreateBlurable},
    {TagHash("browsablevelocityeditor"), Widgets::CurvesCreators::BrowsableVelocityEditor},
    {TagHash("browser_toolbar_preset"), Browser::Views::Creators::Toolbar}, // BrowserToolbarPreset
    {TagHash("browsercombobox"), Widgets::CreateBrowserCombobox},
    {TagHash("button"), CreateButton},
    {TagHash("buttoncontrolled"), CreateButtonControlled},
    {TagHash("cableinput"), Widgets::CablesKeyboardsCreators::CableInput}, // CableInput
    {TagHash("cablemanager"), Widgets::CablesKeyboardsCreators::CableManager}, // CableManager
    {TagHash("cableoutput"), Widgets::CablesKeyboardsCreators::CableOutput}, // CableOutput
    {TagHash("circular-bands-view"), Widgets::VisualizersCreators::CircularBandsViewer}, // CircularBandsViewer
    {TagHash("circularbutton"), CreateCircularButton},
    {TagHash("circularstatusbar"), CreateCircularStatusBar},
    {TagHash("codebox"), CreateCodeBox},
    {TagHash("combobox"), CreateCombobox},
    {TagHash("combobox-custom"), CreateComboboxCustom},
    {TagHash("combobox-popup"), Dialogs::CreateBrowserComboboxMessagePopup},
    {TagHash("confirmationbutton"), Widgets::GeneralWidgets::CreateConfirmationButton}, // ConfirmationButton
    {TagHash("copyblockcomp"), Widgets::GeneralWidgets::CreateCopyBlockComponent}, // CopyBlockComponent
    {TagHash("copyicon"), Widgets::GeneralWidgets::CreateCopyIcon}, // CopyIcon
    {TagHash("cpumeter"), CreateCpuMeter},
    {TagHash("cursor"), Widgets::GeneralWidgets::CreateCursor}, // Cursor
    {TagHash("curve-editor"), Widgets::CurvesCreators::CurveEditor}, // CurveEditor
    {TagHash("curve-small-view"), Widgets::CurvesCreators::CurveSmallView}, // CurveSmallView
    {TagHash("custom-shaped-component"), CreateCustomShaped},
    {TagHash("data_message_textbox"), CreateTextBox},
    {TagHash("destination-editor-with-matrix"), Widgets::ModulationCreators::DestinationEditorWithMatrix}, // DestinationEditorWithMatrix
    {TagHash("destination-editor-with-slots"), Widgets::ModulationCreators::DestinationEditorWithSlots}, // DestinationEditorWithSlots
    {TagHash("dialog"), CreateDialog},
    {TagHash("discretesampleviewer"), Widgets::VisualizersCreators::DiscreteSampleViewer}, // DiscreteSampleViewer
    {TagHash("dispersion_panel"), Widgets::ScreensCreators::Dispersion}, // DispersionPanel
    {TagHash("distortion-screen"), Widgets::ScreensCreators::Distortion}, // DistortionScreen
    {TagHash("double_fader"), &Widgets::DoubleSlider::CreateFromTag}, // DoubleSlider
    {TagHash("double_knob"), &Widgets::DoubleSlider::CreateFromTag}, // DoubleSlider
    {TagHash("draggable_modulation_container"), Widgets::ModulationCreators::DragContainer}, // DraggableModulationContainer
    {TagHash("draggable_slot"), Widgets::GeneralWidgets::CreateDraggableSlot}, // DraggableSlot
    {TagHash("draggable_slot_container"), Widgets::GeneralWidgets::CreateDraggableSlotContainer}, // DraggableSlotContainer
    {TagHash("dropcomponentmousegroup"), CreateDropMouseGroup},
    {TagHash("droppresetcomponent"), Browser::Views::Creators::PresetDropZone}, // DropPresetComponent
    {TagHash("dynalist"), Widgets::ListsMetersCreators::DynaList}, // DynaList
    {TagHash("editablebutton"), CreateEditableButton}, // EditableButton
    {TagHash("editablesmartfilledcomponent"), Browser::Views::Creators::CharacteristicsList}, // EditableSmartFilledComponent
    {TagHash("effect-pedals"), Widgets::CablesKeyboardsCreators::EffectPedals}, // EffectPedals
    {TagHash("eight-positions-keyboard"), Widgets::CablesKeyboardsCreators::EightPositionsKeyboard}, // EightPositionsKeyboard
    {TagHash("env-follower-visualizer"), Widgets::VisualizersCreators::EnvFollowerVisualizer}, // EnvFollowerVisualizer
    {TagHash("envelopeeditor"), Widgets::EnvelopesCreators::EnvelopeEditor}, // EnvelopeEditor
    {TagHash("envelopemixer"), Widgets::EnvelopesCreators::EnvelopeMixer}, // EnvelopeMixer
    {TagHash("eq_spectrum"), Widgets::ScreensCreators::EqSpectrum}, // EQSpectrum
    {TagHash("fader"), &Widgets::Slider::CreateFromTag}, // Slider
    {TagHash("feedbacktracer"), Widgets::VisualizersCreators::FeedbackTracer}, // FeedbackTracer
    {TagHash("file_navigator"), Widgets::ListsMetersCreators::FileNavigator}, // FileNavigator
    {TagHash("filedroptarget"), Widgets::GeneralWidgets::CreateFileDropTarget}, // FileDropTarget
    {TagHash("filterscreen_cluster"), Widgets::ScreensCreators::Cluster}, // ClusterFilterScreen
    {TagHash("filterscreen_comb"), Widgets::ScreensCreators::Comb}, // CombFilterScreen
    {TagHash("filterscreen_dravel"), Widgets::ScreensCreators::Dravel}, // DravelFilterScreen
    {TagHash("filterscreen_formant"), Widgets::ScreensCreators::Formant}, // FormantFilterScreen
    {TagHash("filterscreen_lofi"), Widgets::ScreensCreators::LoFi}, // LoFiFilterScreen
    {TagHash("filterscreen_multimode"), Widgets::ScreensCreators::MultiModeBiquad}, // MultiModeBiquadScreen
    {TagHash("filterscreen_phaser"), Widgets::ScreensCreators::Phaser}, // PhaserFilterScreen
    {TagHash("filterscreen_surgeon"), Widgets::ScreensCreators::Surgeon}, // SurgeonFilterScreen
    {TagHash("filterscreen_tarsel"), Widgets::ScreensCreators::Tarsel}, // TarselFilterScreen
    {TagHash("filterscreen_tessan"), Widgets::ScreensCreators::Tessan}, // TessanFilterScreen
    {TagHash("flex-horizontal"), CreateFlexHorizontal},
    {TagHash("flex-vertical"), CreateFlexVertical},
    {TagHash("freepianoroll"), Widgets::SequencersCreators::FreePianoRoll}, // FreePianoRoll
    {TagHash("freepianoroll-rangedisplay"), Widgets::SequencersCreators::FreePianoRollRangeDisplay}, // FreePianoRollRangeDisplay
    {TagHash("freevelocityroll"), Widgets::SequencersCreators::FreeVelocityRoll}, // FreeVelocityRoll
    {TagHash("glanimatedimage"), CreateGLAnimatedImage},
    {TagHash("glower"), CreateGlower},
    {TagHash("graduation"), Widgets::GeneralWidgets::CreateGraduation}, // GraduationComponent
    {TagHash("grainshapescreen"), Widgets::ScreensCreators::GrainShape}, // GrainShapeScreen
    {TagHash("highlight_overlay"), Widgets::ListsMetersCreators::HighlightOverlay}, // HighlightOverlay
    {TagHash("highlightcontainer"), Widgets::ListsMetersCreators::HighlightContainer}, // HighlightContainer
    {TagHash("highlightmenu"), Widgets::ListsMetersCreators::HighlightMenu}, // HighlightMenu
    {TagHash("histogram"), Widgets::SequencersCreators::Histogram}, // Histogram
    {TagHash("hoverable_knob"), &Widgets::HoverableSlider::CreateFromTag}, // HoverableSlider
    {TagHash("ibutton"), Widgets::Buttons::CreateButtonWidget}, // IButton
    {TagHash("icon-button"), CreateButton},
    {TagHash("icon-buttoncontrolled"), CreateButtonControlled},
    {TagHash("imagevumeter"), Widgets::ListsMetersCreators::ImageVuMeter}, // ImageVuMeter
    {TagHash("joystick"), CreateJoystick},
    {TagHash("joystick-path"), Widgets::CurvesCreators::JoystickPath},
    {TagHash("keyboard"), Widgets::CablesKeyboardsCreators::Keyboard}, // Keyboard
    {TagHash("keyboardselector"), Widgets::CablesKeyboardsCreators::KeyboardSelector}, // KeyboardSelector
    {TagHash("knob"), &Widgets::Slider::CreateFromTag}, // Slider
    {TagHash("label"), CreatePlain},
    {TagHash("led"), CreateLed},
    {TagHash("lfoscreen"), Widgets::ScreensCreators::LfoShape}, // LfoShapeScreen
    {TagHash("lfoscreen_tarsel"), Widgets::ScreensCreators::TarselLfo}, // TarselLfoScreen
    {TagHash("liveclock"), Widgets::GeneralWidgets::CreateLiveClock}, // LiveClock
    {TagHash("liveplaylistcomponent"), Browser::Views::Creators::LiveColumn}, // PlaylistLiveComponent
    {TagHash("liveplaylistpanel"), Browser::Views::Creators::LivePanel}, // PlaylistLivePanel
    {TagHash("localpresetcombobrowser"), Browser::Views::Pickers::Creators::LocalPresetCombo}, // LocalPresetComboboxBrowser
    {TagHash("localpresetcombobrowser_controlled"), Browser::Views::Pickers::Creators::LocalPresetComboControlled}, // LocalPresetComboboxBrowserControlled
    {TagHash("logger_output"), Widgets::ListsMetersCreators::LoggerOutput}, // LoggerOutputView
    {TagHash("loopablemultisegment"), Widgets::EnvelopesCreators::LoopableMultiSegment}, // LoopableMultipointEnvelopEditor
    {TagHash("matrixhighlight"), Widgets::GeneralWidgets::CreateMatrixHighlight}, // MatrixHighlight
    {TagHash("matrixline"), Widgets::GeneralWidgets::CreateMatrixLine}, // MatrixLine
    {TagHash("MCBBrowserlistcontainer"), Browser::MultiColumn::Creators::ListContainer}, // MCBBrowserListContainer
    {TagHash("MCBBrowsertextitem"), Browser::MultiColumn::Creators::TextItem}, // MCBBrowserItem
    {TagHash("MCBDispatcher"), Browser::MultiColumn::Creators::Dispatcher}, // MCBDispatcher
    {TagHash("MCBFileBrowser"), Browser::MultiColumn::Creators::FileBrowser}, // MCBFileBrowser
    {TagHash("MCBItemseparator"), Browser::MultiColumn::Creators::Separator}, // MCBSeparator
    {TagHash("MCBToolbarPresetBrowser"), Browser::MultiColumn::Creators::ToolbarBrowser}, // MCBToolbarBrowser
    {TagHash("message-popup"), CreateMessagePopup},
    {TagHash("midiassignmentresultlist"), Widgets::MidiLearn::CreateAssignmentList}, // MidiAssignmentResultList
    {TagHash("midiassignmentresultlistheader"), Widgets::MidiLearn::CreateAssignmentListHeader}, // MidiAssignmentResultListHeader
    {TagHash("rido_file_browser"), Browser::Views::Pickers::Creators::RidoFileBrowser}, // RidoFileBrowser
    {TagHash("modbutton"), Widgets::GeneralWidgets::CreateModulableButton}, // ModulableButton
    {TagHash("modulation-curve"), Widgets::CurvesCreators::ModulationCurve}, // ModulationCurve
    {TagHash("modulation-drag-target"), Widgets::ModulationCreators::DragTarget}, // ModulationDragTargetT<SmartComponentMouseGroup>
    {TagHash("modulation_drag_dest"), Widgets::ModulationCreators::DragDest}, // ModulationDragDestComponent
    {TagHash("modulation_drag_source"), Widgets::ModulationCreators::DragSource}, // ModulationDragSource
    {TagHash("modulation_drag_source_display"), Widgets::ModulationCreators::DragSourceDisplay}, // ModulationDragSourceDisplay
    {TagHash("modulemanager"), Widgets::CablesKeyboardsCreators::ModuleManager}, // ModuleManager
    {TagHash("msegpresetbrowser"), Browser::Views::Pickers::Creators::MsegPresetBrowser}, // MsegPresetBrowser
    {TagHash("multibandeq"), Widgets::ScreensCreators::MultiBand}, // MultiBandEQ
    {TagHash("multisegment"), Widgets::EnvelopesCreators::MultiSegment}, // BasicMultiPointEnvelopEditor
    {TagHash("newplaylistbutton"), Browser::Views::Creators::NewPlaylistButton}, // NewPlaylistButton
    {TagHash("newsamplebanklist"), SampleBrowser::Creators::BankList}, // NewSampleBankList
    {TagHash("newsamplebrowser"), SampleBrowser::Creators::Browser}, // NewSampleBrowser
    {TagHash("newsamplelist"), SampleBrowser::Creators::SampleList}, // NewSampleList
    {TagHash("notecurveeditor"), Widgets::CurvesCreators::NoteCurveEditor}, // NoteCurveEditor
    {TagHash("okcanceldialog"), CreateOkCancelDialog},
    {TagHash("opengl-smartcomponent"), CreateOpenGLRendered},
    {TagHash("opengl_knob"), &Widgets::Sliders::OpenGLSlider::CreateFromTag}, // OpenGLSlider
    {TagHash("opengl_oscilloscope"), Widgets::VisualizersCreators::OpenGLOscilloscope}, // OpenGLOscilloscope
    {TagHash("oscilloscope"), Widgets::VisualizersCreators::Oscilloscope}, // Oscilloscope
    {TagHash("param-eq"), Widgets::ScreensCreators::ParamEQ}, // ParamEQ
    {TagHash("param-label"), Widgets::GeneralWidgets::CreateParamLabel}, // ParamLabel
    {TagHash("paramdata-functioneditor"), Widgets::EnvelopesCreators::ParamDataFunctionEditor}, // ParamDataFunctionEditor
    {TagHash("paramtext"), Widgets::ListsMetersCreators::ParamText}, // ParamTextDisplay
    {TagHash("partialselector"), Widgets::GeneralWidgets::CreatePartialSelector}, // PartialSelector
    {TagHash("pianoroll"), Widgets::SequencersCreators::PianoRoll}, // PianoRoll, PianoRollWithFloatParams
    {TagHash("pianoruler"), Widgets::SequencersCreators::PianoRuler}, // PianoRuler
    {TagHash("playlistcomponent"), Browser::Views::Creators::PlaylistEditor}, // PlaylistComponent
    {TagHash("playlistsmenu"), Browser::Views::Creators::PlaylistsPanel}, // PlaylistsMenu
    {TagHash("preset-save-popup"), Browser::Views::Creators::SavePopup}, // PresetSavePopup
    {TagHash("preset-viewer"), Browser::Views::Creators::InfoViewer}, // PresetInfoViewer
    {TagHash("presetbrowser"), Browser::Views::Creators::PresetBrowser}, // PresetBrowser
    {TagHash("presetbrowserresultlist"), Browser::Views::Creators::ResultList}, // PresetBrowserResultList
    {TagHash("presetbrowserresultlistheader"), Browser::Views::Creators::ResultListHeader}, // PresetBrowserResultListHeader
    {TagHash("presetloader"), Browser::Views::Pickers::Creators::PresetLoader}, // PresetLoaderComponent
    {TagHash("presetmultiloader"), Browser::Views::Pickers::Creators::PresetMultiLoader}, // PresetMultiLoaderComponent
    {TagHash("progressbar"), CreateProgressBar},
    {TagHash("progressbar-popup"), CreateProgressBarPopup},
    {TagHash("rangeselector"), Widgets::CablesKeyboardsCreators::RangeSelector}, // RangeSelector
    {TagHash("regen-drawing_loopablemultisegment"), Widgets::EnvelopesCreators::RegenDrawingLoopableMultiSegment}, // MsegRegenDrawingFeature<LoopableMultipointEnvelopEditor>
    {TagHash("regen-drawing_multisegment"), Widgets::EnvelopesCreators::RegenDrawingMultiSegment}, // MsegRegenDrawingFeature<BasicMultiPointEnvelopEditor>
    {TagHash("resizablecornercomponent"), CreateResizableCorner},
    {TagHash("reverb-screen"), Widgets::ScreensCreators::Reverb}, // ReverbScreen
    {TagHash("rhythmic-pattern-editor"), Widgets::SequencersCreators::RhythmicPatternEditor}, // RhythmicPatternEditor
    {TagHash("ribbon"), Widgets::CurvesCreators::Ribbon}, // Ribbon
    {TagHash("sample-missing-popup"), CreateSampleMissingPopup},
    {TagHash("samplebanklist"), SampleBrowser::Creators::FirstBankList}, // SampleBankList
    {TagHash("samplebrowser"), SampleBrowser::Creators::FirstBrowser}, // SampleBrowser
    {TagHash("samplefolderexplorer"), SampleBrowser::Creators::FolderExplorer}, // SampleFolderExplorer
    {TagHash("samplelist"), SampleBrowser::Creators::FirstSampleList}, // SampleList
    {TagHash("sampleloader"), Widgets::VisualizersCreators::SampleLoader}, // SampleLoader
    {TagHash("samplemarker"), Widgets::VisualizersCreators::SampleMarker}, // SampleMarker
    {TagHash("sampleviewer"), Widgets::VisualizersCreators::SampleViewer}, // SampleViewer
    {TagHash("samplewaveformviewer"), Widgets::VisualizersCreators::SampleWaveformViewer}, // SampleWaveformViewer
    {TagHash("scalecornercomponent"), CreateScaleCorner},
    {TagHash("scales"), Widgets::SequencersCreators::Scales}, // Scales
    {TagHash("sclist"), Widgets::ListsMetersCreators::SCList}, // SCList
    {TagHash("slider"), Widgets::Sliders::CreateSliderFromTag}, // SliderComposer<ISlider, ...>
    {TagHash("softbar"), Widgets::Sliders::CreateSliderFromTag}, // SliderComposer<SoftBar, ...>
    {TagHash("softknob"), Widgets::Sliders::CreateSliderFromTag}, // SliderComposer<SoftKnob, ...>
    {TagHash("search-result-dialog"), Browser::Views::Creators::SearchSuggestions}, // SearchResultDialog
    {TagHash("shadower"), CreateShadower},
    {TagHash("simple_browser_toolbar_preset"), Browser::Views::Creators::SimpleToolbar}, // SimpleBrowserToolbarPreset
    {TagHash("simplefilledcomponent"), Browser::Views::Creators::SimpleList}, // SimpleFilledComponent
    {TagHash("smartcomponent"), CreatePlain},
    {TagHash("smartcomponentmousegroup"), CreateMouseGroup},
    {TagHash("smartcomponentover"), CreateOver},
    {TagHash("smartfilledbankimage"), Browser::Views::Creators::BankTiles}, // SmartFilledBankImage
    {TagHash("smartfilledbanklist"), Browser::Views::Creators::BankList}, // SmartFilledBankList
    {TagHash("smartfilledcomponent"), Browser::Views::Creators::FilterPanel}, // SmartFilledComponent
    {TagHash("smartfilledicon"), Browser::Views::Creators::IconList}, // SmartFilledIcon
    {TagHash("smartfilledtypes"), Browser::Views::Creators::TypesList}, // SmartFilledTypes
    {TagHash("smartfilledwithimage"), Browser::Views::Creators::PictureList}, // SmartFilledWithImage
    {TagHash("smartsearchbar"), Browser::Views::Creators::PlainSearchBar}, // SmartSearchBar
    {TagHash("smartsearchbarpresetbrowser"), Browser::Views::Creators::SearchBar}, // SmartSearchBarPresetBrowser
    {TagHash("soft-keyboard"), Widgets::CablesKeyboardsCreators::SoftKeyboard}, // SoftKeyboard
    {TagHash("softvumeter"), Widgets::ListsMetersCreators::SoftVuMeter}, // SoftVuMeter
    {TagHash("source-editor-with-matrix"), Widgets::ModulationCreators::SourceEditorWithMatrix}, // SourceEditorWithMatrix
    {TagHash("source-editor-with-slots"), Widgets::ModulationCreators::SourceEditorWithSlots}, // SourceEditorWithSlots
    {TagHash("spectrum"), Widgets::VisualizersCreators::Spectrum}, // Spectrum
    {TagHash("spinner"), Widgets::GeneralWidgets::CreateSpinner}, // Spinner
    {TagHash("stackable_cableinput"), Widgets::CablesKeyboardsCreators::StackableCableInput}, // StackableCableInput
    {TagHash("stackable_cableoutput"), Widgets::CablesKeyboardsCreators::StackableCableOutput}, // StackableCableOutput
    {TagHash("statusbar"), CreateStatusBar},
    {TagHash("step-sequencer"), Widgets::SequencersCreators::StepSequencer}, // StepSequencer
    {TagHash("stomp-cable"), Widgets::CablesKeyboardsCreators::StompCable}, // StompCable
    {TagHash("stomps"), Widgets::CablesKeyboardsCreators::Stomps}, // Stomps
    {TagHash("streamfeedbacktracer"), Widgets::VisualizersCreators::StreamFeedbackTracer}, // StreamFeedbackTracer
    {TagHash("syncedtimeruler"), Widgets::VisualizersCreators::SyncedTimeRuler}, // SyncedTimeRulerControlled
    {TagHash("tagslistcomponent"), Browser::Views::Creators::TagsList}, // TagsListComponent
    {TagHash("text-input-popup"), CreateTextInputPopup},
    {TagHash("text-layout"), CreateTextLayout},
    {TagHash("textbox"), CreateTextBox},
    {TagHash("timeruler"), Widgets::VisualizersCreators::TimeRuler}, // TimeRuler
    {TagHash("toolbar_midiconfig"), Widgets::MidiLearn::CreateToolbarMidiConfig}, // NorvaneToolbarMidiConfig
    {TagHash("toplevel"), CreateTopLevel},
    {TagHash("trance-gate-sequencer-editor"), Widgets::SequencersCreators::TranceGateSequencerEditor}, // TranceGateSequencerEditor
    {TagHash("trancegateshapescreen"), Widgets::ScreensCreators::TranceGateShape}, // TranceGateShapeScreen
    {TagHash("tuto-list"), Widgets::TutorialCreators::List}, // TutoListComponent
    {TagHash("tuto_focus_component"), Widgets::TutorialCreators::FocusComponent}, // TutoFocusComponent
    {TagHash("tuto_text_display"), Widgets::TutorialCreators::TextDisplay}, // TutoTextDisplay
    {TagHash("tuto_title"), CreatePlain},
    {TagHash("tuto_zones_selection"), TutoEditor::Creators::ZoneSelection}, // TutoZoneSelection
    {TagHash("undosystemdisplay"), CreateUndoSystemDisplay},
    {TagHash("undosystemdisplaylist"), [](const ComponentRequest& r) -> std::unique_ptr<SmartComponent> { return Widgets::UndoSystemDisplayList::Create(r.node, r.name, r.builder.GetContext(), r.builder.GetUndoSystemGetter()); }},
    {TagHash("varlo-wavedrawer"), Widgets::VisualizersCreators::VarloWaveDrawer}, // VarloWaveDrawer
    {TagHash("velocitycurveeditor"), Widgets::CurvesCreators::VelocityCurveEditor}, // VelocityCurveEditor
    {TagHash("velocityroll"), Widgets::SequencersCreators::VelocityRoll}, // VelocityRollWithFloatParams
    {TagHash("velocityviewer"), Widgets::SequencersCreators::VelocityViewer}, // VelocityViewer
    {TagHash("vocalfilter"), Widgets::CurvesCreators::VocalFilter}, // VocalFilterComponentXY
    {TagHash("voicemodulator"), Widgets::VisualizersCreators::VoiceModulator}, // VoiceModulator
    {TagHash("vumeter"), Widgets::ListsMetersCreators::VuMeter}, // VuMeter
    {TagHash("vumeterclip"), Widgets::ListsMetersCreators::VuMeterClip}, // VuMeterClip
    {TagHash("vumeterpeak"), Widgets::ListsMetersCreators::VuMeterPeak}, // VuMeterPeakDisplay
    {TagHash("waveformdisplay"), Widgets::VisualizersCreators::WaveformDisplay}, // WaveformDisplay
    {TagHash("webbrowser"), Widgets::ListsMetersCreators::WebBrowser}, // WebBrowser
    {TagHash("window"), CreateWindow},
    {TagHash("windowresizerbutton"), CreateWindowResizerButton},
    {TagHash("windowresizerbuttoncontrolled"), CreateWindowResizerButtonControlled},
    {TagHash("xypad"), Widgets::CurvesCreators::XYPad}, // XYPad
    {TagHash("xyparameterpin"), Widgets::CurvesCreators::XYParameterPin}, // XYParameterPin
    {TagHash("zoomablecomponent"), Widgets::ListsMetersCreators::ZoomableComponent}, // ZoomableComponent
    {TagHash("zoomableheader"), Widgets::ListsMetersCreators::ZoomableHeader}, // ZoomableHeader
    {TagHash("zoomruler"), Widgets::VisualizersCreators::ZoomRuler}, // ZoomRuler
});

constexpr auto Sorted()
{
    auto table = kUnsorted;
    std::sort(table.begin(), table.end(), [](const ComponentEntry& a, const ComponentEntry& b) { return a.hash < b.hash; });
    return table;
}

constexpr auto kEntries = Sorted();

static_assert(kEntries.size() == 236);
static_assert(std::adjacent_find(kEntries.begin(), kEntries.end(),
                                 [](const ComponentEntry& a, const ComponentEntry& b) { return a.hash == b.hash; })
              == kEntries.end(), "two tags share a hash");

} // namespace

std::span<const ComponentEntry> ComponentEntries()
{
    return kEntries;
}

const ComponentEntry* FindComponentEntry(std::int64_t hash)
{
    const auto it = std::lower_bound(kEntries.begin(), kEntries.end(), hash,
                                     [](const ComponentEntry& e, std::int64_t h) { return e.hash < h; });
    return it != kEntries.end() && it->hash == hash ? &*it : nullptr;
}

} // namespace Norvane::JuceNorvaneLib::DeclarativeUI
