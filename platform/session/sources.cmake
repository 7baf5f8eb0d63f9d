# Sources of this module, sorted. Session start-up and the automation of a
# headless session sit above USER: they drive the window system and read it.
set(W16_MODULE_SOURCES
  automation.cpp
  session.cpp
)
