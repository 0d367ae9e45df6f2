// WebAssembly, in a web page's worker or under Node.js. A module has no file descriptor to read: its
// host hands the input over through Module.oxelInput, an object with
//   read(room)  -> a Uint8Array of 1 to `room` bytes, waiting until some come; null at the end;
//   waiting()   -> whether read would give at once (bytes, or the end).
// The page's worker reads lines that the page writes into shared memory; without shared memory it
// hands a run all of its input at once, the end of which ends the run (web/src/engine-worker.js).
// Node.js reads its own standard input (web/node/run-oxel.cjs). Output goes to the host byte by byte
// as it is; there are no huge pages to ask for.
#include <emscripten.h>

#include "platform/system.h"

namespace {

EM_JS(int, host_read, (char *to, int room), {
    var bytes = Module.oxelInput.read(room);
    if (!bytes) return 0;
    HEAPU8.set(bytes, to);
    return bytes.length;
});

EM_JS(int, host_waiting, (), { return Module.oxelInput.waiting() ? 1 : 0; });

}  // namespace

void set_up_standard_output() {}

int read_standard_input(char *to, int room) { return host_read(to, room); }

bool standard_input_waiting() { return host_waiting() != 0; }

void advise_huge_pages(void *, size_t) {}
