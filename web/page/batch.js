// The page's batch section: a chosen file scored by the engine's batch scorer in workers, one per
// core, each on ranges of the file's records; their outputs joined in order into one download.
// The page's thread only hands out work and shows how it goes: it never reads the file, never
// holds the result as one string, and never waits for the engine. Every text comes from the
// engine.

const $ = (id) => document.getElementById(id);

// More workers than this cost more memory than they save time.
const MaxWorkers = 8;
// A range smaller than this is not worth a worker of its own.
const MinRangeBytes = 64 * 1024;
// Ranges per worker: a worker that finishes early takes another, so the run ends evenly.
const RangesPerWorker = 4;
// How many first bytes the engine looks at to tell text from a binary file.
const HeadBytes = 512;
// The status shows progress at most this often (milliseconds).
const ProgressInterval = 250;

// Each worker is the engine's script followed by this handler. It gets the engine compiled once
// on the page (a WebAssembly.Module, shared, not compiled again), then jobs on the chosen File,
// whose bytes it reads itself: split the file into ranges and score its header alone, or score
// one range after the header. Outputs come back as Blobs of the engine's pieces, which cross to
// the page without a copy.
const WORKER_MAIN = `
let engine;
const start = (module) => createNoravEngine({
  instantiateWasm(imports, done) {
    WebAssembly.instantiate(module, imports).then((instance) => done(instance, module));
    return {};
  },
});
const bytesOf = async (file, pieces) =>
  new Uint8Array(await new Blob(pieces.map(([from, to]) => file.slice(from, to))).arrayBuffer());
const score = (bytes, format, line, skip, onProgress) => {
  const pieces = [];
  const run = engine.scoreCsvBytes(bytes, format, line, skip, onProgress,
                                   (view) => pieces.push(view.slice()));
  if (run.ok) {
    run.output = new Blob(pieces);
    run.rejectedCsv = new Blob([run.rejectedCsv]);
  }
  return run;
};
onmessage = async ({ data }) => {
  try {
    if (data.module) {
      engine = await start(data.module);
      postMessage({ ready: true });
    } else if (data.job === 'split') {
      const head = await bytesOf(data.file, [[0, data.headBytes]]);
      const refusal = engine.batchRefusal(head);
      if (refusal !== '') {
        postMessage({ refusal });
        return;
      }
      const bytes = await bytesOf(data.file, [[0, data.file.size]]);
      const split = engine.batchRanges(bytes, data.parts);
      if (!split.ok && split.error !== undefined) throw new Error(split.error);
      const header = score(bytes.subarray(0, split.headerEnd), data.format, 0, 0, null);
      postMessage({ split, header });
    } else if (data.job === 'range') {
      const { file, headerEnd, range } = data;
      const bytes = await bytesOf(file, [[0, headerEnd], [range.start, range.end]]);
      postMessage({ run: score(bytes, data.format, range.line, data.skip,
                               (value) => postMessage({ progress: value })) });
    }
  } catch (error) {
    postMessage({ error: String(error) });
  }
};
`;

let decodeBase64;
let compiled;  // { url, module }: the workers' script and the engine compiled, once per page

async function workerSources() {
  if (compiled) return compiled;
  const script = document.querySelector('script[data-engine]');
  let code;
  let wasm;
  if (!script.src) {
    code = script.textContent;
    wasm = decodeBase64($('engine-wasm').textContent);
  } else {
    [code, wasm] = await Promise.all([
      fetch(script.src).then((r) => r.text()),
      fetch(new URL('norav_engine.wasm', script.src)).then((r) => r.arrayBuffer()),
    ]);
  }
  const module = await WebAssembly.compile(wasm);
  const url = URL.createObjectURL(new Blob([code, WORKER_MAIN], { type: 'text/javascript' }));
  compiled = { url, module };
  return compiled;
}

function downloadBlob(name, blob) {
  const url = URL.createObjectURL(blob);
  const link = document.createElement('a');
  link.href = url;
  link.download = name;
  document.body.append(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(url), 60000);
}

// How many workers a run may have: one per core, within MaxWorkers. A test may ask for fewer
// (or more) through the body's data-batch-workers.
function workerCount() {
  const asked = Number(document.body.dataset.batchWorkers);
  if (Number.isInteger(asked) && asked > 0) return asked;
  return Math.max(1, Math.min(navigator.hardwareConcurrency || 2, MaxWorkers));
}

// A worker of the run with its engine started.
function startWorker(sources, run) {
  if (run.cancelled) return Promise.reject(new Cancelled());
  const worker = new Worker(sources.url);
  run.workers.push(worker);
  return new Promise((resolve, reject) => {
    worker.onmessage = ({ data }) => {
      if (data.ready) resolve(worker);
      else if (data.error !== undefined) reject(new Error(data.error));
    };
    worker.onerror = (event) => reject(new Error(event.message));
    worker.postMessage({ module: sources.module });
  });
}

// One job for a worker: resolves with its last answer; progress answers go to onProgress.
function ask(worker, job, onProgress) {
  return new Promise((resolve, reject) => {
    worker.onmessage = ({ data }) => {
      if (data.progress !== undefined) onProgress?.(data.progress);
      else if (data.error !== undefined) reject(new Error(data.error));
      else resolve(data);
    };
    worker.onerror = (event) => reject(new Error(event.message));
    worker.postMessage(job);
  });
}

class Cancelled extends Error {}

// The whole of one run on file: the split, the ranges shared out between the workers as each
// becomes free, and the outputs in the order of the ranges.
async function runWorkers(run, file, format, onScoring, onProgress) {
  const sources = await workerSources();
  const count = workerCount();
  const parts = Math.max(1, Math.min(count * RangesPerWorker, Math.ceil(file.size / MinRangeBytes)));
  const first = await startWorker(sources, run);
  // The others start while the first splits the file.
  const others = [];
  for (let i = 1; i < Math.min(count, parts); ++i) others.push(startWorker(sources, run));
  const answer = await ask(first, { job: 'split', file, format, parts, headBytes: HeadBytes });
  if (run.cancelled) throw new Cancelled();
  if (answer.refusal !== undefined) return { refusal: answer.refusal };
  const { split, header } = answer;
  if (!header.ok) throw new Error(header.error);
  if (header.status === 2) return { header };
  const ranges = split.ranges;
  onScoring();

  const runs = new Array(ranges.length);
  const scoredBytes = new Array(ranges.length).fill(0);
  const rows = new Array(ranges.length).fill(0);
  const total = file.size - split.headerEnd;
  const report = () => onProgress(rows.reduce((a, b) => a + b, 0),
                                  scoredBytes.reduce((a, b) => a + b, 0), total);
  let next = 0;
  const work = async (worker) => {
    while (next < ranges.length) {
      const index = next++;
      const range = ranges[index];
      const done = await ask(worker, {
        job: 'range', file, format, headerEnd: split.headerEnd, range, skip: header.output.size,
      }, (value) => {
        rows[index] = value.rows;
        scoredBytes[index] = Math.max(0, value.bytesRead - split.headerEnd);
        report();
      });
      if (run.cancelled) throw new Cancelled();
      if (!done.run.ok) throw new Error(done.run.error);
      runs[index] = done.run;
      rows[index] = done.run.rows;
      scoredBytes[index] = range.end - range.start;
      report();
    }
  };
  const workers = [first];
  // A worker that cannot start leaves its share to the others.
  for (const started of await Promise.allSettled(others)) {
    if (started.status === 'fulfilled') workers.push(started.value);
  }
  await Promise.all(workers.map(work));
  return { header, runs };
}

// The rejected rows as the list shows them, and the link to their file.
function showRejected(engine, texts, fileName, header, runs, rejectedCount) {
  const box = $('batchRejected');
  const body = $('batchRejectedRows');
  body.replaceChildren();
  box.hidden = rejectedCount === 0;
  if (rejectedCount === 0) return;
  const rows = document.createDocumentFragment();
  let listed = 0;
  for (const run of runs) {
    for (const rejected of run.rejected) {
      if (listed >= texts.batchListedRows) break;
      const row = document.createElement('tr');
      for (const text of [String(rejected.line), rejected.id, rejected.column, rejected.message]) {
        const cell = document.createElement('td');
        cell.textContent = text;
        row.append(cell);
      }
      rows.append(row);
      ++listed;
    }
  }
  body.append(rows);
  const more = $('batchRejectedMore');
  more.hidden = listed >= rejectedCount;
  more.textContent = more.hidden ? '' : engine.batchMoreRejectedText(rejectedCount - listed);
  const csv = new Blob([engine.batchRejectedHeader(), ...runs.map((run) => run.rejectedCsv)],
                       { type: 'text/csv;charset=utf-8' });
  $('batchRejectedDownload').onclick = () => {
    downloadBlob(engine.batchRejectedFileName(fileName), csv);
  };
}

// The run's other messages, one under another: the header's once, then each range's own.
function showNotes(texts, header, runs) {
  const lines = [...header.messages];
  for (const run of runs) lines.push(...run.messages.slice(header.messages.length));
  const list = $('batchNotes');
  list.replaceChildren(...lines.slice(0, texts.batchListedRows).map((line) => {
    const item = document.createElement('li');
    item.textContent = line;
    return item;
  }));
  $('batchNotesBox').hidden = lines.length === 0;
}

function clearLists() {
  $('batchRejected').hidden = true;
  $('batchRejectedRows').replaceChildren();
  $('batchNotesBox').hidden = true;
  $('batchNotes').replaceChildren();
}

let current;  // the run going on, if any

async function scoreFile(engine, texts) {
  if (current) return;
  const file = $('batchFile').files[0];
  const status = $('batchStatus');
  const progress = $('batchProgress');
  const score = $('cmdBatch');
  const cancel = $('cmdBatchCancel');
  const format = $('batchFormat').value;
  const report = format === 'report';
  const tell = (step, detail = '') => {
    status.textContent = engine.batchStatusText(step, file ? file.name : '', report, detail);
  };
  clearLists();
  if (!file) {
    tell('noFile');
    $('batchFile').focus();
    return;
  }
  const run = { workers: [], cancelled: false };
  current = run;
  run.cancel = () => {
    run.cancelled = true;
    for (const worker of run.workers) worker.terminate();
    run.stop?.(new Cancelled());
  };
  score.disabled = true;
  cancel.hidden = false;
  cancel.disabled = false;
  progress.hidden = false;
  progress.removeAttribute('value');
  document.body.dataset.batchRunning = 'true';
  tell('reading');

  let began = 0;
  let shown = 0;
  const onScoring = () => {
    began = performance.now();
    tell('scoring', String(file.size));
    progress.value = 0;
  };
  const onProgress = (rows, bytesDone, total) => {
    const now = performance.now();
    if (now - shown < ProgressInterval) return;
    shown = now;
    tell('progress', engine.batchProgressText(rows, bytesDone, total, (now - began) / 1000));
    if (total > 0) progress.value = Math.min(bytesDone / total, 1);
  };
  try {
    // Cancel ends the workers; this stops waiting for them.
    const stopped = new Promise((resolve, reject) => { run.stop = reject; });
    const outcome = await Promise.race([runWorkers(run, file, format, onScoring, onProgress),
                                        stopped]);
    document.body.dataset.batchRunner = 'worker';
    if (outcome.refusal !== undefined) {
      tell('notScored', outcome.refusal);
      return;
    }
    const { header, runs } = outcome;
    if (runs === undefined) {
      tell('notScored', header.messages.join('\n'));
      return;
    }
    const failed = runs.find((r) => r.status === 2);
    if (failed) {
      tell('notScored', failed.messages.slice(header.messages.length).join('\n'));
      return;
    }
    // The header's output (the CSV header line; nothing in a report) once, then each range's; in
    // a report the viewer's rule comes between two reports, as the native scorer writes it.
    const pieces = [header.output];
    let any = header.output.size > 0;
    const separator = report ? engine.batchReportSeparator() : '';
    for (const r of runs) {
      if (r.output.size === 0) continue;
      if (any && report) pieces.push(separator);
      pieces.push(r.output);
      any = true;
    }
    downloadBlob(engine.batchResultFileName(file.name, report),
                 new Blob(pieces, { type: report ? 'text/plain;charset=utf-8'
                                                 : 'text/csv;charset=utf-8' }));
    progress.value = 1;
    const rowsRead = runs.reduce((sum, r) => sum + r.rows, 0);
    const rejected = runs.reduce((sum, r) => sum + r.rejectedCount, 0);
    tell(rejected === 0 ? 'allAccepted' : 'someRejected', engine.batchCountsText(rowsRead, rejected));
    showRejected(engine, texts, file.name, header, runs, rejected);
    showNotes(texts, header, runs);
  } catch (error) {
    if (error instanceof Cancelled || run.cancelled) {
      tell('cancelled');
      progress.hidden = true;
    } else {
      tell('notScored', String(error.message ?? error));
    }
  } finally {
    for (const worker of run.workers) worker.terminate();
    current = undefined;
    score.disabled = false;
    cancel.hidden = true;
    delete document.body.dataset.batchRunning;
  }
}

// Wires the section to the engine; decode turns the single-file page's base64 wasm into bytes.
export function setUpBatch(engine, texts, decode) {
  decodeBase64 = decode;
  const captions = {
    cmdBatchCancel: texts.batchCancel, 'batch-rejected-caption': texts.batchRejectedCaption,
    'batch-line-heading': texts.batchLineHeading, 'batch-id-heading': texts.batchIdHeading,
    'batch-column-heading': texts.batchColumnHeading,
    'batch-message-heading': texts.batchMessageHeading,
    batchRejectedDownload: texts.batchRejectedDownload, 'batch-notes-caption': texts.batchNotesCaption,
  };
  for (const [id, text] of Object.entries(captions)) $(id).textContent = text;
  $('cmdBatch').addEventListener('click', () => scoreFile(engine, texts));
  $('cmdBatchCancel').addEventListener('click', () => current?.cancel());
}
