// Japanese text in source files: UTF-8 literals become CP932 bytes at compile
// time, and a character that CP932 lacks stops the build.
//
//   MessageBox(hwnd, SJ("ファイル %s が見つかりません。"), "Kelvaro", MB_OK);
//
// SJ(literal) yields a const char* to a zero-terminated CP932 string with
// static storage. Implemented in platform/text over tables generated at build
// time.
#pragma once

#include "w16/text/sjis_literal.h"
