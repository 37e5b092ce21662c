#pragma once

#include <string>

namespace UiTest {

// The search bar's suggestions ("SearchResultDialog", which a page's search bar requires) with
// their fourteen children, each zone one row high; a missing zone or row left out.
inline std::string DialogOf(int width, const std::string& without = "")
{
    static const char* const rowNames[] = {"Instrument", "Type", "Subtype", "Style", "Banks", "Designer", "Artist"};
    std::string text = R"(<search-result-dialog title="SearchResultDialog" x="10" y="34" w=")" + std::to_string(width)
                       + R"(" h="30" bg-color="FF101418" item-bg-color="FF303A48" item-text-color="FFC0C0C0")"
                       + R"( item-text-color-active="FF20E040">)";
    for (const char* row : rowNames)
    {
        const std::string zone = std::string(row) + " Filter Zone";
        const std::string result = std::string(row) + " Filter Result";
        const std::string resultElement = result == without ? std::string()
                                                             : R"(<smartcomponent title=")" + result
                                                                   + R"(" x="0" y="0" w=")" + std::to_string(width)
                                                                   + R"(" h="30"/>)";
        // Without its zone, the row sits in the dialog itself.
        if (zone == without)
            text += resultElement;
        else
            text += R"(<smartcomponent title=")" + zone + R"(" x="0" y="0" w=")" + std::to_string(width)
                    + R"(" h="30">)" + resultElement + "</smartcomponent>";
    }
    return text + "</search-result-dialog>";
}

} // namespace UiTest
