#include "frontend/frontend.h"

int main() {
    console_loop();
    return 0;
}
