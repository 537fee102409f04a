// src/fonttest/Main.cpp
// The demo program: the platform's start-up, the main form, then the message loop until the
// form is closed.
#include <cstdio>
#include <exception>

#include "fonttest/Form1.h"
#include "vcl/Forms.h"

int main() {
    int status = 0;
    try {
        InitApplication();
        Application->CreateForm(Form1);
        Application->Run();
    } catch (const std::exception& e) {
        // Only start-up can get here (no display, a bad form resource): the loop handles the rest.
        std::fprintf(stderr, "fonttest: %s\n", e.what());
        status = 1;
    }
    DoneApplication();
    return status;
}
