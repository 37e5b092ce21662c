#pragma once

// The class each tag of the lists, viewers and meters builds.

#include "Widgets/ListsMeters/DynaList.h"
#include "Widgets/ListsMeters/FileNavigator.h"
#include "Widgets/ListsMeters/HighlightContainer.h"
#include "Widgets/ListsMeters/HighlightMenu.h"
#include "Widgets/ListsMeters/LoggerOutputView.h"
#include "Widgets/ListsMeters/ParamTextDisplay.h"
#include "Widgets/ListsMeters/SCList.h"
#include "Widgets/ListsMeters/VuMeter.h"
#include "Widgets/ListsMeters/VuMeterReadouts.h"
#include "Widgets/ListsMeters/VuMeterViews.h"
#include "Widgets/ListsMeters/WebBrowser.h"
#include "Widgets/ListsMeters/ZoomableComponent.h"

#include <map>
#include <string>
#include <typeindex>

namespace ListsMetersTest {

inline const std::map<std::string, std::type_index>& ListsMetersTagClasses()
{
    namespace W = Norvane::JuceNorvaneLib::Widgets;
    static const std::map<std::string, std::type_index> classes = {
        {"softvumeter", typeid(W::SoftVuMeter)},
        {"imagevumeter", typeid(W::ImageVuMeter)},
        {"vumeter", typeid(W::VuMeter)},
        {"vumeterclip", typeid(W::VuMeterClip)},
        {"vumeterpeak", typeid(W::VuMeterPeakDisplay)},
        {"paramtext", typeid(W::ParamTextDisplay)},
        {"webbrowser", typeid(W::WebBrowser)},
        {"sclist", typeid(W::SCList)},
        {"zoomablecomponent", typeid(W::ZoomableComponent)},
        {"zoomableheader", typeid(W::ZoomableHeader)},
        {"logger_output", typeid(W::LoggerOutputView)},
        {"file_navigator", typeid(W::FileNavigator)},
        {"dynalist", typeid(W::DynaList)},
        {"highlightcontainer", typeid(W::HighlightContainer)},
        {"highlightmenu", typeid(W::HighlightMenu)},
    };
    return classes;
}

} // namespace ListsMetersTest
