// The settings' controls: who plays which side, the build, the level, and how the engine spends its
// time (a game clock, a time per move or a fixed depth). They are read into one object, and set
// back from a kept one.
import { parseControl } from './clock.js';

const $ = (id) => document.getElementById(id);

export const LIMITS = {
  movetime: { min: 0.1, max: 3600 }, // seconds a move
  depth: { min: 1, max: 30 }, // plies
  minutes: { min: 0.05, max: 600 }, // a custom clock's time
  increment: { min: 0, max: 600 }, // a custom clock's increment, in seconds
};

function number(id, limits, fallback) {
  const value = Number($(id).value);
  if (!Number.isFinite(value) || $(id).value === '') return fallback;
  return Math.max(limits.min, Math.min(limits.max, value));
}

// The settings as the controls hold them, each value brought within its limits.
export function readSettings() {
  const clockName = $('clock').value;
  const minutes = number('clock-minutes', LIMITS.minutes, 5);
  const increment = number('clock-increment', LIMITS.increment, 3);
  const control =
    clockName === 'custom'
      ? { base: Math.round(minutes * 60000), increment: Math.round(increment * 1000) }
      : parseControl(clockName);
  const movetime = number('movetime', LIMITS.movetime, 1);
  const depth = Math.round(number('depth', LIMITS.depth, 6));
  const think = $('think').value;
  return {
    human: $('side-choice').value, // 'w', 'b', 'both' (analysis) or 'watch'
    build: $('build').value,
    level: $('level').value,
    think, // 'clock', 'movetime' or 'depth'
    clockName,
    minutes,
    increment,
    control,
    movetime,
    depth,
    engineView: $('engine-view').value, // 'level', 'hidden' or 'shown': the engine's view in a game
    lines: Math.max(1, Math.min(5, Math.round(Number($('lines').value)) || 1)), // lines shown in analysis
    // The limits of "go" for a search without a clock.
    go: think === 'depth' ? `depth ${depth}` : `movetime ${Math.round(movetime * 1000)}`,
  };
}

// Sets the controls from kept settings (unknown or missing values keep the page's defaults).
export function writeSettings(saved) {
  if (!saved) return;
  const set = (id, value) => {
    if (value === undefined || value === null) return;
    const control = $(id);
    if (control.tagName === 'SELECT' && ![...control.options].some((o) => o.value === String(value))) return;
    control.value = String(value);
  };
  set('side-choice', saved.human);
  set('build', saved.build);
  set('level', saved.level);
  set('think', saved.think);
  set('clock', saved.clockName);
  set('clock-minutes', saved.minutes);
  set('clock-increment', saved.increment);
  set('movetime', saved.movetime);
  set('depth', saved.depth);
  set('lines', saved.lines);
  set('engine-view', saved.engineView);
  showThinkFields();
}

export function setHumanSide(side) {
  $('side-choice').value = side;
}

// Only the fields of the way of thinking chosen are shown.
export function showThinkFields() {
  const think = $('think').value;
  $('clock-fields').hidden = think !== 'clock';
  $('custom-fields').hidden = think !== 'clock' || $('clock').value !== 'custom';
  $('movetime-field').hidden = think !== 'movetime';
  $('depth-field').hidden = think !== 'depth';
}
