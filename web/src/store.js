// What the page keeps: the game, the settings, the orientation and the toggles in the browser's
// local storage, which bring them back on reload; and the game in the address (#fen=... or
// #pgn=...), so that a link opens the same position.
const KEY = 'oxel.page';

export function load() {
  try {
    const saved = JSON.parse(localStorage.getItem(KEY) || 'null');
    return saved && typeof saved === 'object' ? saved : null;
  } catch (e) {
    return null; // storage refused (a private window) or spoilt: start afresh
  }
}

export function save(state) {
  try {
    localStorage.setItem(KEY, JSON.stringify(state));
  } catch (e) {
    // storage full or refused: the page goes on without keeping it
  }
}

export function forget() {
  try {
    localStorage.removeItem(KEY);
  } catch (e) {
    // nothing kept
  }
}

// The game in the address: {fen} or {pgn, ply, tip}, or null when the address names none. A game's
// address is its PGN (headers, comments, variations), then the ply shown and, in a variation, the
// child indices of the line's last move.
export function fromAddress(hash = location.hash) {
  const m = hash.match(/^#(fen|pgn)=([^&]*)((?:&[a-z]+=[0-9.]*)*)$/s);
  if (!m) return null;
  let text;
  try {
    text = decodeURIComponent(m[2].replace(/\+/g, '%20'));
  } catch (e) {
    return null;
  }
  if (m[1] === 'fen') return { fen: text };
  const extra = Object.fromEntries(
    m[3]
      .split('&')
      .filter(Boolean)
      .map((pair) => pair.split('=')),
  );
  const address = { pgn: text };
  if (/^\d+$/.test(extra.ply || '')) address.ply = Number(extra.ply);
  if (/^\d+(\.\d+)*$/.test(extra.line || '')) address.tip = extra.line.split('.').map(Number);
  return address;
}

// The address of the game: the game when it has any moves, else its start when it is not the
// usual one.
export function addressOf(game, startFen, standardStart) {
  if (game.tree.root.children.length > 0) {
    const tip = game.node(game.length());
    const line = game.tree.isMain(tip) ? '' : `&line=${game.tree.indices(tip).join('.')}`;
    return `#pgn=${encodeURIComponent(game.movetext())}&ply=${game.view}${line}`;
  }
  if (startFen !== standardStart) return `#fen=${encodeURIComponent(startFen)}`;
  return '';
}

export function setAddress(hash) {
  if (location.hash === hash || (hash === '' && location.hash === '')) return;
  history.replaceState(null, '', hash || location.pathname + location.search);
}
