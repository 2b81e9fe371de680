// SPDX-License-Identifier: MIT
// The program's entry point: the application object first, then the main window.
#include "platform/Application.h"
#include "ui/Unit1.h"

int main(int argc, char* argv[]) {
    // The program takes nothing from its command line, the toolkit's own options included: they
    // could mirror, restyle or move a window whose layout is fixed. Only the program's name is
    // passed on. The toolkit's environment variables still apply.
    static char fallbackName[] = "wingcg";
    char* arguments[] = {argc > 0 && argv[0] ? argv[0] : fallbackName, nullptr};
    int count = 1;
    TApplication::PrepareEnvironment();
    TApplication application(count, arguments);
    return RunMainForm(Form1);
}
