/*
 * Runs the console loop and exits with status 0 afterwards.
 */
#include "frontend/console.h"

int main() {
    console_loop();
    return 0;
}
