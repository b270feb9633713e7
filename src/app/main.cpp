#include "app/CReflowApp.h"

// The window reads no command line: names given there are not taken in.
int main(int argc, char** argv) {
    CReflowApp app(argc, argv);
    app.InitInstance();
    return 0;
}
