// The standard control classes (the list fills in as the controls land).
#include "user/controls/controls.h"

void userRegisterControlClasses(void) {
}
