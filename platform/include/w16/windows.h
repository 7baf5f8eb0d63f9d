// The whole Windows 3.x surface the program and KVRLIB may call.
#pragma once

#include "w16/types.h"
#include "w16/kernel.h"
#include "w16/gdi.h"
#include "w16/user.h"
#include "w16/dialog.h"
#include "w16/resource.h"
#include "w16/sjis.h"
