// The platform's main(): runs the program's WinMain with a Win16 command line.
#include "w16/session.h"

int main(int argc, char** argv) {
    return W16RunProgram(argc, argv, WinMain, W16ProgramResources(), W16ProgramModuleName());
}
