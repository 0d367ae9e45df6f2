// The About page in the page's colours: the theme chosen on the board's page, or the system's.
import { Theme } from './theme.js';
import { load } from './store.js';

const kept = load() || {};
new Theme(kept.theme);
