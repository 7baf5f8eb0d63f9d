# Sources of KVRLIB, sorted (the dither tables are generated into the build tree).
set(KVRLIB_SOURCES
  areascale.cpp
  columnplans.cpp
  convert.cpp
  diffuse16.cpp
  diffuse256.cpp
  library.cpp
  output16.cpp
  output256.cpp
  tables.cpp
  truecolour.cpp
  vectorrows.cpp
)
