// src/fonttest/Main.cpp
// The demo program: the main form on a real X display, then the message loop until the form
// is closed.
#include <cstdio>
#include <exception>

#include "fonttest/Form1.h"
#include "vcl/Forms.h"
#include "win/System.h"

int main() {
    try {
        win::InstallPeer(win::peer::MakeX11Peer());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "fonttest: %s\n", e.what());
        return 1;
    }
    int status = 0;
    try {
        InitApplication();
        Application->CreateForm(Form1);
        Application->Run();
    } catch (const std::exception& e) {
        // Only start-up can get here (a bad form resource, say): the loop handles the rest.
        std::fprintf(stderr, "fonttest: %s\n", e.what());
        status = 1;
    }
    DoneApplication();
    win::ShutdownPeer();
    return status;
}
