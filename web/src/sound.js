// The page's sounds, made in the page with WebAudio (no sound files): a move, a capture, a check
// and the end of a game, each a few short tones. Off until the user turns them on; the audio context
// is made on that click, as browsers ask.

// Each sound: tones of [frequency in Hz, start in s, length in s, loudness 0..1, wave].
const SOUNDS = {
  move: [[520, 0, 0.07, 0.5, 'triangle']],
  capture: [
    [330, 0, 0.06, 0.6, 'square'],
    [220, 0.05, 0.09, 0.5, 'triangle'],
  ],
  check: [
    [880, 0, 0.09, 0.4, 'sine'],
    [1175, 0.09, 0.12, 0.4, 'sine'],
  ],
  end: [
    [523, 0, 0.16, 0.4, 'sine'],
    [659, 0.14, 0.16, 0.4, 'sine'],
    [784, 0.28, 0.32, 0.4, 'sine'],
  ],
};

export class Sounds {
  constructor(on = false) {
    this.on = on;
    this.context = null;
  }

  // Turns the sounds on or off; called from the user's click, which lets the context start.
  setOn(on) {
    this.on = on;
    if (on) this.wake();
  }

  wake() {
    const Context = window.AudioContext || window.webkitAudioContext;
    if (!Context) return null;
    if (!this.context) this.context = new Context();
    if (this.context.state === 'suspended') this.context.resume().catch(() => {});
    return this.context;
  }

  // The sound of a move as chess.js gives it (its SAN ends in "+" or "#" for a check or a mate).
  playMove(move) {
    if (!move) return;
    if (/[+#]$/.test(move.san)) this.play('check');
    else this.play(move.captured ? 'capture' : 'move');
  }

  play(name) {
    if (!this.on) return;
    const context = this.wake();
    if (!context) return;
    const now = context.currentTime;
    for (const [frequency, start, length, loudness, wave] of SOUNDS[name]) {
      const tone = context.createOscillator();
      const gain = context.createGain();
      tone.type = wave;
      tone.frequency.value = frequency;
      gain.gain.setValueAtTime(0.0001, now + start);
      gain.gain.exponentialRampToValueAtTime(0.25 * loudness, now + start + 0.01);
      gain.gain.exponentialRampToValueAtTime(0.0001, now + start + length);
      tone.connect(gain).connect(context.destination);
      tone.start(now + start);
      tone.stop(now + start + length + 0.02);
    }
  }
}
