#!/usr/bin/env node
// Runs a WebAssembly build of oxel under Node.js as a program: standard input becomes the engine's
// input and its output goes to standard output byte for byte, so the same sessions and benchmarks
// run on it as on the native programs. Usage: node run-oxel.cjs path/to/oxel.js (.wasm beside it).
'use strict';
const fs = require('fs');
const path = require('path');

const modulePath = path.resolve(process.argv[2] || '');
const createOxel = require(modulePath);
const wasmBinary = fs.readFileSync(modulePath.replace(/\.js$/, '.wasm'));

// What the engine writes, kept until a newline, until it asks for input (a prompt is then shown
// whole) or until it ends.
const output = { bytes: Buffer.alloc(1 << 16), length: 0 };
function flush() {
  if (output.length > 0) fs.writeSync(1, output.bytes, 0, output.length);
  output.length = 0;
}
function put(byte) {
  output.bytes[output.length++] = byte;
  if (byte === 10 || output.length === output.bytes.length) flush();
}

// Standard input, with a look that never waits: a second, non-blocking descriptor of the same pipe
// or file answers whether bytes have come. Where none can be opened, every look says yes, and the
// engine then waits in its read as a program without a look would.
let probe = -1;
try {
  probe = fs.openSync('/dev/stdin', fs.constants.O_RDONLY | fs.constants.O_NONBLOCK);
} catch (e) {
  probe = -1;
}
const pause = new Int32Array(new SharedArrayBuffer(4));
let pending = null;
let ended = false;

// Takes in what has come: true when bytes or the end are there, false when a read would wait.
function takeIn(room) {
  if (pending || ended) return true;
  const bytes = Buffer.alloc(room);
  let n;
  try {
    n = fs.readSync(probe >= 0 ? probe : 0, bytes, 0, room, null);
  } catch (e) {
    if (e.code === 'EAGAIN' || e.code === 'EWOULDBLOCK') return false;
    if (e.code !== 'EOF') throw e;
    n = 0;
  }
  if (n === 0) ended = true;
  else pending = bytes.subarray(0, n);
  return true;
}

const input = {
  read(room) {
    flush();
    while (!takeIn(Math.min(room, 65536))) Atomics.wait(pause, 0, 0, 1);
    if (!pending) return null;
    const out = pending.subarray(0, room);
    pending = pending.length > room ? pending.subarray(room) : null;
    return out;
  },
  waiting() {
    return probe < 0 || takeIn(65536);
  },
};

createOxel({
  wasmBinary,
  stdout: put,
  stderr: (byte) => fs.writeSync(2, Buffer.of(byte)),
  quit: (status) => {
    flush();
    process.exit(status);
  },
}).then((engine) => {
  engine.oxelInput = input;
  engine.callMain([]);
  flush();
});
