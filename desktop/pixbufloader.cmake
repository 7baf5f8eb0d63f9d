# The gdk-pixbuf loader module: the picture types and extensions come from
# the MIME package, so both always name the same files. It is installed in
# gdk-pixbuf's loader folder (KELVARO_PIXBUF_MODULEDIR: `make install` gives
# the system's) and finds KVRLIB and the platform layer in Kelvaro's folder.
pkg_check_modules(GDK_PIXBUF IMPORTED_TARGET gdk-pixbuf-2.0)
if(NOT GDK_PIXBUF_FOUND)
  message(STATUS "gdk-pixbuf-2.0 not found: no image loader module")
  return()
endif()

# One row per MIME type: its name and its extensions.
file(READ ${CMAKE_CURRENT_SOURCE_DIR}/kelvaro-msx.xml KELVARO_MIME_XML)
string(REGEX MATCHALL "<mime-type type=\"[^\"]+\">([^<]|<[^/]|</[^m])*</mime-type>" KELVARO_MIME_BLOCKS
       "${KELVARO_MIME_XML}")
set(KELVARO_PIXBUF_FORMATS "// Made from kelvaro-msx.xml at configure time.\n")
string(APPEND KELVARO_PIXBUF_FORMATS "const PixbufType pixbufTypes[] = {\n")
set(KELVARO_PIXBUF_SCREENS)
foreach(block IN LISTS KELVARO_MIME_BLOCKS)
  string(REGEX MATCH "image/x-msx-screen([0-9]+)" type "${block}")
  set(screen ${CMAKE_MATCH_1})
  list(APPEND KELVARO_PIXBUF_SCREENS ${screen})
  string(REGEX MATCHALL "\\*\\.[a-z0-9]+" globs "${block}")
  set(names)
  foreach(glob IN LISTS globs)
    string(SUBSTRING "${glob}" 2 -1 extension)
    string(APPEND names "(gchar*)\"${extension}\", ")
  endforeach()
  string(APPEND KELVARO_PIXBUF_FORMATS "    {${screen}, {(gchar*)\"${type}\", nullptr}, {${names}nullptr}},\n")
endforeach()
string(APPEND KELVARO_PIXBUF_FORMATS "};\n")
file(CONFIGURE OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/generated/pixbufformats.h CONTENT "${KELVARO_PIXBUF_FORMATS}")

# gdk-pixbuf hands a module the bytes but not the file's type, and a SCREEN 6
# dump is a SCREEN 5 dump by its bytes: one module per type, each claiming
# its own type. libpixbufloader-msx.so is SCREEN 5's, the commonest.
set(KELVARO_PIXBUF_MODULEDIR "${CMAKE_INSTALL_LIBDIR}/gdk-pixbuf-2.0/2.10.0/loaders" CACHE STRING
  "Where the gdk-pixbuf loader modules are installed (relative: under the prefix)")
set(KELVARO_PIXBUF_MODULES)
foreach(screen IN LISTS KELVARO_PIXBUF_SCREENS)
  set(module pixbufloader-msx-screen${screen})
  if(screen EQUAL 5)
    set(module pixbufloader-msx)
  endif()
  list(APPEND KELVARO_PIXBUF_MODULES ${module})
  add_library(${module} MODULE pixbufloader.cpp)
  target_compile_definitions(${module} PRIVATE KELVARO_PIXBUF_SCREEN=${screen})
  target_include_directories(${module} PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/generated)
  target_link_libraries(${module} PRIVATE kelvaro_core kvrlib w16 PkgConfig::GDK_PIXBUF)
  set_target_properties(${module} PROPERTIES PREFIX "lib"
    INSTALL_RPATH "$ORIGIN;$ORIGIN/../../../kelvaro;${CMAKE_INSTALL_FULL_LIBDIR}/kelvaro")
  install(TARGETS ${module} LIBRARY DESTINATION ${KELVARO_PIXBUF_MODULEDIR})
endforeach()
add_custom_target(pixbuf_loaders ALL DEPENDS ${KELVARO_PIXBUF_MODULES})
