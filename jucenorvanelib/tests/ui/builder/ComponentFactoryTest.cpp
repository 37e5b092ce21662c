/*
 * Checks the component tags of the description language twice: first that the table has an entry
 * under each tag's hash, then that building a one-element description for the tag gives the
 * expected result. The second pass goes through kAllTags, turns each tag into element text with
 * ElementOf, adds sibling elements where a few tags need them, and hands the text to the fixture's
 * builder. Two maps then decide the verdict: kNeedParameter holds the refusal text and is asked
 * first, kBuilt holds the exact class. A tag in neither map must be refused as not existing. The
 * maps are consulted by tag, so an entry whose tag is not in kAllTags has no effect.
 */
#include "UIBuilderTestSupport.h"
#include "ui/SavePopupSnippet.h"

#include "DeclarativeUI/Builder/ComponentTable.h"
#include "PresetBrowser/Views/Pickers/PresetLoaderComponent.h"
#include "PresetBrowser/Views/Pickers/RidoFileBrowser.h"
#include "DeclarativeUI/Flex.h"
#include "DeclarativeUI/SmartComponentMouseGroup.h"
#include "DeclarativeUI/SmartComponentOver.h"
#include "DeclarativeUI/TagHash.h"
#include "Images/ImageStripFile.h"
#include "Widgets/AboutPanel.h"
#include "Widgets/Curves/BasicCurveEditor.h"
#include "Widgets/Curves/BrowsableVelocityEditor.h"
#include "Widgets/AutoScrollLabel.h"
#include "Widgets/BlurableComponent.h"
#include "Widgets/CodeBox.h"
#include "Widgets/CircularStatusBar.h"
#include "Dialogs/NorvaneDialog.h"
#include "Dialogs/OkCancelDialog.h"
#include "Widgets/Button.h"
#include "Widgets/EditableButton.h"
#include "Widgets/Modulation/ModulationDragSource.h"
#include "Widgets/Modulation/ModulationDragTarget.h"
#include "Widgets/ButtonControlled.h"
#include "Widgets/Buttons/IButton.h"
#include "Widgets/CpuMeter.h"
#include "Widgets/CustomShapedComponent.h"
#include "Widgets/DoubleSlider.h"
#include "Widgets/Envelopes/ParamDataFunctionEditor.h"
#include "Widgets/GLAnimatedImage.h"
#include "Widgets/Joystick.h"
#include "Widgets/HoverableSlider.h"
#include "Widgets/Led.h"
#include "Widgets/Sequencers/FreePianoRollRangeDisplay.h"
#include "Widgets/Sequencers/VelocityViewer.h"
#include "Widgets/Sliders/FeatureSets.h"
#include "Widgets/Sliders/OpenGLSlider.h"
#include "Widgets/Sliders/SliderComposer.h"
#include "Widgets/Sliders/views/SoftBar.h"
#include "Widgets/Sliders/views/SoftKnob.h"
#include "Widgets/ListsMeters/FileNavigator.h"
#include "Widgets/ListsMeters/LoggerOutputView.h"
#include "Widgets/ListsMeters/ParamTextDisplay.h"
#include "Widgets/ListsMeters/SCList.h"
#include "Widgets/ListsMeters/VuMeter.h"
#include "Widgets/ListsMeters/VuMeterReadouts.h"
#include "Widgets/ListsMeters/VuMeterViews.h"
#include "Widgets/ListsMeters/WebBrowser.h"
#include "Widgets/Visualizers/SyncedTimeRuler.h"
#include "Widgets/Visualizers/TimeRuler.h"
#include "Widgets/Visualizers/WaveformDisplay.h"
#include "Widgets/Visualizers/ZoomRuler.h"
#include "Widgets/NTopLevelComponent.h"
#include "Widgets/NWindow.h"
#include "Widgets/ProgressBar.h"
#include "Widgets/Screens/CombFilterScreen.h"
#include "Widgets/Screens/DravelFilterScreen.h"
#include "Widgets/Screens/FormantFilterScreen.h"
#include "Widgets/Screens/MultiModeBiquadScreen.h"
#include "Widgets/Screens/PhaserFilterScreen.h"
#include "Widgets/Screens/TarselFilterScreen.h"
#include "Widgets/Screens/SurgeonFilterScreen.h"
#include "Widgets/Screens/TessanFilterScreen.h"
#include "Widgets/Screens/ClusterFilterScreen.h"
#include "Widgets/Screens/DistortionScreen.h"
#include "Widgets/Screens/ReverbScreen.h"
#include "Widgets/Screens/GrainShapeScreen.h"
#include "Widgets/Screens/TranceGateShapeScreen.h"
#include "Widgets/Screens/DispersionPanel.h"
#include "Widgets/Screens/EQSpectrum.h"
#include "Widgets/Screens/LoFiFilterScreen.h"
#include "Widgets/Screens/MultiBandEQ.h"
#include "Widgets/Screens/ParamEQ.h"
#include "Widgets/Screens/LfoShapeScreen.h"
#include "Widgets/Screens/TarselLfoScreen.h"
#include "Widgets/StatusBar.h"
#include "Widgets/OpenGLRenderedSmartComponent.h"
#include "Widgets/Glower.h"
#include "Widgets/Shadower.h"
#include "Widgets/Slider.h"
#include "Widgets/TextBox.h"
#include "Widgets/TextLayout.h"
#include "Widgets/ResizableCornerComponent.h"
#include "Widgets/ScaleCornerComponent.h"
#include "Widgets/WindowResizerButton.h"
#include "Widgets/WindowResizerButtonControlled.h"
#include "Widgets/CopyIcon.h"
#include "Widgets/CablesKeyboards/CableInput.h"
#include "Widgets/General/Cursor.h"
#include "Widgets/General/FileDropTarget.h"
#include "Widgets/General/GraduationComponent.h"
#include "Widgets/General/LiveClock.h"
#include "Widgets/General/MatrixLine.h"
#include "Widgets/Tutorials/TutoFocusComponent.h"
#include "Widgets/Tutorials/TutoListComponent.h"
#include "Widgets/Tutorials/TutoTextDisplay.h"
#include "Authoring/TutorialEditor/TutoZoneSelection.h"
#include "PresetBrowser/Views/ActiveFiltersComponent.h"
#include "PresetBrowser/Views/BrowserToolbarPreset.h"
#include "PresetBrowser/Views/PlaylistComponent.h"
#include "PresetBrowser/Views/PlaylistLivePanel.h"
#include "PresetBrowser/Views/NewPlaylistButton.h"
#include "PresetBrowser/Views/PlaylistLiveComponent.h"
#include "PresetBrowser/Views/PlaylistsMenu.h"
#include "PresetBrowser/Views/SimpleBrowserToolbarPreset.h"
#include "PresetBrowser/Views/PresetInfoViewer.h"
#include "PresetBrowser/Views/SmartFilledBankImage.h"
#include "PresetBrowser/Views/SmartFilledBankList.h"
#include "PresetBrowser/Views/SimpleFilledComponent.h"
#include "PresetBrowser/Views/SmartFilledIcon.h"
#include "PresetBrowser/Views/SmartFilledTypes.h"
#include "PresetBrowser/Views/SmartFilledWithImage.h"
#include "PresetBrowser/Views/SmartSearchBar.h"
#include "PresetBrowser/Views/SmartSearchBarPresetBrowser.h"
#include "PresetBrowser/Views/TagsListComponent.h"
#include "PresetBrowser/Views/DropPresetComponent.h"
#include "PresetBrowser/Views/EditableSmartFilledComponent.h"

#include <gtest/gtest.h>

#include "PresetBrowser/Views/MultiColumn/MCBBrowserItem.h"
#include "PresetBrowser/Views/MultiColumn/MCBBrowserListContainer.h"
#include "PresetBrowser/Views/MultiColumn/MCBDispatcher.h"
#include "PresetBrowser/Views/MultiColumn/MCBSeparator.h"

#include <algorithm>
#include <map>
#include <typeindex>

namespace {

namespace Sliders = Norvane::JuceNorvaneLib::Widgets::Sliders;

using namespace UIBuilderTest;

// Every component tag of the description language.
const std::vector<std::string> kAllTags = {
    "aboutpanel", "activefilterscomponent", "adsrenvelope", "autoscroll-label", "basiccurveeditor",
    "blurable-component", "browsablevelocityeditor", "browser_toolbar_preset", "browsercombobox", "button",
    "buttoncontrolled", "cableinput", "cablemanager", "cableoutput", "circular-bands-view", "circularbutton",
    "circularstatusbar", "codebox", "combobox", "combobox-custom", "combobox-popup", "confirmationbutton",
    "copyblockcomp", "copyicon", "cpumeter", "cursor", "curve-editor", "curve-small-view",
    "custom-shaped-component", "data_message_textbox", "destination-editor-with-matrix",
    "destination-editor-with-slots", "dialog", "discretesampleviewer", "dispersion_panel", "distortion-screen",
    "double_fader", "double_knob", "draggable_modulation_container", "draggable_slot", "draggable_slot_container",
    "dropcomponentmousegroup", "droppresetcomponent", "dynalist", "editablebutton", "editablesmartfilledcomponent",
    "effect-pedals", "eight-positions-keyboard", "env-follower-visualizer", "envelopeeditor", "envelopemixer",
    "eq_spectrum", "fader", "feedbacktracer", "file_navigator", "filedroptarget", "filterscreen_cluster",
    "filterscreen_comb", "filterscreen_dravel", "filterscreen_formant", "filterscreen_lofi",
    "filterscreen_multimode", "filterscreen_phaser", "filterscreen_surgeon", "filterscreen_tarsel", "filterscreen_tessan",
    "flex-horizontal", "flex-vertical", "freepianoroll", "freepianoroll-rangedisplay", "freevelocityroll",
    "glanimatedimage", "glower", "graduation", "grainshapescreen", "highlight_overlay", "highlightcontainer",
    "highlightmenu", "histogram", "hoverable_knob", "ibutton", "icon-button", "icon-buttoncontrolled",
    "imagevumeter", "joystick", "joystick-path", "keyboard", "keyboardselector", "knob", "label", "led",
    "lfoscreen", "lfoscreen_tarsel", "liveclock", "liveplaylistcomponent", "liveplaylistpanel", "localpresetcombobrowser",
    "localpresetcombobrowser_controlled", "logger_output", "loopablemultisegment", "matrixhighlight", "matrixline",
    "MCBBrowserlistcontainer", "MCBBrowsertextitem", "MCBDispatcher", "MCBFileBrowser", "MCBItemseparator",
    "MCBToolbarPresetBrowser", "message-popup", "midiassignmentresultlist", "midiassignmentresultlistheader",
    "rido_file_browser", "modbutton", "modulation-curve", "modulation-drag-target", "modulation_drag_dest",
    "modulation_drag_source", "modulation_drag_source_display", "modulemanager", "msegpresetbrowser", "multibandeq",
    "multisegment", "newplaylistbutton", "newsamplebanklist", "newsamplebrowser", "newsamplelist",
    "notecurveeditor", "okcanceldialog", "opengl-smartcomponent", "opengl_knob", "opengl_oscilloscope",
    "oscilloscope", "param-eq", "param-label", "paramdata-functioneditor", "paramtext", "partialselector",
    "pianoroll", "pianoruler", "playlistcomponent", "playlistsmenu", "preset-save-popup", "preset-viewer",
    "presetbrowser", "presetbrowserresultlist", "presetbrowserresultlistheader", "presetloader",
    "presetmultiloader", "progressbar", "progressbar-popup", "rangeselector", "regen-drawing_loopablemultisegment",
    "regen-drawing_multisegment", "resizablecornercomponent", "reverb-screen", "rhythmic-pattern-editor", "ribbon",
    "sample-missing-popup", "samplebanklist", "samplebrowser", "samplefolderexplorer", "samplelist", "sampleloader",
    "samplemarker", "sampleviewer", "samplewaveformviewer", "scalecornercomponent", "scales", "sclist",
    "search-result-dialog", "shadower", "slider", "simple_browser_toolbar_preset", "simplefilledcomponent", "smartcomponent",
    "smartcomponentmousegroup", "smartcomponentover", "smartfilledbankimage", "smartfilledbanklist",
    "smartfilledcomponent", "smartfilledicon", "smartfilledtypes", "smartfilledwithimage", "smartsearchbar",
    "smartsearchbarpresetbrowser", "soft-keyboard", "softbar", "softknob", "softvumeter", "source-editor-with-matrix",
    "source-editor-with-slots", "spectrum", "spinner", "stackable_cableinput", "stackable_cableoutput", "statusbar",
    "step-sequencer", "stomp-cable", "stomps", "streamfeedbacktracer", "syncedtimeruler", "tagslistcomponent",
    "text-input-popup", "text-layout", "textbox", "timeruler", "toolbar_midiconfig", "toplevel",
    "trance-gate-sequencer-editor", "trancegateshapescreen", "tuto-list", "tuto_focus_component",
    "tuto_text_display", "tuto_title", "tuto_zones_selection", "undosystemdisplay", "undosystemdisplaylist",
    "varlo-wavedrawer", "velocitycurveeditor", "velocityroll", "velocityviewer", "vocalfilter", "voicemodulator",
    "vumeter", "vumeterclip", "vumeterpeak", "waveformdisplay", "webbrowser", "window", "windowresizerbutton",
    "windowresizerbuttoncontrolled", "xypad", "xyparameterpin", "zoomablecomponent", "zoomableheader", "zoomruler",
};

// The tags this program builds, with the class each must build.
const std::map<std::string, std::type_index> kBuilt = {
    {"freepianoroll-rangedisplay", typeid(Norvane::JuceNorvaneLib::Widgets::FreePianoRollRangeDisplay)},
    {"velocityviewer", typeid(Norvane::JuceNorvaneLib::Widgets::VelocityViewer)},
    {"basiccurveeditor", typeid(Norvane::JuceNorvaneLib::Widgets::BasicCurveEditor)},
    {"browsablevelocityeditor", typeid(Norvane::JuceNorvaneLib::Widgets::BrowsableVelocityEditor)},
    {"draggable_modulation_container", typeid(Norvane::JuceNorvaneLib::Widgets::DraggableModulationContainer)},
    {"modulation_drag_source_display", typeid(Norvane::JuceNorvaneLib::Widgets::ModulationDragSourceDisplay)},
    {"modulation-drag-target", typeid(Norvane::JuceNorvaneLib::Widgets::ModulationDragTargetButton)},
    {"MCBBrowserlistcontainer", typeid(Norvane::JuceNorvaneLib::Browser::MultiColumn::MCBBrowserListContainer)},
    {"MCBBrowsertextitem", typeid(Norvane::JuceNorvaneLib::Browser::MultiColumn::MCBBrowserItem)},
    {"MCBDispatcher", typeid(Norvane::JuceNorvaneLib::Browser::MultiColumn::MCBDispatcher)},
    {"MCBItemseparator", typeid(Norvane::JuceNorvaneLib::Browser::MultiColumn::MCBSeparator)},
    {"presetloader", typeid(Norvane::JuceNorvaneLib::Browser::Views::Pickers::PresetLoaderComponent)},
    {"rido_file_browser", typeid(Norvane::JuceNorvaneLib::Browser::Views::Pickers::RidoFileBrowser)},
    {"paramdata-functioneditor", typeid(Norvane::JuceNorvaneLib::Widgets::ParamDataFunctionEditor)},
    {"activefilterscomponent", typeid(Norvane::JuceNorvaneLib::Browser::Views::ActiveFiltersComponent)},
    {"browser_toolbar_preset", typeid(Norvane::JuceNorvaneLib::Browser::Views::BrowserToolbarPreset)},
    {"simple_browser_toolbar_preset", typeid(Norvane::JuceNorvaneLib::Browser::Views::SimpleBrowserToolbarPreset)},
    {"newplaylistbutton", typeid(Norvane::JuceNorvaneLib::Browser::Views::NewPlaylistButton)},
    {"preset-viewer", typeid(Norvane::JuceNorvaneLib::Browser::Views::PresetInfoViewer)},
    {"droppresetcomponent", typeid(Norvane::JuceNorvaneLib::Browser::Views::DropPresetComponent)},
    {"editablesmartfilledcomponent", typeid(Norvane::JuceNorvaneLib::Browser::Views::EditableSmartFilledComponent)},
    {"smartsearchbarpresetbrowser", typeid(Norvane::JuceNorvaneLib::Browser::Views::SmartSearchBarPresetBrowser)},
    {"smartsearchbar", typeid(Norvane::JuceNorvaneLib::Browser::Views::SmartSearchBar)},
    {"smartfilledbankimage", typeid(Norvane::JuceNorvaneLib::Browser::Views::SmartFilledBankImage)},
    {"smartfilledbanklist", typeid(Norvane::JuceNorvaneLib::Browser::Views::SmartFilledBankList)},
    {"simplefilledcomponent", typeid(Norvane::JuceNorvaneLib::Browser::Views::SimpleFilledComponent)},
    {"smartfilledicon", typeid(Norvane::JuceNorvaneLib::Browser::Views::SmartFilledIcon)},
    {"smartfilledwithimage", typeid(Norvane::JuceNorvaneLib::Browser::Views::SmartFilledWithImage)},
    {"smartfilledtypes", typeid(Norvane::JuceNorvaneLib::Browser::Views::SmartFilledTypes)},
    {"liveplaylistpanel", typeid(Norvane::JuceNorvaneLib::Browser::Views::PlaylistLivePanel)},
    {"liveplaylistcomponent", typeid(Norvane::JuceNorvaneLib::Browser::Views::PlaylistLiveComponent)},
    {"copyicon", typeid(Norvane::JuceNorvaneLib::Widgets::CopyIcon)},
    {"cursor", typeid(Norvane::JuceNorvaneLib::Widgets::Cursor)},
    {"filedroptarget", typeid(Norvane::JuceNorvaneLib::Widgets::FileDropTarget)},
    {"graduation", typeid(Norvane::JuceNorvaneLib::Widgets::GraduationComponent)},
    {"liveclock", typeid(Norvane::JuceNorvaneLib::Widgets::LiveClock)},
    {"matrixline", typeid(Norvane::JuceNorvaneLib::Widgets::MatrixLine)},
    {"label", typeid(SmartComponent)},
    {"smartcomponent", typeid(SmartComponent)},
    {"tuto_title", typeid(SmartComponent)},
    {"tuto-list", typeid(Norvane::JuceNorvaneLib::Widgets::Tutorials::TutoListComponent)},
    {"tuto_focus_component", typeid(Norvane::JuceNorvaneLib::Widgets::Tutorials::TutoFocusComponent)},
    {"tuto_text_display", typeid(Norvane::JuceNorvaneLib::Widgets::Tutorials::TutoTextDisplay)},
    {"tuto_zones_selection", typeid(Norvane::JuceNorvaneLib::TutoEditor::TutoZoneSelection)},
    {"smartcomponentover", typeid(SmartComponentOver)},
    {"smartcomponentmousegroup", typeid(SmartComponentMouseGroup)},
    {"dropcomponentmousegroup", typeid(DropComponentMouseGroup)},
    {"cpumeter", typeid(Norvane::JuceNorvaneLib::Widgets::CpuMeter)},
    {"text-layout", typeid(Norvane::JuceNorvaneLib::Widgets::TextLayout)},
    {"aboutpanel", typeid(Norvane::JuceNorvaneLib::Widgets::AboutPanel)},
    {"shadower", typeid(Norvane::JuceNorvaneLib::Widgets::Shadower)},
    {"glower", typeid(Norvane::JuceNorvaneLib::Widgets::Glower)},
    {"led", typeid(Norvane::JuceNorvaneLib::Widgets::Led)},
    {"custom-shaped-component", typeid(Norvane::JuceNorvaneLib::Widgets::CustomShapedComponent)},
    {"opengl-smartcomponent", typeid(Norvane::JuceNorvaneLib::Widgets::OpenGLRenderedSmartComponent)},
    {"opengl_knob", typeid(Norvane::JuceNorvaneLib::Widgets::Sliders::OpenGLSlider)},
    {"blurable-component", typeid(Norvane::JuceNorvaneLib::Widgets::BlurableComponent)},
    {"glanimatedimage", typeid(Norvane::JuceNorvaneLib::Widgets::GLAnimatedImage)},
    {"joystick", typeid(Norvane::JuceNorvaneLib::Widgets::Joystick)},
    {"cableinput", typeid(Norvane::JuceNorvaneLib::Widgets::CableInput)},
    {"stackable_cableinput", typeid(Norvane::JuceNorvaneLib::Widgets::StackableCableInput)},
    {"autoscroll-label", typeid(Norvane::JuceNorvaneLib::Widgets::AutoScrollLabel)},
    {"logger_output", typeid(Norvane::JuceNorvaneLib::Widgets::LoggerOutputView)},
    {"paramtext", typeid(Norvane::JuceNorvaneLib::Widgets::ParamTextDisplay)},
    {"waveformdisplay", typeid(Norvane::JuceNorvaneLib::Widgets::WaveformDisplay)},
    {"zoomruler", typeid(Norvane::JuceNorvaneLib::Widgets::ZoomRuler)},
    {"timeruler", typeid(Norvane::JuceNorvaneLib::Widgets::TimeRuler)},
    {"syncedtimeruler", typeid(Norvane::JuceNorvaneLib::Widgets::SyncedTimeRuler)},
    {"webbrowser", typeid(Norvane::JuceNorvaneLib::Widgets::WebBrowser)},
    {"softvumeter", typeid(Norvane::JuceNorvaneLib::Widgets::SoftVuMeter)},
    {"imagevumeter", typeid(Norvane::JuceNorvaneLib::Widgets::ImageVuMeter)},
    {"vumeter", typeid(Norvane::JuceNorvaneLib::Widgets::VuMeter)},
    {"vumeterpeak", typeid(Norvane::JuceNorvaneLib::Widgets::VuMeterPeakDisplay)},
    {"sclist", typeid(Norvane::JuceNorvaneLib::Widgets::SCList)},
    {"file_navigator", typeid(Norvane::JuceNorvaneLib::Widgets::FileNavigator)},
    {"filterscreen_multimode", typeid(Norvane::JuceNorvaneLib::Widgets::MultiModeBiquadScreen)},
    {"filterscreen_comb", typeid(Norvane::JuceNorvaneLib::Widgets::CombFilterScreen)},
    {"filterscreen_dravel", typeid(Norvane::JuceNorvaneLib::Widgets::DravelFilterScreen)},
    {"filterscreen_formant", typeid(Norvane::JuceNorvaneLib::Widgets::FormantFilterScreen)},
    {"filterscreen_phaser", typeid(Norvane::JuceNorvaneLib::Widgets::PhaserFilterScreen)},
    {"filterscreen_tarsel", typeid(Norvane::JuceNorvaneLib::Widgets::TarselFilterScreen)},
    {"filterscreen_surgeon", typeid(Norvane::JuceNorvaneLib::Widgets::SurgeonFilterScreen)},
    {"filterscreen_tessan", typeid(Norvane::JuceNorvaneLib::Widgets::TessanFilterScreen)},
    {"filterscreen_cluster", typeid(Norvane::JuceNorvaneLib::Widgets::ClusterFilterScreen)},
    {"distortion-screen", typeid(Norvane::JuceNorvaneLib::Widgets::DistortionScreen)},
    {"reverb-screen", typeid(Norvane::JuceNorvaneLib::Widgets::ReverbScreen)},
    {"grainshapescreen", typeid(Norvane::JuceNorvaneLib::Widgets::GrainShapeScreen)},
    {"trancegateshapescreen", typeid(Norvane::JuceNorvaneLib::Widgets::TranceGateShapeScreen)},
    {"param-eq", typeid(Norvane::JuceNorvaneLib::Widgets::ParamEQ)},
    {"eq_spectrum", typeid(Norvane::JuceNorvaneLib::Widgets::EQSpectrum)},
    {"filterscreen_lofi", typeid(Norvane::JuceNorvaneLib::Widgets::LoFiFilterScreen)},
    {"multibandeq", typeid(Norvane::JuceNorvaneLib::Widgets::MultiBandEQ)},
    {"dispersion_panel", typeid(Norvane::JuceNorvaneLib::Widgets::DispersionPanel)},
    {"lfoscreen", typeid(Norvane::JuceNorvaneLib::Widgets::LfoShapeScreen)},
    {"lfoscreen_tarsel", typeid(Norvane::JuceNorvaneLib::Widgets::TarselLfoScreen)},
    {"flex-horizontal", typeid(Flex)},
    {"flex-vertical", typeid(Flex)},
    {"knob", typeid(Norvane::JuceNorvaneLib::Widgets::Slider)},
    {"slider", typeid(Sliders::SliderComposer<Sliders::ISlider, Sliders::NoFeature, Sliders::WithNoFeature>)},
    {"softbar", typeid(Sliders::SliderComposer<Sliders::SoftBar, Sliders::NoFeature, Sliders::WithNoFeature>)},
    {"softknob", typeid(Sliders::SliderComposer<Sliders::SoftKnob, Sliders::NoFeature, Sliders::WithNoFeature>)},
    {"fader", typeid(Norvane::JuceNorvaneLib::Widgets::Slider)},
    {"double_knob", typeid(Norvane::JuceNorvaneLib::Widgets::DoubleSlider)},
    {"double_fader", typeid(Norvane::JuceNorvaneLib::Widgets::DoubleSlider)},
    {"hoverable_knob", typeid(Norvane::JuceNorvaneLib::Widgets::HoverableSlider)},
    {"textbox", typeid(Norvane::JuceNorvaneLib::Widgets::TextBox)},
    {"data_message_textbox", typeid(Norvane::JuceNorvaneLib::Widgets::TextBox)},
    {"codebox", typeid(Norvane::JuceNorvaneLib::Widgets::CodeBox)},
    {"button", typeid(Norvane::JuceNorvaneLib::Widgets::Button)},
    {"editablebutton", typeid(Norvane::JuceNorvaneLib::Widgets::EditableButton)},
    {"icon-button", typeid(Norvane::JuceNorvaneLib::Widgets::Button)},
    {"buttoncontrolled", typeid(Norvane::JuceNorvaneLib::Widgets::ButtonControlled)},
    {"ibutton", typeid(Norvane::JuceNorvaneLib::Widgets::Buttons::IButton)},
    {"icon-buttoncontrolled", typeid(Norvane::JuceNorvaneLib::Widgets::ButtonControlled)},
    {"toplevel", typeid(Norvane::JuceNorvaneLib::Widgets::NTopLevelComponent)},
    {"window", typeid(Norvane::JuceNorvaneLib::Widgets::NWindow)},
    {"statusbar", typeid(Norvane::JuceNorvaneLib::Widgets::StatusBar)},
    {"progressbar", typeid(Norvane::JuceNorvaneLib::Widgets::ProgressBar)},
    {"circularstatusbar", typeid(Norvane::JuceNorvaneLib::Widgets::CircularStatusBar)},
    {"dialog", typeid(Norvane::JuceNorvaneLib::Dialogs::NorvaneDialog)},
    {"okcanceldialog", typeid(Norvane::JuceNorvaneLib::Dialogs::OkCancelDialog)},
    {"scalecornercomponent", typeid(Norvane::JuceNorvaneLib::Widgets::ScaleCornerComponent)},
    {"resizablecornercomponent", typeid(Norvane::JuceNorvaneLib::Widgets::ResizableCornerComponent)},
    {"windowresizerbutton", typeid(Norvane::JuceNorvaneLib::Widgets::WindowResizerButton)},
    {"windowresizerbuttoncontrolled", typeid(Norvane::JuceNorvaneLib::Widgets::WindowResizerButtonControlled)},
};

// What a built tag needs beyond a title: a wrapper wraps one child (a glow also needs its look), an
// outline has its points (which are no components).
const std::map<std::string, std::string> kAttributes = {
    {"glower", " glow-thickness=\"0.1\" glow-color=\"ff00ff00\""},
    {"hoverable_knob", " image=\"hk_2.nstr\" hover-image=\"hk_2.nstr\""},
    {"window", " window-title=\"W\""},
    {"circularstatusbar", " radius=\"4\" thickness=\"1\""},
    {"dialog", " window-title=\"W\""},
    {"okcanceldialog", " window-title=\"W\""},
    {"timeruler", " max_time=\"10\" ruler_height=\"10\""},
    {"syncedtimeruler", " ruler_height=\"10\" length=\"64\" resolution=\"16\""},
    // Every filter list needs its items' height; the unbound one is left without it, refused below.
    {"activefilterscomponent", " item-h=\"24\""},
    {"editablesmartfilledcomponent", " item-h=\"24\""},
    {"smartfilledbankimage", " item-h=\"24\""},
    {"smartfilledbanklist", " item-h=\"24\""},
    {"smartfilledcomponent", " item-h=\"24\""},
    {"smartfilledicon", " item-h=\"24\""},
    {"smartfilledtypes", " item-h=\"24\""},
    {"smartfilledwithimage", " item-h=\"24\""},
};
// The children a preset toolbar cannot be built without.
const std::string kToolbarButtons = "<label title=\"Toolbar_Preset_Name\"/><button title=\"Toolbar_Preset_Previous\"/>"
                                    "<button title=\"Toolbar_Preset_Next\"/><button title=\"Toolbar_Preset_Favorite\"/>"
                                    "<button title=\"Toolbar_Settings_Button\"/>";
// Content placed between the opening and closing tag; a tag without an entry here becomes a
// self-closed element. The map copies kToolbarButtons while it is being initialised, so that
// string must stay defined above it: objects at namespace scope in one source file are constructed
// in the order they are written. If a tag is entered twice, the map keeps the first entry and
// drops the second without a message.
const std::map<std::string, std::string> kContent = {
    {"browser_toolbar_preset", kToolbarButtons},
    {"simple_browser_toolbar_preset", kToolbarButtons},
    {"shadower", "<smartcomponent title=\"inner\"/>"},
    {"glower", "<smartcomponent title=\"inner\"/>"},
    {"joystick", "<multiple_params param=\"1\"/><multiple_params param=\"2\"/>"},
    {"custom-shaped-component", "<point x=\"0\" y=\"0\"/><point x=\"9\" y=\"0\"/><point x=\"0\" y=\"9\"/>"},
};

// Puts together the smallest element text for a tag from two optional pieces, the extra attributes
// and the inner content. For glower both exist, so the result has the title, the two glow
// attributes, one inner smartcomponent and a closing tag. For led neither exists, and the result
// is a self-closed element with just its title. The tag is pasted in as it stands, so it has to be
// a valid XML element name.
std::string ElementOf(const std::string& tag)
{
    // Looked up with find and not with the index operator: the map is const, and a tag without
    // extra attributes is the ordinary case, not an error.
    const auto attributes = kAttributes.find(tag);
    // The title is the same "t" for each tag, because the test later finds the component by that
    // title and many expected refusals quote it. The attribute texts start with a space of their
    // own, so they can follow the closing quote of the title directly; an entry without that space
    // would run into the title and spoil the XML. The angle bracket is left open here, since the
    // two returns below end the element differently.
    const std::string open = "<" + tag + " title=\"t\"" + (attributes == kAttributes.end() ? "" : attributes->second);
    const auto content = kContent.find(tag);
    // Without content the element is closed in place. This also covers tags that have extra
    // attributes but no children, such as dialog or timeruler.
    if (content == kContent.end())
        return open + "/>";
    // The closing name is taken from the same argument as the opening one, so the two match in
    // case as XML requires, which matters for mixed-case tags such as MCBDispatcher.
    return open + ">" + content->second + "</" + tag + ">";
}

// Tags whose widget exists but cannot be built without a parameter of the right kind, a preset
// manager or a popup title (this builder and element have none), with the start of the refusal.
const std::map<std::string, std::string> kNeedParameter = {
    {"localpresetcombobrowser", "Local Preset Combo Browser : no manager linked."},
    {"localpresetcombobrowser_controlled", "An IViewControlled does not have its IParameterController"},
    {"msegpresetbrowser", "Mseg Preset Browser : No left scroll button defined"},
    {"presetmultiloader", "PresetMultiLoaderComponent t : the preset manager has no parts"},
    {"browsercombobox", "The preset Browser Controller hasn't been created yet"},
    // The save dialog a preset toolbar requires picks its type in a browser combobox, which needs
    // the preset manager; the toolbars' own classes are built over one in their own tests.
    {"browser_toolbar_preset", "The preset Browser Controller hasn't been created yet"},
    {"simple_browser_toolbar_preset", "The preset Browser Controller hasn't been created yet"},
    {"search-result-dialog", "The preset Browser Controller hasn't been created yet"},
    // The search bar requires its suggestions dialog, which needs the preset manager (above); the
    // bar's class is built beside one in its own tests.
    {"smartsearchbarpresetbrowser", "Mandatory component SearchResultDialog not found."},
    {"playlistcomponent", "The preset Browser Controller hasn't been created yet"},
    {"tagslistcomponent", "The preset Browser Controller hasn't been created yet"},
    {"playlistsmenu", "The preset Browser Controller hasn't been created yet"},
    {"newplaylistbutton", "The preset Browser Controller hasn't been created yet"},
    {"liveplaylistpanel", "The preset Browser Controller hasn't been created yet"},
    {"presetbrowser", "Failed to load mandatory component PRL Body"},
    {"presetbrowserresultlist", "[PresetBrowserResultList] t: Attribute (title-color) required not defined"},
    {"preset-save-popup", "Missing mandatory components in PresetSavePopup"},
    {"smartfilledcomponent", "[SmartFilledComponent] t: unknown filter"},
    {"simplefilledcomponent", "t: Attribute (item-h) required not defined"},
    {"circularbutton", "[CircularButton] You should not skip as many values"},
    {"combobox", "An IViewControlled does not have its IParameterController"},
    {"combobox-custom", "Attribute (custom-comp) required not defined"},
    {"message-popup", "Popup title must have the format"},
    {"text-input-popup", "Popup title must have the format"},
    {"progressbar-popup", "Popup title must have the format"},
    {"combobox-popup", "Popup title must have the format"},
    {"step-sequencer", "[StepSequencer] Missing attribute max-step"},
    {"distortion-screen", "t: a distortion screen needs its drive parameter"},
    {"reverb-screen", "t: a reverb screen needs its size and opacity parameters"},
    {"param-eq", "t: a parametric equaliser needs 18 parameters (five bands), it has 0"},
    {"eq_spectrum", "Attribute (nb-spectrum-streams) required not defined"},
    {"filterscreen_lofi", "audio-input param not defined"},
    {"dispersion_panel", "Attribute (nb-voices) required not defined"},
    {"freepianoroll", "IViewControlled: does not have a IParameterController at index 2"},
    {"pianoruler", "Mandatory component  not found."},
    {"freevelocityroll", "IViewControlled: does not have a IParameterController at index 0"},
    {"rhythmic-pattern-editor", "t: Missing required parameter ."},
    {"trance-gate-sequencer-editor", "t: Missing required parameter ."},
    {"histogram", "Histogram: The number of bars is different from the number of parameters"},
    {"pianoroll", "Piano Roll : unable to find mandatory parameter(s)"},
    {"velocityroll", "Velocity Roll : unable to find mandatory parameter"},
    {"scales", "t: Missing required parameter ."},
    {"sample-missing-popup", "sample-missing-popup must have title="},
    {"undosystemdisplay", "[UndoSystemDisplay] t: this interface has no undo system to show"},
    {"undosystemdisplaylist", "[UndoSystemDisplayList] t: this interface has no undo system to show"},
    {"midiassignmentresultlist", "[MidiAssignmentResultList] t: this interface has no MIDI learn"},
    {"midiassignmentresultlistheader", "Attribute (title-color) required not defined"},
    {"presetbrowserresultlistheader", "Attribute (title-color) required not defined"},
    {"toolbar_midiconfig", "[NorvaneToolbarMidiConfig] t: this interface has no MIDI learn"},
    {"confirmationbutton", "Mandatory component MessagePopup not found."},
    {"MCBFileBrowser", "Mandatory attribute root-folder not found for component : t"},
    {"MCBToolbarPresetBrowser", "Mandatory component MessagePopup not found."},
    {"newsamplebanklist", "Mandatory component MessagePopup not found."},
    {"newsamplelist", "Mandatory component MessagePopup not found."},
    {"samplefolderexplorer", "Mandatory component MessagePopup not found."},
    {"newsamplebrowser", "Attribute (default-bank) required not defined"},
    {"samplebanklist", "Mandatory component MessagePopup not found."},
    {"samplelist", "Mandatory component MessagePopup not found."},
    {"samplebrowser", "Attribute (default-bank) required not defined"},
    {"copyblockcomp", "Attribute (index) required not defined"},
    {"draggable_slot", "t: Attribute (slot-index) required not defined"},
    {"draggable_slot_container", "DraggableSlotContainer: missing mandatory parameter (processing order)."},
    {"env-follower-visualizer", "t: no parameter for audio-in"},
    {"opengl_oscilloscope", "t: an oscilloscope needs a stream parameter and a frequency parameter"},
    {"oscilloscope", "t: an oscilloscope needs a stream parameter and a frequency parameter"},
    {"samplewaveformviewer", "t: a waveform viewer needs its path parameter"},
    {"samplemarker", "Missing parameters for component 't'"},
    {"sampleloader", "[SAMPLE LOADER] Unable to find samples manager"},
    {"varlo-wavedrawer", "Attribute (image) required not defined"},
    {"spectrum", "t: Stream parameter ID is mandatory."},
    {"streamfeedbacktracer", "t: You must specify at least one stream"},
    {"voicemodulator", "t: a voice indicator needs its parameters"},
    {"feedbacktracer", "t: a feedback tracer needs the data parameter it shows"},
    {"sampleviewer", "t : a sample view needs a \"memory-index\""},
    {"discretesampleviewer", "t : a sample view needs a \"memory-index\""},
    {"circular-bands-view", "t: You must have at least 4 bands"},
    {"matrixhighlight", "matrixhighlight t: columns must be 2 or more"},
    {"modbutton", "ModulableButton need a param for the on/off value and a param for the modulation."},
    {"param-label", "Attribute (min-val) required not defined"},
    {"spinner", "Attribute (period) required not defined"},
    {"vumeterclip", "t: Missing required parameter Peak."},
    {"zoomablecomponent", "t: Attribute (attached_comp) required not defined"},
    {"dynalist", "t: Attribute (template-comp) required not defined"},
    {"highlight_overlay", "highlight_overlay: must be named Highlight Overlay"},
    {"highlightcontainer", "t: Missing required parameter highlight-on."},
    {"highlightmenu", "t: Attribute (button) required not defined"},
    {"partialselector", "t: Missing required parameter (current partial)."},
    {"zoomableheader", "t : A zoomable header must have fixed-edge attribute."},
    {"cableoutput", "t: Attribute (out-target) required not defined"},
    {"stackable_cableoutput", "t: Attribute (out-target) required not defined"},
    {"cablemanager", "t: Attribute (nb-inputs) required not defined"},
    {"soft-keyboard", "t: Attribute (nb-keys) required not defined"},
    {"keyboard", "t: Attribute (img-path) required not defined"},
    {"eight-positions-keyboard", "t: Attribute (img-path) required not defined"},
    {"keyboardselector", "t: Attribute (nb-keys) required not defined"},
    {"modulemanager", "Module Manager - This component must contain at least two modules"},
    {"rangeselector", "Attribute (param-id-start) required not defined"},
    {"stomps", "t: Attribute (nb-effects) required not defined"},
    {"effect-pedals", "t: Attribute (nb-slots) required not defined"},
    {"stomp-cable", "t: Attribute (from-slot) required not defined"},
    {"adsrenvelope", "t: Missing required parameter ."},
    {"envelopeeditor", "t: param must name 11 roles"},
    {"xypad", "XYPad t: needs to have at least X and Y params."},
    {"xyparameterpin", "XYParameterPin t: needs an X and a Y parameter."},
    {"joystick-path", "JoystickPath t: nb-points must be at least 1"},
    {"curve-small-view", "Not curve param id for curve-small-view t"},
    {"curve-editor", "Not curve param id for curve-small-view t"},
    {"ribbon", "Attribute (image) required not defined"},
    {"velocitycurveeditor", "Velocity curve editor - Wrong number of curve parameters"},
    {"notecurveeditor", "Note curve editor - Wrong number of parameters"},
    {"modulation-curve", "t: a modulation curve needs four parameters"},
    {"vocalfilter", "t: a vocal filter needs an X and a Y parameter"},
    {"envelopemixer", "EnvelopeMixer::Create : unable to find parameter attached to X0"},
    {"multisegment", "t: Attribute (segment-color) required not defined"},
    {"loopablemultisegment", "t: Attribute (segment-color) required not defined"},
    {"regen-drawing_multisegment", "t: Attribute (segment-color) required not defined"},
    {"regen-drawing_loopablemultisegment", "t: Attribute (segment-color) required not defined"},
    {"source-editor-with-slots", "Attribute (nb-src) required not defined"},
    {"source-editor-with-matrix", "Attribute (nb-src) required not defined"},
    {"destination-editor-with-slots", "Attribute (nb-src) required not defined"},
    {"destination-editor-with-matrix", "Attribute (nb-src) required not defined"},
    {"modulation_drag_source", "Attribute (source-index) required not defined"},
    {"modulation_drag_dest", "Attribute (source-editor-name) required not defined"},
};

// GoogleTest makes a new fixture object for each test, so this constructor runs once per test,
// after BuilderFixture's own. The resources object is reached through GetInstance and is therefore
// shared, not part of the fixture: the fonts folder is added to it again for the second test, and
// nothing in this class takes it out afterwards. The folder has to be known before the first Build
// call, which is why it is added here and not in a test body.
class ComponentFactoryTest : public BuilderFixture
{
protected:
    // The icon buttons' default font is one the bundle ships.
    ComponentFactoryTest() { Norvane::Resources::GetInstance().AddNewResourcesPath(TARSEL_SHIPPED_FONTS_FOLDER); }
};

// Nothing is built here; the table is just compared with the two lists of names. The hash check in
// the middle pins down how a byte above 0x7F is treated. The byte E9 is 233 unsigned and 233 - 256
// = -23 signed, and the expected value is 5381 * 33 - 23 = 177573 - 23 = 177550. Treating the byte
// as unsigned would give 177573 + 233 = 177806, so a hash whose result followed the platform's
// default char signedness would fail on some of them.
TEST_F(ComponentFactoryTest, EveryTagIsInTheTableUnderItsHash)
{
    // Guards the list itself against a line lost or added by accident, and stops the test if the
    // count is off, since the comparison below would then mean little. A new tag needs a name in
    // kAllTags, this number raised, and an entry in kBuilt or kNeedParameter to say what building
    // it should give.
    ASSERT_EQ(kAllTags.size(), 236u);
    // With the slider views that are elements of their own as well as a "slider"'s view.
    const std::vector<std::string> sliderViews = {"curveslopeslider", "imageslider", "imagetextslider",
                                                  "slidingknob", "softimageknob", "textslider"};
    // The sizes give 236 + 6 = 242. Together with the lookups below this works in both directions:
    // the lookups show that the listed names are present, and the equal count shows that the table
    // has no further entry which the lists forgot. A tag registered in the library but not written
    // down here fails on this line, not in the loops.
    EXPECT_EQ(ComponentEntries().size(), kAllTags.size() + sliderViews.size());
    // The expectation does not stop the loop, so one run reports the full set of missing tags,
    // with the name of each in the message.
    for (const auto& tag : kAllTags)
        EXPECT_NE(FindComponentEntry(TagHash(tag)), nullptr) << tag;
    // These six are checked for presence and nothing more. They are kept out of kAllTags, so the
    // building test below does not go through them.
    for (const auto& tag : sliderViews)
        EXPECT_NE(FindComponentEntry(TagHash(tag)), nullptr) << tag;
    // A byte of 0x80 and above counts as negative.
    EXPECT_EQ(TagHash("\xE9"), 5381 * 33 - 23);
    // Tags are matched with their case: knob is in the table and Knob is not. Names such as
    // MCBFileBrowser must therefore be spelled in a description exactly as in kAllTags. An absent
    // tag yields null, which is what makes the lookups above meaningful.
    EXPECT_EQ(FindComponentEntry(TagHash("Knob")), nullptr);
}

// Each tag either builds its own class or is refused as not existing: never a stand-in.
const std::string kLiveViewsDescription =
    R"(<zoomablecomponent title="Playlist Live Viewport" attached_comp="Playlist Live Songs" x="0" y="70" w="100")"
    R"( h="50" zooming="0" show-scrollbar="0"><smartcomponent title="Playlist Live Songs" x="0" y="0" w="100" h="1"/>)"
    R"(</zoomablecomponent>)"
    R"(<smartcomponent title="Stage Choose Playlist Menu Button" x="0" y="0" w="100" h="20"/>)"
    R"(<zoomablecomponent title="Playlist Content Viewport" attached_comp="Live Playlist Component" x="0" y="20")"
    R"( w="100" h="50" zooming="0" show-scrollbar="0">)"
    R"(<liveplaylistcomponent title="Live Playlist Component" x="0" y="0" w="100" h="10"/></zoomablecomponent>)";

// One image file is prepared first, then a single loop takes each tag through the same steps: make
// the element, add its siblings, build, and judge the outcome by the first of three branches that
// applies. The judgement is on the text of the last error for a refusal and on the runtime class
// for a success. Because the loop is in one test body, a failed ASSERT ends the check for the
// remaining tags too, while a failed EXPECT lets it go on.
TEST_F(ComponentFactoryTest, EachTagBuildsItsClassOrIsRefused)
{
    // The strip a hoverable knob needs: two frames of one pixel.
    std::vector<juce::MemoryBlock> frames(2);
    // Taken by reference, because the encoded bytes must end up in the vector that is passed to
    // WriteImageStrip below; a copy would leave both frames empty.
    for (juce::MemoryBlock& frame : frames)
    {
        // Writes straight into the frame's memory block, and false means that earlier content is
        // replaced, not extended. While the stream is open the block may be larger than what was
        // written; JUCE trims it to the real length when the stream is flushed or destroyed.
        // Declaring the stream inside the loop body ends it with each round, so both blocks have
        // their exact size before the strip is made.
        juce::MemoryOutputStream png(frame, false);
        // The final true clears the image, so the frame is one fully transparent pixel with
        // defined content. What it looks like does not matter here; the frame has to be a valid
        // PNG.
        juce::PNGImageFormat().writeImageToStream(juce::Image(juce::Image::ARGB, 1, 1, true), png);
    }
    // Unlike the streams above, this one keeps its bytes in its own memory. It must therefore stay
    // alive until they have been copied into the string for the file.
    juce::MemoryOutputStream strip;
    // An empty result counts as success. The assertion is fatal because without the strip the
    // hoverable_knob element would name an image file that was not written, and its failure
    // further down would hide the real cause.
    ASSERT_TRUE(Norvane::JuceNorvaneLib::Images::WriteImageStrip(frames, strip).empty());
    // The string is made from a pointer and a length, since the strip is binary: PNG data contains
    // zero bytes, and a string made from the pointer alone would end at the first of them. The
    // file name must match the one kAttributes gives to hoverable_knob, which uses the same strip
    // for both its normal and its hover image. The file is written before the loop so that it
    // exists when that tag's turn comes.
    mFolder.Write("hk_2.nstr", std::string(static_cast<const char*>(strip.getData()), strip.getDataSize()));
    // The list drives the loop, not the two maps, so a tag that was added to the list but to
    // neither map still gets a verdict: it lands in the branch that expects an unknown node.
    for (const auto& tag : kAllTags)
    {
        // Adds the tag to the message of any failure in this round, fatal ones included. The
        // checks below are the same source lines for each tag, so the line number alone would not
        // tell which one failed. The trace ends with the loop body, so it does not leak into the
        // next round.
        SCOPED_TRACE(tag);
        // The main preset toolbar requires the save dialog beside it; the live views their songs'
        // viewport, their chooser and their live column in its scroll area.
        const bool toolbar = tag == "browser_toolbar_preset" || tag == "simple_browser_toolbar_preset";
        // Both live tags get the same surroundings, though their outcomes differ:
        // liveplaylistcomponent is expected to build, while liveplaylistpanel is listed in
        // kNeedParameter and must still be refused. The surroundings contain a
        // liveplaylistcomponent of their own inside the content viewport. It has a different title
        // from the element under test, so looking up "t" cannot return it by mistake.
        const bool live = tag == "liveplaylistpanel" || tag == "liveplaylistcomponent";
        // At most one of the two flags is true, as they compare the tag with different names; for
        // other tags the text is empty and the element stands alone. Leaving the siblings out
        // would change which refusal comes first: a toolbar would be turned down for its missing
        // save dialog and not for the preset controller that dialog needs.
        const std::string beside = toolbar ? UiTest::kSavePopupDescription : live ? kLiveViewsDescription : "";
        // The siblings follow the element in the text instead of being put inside it, so they end
        // up beside it at the same level. The result is kept, not asserted, because a failed build
        // is the right outcome for many of the tags.
        const bool built = Build(Description(ElementOf(tag) + beside));
        // Looked up before the branches because two of them use it: the second to see that the tag
        // is unknown, the third to read the class from it. It must not be dereferenced before that
        // second test has ruled out the end iterator.
        const auto expected = kBuilt.find(tag);
        // The refusal map is asked first and wins. Some tags are in both maps, for example
        // param-eq, reverb-screen and newplaylistbutton: they have a class in kBuilt, but the bare
        // element made here lacks something they require, so they are judged by the refusal.
        // Swapping the order would send these tags to the last branch, where the build is asserted
        // to succeed. Once such a tag can be built from its bare element, its line in
        // kNeedParameter has to go before the kBuilt entry takes effect.
        if (const auto refusal = kNeedParameter.find(tag); refusal != kNeedParameter.end())
        {
            // A tag that starts to build without what it needs is reported here, even if an old
            // error text would still match on the next line.
            EXPECT_FALSE(built);
            // The expected text may stand anywhere in the error, so a prefix or further detail
            // around it does no harm. For param-eq the text includes the counts, 18 needed and 0
            // given, and a change of either number shows up here. The full error is printed on
            // failure, because a different refusal usually means that another requirement is now
            // checked earlier.
            EXPECT_NE(mBuilder->GetLastError().find(refusal->second), std::string::npos) << mBuilder->GetLastError();
        }
        else if (expected == kBuilt.end())
        {
            // For a tag that neither map knows, success would mean that something was built under
            // a name nobody has assigned a class to.
            EXPECT_FALSE(built);
            // The expected message is made from the tag and the fixed title: for a tag foo it
            // would have to contain "Node not existing foo title = t". This tells an unknown tag
            // from a known one that was refused for a missing attribute or parameter, which must
            // be listed in kNeedParameter instead.
            EXPECT_NE(mBuilder->GetLastError().find("[XML] (0) Node not existing " + tag + " title = t"),
                      std::string::npos)
                << mBuilder->GetLastError();
            // An error text alone would not show that the builder left no replacement behind.
            // Nothing may be found under the element's title either.
            EXPECT_EQ(Find("t"), nullptr);
        }
        else
        {
            // Fatal, since the checks after it need a component to look at. The builder's own
            // error is printed, which is usually enough to see which attribute or child the tag
            // now asks for; it can then be supplied through kAttributes or kContent.
            ASSERT_TRUE(built) << mBuilder->GetLastError();
            // A build can report success without a component under this title, so the pointer is
            // checked separately. The next line dereferences it inside typeid, and for a null
            // pointer to a polymorphic type that throws std::bad_typeid instead of giving a
            // readable failure.
            ASSERT_NE(Find("t"), nullptr);
            // Applied to a dereferenced pointer of polymorphic type, typeid gives the class the
            // object really has, not the type Find returns. The match is exact, so a derived class
            // fails as well: label must give a plain SmartComponent, and softknob the composer
            // with precisely the listed arguments. Tags that share a class, such as knob and fader
            // or the two flex directions, are not told apart by this check. The type_index wrapper
            // is there because that is what the map stores and what can be compared with it.
            EXPECT_EQ(std::type_index(typeid(*Find("t"))), expected->second);
        }
    }
}

} // namespace
