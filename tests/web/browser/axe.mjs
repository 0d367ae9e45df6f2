// axe-core's rules over the whole page, in light and dark, at desktop and phone sizes, with an
// annotated game in the move list, its review done, and the Search view open: no violation.
import path from 'node:path';
import { fail, button, combo, open, waitFor, recordLength, root, DESKTOP, PHONE } from './harness.mjs';
import { ANNOTATED } from './variations.mjs';

const AXE = path.join(root, 'web/node_modules/axe-core/axe.min.js');

export async function axe(run) {
  for (const [size, device] of [
    ['desktop', DESKTOP],
    ['phone', PHONE],
  ]) {
    for (const scheme of ['light', 'dark']) {
      const page = await run.page({ ...device, colorScheme: scheme }, `axe ${size} ${scheme}`);
      await open(page, run.url);
      await button(page, 'Import PGN').click();
      const dialog = page.getByRole('dialog', { name: 'Import a game' });
      await dialog.getByRole('textbox').fill(ANNOTATED);
      await dialog.getByRole('button', { name: 'Load' }).click();
      await waitFor('the annotated game', async () => (await recordLength(page)) === 33, 10);
      await combo(page, 'Each position').selectOption('depth 4');
      await button(page, 'Review the game').click();
      await waitFor('the review', async () => /review is done/.test(await page.textContent('#review-status')), 60);
      await page.locator('#moves button[data-ply="12"]').click();
      await button(page, 'Search').click();
      await waitFor(
        'the Search view',
        async () => (await page.locator('#search-view').getAttribute('data-state')) === 'ready',
        30,
      );
      await page.addScriptTag({ path: AXE });
      const violations = await page.evaluate(async () => {
        const result = await window.axe.run(document, { resultTypes: ['violations'] });
        return result.violations.map(
          (v) =>
            `${v.id} (${v.nodes.length}: ${v.nodes
              .slice(0, 3)
              .map((n) => n.target.join(' '))
              .join(', ')}): ${v.help}`,
        );
      });
      if (violations.length) fail(`axe-core finds in ${size} ${scheme}:\n  ${violations.join('\n  ')}`);
      await run.shot(page, `${size}-${scheme}-search-axe.png`, { full: size === 'phone' });
      await page.context().close();
    }
  }
}
