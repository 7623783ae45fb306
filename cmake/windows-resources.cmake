# Windows resources for a program: Quillet's icon, drawn from its SVG by
# rsvg-convert, a version for Explorer, and a manifest where one is given.
find_program(RSVG_CONVERT rsvg-convert REQUIRED)
find_package(Python3 REQUIRED COMPONENTS Interpreter)

set(QUILLET_ICON ${PROJECT_BINARY_DIR}/windows/quillet.ico)
set(icon_pictures)
foreach(size 16 24 32 48 64 256)
  list(APPEND icon_pictures ${PROJECT_BINARY_DIR}/windows/quillet-${size}.png)
endforeach()
add_custom_command(OUTPUT ${QUILLET_ICON}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/windows
  COMMAND ${RSVG_CONVERT} -w 16 -h 16 -o ${PROJECT_BINARY_DIR}/windows/quillet-16.png ${PROJECT_SOURCE_DIR}/data/org.ostvan.Quillet.svg
  COMMAND ${RSVG_CONVERT} -w 24 -h 24 -o ${PROJECT_BINARY_DIR}/windows/quillet-24.png ${PROJECT_SOURCE_DIR}/data/org.ostvan.Quillet.svg
  COMMAND ${RSVG_CONVERT} -w 32 -h 32 -o ${PROJECT_BINARY_DIR}/windows/quillet-32.png ${PROJECT_SOURCE_DIR}/data/org.ostvan.Quillet.svg
  COMMAND ${RSVG_CONVERT} -w 48 -h 48 -o ${PROJECT_BINARY_DIR}/windows/quillet-48.png ${PROJECT_SOURCE_DIR}/data/org.ostvan.Quillet.svg
  COMMAND ${RSVG_CONVERT} -w 64 -h 64 -o ${PROJECT_BINARY_DIR}/windows/quillet-64.png ${PROJECT_SOURCE_DIR}/data/org.ostvan.Quillet.svg
  COMMAND ${RSVG_CONVERT} -w 256 -h 256 -o ${PROJECT_BINARY_DIR}/windows/quillet-256.png ${PROJECT_SOURCE_DIR}/data/org.ostvan.Quillet.svg
  COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/scripts/make-ico.py ${QUILLET_ICON} ${icon_pictures}
  DEPENDS ${PROJECT_SOURCE_DIR}/data/org.ostvan.Quillet.svg ${PROJECT_SOURCE_DIR}/scripts/make-ico.py VERBATIM)

# Gives `target` (the program `name`) the icon, a version described as
# `description`, and the manifest `manifest` when it is not empty.
function(quillet_windows_resources target name description manifest)
  set(QUILLET_RESOURCE_NAME ${name})
  set(QUILLET_RESOURCE_DESCRIPTION ${description})
  set(QUILLET_RESOURCE_MANIFEST "")
  if(manifest)
    set(QUILLET_RESOURCE_MANIFEST "1 24 \"${manifest}\"")
  endif()
  set(rc ${PROJECT_BINARY_DIR}/windows/${name}.rc)
  configure_file(${PROJECT_SOURCE_DIR}/data/windows/resources.rc.in ${rc} @ONLY)
  set_source_files_properties(${rc} PROPERTIES OBJECT_DEPENDS ${QUILLET_ICON})
  target_sources(${target} PRIVATE ${rc} ${QUILLET_ICON})
endfunction()
