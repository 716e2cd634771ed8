// Xvfb without a window manager does not know the window-manager atoms ("WM_STATE",
// "WM_PROTOCOLS", ...). JUCE only looks them up, gets atom 0 and then sets window
// properties with it, which the server refuses and Xlib ends the process for. Creating
// the atoms before JUCE opens its display lets the tests put windows and menus on screen.
#include <dlfcn.h>

#include <cstdlib>
#include <initializer_list>

namespace
{
    struct WindowManagerAtoms
    {
        WindowManagerAtoms()
        {
            if (std::getenv ("DISPLAY") == nullptr)
                return;

            void* x11 = dlopen ("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
            if (x11 == nullptr)
                return;

            using OpenDisplay = void* (*) (const char*);
            using InternAtom = unsigned long (*) (void*, const char*, int);
            auto openDisplay = reinterpret_cast<OpenDisplay> (dlsym (x11, "XOpenDisplay"));
            auto internAtom = reinterpret_cast<InternAtom> (dlsym (x11, "XInternAtom"));
            if (openDisplay == nullptr || internAtom == nullptr)
                return;

            // Kept open: a server forgets its atoms when its last client leaves.
            void* display = openDisplay (nullptr);
            if (display == nullptr)
                return;

            for (const char* name : { "WM_STATE", "WM_PROTOCOLS", "WM_DELETE_WINDOW", "WM_TAKE_FOCUS", "WM_CHANGE_STATE",
                                      "_NET_WM_PING", "_NET_WM_STATE", "_NET_WM_STATE_HIDDEN", "_NET_WM_WINDOW_TYPE" })
                internAtom (display, name, 0);
        }
    };

    const WindowManagerAtoms windowManagerAtoms;
}
