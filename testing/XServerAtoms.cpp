// Lets GUI tests run on a bare X server (Xvfb without a window manager).
//
// Such a server lacks the window-manager atoms that JUCE only looks up, never creates
// ("WM_PROTOCOLS", "WM_STATE", ...); JUCE then sets window properties with atom 0,
// which the server rejects and Xlib turns into an exit. Interning them before JUCE
// opens its display lets the tests open windows, menus and message boxes there.
//
// JUCE installs its own forgiving X error handler only in a standalone program. Tests
// run side by side on one server, where a window of another test process may vanish
// while JUCE asks about it (BadWindow), and a bare server rejects some window-manager
// hints; Xlib's default handler would end the test there, so one that ignores the
// error, as JUCE's does, is installed.
//
// Compiled into every test executable; it does nothing without a DISPLAY.
#include <dlfcn.h>
#include <cstdlib>
#include <initializer_list>

namespace
{
struct PrepareXServer
{
    PrepareXServer()
    {
        if (std::getenv ("DISPLAY") == nullptr)
            return;
        void* x11 = dlopen ("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
        if (x11 == nullptr)
            return;

        using ErrorHandler = int (*) (void*, void*);
        using SetErrorHandler = ErrorHandler (*) (ErrorHandler);
        if (auto setErrorHandler = reinterpret_cast<SetErrorHandler> (dlsym (x11, "XSetErrorHandler")))
            setErrorHandler ([] (void*, void*) { return 0; });

        using OpenDisplay = void* (*) (const char*);
        using InternAtom = unsigned long (*) (void*, const char*, int);
        auto openDisplay = reinterpret_cast<OpenDisplay> (dlsym (x11, "XOpenDisplay"));
        auto internAtom = reinterpret_cast<InternAtom> (dlsym (x11, "XInternAtom"));
        if (openDisplay == nullptr || internAtom == nullptr)
            return;

        // Kept open: a server whose last client leaves resets and forgets its atoms.
        void* display = openDisplay (nullptr);
        if (display == nullptr)
            return;

        for (const char* name : { "WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "_NET_WM_PING", "WM_CHANGE_STATE",
                                  "WM_STATE", "_NET_WM_WINDOW_TYPE", "_NET_WM_STATE", "_NET_WM_STATE_HIDDEN" })
            internAtom (display, name, 0);
    }
} prepareXServer;
}
