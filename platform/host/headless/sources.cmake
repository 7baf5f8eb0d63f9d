# Sources of this module, sorted.
set(W16_MODULE_SOURCES
  headless.cpp
)
