# The fonts the editor asks for by file name, assembled in <build>/shipped-fonts/fonts: Inter from
# Debian's fonts-inter (its OpenType files under the names the descriptions use; the font engine
# reads a file by its content, not its extension), the icon set of fonts-font-awesome, and the
# product's icon font Norvane.ttf, written by tools/gen_icon_font.py (python3-fonttools). The
# bundle copies the folder into Contents/Resources; the widget tests read the fonts from it, so
# their text layouts do not depend on the fonts of the machine.
set(TARSEL_SYSTEM_FONTS_ROOT /usr/share/fonts CACHE PATH "Where the Debian font packages install their files")
set(TARSEL_SHIPPED_FONTS_DIR ${PROJECT_BINARY_DIR}/shipped-fonts)

# Shipped name -> file of a Debian package, relative to TARSEL_SYSTEM_FONTS_ROOT.
set(TARSEL_PACKAGED_FONTS
    "Inter-Regular.ttf=opentype/inter/Inter-Regular.otf"
    "Inter-SemiBold.ttf=opentype/inter/Inter-SemiBold.otf"
    "fontawesome-webfont.ttf=truetype/font-awesome/fontawesome-webfont.ttf")

# The system's interpreter, which has the Debian fonttools module (a python3 earlier on PATH may not).
find_program(TARSEL_SYSTEM_PYTHON python3 PATHS /usr/bin NO_DEFAULT_PATH REQUIRED)

set(TARSEL_SHIPPED_FONT_FILES "")
foreach(entry ${TARSEL_PACKAGED_FONTS})
  string(REPLACE "=" ";" pair "${entry}")
  list(GET pair 0 shipped)
  list(GET pair 1 source)
  set(source ${TARSEL_SYSTEM_FONTS_ROOT}/${source})
  if(NOT EXISTS ${source})
    message(FATAL_ERROR "${source} is missing: run scripts/install-deps.sh (fonts-inter, fonts-font-awesome)")
  endif()
  add_custom_command(OUTPUT ${TARSEL_SHIPPED_FONTS_DIR}/fonts/${shipped}
                     COMMAND ${CMAKE_COMMAND} -E copy ${source} ${TARSEL_SHIPPED_FONTS_DIR}/fonts/${shipped}
                     DEPENDS ${source} COMMENT "Shipping ${shipped}")
  list(APPEND TARSEL_SHIPPED_FONT_FILES ${TARSEL_SHIPPED_FONTS_DIR}/fonts/${shipped})
endforeach()

add_custom_command(OUTPUT ${TARSEL_SHIPPED_FONTS_DIR}/fonts/Norvane.ttf
                   COMMAND ${CMAKE_COMMAND} -E make_directory ${TARSEL_SHIPPED_FONTS_DIR}/fonts
                   COMMAND ${TARSEL_SYSTEM_PYTHON} ${PROJECT_SOURCE_DIR}/tools/gen_icon_font.py
                           ${TARSEL_SHIPPED_FONTS_DIR}/fonts/Norvane.ttf
                   DEPENDS ${PROJECT_SOURCE_DIR}/tools/gen_icon_font.py COMMENT "Writing the icon font Norvane.ttf")
list(APPEND TARSEL_SHIPPED_FONT_FILES ${TARSEL_SHIPPED_FONTS_DIR}/fonts/Norvane.ttf)

add_custom_target(tarsel_shipped_fonts ALL DEPENDS ${TARSEL_SHIPPED_FONT_FILES})

# The editor's knob art, drawn by tools/gen_knob_strip.py into <build>/shipped-art/images/knob (one
# PNG per frame); the bundle copies the folder into Contents/Resources beside the fonts.
set(TARSEL_SHIPPED_ART_DIR ${PROJECT_BINARY_DIR}/shipped-art)
set(TARSEL_SHIPPED_ART_STAMP ${TARSEL_SHIPPED_ART_DIR}/knob-art.stamp)
add_custom_command(OUTPUT ${TARSEL_SHIPPED_ART_STAMP}
                   COMMAND ${CMAKE_COMMAND} -E remove_directory ${TARSEL_SHIPPED_ART_DIR}/images/knob
                   COMMAND ${TARSEL_SYSTEM_PYTHON} ${PROJECT_SOURCE_DIR}/tools/gen_knob_strip.py ${TARSEL_SHIPPED_ART_DIR}
                   COMMAND ${CMAKE_COMMAND} -E touch ${TARSEL_SHIPPED_ART_STAMP}
                   DEPENDS ${PROJECT_SOURCE_DIR}/tools/gen_knob_strip.py COMMENT "Drawing the knob art")
add_custom_target(tarsel_shipped_art ALL DEPENDS ${TARSEL_SHIPPED_ART_STAMP})
