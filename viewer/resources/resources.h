// The resource tables that make up kelvaroResources.
#pragma once

#include "w16/windows.h"

extern const W16NamedDialog kelvaroDialogs[];
extern const WORD kelvaroDialogCount;
