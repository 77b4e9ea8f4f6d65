// The .wasm lies beside this file. node reads it from the file system
// (emscripten would fetch it, and node's fetch takes no file paths); a
// browser, and a bundler that follows new URL(..., import.meta.url), load
// it from its address.
const tekuWasmUrl = new URL('./teku-wasm.wasm', import.meta.url);
const tekuNodeFs = 'node:fs/promises';
const tekuWasmOptions = typeof process == 'object' && typeof process.versions == 'object' && !!process.versions.node
  ? { wasmBinary: await (await import(/* webpackIgnore: true */ /* @vite-ignore */ tekuNodeFs)).readFile(tekuWasmUrl) }
  : { locateFile: () => tekuWasmUrl.href };
const teku = makeTeku(await createTekuWasm(tekuWasmOptions));
export const { evaluate, evaluateWithReport, helpText, explain, hints, Conversation, Report, complete, valueOfBits, valueSize, version } =
  teku;
export default teku;
