// The golden cases of the native program (tests/golden/*.cases), run through
// the wasm module: the first argument through helpText (in the locale's
// language), or evaluate when it is no help option,
// standard input through a conversation's write and finish, the locale
// variables giving the output encoding. Each case is a test of its own,
// named after its file and its name.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import path from 'node:path';
import { pathToFileURL } from 'node:url';
import { encodingOf, languageOf, loadCases, programOnly } from '../golden_cases.mjs';

const here = path.dirname(new URL(import.meta.url).pathname);
const site = process.env.TEKU_SITE || path.resolve(here, '../../build-web/site');
const teku = await import(pathToFileURL(path.join(site, 'teku.mjs')).href);


const bytesOf = (out) => (typeof out === 'string' ? Buffer.from(out, 'utf8') : Buffer.from(out));

const cases = loadCases();
test('the case files are found and read', () => assert.ok(cases.length > 100, `${cases.length} cases`));
for (const c of cases) {
  test(`${c.file}: ${c.name}`, { skip: programOnly(c) ? 'an option of the program alone' : false }, () => {
    assert.equal(c.unknown, undefined);
    const encoding = encodingOf(c.env);
    let got;
    if (c.args.length > 0) {
      // The operating system ends an argument at its first NUL.
      const arg = c.args[0];
      const nul = arg.indexOf(0);
      const text = nul < 0 ? arg : arg.subarray(0, nul);
      const help = teku.helpText(text, { encoding, language: languageOf(c.env), raw: true });
      got = bytesOf(help.length > 0 ? help : teku.evaluate(text, { encoding, raw: true }));
    } else {
      const conversation = new teku.Conversation({ encoding });
      got = Buffer.concat([bytesOf(conversation.write(c.input, { raw: true })), bytesOf(conversation.finish({ raw: true }))]);
      conversation.free();
    }
    assert.equal(got.toString('latin1'), c.expected.toString('latin1'));
  });
}
