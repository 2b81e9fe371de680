// SPDX-License-Identifier: MIT
// The program's entry point: the application object first, then the main window.
#include "platform/Application.h"
#include "ui/Unit1.h"

int main(int argc, char* argv[]) {
    TApplication application(argc, argv); // the back end's whole set-up happens here
    return RunMainForm(Form1);
}
