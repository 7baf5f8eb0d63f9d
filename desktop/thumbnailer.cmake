# The file managers' thumbnailer key file: every MSX type the MIME package
# installs, and kvrconv named where it is installed (the sandbox that runs
# it has no PATH to search), written when the prefix is known.
file(STRINGS ${CMAKE_CURRENT_SOURCE_DIR}/kelvaro-msx.xml KELVARO_MIME_LINES REGEX "mime-type type=")
string(REGEX MATCHALL "image/x-msx-[a-z0-9]+" KELVARO_MIME_LIST "${KELVARO_MIME_LINES}")
list(JOIN KELVARO_MIME_LIST ";" KELVARO_MIME_TYPES)
string(APPEND KELVARO_MIME_TYPES ";")
configure_file(kelvaro.thumbnailer.in ${CMAKE_CURRENT_BINARY_DIR}/kelvaro.thumbnailer.in @ONLY)
install(CODE "
  file(READ \"${CMAKE_CURRENT_BINARY_DIR}/kelvaro.thumbnailer.in\" entry)
  string(REPLACE \"%BINDIR%\" \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\" entry \"\${entry}\")
  set(target \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}/thumbnailers/kelvaro.thumbnailer\")
  message(STATUS \"Installing: \${target}\")
  file(WRITE \"\${target}\" \"\${entry}\")
")
