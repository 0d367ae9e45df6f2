// Light or dark: the system's preference, until the user chooses with the "Dark mode" toggle (the
// choice is kept). The page's colours hang on the root's data-theme.
const query = window.matchMedia ? window.matchMedia('(prefers-color-scheme: dark)') : null;

export class Theme {
  // chosen: 'dark', 'light' or null (follow the system); onChange(dark) after every change.
  constructor(chosen, onChange = () => {}) {
    this.chosen = chosen === 'dark' || chosen === 'light' ? chosen : null;
    this.onChange = onChange;
    if (query) query.addEventListener('change', () => this.apply());
    this.apply();
  }

  dark() {
    return this.chosen ? this.chosen === 'dark' : Boolean(query && query.matches);
  }

  toggle() {
    this.chosen = this.dark() ? 'light' : 'dark';
    this.apply();
  }

  apply() {
    const dark = this.dark();
    document.documentElement.dataset.theme = dark ? 'dark' : 'light';
    const meta = document.querySelector('meta[name="color-scheme"]');
    if (meta) meta.content = dark ? 'dark' : 'light';
    this.onChange(dark);
  }
}
