// The program's entry point: the application object first, then the main window.
#include "platform/Application.h"
#include "ui/Unit1.h"

int main(int argc, char* argv[]) {
    TApplication::PrepareEnvironment();
    TApplication application(argc, argv);
    return RunMainForm(Form1);
}
