// teku in JavaScript: the calculator's evaluation over its C interface,
// compiled to WebAssembly. makeTeku(m) builds the module's functions over an
// instantiated wasm module m; the ES module (teku.mjs) and the page's script
// (teku.js) are this file with the instantiation around it.
//
// Texts go in as JavaScript strings (written as UTF-8) or as Uint8Array
// bytes (any bytes: Shift-JIS too). What teku writes comes back as a
// string, each stretch read in the encoding teku says it was written in
// (UTF-8, or Shift-JIS for what lines in Shift-JIS write); with
// { raw: true }, as the bytes teku wrote, a Uint8Array, exactly what the
// program writes. Each call here is one call of teku's: the step limit
// bounds it as a whole.
//
// The constants (the layout of the C structures, the reports, the
// encodings) are read from the module itself, from teku's own tables.
function makeTeku(m) {
  const cString = (p) => (p === 0 ? null : m.UTF8ToString(p));
  // The entries of a table of teku's, read through `name(i)` until it has
  // none.
  const rows = (name) => {
    const out = [];
    for (let i = 0; ; ++i) {
      const n = cString(name(i));
      if (n === null) return out;
      out.push(n);
    }
  };
  const layout = Object.fromEntries(rows(m._teku_web_layout_name).map((n, i) => [n, m._teku_web_layout(i)]));
  const { TEXT_SIZE, TEXT_DATA, TEXT_LENGTH, VALUE_SIZE, VALUE_NEGATIVE, VALUE_EXPONENT, VALUE_SIGNIFICAND,
    OPTIONS_SIZE, OPTIONS_ENCODING, OPTIONS_HELP, OPTIONS_STEP_LIMIT, WRITTEN_SIZE, WRITTEN_TEXT,
    WRITTEN_STRETCHES, WRITTEN_COUNT, STRETCH_SIZE, STRETCH_BEGIN, STRETCH_END, STRETCH_ENCODING } = layout;
  // The reports by their numbers, and Report.EMPTY_STACK === 'empty-stack'.
  const reports = rows(m._teku_report_name);
  const Report = Object.freeze(Object.fromEntries(reports.map((name) => [name.toUpperCase().replace(/-/g, '_'), name])));
  // The encodings by their numbers ('utf-8', 'shift_jis').
  const encodings = rows(m._teku_encoding_name);

  const encoder = new TextEncoder();
  const decoder = new TextDecoder('utf-8');
  const Status = ['ok', 'ended', 'no-memory', 'invalid-argument', 'buffer-too-small'];

  const u32 = (p) => m.HEAPU32[p >>> 2];
  const u16 = (p) => m.HEAPU16[p >>> 1];
  const i32 = (p) => m.HEAP32[p >>> 2];

  // Scratch memory of the call, cleared unless the call fills it itself:
  // freed when it returns, whatever happens.
  function withMemory(bytes, f, clear = true) {
    const p = m._malloc(bytes);
    if (p === 0) throw new RangeError('teku: out of memory');
    try {
      if (clear) m.HEAPU8.fill(0, p, p + bytes);
      return f(p);
    } finally {
      m._free(p);
    }
  }

  function bytesOf(input) {
    if (typeof input === 'string') return encoder.encode(input);
    if (input instanceof Uint8Array) return input;
    if (ArrayBuffer.isView(input)) return new Uint8Array(input.buffer, input.byteOffset, input.byteLength);
    if (input instanceof ArrayBuffer) return new Uint8Array(input);
    throw new TypeError('teku: a text is a string or bytes (Uint8Array)');
  }

  // Calls f(pointer, length) with `input` copied into wasm memory.
  function withInput(input, f) {
    const bytes = bytesOf(input);
    return withMemory(
      bytes.length + 1,
      (p) => {
        m.HEAPU8.set(bytes, p);
        m.HEAPU8[p + bytes.length] = 0;
        return f(p, bytes.length);
      },
      false,
    );
  }

  function check(status, what) {
    if (status === 0 || status === 1) return;
    const name = Status[status] || String(status);
    if (status === 2) throw new RangeError(`teku: ${what}: out of memory`);
    throw new Error(`teku: ${what}: ${name}`);
  }

  // The teku_text at t as bytes, then given back to teku.
  function takeText(t) {
    const data = u32(t + TEXT_DATA), size = u32(t + TEXT_LENGTH);
    const bytes = m.HEAPU8.slice(data, data + size);
    m._teku_text_free(t);
    return bytes;
  }

  function fromCp932(bytes) {
    return withMemory(bytes.length + 8, (p) => {
      m.HEAPU8.set(bytes, p + 8);
      const utf8 = m._teku_web_cp932_to_utf8(p + 8, bytes.length, p);
      if (utf8 === 0) throw new RangeError('teku: out of memory');
      const text = decoder.decode(m.HEAPU8.slice(utf8, utf8 + u32(p)));
      m._free(utf8);
      return text;
    });
  }

  // What a _stretches call wrote (the teku_written at w), as its bytes and
  // its stretches, then given back to teku.
  function takeWritten(w) {
    const t = w + WRITTEN_TEXT;
    const data = u32(t + TEXT_DATA), size = u32(t + TEXT_LENGTH);
    const bytes = m.HEAPU8.slice(data, data + size);
    const stretches = [];
    for (let i = 0, at = u32(w + WRITTEN_STRETCHES); i < u32(w + WRITTEN_COUNT); ++i, at += STRETCH_SIZE) {
      stretches.push({ begin: u32(at + STRETCH_BEGIN), end: u32(at + STRETCH_END), encoding: i32(at + STRETCH_ENCODING) });
    }
    m._teku_written_free(w);
    return { bytes, stretches };
  }

  // The output as one string, each stretch read in its own encoding (or the
  // bytes, raw).
  function render({ bytes, stretches }, raw) {
    if (raw) return bytes;
    return stretches.map((s) => {
      const piece = bytes.subarray(s.begin, s.end);
      return encodings[s.encoding] === 'utf-8' ? decoder.decode(piece) : fromCp932(piece);
    }).join('');
  }

  // The encoding named in the options, as teku reads a codeset's name.
  function encodingNamed(name) {
    return withInput(name, (p, n) => withMemory(4, (e) => {
      if (m._teku_encoding_named(p, n, e) !== 0) throw new RangeError(`teku: unknown encoding ${name}`);
      return i32(e);
    }));
  }

  // The options of a call, checked before the call: a wrong type is a
  // TypeError, a value out of its range a RangeError (NaN and negative step
  // limits too, which would otherwise read as "no limit").
  function optionsOf(options) {
    if (options === undefined || options === null) options = {};
    if (typeof options !== 'object') throw new TypeError('teku: options are an object');
    const { encoding = 'utf-8', helpOptions = false, stepLimit = 0 } = options;
    if (typeof encoding !== 'string') throw new TypeError('teku: encoding is a string');
    const e = encodingNamed(encoding);
    if (typeof helpOptions !== 'boolean') throw new TypeError('teku: helpOptions is a boolean');
    let limit;
    if (typeof stepLimit === 'bigint') limit = stepLimit;
    else if (typeof stepLimit === 'number') {
      if (!Number.isInteger(stepLimit)) throw new RangeError(`teku: stepLimit ${stepLimit} is no whole number`);
      limit = BigInt(stepLimit);
    } else throw new TypeError('teku: stepLimit is a number or a bigint');
    if (limit < 0n || limit >= 1n << 64n) throw new RangeError(`teku: stepLimit ${stepLimit} is out of range`);
    return { encoding: e, helpOptions, stepLimit: limit };
  }

  function rawOf(options) {
    if (options === undefined || options === null) return false;
    if (typeof options !== 'object') throw new TypeError('teku: options are an object');
    const { raw = false } = options;
    if (typeof raw !== 'boolean') throw new TypeError('teku: raw is a boolean');
    return raw;
  }

  function writeOptions(p, o) {
    m._teku_options_init(p);
    m.HEAP32[(p + OPTIONS_ENCODING) >>> 2] = o.encoding;
    m.HEAP32[(p + OPTIONS_HELP) >>> 2] = o.helpOptions ? 1 : 0;
    m.HEAPU32[(p + OPTIONS_STEP_LIMIT) >>> 2] = Number(o.stepLimit & 0xFFFFFFFFn);
    m.HEAPU32[(p + OPTIONS_STEP_LIMIT + 4) >>> 2] = Number(o.stepLimit >> 32n);
  }

  // A value of the stack: its written form, its exact bits and the nearest
  // Number.
  function valueAt(p) {
    const negative = i32(p + VALUE_NEGATIVE) !== 0;
    const exponent = u16(p + VALUE_EXPONENT);
    const lo = BigInt(u32(p + VALUE_SIGNIFICAND)), hi = BigInt(u32(p + VALUE_SIGNIFICAND + 4));
    const significand = (hi << 32n) | lo;
    const text = withMemory(64 + 8, (buffer) => {
      check(m._teku_web_value_text(p, buffer, 64, buffer + 64), 'value text');
      return decoder.decode(m.HEAPU8.slice(buffer, buffer + u32(buffer + 64)));
    });
    return Object.freeze({
      text: text.trim(), display: text, negative, exponent, significand,
      number: m._teku_web_value_to_double(p),
    });
  }

  function evaluateWithReport(text, options = {}) {
    const checked = optionsOf(options), raw = rawOf(options);
    return withInput(text, (p, n) =>
      withMemory(OPTIONS_SIZE + TEXT_SIZE + 8, (o) => {
        const t = o + OPTIONS_SIZE, r = t + TEXT_SIZE, w = r + 4;
        writeOptions(o, checked);
        check(m._teku_evaluate(p, n, o, t, r, w), 'evaluate');
        // Evaluate's text is one stretch, in the encoding it names.
        const bytes = takeText(t);
        const written = { bytes, stretches: [{ begin: 0, end: bytes.length, encoding: i32(w) }] };
        return { output: render(written, raw), report: reports[i32(r)] };
      }));
  }

  const evaluate = (text, options) => evaluateWithReport(text, options).output;

  // What the program writes for a first argument that is a help option,
  // --help or --version (teku_help_text), with --help's section in
  // `language` ('en' or 'ja'); '' for any other text, which is a sentence.
  function helpText(text, options = {}) {
    if (options === undefined || options === null) options = {};
    if (typeof options !== 'object') throw new TypeError('teku: options are an object');
    const { encoding = 'utf-8', language = 'en' } = options;
    if (typeof encoding !== 'string') throw new TypeError('teku: encoding is a string');
    if (typeof language !== 'string') throw new TypeError('teku: language is a string');
    if (language !== 'en' && language !== 'ja') throw new RangeError(`teku: unknown language ${language}`);
    const e = encodingNamed(encoding), raw = rawOf(options);
    return withInput(text, (p, n) =>
      withMemory(TEXT_SIZE, (t) => {
        check(m._teku_help_text(p, n, language === 'ja' ? 1 : 0, e, t), 'helpText');
        const bytes = takeText(t);
        return render({ bytes, stretches: [{ begin: 0, end: bytes.length, encoding: e }] }, raw);
      }));
  }

  const registry = typeof FinalizationRegistry === 'function'
    ? new FinalizationRegistry((handle) => m._teku_conversation_free(handle)) : null;

  // A conversation holds memory of the module only while it holds
  // something: values, a stopped or ended state, an encoding its input
  // decided, an unfinished line. Until then, and whenever a call leaves it
  // as new, it is a JavaScript object alone, so that conversations left to
  // the garbage collector cost nothing unless they hold values; those that
  // do are given back by the FinalizationRegistry once the collector has
  // found them.
  class Conversation {
    #handle = 0;
    #options;
    #freed = false;
    #held = false; // an unfinished line (or a lone CR) waits in write

    constructor(options = {}) {
      this.#options = optionsOf(options);
    }

    #live() {
      if (this.#freed) throw new Error('teku: the conversation was freed');
      if (this.#handle === 0) {
        const options = this.#options;
        this.#handle = withMemory(OPTIONS_SIZE + 4, (o) => {
          writeOptions(o, options);
          check(m._teku_conversation_new(o, o + OPTIONS_SIZE), 'new conversation');
          return u32(o + OPTIONS_SIZE);
        });
        if (registry) registry.register(this, this.#handle, this);
      }
      return this.#handle;
    }

    // Gives the module's memory back when the conversation is as new.
    #settle() {
      if (this.#handle === 0 || this.#held) return;
      const h = this.#handle;
      if (this.#get('depth', m._teku_conversation_depth, u32) !== 0) return;
      if (this.#get('stopped', m._teku_conversation_stopped, i32) !== 0) return;
      if (this.#get('ended', m._teku_conversation_ended, i32) !== 0) return;
      if (this.#get('encoding', m._teku_conversation_encoding, i32) !== this.#options.encoding) return;
      if (registry) registry.unregister(this);
      this.#handle = 0;
      m._teku_conversation_free(h);
    }

    // One _stretches call of the C interface: one call of teku's, its
    // output read stretch by stretch in the encoding each was written in.
    #call(what, f, raw) {
      const h = this.#live();
      const written = withMemory(WRITTEN_SIZE, (w) => {
        check(f(h, w), what);
        return takeWritten(w);
      });
      // No stretch for a text: memory ran out before one could be had, and
      // the report is in the conversation's encoding.
      if (written.stretches.length === 0 && written.bytes.length > 0) {
        written.stretches.push({ begin: 0, end: written.bytes.length,
          encoding: this.#get('encoding', m._teku_conversation_encoding, i32) });
      }
      return render(written, raw);
    }

    // Lines: the end of the text ends a line.
    feed(text, options) {
      const raw = rawOf(options);
      const out = withInput(text, (p, n) =>
        this.#call('feed', (h, w) => m._teku_conversation_feed_stretches(h, p, n, w), raw));
      this.#held = false;
      this.#settle();
      return out;
    }

    // Bytes of a stream: an unfinished last line waits for the next call.
    write(bytes, options) {
      const raw = rawOf(options);
      const all = bytesOf(bytes);
      const out = withInput(all, (p, n) =>
        this.#call('write', (h, w) => m._teku_conversation_write_stretches(h, p, n, w), raw));
      if (all.length > 0) this.#held = all[all.length - 1] !== 0x0A;
      this.#settle();
      return out;
    }

    finish(options) {
      const raw = rawOf(options);
      return this.#call('finish', (h, w) => m._teku_conversation_finish_stretches(h, w), raw);
    }

    reset() {
      if (this.#freed) throw new Error('teku: the conversation was freed');
      this.#held = false;
      if (this.#handle === 0) return;
      check(m._teku_conversation_reset(this.#handle), 'reset');
      this.#settle();
    }

    #get(what, f, read) {
      const h = this.#handle;
      return withMemory(8, (p) => {
        check(f(h, p), what);
        return read(p);
      });
    }

    // A conversation without memory of its own is as new.
    #read(what, f, read, fresh) {
      if (this.#freed) throw new Error('teku: the conversation was freed');
      return this.#handle === 0 ? fresh : this.#get(what, f, read);
    }

    get report() {
      return reports[this.#read('report', m._teku_conversation_report, i32, 0)];
    }
    get stopped() {
      return this.#read('stopped', m._teku_conversation_stopped, i32, 0) !== 0;
    }
    get ended() {
      return this.#read('ended', m._teku_conversation_ended, i32, 0) !== 0;
    }
    get depth() {
      return this.#read('depth', m._teku_conversation_depth, u32, 0);
    }
    get encoding() {
      return encodings[this.#read('encoding', m._teku_conversation_encoding, i32, this.#options.encoding)];
    }

    // The values of the stack, bottom first.
    get stack() {
      const depth = this.depth;
      if (depth === 0) return [];
      const h = this.#handle;
      return withMemory(depth * VALUE_SIZE + 4, (values) => {
        check(m._teku_conversation_stack(h, values, depth, values + depth * VALUE_SIZE), 'stack');
        const out = [];
        for (let i = 0; i < depth; ++i) out.push(valueAt(values + i * VALUE_SIZE));
        return out;
      });
    }

    // The stack's values as their bits, bottom first, VALUE_SIZE bytes
    // each: cheap to compare, so that a caller can find what changed and
    // read only that (valueOfBits).
    get stackBits() {
      const depth = this.depth;
      if (depth === 0) return new Uint8Array(0);
      const h = this.#handle;
      return withMemory(depth * VALUE_SIZE + 4, (values) => {
        check(m._teku_conversation_stack(h, values, depth, values + depth * VALUE_SIZE), 'stack');
        return m.HEAPU8.slice(values, values + depth * VALUE_SIZE);
      });
    }

    // Sets the interrupt: the next line, or the running counting word,
    // reports 計算の上限に達しました (until reset).
    interrupt() {
      check(m._teku_conversation_interrupt(this.#live()), 'interrupt');
    }

    // Gives the conversation's memory back; later calls throw.
    free() {
      if (this.#freed) return;
      this.#freed = true;
      if (this.#handle === 0) return;
      if (registry) registry.unregister(this);
      m._teku_conversation_free(this.#handle);
      this.#handle = 0;
    }
  }

  // The words that complete the text before the cursor, as the terminal's
  // Tab completes them: { tail, words }, tail being where in the text (in
  // characters) the completed part begins.
  function complete(before) {
    const bytes = encoder.encode(before);
    return withInput(bytes, (p, n) =>
      withMemory(8, (q) => {
        const words = m._teku_web_complete(p, n, q, q + 4);
        if (words === 0) throw new RangeError('teku: complete: out of memory');
        const list = decoder.decode(m.HEAPU8.slice(words, words + u32(q + 4)));
        m._free(words);
        const tail = decoder.decode(bytes.slice(0, u32(q))).length;
        return { tail, words: list.split('\n').filter((w) => w !== '') };
      }));
  }

  // The value at `index` of stackBits' bytes.
  function valueOfBits(bits, index) {
    return withMemory(VALUE_SIZE, (p) => {
      m.HEAPU8.set(bits.subarray(index * VALUE_SIZE, (index + 1) * VALUE_SIZE), p);
      return valueAt(p);
    }, false);
  }

  // What teku read in a sentence, as the program's --explain reads it: the
  // pieces in reading order, each with its text, its place (in characters
  // of a string, in bytes of bytes), its kind (number, word, comment, note,
  // skipped), the word's operation id (its synonyms share it), the value a
  // number pushed, whether it was
  // evaluated, the report it made and the stack after it (bottom first,
  // the values' display texts). Each evaluation is bounded by stepLimit.
  function explain(text, options = {}) {
    const { stepLimit } = optionsOf(options);
    const bytes = bytesOf(text);
    const json = withInput(bytes, (p, n) =>
      withMemory(8, (q) => {
        const out = m._teku_web_explain(p, n, Number(stepLimit), q);
        if (out === 0) throw new RangeError('teku: explain: out of memory');
        const result = decoder.decode(m.HEAPU8.slice(out, out + u32(q)));
        m._free(out);
        return result;
      }));
    // Byte offsets as string offsets, for a string.
    const at = typeof text === 'string' ? (b) => decoder.decode(bytes.subarray(0, b)).length : (b) => b;
    // Several lines are several lines to a conversation: no stacks then.
    const oneLine = !bytes.some((b) => b === 0x0A || b === 0x0D || b === 0x1A);
    let stack = [];
    return JSON.parse(json).map((piece) => {
      if (piece.s) stack = piece.s;
      const begin = at(piece.b), end = at(piece.e);
      return Object.freeze({
        kind: piece.k, begin, end,
        text: typeof text === 'string' ? text.slice(begin, end) : bytes.slice(begin, end),
        operation: piece.op, value: piece.v === undefined ? null : piece.v.trim(),
        evaluated: piece.ev === 1, depth: piece.d, report: reports[piece.r],
        stack: oneLine ? Object.freeze(stack.slice()) : null,
      });
    });
  }

  // What teku passed over, or read, in a way the writer probably did not
  // mean, as `teku --hints` says it: the hints in the order of the text (the
  // values left at the end last), each with its kind ('unknown-word',
  // 'sign', 'kanji-numeral', 'unit', 'degree', 'inside-word', 'report',
  // 'left-values'), its place (in characters of a string, in bytes of
  // bytes; both the text's length for the values left at the end), the text
  // it is about and its message in Japanese. The text is evaluated as
  // explain evaluates it, with the options' encoding and stepLimit.
  function hints(text, options = {}) {
    const { encoding, stepLimit } = optionsOf(options);
    const bytes = bytesOf(text);
    const json = withInput(bytes, (p, n) =>
      withMemory(8, (q) => {
        const out = m._teku_web_hints(p, n, encoding, Number(stepLimit), q);
        if (out === 0) throw new RangeError('teku: hints: out of memory');
        const result = decoder.decode(m.HEAPU8.slice(out, out + u32(q)));
        m._free(out);
        return result;
      }));
    const at = typeof text === 'string' ? (b) => decoder.decode(bytes.subarray(0, b)).length : (b) => b;
    return JSON.parse(json).map((hint) => {
      const begin = at(hint.b), end = at(hint.e);
      return Object.freeze({
        kind: hint.k, begin, end,
        text: typeof text === 'string' ? text.slice(begin, end) : bytes.slice(begin, end),
        message: hint.m,
      });
    });
  }

  const version = m.UTF8ToString(m._teku_version());
  return Object.freeze({ evaluate, evaluateWithReport, helpText, explain, hints, Conversation, Report, complete, valueOfBits,
    valueSize: VALUE_SIZE, version });
}
