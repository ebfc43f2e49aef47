/*
 * The whole program runs inside InitInstance; its result is ignored.
 */
#include "app/MainApp.h"

int main(int argc, char** argv) {
    ovelle::CMainApp app(argc, argv);
    app.InitInstance();
    return 0;
}
