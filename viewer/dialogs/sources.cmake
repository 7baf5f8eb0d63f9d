# Sources of the dialogs, one unit per dialog, sorted.
set(KELVARO_FOLDER_SOURCES
  envdlg.cpp
  filedlg.cpp
  opendlg.cpp
  palettedlg.cpp
  rundialog.cpp
  savedlg.cpp
  sizedlg.cpp
  versiondlg.cpp
)
