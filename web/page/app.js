// The page: the worksheet, the report that accumulates like the results viewer, the change
// profile, and the batch scorer on a chosen file (batch.js). Every number, text and typing rule
// comes from the engine (the same C++ as the desktop program, compiled to WebAssembly); the page
// comes with the engine's texts and the worksheet's rows written in when it was built
// (web/tools/assemble.mjs), and this script gives them their behaviour, draws and handles events.

import { saveFile, setUpBatch } from './batch.js';
import { drawProfile } from './profile_svg.js';


const $ = (id) => document.getElementById(id);

// The single-file page has begun compiling the wasm it carries (embedded_wasm.js); the folder
// form's engine script fetches the wasm from beside itself.
async function loadEngine() {
  const embedded = globalThis.noravEmbeddedWasm;
  if (!embedded) return globalThis.createNoravEngine({});
  const module = await embedded.module;
  // Instantiated at once, on this thread: the module is compiled already. The engine's script
  // would only log a failure here and never start, so it is thrown from here instead.
  let failure;
  const started = globalThis.createNoravEngine({
    instantiateWasm(imports, done) {
      try {
        const instance = new WebAssembly.Instance(module, imports);
        done(instance, module);
        return instance.exports;
      } catch (error) {
        failure = error;
        return {};
      }
    },
  });
  if (failure) throw failure;
  return started;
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

// Once the self-test has failed its message stays, for the page computes nothing after it.
let messageStays = false;

function hideMessage() {
  if (messageStays) return;
  const box = $('message');
  box.hidden = true;
  box.textContent = '';
}

// A score field's refusal: a typed text the field did not take (a key the filter refused, or
// what went past the length limit) stands, marked, with its warning beside the field, until the
// field is corrected; Compute will not score the field meanwhile. More keys typed at the field's
// end do not answer it (a fast typist's "1,5" leaves "15"): an edit elsewhere in the field, a
// deletion, a replaced selection or a paste does.
class ScoreField {
  constructor(engine, input, message, k, retest) {
    this.engine = engine;
    this.input = input;
    this.message = message;
    this.k = k;
    this.retest = retest;
    this.refused = false;
  }

  refuse(warning, dropped) {
    beep();
    this.refused = true;
    this.input.setAttribute('aria-invalid', 'true');
    this.input.classList.add('refused');
    this.message.textContent = [...this.engine.messageLines(warning),
                                this.engine.refusalNote(dropped)].join('\n');
    this.message.hidden = false;
  }

  // The field changed: its warning and mark go, unless a refusal stands that this edit does not
  // answer.
  clear() {
    this.refused = false;
    this.input.removeAttribute('aria-invalid');
    this.input.classList.remove('refused');
    this.message.hidden = true;
    this.message.textContent = '';
  }
}

// The worksheet's fields, which the page comes with (one row of the grid per measure).
function findFields(engine, texts, onEdit) {
  const count = document.querySelectorAll('#score-rows label').length;
  const makeField = (k, retest) => {
    const id = retest ? `Edit${k}` : `txtInput${k}`;
    return new ScoreField(engine, $(id), $(`${id}-message`), k, retest);
  };
  const tests = [];
  const retests = [];
  for (let k = 1; k <= count; ++k) {
    tests.push(makeField(k, false));
    retests.push(makeField(k, true));
  }
  const fields = tests.map((test, i) => ({ test, retest: retests[i] }));

  for (const field of [...tests, ...retests]) {
    const input = field.input;
    let answers = false;
    // The keyboard place of the key that types the next character: none for an on-screen
    // keyboard, which names no key (or no keydown comes at all).
    let keyCode = '';
    const typeText = (typed) => {
      if (!document.execCommand('insertText', false, typed)) {
        input.setRangeText(typed, input.selectionStart, input.selectionEnd, 'end');
        input.dispatchEvent(new Event('input', { bubbles: true }));
      }
    };
    input.addEventListener('keydown', (event) => {
      keyCode = event.key.length === 1 ? event.code : '';
      // The keypad's decimal key types what the engine says (the point, under any layout).
      if (event.ctrlKey || event.altKey || event.metaKey || event.key.length !== 1) return;
      const typed = engine.typedKeyText(event.code, event.key);
      if (typed === event.key) return;
      event.preventDefault();
      typeText(typed);
    });
    input.addEventListener('keyup', () => { keyCode = ''; });
    input.addEventListener('beforeinput', (event) => {
      const atEnd = input.selectionStart === input.value.length &&
                    input.selectionEnd === input.value.length;
      answers = !(event.inputType === 'insertText' && atEnd);
      // The key filter: typed characters only, one at a time as the worksheet sees them.
      if (event.inputType !== 'insertText' || event.data === null) return;
      // A character that an on-screen keyboard types goes as the engine says (its comma a point).
      if (event.data.length === 1 && keyCode === '') {
        const typed = engine.typedKeyText('', event.data);
        if (typed !== event.data) {
          event.preventDefault();
          typeText(typed);
          return;
        }
      }
      for (const c of event.data) {
        if (!engine.keyAdmitted(c.charCodeAt(0))) {
          event.preventDefault();
          field.refuse(texts.numericOnlyWarning, c);
          return;
        }
      }
    });
    input.addEventListener('input', () => {
      if (!field.refused || answers) field.clear();
      onEdit(field);
    });
    // The length limit, applied when a key is released in the field.
    input.addEventListener('keyup', () => {
      const kept = engine.fieldWithinLength(input.value);
      if (kept !== input.value) {
        field.refuse(texts.lengthWarning, input.value.slice(kept.length));
        input.value = kept;
        input.select();
      }
    });
  }
  return fields;
}

// The notes are one line high (as the page comes) until they hold more than one line as the memo
// shows them (or Enter was pressed in them); leaving them makes them one line high again.
function sizeNotes(engine, notes, texts) {
  const setHeight = (tall) => {
    notes.style.height = `${tall ? texts.notesExpandedHeight : texts.notesCollapsedHeight}px`;
  };
  const many = () => engine.notesLines(notes.value).length > 1;
  notes.addEventListener('focus', () => setHeight(many()));
  notes.addEventListener('keyup', (event) => {
    if (many() || event.key === 'Enter') setHeight(true);
  });
  // One line high, they show their first line whole.
  notes.addEventListener('blur', () => {
    setHeight(false);
    notes.scrollTop = 0;
  });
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
  // The page comes with the count of empty notes.
  if (notes.value !== '') count();
  return count;
}

// The results at a glance: per measure the report's own printed T score and percent lower, each
// with its limits under it.
function fillResultTable(table, texts) {
  const cell = (value, limits) => {
    const td = document.createElement('td');
    const shown = document.createElement('span');
    shown.className = 'value';
    shown.textContent = value;
    const range = document.createElement('span');
    range.className = 'limits';
    range.textContent = limits;
    td.append(shown, range);
    return td;
  };
  $('result-rows').replaceChildren(...table.map((row) => {
    const tr = document.createElement('tr');
    const name = document.createElement('th');
    name.scope = 'row';
    name.textContent = row.name;
    tr.append(name);
    if (row.computed) {
      tr.append(cell(row.tscore, row.tscoreLimits), cell(row.percentLower, row.percentLimits));
    } else {
      const td = document.createElement('td');
      td.colSpan = 2;
      td.className = 'not-entered';
      td.textContent = row.notEntered;
      tr.append(td);
    }
    return tr;
  }));
  $('result-table-caption').textContent = texts.resultsTableCaption;
  $('result-table-box').hidden = false;
}

async function copyText(text, fallbackArea) {
  try {
    await navigator.clipboard.writeText(text);
    return true;
  } catch {
    // No clipboard interface here (a page from disk, an older browser): the old way, from the
    // report box's own selection.
    fallbackArea.focus();
    fallbackArea.select();
    try {
      return document.execCommand('copy');
    } catch {
      return false;
    }
  }
}

// The folder form, served over http(s), works offline once its files are cached; the
// single-file page (and any page opened from disk) needs no worker.
function registerWorker() {
  if (!/^https?:$/.test(location.protocol) || !('serviceWorker' in navigator)) return;
  if (!document.querySelector('link[rel="manifest"]')) return;
  navigator.serviceWorker.register('sw.js').then(
      () => { document.body.dataset.worker = 'registered'; },
      () => { document.body.dataset.worker = 'failed'; });
}

async function main() {
  const engine = await loadEngine();
  // The engine's texts, as the page was built with them, without a call into the engine.
  const texts = JSON.parse($('engine-texts').textContent);
  const notes = $('memoComments');
  const report = $('memoResults');
  const shown = $('results-shown');
  const banner = $('stale-banner');

  // Results whose entries changed since, or whose next Compute failed, are marked as not the
  // current entries until a Compute succeeds.
  const markStale = () => {
    if (report.value === '') return;
    banner.hidden = false;
    shown.classList.add('stale');
  };
  const markCurrent = () => {
    banner.hidden = true;
    shown.classList.remove('stale');
  };
  // The field that the worksheet's message is about: editing it takes the message away.
  let messageField = null;
  const fields = findFields(engine, texts, (field) => {
    if (field === messageField) {
      hideMessage();
      messageField = null;
    }
    markStale();
  });
  const allFields = [...fields.map((f) => f.test), ...fields.map((f) => f.retest)];
  const countNotes = limitNotes(engine, notes);
  sizeNotes(engine, notes, texts);
  notes.addEventListener('input', markStale);
  // The page comes with its fields taking no keys, so that none is typed before its filter.
  for (const input of [...allFields.map((f) => f.input), notes]) input.readOnly = false;

  // The self-test (the published examples computed by the engine) guards against a build that
  // prints wrong numbers. It runs once: when the page is idle after it is ready, or first thing
  // in a Compute or Score pressed before that. Failed, it leaves its message, and Compute and
  // Score disabled, for good.
  let selfTestPassed;
  const passSelfTest = () => {
    if (selfTestPassed === undefined) {
      const failure = engine.selfTest();
      selfTestPassed = failure === '';
      document.body.dataset.selfTest = selfTestPassed ? 'passed' : 'failed';
      if (!selfTestPassed) {
        $('cmdCompute').disabled = true;
        $('cmdBatch').disabled = true;
        showMessage(engine.messageLines(failure));
        messageStays = true;
      }
    }
    return selfTestPassed;
  };

  // Whether the shown report was saved or copied since it last grew: a download that was only
  // started is neither.
  let reportKept = true;
  report.addEventListener('input', () => { reportKept = report.value === ''; });
  window.addEventListener('beforeunload', (event) => {
    if (reportKept) return;
    event.preventDefault();
    event.returnValue = '';
  });

  // The live region's summary of a Compute. Emptied first, so that a summary the same as the
  // last is announced too; one that is still to come is dropped by the next.
  let announceTimer;
  const announce = (text) => {
    clearTimeout(announceTimer);
    $('results-announcement').textContent = '';
    if (text !== '') {
      announceTimer = setTimeout(() => { $('results-announcement').textContent = text; }, 100);
    }
  };

  let lastProfile = null;
  const drawLastProfile = () => {
    if (!lastProfile) return;
    const box = $('profile');
    box.replaceChildren(drawProfile({ ...lastProfile, width: box.clientWidth }));
  };
  let drawnWidth = 0;
  new ResizeObserver(() => {
    const width = $('profile').clientWidth;
    if (width !== drawnWidth) {
      drawnWidth = width;
      drawLastProfile();
    }
  }).observe($('profile'));

  $('cmdCompute').addEventListener('click', () => {
    if (!passSelfTest()) return;
    hideMessage();
    messageField = null;
    const refused = allFields.find((f) => f.refused);
    if (refused) {
      showMessage([engine.refusalPendingText(refused.k, refused.retest)]);
      messageField = refused;
      markStale();
      refused.input.focus();
      return;
    }
    for (const f of allFields) f.clear();
    const result = engine.computeWorksheet(fields.map((f) => f.test.input.value),
                                           fields.map((f) => f.retest.input.value), notes.value,
                                           report.value.length > 0);
    if (!result.ok) {
      markStale();
      if (result.message === undefined) {
        showMessage(engine.messageLines(result.error));
        return;
      }
      const field = result.retest ? fields[result.measure - 1].retest
                                  : fields[result.measure - 1].test;
      field.input.setAttribute('aria-invalid', 'true');
      showMessage(engine.messageLines(result.message));
      messageField = field;
      field.input.focus();
      return;
    }
    let text = report.value;
    if (text !== '' && !text.endsWith('\n')) text += '\n';
    report.value = text + result.lines.map((line) => line + '\n').join('');
    report.scrollTop = report.scrollHeight;
    reportKept = false;
    fillResultTable(result.table, texts);
    lastProfile = {
      title: texts.programTitle,
      computedAt: new Date(),
      notesCaption: texts.notesCaption,
      firstNoteLine: result.noteLines.length > 0 ? result.noteLines[0] : '',
      data: result.profile,
      ticks: engine.profileTicks,
    };
    drawLastProfile();
    $('profile-caption').textContent = texts.profileShown;
    markCurrent();
    $('copy-status').textContent = '';
    if (result.warnings.length > 0) showMessage(result.warnings);
    // Emptied first, so that a Compute with the same summary as the last is announced too.
    announce(result.announcement);
    // One key from the results: the focus goes to their heading, and the next Tab into them.
    $('results-heading').focus({ preventScroll: true });
    $('results-heading').scrollIntoView({ block: 'start' });
  });

  // Empties the given score fields and the notes, as Clear Data and New Case do.
  const clearEntries = (cleared) => {
    for (const f of cleared) {
      f.input.value = '';
      f.clear();
    }
    notes.value = '';
    countNotes();
    hideMessage();
    messageField = null;
  };

  $('btnclearData').addEventListener('click', () => {
    clearEntries(fields.map((f) => f.test));
    markStale();
    fields[0].test.input.focus();
  });

  const clearResults = () => {
    report.value = '';
    reportKept = true;
    lastProfile = null;
    $('profile').replaceChildren();
    $('profile-caption').textContent = texts.noProfile;
    $('result-rows').replaceChildren();
    $('result-table-box').hidden = true;
    $('copy-status').textContent = '';
    announce('');
    markCurrent();
  };

  // The next case starts from nothing: what is saved, copied or printed next is its own alone.
  $('btnNewCase').addEventListener('click', () => {
    if (!reportKept && !window.confirm(texts.newCaseQuestion)) return;
    clearEntries(allFields);
    clearResults();
    fields[0].test.input.focus();
  });

  $('cmdSave').addEventListener('click', async () => {
    const text = report.value;
    $('copy-status').textContent = '';
    const saved = await saveFile(texts.reportFileName,
                                 new Blob([engine.reportFileBytes(text)],
                                          { type: 'text/plain;charset=utf-8' }));
    // Saved is kept only for the report as it was saved, not one that grew meanwhile.
    if (saved.outcome === 'saved' && report.value === text) reportKept = true;
    $('copy-status').textContent =
        engine.saveOutcomeText(saved.outcome, saved.name, saved.detail, true);
  });

  $('cmdCopy').addEventListener('click', async () => {
    const copied = await copyText(report.value, report);
    if (copied) reportKept = true;
    $('copy-status').textContent = copied ? texts.reportCopied : texts.copyFailed;
  });

  const fillPrint = () => { $('print-report').textContent = report.value; };
  window.addEventListener('beforeprint', fillPrint);
  $('cmdPrint').addEventListener('click', () => {
    fillPrint();
    window.print();
  });

  $('cmdClearResults').addEventListener('click', clearResults);

  setUpBatch(engine, texts, globalThis.noravEmbeddedWasm?.module, passSelfTest);

  $('cmdCompute').disabled = false;
  registerWorker();
  document.body.dataset.ready = 'true';
  if (fields[0].test.input.value === '') fields[0].test.input.focus();
  if ('requestIdleCallback' in window) requestIdleCallback(passSelfTest, { timeout: 1000 });
  else setTimeout(passSelfTest, 0);
}

main().catch((error) => {
  // The folder form opened from disk has said why already.
  if ($('message').dataset.startup) return;
  // Without the engine there is no text of its to show, so this one is the page's own.
  showMessage([`The calculator could not start: ${error}`]);
});
