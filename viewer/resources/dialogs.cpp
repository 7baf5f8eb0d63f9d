// The dialog templates (filled in by the dialogs work).
#include "viewer.h"
#include "resources/resources.h"

const W16NamedDialog kelvaroDialogs[] = {{nullptr, nullptr}};
const WORD kelvaroDialogCount = 0;
