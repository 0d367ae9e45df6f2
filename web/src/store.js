// What the page keeps: the game, the settings, the orientation and the toggles in the browser's
// local storage, which bring them back on reload; and the game in the address (#fen=... or
// #pgn=...), so that a link opens the same position.
const KEY = 'oxel.page';

export function load() {
  try {
    const saved = JSON.parse(localStorage.getItem(KEY) || 'null');
    return saved && typeof saved === 'object' ? saved : null;
  } catch (e) {
    return null;  // storage refused (a private window) or spoilt: start afresh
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

// The game in the address: {fen} or {pgn}, or null when the address names none.
export function fromAddress(hash = location.hash) {
  const m = hash.match(/^#(fen|pgn)=(.*)$/s);
  if (!m) return null;
  let text;
  try {
    text = decodeURIComponent(m[2].replace(/\+/g, '%20'));
  } catch (e) {
    return null;
  }
  return m[1] === 'fen' ? { fen: text } : { pgn: text };
}

// The address of the game: its moves when it has any, else its start when it is not the usual one.
export function addressOf(game, startFen, standardStart) {
  if (game.length() > 0) return `#pgn=${encodeURIComponent(game.movetext())}`;
  if (startFen !== standardStart) return `#fen=${encodeURIComponent(startFen)}`;
  return '';
}

export function setAddress(hash) {
  if (location.hash === hash || (hash === '' && location.hash === '')) return;
  history.replaceState(null, '', hash || location.pathname + location.search);
}
