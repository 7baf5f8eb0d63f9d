# Sources of this module, sorted. w16main.cpp is linked into each program
# separately (platform/CMakeLists.txt).
set(W16_MODULE_SOURCES
  cmdline.cpp
  dosdir.cpp
  dospath.cpp
  drives.cpp
  faults.cpp
  files.cpp
  folderevents.cpp
  globalmem.cpp
  module.cpp
  nameindex.cpp
  openfile.cpp
  profile.cpp
  profilefile.cpp
  profileread.cpp
  safereplace.cpp
  strings.cpp
  system.cpp
  windir.cpp
  wsprintf.cpp
)
