// The page: the game, the board, the engine and the panels put together. Whose turn it is decides
// what happens next: the user's move on the board, or a search by the engine in its worker.
import { Board } from './board.js';
import { Engine } from './engine.js';
import { Game, START_FEN } from './game.js';
import * as panels from './panels.js';

const $ = (id) => document.getElementById(id);

const game = new Game();
const board = new Board($('board'), START_FEN);
let engine = null;
let settings = panels.readSettings();
let turnToken = 0;     // raised whenever the game changes under a running search, whose move is then dropped
let searching = false;
let paused = false;    // after an engine fault or a taken-back move in a watched game, until the user acts
let updates = 0;       // counts the calls of update(), so that only the latest goes on

function engineName() {
  return settings.build === 'oxel_tt' ? 'oxel_tt (hashing)' : 'oxel (plain)';
}

function engineToMove() {
  return settings.human === 'watch' || settings.human !== game.turn();
}

function checkSquare() {
  if (!game.inCheck()) return null;
  const files = 'abcdefgh';
  const rows = game.fen().split(' ')[0].split('/');
  const king = game.turn() === 'w' ? 'K' : 'k';
  for (let r = 0; r < 8; r++) {
    let f = 0;
    for (const ch of rows[r]) {
      if (/\d/.test(ch)) f += Number(ch);
      else {
        if (ch === king) return files[f] + (8 - r);
        f += 1;
      }
    }
  }
  return null;
}

function setPlayers() {
  const you = 'You';
  const white = settings.human === 'w' ? you : engineName();
  const black = settings.human === 'b' ? you : engineName();
  game.setPlayers(white, black);
}

async function refreshBreakdown() {
  const fen = game.fen();
  const b = await engine.evaluate(`position fen ${fen}`).catch(() => null);
  if (game.fen() === fen) panels.showBreakdown(b, game.turn(), fen);
}

// Shows the game as it stands and sets off what comes next.
// The body's data-turn says what the page waits for: "user" (a move on the board), "engine", "over",
// or "busy" while it changes.
async function update(animated = true) {
  const mine = ++updates;
  document.body.dataset.turn = 'busy';
  setPlayers();
  board.disableInput();
  panels.showMoves(game.history(), game.startFen);
  panels.showPosition(game.fen(), game.pgn());
  await board.show(game.fen(), game.lastMove(), checkSquare(), animated);
  if (mine !== updates) return;  // the game changed while the board moved: a later update goes on
  refreshBreakdown();
  const outcome = game.outcome();
  if (outcome) {
    panels.showStatus(`Game over: ${outcome.result}, ${outcome.reason}.`, 'over');
    document.body.dataset.turn = 'over';
    return;
  }
  if (paused) {
    panels.showStatus(`${game.turn() === 'w' ? 'White' : 'Black'} to move. Choose who plays, or move.`, 'info');
    userTurn();
    return;
  }
  if (engineToMove()) {
    document.body.dataset.turn = 'engine';
    engineMove();
  } else {
    panels.showStatus(`Your move${game.inCheck() ? ': you are in check' : ''}.`, 'your-move');
    userTurn();
  }
}

function userTurn() {
  board.enableInput(game.turn(), (s) => game.movesFrom(s), userMove);
  document.body.dataset.turn = 'user';
}

function userMove(move) {
  if (!move) {
    update(false);
    return false;
  }
  const played = game.play(move);
  if (!played) return false;
  document.body.dataset.turn = 'busy';
  if (paused && settings.human === 'watch') {
    // A move made in a paused watched game: the user takes over the side that just moved.
    settings.human = played.color;
    panels.setHumanSide(played.color);
  }
  paused = false;
  setTimeout(() => update(false), 0);
  return true;
}

async function engineMove() {
  const token = ++turnToken;
  const sideToMove = game.turn();
  const prefix = game.moveNumberPrefix();
  searching = true;
  panels.setSearching(true);
  panels.clearThinking('');
  panels.showStatus(`${engineName()} is thinking…`, 'thinking');
  let move;
  try {
    move = await engine.search(game.uciPosition(), settings.go, (info) => {
      if (token === turnToken) panels.addThinking(info, sideToMove, game.sanLine(info.pv), prefix);
    });
  } catch (error) {
    if (token !== turnToken) return;
    searching = false;
    panels.setSearching(false);
    paused = true;
    panels.showStatus(`The engine stopped: ${error.message}`, 'error');
    return;
  }
  if (token !== turnToken) return;
  searching = false;
  panels.setSearching(false);
  const played = game.play(move);
  if (!played) {
    paused = true;
    panels.showStatus(`${engineName()} answered "${move}", which is not a legal move here. The game is paused.`, 'error');
    userTurn();
    return;
  }
  update(true);
}

// Leaves the running search, if any: its move is not played.
function abandonSearch() {
  turnToken++;
  if (searching) engine.stop();
  searching = false;
  panels.setSearching(false);
}

async function startEngine(build) {
  if (engine) engine.terminate();
  engine = new Engine(build);
  panels.showMode(engine.shared);
  panels.showStatus(`Loading ${engineName()}…`, 'info');
  await engine.start();
}

function newGame(fen = START_FEN) {
  abandonSearch();
  paused = false;
  game.reset(fen);
  board.setOrientation(settings.human === 'b' ? 'b' : 'w');
  panels.clearThinking('');
  if (engine.shared) engine.exchange('ucinewgame\nisready', (line) => line === 'readyok');
  update(false);
}

function takeBack() {
  abandonSearch();
  if (game.history().length === 0) {
    update(false);
    return;
  }
  if (settings.human === 'watch') {
    game.undo();
    paused = true;  // watching stops here: the user moves next, or chooses who plays
  } else {
    game.undo();
    while (game.history().length > 0 && game.turn() !== settings.human) game.undo();
  }
  panels.clearThinking('');
  update(false);
}

async function setUp() {
  const fen = $('fen').value.trim();
  const error = $('fen-error');
  const trial = new Game();
  const refused = trial.reset(fen);
  if (refused) {
    error.textContent = refused;
    return;
  }
  abandonSearch();
  const check = await engine.evaluate(`position fen ${fen}`);
  if (!check) {
    error.textContent = 'oxel cannot play from this position.';
    return;
  }
  error.textContent = '';
  newGame(fen);
}

async function copy(text, box, button) {
  const done = await panels.copyText(text, box);
  const label = button.textContent;
  button.textContent = done ? 'Copied' : 'Select and copy';
  setTimeout(() => (button.textContent = label), 1200);
}

function wire() {
  $('new').addEventListener('click', () => newGame());
  $('takeback').addEventListener('click', takeBack);
  $('flip').addEventListener('click', () => board.flip());
  $('movenow').addEventListener('click', () => engine.stop());
  $('setup').addEventListener('click', setUp);
  $('fen').addEventListener('keydown', (e) => {
    if (e.key === 'Enter') setUp();
  });
  $('copy-fen').addEventListener('click', (e) => copy(game.fen(), $('fen'), e.target));
  $('copy-pgn').addEventListener('click', (e) => copy(game.pgn(), $('pgn'), e.target));
  $('side-choice').addEventListener('change', () => {
    settings = panels.readSettings();
    abandonSearch();
    paused = false;
    if (settings.human !== 'watch') board.setOrientation(settings.human);
    update(false);
  });
  $('build').addEventListener('change', async () => {
    settings = panels.readSettings();
    abandonSearch();
    await startEngine(settings.build);
    update(false);
  });
  $('limit-kind').addEventListener('change', () => {
    panels.onLimitKindChange();
    settings = panels.readSettings();
  });
  $('limit-value').addEventListener('change', () => {
    settings = panels.readSettings();
  });
}

async function main() {
  wire();
  panels.setSearching(false);
  await startEngine(settings.build);
  update(false);
}

main().catch((error) => panels.showStatus(`The page could not start the engine: ${error.message}`, 'error'));
