# Sources of this module, sorted.
set(W16_MODULE_SOURCES
  dosdir.cpp
  dospath.cpp
  drives.cpp
  files.cpp
  globalmem.cpp
  openfile.cpp
  profile.cpp
  profilefile.cpp
  strings.cpp
  windir.cpp
  wsprintf.cpp
)
