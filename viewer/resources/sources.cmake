# Sources of the resources, sorted.
set(KELVARO_FOLDER_SOURCES
  dialogs.cpp
)
