# Sources of this module, sorted.
set(W16_MODULE_SOURCES
  button.cpp
  combobox.cpp
  ctlpaint.cpp
  ctltext.cpp
  edit.cpp
  lbdir.cpp
  listbox.cpp
  registry.cpp
  scrollbar.cpp
  static.cpp
)
