// The remedies' words in every front end (tests/diagnostics/wordings.json), which the page's
// messages are held against: the page says a remedy in terms of its own controls where
// norav-score names its options.
import { readFileSync } from 'node:fs';

export const wordings =
  JSON.parse(readFileSync(new URL('../diagnostics/wordings.json', import.meta.url), 'utf8')).wordings;

// A message of the page in norav-score's words: the remedy it ends with, when it ends with one,
// in the command line's words instead.
export function inCommandLineWords(text) {
  const row = wordings.find((r) => r.page !== '' && text.endsWith(r.page));
  return row ? text.slice(0, text.length - row.page.length) + row.cli : text;
}
