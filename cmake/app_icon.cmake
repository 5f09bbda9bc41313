# The app's own icon (ui/public/calmora.svg) and its rendering as a square PNG
# of a given size, for the Linux package's icon theme and the Windows program's
# icon resource alike.
set(CALMORA_ICON "${CMAKE_SOURCE_DIR}/ui/public/calmora.svg")
find_program(CALMORA_RSVG_CONVERT rsvg-convert REQUIRED)

# Adds the build rule that renders the icon at `size` pixels into `output`.
function(calmora_render_icon size output)
  get_filename_component(folder "${output}" DIRECTORY)
  add_custom_command(
    OUTPUT "${output}"
    COMMAND ${CMAKE_COMMAND} -E make_directory "${folder}"
    COMMAND ${CALMORA_RSVG_CONVERT} --width ${size} --height ${size} --output "${output}" "${CALMORA_ICON}"
    DEPENDS "${CALMORA_ICON}"
    VERBATIM)
endfunction()
