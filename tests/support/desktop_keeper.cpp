// Holds the Wine desktop open for a whole test run. Wine closes the desktop a
// few seconds after the last program using it ends; a program started in
// that moment can put its windows on the desktop being closed, where no
// other program finds them. Tests start and end many programs in a row.
//
// It also starts the desktop, before any test does: Wine's desktop process
// takes the output of the program that started it, and a test's output is
// the pipe its runner reads to the end, so a test that started the desktop
// would seem to run until the desktop closed. Once connected it creates the
// file named by its argument, which wine-env waits for.
#include <windows.h>

#include <cstdlib>

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    GetDesktopWindow();  // connects this process to the desktop, starting it
    if (__argc > 1) {
        const HANDLE ready = CreateFileW(__wargv[1], GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        if (ready == INVALID_HANDLE_VALUE) return 1;
        CloseHandle(ready);
    }
    Sleep(INFINITE);  // until the environment's server is stopped
    return 0;
}
