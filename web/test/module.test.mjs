// The JavaScript module in node: the calls, the values' bits, the reports,
// both encodings, and the byte stream cut anywhere.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import path from 'node:path';
import { pathToFileURL } from 'node:url';

const site = process.env.TEKU_SITE || path.resolve(path.dirname(new URL(import.meta.url).pathname), '../../build-web/site');
const teku = await import(pathToFileURL(path.join(site, 'teku.mjs')).href);

test('evaluate answers as the program does', () => {
  const cases = [
    ['3と4をたす', '                 7\n'],
    ['2の平方根', '     1.41421356237\n'],
    ['1と3でわる', '     0.33333333333\n'],
    ['たす', 'スタックが空です\n'],
    ['', 'スタックには何もありません\n'],
  ];
  for (const [text, expected] of cases) assert.equal(teku.evaluate(text), expected, text);
});

test('evaluate takes help options only when asked', () => {
  assert.equal(teku.evaluate('?'), 'スタックには何もありません\n');
  assert.match(teku.evaluate('?', { helpOptions: true }), /詳細説明/);
  assert.match(teku.evaluate('--version', { helpOptions: true }), /teku/);
});

test('helpText writes what the program writes for its help options, in the language asked', () => {
  assert.match(teku.helpText('--help', { language: 'ja' }), /詳細説明[^]*ほかの使い方:/);
  assert.match(teku.helpText('--help'), /\nMore:\n/);
  assert.doesNotMatch(teku.helpText('-h', { language: 'ja' }), /ほかの使い方|More:/);
  assert.equal(teku.helpText('--version'), `teku ${teku.version}\n`);
  // Shift-JIS bytes of the Japanese section: ほ is 82 D9.
  const sjis = teku.helpText('--help', { language: 'ja', encoding: 'shift_jis', raw: true });
  assert.ok(Buffer.from(sjis).includes(Buffer.from([0x82, 0xd9, 0x82, 0xa9])));
  for (const text of ['3と4をたす', '--explain', '--hints', '', '--help ']) assert.equal(teku.helpText(text), '', text);
  assert.throws(() => teku.helpText('--help', { language: 'fr' }), RangeError);
  assert.throws(() => teku.helpText('--help', { language: 1 }), TypeError);
});

test('reports say what stopped evaluation', () => {
  const cases = [
    ['3と4をたす', teku.Report.NONE],
    ['たす', teku.Report.EMPTY_STACK],
    ['2E+4932', teku.Report.MALFORMED_NUMBER],
    ['1 0 わる', teku.Report.OUT_OF_RANGE],
    ['1 2 全表示', teku.Report.SHOW_ALL],
  ];
  for (const [text, report] of cases) assert.equal(teku.evaluateWithReport(text).report, report, text);
  assert.equal(teku.evaluateWithReport('2147483647複写組合せ', { stepLimit: 1000 }).report, teku.Report.LIMIT);
});

test('a conversation keeps its stack and gives exact values', () => {
  const c = new teku.Conversation();
  assert.equal(c.feed('1と3でわる'), '');
  assert.equal(c.feed('2 表示'), '                 2\n');
  const [third, two] = c.stack;
  // 1/3 rounded to 64 bits: 0.AAAA...AB times 2^-1.
  assert.equal(third.exponent, 0x3FFD);
  assert.equal(third.significand, 0xAAAAAAAAAAAAAAABn);
  assert.equal(third.negative, false);
  assert.equal(third.text, '0.33333333333');
  assert.equal(third.number, 1 / 3);
  assert.deepEqual([two.exponent, two.significand, two.number], [0x4000, 0x8000000000000000n, 2]);
  assert.equal(c.depth, 2);
  assert.equal(c.finish(), '                 2\n');
  assert.equal(c.ended, true);
  c.reset();
  assert.equal(c.depth, 0);
  assert.equal(c.feed('たす'), 'スタックが空です\n');
  assert.equal(c.report, teku.Report.EMPTY_STACK);
  assert.equal(c.stopped, true);
  assert.equal(c.feed('5'), '');
  c.free();
  assert.throws(() => c.feed('1'), /freed/);
});

test('Shift-JIS in: text read as Shift-JIS, or the bytes as written', () => {
  // 「3と4をたす」 and 「表示」 in code page 932.
  const sjis = Uint8Array.from([0x33, 0x82, 0xC6, 0x34, 0x82, 0xF0, 0x82, 0xBD, 0x82, 0xB7]);
  const show = Uint8Array.from([0x95, 0x5C, 0x8E, 0xA6]);
  const c = new teku.Conversation();
  assert.equal(c.feed(sjis), '');
  assert.equal(c.encoding, 'shift_jis');
  assert.equal(c.feed(show), '                 7\n');
  // スタックが空です, written in Shift-JIS.
  const twice = Uint8Array.from([0x82, 0xBD, 0x82, 0xB7, 0x82, 0xBD, 0x82, 0xB7]);
  assert.deepEqual(Array.from(c.feed(twice, { raw: true })),
    [0x83, 0x58, 0x83, 0x5E, 0x83, 0x62, 0x83, 0x4E, 0x82, 0xAA, 0x8B, 0xF3, 0x82, 0xC5, 0x82, 0xB7, 0x0A]);
  c.reset();
  assert.equal(c.feed(twice), 'スタックが空です\n');
  c.free();
  assert.equal(teku.evaluate(sjis), '                 7\n');
  assert.deepEqual(Array.from(teku.evaluate(sjis, { raw: true })), Array.from(Buffer.from('                 7\n')));
});

test('each line of one feed is read in its own encoding', () => {
  // 「3 表示（あ）」 in UTF-8, then 「4 表示（い）」 in Shift-JIS: each note is
  // written back in its line's encoding.
  const utf8 = Buffer.from('3 表示（あ）\n');
  const sjis = Buffer.from([0x34, 0x20, 0x95, 0x5C, 0x8E, 0xA6, 0x81, 0x69, 0x82, 0xA2, 0x81, 0x6A, 0x0A]);
  const input = Buffer.concat([utf8, sjis]);
  const c = new teku.Conversation();
  assert.equal(c.feed(input), '                 3  （あ）\n                 4  （い）\n');
  assert.equal(c.finish(), '                 4\n');
  const d = new teku.Conversation();
  const raw = Buffer.concat([Buffer.from(d.feed(input, { raw: true })), Buffer.from(d.finish({ raw: true }))]);
  assert.equal(raw.toString('latin1'), Buffer.concat([Buffer.from('                 3  （あ）\n'),
    Buffer.from('                 4  '), Buffer.from([0x81, 0x69, 0x82, 0xA2, 0x81, 0x6A, 0x0A]),
    Buffer.from('                 4\n')]).toString('latin1'));
  c.free();
  d.free();
});

test('write keeps an unfinished line, however the bytes are cut', () => {
  const text = Buffer.from('1 2 34 たす\n5 平方根 表示\n3と4をたす 表示');
  const whole = new teku.Conversation();
  const expected = whole.feed(text) + whole.finish();
  whole.free();
  for (let cut = 0; cut <= text.length; ++cut) {
    const c = new teku.Conversation();
    const got = c.write(text.subarray(0, cut)) + c.write(text.subarray(cut)) + c.finish();
    assert.equal(got, expected, `cut at ${cut}`);
    c.free();
  }
});

// Random conversations in both encodings: lines of numbers, words, notes
// and comments in UTF-8 or Shift-JIS, every kind of line end, stray bytes.
function randomTexts(seed, count) {
  let state = seed >>> 0;
  const below = (n) => {
    state = (Math.imul(state, 1664525) + 1013904223) >>> 0;
    return state % n;
  };
  const pick = (items) => items[below(items.length)];
  const utf8 = (s) => Array.from(Buffer.from(s));
  const tokens = [
    utf8('3'), utf8('12.5'), utf8('-7'), utf8('１２'), utf8('1.2.3'), utf8('たす'), utf8('かける'),
    utf8('表示'), utf8('全表示'), utf8('複写'), utf8('表示（メモ）'), utf8('(メモ)'), utf8('{メモ}'),
    utf8('終わり'), utf8('…'), utf8('あ'), utf8(' '),
    [0x95, 0x5C, 0x8E, 0xA6], // 表示
    [0x82, 0xBD, 0x82, 0xB7], // たす
    [0x95, 0x5C, 0x8E, 0xA6, 0x81, 0x69, 0x83, 0x81, 0x83, 0x82, 0x81, 0x6A], // 表示（メモ）
    [0x8F, 0x49, 0x82, 0xED, 0x82, 0xE8], // 終わり
    [0x82], [0xE3, 0x81], [0xFF], // stray bytes
  ];
  const ends = [[0x0A], [0x0A], [0x0D, 0x0A], [0x0D], [0x1A]];
  const texts = [];
  for (let t = 0; t < count; ++t) {
    const bytes = [];
    for (let line = 0, lines = 1 + below(5); line < lines; ++line) {
      for (let k = 0, n = below(6); k < n; ++k) bytes.push(...pick(tokens), ...(below(2) ? [0x20] : []));
      if (line + 1 < lines || below(2)) bytes.push(...pick(ends));
    }
    texts.push(Uint8Array.from(bytes));
  }
  return texts;
}

// A conversation's output, in pieces or whole, read as text or as bytes.
function converse(text, encoding, cuts, raw) {
  const c = new teku.Conversation({ encoding });
  const parts = [];
  let from = 0;
  for (const cut of cuts) {
    parts.push(c.write(text.subarray(from, cut), { raw }));
    from = cut;
  }
  parts.push(cuts.length ? c.write(text.subarray(from), { raw }) : c.feed(text, { raw }));
  parts.push(c.finish({ raw }));
  c.free();
  return raw ? Buffer.concat(parts.map((p) => Buffer.from(p))).toString('latin1') : parts.join('');
}

test('write in pieces reads as one feed of the whole text', () => {
  // A line in Shift-JIS held by the first piece, completed by UTF-8 that
  // goes on with a line of its own: the note (メモ), echoed as the line
  // holds its bytes, is read in Shift-JIS as the program's output is; the
  // next line's output in UTF-8.
  const show = Uint8Array.from([0x95, 0x5C, 0x8E, 0xA6]);
  const rest = '(メモ)\n…\n表示';
  const expected = 'スタックには何もありません  (繝｡繝｢)\nスタックには何もありません\nスタックには何もありません\n';
  for (const encoding of ['shift_jis', 'utf-8']) {
    const c = new teku.Conversation({ encoding });
    assert.equal(c.write(show) + c.write(rest) + c.finish(), expected, encoding);
    c.free();
    const whole = Buffer.concat([show, Buffer.from(rest)]);
    assert.equal(converse(whole, encoding, [], false), expected, encoding);
  }
  let state = 12345;
  for (const [i, text] of randomTexts(20270103, 3000).entries()) {
    const encoding = i % 2 ? 'shift_jis' : 'utf-8';
    const cuts = [];
    for (let at = 0; at < text.length;) {
      state = (Math.imul(state, 1103515245) + 12345) >>> 0;
      at += 1 + (state >>> 16) % 9;
      if (at < text.length) cuts.push(at);
    }
    const label = `${encoding} ${Buffer.from(text).toString('hex')}`;
    assert.equal(converse(text, encoding, cuts, false), converse(text, encoding, [], false), label);
    assert.equal(converse(text, encoding, cuts, true), converse(text, encoding, [], true), label);
  }
});

test('the step limit bounds each call as a whole', () => {
  // 1,000 lines of 「999999 複写 組合せ 表示」 in Shift-JIS: each line takes
  // fewer steps than the limit, all of them together more.
  const line = [0x39, 0x39, 0x39, 0x39, 0x39, 0x39, 0x20, 0x95, 0xA1, 0x8E, 0xCA, 0x20, 0x91, 0x67, 0x8D, 0x87,
    0x82, 0xB9, 0x20, 0x95, 0x5C, 0x8E, 0xA6, 0x0A];
  const text = Uint8Array.from(Array.from({ length: 1000 }, () => line).flat());
  for (const call of ['feed', 'write']) {
    const c = new teku.Conversation({ encoding: 'shift_jis', stepLimit: 1000000 });
    const out = c[call](text);
    assert.equal(c.report, teku.Report.LIMIT, call);
    assert.match(out, /計算の上限に達しました\n$/);
    assert.ok(out.split('\n').length < 10, `${call} stopped at the limit, not after every line`);
    c.free();
  }
});

test('the constants are those of teku', () => {
  assert.deepEqual(Object.keys(teku.Report), ['NONE', 'EMPTY_STACK', 'MALFORMED_NUMBER', 'OUT_OF_RANGE',
    'OUT_OF_MEMORY', 'SHOW_ALL', 'LIMIT']);
  assert.equal(teku.Report.OUT_OF_RANGE, 'out-of-range');
  for (const name of ['Shift_JIS', 'sjis', 'CP-932', 'windows-31j']) {
    assert.equal(new teku.Conversation({ encoding: name }).encoding, 'shift_jis', name);
  }
  assert.equal(new teku.Conversation({ encoding: 'UTF8' }).encoding, 'utf-8');
});

test('completion gives the words a text ends in', () => {
  const c = teku.complete('5の階');
  assert.equal(c.tail, 2);
  assert.deepEqual(c.words, ['階乗']);
  assert.ok(teku.complete('た').words.includes('たす'));
  assert.deepEqual(teku.complete('xyz').words, []);
});

test('texts must be strings or bytes', () => {
  assert.throws(() => teku.evaluate(42), TypeError);
  assert.throws(() => new teku.Conversation({ encoding: 'latin1' }), RangeError);
});

// Memory running out inside the module, driven through the C interface of a
// module of its own: the output buffer's growth throws std::bad_alloc in
// C++, which must be caught in wasm (a build without working exceptions
// aborts here). The lines written before it come back with the report, and
// the conversation evaluates again after a reset once memory is back.
test('memory running out in the module is the report, and the module goes on', async () => {
  const { default: createTekuWasm } = await import(pathToFileURL(path.join(site, 'teku-wasm.mjs')).href);
  const m = await createTekuWasm({ wasmBinary: readFileSync(path.join(site, 'teku-wasm.wasm')) });
  const cell = m._malloc(32); // the conversation's pointer, then a report
  const text = m._malloc(32); // a teku_text
  assert.equal(m._teku_conversation_new(0, cell), 0);
  const conversation = m.HEAPU32[cell >>> 2];
  const feed = (input) => {
    const bytes = new TextEncoder().encode(input);
    const p = m._malloc(bytes.length);
    m.HEAPU8.set(bytes, p);
    return { p, size: bytes.length };
  };
  const call = ({ p, size }) => {
    const status = m._teku_conversation_feed(conversation, p, size, text);
    const data = m.HEAPU32[text >>> 2], written = m.HEAPU32[(text + 4) >>> 2];
    const out = new TextDecoder().decode(m.HEAPU8.slice(data, data + written));
    m._teku_text_free(text);
    m._free(p);
    m._teku_conversation_report(conversation, cell + 8);
    return { status, out, report: m.HEAP32[(cell + 8) >>> 2] };
  };
  const lines = feed('1 表示\n'.repeat(200000));
  // Everything the module could still have, but a hole of 6 MB: room for
  // the call's own copy of the input (1.4 MB), not for its 3.8 MB of output.
  const hole = m._malloc(6 << 20);
  const taken = [];
  for (let size = 1 << 26; size >= 16;) {
    const q = m._malloc(size);
    if (q !== 0) taken.push(q);
    else size >>>= 1;
  }
  m._free(hole);
  const starved = call(lines);
  for (const q of taken) m._free(q);
  assert.equal(starved.status, 0);
  assert.equal(starved.report, 4); // TEKU_REPORT_OUT_OF_MEMORY
  assert.match(starved.out, /^( {17}1\n)+メモリが足りません\n$/);
  assert.ok(starved.out.length < 200000 * 19, 'memory ran out before the end');
  assert.equal(call(feed('3と4をたす 表示')).out, '', 'stopped until reset');
  assert.equal(m._teku_conversation_reset(conversation), 0);
  assert.deepEqual(call(feed('3と4をたす 表示')), { status: 0, out: '                 7\n', report: 0 });
  m._teku_conversation_free(conversation);
});

test('invalid options are a TypeError or a RangeError, before anything runs', () => {
  const range = [{ stepLimit: NaN }, { stepLimit: -1 }, { stepLimit: 1.5 }, { stepLimit: Infinity },
    { stepLimit: -1n }, { stepLimit: 1n << 64n }, { encoding: 'latin1' }];
  const type = [{ stepLimit: '1000' }, { stepLimit: null }, { encoding: 932 }, { helpOptions: 'yes' }, 'utf-8', 7];
  for (const options of range) {
    assert.throws(() => teku.evaluate('1', options), RangeError, JSON.stringify(String(options.stepLimit)));
    assert.throws(() => new teku.Conversation(options), RangeError);
    assert.throws(() => teku.explain('1', options), RangeError);
  }
  for (const options of type) {
    assert.throws(() => teku.evaluate('1', options), TypeError, String(options));
    assert.throws(() => new teku.Conversation(options), TypeError);
  }
  assert.throws(() => teku.evaluate('1', { raw: 1 }), TypeError);
  assert.throws(() => new teku.Conversation().feed('1', { raw: 'yes' }), TypeError);
  // The limits that are numbers: 0 is none, 2^64 − 1 the largest.
  assert.equal(teku.evaluateWithReport('2147483647複写組合せ', { stepLimit: 1000n }).report, teku.Report.LIMIT);
  assert.equal(teku.evaluate('5の階乗', { stepLimit: (1n << 64n) - 1n }), '               120\n');
  assert.equal(teku.evaluate('5の階乗', { stepLimit: 0 }), '               120\n');
});

// A conversation holds module memory only while it holds something, and
// little for a few values; one that holds values is given back once the
// collector has found it. Both loops ran out of memory at about 51,500
// conversations when each one's stack took a block of 4096 values.
test('conversations left to the collector do not exhaust the module', async () => {
  for (let i = 0; i < 100000; ++i) {
    const c = new teku.Conversation();
    c.feed(i % 3 === 0 ? '3と4をたす 表示 破棄' : i % 3 === 1 ? '' : '3と4をたす');
  }
  for (let i = 0; i < 100000; ++i) {
    const c = new teku.Conversation();
    c.feed('3と4をたす');
    if (i % 1000 === 999) await new Promise((resolve) => setTimeout(resolve, 0));
  }
  // Still answering after both loops, with its memory as before.
  const c = new teku.Conversation();
  assert.equal(c.feed('2 3 かける 表示'), '                 6\n');
  c.free();
});

test('a conversation as new gives its memory back and answers as before', () => {
  const c = new teku.Conversation({ encoding: 'shift_jis' });
  assert.deepEqual([c.depth, c.stopped, c.ended, c.report, c.encoding, c.stack], [0, false, false, 'none', 'shift_jis', []]);
  c.write('3 4 たす');           // an unfinished line is held
  assert.equal(c.write(' 表示\n'), '                 7\n');
  assert.equal(c.feed('破棄'), '');
  // As new again: the next line starts from an empty stack.
  assert.equal(c.feed('たす'), 'スタックが空です\n'.normalize());
  assert.equal(c.stopped, true);
  c.reset();
  assert.equal(c.stopped, false);
  // A lone CR waits for the LF that may follow it.
  c.write('5\r');
  assert.equal(c.write('\n表示\n'), '                 5\n');
  c.free();
  assert.throws(() => c.depth, /freed/);
});

test('explain gives the pieces, and the stack after each', () => {
  const pieces = teku.explain('3と4をたす{メモ}面積');
  assert.deepEqual(pieces.map((p) => [p.kind, p.text]), [['number', '3'], ['skipped', 'と'], ['number', '4'],
    ['skipped', 'を'], ['word', 'たす'], ['comment', '{メモ}'], ['skipped', '面'], ['word', '積']]);
  assert.deepEqual(pieces.map((p) => p.stack.map((v) => v.trim())),
    [['3'], ['3'], ['3', '4'], ['3', '4'], ['7'], ['7'], ['7'], []]);
  assert.equal(pieces[7].report, teku.Report.EMPTY_STACK);
  assert.equal(pieces[0].value, '3');
  const limited = teku.explain('2147483647複写組合せ 5', { stepLimit: 1000 });
  assert.equal(limited.find((p) => p.text === '組合せ').report, teku.Report.LIMIT);
  assert.equal(limited.at(-1).evaluated, false);
});

test('hints give the kind, the place and the message, as the program says them', () => {
  const text = '3と4をプラス';
  const hints = teku.hints(text);
  assert.deepEqual(hints.map((h) => [h.kind, h.text, h.begin, h.end]),
    [['unknown-word', 'プラス', 4, 7], ['left-values', '', 7, 7]]);
  assert.equal(hints[0].message, '「プラス」は読み飛ばしました。足し算は「たす」と書きます');
  assert.match(hints[1].message, /^スタックに値が 2 個残っています: \[3 4\]/);
  for (const meant of ['プラスチック', 'マイナスイオン', '三日月', '3と4をたす']) assert.deepEqual(teku.hints(meant), [], meant);
  assert.deepEqual(teku.hints('三たす四').map((h) => [h.kind, h.text]),
    [['kanji-numeral', '三'], ['report', 'たす'], ['kanji-numeral', '四']]);
  // Bytes: byte offsets, and the message in UTF-8 all the same.
  const sjis = new Uint8Array([0x33, 0x82, 0xC6, 0x34, 0x82, 0xF0, 0x83, 0x76, 0x83, 0x89, 0x83, 0x58]);
  const fromBytes = teku.hints(sjis);
  assert.deepEqual(fromBytes.map((h) => [h.begin, h.end]), [[6, 12], [12, 12]]);
  assert.equal(fromBytes[0].message, hints[0].message);
  assert.equal(teku.hints('3+4', { encoding: 'shift_jis' })[0].kind, 'sign');
  assert.deepEqual(teku.hints('10と5の組合せ 3').map((h) => h.kind), ['left-values']);
  assert.deepEqual(teku.hints('10と5の組合せ 3', { stepLimit: 2 }), []);
  assert.throws(() => teku.hints('1', { stepLimit: NaN }), RangeError);
  assert.throws(() => teku.hints(3), TypeError);
});

test('the page\'s word list is teku\'s words, each read as one word', async () => {
  const { readFileSync: read } = await import('node:fs');
  const vm = await import('node:vm');
  const context = {};
  vm.runInNewContext(read(path.join(site, 'words.js'), 'utf8').replace('globalThis.', 'this.'), context);
  const spellings = new Set();
  const operations = new Set();
  for (const [ja, en, groups] of context.tekuWords) {
    assert.ok(ja && en);
    for (const group of groups)
      for (const word of group) {
        const pieces = teku.explain(word);
        assert.deepEqual(pieces.map((p) => [p.kind, p.text]), [['word', word]], word);
        assert.ok(!spellings.has(word), `${word} is listed twice`);
        spellings.add(word);
        assert.ok(Number.isInteger(pieces[0].operation) && pieces[0].operation > 0, word);
        operations.add(pieces[0].operation);
      }
  }
  // ２乗 is in the word table too, but a digit begins it, so it is read as
  // the number 2 and the word 乗: the list leaves it out (平方 and 二乗 are
  // its operation's words in the list).
  assert.deepEqual(teku.explain('２乗').map((p) => p.kind), ['number', 'word']);
  assert.equal(spellings.size, 82);
  // Every operation has a word in the list: the ids run from 1 without a gap.
  const highest = Math.max(...operations);
  const missing = [];
  for (let op = 1; op <= highest; ++op) if (!operations.has(op)) missing.push(op);
  assert.deepEqual(missing, [], `operations missing from the list: ${missing}`);
  assert.equal(operations.size, 56);
});
