# Sources of the dialogs, one unit per dialog, sorted.
set(KELVARO_FOLDER_SOURCES
  stubs.cpp
)
