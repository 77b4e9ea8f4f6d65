// The npm package as a user gets it: packed with npm pack, installed into a
// fresh project, imported by node with no flags, bundled by esbuild, and
// its teku command run against the golden cases and the failing standard
// streams, beside the native program where one is built.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync, spawnSync } from 'node:child_process';
import { copyFileSync, existsSync, mkdtempSync, readdirSync, rmSync, writeFileSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { loadCases, programOnly } from '../golden_cases.mjs';

const here = path.dirname(new URL(import.meta.url).pathname);
const packageDir = process.env.TEKU_NPM || path.resolve(here, '../../build-web/npm');
const native = process.env.TEKU_NATIVE || path.resolve(here, '../../build/teku');
const esbuild = path.resolve(here, '../node_modules/.bin/esbuild');

let project;
let bin;
before(() => {
  project = mkdtempSync(path.join(os.tmpdir(), 'teku-npm-'));
  const tarball = execFileSync('npm', ['pack', '--silent', '--pack-destination', project, packageDir],
    { encoding: 'utf8' }).trim().split('\n').at(-1);
  writeFileSync(path.join(project, 'package.json'), JSON.stringify({ name: 'app', version: '1.0.0', private: true }));
  execFileSync('npm', ['install', '--no-audit', '--no-fund', '--offline', '--loglevel=error', path.join(project, tarball)],
    { cwd: project, stdio: 'pipe' });
  bin = path.join(project, 'node_modules', '.bin', 'teku');
});
after(() => rmSync(project, { recursive: true, force: true }));

test('the tarball holds the module, its types, the command and nothing else', () => {
  const files = JSON.parse(execFileSync('npm', ['pack', '--dry-run', '--json', packageDir], { encoding: 'utf8' }))[0]
    .files.map((f) => f.path).sort();
  assert.deepEqual(files, ['LICENSE', 'README.md', 'bin/teku.mjs', 'package.json', 'teku-wasm.mjs', 'teku-wasm.wasm',
    'teku.d.ts', 'teku.js', 'teku.mjs']);
});

test('node imports the installed package with no flags', () => {
  const script = "import('teku').then((t) => { const c = new t.Conversation(); c.feed('1と3でわる');" +
    " console.log(JSON.stringify([t.evaluate('3と4をたす'), c.stack[0].text, t.Report.LIMIT, typeof t.default.explain])); })";
  const out = execFileSync(process.execPath, ['-e', script], { cwd: project, encoding: 'utf8' });
  assert.equal(out, JSON.stringify(['                 7\n', '0.33333333333', 'limit', 'function']) + '\n');
  // The types name every export.
  const types = execFileSync('cat', [path.join(project, 'node_modules/teku/teku.d.ts')], { encoding: 'utf8' });
  for (const name of ['evaluate', 'evaluateWithReport', 'explain', 'hints', 'Conversation', 'Report', 'complete', 'valueOfBits',
    'valueSize', 'version'])
    assert.match(types, new RegExp(`export declare (const|function|class) ${name}\\b`), name);
});

test('a bundle made by esbuild runs', () => {
  writeFileSync(path.join(project, 'entry.mjs'),
    "import { evaluate } from 'teku';\nprocess.stdout.write(evaluate('2の平方根'));\n");
  const dist = path.join(project, 'dist');
  execFileSync(esbuild, ['entry.mjs', '--bundle', '--platform=node', '--format=esm', `--outdir=${dist}`],
    { cwd: project, stdio: 'pipe' });
  copyFileSync(path.join(project, 'node_modules/teku/teku-wasm.wasm'), path.join(dist, 'teku-wasm.wasm'));
  rmSync(path.join(project, 'node_modules'), { recursive: true, force: true });
  try {
    assert.equal(execFileSync(process.execPath, [path.join(dist, 'entry.js')], { encoding: 'utf8' }),
      '     1.41421356237\n');
  } finally {
    // The package back for the tests after this one.
    const tarball = readdirSync(project).find((f) => f.endsWith('.tgz'));
    execFileSync('npm', ['install', '--no-audit', '--no-fund', '--offline', '--loglevel=error', path.join(project, tarball)],
      { cwd: project, stdio: 'pipe' });
  }
});

// Runs a shell command line with $TEKU set to the command (and $1... as
// given); its standard output and error together, and the status.
function sh(script, teku, env = {}) {
  const r = spawnSync('/bin/sh', ['-c', `${script}; echo "status $?"`],
    { env: { PATH: process.env.PATH, LC_ALL: 'C', ...env, TEKU: teku }, encoding: 'latin1' });
  return r.stdout;
}

// The argument bytes as a shell word: printf's octal escapes, with the
// trailing line ends command substitution would drop kept.
const argWord = (bytes) => {
  const escaped = Array.from(bytes, (b) => `\\${b.toString(8).padStart(3, '0')}`).join('');
  return `"$(printf '${escaped}'; echo x)"`;
};

test('the command gives the golden cases their bytes', () => {
  const cases = loadCases().filter((c) => !programOnly(c));
  assert.ok(cases.length > 100);
  const dir = mkdtempSync(path.join(os.tmpdir(), 'teku-cases-'));
  try {
    let failures = [];
    cases.forEach((c, i) => {
      const input = path.join(dir, `in${i}`);
      writeFileSync(input, c.input);
      // Arguments end at a NUL, as the operating system's do.
      const args = c.args.map((a) => (a.indexOf(0) < 0 ? a : a.subarray(0, a.indexOf(0))));
      const words = args.map((a, k) => `a${k}=${argWord(a)}; a${k}="\${a${k}%x}"`).join('; ');
      const call = `"$TEKU" ${args.map((_, k) => `"$a${k}"`).join(' ')}`;
      const script = `${words}${words ? '; ' : ''}${call} <${input}`;
      const env = Object.fromEntries(c.env.map((e) => [e.slice(0, e.indexOf('=')), e.slice(e.indexOf('=') + 1)]));
      const r = spawnSync('/bin/sh', ['-c', script], { env: { PATH: process.env.PATH, ...env, TEKU: bin } });
      if (r.status !== 0 || Buffer.compare(r.stdout, c.expected) !== 0 || r.stderr.length !== 0)
        failures.push(`${c.file}: ${c.name}: status ${r.status}, ${JSON.stringify(r.stdout.toString("latin1"))} ${r.stderr}`);
    });
    assert.deepEqual(failures, []);
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
});

// The program's rules for its standard streams: the message, the status,
// and the lines written before.
const streamCases = [
  ['full output', '$TEKU 1 2>&1 >/dev/full', 'teku: standard output: No space left on device\nstatus 1\n'],
  ['full output after many lines', 'yes 3 | head -n 100000 | $TEKU 2>&1 >/dev/full',
    'teku: standard output: No space left on device\nstatus 1\n'],
  ['closed input', '$TEKU 2>&1 <&-', 'teku: standard input: Bad file descriptor\nstatus 1\n'],
  ['input that is a directory', '$TEKU 2>&1 </', 'teku: standard input: Is a directory\nstatus 1\n'],
  ['closed output', '$TEKU 3 2>&1 >&-', 'teku: standard output: Bad file descriptor\nstatus 1\n'],
  ['empty input is no closed input', '$TEKU 2>&1 </dev/null', 'スタックには何もありません\nstatus 0\n'],
  ['output thrown away is written', '$TEKU 3たす 2>&1 >/dev/null; printf x | $TEKU 2>&1 >/dev/null', 'status 0\n'],
  ['a reader that goes away', 'seq 1 200000 | sed s/$/表示/ | $TEKU 2>/dev/null | head -c1; echo', ' \nstatus 0\n'],
];

test('the command keeps the program\'s rules for its standard streams', () => {
  for (const [name, script, expected] of streamCases) {
    const got = Buffer.from(sh(script, bin), 'latin1').toString('utf8');
    assert.equal(got, expected, name);
    if (existsSync(native))
      assert.equal(Buffer.from(sh(script, native), 'latin1').toString('utf8'), expected, `${name}, natively`);
  }
});

test('a Shift-JIS argument reaches the command as its bytes', () => {
  // 「3と4をたす」 in code page 932, in a Shift-JIS locale.
  const arg = argWord(Buffer.from([0x33, 0x82, 0xC6, 0x34, 0x82, 0xF0, 0x82, 0xBD, 0x82, 0xB7]));
  assert.equal(sh(`a=${arg}; "$TEKU" "\${a%x}"`, bin, { LANG: 'ja_JP.SJIS' }), '                 7\nstatus 0\n');
});
