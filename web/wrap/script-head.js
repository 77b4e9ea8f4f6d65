// teku for a classic script (a page, a worker's importScripts):
// globalThis.tekuReady resolves to the module, the WebAssembly inside this
// file, so that a page opened from a file can load it.
