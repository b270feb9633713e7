#include "app/application.h"

// The window reads no command line: names given there are not taken in.
int main(int argc, char** argv) {
    zunvelo::app::Application app(argc, argv);
    return app.run();
}
