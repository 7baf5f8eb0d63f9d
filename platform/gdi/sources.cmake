# Sources of this module, sorted.
set(W16_MODULE_SOURCES
  bitmap.cpp
  blt.cpp
  brush.cpp
  colour.cpp
  dc.cpp
  devicecaps.cpp
  dib.cpp
  dibdraw.cpp
  dither.cpp
  display.cpp
  drawtext.cpp
  fill.cpp
  font.cpp
  objects.cpp
  palette.cpp
  pen.cpp
  picture.cpp
  png.cpp
  primitives.cpp
  rect.cpp
  region.cpp
  rop3.cpp
  surface.cpp
  text.cpp
  ${W16_GENERATED_DIR}/systemfont.cpp
)

# The System font, made from unifont at build time (tools/genfont).
add_custom_command(
  OUTPUT ${W16_GENERATED_DIR}/systemfont.cpp
  COMMAND genfont ${W16_UNIFONT_HEX} ${W16_GENERATED_DIR}/systemfont.cpp
  DEPENDS genfont ${W16_UNIFONT_HEX}
  COMMENT "Embedding the System font")
