#!/usr/bin/env node
// teku's program over the wasm module, in node: the same output, messages
// and exit statuses as the native program for the same arguments, input and
// locale. The first argument is the sentence (or a help option); with none,
// standard input is read as a stream of lines, as the program reads it.
//
// What the program does with its standard streams holds here too: output
// leaves in whole lines, buffered; a stream that cannot be read or written
// ends the run with "teku: standard input: <reason>" or "teku: standard
// output: <reason>" on standard error and status 1, after the whole lines
// gathered before it.
import { readFileSync, readlinkSync, readSync, writeSync } from 'node:fs';
import teku from '../teku.mjs';

// The C library's texts for the errors a standard stream meets, as the
// program writes them in the C locale; libuv words some of them otherwise.
const reasons = {
  EACCES: 'Permission denied', EAGAIN: 'Resource temporarily unavailable', EBADF: 'Bad file descriptor',
  ECONNRESET: 'Connection reset by peer', EDQUOT: 'Disk quota exceeded', EFBIG: 'File too large',
  EINVAL: 'Invalid argument', EIO: 'Input/output error', EISDIR: 'Is a directory',
  ENOMEM: 'Cannot allocate memory', ENOSPC: 'No space left on device', ENOTCONN: 'Transport endpoint is not connected',
  ENXIO: 'No such device or address', EPERM: 'Operation not permitted', EPIPE: 'Broken pipe',
  EROFS: 'Read-only file system', ESPIPE: 'Illegal seek', ETIMEDOUT: 'Connection timed out',
};

function reasonOf(error) {
  if (reasons[error.code]) return reasons[error.code];
  // libuv's text, "enospc: no space left on device, write", as the C
  // library words most of them.
  const text = String(error.message).replace(/^[A-Z0-9]+: /, '').replace(/, \w+$/, '');
  return text.charAt(0).toUpperCase() + text.slice(1);
}

class StreamError extends Error {
  constructor(stream, error) {
    super(`${stream}: ${reasonOf(error)}`);
  }
}

// node opens /dev/null, for reading and writing, in place of a standard
// stream that was closed when it started, so that a closed stream looks
// like an empty one. Linux shows the difference in the descriptor's flags:
// a stream the shell redirects from or to /dev/null is opened for one way
// only. (A stream opened both ways on /dev/null, <>/dev/null, reads as
// closed here.)
function wasClosed(fd) {
  try {
    if (readlinkSync(`/proc/self/fd/${fd}`) !== '/dev/null') return false;
    const flags = /^flags:\s*([0-7]+)$/m.exec(readFileSync(`/proc/self/fdinfo/${fd}`, 'latin1'));
    return flags !== null && (parseInt(flags[1], 8) & 3) === 2;
  } catch {
    return false;
  }
}

// The command line as the operating system gave it, bytes and all: node
// reads its arguments as UTF-8, which a Shift-JIS argument is not. On
// Linux /proc has them as they are; elsewhere process.argv must do.
function argumentBytes() {
  const count = process.argv.length - 2;
  try {
    const all = readFileSync('/proc/self/cmdline');
    const parts = [];
    for (let start = 0; start < all.length;) {
      const end = all.indexOf(0, start);
      parts.push(all.subarray(start, end < 0 ? all.length : end));
      start = end < 0 ? all.length : end + 1;
    }
    if (parts.length >= count) return count === 0 ? [] : parts.slice(parts.length - count);
  } catch {
    // no /proc
  }
  return process.argv.slice(2).map((a) => Buffer.from(a, 'utf8'));
}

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

// The language of --help's section, from the locale variables as the
// program reads them: the first of LC_ALL, LC_MESSAGES and LANG that is set
// is Japanese for ja and ja_* (and ja.*), English otherwise.
function localeLanguage() {
  for (const name of ['LC_ALL', 'LC_MESSAGES', 'LANG']) {
    const v = process.env[name];
    if (!v) continue;
    return v === 'ja' || v.startsWith('ja_') || v.startsWith('ja.') ? 'ja' : 'en';
  }
  return 'en';
}

// Whole lines gathered, written when there are enough of them and at the end.
const pending = [];
let pendingSize = 0;
function flush() {
  if (pendingSize === 0) return;
  const bytes = pending.length === 1 ? pending[0] : Buffer.concat(pending, pendingSize);
  pending.length = 0;
  pendingSize = 0;
  for (let at = 0; at < bytes.length;) {
    try {
      at += writeSync(1, bytes, at, bytes.length - at);
    } catch (e) {
      if (e.code === 'EAGAIN') {
        pause();
        continue;
      }
      throw new StreamError('standard output', e);
    }
  }
}
function put(bytes) {
  if (bytes.length === 0) return;
  pending.push(bytes);
  pendingSize += bytes.length;
  if (pendingSize >= 1 << 16) flush();
}

const pauseCell = new Int32Array(new SharedArrayBuffer(4));
const pause = () => Atomics.wait(pauseCell, 0, 0, 10);

function run() {
  if (wasClosed(1)) throw new StreamError('standard output', { code: 'EBADF' });
  const encoding = localeEncoding();
  const args = argumentBytes();
  if (args.length > 0) {
    if (args[0].toString('latin1') === '--explain') {
      process.stderr.write('teku: --explain is an option of the native program\n');
      return 2;
    }
    const help = teku.helpText(args[0], { encoding, language: localeLanguage(), raw: true });
    put(help.length > 0 ? help : teku.evaluate(args[0], { encoding, raw: true }));
    flush();
    return 0;
  }
  const conversation = new teku.Conversation({ encoding });
  if (wasClosed(0)) throw new StreamError('standard input', { code: 'EBADF' });
  const chunk = Buffer.alloc(1 << 16);
  for (;;) {
    let n;
    try {
      n = readSync(0, chunk, 0, chunk.length, null);
    } catch (e) {
      if (e.code === 'EAGAIN') {
        pause();
        continue;
      }
      if (e.code === 'EOF') break;
      flush();
      throw new StreamError('standard input', e);
    }
    if (n === 0) break;
    put(conversation.write(chunk.subarray(0, n), { raw: true }));
    // A conversation that has ended reads no further.
    if (conversation.ended) break;
    flush();
  }
  put(conversation.finish({ raw: true }));
  flush();
  conversation.free();
  return 0;
}

let status;
try {
  status = run();
} catch (e) {
  if (!(e instanceof StreamError)) throw e;
  try {
    writeSync(2, `teku: ${e.message}\n`);
  } catch {
    // nowhere left to say it
  }
  status = 1;
}
process.exitCode = status;
