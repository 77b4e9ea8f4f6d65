// Put before emscripten's ES module (teku-wasm.mjs). In node, emscripten's
// code reads its files with require and __dirname, which an ES module does
// not have: they are made here from import.meta.url. The specifiers are
// values, not literals, so that a bundler building for a browser leaves
// them alone; a browser never evaluates the import.
const tekuInNode = typeof process == 'object' && typeof process.versions == 'object' && !!process.versions.node;
const tekuNodeModule = 'node:module';
const require = tekuInNode
  ? (await import(/* webpackIgnore: true */ /* @vite-ignore */ tekuNodeModule)).createRequire(import.meta.url)
  : undefined;
const __dirname = tekuInNode ? require('node:path').dirname(require('node:url').fileURLToPath(import.meta.url)) : '';
