#include <cstdio>

int main() {
    std::fputs("usage: ovelle-tool new|check|dump|build|stats ...\n", stderr);
    return 2;
}
