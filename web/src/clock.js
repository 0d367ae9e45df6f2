// The game clocks: each side's time, the increment added after each of its moves, the side whose
// clock runs, and the flag when a clock runs out. They tick on the page's own steady clock
// (performance.now), so that setting the system's time changes nothing.

export const PRESETS = ['1+0', '3+2', '5+3', '10+5', '15+10'];

// "5+3" as {base, increment} in milliseconds.
export function parseControl(text) {
  const m = String(text).match(/^(\d+(?:\.\d+)?)\+(\d+(?:\.\d+)?)$/);
  if (!m) return null;
  return { base: Math.round(Number(m[1]) * 60000), increment: Math.round(Number(m[2]) * 1000) };
}

// "4:59", "0:09.3" (tenths under ten seconds), "0:00".
export function clockText(ms) {
  const t = Math.max(0, ms);
  if (t < 10000) return `0:0${Math.floor(t / 1000)}.${Math.floor((t % 1000) / 100)}`;
  const seconds = Math.ceil(t / 1000);
  const hours = Math.floor(seconds / 3600);
  const minutes = Math.floor((seconds % 3600) / 60);
  const rest = String(seconds % 60).padStart(2, '0');
  return hours ? `${hours}:${String(minutes).padStart(2, '0')}:${rest}` : `${minutes}:${rest}`;
}

export class Clocks {
  // control: {base, increment} in ms; left: the times kept from before (a reload), if any.
  // onFlag(colour) is called once, when the running clock reaches zero.
  constructor(control, onFlag, left = null) {
    this.control = control;
    this.left = left ? { w: left.w, b: left.b } : { w: control.base, b: control.base };
    this.onFlag = onFlag;
    this.running = null;
    this.since = 0;
    this.timer = null;
    this.flagged = null;
  }

  now() {
    return performance.now();
  }

  // The time left of `colour`, the running clock's up to this moment.
  remaining(colour) {
    const spent = colour === this.running ? this.now() - this.since : 0;
    return this.left[colour] - spent;
  }

  // Starts `colour`'s clock (the other's stops without increment).
  start(colour) {
    if (this.flagged) return;
    if (this.running === colour) return;
    this.pause();
    this.running = colour;
    this.since = this.now();
    this.arm();
  }

  // `colour` has moved: its clock stops and gains the increment. The other's starts once the page
  // shows the move (start), so that no side's clock runs while the board draws it.
  moved(colour) {
    if (this.flagged) return;
    if (this.running === colour) {
      this.left[colour] = this.remaining(colour) + this.control.increment;
      this.running = null;
    }
    clearTimeout(this.timer);
  }

  // Stops the running clock where it stands (the game is over, or the page goes away).
  pause() {
    clearTimeout(this.timer);
    if (this.running) this.left[this.running] = this.remaining(this.running);
    this.running = null;
  }

  arm() {
    clearTimeout(this.timer);
    const colour = this.running;
    const left = this.remaining(colour);
    if (left <= 0) {
      this.flag(colour);
      return;
    }
    this.timer = setTimeout(() => this.arm(), Math.min(left, 1000) + 1);
  }

  flag(colour) {
    this.left[colour] = 0;
    this.running = null;
    this.flagged = colour;
    this.onFlag(colour);
  }

  // The clock words of UCI's "go" for the position's side to move.
  goWords() {
    const ms = (colour) => Math.max(1, Math.floor(this.remaining(colour)));
    const inc = this.control.increment;
    return `wtime ${ms('w')} btime ${ms('b')} winc ${inc} binc ${inc}`;
  }

  // What is kept across a reload.
  snapshot() {
    return { control: this.control, left: { w: this.remaining('w'), b: this.remaining('b') }, flagged: this.flagged };
  }
}
