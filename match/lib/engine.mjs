// The two protocols as the runner speaks them to an engine: UCI, and XBoard (protocol 2 with its
// features, or protocol 1 for engines that know no "protover"). Each engine is a fresh process for
// each game. think() asks for a move and returns what came back, with the time from the command to
// the move and the score and depth of the engine's last thinking line.
import { EngineProcess, now } from './process.mjs';
import { START_FEN } from './openings.mjs';

// An engine's failure outside a move (start-up, a hang in a handshake): `kind` is "crash" or "hang".
export class EngineFault extends Error {
  constructor(kind, message) {
    super(message);
    this.kind = kind;
  }
}

export function createEngine(setup, log) {
  return setup.proto === 'uci' ? new UciEngine(setup, log) : new XboardEngine(setup, log);
}

class Engine {
  constructor(setup, log) {
    this.setup = setup;
    this.name = setup.name;
    this.proc = new EngineProcess({
      command: setup.cmd,
      args: setup.args,
      dir: setup.dir,
      label: `engine "${setup.name}"`,
      log: (direction, text) => log && log(setup.name, direction, text),
    });
    this.onIdle = null; // the game's listener for a resignation or claim made out of turn
  }

  // Starts the program; throws a plain Error when it cannot be started. open() then greets it.
  async start() {
    await this.proc.start();
  }

  // Waits for a line passing test within ms, or throws an EngineFault naming `what` was awaited.
  async expect(test, ms, what) {
    const got = await this.proc.waitFor(test, ms);
    if (got.kind === 'line') return got;
    if (got.kind === 'exit')
      throw new EngineFault(
        'crash',
        `${this.name} ended (${this.proc.describeExit()}) while the runner waited for ${what}`,
      );
    throw new EngineFault('hang', `${this.name} did not answer with ${what} within ${(ms / 1000).toFixed(1)} s`);
  }

  ended() {
    return this.proc.ended();
  }

  describeExit() {
    return this.proc.describeExit();
  }
}

// ---- UCI -------------------------------------------------------------------------------------------

// The score and depth of a UCI "info" line, or null when it carries no score.
export function parseUciInfo(line) {
  const words = line.trim().split(/\s+/);
  if (words[0] !== 'info') return null;
  const info = {};
  for (let i = 1; i < words.length; i++) {
    const word = words[i];
    if (word === 'string' || word === 'pv') break;
    if (word === 'depth') info.depth = parseInt(words[++i], 10);
    else if (word === 'multipv') info.multipv = parseInt(words[++i], 10);
    else if (word === 'score') {
      const kind = words[++i],
        value = parseInt(words[++i], 10);
      if (kind === 'cp') info.cp = value;
      else if (kind === 'mate') info.mate = value;
      while (words[i + 1] === 'lowerbound' || words[i + 1] === 'upperbound') {
        info.bound = words[++i];
      }
    }
  }
  if (info.cp === undefined && info.mate === undefined) return null;
  if (info.multipv !== undefined && info.multipv !== 1) return null;
  return info;
}

class UciEngine extends Engine {
  async open() {
    this.proc.send('uci');
    this.optionNames = new Set();
    await this.expect(
      (line) => {
        let m;
        if ((m = /^id\s+name\s+(.*)$/.exec(line))) this.idName = m[1].trim();
        if ((m = /^option\s+name\s+(.*?)\s+type\s/.exec(line))) this.optionNames.add(m[1]);
        return /^uciok\b/.test(line);
      },
      this.setup.startTimeout,
      'uciok to uci',
    );
    for (const [name, value] of Object.entries(this.setup.options)) {
      this.proc.send(`setoption name ${name} value ${value}`);
    }
    this.missingOptions = Object.keys(this.setup.options).filter((name) => !this.optionNames.has(name));
    this.proc.send('isready');
    await this.expect((line) => /^readyok\b/.test(line), this.setup.startTimeout, 'readyok to isready');
  }

  async newGame() {
    this.proc.send('ucinewgame\nisready');
    await this.expect((line) => /^readyok\b/.test(line), this.setup.startTimeout, 'readyok to isready');
  }

  // position: { fen, moves } (fen the game's start); limits: the go command's words.
  // Returns { kind: "move", text, t0, t1, info } | { kind: "timeout", t0 } | { kind: "exit", t0 }.
  async think(position, goWords, waitMs) {
    const where = position.fen === START_FEN ? 'startpos' : `fen ${position.fen}`;
    const moves = position.moves.length ? ` moves ${position.moves.join(' ')}` : '';
    let info = null;
    this.proc.queue.length = 0; // what came after the last bestmove belongs to no search
    const t0 = now();
    this.proc.send(`position ${where}${moves}\ngo ${goWords}`);
    const got = await this.proc.waitFor((line) => {
      const parsed = parseUciInfo(line);
      if (parsed && (!parsed.bound || !info || info.bound)) info = parsed;
      return /^bestmove(\s|$)/.test(line);
    }, waitMs);
    if (got.kind !== 'line') return { kind: got.kind, t0 };
    const text = got.line.trim().split(/\s+/)[1] || '';
    return { kind: 'move', text, t0, t1: got.t, info };
  }

  goWords(clock) {
    const { own, other, white, limit } = clock;
    if (limit.kind === 'depth') return `depth ${limit.depth}`;
    if (limit.kind === 'nodes') return `nodes ${limit.nodes}`;
    if (limit.kind === 'movetime') return `movetime ${limit.ms}`;
    const ms = (x) => Math.max(0, Math.floor(x));
    const [w, b] = white ? [own, other] : [other, own];
    let words = `wtime ${ms(w.remaining)} btime ${ms(b.remaining)} winc ${ms(w.inc)} binc ${ms(b.inc)}`;
    if (own.movesToGo) words += ` movestogo ${own.movesToGo}`;
    return words;
  }

  async play(position, clock, waitMs) {
    return this.think(position, this.goWords(clock), waitMs);
  }

  gameOver() {}

  async close() {
    await this.proc.stop('quit');
  }
}

// ---- XBoard ----------------------------------------------------------------------------------------

// The features of a "feature" line: { name: value }, numbers as numbers, quoted strings unquoted.
export function parseFeatures(line) {
  const features = {};
  const pattern = /(\w+)=("([^"]*)"|\S+)/g;
  let m;
  while ((m = pattern.exec(line.replace(/^feature\s*/, '')))) {
    features[m[1]] = m[3] !== undefined ? m[3] : /^-?\d+$/.test(m[2]) ? parseInt(m[2], 10) : m[2];
  }
  return features;
}

// A thinking line "ply score time nodes pv": the score (centipawns, or a mate by the protocol's
// convention of 100000 + moves) and the depth.
export function parseXboardThinking(line) {
  const m = /^\s*(\d+)[.&]?\s+(-?\d+)\s+(\d+)\s+(\d+)(\s|$)/.exec(line);
  if (!m) return null;
  const depth = parseInt(m[1], 10),
    score = parseInt(m[2], 10);
  if (Math.abs(score) >= 100000 && Math.abs(score) < 200000) {
    return { depth, mate: Math.sign(score) * (Math.abs(score) - 100000) };
  }
  return { depth, cp: score };
}

// The move of an XBoard engine's line ("move e2e4", and the older "1. ... e2e4" and "My move is: e2e4"),
// or null.
export function parseXboardMove(line) {
  const m =
    /^move\s+(\S+)/.exec(line) || /^\d+\s*\.\s*\.\.\.\s*(\S+)\s*$/.exec(line) || /^My move is\s*:?\s*(\S+)/i.exec(line);
  return m ? m[1] : null;
}

// What an XBoard line says besides moves and thinking: a resignation, a result claimed, a legal move
// refused; null for anything else.
export function parseXboardClaim(line) {
  if (/^resign\b/.test(line)) return { kind: 'resign' };
  let m;
  if ((m = /^(1-0|0-1|1\/2-1\/2)\s*(\{(.*)\})?/.exec(line)))
    return { kind: 'claim', result: m[1], comment: (m[3] || '').trim() };
  if ((m = /^Illegal move(?:\s*\([^)]*\))?\s*:\s*(\S+)/.exec(line))) return { kind: 'refused', move: m[1] };
  if ((m = /^Error\s*\([^)]*\)\s*:\s*(\S+)/.exec(line))) return { kind: 'error', word: m[1] };
  return null;
}

function minutesAndSeconds(ms) {
  const seconds = Math.round(ms / 1000);
  return seconds % 60 ? `${Math.floor(seconds / 60)}:${String(seconds % 60).padStart(2, '0')}` : `${seconds / 60}`;
}

class XboardEngine extends Engine {
  async open() {
    this.features = {};
    this.proc.send('xboard');
    if (this.setup.proto === 'xboard1') {
      this.protocol = 1;
      return;
    }
    this.proc.send('protover 2');
    const got = await this.proc.waitFor((line) => {
      if (/^feature\b/.test(line)) {
        const features = parseFeatures(line);
        Object.assign(this.features, features);
        for (const name of Object.keys(features)) this.proc.send(`accepted ${name}`);
        return features.done === 1;
      }
      return /^Error\b.*protover/.test(line) || /^Illegal move.*protover/.test(line);
    }, this.setup.featureTimeout);
    if (got.kind === 'exit')
      throw new EngineFault('crash', `${this.name} ended (${this.proc.describeExit()}) after protover 2`);
    this.protocol = got.kind === 'line' && /^feature/.test(got.line) ? 2 : Object.keys(this.features).length ? 2 : 1;
    if (this.features.done === 0) {
      // The engine asked for time to start: wait for its done=1.
      await this.expect(
        (line) => {
          if (/^feature\b/.test(line)) {
            const features = parseFeatures(line);
            Object.assign(this.features, features);
            for (const name of Object.keys(features)) this.proc.send(`accepted ${name}`);
            return features.done === 1;
          }
          return false;
        },
        this.setup.startTimeout,
        'feature done=1',
      );
    }
    if (this.features.myname) this.idName = this.features.myname;
  }

  async newGame(position, limit) {
    this.position = position;
    this.sent = 0; // plies of the game the engine has been given
    this.forced = true; // in force mode: moves are only played, until "go"
    this.lastSent = '';
    const lines = ['new', 'force', 'post', 'easy'];
    if (limit.kind === 'clock') {
      lines.push(`level ${limit.moves || 0} ${minutesAndSeconds(limit.base)} ${+(limit.inc / 1000).toFixed(3)}`);
    } else if (limit.kind === 'movetime') {
      lines.push(`st ${Math.max(1, Math.round(limit.ms / 1000))}`);
    } else if (limit.kind === 'depth') {
      lines.push(`sd ${limit.depth}`);
    }
    if (position.fen !== START_FEN) {
      if (!this.features.setboard)
        throw new Error(`${this.name} cannot be given a position without moves: it does not offer setboard`);
      lines.push(`setboard ${position.fen}`);
    }
    this.proc.send(lines.join('\n'));
    if (this.features.ping) {
      this.proc.send('ping 1');
      await this.expect((line) => /^pong\s+1\b/.test(line), this.setup.startTimeout, 'pong 1 to ping 1');
    }
  }

  moveText(move) {
    const text = this.features.san ? move.san : move.uci;
    return this.features.usermove ? `usermove ${text}` : text;
  }

  // moves: the game's moves so far as { uci, san }.
  async play(position, clock, waitMs) {
    const lines = [];
    if (clock.limit.kind === 'clock') {
      lines.push(`time ${Math.max(0, Math.round(clock.own.remaining / 10))}`);
      lines.push(`otim ${Math.max(0, Math.round(clock.other.remaining / 10))}`);
    }
    const moves = position.played;
    for (; this.sent < moves.length; this.sent++) {
      this.lastSent = this.features.san ? moves[this.sent].san : moves[this.sent].uci;
      lines.push(this.moveText(moves[this.sent]));
    }
    if (this.forced) lines.push('go');
    this.forced = false;
    let info = null;
    let outcome = null;
    const t0 = now();
    this.proc.send(lines.join('\n'));
    const got = await this.proc.waitFor((line) => {
      const thinking = parseXboardThinking(line);
      if (thinking) {
        info = thinking;
        return false;
      }
      const move = parseXboardMove(line);
      if (move) {
        outcome = { kind: 'move', text: move };
        return true;
      }
      const claim = parseXboardClaim(line);
      if (!claim) return false;
      if (claim.kind === 'resign') outcome = { kind: 'resign' };
      else if (claim.kind === 'claim') {
        const own = clock.white ? '0-1' : '1-0';
        if (claim.result === own) outcome = { kind: 'resign', claim };
        else (this.claims = this.claims || []).push(claim); // noted; the rules decide
      } else if ((claim.kind === 'refused' || claim.kind === 'error') && (claim.move || claim.word) === this.lastSent) {
        outcome = { kind: 'refused', text: this.lastSent };
      }
      return outcome !== null;
    }, waitMs);
    if (got.kind !== 'line') return { kind: got.kind, t0 };
    this.sent++; // its own move
    return { ...outcome, t0, t1: got.t, info };
  }

  // Sees what the engine says while the other side thinks: a resignation, or claiming its own loss.
  watchIdle(white, report) {
    this.proc.idleListener = (line) => {
      const claim = parseXboardClaim(line);
      if (claim && (claim.kind === 'resign' || (claim.kind === 'claim' && claim.result === (white ? '0-1' : '1-0')))) {
        report({ kind: 'resign' });
        return true;
      }
      return false;
    };
  }

  gameOver(result, reason) {
    this.proc.send(`result ${result} {${reason}}`);
  }

  async close() {
    await this.proc.stop('quit');
  }
}
