# Sources of the viewer's frame and main window, sorted.
set(KELVARO_FOLDER_SOURCES
  selection.cpp
  state.cpp
)
