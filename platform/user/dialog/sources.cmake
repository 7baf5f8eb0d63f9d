# Sources of this module, sorted.
set(W16_MODULE_SOURCES
  defdlg.cpp
  dialog.cpp
  dlgdir.cpp
  dlgitems.cpp
  dlgkeys.cpp
  msgbox.cpp
)
