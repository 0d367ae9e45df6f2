// ESLint's rules for the project's JavaScript: its recommended set, with the globals of the places the
// code runs. The page's modules run in the browser (the engine's worker in a worker), the match
// runner, the build scripts and the tests under Node.js, the browser tests in both (page.evaluate).
import js from '@eslint/js';
import globals from 'globals';

export default [
  js.configs.recommended,
  {
    languageOptions: { ecmaVersion: 2022, sourceType: 'module' },
    rules: {
      'no-unused-vars': ['error', { argsIgnorePattern: '^_', caughtErrors: 'none' }],
    },
  },
  { files: ['web/src/**'], languageOptions: { globals: { ...globals.browser } } },
  { files: ['web/src/engine-worker.js'], languageOptions: { globals: { ...globals.worker }, sourceType: 'script' } },
  {
    files: ['match/**', 'tests/**', 'web/node/**', 'web/*.mjs'],
    languageOptions: { globals: { ...globals.node } },
  },
  { files: ['tests/web/**'], languageOptions: { globals: { ...globals.node, ...globals.browser } } },
  { files: ['**/*.cjs'], languageOptions: { sourceType: 'commonjs' } },
];
