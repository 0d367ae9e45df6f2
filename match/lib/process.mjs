// An engine's process: started in a process group of its own (so that Ctrl-C at the terminal reaches
// the runner alone, and the runner ends the engine and anything it started), its output read line by
// line with the time each line arrived, and ended cleanly: "quit" first, then SIGTERM, then SIGKILL.
// Every live process is known, so that the runner ends them all however it ends itself.
import { spawn } from 'node:child_process';
import { performance } from 'node:perf_hooks';

const live = new Set();

export function now() {
  return performance.now();
}

// Ends every engine still running at once; for the runner's own end (a signal, an error).
export function killAll() {
  for (const proc of live) proc.signal('SIGKILL');
  live.clear();
}

// Asks every engine still running to end (SIGTERM), then ends those left after `ms` milliseconds.
export function endAll(ms) {
  for (const proc of live) proc.signal('SIGTERM');
  return new Promise((resolve) =>
    setTimeout(() => {
      killAll();
      resolve();
    }, ms),
  );
}

export class EngineProcess {
  // command: the program, args its arguments, dir its working folder, label a name for messages,
  // log(direction, text) records the conversation.
  constructor({ command, args = [], dir, label, log }) {
    Object.assign(this, { command, args, dir, label, log: log || (() => {}) });
    this.queue = []; // lines not yet taken: { line, t }
    this.waiter = null; // { test, resolve, timer }
    this.partial = '';
    this.stderrTail = [];
    this.exit = null; // { code, signal } once the process has ended
    this.exitListeners = [];
    this.idleListener = null; // sees each line that arrives while nobody waits for one
  }

  // Resolves once the program runs; rejects with a clear message when it cannot be started.
  start() {
    return new Promise((resolve, reject) => {
      let child;
      try {
        child = spawn(this.command, this.args, { cwd: this.dir, stdio: ['pipe', 'pipe', 'pipe'], detached: true });
      } catch (error) {
        reject(new Error(`cannot start ${this.label}: ${this.command}: ${error.message}`));
        return;
      }
      this.child = child;
      child.once('error', (error) => {
        if (!this.started) {
          this.failed = true;
          const why =
            error.code === 'ENOENT' ? 'no such program' : error.code === 'EACCES' ? 'not executable' : error.message;
          reject(new Error(`cannot start ${this.label}: ${this.command}: ${why}`));
        }
      });
      child.once('spawn', () => {
        this.started = true;
        live.add(this);
        resolve();
      });
      child.stdin.on('error', () => {}); // a write to a process that has gone: its exit tells
      child.stdout.setEncoding('utf8');
      child.stdout.on('data', (chunk) => this.received(chunk, now()));
      child.stderr.setEncoding('utf8');
      child.stderr.on('data', (chunk) => {
        this.stderrTail.push(...chunk.split('\n').filter((l) => l.trim()));
        this.stderrTail.splice(0, Math.max(0, this.stderrTail.length - 5));
      });
      // "close" comes once the output has been read to its end; "exit" may come before it.
      let exited = null;
      const ended = (code, signal) => {
        if (this.exit) return;
        if (this.partial) this.deliver(this.partial, now());
        this.partial = '';
        this.exit = { code, signal };
        live.delete(this);
        this.log('exit', this.describeExit());
        if (this.waiter) this.settle({ kind: 'exit', exit: this.exit });
        for (const listener of this.exitListeners.splice(0)) listener(this.exit);
      };
      child.once('exit', (code, signal) => {
        exited = { code, signal };
        // A program that handed its output to a child of its own may never close it.
        setTimeout(() => ended(code, signal), 300).unref();
      });
      child.once('close', (code, signal) => ended(exited ? exited.code : code, exited ? exited.signal : signal));
    });
  }

  describeExit() {
    if (!this.exit) return 'running';
    const { code, signal } = this.exit;
    let text = signal ? `killed by ${signal}` : `exit status ${code}`;
    if (this.stderrTail.length) text += `; last words on stderr: ${this.stderrTail.join(' | ').slice(0, 300)}`;
    return text;
  }

  received(chunk, t) {
    const lines = (this.partial + chunk).split('\n');
    this.partial = lines.pop();
    for (const line of lines) this.deliver(line.replace(/\r$/, ''), t);
  }

  deliver(line, t) {
    this.log('<', line);
    if (this.waiter) {
      if (this.waiter.test(line, t)) this.settle({ kind: 'line', line, t });
    } else if (this.idleListener && this.idleListener(line, t)) {
      // taken by the listener
    } else {
      this.queue.push({ line, t });
    }
  }

  settle(result) {
    const { resolve, timer } = this.waiter;
    this.waiter = null;
    clearTimeout(timer);
    resolve(result);
  }

  send(text) {
    for (const line of text.split('\n')) this.log('>', line);
    if (!this.exit && this.child && this.child.stdin.writable) this.child.stdin.write(text + '\n');
  }

  // Hands each line (the queued ones first) to test(line, t) until it returns true; resolves with
  // { kind: "line", line, t }, or { kind: "timeout" } after ms milliseconds, or { kind: "exit", exit }.
  waitFor(test, ms) {
    return new Promise((resolve) => {
      while (this.queue.length) {
        const { line, t } = this.queue.shift();
        if (test(line, t)) {
          resolve({ kind: 'line', line, t });
          return;
        }
      }
      if (this.exit) {
        resolve({ kind: 'exit', exit: this.exit });
        return;
      }
      const timer = setTimeout(
        () => {
          if (this.waiter && this.waiter.resolve === resolve) this.settle({ kind: 'timeout' });
        },
        Math.max(0, ms),
      );
      this.waiter = { test, resolve, timer };
    });
  }

  // Resolves when the process ends (at once if it has).
  ended() {
    return new Promise((resolve) => {
      if (this.exit) resolve(this.exit);
      else this.exitListeners.push(resolve);
    });
  }

  signal(name, evenIfEnded = false) {
    if (!this.child || (this.exit && !evenIfEnded)) return;
    try {
      process.kill(-this.child.pid, name); // the whole group
    } catch {
      try {
        this.child.kill(name);
      } catch {
        // gone already
      }
    }
  }

  // Sends `quitText` (when given), then waits; SIGTERM after graceMs, SIGKILL after as long again.
  async stop(quitText, graceMs = 1000) {
    if (!this.child || this.failed) return;
    await this.stopLeader(quitText, graceMs);
    this.signal('SIGKILL', true); // what the engine started and left behind
  }

  async stopLeader(quitText, graceMs) {
    if (this.exit) return;
    if (quitText) this.send(quitText);
    const done = this.ended();
    const wait = (ms) => new Promise((resolve) => setTimeout(resolve, ms).unref());
    if (await Promise.race([done.then(() => true), wait(graceMs).then(() => false)])) return;
    this.signal('SIGTERM');
    if (await Promise.race([done.then(() => true), wait(graceMs).then(() => false)])) return;
    this.signal('SIGKILL');
    await Promise.race([done, wait(graceMs)]);
    live.delete(this);
  }
}
