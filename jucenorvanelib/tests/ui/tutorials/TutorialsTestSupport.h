#pragma once

// What the tour tests share: tour files written below the fixture's resources folder and a
// description with the components a tour is shown with.

#include "ui/listsmeters/ListsMetersTestSupport.h"

#include <filesystem>
#include <fstream>
#include <string>

namespace TutorialsTest {

inline std::string Tour(const std::string& body)
{
    return "<rootnode>" + body + "</rootnode>";
}

class TourFixture : public ListsMetersTest::StoreBuildFixture
{
protected:
    // The overlay's badge font is one the bundle ships; the fixture's folder stays the resources
    // folder the tours are read from (the last one added).
    TourFixture()
    {
        Norvane::Resources::GetInstance().AddNewResourcesPath(TARSEL_SHIPPED_FONTS_FOLDER);
        Norvane::Resources::GetInstance().AddNewResourcesPath(mFolder.Path().string());
    }

    std::filesystem::path TourFolder() const { return mFolder.Path() / "gui_xml" / "tutorials"; }

    void WriteTour(const std::string& relative, const std::string& text)
    {
        const auto path = TourFolder() / relative;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path) << text;
    }

    // The editor's area (a zoomable view over "Content" with two knobs), the tour's panel, text
    // box and overlay, and the tour action over parameter 1 ("Host").
    bool BuildTourGui(const std::string& extraComponents = "", const std::string& extraActions = "")
    {
        AddParam(1, "Host", 0.0f, {"Ardour", "Reaper", "Bitwig Studio"});
        AddParam(2, "Cutoff", 0.0f);
        return Build(R"(<zoomablecomponent title="Main View" attached_comp="Content" x="0" y="0" w="400" h="300">
                          <smartcomponent title="Content" x="0" y="0" w="400" h="600" check-bounds="0" bg-color="FF3060A0">
                            <smartcomponent title="KnobA" x="20" y="20" w="60" h="60" bg-color="FFE0E0E0"/>
                            <smartcomponent title="KnobB" x="200" y="20" w="60" h="60" bg-color="FFE0E0E0"/>
                          </smartcomponent>
                        </zoomablecomponent>
                        <smartcomponent title="Tutorial_Main" x="400" y="0" w="200" h="300" hide="1">
                          <zoomablecomponent title="Tuto Text Viewport" attached_comp="Tutorial_TextDisplay" x="0" y="40" w="200" h="200">
                            <tuto_text_display title="Tutorial_TextDisplay" x="0" y="0" w="200" h="10"/>
                          </zoomablecomponent>
                          <smartcomponent title="Tutorial_Title" x="0" y="0" w="200" h="40"/>
                          <smartcomponent title="tuto_TextBox" x="0" y="240" w="200" h="60">
                            <smartcomponent title="tuto_TextBox_Steps" x="0" y="0" w="60" h="20"/>
                            <button title="tuto_TextBox_Close" x="60" y="0" w="40" h="20" text="Close"/>
                            <button title="tuto_TextBox_Prev" x="100" y="0" w="40" h="20" text="Prev"/>
                            <button title="tuto_TextBox_Next" x="140" y="0" w="40" h="20" text="Next"/>
                          </smartcomponent>
                        </smartcomponent>
                        <tuto-list title="Tuto_List" x="400" y="300" w="200" h="100"/>
                        <tuto_focus_component title="Tutorial_Focus" x="0" y="0" w="600" h="400" hide="1" viewport="Main View"/>)"
                         + extraComponents,
                     "", R"(<tuto_action title="Tutorial" param="Host"/>)" + extraActions);
    }
};

} // namespace TutorialsTest
