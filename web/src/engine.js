// The page's side of the engine worker: starts a build of oxel, speaks UCI with it and offers the
// page its requests, one at a time: search a position (to a limit, on a clock, or until stopped),
// stop the search, evaluate a position.
//
// With shared memory (the page is cross-origin isolated) the engine runs for the whole session and
// hears "stop" during a search. Without it (a plain static host) every request is a fresh run fed
// its whole input; "Move now" then ends the worker and plays the first move of the last thinking
// line, the deepest line the search had finished.

const RING_BYTES = 1 << 20; // room for lines the engine has not read yet
const RING_HEADER_BYTES = 16; // write count, read count, closed flag, spare
const DEEPEST = 99; // a depth no search reaches: the engine caps it at its own deepest

export function sharedMemoryWorks() {
  return self.crossOriginIsolated === true && typeof SharedArrayBuffer === 'function';
}

// One "info" line of the engine as an object, or null for any other line.
export function parseInfo(line) {
  const words = line.trim().split(/\s+/);
  if (words[0] !== 'info' || !words.includes('depth') || !words.includes('pv')) return null;
  const info = { depth: 0, multipv: 1, score: null, nodes: 0, nps: 0, time: 0, pv: [] };
  for (let i = 1; i < words.length; i++) {
    const word = words[i];
    if (word === 'pv') {
      info.pv = words.slice(i + 1);
      break;
    }
    if (word === 'score') {
      info.score = { kind: words[i + 1], value: Number(words[i + 2]) };
      i += 2;
    } else if (word in info) {
      info[word] = Number(words[i + 1]);
      i += 1;
    }
  }
  return info;
}

// The evaluation breakdown that the engine's "eval" prints: its terms, the totals, the king-safety
// scales and the value from the side to move.
export function parseBreakdown(lines) {
  const result = { terms: [], total: null, scale: null, value: null };
  let inside = false;
  for (const line of lines) {
    if (/^term\s+white\s+black\s+diff$/.test(line.trim())) {
      inside = true;
      continue;
    }
    if (!inside) continue;
    let m = line.match(/^evaluation (-?\d+) /);
    if (m) {
      result.value = Number(m[1]);
      break;
    }
    m = line.match(/^(.*\S)\s+(-?\d+)\s+(-?\d+)\s+(-?\d+)$/);
    if (m) {
      const row = { name: m[1], white: Number(m[2]), black: Number(m[3]), diff: Number(m[4]) };
      if (row.name === 'total') result.total = row;
      else result.terms.push(row);
      continue;
    }
    m = line.match(/^king safety scale\s+(-?\d+)\s+(-?\d+)$/);
    if (m) result.scale = { white: Number(m[1]), black: Number(m[2]) };
  }
  return result.value === null ? null : result;
}

// The error of a request to an engine that the page has closed (another build was chosen): the
// page drops it quietly, since nobody waits for that engine any more.
export class EngineClosed extends Error {
  constructor() {
    super('the engine was closed');
    this.name = 'EngineClosed';
  }
}

export class Engine {
  // build: 'oxel' or 'oxel_tt'; onLine(text) sees every line the engine prints.
  constructor(build, { onLine = () => {}, baseUrl = '.' } = {}) {
    this.build = build;
    this.onLine = onLine;
    this.baseUrl = baseUrl;
    this.shared = sharedMemoryWorks();
    this.queue = Promise.resolve(); // requests run one after another
    this.ready = null; // the worker's start, which every request waits for
    this.listener = null; // the running request's line handler
    this.running = null; // the running search, for stop()
    this.closed = false; // once closed, every request fails with EngineClosed
    this.worker = null;
  }

  // Loads the worker and the build; resolves when the engine is ready for requests.
  start() {
    this.ready = this.load();
    return this.shared ? this.exchange('uci', (line) => line === 'uciok') : this.ready;
  }

  // Starts the worker on the build; resolves when it has loaded it.
  load() {
    const worker = new Worker(`${this.baseUrl}/engine-worker.js`);
    this.worker = worker;
    // A worker ended meanwhile (a fresh run stopped, or the engine closed) says nothing more.
    worker.onmessage = (event) => {
      if (this.worker === worker) this.received(event.data);
    };
    worker.onerror = (event) => {
      if (this.worker === worker) this.failed(event.message || 'the engine worker failed');
    };
    const ready = new Promise((resolve, reject) => {
      this.whenReady = { resolve, reject };
    });
    ready.catch(() => {}); // a failed start is reported through the requests that wait for it
    if (this.shared) {
      this.ring = new SharedArrayBuffer(RING_HEADER_BYTES + RING_BYTES);
      this.head = new Int32Array(this.ring, 0, 4);
      this.data = new Uint8Array(this.ring, RING_HEADER_BYTES);
      this.unsent = [];
      worker.postMessage({ type: 'load', build: this.build, ring: this.ring });
    } else {
      worker.postMessage({ type: 'load', build: this.build });
    }
    return ready;
  }

  // Ends the engine for good: the running request and every one still waiting fail with
  // EngineClosed, and so does any request made later.
  close() {
    if (this.closed) return;
    this.closed = true;
    this.endWorker(new EngineClosed());
    if (this.whenReady) this.whenReady.reject(new EngineClosed());
  }

  // Ends the worker; the running request fails with `error`.
  endWorker(error) {
    if (this.worker) this.worker.terminate();
    this.worker = null;
    const listener = this.listener;
    this.listener = null;
    if (listener) listener.fail(error);
  }

  received(message) {
    if (message.type === 'ready') {
      this.whenReady.resolve();
    } else if (message.type === 'lines') {
      for (const text of message.texts) {
        this.onLine(text);
        if (this.listener) this.listener.line(text);
      }
    } else if (message.type === 'done' || message.type === 'exit') {
      if (this.listener) this.listener.end();
    } else if (message.type === 'failed') {
      this.failed(message.text);
    }
  }

  failed(text) {
    const error = new Error(text);
    if (this.whenReady) this.whenReady.reject(error);
    const listener = this.listener;
    this.listener = null;
    if (listener) listener.fail(error);
  }

  // Writes lines into the ring; what finds no room is written as the engine reads on.
  write(text) {
    const bytes = new TextEncoder().encode(text);
    this.unsent.push(bytes);
    this.drain();
  }

  drain() {
    if (this.closed) return;
    const mask = this.data.length - 1;
    while (this.unsent.length > 0) {
      const bytes = this.unsent[0];
      const written = Atomics.load(this.head, 0),
        read = Atomics.load(this.head, 1);
      const room = this.data.length - ((written - read) | 0);
      const n = Math.min(room, bytes.length);
      for (let i = 0; i < n; i++) this.data[(written + i) & mask] = bytes[i];
      Atomics.store(this.head, 0, (written + n) | 0);
      Atomics.notify(this.head, 0);
      if (n < bytes.length) {
        this.unsent[0] = bytes.subarray(n);
        setTimeout(() => this.drain(), 5);
        return;
      }
      this.unsent.shift();
    }
  }

  // Sends `input` and gathers the lines the engine answers with until `last(line)` holds (shared
  // memory) or the run ends (fresh runs). Requests wait for those before them.
  // With `keep` false the lines are handed to onLine alone (a trace's are many).
  exchange(input, last, onLine = () => {}, onStart = () => {}, keep = true) {
    const request = async () => {
      if (this.closed) throw new EngineClosed();
      await this.ready; // a fresh-run worker may have been ended and started again meanwhile
      if (this.closed) throw new EngineClosed();
      return new Promise((resolve, reject) => {
        onStart();
        const lines = [];
        this.listener = {
          line: (text) => {
            if (keep) lines.push(text);
            onLine(text);
            if (this.shared && last(text)) {
              this.listener = null;
              resolve(lines);
            }
          },
          end: () => {
            this.listener = null;
            resolve(lines);
          },
          fail: reject,
        };
        if (this.shared) this.write(`${input}\n`);
        else this.worker.postMessage({ type: 'run', input: `uci\n${input}\n` });
      });
    };
    const result = this.queue.then(request, request);
    this.queue = result.catch(() => {});
    return result;
  }

  // Searches `position` (a UCI "position ..." line) with the limits of `go` ("movetime 1000",
  // "depth 6", "wtime 60000 btime 60000 winc 0 binc 0", "infinite"). onInfo(info) sees each
  // thinking line. Resolves with the move, "0000" when there is none. Without shared memory an
  // infinite search is sent as the deepest fixed depth, which only ending the run ends (the end
  // of a fresh run's input would end an infinite search at once).
  // `setup` holds the option lines the search is to run under (the level, levels.js): sent before the
  // position, to a session engine only when they change, to a fresh run every time.
  search(position, go, onInfo = () => {}, setup = '') {
    if (go === 'infinite' && !this.shared) go = `depth ${DEEPEST}`;
    const options = this.optionLines(setup);
    const search = { lastPv: null, started: false, stopped: false };
    this.running = search;
    const onLine = (text) => {
      const info = parseInfo(text);
      if (!info) return;
      if (info.pv.length > 0) search.lastPv = info.pv;
      onInfo(info);
      if (search.stopped && !this.shared) this.endFreshRun(search);
    };
    // A "stop" asked for before the search began follows its "go" at once.
    const onStart = () => {
      search.started = true;
      if (search.stopped) setTimeout(() => this.sendStop(search), 0);
    };
    const done = this.exchange(
      `${options}${position}\ngo ${go}`,
      (line) => line.startsWith('bestmove'),
      onLine,
      onStart,
    );
    search.result = done.then(
      (lines) => {
        const best = lines.find((line) => line.startsWith('bestmove'));
        return best ? best.split(/\s+/)[1] : '0000';
      },
      (error) => {
        if (!this.closed && search.stopped && search.lastPv) return search.lastPv[0];
        throw error;
      },
    );
    search.result
      .catch(() => {})
      .finally(() => {
        if (this.running === search) this.running = null;
      });
    return search.result;
  }

  // The option lines to send before a request made under `setup`: to a session engine only when
  // they change, to a fresh run every time.
  optionLines(setup) {
    let options = '';
    if (setup && (!this.shared || setup !== this.setup)) options = `${setup}\n`;
    this.setup = setup || this.setup;
    return options;
  }

  // Ends the running search soon; its promise then resolves with the move to play.
  stop() {
    const search = this.running;
    if (!search || search.stopped) return;
    search.stopped = true;
    if (search.started) this.sendStop(search);
  }

  sendStop(search) {
    if (this.closed || search.ended) return;
    if (this.shared) this.write('stop\n');
    else if (search.lastPv) this.endFreshRun(search);
    // else: the first thinking line comes within milliseconds, and ends the run then
  }

  // Without shared memory a run cannot hear "stop": the worker is ended and started afresh, and the
  // search answers with the first move of its last thinking line.
  endFreshRun(search) {
    if (search.ended || this.closed) return;
    search.ended = true;
    this.endWorker(new Error('the search was ended'));
    this.ready = this.load();
  }

  // A new game: the hashing build empties its table (a fresh run starts with an empty one anyway).
  newGame() {
    if (!this.shared) return Promise.resolve();
    return this.exchange('ucinewgame\nisready', (line) => line === 'readyok');
  }

  // The search of `position` to `depth`, node by node, from an empty table: onLine sees each line of
  // "trace N compact" (docs/trace-format.md) as it comes. Resolves once the last has come. With `lab`
  // it traces the lab ("trace N compact lab") with the switches that the option lines of `setup` give.
  trace(position, depth, onLine, { lab = false, setup = '' } = {}) {
    const last = (line) => line.startsWith('nodes ') || line.startsWith('trace needs');
    return this.exchange(
      `${this.optionLines(setup)}ucinewgame\n${position}\ntrace ${depth} compact${lab ? ' lab' : ''}`,
      last,
      onLine,
      undefined,
      false,
    );
  }

  // A search of `position` to `depth` among `moves` alone (UCI's searchmoves), from an empty table,
  // under the option lines of `setup`. Resolves with its move and its last thinking line ({move, info}).
  async searchAmong(position, moves, depth, setup = '') {
    await this.newGame();
    let info = null;
    const move = await this.search(
      position,
      `depth ${depth} searchmoves ${moves.join(' ')}`,
      (line) => {
        info = line;
      },
      setup,
    );
    return { move, info };
  }

  // The options that the engine lists in answer to "uci": {name: {type, default}}.
  async options() {
    const lines = await this.exchange('uci', (line) => line === 'uciok');
    const options = {};
    for (const line of lines) {
      const m = line.match(/^option name (.+?) type (\S+)(?: default (\S*))?/);
      if (m) options[m[1]] = { type: m[2], default: m[3] };
    }
    return options;
  }

  // The evaluation breakdown of `position`, parsed (null if the engine refused the position).
  async evaluate(position) {
    const lines = await this.exchange(`${position}\neval`, (line) => line.startsWith('evaluation '));
    if (refusalOf(lines) !== null) return null;
    return parseBreakdown(lines);
  }

  // Why the engine refuses `position` (a UCI "position ..." line), in its words, or null if it takes it.
  async refusal(position) {
    return refusalOf(await this.exchange(`${position}\neval`, (line) => line.startsWith('evaluation ')));
  }
}

// The reason in the engine's answer to a position it refuses ("info string bad FEN (REASON): FEN;
// position unchanged", "info string illegal move M; ..."), or null when it took the position.
export function refusalOf(lines) {
  for (const line of lines) {
    const bad = line.match(/^info string bad FEN \((.*?)\)(?::|;)/);
    if (bad) return bad[1];
    const illegal = line.match(/^info string (illegal move \S+)/);
    if (illegal) return illegal[1];
  }
  return null;
}
