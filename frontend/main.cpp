#include "frontend/console.h"
#include "platform/system.h"

int main() {
    set_up_standard_output();
    console_loop();
    return 0;
}
