# Sources of this module, sorted. The CP932 tables are generated at build time
# by tools/gencp932 from the build machine's iconv.
add_custom_command(
  OUTPUT ${W16_GENERATED_DIR}/cp932_decode.cpp ${W16_GENERATED_DIR}/w16/text/cp932_encode.h
  COMMAND gencp932 ${W16_GENERATED_DIR}
  DEPENDS gencp932
  COMMENT "Generating the CP932 tables from iconv"
  VERBATIM)
set(W16_MODULE_SOURCES
  ${W16_GENERATED_DIR}/cp932_decode.cpp
  ${W16_GENERATED_DIR}/w16/text/cp932_encode.h
  cp932.cpp
  prefix.cpp
  userarea.cpp
)
