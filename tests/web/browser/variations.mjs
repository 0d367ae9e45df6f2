// Variations: a game imported with its comments, marks and nested variations is shown as a tree and
// written back unchanged; a move tried inside it becomes a variation (the game is whole), which the
// keys and buttons enter, leave, promote and delete; the tree, the line and the move shown come back
// on reload and through a link. The move shown keeps the keyboard's focus. At desktop and phone sizes.
import {
  fail,
  button,
  textbox,
  pgnOf,
  waitFor,
  open,
  recordLength,
  waitForBoard,
  turnOf,
  DESKTOP,
  PHONE,
  Chess,
} from './harness.mjs';

export const ANNOTATED = `[Event "A night at the opera"]
[Site "Paris FRA"]
[Date "1858.??.??"]
[Round "?"]
[White "Paul Morphy"]
[Black "Duke Karl / Count Isouard"]
[Result "1-0"]

{Morphy's best-known game.} 1. e4 e5 2. Nf3 d6 {This is the Philidor Defence.} 3. d4 Bg4 $2
(3... exd4 4. Nxd4 Nf6 (4... g6) 5. Nc3 {is better.}) 4. dxe5 Bxf3 5. Qxf3 dxe5 6. Bc4 Nf6 7. Qb3
Qe7 8. Nc3 c6 9. Bg5 b5 $6 10. Nxb5 $1 cxb5 11. Bxb5+ Nbd7 12. O-O-O Rd8 13. Rxd7 $3 Rxd7 14. Rd1
Qe6 15. Bxd7+ Nxd7 16. Qb8+ $1 Nxb8 17. Rd8# 1-0`;

const flat = (text) => text.replace(/\s+/g, ' ').trim();
const moveButton = (page, name) => page.locator('#moves').getByRole('button', { name, exact: true });

// The position after the first `ply` moves of the line given in SAN.
function fenAfter(sans) {
  const chess = new Chess();
  for (const san of sans) chess.move(san);
  return chess.fen();
}
const MAIN = (() => {
  const chess = new Chess();
  chess.loadPgn(ANNOTATED);
  return chess.history();
})();

async function current(page) {
  return page.evaluate(() => {
    const shown = document.querySelector('#moves [aria-current="true"]');
    return {
      name: shown ? shown.getAttribute('aria-label') : null,
      focused: Boolean(shown) && document.activeElement === shown,
    };
  });
}

async function importGame(page, text) {
  const dialog = page.getByRole('dialog', { name: 'Import a game' });
  if (!(await dialog.isVisible())) await button(page, 'Import PGN').click();
  await dialog.getByRole('textbox').fill(text);
  await dialog.getByRole('button', { name: 'Load' }).click();
}

export async function variations(run) {
  for (const [size, device] of [
    ['desktop', DESKTOP],
    ['phone', PHONE],
  ]) {
    const page = await run.page(device, `variations ${size}`);
    await open(page, run.url);

    // Errors said in the page's words: where the text is not PGN, which move is illegal.
    for (const [text, said] of [
      ['this is no game', /^not a game in PGN: the text at line 1, column \d+ .* is not a header, a move/],
      ['1. e4 e5 2. Ke3 Nc6', /^not a game in PGN: 2\. Ke3 is not a legal move in its position$/],
    ]) {
      await importGame(page, text);
      await waitFor(`the refusal of ${text}`, async () => said.test(await page.textContent('#import-error')), 5);
    }
    await page.getByRole('dialog', { name: 'Import a game' }).getByRole('button', { name: 'Cancel' }).click();

    // The annotated game: its comments, marks and variations shown, and written back the same.
    await importGame(page, ANNOTATED);
    await waitFor('the annotated game', async () => (await recordLength(page)) === 33, 10);
    const written = await pgnOf(page);
    if (flat(written) !== flat(ANNOTATED)) fail(`the game is written back as\n${written}\nnot\n${ANNOTATED}`);
    if (!(await moveButton(page, '4... g6, a variation').isVisible()))
      fail('the variation inside the variation is not shown');
    if ((await page.locator('#moves button[data-ply="25"]').textContent()) !== 'Rxd7!!')
      fail('13. Rxd7 $3 is not shown as "!!"');

    // A move in the list keeps the keyboard's focus; the arrow keys move it with the move shown.
    await moveButton(page, '9... b5?!').click();
    await waitForBoard(page, fenAfter(MAIN.slice(0, 18)), 'the position after 9... b5');
    await waitFor(
      'the focus on 9... b5?!',
      async () => JSON.stringify(await current(page)) === JSON.stringify({ name: '9... b5?!', focused: true }),
      5,
    );
    await page.keyboard.press('ArrowRight');
    await waitFor(
      'the focus on 10. Nxb5 after the right arrow',
      async () => JSON.stringify(await current(page)) === JSON.stringify({ name: '10. Nxb5!', focused: true }),
      5,
    );
    await page.keyboard.press('ArrowLeft');
    await waitForBoard(page, fenAfter(MAIN.slice(0, 18)), 'the position after 9... b5 again');

    // A move tried there: a variation, the game whole beside it.
    await textbox(page, 'Your move').fill('Bxb5');
    await textbox(page, 'Your move').press('Enter');
    await waitFor('the variation 10. Bxb5', async () => (await current(page)).name === '10. Bxb5, a variation', 10);
    await textbox(page, 'Your move').fill('cxb5');
    await textbox(page, 'Your move').press('Enter');
    const tried = [...MAIN.slice(0, 18), 'Bxb5', 'cxb5'];
    await waitForBoard(page, fenAfter(tried), 'the position after 10. Bxb5 cxb5');
    if ((await recordLength(page)) !== 33)
      fail(`a move tried inside the game left ${await recordLength(page)} plies of its 33`);
    if (!/\(10\. Bxb5 cxb5\) 10\.\.\. cxb5/.test(flat(await pgnOf(page))))
      fail(`the PGN does not hold the variation:\n${await pgnOf(page)}`);
    await waitFor('the analysis of the variation', async () => (await turnOf(page)) === 'analysis', 10);
    await run.shot(page, `${size}-variation.png`, { full: size === 'phone' });

    // Esc leaves it for the game's line, ↓ enters it again, P promotes it to the main line.
    await page.locator('#board').click({ position: { x: 1, y: 1 } });
    await page.keyboard.press('Escape');
    await waitFor('the game after leaving the variation', async () => (await current(page)).name === '9... b5?!', 5);
    await page.keyboard.press('ArrowDown');
    await waitFor('the variation after ↓', async () => (await current(page)).name === '10. Bxb5, a variation', 5);
    await page.keyboard.press('ArrowUp');
    await waitFor("the game's move after ↑", async () => (await current(page)).name === '10. Nxb5!', 5);
    await page.keyboard.press('ArrowDown');
    await waitFor('the variation after ↓ again', async () => (await current(page)).name === '10. Bxb5, a variation', 5);
    await page.keyboard.press('p');
    await waitFor('the variation promoted', async () => (await recordLength(page)) === 20, 5);
    if ((await current(page)).name !== '10. Bxb5') fail('the promoted move is not shown as a move of the main line');
    if (!/\(10\. Nxb5 \$1 cxb5 11\. Bxb5\+/.test(flat(await pgnOf(page))))
      fail('the old main line is not kept as a variation');

    // Arrows and circles drawn with the right button stay with their position and go into the PGN.
    const centre = async (square) => {
      const box = await page.locator(`#board rect[data-square="${square}"]`).boundingBox();
      return [box.x + box.width / 2, box.y + box.height / 2];
    };
    const rightDrag = async (from, to) => {
      await page.mouse.move(...(await centre(from)));
      await page.mouse.down({ button: 'right' });
      await page.mouse.move(...(await centre(to)), { steps: 4 });
      await page.mouse.up({ button: 'right' });
    };
    if (size === 'desktop') {
      await rightDrag('f1', 'b5');
      await rightDrag('e8', 'e8');
      await waitFor(
        'the arrow and the circle drawn',
        async () => (await page.getAttribute('#board', 'data-shapes')) === 'f1b5 e8',
        5,
      );
      if (!/\{\[%cal Gf1b5\] \[%csl Ge8\]\}/.test(flat(await pgnOf(page))))
        fail(`the PGN lacks the drawing:\n${await pgnOf(page)}`);
      await page.keyboard.press('ArrowLeft');
      await waitFor(
        'no drawing on the position before',
        async () => (await page.getAttribute('#board', 'data-shapes')) === '',
        5,
      );
      await page.keyboard.press('ArrowRight');
      await waitFor(
        'the drawing back with its position',
        async () => (await page.getAttribute('#board', 'data-shapes')) === 'f1b5 e8',
        5,
      );
    }

    // All of it comes back on reload: the tree, the line followed and the move shown.
    await page.reload();
    await waitFor(
      'the page after reload',
      async () => (await turnOf(page)) === 'analysis' && (await current(page)).name === '10. Bxb5',
      20,
    );
    if ((await recordLength(page)) !== 20) fail('the promoted line did not come back as the main line');
    if (!(await moveButton(page, '13. Rxd7!!, a variation').isVisible())) fail('the old main line did not come back');
    if (size === 'desktop' && (await page.getAttribute('#board', 'data-shapes')) !== 'f1b5 e8')
      fail('the drawing did not come back');
    // A link carries the tree, the headers and the move shown.
    const other = await run.page(device, `variations link ${size}`);
    await other.goto(page.url());
    await waitFor(
      'the linked game',
      async () => (await turnOf(other)) === 'analysis' && (await current(other)).name === '10. Bxb5',
      20,
    );
    if (!(await pgnOf(other)).includes('[White "Paul Morphy"]')) fail("the link lost the game's headers");
    if (!(await moveButton(other, '4... g6, a variation').isVisible())) fail("the link lost the game's variations");
    await other.context().close();

    // The old line promoted back by its button, the tried one deleted: the game as it came.
    await moveButton(page, '10. Nxb5!, a variation').click();
    await button(page, 'Promote').click();
    await waitFor('the game promoted back', async () => (await recordLength(page)) === 33, 5);
    await moveButton(page, '10. Bxb5, a variation').click();
    await waitForBoard(page, fenAfter(MAIN.slice(0, 18).concat('Bxb5')), 'the position after 10. Bxb5');
    await page.keyboard.press('Delete');
    await waitFor('the variation deleted', async () => (await current(page)).name === '9... b5?!', 5);
    if (flat(await pgnOf(page)) !== flat(ANNOTATED)) fail(`after promote and delete the game is\n${await pgnOf(page)}`);
    await run.shot(page, `${size}-variation-deleted.png`);
    await page.context().close();
  }
}
