// The lab in the Search view: the techniques that engines have used since the specified search, each a
// switch (the engine's UCI check options of the same names), the words for what the lab did at a node
// and for the moves it did not search, and the comparison of the lab's search with the specified one.
// With every switch off the lab is the specified search, node for node; the view then traces that.
import { STEP } from './trace.js';

// In the order the engine lists them; `on` is what UCI plays by default when the engine does not say.
export const TECHNIQUES = [
  {
    option: 'PVS',
    label: 'PVS',
    on: false,
    about:
      'principal variation search: the first move with the full window, the rest with a zero window, searched again when one lands inside it',
  },
  {
    option: 'Aspiration',
    label: 'aspiration',
    on: true,
    about:
      "aspiration windows: the root searched in a window around the last iteration's score, again in a wider one when it fails",
  },
  {
    option: 'Killers',
    label: 'killers',
    on: true,
    about: 'killer moves (two a ply) and a counter-move, tried after the good captures',
  },
  {
    option: 'SEE',
    label: 'SEE',
    on: false,
    about:
      'static exchange evaluation: captures ordered by what the exchange wins, losing ones skipped in the capture search',
  },
  {
    option: 'Null Move',
    label: 'null move',
    on: false,
    about: 'null-move pruning: let the opponent move twice, shallower; if that still reaches beta, cut off',
  },
  {
    option: 'LMR',
    label: 'LMR',
    on: true,
    about:
      'late move reductions: quiet moves late in the list searched shallower, again at full depth when they beat alpha',
  },
  {
    option: 'Futility',
    label: 'futility',
    on: true,
    about:
      'reverse futility and futility pruning near the leaves: the static score and a margin settle a node or skip a move',
  },
  {
    option: 'LMP',
    label: 'late move pruning',
    on: true,
    about: 'late move pruning: at a shallow depth, quiet moves beyond a count are not searched',
  },
];

const minus = (n) => String(n).replace('-', '−');

export class LabSwitches {
  // box: the fieldset the switches go in; onChange() when one is changed.
  constructor(box, onChange) {
    this.inputs = new Map();
    this.loaded = null;
    const list = box.querySelector('.lab-list');
    for (const t of TECHNIQUES) {
      const label = document.createElement('label');
      label.title = t.about;
      const input = document.createElement('input');
      input.type = 'checkbox';
      input.checked = t.on;
      input.dataset.option = t.option;
      input.addEventListener('change', () => onChange());
      label.append(input, ` ${t.label}`);
      list.appendChild(label);
      this.inputs.set(t.option, input);
    }
    this.allOff = box.querySelector('.lab-all-off');
    this.defaults = box.querySelector('.lab-defaults');
    this.allOff.addEventListener('click', () => this.setAll(() => false) && onChange());
    this.defaults.addEventListener('click', () => this.setAll((t) => t.on) && onChange());
  }

  // Sets the switches; true if any changed.
  setAll(value) {
    let changed = false;
    for (const t of TECHNIQUES) {
      const input = this.inputs.get(t.option);
      if (input.checked !== value(t)) changed = true;
      input.checked = value(t);
    }
    return changed;
  }

  // Takes UCI's defaults from the engine's own list of options, once: the switches start as UCI
  // plays. A technique that the engine does not list is no switch.
  load(engine) {
    if (!this.loaded) {
      this.loaded = engine.options().then(
        (options) => {
          for (const t of TECHNIQUES) {
            const option = options[t.option];
            const input = this.inputs.get(t.option);
            if (!option || option.type !== 'check') {
              input.disabled = true;
              input.checked = false;
              input.parentElement.hidden = true;
              continue;
            }
            t.on = option.default === 'true';
            input.checked = t.on;
          }
        },
        () => {
          this.loaded = null; // the engine went (the view closed, another build): the next asks again
        },
      );
    }
    return this.loaded;
  }

  // The techniques switched on, by their options' names.
  on() {
    return TECHNIQUES.filter((t) => this.inputs.get(t.option).checked && !this.inputs.get(t.option).disabled).map(
      (t) => t.option,
    );
  }

  labelOf(option) {
    return TECHNIQUES.find((t) => t.option === option).label;
  }

  // The option lines that give the engine these switches.
  setup() {
    const on = new Set(this.on());
    return [
      'setoption name Search value lab',
      ...TECHNIQUES.filter((t) => !this.inputs.get(t.option).disabled).map(
        (t) => `setoption name ${t.option} value ${on.has(t.option)}`,
      ),
    ].join('\n');
  }
}

// What the lab did in searching a node, in a few words (empty for a node searched as the specified
// search would).
export function stepWords(trace, node) {
  const s = trace.steps[node],
    words = [];
  if (s & STEP.null) words.push(`null move, reduced by ${trace.reduction[node]}`);
  else if (s & STEP.reduced) words.push(`reduced by ${trace.reduction[node]}`);
  if (s & STEP.zero) words.push('zero window');
  if (s & STEP.research) {
    // A re-search repeats the search just before it, of the same move: a reduced one at full depth,
    // a zero window with the full window.
    const before = previousSibling(trace, node);
    words.push(
      before >= 0 && trace.steps[before] & STEP.reduced ? 're-search at full depth' : 're-search with the full window',
    );
  }
  if (s & STEP.aspiration) words.push('aspiration window');
  if (s & STEP.wider) words.push('aspiration failed: again in a wider window');
  return words.join('; ');
}

function previousSibling(trace, node) {
  const parent = trace.parent[node];
  if (parent < 0) return -1;
  let last = -1;
  for (const c of trace.children(parent)) {
    if (c === node) return last;
    last = c;
  }
  return -1;
}

// The words of a line not searched, as the engine's own tree gives them.
export function prunedWords(trace, j) {
  const p = trace.pruned,
    a = minus(p.a[j]),
    b = minus(p.b[j]),
    c = minus(p.c[j]);
  switch (p.reasonOf(j)) {
    case 'futility':
      return `pruned: futility, static ${a} + margin ${b} ≤ alpha ${c}`;
    case 'late-move':
      return `pruned: late move, quiet move ${a} at depth ${b}, beyond ${c}`;
    case 'losing-capture':
      return `pruned: losing capture, exchange ${a}`;
    case 'reverse-futility':
      return `not searched: reverse futility, static ${a} − margin ${b} ≥ beta ${c}`;
    default:
      return 'not searched';
  }
}

// The same position and depth searched by the lab and by the specified search, side by side: the
// nodes of each iteration, the move, the score, the line and the size of the tree.
export function comparison({ lab, specified, techniques, sanLine, scoreText }) {
  const byDepth = (trace) => {
    const out = new Map();
    for (const s of trace.stats()) {
      const d = out.get(s.depth) || { nodes: 0, roots: 0, pv: null, score: null };
      d.nodes += s.nodes;
      d.roots++;
      if (s.done) Object.assign(d, { pv: s.pv, score: s.score });
      out.set(s.depth, d);
    }
    return out;
  };
  const a = byDepth(lab),
    b = byDepth(specified);
  const table = document.createElement('table');
  table.id = 'lab-compare-table';
  const caption = table.createCaption();
  caption.textContent = techniques.length
    ? `The lab (${techniques.join(', ')}) beside the specified search`
    : 'Every technique off: the lab is the specified search';
  const thead = table.createTHead();
  const heading = (row, text, cls = '', span = 1) => {
    const th = document.createElement('th');
    th.textContent = text;
    if (cls) th.className = cls;
    if (span > 1) th.colSpan = span;
    row.appendChild(th);
  };
  const groups = thead.insertRow();
  heading(groups, '');
  heading(groups, 'nodes', 'num group', 2);
  heading(groups, 'move, score', 'group', 2);
  const head = thead.insertRow();
  for (const [text, cls] of [
    ['depth', 'num'],
    ['lab', 'num'],
    ['specified', 'num'],
    ['lab', ''],
    ['specified', ''],
  ])
    heading(head, text, cls);
  const body = table.createTBody();
  const cell = (row, text, cls = '') => {
    const td = row.insertCell();
    td.textContent = text;
    if (cls) td.className = cls;
    return td;
  };
  const line = (d) =>
    d && d.pv
      ? `${sanLine(d.pv.slice(0, 1))
          .join(' ')
          .replace(/^\d+(\.|…)\s*/, '')}, ${scoreText(d.score)}`
      : '–';
  for (const depth of [...new Set([...a.keys(), ...b.keys()])].sort((x, y) => x - y)) {
    const row = body.insertRow();
    row.dataset.depth = String(depth);
    const l = a.get(depth),
      s = b.get(depth);
    cell(row, String(depth), 'num');
    const ln = cell(row, l ? l.nodes.toLocaleString('en') : '–', 'num lab-nodes');
    if (l && l.roots > 1)
      ln.title = `${l.roots} roots: the aspiration window failed ${l.roots - 1} time${l.roots > 2 ? 's' : ''}`;
    cell(row, s ? s.nodes.toLocaleString('en') : '–', 'num specified-nodes');
    cell(row, line(l), 'lab-move');
    cell(row, line(s), 'specified-move');
  }
  const total = body.insertRow();
  total.className = 'total';
  cell(total, 'tree');
  cell(total, lab.length.toLocaleString('en'), 'num lab-nodes');
  cell(total, specified.length.toLocaleString('en'), 'num specified-nodes');
  cell(total, '');
  cell(total, '');
  const box = document.createElement('div');
  const scroll = document.createElement('div');
  scroll.className = 'table-scroll';
  scroll.appendChild(table);
  box.appendChild(scroll);
  const last = (d) => [...d.values()].pop();
  const la = last(a),
    lb = last(b);
  const p = document.createElement('p');
  p.className = 'note';
  const ratio = specified.length / Math.max(1, lab.length);
  p.textContent =
    `The lab's line: ${la && la.pv ? sanLine(la.pv).join(' ') : '–'} (${la ? scoreText(la.score) : '–'}); ` +
    `the specified search's: ${lb && lb.pv ? sanLine(lb.pv).join(' ') : '–'} (${lb ? scoreText(lb.score) : '–'}). ` +
    (lab.length === specified.length
      ? 'The two trees have the same size.'
      : ratio > 1
        ? `The specified search's tree is ${ratio.toFixed(1)} times the size of the lab's.`
        : `The lab's tree is ${(1 / ratio).toFixed(1)} times the size of the specified search's.`) +
    (lab.pruned.length
      ? ` Besides its nodes, the lab left ${lab.pruned.length.toLocaleString('en')} moves unsearched.`
      : '');
  box.appendChild(p);
  return box;
}
