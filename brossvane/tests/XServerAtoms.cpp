// A bare X server (Xvfb without a window manager) lacks the window-manager atoms
// that JUCE only looks up, never creates ("WM_PROTOCOLS", "WM_STATE", ...); JUCE
// then sets window properties with atom 0, which the server rejects and Xlib turns
// into an exit. Interning them before JUCE opens its display lets the tests open
// menus there.
//
// JUCE installs its own forgiving X error handler only in a standalone program. The
// tests run side by side on one server, where a window of another test process may
// vanish while JUCE asks about it (BadWindow); Xlib's default handler would end the
// test there, so the tests install one that ignores the error as JUCE's does.
#include <dlfcn.h>
#include <cstdlib>
#include <initializer_list>

namespace
{
struct InternWindowManagerAtoms
{
    InternWindowManagerAtoms()
    {
        if (std::getenv ("DISPLAY") == nullptr)
            return;
        void* x11 = dlopen ("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
        if (x11 == nullptr)
            return;
        using OpenDisplay = void* (*) (const char*);
        using InternAtom = unsigned long (*) (void*, const char*, int);
        using ErrorHandler = int (*) (void*, void*);
        using SetErrorHandler = ErrorHandler (*) (ErrorHandler);
        auto open = reinterpret_cast<OpenDisplay> (dlsym (x11, "XOpenDisplay"));
        auto intern = reinterpret_cast<InternAtom> (dlsym (x11, "XInternAtom"));
        if (auto setErrorHandler = reinterpret_cast<SetErrorHandler> (dlsym (x11, "XSetErrorHandler")))
            setErrorHandler ([] (void*, void*) { return 0; });
        if (open != nullptr && intern != nullptr)
            if (void* display = open (nullptr))
            {
                for (const char* name : { "WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "_NET_WM_PING", "WM_CHANGE_STATE",
                                          "WM_STATE", "_NET_WM_WINDOW_TYPE", "_NET_WM_STATE", "_NET_WM_STATE_HIDDEN" })
                    intern (display, name, 0);
                // The connection stays open: a server whose last client leaves
                // resets and forgets its atoms.
            }
    }
} internWindowManagerAtoms;
}
