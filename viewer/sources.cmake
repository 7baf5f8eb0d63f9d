# Sources of the viewer's frame and main window, sorted.
set(KELVARO_FOLDER_SOURCES
  commands.cpp
  convrun.cpp
  drop.cpp
  frame.cpp
  kelvaro.cpp
  mainwnd.cpp
  scrolling.cpp
  selection.cpp
  settings.cpp
  state.cpp
)
