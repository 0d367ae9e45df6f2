// The page: the game, the board, the engine and the panels put together. What happens next depends
// on the mode and the position shown: in a game, the user's move or a search by the engine in its
// worker (on a clock, a time per move or a depth); in analysis, a search of the position shown that
// runs until another is shown.
import { Board } from './board.js';
import { Engine, EngineClosed } from './engine.js';
import { Explorer } from './explorer.js';
import { Game, START_FEN } from './game.js';
import { EvalBar, fromWhite } from './evalbar.js';
import { MoveList } from './movelist.js';
import { BestLines } from './lines.js';
import { ReviewPanel, showGameReview } from './reviewpanel.js';
import { Reviewer } from './reviewer.js';
import { numberedLine } from './pgn.js';
import { listenToKeys } from './keys.js';
import { Clocks } from './clock.js';
import { Sounds } from './sound.js';
import { Theme } from './theme.js';
import { describe, acceptsDraw } from './outcome.js';
import { playedWords, positionWords } from './words.js';
import * as store from './store.js';
import * as controls from './settings.js';
import * as panels from './panels.js';
import { fillLevelChoice, levelSetup, newSeed, FULL_STRENGTH, LEVELS } from './levels.js';
import * as rating from './rating.js';

const $ = (id) => document.getElementById(id);
const other = (colour) => (colour === 'w' ? 'b' : 'w');
const NAME = { w: 'White', b: 'Black' };

const ANALYSIS_DELAY_MS = 120; // stepping quickly through a game starts one search, at the last step
const DRAW_SEARCH = 'movetime 300'; // the engine's look at a draw offer when it has no fresh score

fillLevelChoice($('level')); // before the kept settings, which may choose a level
const kept = store.load() || {};
controls.writeSettings(kept.settings);
let settings = controls.readSettings();

const game = new Game();
const board = new Board($('board'), START_FEN, kept.orientation === 'b' ? 'b' : 'w');
const bar = new EvalBar($('evalbar'));
const sounds = new Sounds(kept.sound === true);
const moveList = new MoveList($('moves'), (node) => showNode(node));
const bestLines = new BestLines($('best-lines'), (pv) => playLine(pv));
const reviewPanel = new ReviewPanel((ply) => showMainPly(ply));
// The review searches at full strength, one line.
const reviewer = new Reviewer(() => engine, `${levelSetup('full', 0)}\nsetoption name MultiPV value 1`);
const theme = new Theme(kept.theme, (dark) => {
  $('dark').setAttribute('aria-pressed', String(dark));
});

// The Search view, which takes the board while it is open; closing it gives the game the board back.
const explorer = new Explorer({ board, build: () => settings.build, onClose: () => update(false) });

let engine = null;
let ended = null; // the end of the game (describe()), or null while it goes on
let clocks = null; // the clocks of a game on a clock, or null
let search = null; // the search the page waits for: {purpose, key, ply, fen, side, last}
let version = 0; // raised at every change of the game's record
let paused = false; // after an engine fault or a taken-back move in a watched game, until the user acts
let updates = 0; // counts the calls of update(), so that only the latest goes on
let analysisTimer = null;
let latest = null; // the latest thinking line: {fen, white, depth, pv}
let playScore = null; // the engine's score of its last move: {version, white}
let drawOffered = null; // a draw offer waiting for the engine's search: {version}
let notice = ''; // said before the next "Your move" (the engine's answer to a draw offer)
let loading = true; // while the engine loads, the controls that need it are held (see holdsControl)
let setUpPending = null; // a set-up whose position the engine is checking: {fen}; the old position is left

let gameSeed = newSeed(); // the level's choices in this game follow it
let proposal = null; // the level that follows the player, for the next game (rating.js)
rating.showKept(LEVELS, $('rating'));

function engineName() {
  return settings.build === 'oxel_tt' ? 'oxel_tt (hashing)' : 'oxel (plain)';
}

// The engine as a player: its name, and its level below full strength.
function playerName() {
  return settings.level === 'full' || Number(settings.level) === FULL_STRENGTH
    ? engineName()
    : `${engineName()}, level ${settings.level}`;
}

function analysing() {
  return settings.human === 'both';
}

// A game against the engine: the user plays one side.
function playing() {
  return settings.human === 'w' || settings.human === 'b';
}

function engineSide() {
  return other(settings.human);
}

function playerNames() {
  if (analysing()) return { w: 'you', b: 'you' };
  if (settings.human === 'watch') return { w: playerName(), b: playerName() };
  return { [settings.human]: 'you', [engineSide()]: playerName() };
}

function setPlayers() {
  const names = playerNames();
  const person = (name) => (name === 'you' ? 'You' : name);
  game.setPlayers(person(names.w), person(names.b));
}

// ---- what the page keeps ----

function keep() {
  store.save({
    settings,
    orientation: board.orientation(),
    sound: sounds.on,
    theme: theme.chosen,
    game: {
      ...game.snapshot(),
      ended,
      clock: clocks ? clocks.snapshot() : null,
    },
  });
  store.setAddress(store.addressOf(game, game.startFen, START_FEN));
}

// The game kept in the browser, then the one in the address when it differs (a link): a link's
// game opens in analysis.
function restore() {
  const saved = kept.game;
  let restored = false;
  if (saved && game.restore(saved)) {
    restored = true;
    if (!saved.pgn)
      for (const [name, value] of Object.entries(saved.headers || {}))
        if (typeof value === 'string') game.headers[name] = value;
    ended = saved.ended && saved.ended.title ? saved.ended : null;
    if (saved.clock && saved.clock.control && !saved.clock.flagged && !ended)
      clocks = new Clocks(saved.clock.control, flagFell, saved.clock.left);
  }
  const address = store.fromAddress();
  if (!address) return;
  const mine = store.fromAddress(store.addressOf(game, game.startFen, START_FEN));
  if (restored && mine && mine.fen === address.fen && mine.pgn === address.pgn) return;
  openAddress(address);
}

function openAddress(address) {
  const trial = new Game();
  const error = address.fen !== undefined ? trial.reset(address.fen) : trial.loadPgn(address.pgn, address.ply);
  if (!error && address.tip) {
    trial.select(trial.tree.find(address.tip), false);
    trial.view = Math.min(address.ply ?? trial.line.length, trial.line.length);
  }
  if (error) {
    panels.showStatus(`The link's game could not be read: ${error}`, 'error');
    return false;
  }
  analyseGame(trial);
  return true;
}

// A game from elsewhere (a link, a PGN) takes the place of this one, and opens in analysis.
function analyseGame(trial) {
  stopReview();
  abandonSearchOfRecord();
  clearErrors();
  Object.assign(game, trial);
  version++;
  ended = null;
  paused = false;
  latest = null;
  if (clocks) clocks.pause();
  clocks = null;
  settings.human = 'both';
  controls.setHumanSide('both');
  panels.clearThinking('');
}

// The record: in analysis the whole tree; in a game, the game played (what it left by "Play from
// here" stays in the tree, and comes back in analysis).
function recordPgn() {
  return game.pgn(ended ? ended.result : null, !analysing());
}

// ---- showing the game ----

function announce(text) {
  const box = $('announce');
  box.textContent = '';
  setTimeout(() => (box.textContent = text), 30);
}

async function refreshBreakdown() {
  const fen = game.fen();
  if ($('eval-value').dataset.fen === fen) return;
  const shownEngine = engine;
  const b = await shownEngine.evaluate(`position fen ${fen}`).catch(() => undefined);
  if (b !== undefined && engine === shownEngine && game.fen() === fen) panels.showBreakdown(b, game.turn(), fen);
}

// The engine's view of another position leaves the bar, the headline, the lines and the arrow.
function forgetView() {
  latest = null;
  bestLines.clear();
  bar.clear();
  panels.showSearchScore(null);
  if (!search || search.fen !== game.fen()) panels.clearThinking('');
}

// The latest line's arrow when it belongs to the position shown.
function showLineOnBoard() {
  const pv = latest && latest.fen === game.fen() ? latest.pv : null;
  const second = bestLines.fen === game.fen() && bestLines.second() ? bestLines.second().pv : null;
  const arrow = (line) => (line && line.length ? { from: line[0].slice(0, 2), to: line[0].slice(2, 4) } : null);
  board.showArrow(arrow(pv), arrow(second));
}

function showClocks() {
  panels.showClocks(clocks, playerNames(), board.orientation());
}

// Shows the game as it stands and sets off what comes next. The body's data-turn says what the page
// waits for: "user" (a move on the board), "engine", "analysis", "viewing" (a position before the
// game's last, in a game), "over", or "busy" while it changes.
async function update(animated = true) {
  const mine = ++updates;
  document.body.dataset.turn = 'busy';
  board.disableInput();
  // Everything that shows the position changes with the board, as its move begins: the list, the
  // FEN and PGN, the words, and in analysis the engine's view (bar, headline, lines, arrow) when it
  // was of another position. (In a game the lines of the engine's last move stay, its score being
  // the one it expects after it.)
  moveList.show(game, analysing());
  panels.showPosition(game.fen(), recordPgn());
  $('board-words').textContent = positionWords(game.position());
  if (analysing() && (!latest || latest.fen !== game.fen())) forgetView();
  keep(); // at once, so that a reload while the board moves finds the game as shown
  const moving = board.show(game.fen(), game.shownMove(), game.checkSquare(), animated);
  showLineOnBoard();
  await moving;
  if (mine !== updates) return; // the game changed while the board moved: a later update goes on
  if (engineHidden()) {
    latest = null;
    bar.clear();
    bestLines.clear();
    panels.hideSearchScore('hidden during the game');
  }
  showLineOnBoard();
  board.showShapes(game.current().shapes);
  showReview();
  showClocks();
  refreshBreakdown();
  next();
  refreshControls();
  keep();
}

// What comes next in the position shown.
function next() {
  if (loading || setUpPending) {
    // Nothing goes on until the engine has loaded, or has checked the position set up.
    document.body.dataset.turn = 'busy';
    board.disableInput();
    return;
  }
  if (explorer.isOpen()) {
    // The game waits while the Search view shows the search of the position shown.
    abandonSearch();
    if (clocks) clocks.pause();
    board.disableInput();
    document.body.dataset.turn = 'search';
    panels.showStatus('The Search view shows the search of this position; close it to go on.', 'info');
    explorer.show(game.uciPosition(), game.fen());
    return;
  }
  const outcome = game.outcome();
  if (!ended && outcome && !analysing()) endGame(outcome);
  panels.showBanner(ended && !analysing() ? ended : null);
  if (analysing()) {
    if (clocks) clocks.pause();
    analyse();
    return;
  }
  if (ended) {
    if (clocks) clocks.pause();
    abandonSearch();
    panels.showStatus(
      `Game over: ${ended.title.toLowerCase() === 'draw' ? 'a draw' : ended.title.replace(' wins', ' has won')}.`,
      'over',
    );
    document.body.dataset.turn = 'over';
    return;
  }
  if (clocks) clocks.start(game.turn(game.length()));
  const engineToMove = !paused && (settings.human === 'watch' || game.turn(game.length()) !== settings.human);
  if (engineToMove) engineMove();
  if (!game.atEnd()) {
    panels.showStatus(
      `Move ${game.view} of ${game.length()} shown. "Play from here" goes on from this position; "Last move" returns to the game.`,
      'viewing',
    );
    document.body.dataset.turn = 'viewing';
    return;
  }
  if (paused) {
    panels.showStatus(`${NAME[game.turn()]} to move. Choose who plays, or move.`, 'info');
    userTurn(game.turn());
  } else if (engineToMove) {
    panels.showStatus(`${engineName()} is thinking…`, 'thinking');
    document.body.dataset.turn = 'engine';
  } else {
    panels.showStatus(`${notice}Your move${game.position().inCheck() ? ': you are in check' : ''}.`, 'your-move');
    userTurn(settings.human);
  }
}

function userTurn(colour) {
  board.enableInput(colour, (square) => game.movesFrom(square), boardMove);
  document.body.dataset.turn = 'user';
}

// The side the user may move in the position shown, or null.
function userMayMove() {
  if (explorer.isOpen() || loading || setUpPending) return null;
  const position = game.position();
  if (position.isGameOver()) return null;
  if (analysing()) return game.turn();
  if (ended || !game.atEnd()) return null;
  if (paused) return game.turn();
  return playing() && game.turn() === settings.human ? settings.human : null;
}

// The controls that need the engine: held while it loads. Those that act on the position shown
// (stepping, "Play from here", taking back, resigning, a draw offer, a move) are held too while a
// set-up waits for the engine's check; those that replace the position stay open, and the latest wins.
const ENGINE_CONTROLS = ['new', 'banner-new', 'banner-analyse', 'movenow', 'setup', 'import', 'search-open'];

function refreshControls() {
  const held = loading || Boolean(setUpPending);
  for (const id of ENGINE_CONTROLS) $(id).disabled = loading;
  $('build').disabled = held; // the engine that checks a set-up stays until it has answered
  const atStart = game.view === 0,
    atEnd = game.atEnd();
  $('first').disabled = $('previous').disabled = atStart || held;
  $('next').disabled = $('last').disabled = atEnd || held;
  const liveClockGame = Boolean(clocks) && !ended && !analysing();
  // In a game on a clock the moves stand: "Play from here" would take some back.
  $('play-here').disabled = (atEnd && playing() && !ended) || liveClockGame || held;
  const free = analysing() && !explorer.isOpen() && !held;
  $('var-leave').disabled = !free || !game.inVariation();
  $('var-promote').disabled = !free || !game.inVariation();
  $('var-delete').disabled = !free || game.view === 0;
  $('takeback').disabled = game.length() === 0 || liveClockGame || held;
  $('takeback').title = liveClockGame ? 'In a game on a clock the engine takes no move back' : '';
  $('resign').disabled = $('draw').disabled = !playing() || Boolean(ended) || held;
  const movable = userMayMove() !== null;
  $('move-input').disabled = !movable;
  $('move-form').querySelector('button').disabled = !movable;
}

// ---- the engine's searches ----

const HIDDEN_NOTE = 'The engine is hidden during the game ("During a game"): no lines, bar or arrow until it ends.';

// Whether the engine's view is hidden: in a game against it that goes on, as "During a game" says
// (by default when it plays at a level).
function engineHidden() {
  if (!playing() || ended) return false;
  return settings.engineView === 'hidden' || (settings.engineView === 'level' && playsAtALevel());
}

// Whether the engine's move is searched at a level below full strength.
function playsAtALevel() {
  return settings.level !== 'full' && Number(settings.level) !== FULL_STRENGTH;
}

function startSearch(purpose, ply, go, key) {
  const s = {
    purpose,
    key,
    ply,
    fen: game.fen(ply),
    side: game.turn(ply),
    prefix: game.moveNumberPrefix(ply),
    last: null,
    since: performance.now(),
  };
  // A level's own search sees the board through its noise and plays a move of its choosing, not its
  // line: its thinking is kept from the bar, the headline, the lines and the arrow, which show only
  // what the engine at full strength finds.
  const levelHidden = purpose === 'play' && playsAtALevel();
  s.hidden = levelHidden || engineHidden();
  search = s;
  panels.setSearching(purpose === 'play');
  panels.clearThinking(
    !s.hidden
      ? ''
      : levelHidden
        ? `At level ${settings.level} the engine's thinking is not shown: it sees the board through the level's noise. "Both sides: analyse" shows the engine at full strength.`
        : HIDDEN_NOTE,
  );
  if (s.hidden) {
    latest = null;
    bar.clear();
    bestLines.clear();
    panels.hideSearchScore(levelHidden ? `the engine plays at level ${settings.level}` : 'hidden during the game');
  }
  document.body.dataset.go = go;
  // The engine's own moves are played at the level chosen; analysis is always at full strength.
  // Analysis shows as many lines as chosen; every other search looks for one move.
  s.lines = purpose === 'analyse' ? settings.lines : 1;
  const setup = `${levelSetup(purpose === 'play' ? settings.level : 'full', gameSeed)}\nsetoption name MultiPV value ${s.lines}`;
  s.result = engine.search(game.uciPosition(ply), go, (info) => thinking(s, info), setup);
  return s;
}

function thinking(s, info) {
  if (search !== s) return;
  const white = fromWhite(info.score, s.side);
  if (s.hidden) {
    if (info.multipv === 1) s.last = { white, depth: info.depth };
    return;
  }
  if (info.multipv > s.lines) return;
  bestLines.add(
    s.fen,
    { k: info.multipv, white, depth: info.depth, pv: info.pv, text: numberedLine(s.fen, game.sanLine(info.pv, s.ply)) },
    s.lines,
  );
  if (info.multipv !== 1) {
    showLineOnBoard();
    return;
  }
  s.last = { white, depth: info.depth };
  latest = { fen: s.fen, white, depth: info.depth, pv: info.pv };
  panels.addThinking(info, white, game.sanLine(info.pv, s.ply), s.prefix);
  bar.show(white);
  panels.showSearchScore(white, info.depth, s.fen);
  showLineOnBoard();
}

// Leaves the search the page waits for, if any: its answer is dropped.
function abandonSearch() {
  clearTimeout(analysisTimer);
  if (!search) return;
  search = null;
  engine.stop();
  panels.setSearching(false);
}

function searchFailed(s, error) {
  if (search !== s || error instanceof EngineClosed) return;
  search = null;
  panels.setSearching(false);
  paused = true;
  panels.showStatus(`The engine stopped: ${error.message}`, 'error');
}

// The engine's move in the game (the position at the game's end), unless it is already searching it.
function engineMove() {
  const key = `play:${version}`;
  if (search && search.key === key) return;
  abandonSearch();
  const ply = game.length();
  const s = startSearch('play', ply, clocks ? clocks.goWords() : settings.go, key);
  s.result.then(
    (move) => engineMoved(s, move),
    (error) => searchFailed(s, error),
  );
}

function engineMoved(s, move) {
  if (search !== s) return;
  search = null;
  document.body.dataset.searchMs = String(Math.round(performance.now() - s.since));
  panels.setSearching(false);
  if (drawOffered) {
    drawOffered = null;
    if (answerDraw(s.last ? s.last.white : null, false)) return;
  }
  const colour = game.turn(game.length());
  const shown = game.atEnd() ? null : game.view;
  game.show(game.length());
  const played = game.playInGame(move);
  if (!played) {
    if (shown !== null) game.show(shown);
    paused = true;
    panels.showStatus(
      `${engineName()} answered "${move}", which is not a legal move here. The game is paused.`,
      'error',
    );
    userTurn(game.turn());
    return;
  }
  version++;
  playScore = { version, white: s.last ? s.last.white : null };
  if (clocks) clocks.moved(colour);
  if (shown !== null) game.show(shown);
  sounds.playMove(played);
  announce(playedWords(settings.human === 'watch' ? `${NAME[colour]}, the engine,` : 'Engine', played));
  update(true);
}

// In analysis: the position shown, searched until another is shown.
function analyse() {
  const ply = game.view;
  const position = game.position();
  if (position.isGameOver()) {
    board.disableInput();
    abandonSearch();
    panels.showStatus(
      `Analysis: the game is over in this position${position.isCheckmate() ? ' (checkmate)' : ''}.`,
      'info',
    );
    const white = position.isCheckmate() ? { mate: 0, winner: other(position.turn()) } : { cp: 0 };
    bar.show(white);
    panels.showSearchScore(white, 0, game.fen());
    document.body.dataset.turn = 'analysis';
    return;
  }
  userTurn(game.turn());
  document.body.dataset.turn = 'analysis';
  if (reviewer.running) {
    panels.showStatus(
      `${NAME[game.turn()]} to move. The engine reviews the game; the analysis of the position shown waits for it.`,
      'analysis',
    );
    return;
  }
  panels.showStatus(
    `Analysis: ${NAME[game.turn()]} to move. The engine thinks until another position is shown; move either side.`,
    'analysis',
  );
  const key = `analyse:${version}:${ply}`;
  if (search && search.key === key) return;
  abandonSearch();
  analysisTimer = setTimeout(() => {
    if (!analysing() || game.view !== ply) return;
    const s = startSearch('analyse', ply, 'infinite', key);
    s.result.then(
      () => {
        if (search === s) search = null;
      },
      (error) => searchFailed(s, error),
    );
  }, ANALYSIS_DELAY_MS);
}

// ---- the user's moves ----

function userMove(move) {
  if (!move) {
    update(false);
    return false;
  }
  const colour = userMayMove();
  if (!colour) return false;
  const legal = game.parseMove(move);
  if (!legal || legal.color !== colour) return false;
  abandonSearchOfRecord();
  // In analysis a move already in the tree goes on with its line; in a game the line ends with it.
  const played = analysing() ? game.play(move, true) : game.playInGame(move);
  version++;
  document.body.dataset.turn = 'busy';
  if (paused && settings.human === 'watch') {
    // A move made in a paused watched game: the user takes over the side that just moved.
    settings.human = played.color;
    controls.setHumanSide(played.color);
    setPlayers();
  }
  paused = false;
  notice = '';
  if (clocks && !analysing()) clocks.moved(played.color);
  sounds.playMove(played);
  announce(playedWords(analysing() ? NAME[played.color] : 'You', played));
  return played;
}

// A change of the game's record ends any search of it (an analysis, a look at a draw offer), and takes
// the place of a set-up still waiting for the engine's check.
function abandonSearchOfRecord() {
  drawOffered = null;
  setUpPending = null;
  abandonSearch();
}

function boardMove(move) {
  const played = userMove(move);
  if (played) setTimeout(() => update(false), 0);
  return Boolean(played);
}

function typedMove(event) {
  event.preventDefault();
  const input = $('move-input');
  const text = input.value.trim();
  const error = $('move-error');
  if (!text) return;
  const colour = userMayMove();
  const legal = colour ? game.parseMove(text) : null;
  if (!colour) {
    error.textContent = 'It is not your move.';
  } else if (!legal || legal.color !== colour) {
    error.textContent = `"${text}" is not a legal move here. Type it as Nf3, exd5, O-O, e8=Q or as g1f3.`;
  } else {
    error.textContent = '';
    input.value = '';
    userMove(text);
    update(true);
  }
}

// ---- the game's controls ----

function showPly(ply) {
  if (loading || setUpPending) return;
  const before = game.view;
  if (board.promotionOpen()) return;
  if (game.show(ply) === before) return;
  if (analysing()) abandonSearch(); // the search of the position left ends now, not after the board moves
  update(Math.abs(game.view - before) === 1);
}

// A move chosen in the list: on the line followed, its position; off it (in analysis), its line.
function showNode(node) {
  if (!node || board.promotionOpen() || loading || setUpPending) return;
  const ply = game.line.indexOf(node) + 1;
  if (ply > 0) {
    showPly(ply);
    return;
  }
  if (!analysing()) return;
  abandonSearch(); // the search of the position left ends now
  game.select(node);
  update(false);
}

// A line of the analysis, clicked: its moves played from the position shown, into a variation
// where the game goes another way; the position at its end is shown.
function playLine(pv) {
  if (!analysing() || explorer.isOpen() || board.promotionOpen() || !pv.length || loading || setUpPending) return;
  abandonSearchOfRecord();
  for (const move of pv) if (!game.play(move, false)) break;
  version++;
  update(false);
}

// ---- the review of the game ----

// Shows the position after `ply` moves of the main line.
function showMainPly(ply) {
  if (board.promotionOpen() || loading || setUpPending) return;
  if (analysing()) abandonSearch();
  const main = game.tree.mainLine();
  game.select(ply === 0 ? game.tree.root : main[ply - 1]);
  update(false);
}

function showReview() {
  showGameReview(reviewPanel, game, analysing() && !explorer.isOpen());
}

// Reviews the game's main line (goes on where a review stopped); the page stays usable, and the
// analysis of the position shown waits.
async function reviewGame() {
  if (reviewer.running || !analysing() || explorer.isOpen() || loading || setUpPending) return;
  abandonSearchOfRecord();
  reviewPanel.running(true);
  update(false);
  const result = await reviewer.run(game.tree, $('review-go').value, (done, total) => {
    reviewPanel.progress(done, total);
    showReview();
  });
  const { done, total } = result || { done: 0, total: 0 };
  reviewPanel.running(
    false,
    done === total && total > 0
      ? 'The review is done: the graph, the marks in the move list and the counts show it; Copy PGN writes it as [%eval] comments and marks.'
      : `The review stopped after ${done} of ${total} positions; "Review the game" goes on from there.`,
  );
  keep();
  update(false);
}

function stopReview() {
  reviewer.stop();
}

// ---- the variations (in analysis) ----

function variationAction(action) {
  if (!analysing() || explorer.isOpen() || board.promotionOpen() || loading || setUpPending) return false;
  const before = game.current();
  if (!action()) return false;
  abandonSearch();
  version++;
  update(game.current() !== before && game.current().parent === before);
  return true;
}

const enterVariation = (step) => variationAction(() => game.switchVariation(step));
const leaveVariation = () => variationAction(() => game.leaveVariation());
const promoteVariation = () => variationAction(() => game.promote());
const deleteHere = () => variationAction(() => game.deleteHere());

function newClocks() {
  if (clocks) clocks.pause();
  clocks = settings.think === 'clock' && !analysing() ? new Clocks(settings.control, flagFell) : null;
}

function newGame(fen = START_FEN) {
  stopReview();
  abandonSearchOfRecord();
  // The level proposed after the last game, unless the player has chosen another since.
  if (proposal && $('level').value === proposal.from) {
    $('level').value = proposal.value;
    settings = controls.readSettings();
    keep();
  }
  proposal = null;
  clearErrors();
  gameSeed = newSeed();
  paused = false;
  ended = null;
  latest = null;
  playScore = null;
  bar.clear();
  game.reset(fen);
  version++;
  setPlayers();
  newClocks();
  if (settings.human === 'w' || settings.human === 'b') setOrientation(settings.human);
  panels.clearThinking('');
  panels.showSearchScore(null);
  engine.newGame().catch(() => {});
  update(false);
}

function playFromHere() {
  abandonSearchOfRecord();
  game.truncate(game.view);
  version++;
  ended = null;
  paused = false;
  if (!playing()) {
    settings.human = game.turn();
    controls.setHumanSide(settings.human);
  }
  setPlayers();
  newClocks();
  update(false);
}

function takeBack() {
  abandonSearchOfRecord();
  if (game.length() === 0) {
    update(false);
    return;
  }
  game.undo(!analysing());
  if (playing()) {
    // A take-back asked of the engine: it agrees outside a game on a clock (where the button is off).
    while (game.length() > 0 && game.turn() !== settings.human) game.undo();
    notice = `${engineName()} agrees to take back. `;
    announce(notice.trim());
  } else if (settings.human === 'watch') {
    paused = true; // watching stops here: the user moves next, or chooses who plays
  }
  version++;
  ended = null;
  panels.clearThinking('');
  update(false);
}

function endGame(end) {
  ended = describe(end);
  if (playing()) proposal = rating.afterGame(ended, settings.human, settings.level, LEVELS, $('rating'));
  if (clocks) clocks.pause();
  abandonSearchOfRecord();
  sounds.play('end');
  announce(`Game over. ${ended.title} ${ended.detail}`);
}

function flagFell(colour) {
  if (ended || analysing()) return;
  endGame(
    game.canMate(other(colour))
      ? { winner: other(colour), reason: 'time' }
      : { loser: colour, reason: 'time, no mating material' },
  );
  update(false);
}

function resign() {
  if (!playing() || ended) return;
  endGame({ winner: engineSide(), reason: 'resignation' });
  update(false);
}

// Decides a draw offer from the engine's score; returns whether it was accepted (the game is then
// over). Refused on the user's turn, the page shows the answer with the user's move to come.
function answerDraw(white, usersTurn) {
  if (acceptsDraw(white, engineSide())) {
    endGame({ reason: 'agreement' });
    update(false);
    return true;
  }
  notice = `${engineName()} declines the draw. `;
  announce(notice.trim());
  if (usersTurn) update(false);
  return false;
}

function offerDraw() {
  if (!playing() || ended) return;
  notice = '';
  if (search && search.purpose === 'play') {
    // The engine answers when it has thought about its move.
    drawOffered = { version };
    panels.showStatus(`You offer a draw; ${engineName()} answers when it has thought.`, 'thinking');
    return;
  }
  if (playScore && playScore.version === version && playScore.white) {
    answerDraw(playScore.white, true);
    return;
  }
  // No fresh score (the game has just begun, or a move was taken back): a short look first.
  const s = startSearch('draw', game.length(), DRAW_SEARCH, `draw:${version}`);
  panels.setSearching(false);
  s.result.then(
    () => {
      if (search !== s) return;
      search = null;
      answerDraw(s.last ? s.last.white : null, true);
    },
    (error) => searchFailed(s, error),
  );
}

function setOrientation(colour) {
  board.setOrientation(colour);
  bar.setOrientation(colour);
  showClocks();
}

function flip() {
  board.flip();
  bar.setOrientation(board.orientation());
  showClocks();
  keep();
}

// Loads a build; meanwhile the controls that need the engine are held, and the board takes no move.
async function startEngine(build) {
  if (engine) engine.close();
  engine = new Engine(build);
  loading = true;
  ++updates; // an update on its way (a move's animation) ends here; the caller updates once loaded
  document.body.dataset.turn = 'busy';
  board.disableInput();
  refreshControls();
  panels.showMode(engine.shared);
  panels.showStatus(`Loading ${engineName()}…`, 'info');
  delete $('eval-value').dataset.fen;
  const mine = engine;
  await mine.start().catch((error) => {
    if (!(error instanceof EngineClosed)) throw error;
  });
  if (engine === mine) loading = false;
}

// The errors of earlier attempts, which a new position makes stale.
function clearErrors() {
  $('fen-error').textContent = '';
  $('move-error').textContent = '';
}

// Leaves the position shown at once: its search ends (its answer is dropped), its clock stops, an
// update on its way ends, and the board and the controls for it take nothing until the next update.
function leavePosition(words) {
  abandonSearchOfRecord();
  if (clocks) clocks.pause();
  ++updates;
  document.body.dataset.turn = 'busy';
  board.disableInput();
  panels.showStatus(words, 'info');
}

// "Set up from FEN": the FEN is read, then the running search stops (as "Move now" stops it) and the
// engine checks the position, which takes a moment once it no longer searches. The old position takes no
// move or click meanwhile; the set-up is then played from, or one error says why not and the old
// position comes back. A later change of the position (another set-up, New game, a PGN, a link) takes
// its place.
async function setUp() {
  if (loading) return;
  const error = $('fen-error');
  clearErrors();
  const trial = new Game();
  const refused = trial.reset($('fen').value);
  if (refused) {
    error.textContent = refused;
    return;
  }
  leavePosition('Setting up the position…');
  const mine = { fen: trial.startFen };
  setUpPending = mine;
  refreshControls();
  const checked = engine;
  const reason = await checked.refusal(`position fen ${trial.startFen}`).catch((e) => e.message);
  if (setUpPending !== mine) return; // another change of the position took its place
  setUpPending = null;
  if (reason !== null) {
    error.textContent = `oxel cannot play from this position: ${reason}.`;
    update(false);
    return;
  }
  newGame(trial.startFen);
}

function importPgn(text) {
  const trial = new Game();
  const refused = trial.loadPgn(text);
  if (refused) return refused;
  analyseGame(trial);
  update(false);
  return null;
}

async function copy(text, box, button) {
  const done = await panels.copyText(text, box);
  const label = button.textContent;
  button.textContent = done ? 'Copied' : 'Select and copy';
  setTimeout(() => (button.textContent = label), 1200);
}

function settingsChanged() {
  const before = settings;
  settings = controls.readSettings();
  controls.showThinkFields();
  if (before.level !== settings.level) setPlayers();
  if (before.engineView !== settings.engineView && before.human === settings.human) update(false);
  if (before.human !== settings.human) {
    stopReview();
    abandonSearch();
    paused = false;
    if (playing()) setOrientation(settings.human);
    if (!analysing() && clocks) clocks.pause();
    setPlayers();
    update(false);
  }
  keep();
}

// An arrow or circle drawn on the board: drawn again, it goes. Kept with the position shown.
function drawShape(shape) {
  const shapes = game.current().shapes;
  const same = (s) => (shape.square ? s.square === shape.square : s.from === shape.from && s.to === shape.to);
  const i = shapes.findIndex(same);
  if (i >= 0) shapes.splice(i, 1);
  else shapes.push(shape);
  board.showShapes(shapes);
  panels.showPosition(game.fen(), recordPgn());
  keep();
}

function wire() {
  board.onShapes(drawShape);
  $('new').addEventListener('click', () => newGame());
  $('banner-new').addEventListener('click', () => newGame());
  $('banner-analyse').addEventListener('click', () => {
    settings.human = 'both';
    controls.setHumanSide('both');
    settings = controls.readSettings();
    update(false);
  });
  $('search-open').addEventListener('click', () => {
    stopReview();
    explorer.open();
    update(false);
  });
  $('takeback').addEventListener('click', takeBack);
  $('flip').addEventListener('click', flip);
  $('movenow').addEventListener('click', () => engine.stop());
  // Resigning asks first: a click too many would end the game.
  $('resign').addEventListener('click', () => {
    if (playing() && !ended) $('resign-dialog').showModal();
  });
  $('resign-dialog').addEventListener('close', () => {
    if ($('resign-dialog').returnValue === 'resign') resign();
  });
  $('draw').addEventListener('click', offerDraw);
  $('play-here').addEventListener('click', playFromHere);
  $('var-leave').addEventListener('click', leaveVariation);
  $('var-promote').addEventListener('click', promoteVariation);
  $('var-delete').addEventListener('click', deleteHere);
  $('first').addEventListener('click', () => showPly(0));
  $('previous').addEventListener('click', () => showPly(game.view - 1));
  $('next').addEventListener('click', () => showPly(game.view + 1));
  $('last').addEventListener('click', () => showPly(game.length()));
  listenToKeys({
    previous: () => showPly(game.view - 1),
    next: () => showPly(game.view + 1),
    first: () => showPly(0),
    last: () => showPly(game.length()),
    down: () => enterVariation(+1),
    up: () => enterVariation(-1),
    leave: leaveVariation,
    promote: promoteVariation,
    delete: deleteHere,
  });
  $('move-form').addEventListener('submit', typedMove);
  $('setup').addEventListener('click', setUp);
  $('fen').addEventListener('keydown', (e) => {
    if (e.key === 'Enter' && !$('setup').disabled) setUp();
  });
  $('copy-fen').addEventListener('click', (e) => copy(game.fen(), $('fen'), e.currentTarget));
  $('copy-pgn').addEventListener('click', (e) => copy(recordPgn(), $('pgn'), e.currentTarget));
  const dialog = $('import-dialog');
  $('import').addEventListener('click', () => {
    $('import-error').textContent = '';
    dialog.showModal();
    $('import-text').focus();
  });
  $('import-form').addEventListener('submit', (event) => {
    if (event.submitter && event.submitter.value === 'cancel') return;
    const refused = importPgn($('import-text').value);
    if (refused) {
      event.preventDefault();
      $('import-error').textContent = refused;
    } else {
      $('import-text').value = '';
    }
  });
  $('sound').addEventListener('click', () => {
    sounds.setOn(!sounds.on);
    $('sound').setAttribute('aria-pressed', String(sounds.on));
    keep();
  });
  $('dark').addEventListener('click', () => {
    theme.toggle();
    keep();
  });
  $('review-start').addEventListener('click', reviewGame);
  $('review-stop').addEventListener('click', stopReview);
  $('lines').addEventListener('change', () => {
    settings = controls.readSettings();
    abandonSearch();
    bestLines.clear();
    update(false);
    keep();
  });
  for (const id of [
    'side-choice',
    'level',
    'engine-view',
    'think',
    'clock',
    'clock-minutes',
    'clock-increment',
    'movetime',
    'depth',
  ])
    $(id).addEventListener('change', settingsChanged);
  $('build').addEventListener('change', async () => {
    settings = controls.readSettings();
    stopReview();
    abandonSearch();
    await startEngine(settings.build);
    explorer.buildChanged();
    update(false);
  });
  window.addEventListener('hashchange', () => {
    const address = store.fromAddress();
    const mine = store.fromAddress(store.addressOf(game, game.startFen, START_FEN));
    if (!address || (mine && mine.fen === address.fen && mine.pgn === address.pgn)) return;
    if (openAddress(address)) update(false);
  });
  window.addEventListener('pagehide', keep);
  setInterval(() => {
    if (clocks && clocks.running) showClocks();
  }, 100);
}

async function main() {
  $('sound').setAttribute('aria-pressed', String(sounds.on));
  bar.setOrientation(board.orientation());
  restore();
  if (game.length() === 0 && !kept.game) setPlayers();
  panels.setSearching(false);
  const started = startEngine(settings.build); // holds the controls that need the engine until it has loaded
  wire(); // a choice made meanwhile (a side, a level, a time) is taken at once, and played from once loaded
  await started;
  update(false);
}

main().catch((error) => panels.showStatus(`The page could not start the engine: ${error.message}`, 'error'));
