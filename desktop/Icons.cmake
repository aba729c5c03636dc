# The program icon rendered from its SVG, one PNG per size, at build time.
find_program(VEXLAN_RSVG_CONVERT rsvg-convert REQUIRED)

# vexlan_render_icons(OUT_VARIABLE OUTPUT_FOLDER SIZE...): OUTPUT_FOLDER/vexlan-SIZE.png each.
function(vexlan_render_icons out folder)
  set(files)
  foreach(size IN LISTS ARGN)
    set(png ${folder}/vexlan-${size}.png)
    add_custom_command(OUTPUT ${png}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${folder}
      COMMAND ${VEXLAN_RSVG_CONVERT} --width=${size} --height=${size} --output=${png} ${VEXLAN_ICON_SVG}
      DEPENDS ${VEXLAN_ICON_SVG}
      COMMENT "Rendering the ${size} pixel icon"
      VERBATIM)
    list(APPEND files ${png})
  endforeach()
  set(${out} ${files} PARENT_SCOPE)
endfunction()
