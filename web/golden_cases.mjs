// The golden cases of the native program (tests/golden/*.cases), read as
// bytes: each with its arguments, environment, standard input and the
// output expected.
import { readdirSync, readFileSync } from 'node:fs';
import path from 'node:path';

const here = path.dirname(new URL(import.meta.url).pathname);
const goldenDir = path.resolve(here, '../tests/golden');

export function loadCases() {
  const cases = [];
  for (const file of readdirSync(goldenDir).filter((f) => f.endsWith('.cases')).sort()) {
    let c = null;
    let inOutput = false;
    // Lines as bytes: the files hold Shift-JIS too.
    const raw = readFileSync(path.join(goldenDir, file));
    const lines = [];
    for (let start = 0; start <= raw.length;) {
      let end = raw.indexOf(10, start);
      if (end < 0) end = raw.length;
      lines.push(raw.subarray(start, end).toString('latin1'));
      start = end + 1;
    }
    if (lines.at(-1) === '') lines.pop();
    for (const latin of lines) {
      const line = Buffer.from(latin, 'latin1').toString('utf8');
      if (latin.startsWith('=== ')) {
        c = { file, name: line.slice(4), args: [], env: [], input: [], out: [] };
        cases.push(c);
        inOutput = false;
        continue;
      }
      if (!c) continue;
      if (inOutput) {
        c.out.push(latin);
        continue;
      }
      if (latin === '' || latin[0] === '#') continue;
      if (latin === '---') {
        inOutput = true;
        continue;
      }
      const sp = latin.indexOf(' ');
      const key = sp < 0 ? latin : latin.slice(0, sp);
      if (key === 'arg') c.args.push(rebyte(latin.slice(sp + 1)));
      else if (key === 'stdin') {
        const v = rebyte(latin.slice(sp + 1));
        const cut = v.length >= 2 && v[v.length - 2] === 0x5C && v[v.length - 1] === 0x63;
        c.input.push(cut ? v.subarray(0, v.length - 2) : Buffer.concat([v, Buffer.from('\n')]));
      } else if (key === 'env') c.env.push(Buffer.from(latin.slice(sp + 1), 'latin1').toString('utf8'));
      else c.unknown = key;
    }
  }
  for (const c of cases) {
    if (c.out.length && c.out.at(-1) === '') c.out.pop();
    c.expected = Buffer.concat(c.out.map((l) => Buffer.concat([rebyte(l), Buffer.from('\n')])));
    c.input = Buffer.concat(c.input);
  }
  return cases;
}

// A value of a case file, read as bytes (latin1 keeps each byte one
// character), with its escapes undone.
function rebyte(latin) {
  const out = [];
  for (let i = 0; i < latin.length; ++i) {
    const ch = latin.charCodeAt(i);
    if (latin[i] !== '\\' || i + 1 === latin.length) {
      out.push(ch);
      continue;
    }
    const c = latin[++i];
    if (c === 'n') out.push(10);
    else if (c === 'r') out.push(13);
    else if (c === 't') out.push(9);
    else if (c === 'c') out.push(0x5C, 0x63);
    else if (c === 'x') {
      out.push(parseInt(latin.slice(i + 1, i + 3), 16));
      i += 2;
    } else out.push(c.charCodeAt(0));
  }
  return Buffer.from(out);
}

// The encoding the locale variables name, as the program reads them.
export function encodingOf(env) {
  const vars = Object.fromEntries(env.map((e) => [e.slice(0, e.indexOf('=')), e.slice(e.indexOf('=') + 1)]));
  for (const name of ['LC_ALL', 'LC_CTYPE', 'LANG']) {
    const v = vars[name];
    if (!v) continue;
    const codeset = (v.split('.')[1] || '').split('@')[0].replace(/[-_]/g, '').toUpperCase();
    return ['SHIFTJIS', 'SJIS', 'CP932', 'WINDOWS31J'].includes(codeset) ? 'shift_jis' : 'utf-8';
  }
  return 'utf-8';
}

// What the module does not do: the program's own options beyond help.
export const programOnly = (c) =>
  c.args.length > 0 && /^--(explain|strip|hints)/.test(c.args[0].toString('latin1'));

// The language of --help's section the locale variables ask for, as the
// program reads them.
export function languageOf(env) {
  const vars = Object.fromEntries(env.map((e) => [e.slice(0, e.indexOf('=')), e.slice(e.indexOf('=') + 1)]));
  for (const name of ['LC_ALL', 'LC_MESSAGES', 'LANG']) {
    const v = vars[name];
    if (!v) continue;
    return v === 'ja' || v.startsWith('ja_') || v.startsWith('ja.') ? 'ja' : 'en';
  }
  return 'en';
}
