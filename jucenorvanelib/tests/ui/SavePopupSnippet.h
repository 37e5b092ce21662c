#pragma once

#include <string>

namespace UiTest {

// The preset save dialog with all its fields, hidden until a save asks for it.
inline const std::string kSavePopupDescription =
    R"(<preset-save-popup title="PresetSavePopup" x="0" y="0" w="300" h="200" hide="1">)"
    R"(<label title="PresetSavePopup Title" x="10" y="5" w="280" h="20"/>)"
    R"(<textbox title="PresetSavePopup Name" x="10" y="30" w="280" h="20" editable="1"/>)"
    R"(<textbox title="PresetSavePopup Author" x="10" y="55" w="280" h="20" editable="1"/>)"
    R"(<textbox title="PresetSavePopup Bank" x="10" y="80" w="280" h="20" editable="1"/>)"
    R"(<textbox title="PresetSavePopup Comment" x="10" y="105" w="280" h="20" editable="1"/>)"
    R"(<browsercombobox title="PresetSavePopup Type" x="10" y="130" w="280" h="20" item-type="Types">)"
    R"(<textbox title="PresetSavePopup Type text" x="0" y="0" w="260" h="20"/>)"
    R"(<button title="PresetSavePopup Type button" x="260" y="0" w="20" h="20"/></browsercombobox>)"
    R"(<button title="PresetSavePopup Ok" x="190" y="160" w="100" h="28"/>)"
    R"(<button title="PresetSavePopup Cancel" x="80" y="160" w="100" h="28"/></preset-save-popup>)";

} // namespace UiTest
