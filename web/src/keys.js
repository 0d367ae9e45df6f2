// The page's keys, unless a text field, a list of choices, a dialog or the Search tree has them:
// ←, →, Home and End step through the line shown; ↑ and ↓ choose among the moves tried in a
// position, Esc leaves a variation, P promotes it, Delete deletes from the move shown.
const STEPS = { ArrowLeft: 'previous', ArrowRight: 'next', Home: 'first', End: 'last' };
const VARIATIONS = { ArrowDown: 'down', ArrowUp: 'up', Escape: 'leave', p: 'promote', P: 'promote', Delete: 'delete' };

// actions: {previous, next, first, last} step (and need not say whether they did); {down, up,
// leave, promote, delete} return whether they did something, else the key is left to the page.
export function listenToKeys(actions) {
  document.addEventListener('keydown', (event) => {
    if (event.altKey || event.ctrlKey || event.metaKey) return;
    const target = event.target;
    if (target.closest && target.closest('input, textarea, select, dialog[open], [role="tree"]')) return;
    if (event.key in VARIATIONS) {
      if (actions[VARIATIONS[event.key]]()) event.preventDefault();
      return;
    }
    if (!(event.key in STEPS)) return;
    event.preventDefault();
    actions[STEPS[event.key]]();
  });
}
