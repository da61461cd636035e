// The page's batch section: a chosen file scored by the engine's batch scorer in workers, one per
// core, each on ranges of the file's records; their outputs joined in order into one download.
// The page's thread only hands out work and shows how it goes: it never reads the file, never
// holds the result as one string, and never waits for the engine. Every text comes from the
// engine.

const $ = (id) => document.getElementById(id);

// More scorers than this cost more memory than they save time.
const MaxWorkers = 8;
// The computations before the scoring hold no range: every core may take a share of them, up to
// this many workers.
const MaxComputers = 16;
// A range smaller than this is not worth a worker of its own.
const MinRangeBytes = 64 * 1024;
// The status shows progress at most this often (milliseconds).
const ProgressInterval = 250;
// The span of the rate that the time left goes by (milliseconds).
const RateWindow = 2000;

// Each worker is the engine's script followed by this handler. It gets the engine compiled once
// on the page (a WebAssembly.Module, shared, not compiled again), then jobs on the chosen File,
// which it reads itself a piece at a time. The splitter tells text from a binary file, decodes
// the file once into UTF-8 text in the encoding chosen (or says why it is not text in it), which
// it hands on as a Blob (which the browser keeps outside the page's memory) and reads back from
// there a piece at a time: it guesses its ranges of records, scores the header alone and looks at the first rows for
// entries that the engine's table does not hold, then finds the true ranges with the reader. The
// scorers read their ranges from that Blob a piece at a time. Where entries outside the table are
// met, a scorer first surveys its range for the triples (measure, test, retest) that it needs;
// every worker computes a share of the file's triples, each scorer learns the others' shares and
// then scores its range. Rows paired by visit, and the long form, are scored whole by the
// splitter from the same Blob. Outputs come back as Blobs of the engine's pieces. Progress goes
// to the page at most every ProgressStep ms.
const WORKER_MAIN = `
const ProgressStep = 100;
// The first rows that tell whether a survey is worth its time.
const SampleBytes = 1 << 18;
let engine;
let split;  // the splitter's text and parts, between its two jobs
let told = 0;
const tell = (progress, last = false) => {
  const now = performance.now();
  if (!last && now - told < ProgressStep) return;
  told = now;
  postMessage({ progress });
};
const start = (module) => createNoravEngine({
  instantiateWasm(imports, done) {
    WebAssembly.instantiate(module, imports).then((instance) => done(instance, module));
    return {};
  },
});
const bytesOf = async (file, pieces) =>
  new Uint8Array(await new Blob(pieces.map(([from, to]) => file.slice(from, to))).arrayBuffer());
// The header and range of records of the text as one source that the engine reads a piece at a
// time, never whole.
const rangeSource = ({ file, headerEnd, range }) => {
  const reader = new FileReaderSync();
  const size = headerEnd + (range.end - range.start);
  const read = (from, length) => {
    const to = Math.min(from + length, size);
    if (from >= to) return new Uint8Array(0);
    const pieces = [];
    if (from < headerEnd) pieces.push(file.slice(from, Math.min(to, headerEnd)));
    if (to > headerEnd) {
      pieces.push(file.slice(range.start + Math.max(from, headerEnd) - headerEnd,
                             range.start + to - headerEnd));
    }
    return new Uint8Array(reader.readAsArrayBuffer(new Blob(pieces)));
  };
  read.size = size;
  return read;
};
// Each piece of the output goes straight from the engine's memory into a Blob of its own, which
// the browser keeps outside this worker's memory.
const score = (source, format, safe, line, skip, onProgress) => {
  const pieces = [];
  const run = engine.scoreCsvBytes(source, format, safe, line, skip, onProgress,
                                   (view) => pieces.push(new Blob([view])));
  if (run.ok) {
    run.output = new Blob(pieces);
    run.rejectedCsv = new Blob([run.rejectedCsv]);
  }
  return run;
};
// The decoded text's pieces gathered into Blobs of about BlobBytes, so that few pieces wait in
// this worker's memory at a time.
const BlobBytes = 16 << 20;
const gatherer = () => {
  const blobs = [];
  let pending = [];
  let size = 0;
  const seal = () => {
    if (pending.length === 0) return;
    blobs.push(new Blob(pending));
    pending = [];
    size = 0;
  };
  return {
    add(chunk) {
      pending.push(chunk);
      size += chunk.length;
      if (size >= BlobBytes) seal();
    },
    blob() {
      seal();
      return new Blob(blobs);
    },
  };
};
const jobs = {
  async split({ file, format, safe, encoding, parts, headBytes }) {
    const refusal = engine.batchRefusal(await bytesOf(file, [[0, headBytes]]));
    if (refusal !== '') return { refusal };
    // The engine reads the file a piece at a time, and refuses a record beyond the reader's
    // bound as it meets it, before the rest of the file is in memory.
    const reader = new FileReaderSync();
    const read = (from, length) => {
      tell({ phase: 'reading', done: Math.min(from, file.size), total: file.size });
      return new Uint8Array(reader.readAsArrayBuffer(file.slice(from, from + length)));
    };
    read.size = file.size;
    const gathered = gatherer();
    const decoded = engine.batchText(read, encoding, (chunk) => gathered.add(chunk));
    tell({ phase: 'reading', done: file.size, total: file.size }, true);
    if (!decoded.ok) return { refusal: decoded.error };
    // The splitter's passes read the text back from its Blob, a piece at a time.
    const text = gathered.blob();
    const whole = { file: text, headerEnd: 0, range: { start: 0, end: text.size } };
    // Rows paired by visit, and the long form, are read from the whole file alone.
    if (engine.batchPairsVisits()) {
      split = { whole };
      return { whole: text.size };
    }
    const guess = engine.batchRangesGuess(rangeSource(whole), parts);
    if (guess.error !== undefined) throw new Error(guess.error);
    let header = score(await bytesOf(text, [[0, guess.headerEnd]]), format, safe, 0, 0, null);
    // A header refused alone may be a title above the column names, which the rows after it
    // show: the run with the first range says so, as norav-score does, before scoring any row.
    if (header.ok && header.status === 2 && guess.ranges.length > 0) {
      const found = engine.batchRanges(rangeSource(whole), parts);
      if (found.error !== undefined) throw new Error(found.error);
      const withRows = score(rangeSource({ ...whole, range: { start: 0, end: found.ranges[0].end } }),
                             format, safe, 0, 0, null);
      if (withRows.ok && withRows.status === 2) header = withRows;
    }
    if (header.ok && header.longForm) {
      split = { whole };
      return { whole: text.size };
    }
    // The first rows say whether the scorers need to survey their ranges first: only entries
    // that the table does not hold are worth sharing out.
    const sample = await bytesOf(text, [[0, Math.min(text.size, guess.headerEnd + SampleBytes)]]);
    let cut = sample.length;
    while (cut > guess.headerEnd && sample[cut - 1] !== 10) --cut;
    const sampled = engine.batchSurvey(sample.subarray(0, cut), 0, null);
    const survey = sampled.error !== undefined || sampled.length > 0;
    split = { whole, parts };
    return { guess, text, header, survey };
  },
  // The ranges as the reader finds them, after the guess that the scorers start on.
  async ranges() {
    const found = engine.batchRanges(rangeSource(split.whole), split.parts);
    split = undefined;
    if (found.error !== undefined) throw new Error(found.error);
    return { split: found };
  },
  // The whole text, scored by the splitter from its Blob, read a piece at a time.
  async whole({ format, safe }) {
    const source = rangeSource(split.whole);
    split = undefined;
    return { run: score(source, format, safe, 0, 0, (value) => postMessage({ progress: value })) };
  },
  // The file's ids tallied from its ranges' ids, in their order.
  async ids({ parts }) {
    const tally = engine.batchIdTally(parts);
    if (tally.error !== undefined) throw new Error(tally.error);
    return tally;
  },
  async survey(job) {
    const source = rangeSource(job);
    const triples = engine.batchSurvey(source, job.range.line, (value) => tell({
      phase: 'surveying', rows: value.rows, done: Math.max(0, value.bytesRead - job.headerEnd),
    }, value.done));
    if (triples.error !== undefined) throw new Error(triples.error);
    return [{ triples }, [triples.buffer]];
  },
  async compute({ triples }) {
    const computed = engine.batchCompute(triples, (done) => tell({ phase: 'computing', done },
                                                                 3 * done === triples.length));
    if (!computed.ok) throw new Error(computed.error);
    return [computed, [computed.bytes.buffer]];
  },
  async learn({ parts }) {
    for (const part of parts) {
      const error = engine.batchLearn(part);
      if (error !== '') throw new Error(error);
    }
    return { learned: true };
  },
  async range(job) {
    return { run: score(rangeSource(job), job.format, job.safe, job.range.line, job.skip,
                        (value) => postMessage({ progress: value })) };
  },
};
onmessage = async ({ data }) => {
  try {
    if (data.module) {
      engine = await start(data.module);
      postMessage({ ready: true });
      return;
    }
    // How the run reads the file (the page's controls), for every job that reads it.
    if (data.reading) {
      const refusal = engine.batchReading(data.reading.skip, data.reading.missing,
                                          data.reading.carry);
      if (refusal !== '') throw new Error(refusal);
      const { id, visit, testVisit, retestVisits, reportId } = data.reading;
      const visits = engine.batchVisits(id, visit, testVisit, retestVisits, reportId);
      if (visits !== '') throw new Error(visits);
    }
    const answer = await jobs[data.job](data);
    if (Array.isArray(answer)) postMessage(...answer);
    else postMessage(answer);
  } catch (error) {
    postMessage({ error: String(error) });
  }
};
`;

let embeddedModule;  // the single-file page's wasm, compiled as the page loaded
let compiled;  // { url, module }: the workers' script and the engine compiled, once per page

async function workerSources() {
  if (compiled) return compiled;
  const script = document.querySelector('script[data-engine]');
  let code;
  let module;
  if (!script.src) {
    code = script.textContent;
    module = await embeddedModule;
  } else {
    let wasm;
    [code, wasm] = await Promise.all([
      fetch(script.src).then((r) => r.text()),
      fetch(new URL('norav_engine.wasm', script.src)).then((r) => r.arrayBuffer()),
    ]);
    module = await WebAssembly.compile(wasm);
  }
  const url = URL.createObjectURL(new Blob([code, WORKER_MAIN], { type: 'text/javascript' }));
  compiled = { url, module };
  return compiled;
}

// A download of blob under name, as the browser saves a link's target.
export function downloadBlob(name, blob) {
  const url = URL.createObjectURL(blob);
  const link = document.createElement('a');
  link.href = url;
  link.download = name;
  document.body.append(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(url), 60000);
}

// blob saved under name as the browser lets the page: where it offers a save dialog that says
// how it went (showSaveFilePicker), through it, else as a download, of which the page is told
// nothing more. Resolves with { outcome, name, detail }: outcome 'saved' (name: the file's),
// 'cancelled', 'failed' (detail: why) or 'started'.
export async function saveFile(name, blob) {
  if (typeof window.showSaveFilePicker !== 'function') {
    downloadBlob(name, blob);
    return { outcome: 'started', name, detail: '' };
  }
  let handle;
  try {
    handle = await window.showSaveFilePicker({ suggestedName: name });
  } catch (error) {
    if (error.name === 'AbortError') return { outcome: 'cancelled', name, detail: '' };
    return { outcome: 'failed', name, detail: String(error.message ?? error) };
  }
  try {
    const writable = await handle.createWritable();
    await writable.write(blob);
    await writable.close();
    return { outcome: 'saved', name: handle.name, detail: '' };
  } catch (error) {
    return { outcome: 'failed', name: handle.name, detail: String(error.message ?? error) };
  }
}

// How many workers a run may have: one per core, within MaxWorkers. A test may ask for fewer
// (or more) through the body's data-batch-workers.
function workerCount() {
  const asked = Number(document.body.dataset.batchWorkers);
  if (Number.isInteger(asked) && asked > 0) return asked;
  return Math.max(1, Math.min(navigator.hardwareConcurrency || 2, MaxWorkers));
}

// How many workers share the computations when there are scorers of them: the scorers and, up to
// one per core, workers that only compute. A test may ask for a number through the body's
// data-batch-computers; one that asks for a number of scorers gets no others unless it does.
function computerCount(scorers) {
  const asked = Number(document.body.dataset.batchComputers);
  if (Number.isInteger(asked) && asked > 0) return Math.max(asked, scorers);
  if (document.body.dataset.batchWorkers !== undefined) return scorers;
  return Math.max(scorers, Math.min(navigator.hardwareConcurrency || 2, MaxComputers));
}

// A worker of the run with its engine started.
function startWorker(sources, run) {
  if (run.cancelled) return Promise.reject(new Cancelled());
  const worker = new Worker(sources.url);
  run.workers.push(worker);
  return workerReady(worker, sources);
}

function workerReady(worker, sources) {
  return new Promise((resolve, reject) => {
    worker.onmessage = ({ data }) => {
      if (data.ready) resolve(worker);
      else if (data.error !== undefined) reject(new Error(data.error));
    };
    worker.onerror = (event) => reject(new Error(event.message));
    worker.postMessage({ module: sources.module });
  });
}

// One job for a worker: resolves with its answer; progress answers go to onProgress.
function ask(worker, job, onProgress, transfer = []) {
  return new Promise((resolve, reject) => {
    worker.onmessage = ({ data }) => {
      if (data.progress !== undefined) onProgress?.(data.progress);
      else if (data.error !== undefined) reject(new Error(data.error));
      else resolve(data);
    };
    worker.onerror = (event) => reject(new Error(event.message));
    worker.postMessage(job, transfer);
  });
}

class Cancelled extends Error {}

// A worker with its engine started once a file is chosen, so that the next run's splitter is
// ready when Score is pressed; a run takes it, and the choice of a file starts another.
let spare;  // { worker, ready }
function startSpare() {
  if (spare) return;
  const starting = workerSources().then((sources) => {
    const worker = new Worker(sources.url);
    spare = { worker, ready: workerReady(worker, sources) };
    spare.ready.catch(() => {
      worker.terminate();
      if (spare?.worker === worker) spare = undefined;
    });
  });
  spare = { starting };
  starting.catch(() => { spare = undefined; });
}
// The spare worker as the run's, if it has started by now.
function takeSpare(run) {
  if (!spare?.worker) return undefined;
  const { worker, ready } = spare;
  spare = undefined;
  run.workers.push(worker);
  return ready;
}

// The triples that the scorers' surveys found, each once, dealt out in turn into count shares.
function shares(surveys, count) {
  const seen = new Set();
  const lists = Array.from({ length: count }, () => []);
  let turn = 0;
  for (const { triples } of surveys) {
    for (let i = 0; i + 2 < triples.length; i += 3) {
      const key = `${triples[i]} ${triples[i + 1]} ${triples[i + 2]}`;
      if (seen.has(key)) continue;
      seen.add(key);
      lists[turn].push(triples[i], triples[i + 1], triples[i + 2]);
      turn = (turn + 1) % lists.length;
    }
  }
  return lists.map((list) => Float64Array.from(list));
}

// Whether two splits of a text are the same.
const sameSplit = (a, b) => a.headerEnd === b.headerEnd && a.ranges.length === b.ranges.length &&
    a.ranges.every((r, i) => r.start === b.ranges[i].start && r.end === b.ranges[i].end &&
                             r.line === b.ranges[i].line);

// The whole of one run on file read in encoding (a name the engine lists): the split, one range
// per scorer, the computations shared out between the scorers where the first rows show entries
// that the table does not hold, and the outputs in the order of the ranges. The scorers start on
// the ranges that the splitter guessed in one quick pass while it finds the true ones with the
// reader; should the two differ, they start again on the true ones. reading is how the page's
// controls say the file is read, for every job that reads it. onScoring() tells that the file
// has been read, onPhase(phase, rows, done, total) how a phase before the scoring goes,
// onProgress(rows, done, total) the scoring.
async function runWorkers(run, file, format, safe, encoding, reading, headBytes, onScoring,
                          onPhase, onProgress) {
  const sources = await workerSources();
  const parts = Math.max(1, Math.min(workerCount(), Math.ceil(file.size / MinRangeBytes)));
  // The scorers and the workers that only compute start while the splitter, which holds the whole
  // text, splits it; it is ended when it has, and its memory goes with it.
  const starting = [takeSpare(run) ?? startWorker(sources, run)];
  const computers = parts > 1 && !reading.byVisit ? computerCount(parts) : 1;
  for (let i = 0; i < computers; ++i) starting.push(startWorker(sources, run));
  const splitter = await starting.shift();
  const answer = await ask(splitter, { job: 'split', file, format, safe, encoding, reading, parts,
                                       headBytes }, ({ done, total }) => {
    onPhase('reading', 0, done, total);
  });
  if (run.cancelled) throw new Cancelled();
  if (answer.whole !== undefined) {
    for (const pending of starting) pending.then((worker) => worker.terminate(), () => {});
    const scored = await scoreWhole(run, splitter, answer.whole, format, safe, onScoring,
                                    onProgress);
    return { ...scored, whole: parts > 1 };
  }
  const { guess, header, text } = answer;
  if (answer.refusal !== undefined || !header.ok || header.status === 2) splitter.terminate();
  if (answer.refusal !== undefined) return { refusal: answer.refusal };
  if (!header.ok) throw new Error(header.error);
  if (header.status === 2) return { header };
  const found = ask(splitter, { job: 'ranges' });
  onScoring();
  let workers = await Promise.all(starting);

  // The scorers read the splitter's text, where the ranges' offsets are.
  const common = { file: text, format, safe, reading, headerEnd: guess.headerEnd,
                   skip: header.output.size };
  const total = text.size - guess.headerEnd;
  // Each worker's count of a phase, summed as the phase goes.
  const counts = (n) => {
    const rows = new Array(n).fill(0);
    const done = new Array(n).fill(0);
    return { rows, done, sum: (list) => list.reduce((a, b) => a + b, 0) };
  };
  const survey = (ranges) => {
    const c = counts(ranges.length);
    return Promise.all(ranges.map((range, i) => ask(workers[i], { ...common, job: 'survey', range },
                                                    (value) => {
      c.rows[i] = value.rows;
      c.done[i] = value.done;
      onPhase('surveying', c.sum(c.rows), c.sum(c.done), total);
    })));
  };
  const scoreRanges = (ranges) => {
    const c = counts(ranges.length);
    const report = () => onProgress(c.sum(c.rows), c.sum(c.done), total);
    return Promise.all(ranges.map(async (range, index) => {
      const done = await ask(workers[index], { ...common, job: 'range', range }, (value) => {
        c.rows[index] = value.rows;
        c.done[index] = Math.max(0, value.bytesRead - guess.headerEnd);
        report();
      });
      if (!done.run.ok) throw new Error(done.run.error);
      c.rows[index] = done.run.rows;
      c.done[index] = range.end - range.start;
      report();
      return done.run;
    }));
  };
  const sharing = answer.survey && guess.ranges.length > 1;
  document.body.dataset.batchSurvey = sharing ? 'true' : 'false';
  // Without a survey the scorers start at once on the guess (their failure, should the guess be
  // wrong, waits for the true ranges).
  let surveying = sharing ? survey(guess.ranges) : undefined;
  let scoring = sharing ? undefined : scoreRanges(guess.ranges);
  scoring?.catch(() => {});
  const { split } = await found;
  splitter.terminate();
  const guessed = sameSplit(split, guess);
  document.body.dataset.batchGuess = guessed ? 'kept' : 'replaced';
  const ranges = split.ranges;
  if (!guessed) {
    if (sharing) {
      // Every scorer ends its survey before it is given another.
      await surveying.catch(() => {});
      surveying = ranges.length > 1 ? survey(ranges) : undefined;
    } else {
      // The scorers on the guess are ended, and new ones score the true ranges.
      for (const worker of workers) worker.terminate();
      workers = await Promise.all(ranges.map(() => startWorker(sources, run)));
      scoring = scoreRanges(ranges);
    }
  }
  // Workers without a range of their own only compute, and then end.
  const scorers = workers.slice(0, ranges.length);
  const others = workers.slice(ranges.length);
  document.body.dataset.batchScorers = String(scorers.length);
  const warnings = [];
  if (surveying) {
    const surveys = await surveying;
    // The scorers first, so that scorer i computed share i.
    document.body.dataset.batchComputing = String(workers.length);
    const lists = shares(surveys, workers.length);
    const entries = lists.reduce((sum, list) => sum + list.length / 3, 0);
    const c = counts(lists.length);
    const computed = await Promise.all(lists.map((triples, i) => ask(
        workers[i], { job: 'compute', triples }, ({ done }) => {
          c.done[i] = done;
          onPhase('computing', 0, c.sum(c.done), entries);
        }, [triples.buffer])));
    for (const worker of others) worker.terminate();
    await Promise.all(scorers.map((worker, i) => ask(worker, {
      job: 'learn', parts: computed.filter((_, j) => j !== i).map((c) => c.bytes),
    })));
    for (const c of computed) warnings.push(...c.warnings);
  } else {
    for (const worker of others) worker.terminate();
  }
  const runs = await (scoring ?? scoreRanges(ranges));
  if (run.cancelled) throw new Cancelled();
  // Ids repeated in two ranges are counted as one run on the whole file counts them.
  const ids = runs.length === 1 ? runs[0] : await ask(scorers[0], { job: 'ids',
                                                                    parts: runs.map((r) => r.ids) });
  return { header, runs, warnings, ids };
}

// A file scored whole by its splitter, from the Blob of its text (size bytes): rows paired by
// visit, or the long form, which the ranges of a split file cannot hold.
async function scoreWhole(run, splitter, size, format, safe, onScoring, onProgress) {
  onScoring();
  const done = await ask(splitter, { job: 'whole', format, safe },
                         (value) => onProgress(value.rows, value.bytesRead, size));
  if (!done.run.ok) throw new Error(done.run.error);
  onProgress(done.run.rows, size, size);
  if (run.cancelled) throw new Cancelled();
  document.body.dataset.batchScorers = '1';
  const header = { ok: true, status: 0, output: new Blob([]), messages: [] };
  return { header, runs: [done.run], warnings: [], ids: done.run };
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

// The run's other messages, one under another: the header's once, then each range's own, then
// the warnings of the computations shared out before the ranges were scored.
function showNotes(texts, header, runs, warnings) {
  const lines = [...header.messages];
  for (const run of runs) lines.push(...run.messages.slice(header.messages.length));
  lines.push(...warnings);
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
let lastResult;  // { name, blob }: the last run's result, until saved or the next run

// The last run's result (or none), with Download again beside it.
function keepResult(result) {
  lastResult = result;
  $('batchAgainBox').hidden = result === undefined;
  $('cmdBatchAgain').hidden = false;
  $('batchSaveStatus').textContent = '';
}

async function scoreFile(engine, texts) {
  if (current) return;
  const file = $('batchFile').files[0];
  const status = $('batchStatus');
  const progress = $('batchProgress');
  const score = $('cmdBatch');
  const cancel = $('cmdBatchCancel');
  const format = $('batchFormat').value;
  const encoding = $('batchEncoding').value;
  const safe = $('batchSafeCells').checked;
  // The controls of how the file is read, as their texts stand; the engine reads them.
  const reading = { skip: $('batchSkip').value.trim(), missing: $('batchMissing').value,
                    carry: $('batchCarry').value, id: $('batchIdColumn').value,
                    visit: $('batchVisitColumn').value, testVisit: $('batchTestVisit').value,
                    retestVisits: $('batchRetestVisits').value,
                    reportId: $('batchReportId').checked, byVisit: false };
  const report = format === 'report';
  const tell = (step, detail = '') => {
    status.textContent = engine.batchStatusText(step, file ? file.name : '', report, detail);
  };
  clearLists();
  keepResult(undefined);
  if (!file) {
    tell('noFile');
    $('batchFile').focus();
    return;
  }
  const refusal = engine.batchReading(reading.skip, reading.missing, reading.carry);
  if (refusal !== '') {
    tell('notScored', refusal);
    $('batchSkip').focus();
    return;
  }
  const visits = engine.batchVisits(reading.id, reading.visit, reading.testVisit,
                                    reading.retestVisits, reading.reportId);
  if (visits !== '') {
    tell('notScored', visits);
    $('batchVisitColumn').focus();
    return;
  }
  // Rows paired by visit are scored whole: no worker is started to share the computations.
  reading.byVisit = engine.batchPairsVisits();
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

  // Each phase's progress, shown at most every ProgressInterval ms: the time left goes by the
  // rate of the last RateWindow ms of the phase, not the rate since its start.
  let phase;  // { name, began, samples }
  let shown = 0;
  const onAny = (name, done, total, show) => {
    const now = performance.now();
    if (phase?.name !== name) {
      phase = { name, began: now, samples: [] };
      shown = 0;
    }
    const { samples } = phase;
    samples.push([now, done]);
    while (samples.length > 2 && now - samples[1][0] >= RateWindow) samples.shift();
    if (now - shown < ProgressInterval) return;
    shown = now;
    const [then, doneThen] = samples[0];
    const rate = now > then ? ((done - doneThen) * 1000) / (now - then) : 0;
    show((now - phase.began) / 1000, rate);
    if (total > 0) progress.value = Math.min(done / total, 1);
  };
  const onPhase = (name, rows, done, total) => onAny(name, done, total, (seconds, rate) => {
    const words = engine.batchPhaseText(name, rows, done, total, seconds, rate);
    if (name === 'reading') tell('reading', words);
    else tell('progress', words);
  });
  const onProgress = (rows, done, total) => onAny('scoring', done, total, (seconds, rate) => {
    tell('progress', engine.batchProgressText(rows, done, total, seconds, rate));
  });
  try {
    // Cancel ends the workers; this stops waiting for them.
    const stopped = new Promise((resolve, reject) => { run.stop = reject; });
    const outcome = await Promise.race(
        [runWorkers(run, file, format, safe, encoding, reading, texts.batchHeadBytes,
                    () => tell('scoring', String(file.size)), onPhase, onProgress),
         stopped]);
    document.body.dataset.batchRunner = 'worker';
    if (outcome.refusal !== undefined) {
      tell('notScored', outcome.refusal);
      return;
    }
    const { header, runs, warnings, ids } = outcome;
    // A file that would have been split says why it took one worker.
    if (outcome.whole) warnings.push(texts.batchWholeNote);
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
    // Downloaded at once, with no dialog: the click that started the run is long past, and a
    // save dialog needs one. Download again may give one.
    const result = { name: engine.batchResultFileName(file.name, report),
                     blob: new Blob(pieces, { type: report ? 'text/plain;charset=utf-8'
                                                           : 'text/csv;charset=utf-8' }) };
    downloadBlob(result.name, result.blob);
    keepResult(result);
    progress.value = 1;
    const rowsRead = runs.reduce((sum, r) => sum + r.rows, 0);
    const rejected = runs.reduce((sum, r) => sum + r.rejectedCount, 0);
    tell(rejected === 0 ? 'allAccepted' : 'someRejected',
         engine.batchCountsText(rowsRead, rejected) +
             engine.batchIdsText(ids.idsRepeated, ids.idsFirst, ids.idsEmpty));
    showRejected(engine, texts, file.name, header, runs, rejected);
    showNotes(texts, header, runs, warnings);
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
    // The focus does not go with a hidden Cancel.
    if (document.activeElement === cancel) score.focus();
    cancel.hidden = true;
    delete document.body.dataset.batchRunning;
  }
}

// Wires the section to the engine; module is the single-file page's compiled wasm (a promise),
// which the workers share; mayScore says whether Score may run (the page's self-test passed).
export function setUpBatch(engine, texts, module, mayScore) {
  embeddedModule = module;
  const captions = {
    cmdBatchCancel: texts.batchCancel, 'batch-rejected-caption': texts.batchRejectedCaption,
    'batch-line-heading': texts.batchLineHeading, 'batch-id-heading': texts.batchIdHeading,
    'batch-column-heading': texts.batchColumnHeading,
    'batch-message-heading': texts.batchMessageHeading,
    batchRejectedDownload: texts.batchRejectedDownload, 'batch-notes-caption': texts.batchNotesCaption,
  };
  for (const [id, text] of Object.entries(captions)) $(id).textContent = text;
  $('batchEncoding').replaceChildren(...engine.batchEncodings().map(({ name, caption }) => {
    const option = document.createElement('option');
    option.value = name;
    option.textContent = caption;
    return option;
  }));
  $('batchFile').addEventListener('change', () => {
    if ($('batchFile').files.length > 0) startSpare();
  });
  $('cmdBatch').addEventListener('click', () => {
    if (mayScore()) scoreFile(engine, texts);
  });
  $('cmdBatchCancel').addEventListener('click', () => current?.cancel());
  $('cmdBatchAgain').addEventListener('click', async () => {
    const result = lastResult;
    if (!result) return;
    const saved = await saveFile(result.name, result.blob);
    // A run started meanwhile has a result of its own, or none yet.
    if (lastResult !== result) return;
    $('batchSaveStatus').textContent =
        engine.saveOutcomeText(saved.outcome, saved.name, saved.detail, false);
    if (saved.outcome === 'saved') {
      // Saved where the user chose: the page holds the result no longer.
      lastResult = undefined;
      $('cmdBatchAgain').hidden = true;
    }
  });
}
