// teku's program over the wasm module, in node: the same output for the same
// input, so that the module can be compared with the native program (the
// differential fuzzer runs both). scripts/web.sh writes build-web/teku-node,
// which hands the first argument over on standard input, as bytes:
//
//   node teku-cli.mjs --argument   standard input is the first argument
//   node teku-cli.mjs              standard input is read as the program reads it
import { readFileSync, writeSync } from 'node:fs';
import { pathToFileURL } from 'node:url';
import path from 'node:path';

const site = process.env.TEKU_SITE || path.join(path.dirname(new URL(import.meta.url).pathname), 'site');
const teku = await import(pathToFileURL(path.join(site, 'teku.mjs')).href);

// The output encoding until the input decides it, from the locale variables
// as the program reads them: the first of LC_ALL, LC_CTYPE and LANG that is
// set names the codeset.
function localeEncoding() {
  for (const name of ['LC_ALL', 'LC_CTYPE', 'LANG']) {
    const v = process.env[name];
    if (!v) continue;
    const dot = v.indexOf('.');
    if (dot < 0) return 'utf-8';
    const codeset = v.slice(dot + 1).split('@')[0].replace(/[-_]/g, '').toUpperCase();
    return ['SHIFTJIS', 'SJIS', 'CP932', 'WINDOWS31J'].includes(codeset) ? 'shift_jis' : 'utf-8';
  }
  return 'utf-8';
}

function write(out) {
  const bytes = typeof out === 'string' ? Buffer.from(out, 'utf8') : out;
  for (let at = 0; at < bytes.length;) at += writeSync(1, bytes, at, bytes.length - at);
}

const input = new Uint8Array(readFileSync(0));
const encoding = localeEncoding();
if (process.argv[2] === '--argument') {
  // A NUL ends an argument of the operating system's; the shell hands over
  // no more than that.
  write(teku.evaluate(input, { encoding, helpOptions: true, raw: true }));
} else {
  const c = new teku.Conversation({ encoding });
  write(c.write(input, { raw: true }));
  write(c.finish({ raw: true }));
  c.free();
}
