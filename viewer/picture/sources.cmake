# Sources of picture loading and BMP export, sorted.
set(KELVARO_FOLDER_SOURCES
  bmpexport.cpp
  companions.cpp
  graphsaurus.cpp
  interlace.cpp
  loader.cpp
  memory.cpp
  patternmodes.cpp
  strings.cpp
)
