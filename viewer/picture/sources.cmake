# Sources of picture loading and BMP export, sorted.
set(KELVARO_FOLDER_SOURCES
  bmpexport.cpp
  companions.cpp
  loader.cpp
  strings.cpp
)
