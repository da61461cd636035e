// The page's batch section: scores a chosen file with the engine's batch scorer and downloads
// the result. Its texts come from the engine like every other.

const $ = (id) => document.getElementById(id);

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

function downloadBlob(name, blob) {
  const url = URL.createObjectURL(blob);
  const link = document.createElement('a');
  link.href = url;
  link.download = name;
  document.body.append(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(url), 10000);
}

let decodeBase64;

async function scoreFile(engine) {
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
  const csv = await file.text();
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
  downloadBlob(engine.batchResultFileName(file.name, report),
             new Blob([result.output],
                      { type: report ? 'text/plain;charset=utf-8' : 'text/csv;charset=utf-8' }));
  if (result.status === 0) {
    tell('allAccepted');
  } else {
    tell('someRejected', result.messages ? result.messages.trim() : '');
  }
}

// Wires the section to the engine; decode turns the single-file page's base64 wasm into bytes.
export function setUpBatch(engine, decode) {
  decodeBase64 = decode;
  $('cmdBatch').addEventListener('click', () => scoreFile(engine));
}
