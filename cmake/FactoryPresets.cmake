# The factory bank: tools/gen_factory_bank.py writes presets/FactoryBank.txt's sounds as preset
# files (through tarsel_preset_writer, in the instrument's own format); the bundle carries them in
# Contents/Resources/FactoryPresets, from where the first instance puts them into the presets folder.
set(TARSEL_FACTORY_PRESETS_DIR ${PROJECT_BINARY_DIR}/factory-presets)
set(TARSEL_FACTORY_PRESETS_STAMP ${PROJECT_BINARY_DIR}/factory-presets.stamp)
add_custom_command(
  OUTPUT ${TARSEL_FACTORY_PRESETS_STAMP}
  COMMAND ${TARSEL_SYSTEM_PYTHON} ${PROJECT_SOURCE_DIR}/tools/gen_factory_bank.py
          ${PROJECT_SOURCE_DIR}/presets/FactoryBank.txt ${PROJECT_SOURCE_DIR}/resources/Tarsel3.xml
          $<TARGET_FILE:tarsel_preset_writer> ${TARSEL_FACTORY_PRESETS_DIR}
  COMMAND ${CMAKE_COMMAND} -E touch ${TARSEL_FACTORY_PRESETS_STAMP}
  DEPENDS ${PROJECT_SOURCE_DIR}/tools/gen_factory_bank.py ${PROJECT_SOURCE_DIR}/presets/FactoryBank.txt
          ${PROJECT_SOURCE_DIR}/resources/Tarsel3.xml tarsel_preset_writer
  COMMENT "Writing the factory bank")
add_custom_target(tarsel_factory_presets ALL DEPENDS ${TARSEL_FACTORY_PRESETS_STAMP})
