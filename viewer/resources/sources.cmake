# Sources of the resources, sorted.
set(KELVARO_FOLDER_SOURCES
  accelerators.cpp
  cursor.cpp
  dialogs.cpp
  icon.cpp
  menu.cpp
  resources.cpp
  strings.cpp
)
