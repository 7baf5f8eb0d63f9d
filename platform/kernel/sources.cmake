# Sources of this module, sorted.
set(W16_MODULE_SOURCES
  globalmem.cpp
  strings.cpp
  wsprintf.cpp
)
