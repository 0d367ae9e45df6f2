// The engine's worker: runs one build of oxel (WebAssembly) and passes UCI lines between it and the
// page. The page talks to it through engine.js.
//
// Two ways of running, chosen by the page:
// - Shared memory (the page is cross-origin isolated): the engine runs once for the whole session.
//   The page writes its lines into a ring of shared memory; the engine reads them there, waiting
//   with Atomics.wait when it has nothing to do, and looks at the ring without waiting at its clock
//   check while it searches, so that "stop" ends a search at once.
// - Fresh runs (a plain static host, no shared memory): each request is one run of the module fed
//   all its input at once ("uci", "position ...", "go ..." or "eval"); the end of that input ends
//   the run after its answer. The page ends a search early by ending this worker.
'use strict';

const RING_HEADER_BYTES = 16; // write count, read count, closed flag, spare: four 32-bit integers

let createModule = null; // the build's factory, once loaded
let compiled = null; // its compiled WebAssembly module, instantiated afresh for each run

// The engine's output, cut into lines and sent to the page. The records of a trace (its nodes and
// lines, "trace N compact") go in batches of LINES_PER_BATCH, so that tens of thousands of them come in
// a few messages; any other line (a thinking line, bestmove, readyok, a trace's last line) goes at
// once, with what waits before it, and so does what waits when the engine reads its input and when
// the run ends.
const LINES_PER_BATCH = 4096;
const TRACE_RECORD = /^(\d|pv )/;
let batch = [];

function flushLines() {
  if (batch.length === 0) return;
  postMessage({ type: 'lines', texts: batch });
  batch = [];
}

function lineWriter() {
  let bytes = [];
  return (byte) => {
    if (byte === 10) {
      const line = String.fromCharCode.apply(null, bytes);
      batch.push(line);
      bytes = [];
      if (batch.length >= LINES_PER_BATCH || !TRACE_RECORD.test(line)) flushLines();
    } else {
      bytes.push(byte);
    }
  };
}

// Input read from the ring that the page writes (see engine.js for the layout).
function ringInput(ring) {
  const head = new Int32Array(ring, 0, 4);
  const data = new Uint8Array(ring, RING_HEADER_BYTES);
  const mask = data.length - 1;
  return {
    read(room) {
      flushLines();
      for (;;) {
        const written = Atomics.load(head, 0),
          read = Atomics.load(head, 1);
        const available = (written - read) | 0;
        if (available > 0) {
          const n = Math.min(room, available);
          const out = new Uint8Array(n);
          for (let i = 0; i < n; i++) out[i] = data[(read + i) & mask];
          Atomics.store(head, 1, (read + n) | 0);
          return out;
        }
        if (Atomics.load(head, 2)) return null;
        Atomics.wait(head, 0, written);
      }
    },
    waiting() {
      flushLines();
      return Atomics.load(head, 0) !== Atomics.load(head, 1) || Atomics.load(head, 2) !== 0;
    },
  };
}

// All of a run's input at once; its end ends the run.
function wholeInput(text) {
  let bytes = new TextEncoder().encode(text);
  return {
    read(room) {
      flushLines();
      if (bytes.length === 0) return null;
      const out = bytes.subarray(0, room);
      bytes = bytes.subarray(out.length);
      return out;
    },
    waiting() {
      flushLines();
      return true;
    },
  };
}

// One run of the engine with the given input, to its end.
async function run(input) {
  const engine = await createModule({
    instantiateWasm(imports, receive) {
      WebAssembly.instantiate(compiled, imports).then((instance) => receive(instance));
      return {};
    },
    stdout: lineWriter(),
    stderr: lineWriter(),
  });
  engine.oxelInput = input;
  try {
    engine.callMain([]);
  } finally {
    flushLines();
  }
}

async function load(build) {
  importScripts(build + '.js');
  createModule = self.createOxel;
  const response = await fetch(build + '.wasm');
  if (!response.ok) throw new Error('cannot load ' + build + '.wasm: ' + response.status);
  compiled = await WebAssembly.compile(await response.arrayBuffer());
}

onmessage = async (event) => {
  const message = event.data;
  try {
    if (message.type === 'load') {
      await load(message.build);
      postMessage({ type: 'ready' });
      if (message.ring) {
        await run(ringInput(message.ring)); // returns only when the engine ends
        postMessage({ type: 'exit' });
      }
    } else if (message.type === 'run') {
      await run(wholeInput(message.input));
      postMessage({ type: 'done' });
    }
  } catch (error) {
    postMessage({ type: 'failed', text: String(error && error.message ? error.message : error) });
  }
};
