// The page: the worksheet, the report that accumulates like the results viewer, the change
// profile, and the batch scorer on a chosen file. Every number, text and typing rule comes from
// the engine (the same C++ as the desktop program, compiled to WebAssembly); this script draws
// and handles events.

import { drawProfile } from './profile_svg.js';


const $ = (id) => document.getElementById(id);

function decodeBase64(text) {
  const binary = atob(text.replace(/\s+/g, ''));
  const bytes = new Uint8Array(binary.length);
  for (let i = 0; i < binary.length; ++i) bytes[i] = binary.charCodeAt(i);
  return bytes;
}

async function loadEngine() {
  // The single-file page carries the wasm itself; the folder form's script fetches it from
  // beside itself.
  const embedded = $('engine-wasm');
  const options = embedded ? { wasmBinary: decodeBase64(embedded.textContent) } : {};
  return globalThis.createNoravEngine(options);
}

// The batch scorer runs in a worker, so that the page keeps showing its progress: the worker is
// the engine's own script followed by a small handler, and it is handed the wasm's bytes.
const WORKER_MAIN = `
onmessage = (event) => {
  const { csv, format, wasm } = event.data;
  createNoravEngine({ wasmBinary: wasm }).then((engine) => {
    const result = engine.scoreCsv(csv, format, (value) => postMessage({ progress: value }));
    postMessage({ result });
  }, (error) => postMessage({ error: String(error) }));
};
`;

async function engineSources() {
  const script = document.querySelector('script[data-engine]');
  const embedded = $('engine-wasm');
  if (!script.src) {
    return { code: script.textContent, wasm: decodeBase64(embedded.textContent) };
  }
  const [code, wasm] = await Promise.all([
    fetch(script.src).then((r) => r.text()),
    fetch(new URL('norav_engine.wasm', script.src)).then((r) => r.arrayBuffer()),
  ]);
  return { code, wasm: new Uint8Array(wasm) };
}

async function scoreInWorker(csv, format, onProgress) {
  const { code, wasm } = await engineSources();
  const url = URL.createObjectURL(new Blob([code, WORKER_MAIN], { type: 'text/javascript' }));
  try {
    const worker = new Worker(url);
    return await new Promise((resolve, reject) => {
      worker.onmessage = (event) => {
        if (event.data.progress !== undefined) {
          onProgress(event.data.progress);
          return;
        }
        worker.terminate();
        if (event.data.error !== undefined) reject(new Error(event.data.error));
        else resolve(event.data.result);
      };
      worker.onerror = (event) => {
        worker.terminate();
        reject(new Error(event.message));
      };
      worker.postMessage({ csv, format, wasm }, [wasm.buffer]);
    });
  } finally {
    URL.revokeObjectURL(url);
  }
}

// The system's short beep that comes with a typing warning.
let audio;
function beep() {
  try {
    audio ??= new AudioContext();
    const tone = audio.createOscillator();
    const gain = audio.createGain();
    gain.gain.value = 0.08;
    tone.frequency.value = 880;
    tone.connect(gain).connect(audio.destination);
    tone.start();
    tone.stop(audio.currentTime + 0.12);
  } catch {
    // No sound here: the message still shows.
  }
}

// A message of the worksheet, one line under another.
function showMessage(lines) {
  const box = $('message');
  box.textContent = '';
  box.hidden = false;
  box.textContent = lines.join('\n');
}

function hideMessage() {
  const box = $('message');
  box.hidden = true;
  box.textContent = '';
}

function download(name, text, type) {
  const url = URL.createObjectURL(new Blob([text], { type }));
  const link = document.createElement('a');
  link.href = url;
  link.download = name;
  document.body.append(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(url), 10000);
}

// The texts of the page's own elements, and the description of the method.
function fillTexts(texts, paragraphs) {
  document.title = texts.pageTitle;
  const captions = {
    'program-title': texts.programTitle, 'page-lead': texts.pageLead,
    'about-method': texts.aboutMethod, 'worksheet-heading': texts.worksheetHeading,
    lblComments: texts.notesCaption, 'measure-heading': texts.measureHeading,
    'test-heading': texts.testHeading, 'retest-heading': texts.retestHeading,
    cmdCompute: texts.compute, btnclearData: texts.clearData,
    'results-heading': texts.resultsHeading, 'report-caption': texts.reportCaption,
    cmdSave: texts.saveReport, cmdPrint: texts.print, cmdClearResults: texts.clearResults,
    'profile-caption': texts.noProfile,
    'batch-heading': texts.batchHeading, 'batch-intro': texts.batchIntro,
    'batch-file-caption': texts.batchFile, 'batch-format-caption': texts.batchFormat,
    'batch-format-csv': texts.batchCsvFormat, 'batch-format-report': texts.batchReportFormat,
    cmdBatch: texts.batchScore,
  };
  for (const [id, text] of Object.entries(captions)) $(id).textContent = text;
  $('memoResults').setAttribute('aria-label', texts.reportAccessibleName);
  $('method-description').replaceChildren(...paragraphs.map((text) => {
    const p = document.createElement('p');
    p.textContent = text;
    return p;
  }));
}

function buildRows(engine, measures) {
  const body = $('score-rows');
  const fields = [];
  measures.forEach((measure, i) => {
    const k = i + 1;
    const row = document.createElement('tr');
    const labelCell = document.createElement('td');
    const label = document.createElement('label');
    label.id = `Label${k}`;
    label.htmlFor = `txtInput${k}`;
    label.textContent = measure.caption;
    labelCell.append(label);
    row.append(labelCell);
    const make = (id, heading) => {
      const cell = document.createElement('td');
      const input = document.createElement('input');
      input.type = 'text';
      input.id = id;
      input.className = 'score';
      input.inputMode = 'decimal';
      input.autocomplete = 'off';
      input.spellcheck = false;
      input.setAttribute('aria-labelledby', `Label${k} ${heading}`);
      input.setAttribute('aria-describedby', 'message');
      cell.append(input);
      row.append(cell);
      return input;
    };
    const test = make(`txtInput${k}`, 'test-heading');
    const retest = make(`Edit${k}`, 'retest-heading');
    body.append(row);
    fields.push({ test, retest });
  });

  // The worksheet's tab order: the test fields 1 to 7, the retest fields 1 to 7, the notes,
  // Compute, Clear Data; the rest of the page follows in its own order.
  const order = [...fields.map((f) => f.test), ...fields.map((f) => f.retest), $('memoComments'),
                 $('cmdCompute'), $('btnclearData')];
  order.forEach((element, i) => { element.tabIndex = i + 1; });

  const texts = engine.texts();
  for (const input of fields.flatMap((f) => [f.test, f.retest])) {
    // The key filter: typed characters only, one at a time as the worksheet sees them.
    input.addEventListener('beforeinput', (event) => {
      if (event.inputType !== 'insertText' || event.data === null) return;
      for (const c of event.data) {
        if (!engine.keyAdmitted(c.charCodeAt(0))) {
          event.preventDefault();
          beep();
          showMessage(engine.messageLines(texts.numericOnlyWarning));
          return;
        }
      }
    });
    // The length limit, applied when a key is released in the field.
    input.addEventListener('keyup', () => {
      const kept = engine.fieldWithinLength(input.value);
      if (kept !== input.value) {
        beep();
        showMessage(engine.messageLines(texts.lengthWarning));
        input.value = kept;
        input.select();
      }
    });
    input.addEventListener('input', () => input.removeAttribute('aria-invalid'));
  }
  return fields;
}

// The notes are one line high until they hold more than one line as the memo shows them (or
// Enter was pressed in them); leaving them makes them one line high again.
function sizeNotes(engine, notes, texts) {
  const setHeight = (tall) => {
    notes.style.height = `${tall ? texts.notesExpandedHeight : texts.notesCollapsedHeight}px`;
  };
  const many = () => engine.notesLines(notes.value).length > 1;
  $('notes-box').style.height = `${texts.notesCollapsedHeight}px`;
  setHeight(false);
  notes.addEventListener('focus', () => setHeight(many()));
  notes.addEventListener('keyup', (event) => {
    if (many() || event.key === 'Enter') setHeight(true);
  });
  notes.addEventListener('blur', () => setHeight(false));
}

// The notes box's limit and line breaks, as the engine applies them for the desktop's box; the
// line under the box counts the notes as the limit does. Returns what shows the count anew.
function limitNotes(engine, notes) {
  const count = () => { $('notes-limit').textContent = engine.notesCountText(notes.value); };
  notes.addEventListener('beforeinput', (event) => {
    const typed = event.inputType === 'insertText' || event.inputType === 'insertLineBreak' ||
                  event.inputType === 'insertParagraph';
    let inserted = event.data;
    if (event.inputType === 'insertLineBreak' || event.inputType === 'insertParagraph') {
      inserted = '\n';
    } else if (event.dataTransfer) {
      inserted = event.dataTransfer.getData('text/plain');
    }
    // A drop lands where the pointer is, not at the selection: the input handler cuts it.
    if (inserted === null || inserted === undefined || event.inputType === 'insertFromDrop') return;
    const start = notes.selectionStart;
    const end = notes.selectionEnd;
    const kept = engine.notesInsertion(notes.value, notes.value.slice(start, end), inserted, typed);
    if (kept === inserted) return;
    event.preventDefault();
    if (kept === '' && (typed || start === end)) return;
    notes.setRangeText(kept, start, end, 'end');
    notes.dispatchEvent(new Event('input', { bubbles: true }));
  });
  // Whatever reached the notes by another way is kept as the engine keeps it.
  notes.addEventListener('input', () => {
    const kept = engine.notesWithinLimit(notes.value);
    if (kept !== notes.value) notes.value = kept;
    count();
  });
  count();
  return count;
}

async function main() {
  const engine = await loadEngine();
  const texts = engine.texts();
  const measures = engine.measures();
  fillTexts(texts, engine.methodDescription());
  const fields = buildRows(engine, measures);
  const notes = $('memoComments');
  const report = $('memoResults');
  const countNotes = limitNotes(engine, notes);
  sizeNotes(engine, notes, texts);

  const selfTest = engine.selfTest();
  if (selfTest !== '') {
    showMessage(engine.messageLines(selfTest));
    return;
  }

  $('cmdCompute').addEventListener('click', () => {
    hideMessage();
    for (const f of fields) {
      f.test.removeAttribute('aria-invalid');
      f.retest.removeAttribute('aria-invalid');
    }
    const result = engine.computeWorksheet(fields.map((f) => f.test.value),
                                           fields.map((f) => f.retest.value), notes.value,
                                           report.value.length > 0);
    if (!result.ok) {
      if (result.message === undefined) {
        showMessage(engine.messageLines(result.error));
        return;
      }
      const field = result.retest ? fields[result.measure - 1].retest
                                  : fields[result.measure - 1].test;
      field.setAttribute('aria-invalid', 'true');
      showMessage(engine.messageLines(result.message));
      field.focus();
      return;
    }
    let text = report.value;
    if (text !== '' && !text.endsWith('\n')) text += '\n';
    report.value = text + result.lines.map((line) => line + '\n').join('');
    report.scrollTop = report.scrollHeight;
    const svg = drawProfile({
      title: texts.programTitle,
      computedAt: new Date(),
      notesCaption: texts.notesCaption,
      firstNoteLine: result.noteLines.length > 0 ? result.noteLines[0] : '',
      data: result.profile,
      ticks: engine.profileTicks,
    });
    $('profile').replaceChildren(svg);
    $('profile-caption').textContent = texts.profileShown;
    if (result.warnings.length > 0) showMessage(result.warnings);
    $('results-heading').scrollIntoView({ block: 'nearest' });
  });

  $('btnclearData').addEventListener('click', () => {
    for (const f of fields) f.test.value = '';
    notes.value = '';
    countNotes();
    hideMessage();
    fields[0].test.focus();
  });

  $('cmdSave').addEventListener('click', () => {
    download(texts.reportFileName, engine.reportFileBytes(report.value), 'text/plain;charset=utf-8');
  });

  const fillPrint = () => { $('print-report').textContent = report.value; };
  window.addEventListener('beforeprint', fillPrint);
  $('cmdPrint').addEventListener('click', () => {
    fillPrint();
    window.print();
  });

  $('cmdClearResults').addEventListener('click', () => {
    report.value = '';
    $('profile').replaceChildren();
    $('profile-caption').textContent = texts.noProfile;
  });

  $('cmdBatch').addEventListener('click', async () => {
    const file = $('batchFile').files[0];
    const status = $('batchStatus');
    const progress = $('batchProgress');
    const format = $('batchFormat').value;
    const report = format === 'report';
    const tell = (step, detail = '') => {
      status.textContent = engine.batchStatusText(step, file ? file.name : '', report, detail);
    };
    if (!file) {
      tell('noFile');
      $('batchFile').focus();
      return;
    }
    progress.hidden = false;
    progress.removeAttribute('value');
    tell('reading');
    // The file's bytes, not its text: the engine decodes them as norav-score does, where text()
    // would put U+FFFD for every byte that is not UTF-8 and score what is left.
    const csv = new Uint8Array(await file.arrayBuffer());
    tell('scoring', String(csv.length));
    // Lets the page show the status before the engine takes the thread.
    await new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve, 0)));
    // A progress value of the engine: its words as the terminal line has them, and the share
    // of the file read on the bar.
    const showProgress = (value) => {
      tell('progress', engine.progressText(value));
      if (value.totalBytes) progress.value = Math.min(value.bytesRead / value.totalBytes, 1);
    };
    let result;
    try {
      result = await scoreInWorker(csv, format, showProgress);
      document.body.dataset.batchRunner = 'worker';
    } catch {
      // No worker here: the page's own engine scores, and the page waits for it.
      result = engine.scoreCsv(csv, format, null);
      document.body.dataset.batchRunner = 'page';
    }
    progress.value = 1;
    if (!result.ok || result.status === 2) {
      tell('notScored', result.ok ? result.messages.trim() : result.error);
      return;
    }
    download(engine.batchResultFileName(file.name, report), result.output,
             report ? 'text/plain;charset=utf-8' : 'text/csv;charset=utf-8');
    if (result.status === 0) {
      tell('allAccepted');
    } else {
      tell('someRejected', result.messages ? result.messages.trim() : '');
    }
  });

  $('cmdCompute').disabled = false;
  document.body.dataset.ready = 'true';
  if (fields[0].test.value === '') fields[0].test.focus();
}

main().catch((error) => {
  // Without the engine there is no text of its to show, so this one is the page's own.
  showMessage([`The calculator could not start: ${error}`]);
});
