// A batch scorer's input of any length, made when a test or the benchmark runs (never kept): the
// same pseudo-random rows for the same count. It holds what splitting a file between workers can
// get wrong: notes quoted over two lines (a record is not a line), a carried column in
// Windows-1252 (ü is one byte, which is not UTF-8: the file is read in the encoding chosen, and
// the ranges are ranges of the text), CR LF line ends, missing measures, and a rejected row
// every 997 rows (their line numbers must be the file's).

// measures: [{ key, maxScore }] as the engine lists them; halves: scores with a half point now and
// then, which the page's table of whole-number entries does not hold.
export function batchFile(rows, measures, { halves = false } = {}) {
  let seed = 12345;
  const random = (n) => {
    seed = (seed * 1103515245 + 12345) % 2147483648;
    return seed % n;
  };
  const header = ['id', 'site', 'notes',
                  ...measures.flatMap((m) => [`${m.key}_test`, `${m.key}_retest`])];
  const parts = [Buffer.from(`${header.join(',')}\r\n`)];
  const lines = [];
  for (let i = 1; i <= rows; ++i) {
    const cells = [`P${i}`, i % 7 === 0 ? 'Z\u00fcrich' : 'Lyon', ''];
    if (i % 50 === 0) cells[2] = '"first line\nsecond, with ""quotes"""';
    for (const m of measures) {
      if (random(10) === 0) {
        cells.push('', '');
        continue;
      }
      const test = random(m.maxScore + 1);
      const retest = Math.min(m.maxScore, Math.max(0, test + random(11) - 5));
      const half = (score) => (halves && score < m.maxScore && random(2) === 0 ? score + 0.5 : score);
      cells.push(String(half(test)), String(half(retest)));
    }
    if (i % 997 === 0) cells[4] = String(measures[0].maxScore + 5);
    lines.push(cells.join(','));
    if (lines.length === 1000 || i === rows) {
      // Windows-1252: ü is the one byte 0xFC.
      parts.push(Buffer.from(`${lines.join(i % 2 ? '\r\n' : '\n')}\n`, 'latin1'));
      lines.length = 0;
    }
  }
  return Buffer.concat(parts);
}
