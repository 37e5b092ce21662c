#pragma once

// The shared message popup as a description declares it, with its title, icon, message and two
// buttons ("Ok" and "Cancel" once configured).

#include <string>

namespace UiTest {

inline const std::string kMessagePopupDescription =
    R"(<message-popup title="MessagePopup" x="0" y="0" w="300" h="200">)"
    R"(<label title="MessagePopup Title" x="0" y="0" w="300" h="30"/>)"
    R"(<label title="MessagePopup Title Icon" x="0" y="0" w="30" h="30"/>)"
    R"(<label title="MessagePopup Message" x="10" y="40" w="280" h="100"/>)"
    R"(<button title="MessagePopup Buttons 1" x="0" y="160" w="80" h="30"/>)"
    R"(<button title="MessagePopup Buttons 2" x="100" y="160" w="80" h="30"/></message-popup>)";

} // namespace UiTest
