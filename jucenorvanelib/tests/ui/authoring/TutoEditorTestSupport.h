#pragma once

// What the tour editor tests share: a built editor with the components tours name, a zone picker
// at a chosen GUI scale and a controller over both.

#include "ui/tutorials/TutorialsTestSupport.h"

#include "Authoring/TutorialEditor/TutoEditorController.h"
#include "Authoring/TutorialEditor/TutoZoneSelection.h"
#include "DeclarativeUI/Builder/UIBuilder.h"
#include "Graphics/IScaleProvider.h"
#include "Widgets/Tutorials/TutorialReader.h"
#include "xml_tools.h"

#include <memory>
#include <string>

namespace TutoEditorTest {

namespace TE = Norvane::JuceNorvaneLib::TutoEditor;
namespace Tuto = Norvane::JuceNorvaneLib::Widgets::Tutorials;

class FixedScale : public Norvane::JuceNorvaneLib::Graphics::IScaleProvider
{
public:
    explicit FixedScale(float scale) : mScale(scale) {}
    float GetHorizontalScale() const override { return mScale; }
    float mScale;
};

// A hand-written tour with what the editor does not edit itself: a parameter setting, a category,
// a tooltip, a signal to a slot other than the switches (with a value), a hidden zone, zones with and
// without a parent, odd coordinates that creep at fractional scales, and a comment.
inline std::string HandWrittenTour()
{
    return R"(<?xml version="1.0" encoding="UTF-8"?>
<rootnode>
	<!-- kept by the editor -->
	<category title="Basics"/>
	<set>
		<multiple_params param="Cutoff" title="SetToMapped:0.5"/>
	</set>
	<screen cond="next" title="One" components="KnobA">
		<body text="Turn the knob." style="body"/>
		<body path="tutorials/knob.png" style="image"/>
		<body text="Only for authors." style="tips" hide="1"/>
		<signal dest="KnobB" slot="SetValueFromString" value="3|4"/>
		<signal dest="Switch" slot="SwitchOn" value="1"/>
		<zone x="10" y="21" w="33" h="47" id="1"/>
		<zone x="7" y="9" w="11" h="13" id="" parent="Main Viewport" offset-y="5" hide="1"/>
		<tooltip id="1" text="A tip"/>
	</screen>
	<screen cond="next" title="Two">
		<body text="Second." style="tips"/>
		<zone x="101" y="203" w="305" h="9" id="2" parent="KnobB" offset-y="-3"/>
	</screen>
</rootnode>
)";
}

class EditorFixture : public TutorialsTest::TourFixture
{
protected:
    // The live editor: a "Main Viewport" area holding two knobs and a switch button, a top and a
    // bottom toolbar, the picker over everything.
    void BuildEditor(float scale)
    {
        AddParam(7, "Cutoff", 0.0f);
        ASSERT_TRUE(Build(R"(<smartcomponent title="Toolbar_Container" x="0" y="0" w="400" h="40"/>
                             <smartcomponent title="Main Viewport" x="0" y="40" w="400" h="220">
                               <smartcomponent title="KnobA" x="20" y="20" w="60" h="60"/>
                               <smartcomponent title="KnobB" x="200" y="20" w="60" h="60"/>
                               <button title="Switch" x="100" y="100" w="40" h="20" text="On"/>
                               <button title="Other" x="150" y="100" w="40" h="20" text="Off"/>
                             </smartcomponent>
                             <smartcomponent title="Toolbar_bottom_BG" x="0" y="260" w="400" h="40"/>)"))
            << LastError();
        mScale = std::make_unique<FixedScale>(scale);
        mPicker = std::make_unique<TE::TutoZoneSelection>("Zones");
        mPicker->SetScaleProvider(mScale.get());
        mPicker->setBounds(0, 0, 400, 300);
        TE::TutoEditorController::Setup setup;
        setup.zoneSelection = mPicker.get();
        setup.presets = mPresets;
        setup.shared = &mStoreBuilder->GetContext();
        setup.presetsRoot = mFolder.Path().string() + "/presets";
        setup.instrumentName = "Tarsel3";
        mController = std::make_unique<TE::TutoEditorController>(setup);
    }

    std::string WriteTourFile(const std::string& name, const std::string& text)
    {
        WriteTour(name, text);
        return (TourFolder() / name).string();
    }

    Tuto::CatalogueReading ReadCatalogue()
    {
        std::vector<Tuto::TutorialFile> files;
        Tuto::ListTutorialFiles(files, TourFolder().string());
        Tuto::CatalogueReading reading;
        Tuto::GetTutosAndParams(files, reading, mStoreBuilder->GetContext());
        return reading;
    }

    std::unique_ptr<FixedScale> mScale;
    std::unique_ptr<TE::TutoZoneSelection> mPicker;
    std::unique_ptr<TE::TutoEditorController> mController;
    // The instrument's preset manager the controller is given (none unless a test sets one).
    Norvane::JuceNorvaneLib::IPresetManager* mPresets = nullptr;
};

} // namespace TutoEditorTest
