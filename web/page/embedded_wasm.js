// The single-file page's engine wasm, which it carries as base64 in the element before this
// script: decoded as soon as the parser has read it, and compiled by the browser off the page's
// thread while the parser goes on to the engine's script and the page's module. A plain script,
// for a module would wait for the end of the document.
globalThis.noravEmbeddedWasm = (() => {
  const decode = (text) => {
    if (Uint8Array.fromBase64) return Uint8Array.fromBase64(text);
    const binary = atob(text);
    const bytes = new Uint8Array(binary.length);
    for (let i = 0; i < binary.length; ++i) bytes[i] = binary.charCodeAt(i);
    return bytes;
  };
  const module = WebAssembly.compile(decode(document.getElementById('engine-wasm').textContent));
  // Awaited by the page's module; a failure is shown from there.
  module.catch(() => {});
  return { module };
})();
