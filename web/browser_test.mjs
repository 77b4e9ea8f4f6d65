// The page in a real browser: Debian's chromium, headless, driven by
// puppeteer-core. Serves the site on 127.0.0.1, types and pastes sentences,
// reads the output and the stack, and checks the worker (the page answers
// while a long line runs; Stop ends it), drawing in proportion to what
// changed, history, completion, the word list, the explanation view, the
// page offline after one visit, opened from a file, on a touch screen and
// without JavaScript; keeps screenshots at 1280×800 and 390×844.
//
//   node web/browser_test.mjs SITE_DIR OUT_DIR
import http from 'node:http';
import { copyFile, mkdtemp, readFile, rm, writeFile } from 'node:fs/promises';
import os from 'node:os';
import path from 'node:path';
import assert from 'node:assert/strict';
import puppeteer from 'puppeteer-core';

const [site, out] = process.argv.slice(2).map((p) => path.resolve(p));
const npmPackage = path.resolve(site, '../npm');
const types = { '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.mjs': 'text/javascript',
  '.css': 'text/css', '.wasm': 'application/wasm', '.json': 'application/json', '.svg': 'image/svg+xml',
  '.webmanifest': 'application/manifest+json' };

let served = 0;
const servedNames = [];
// The site at /, and a folder of the test's own at /bundle/.
let bundleDir = null;
const server = http.createServer(async (req, res) => {
  const name = decodeURIComponent(new URL(req.url, 'http://127.0.0.1').pathname);
  const bundled = name.startsWith('/bundle/') && bundleDir !== null;
  const root = bundled ? bundleDir : site;
  const file = path.join(root, bundled ? name.slice('/bundle'.length) : name === '/' ? 'index.html' : name);
  if (!file.startsWith(root + path.sep) && file !== root) return res.writeHead(403).end();
  try {
    const body = await readFile(file);
    // The browser asks for the service worker's script itself, to update it.
    if (name !== '/sw.js') {
      ++served;
      servedNames.push(name);
    }
    res.writeHead(200, { 'content-type': types[path.extname(file)] || 'application/octet-stream' }).end(body);
  } catch {
    res.writeHead(404).end();
  }
});
await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
const url = `http://127.0.0.1:${server.address().port}/`;

const browser = await puppeteer.launch({
  executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
  headless: true,
  args: ['--no-sandbox', '--disable-gpu', '--lang=ja-JP'],
});
let failures = 0;
async function check(name, f) {
  try {
    await f();
    console.log(`ok - ${name}`);
  } catch (e) {
    ++failures;
    console.log(`not ok - ${name}\n${e.stack}`);
  }
}

const outputText = (page) => page.$$eval('#teku-output .out, #teku-output .report', (n) => n.map((x) => x.textContent).join(''));
const stackItems = (page) => page.$$eval('#teku-stack li:not(.empty)', (items) => items.map((i) => i.textContent));
const idle = (page) => page.waitForFunction(() => document.body.dataset.busy !== 'true', { timeout: 120000 });

async function open(target, language = 'ja', { context } = {}) {
  const page = await (context || browser).newPage();
  page.violations = [];
  page.on('console', (m) => {
    if (/Content Security Policy/i.test(m.text())) page.violations.push(m.text());
  });
  await page.setExtraHTTPHeaders({ 'accept-language': language });
  await page.evaluateOnNewDocument((lang) => {
    Object.defineProperty(navigator, 'language', { get: () => lang });
  }, language);
  await page.goto(target);
  await page.waitForSelector('body[data-ready="true"]', { timeout: 30000 });
  return page;
}

async function typeLine(page, text) {
  await page.focus('#teku-input');
  await page.keyboard.sendCharacter(text);
  await page.keyboard.press('Enter');
  await idle(page);
  await page.evaluate(() => new Promise(requestAnimationFrame));
}

// A paste into the input, as the browser delivers one.
function paste(page, text) {
  return page.evaluate((t) => {
    const data = new DataTransfer();
    data.setData('text/plain', t);
    const input = document.getElementById('teku-input');
    input.focus();
    input.dispatchEvent(new ClipboardEvent('paste', { clipboardData: data, bubbles: true, cancelable: true }));
  }, text);
}

try {
  await check('a line evaluates, the stack shows beside it, no policy is broken', async () => {
    const page = await open(url);
    await typeLine(page, '3と4をたす 表示');
    assert.equal(await outputText(page), '                 7\n');
    assert.deepEqual(await stackItems(page), ['                 7']);
    await typeLine(page, '2 かける 5');
    assert.deepEqual(await stackItems(page), ['                14', '                 5']);
    assert.equal(await page.$eval('#teku-input', (i) => i.value), '');
    assert.equal(await page.$eval('label[for="teku-input"]', (l) => l.textContent), '文');
    assert.deepEqual(page.violations, []);
    await page.close();
  });

  await check('a report looks like one, and stops evaluation until reset', async () => {
    const page = await open(url);
    await typeLine(page, 'たす');
    const report = await page.$eval('#teku-output .report', (r) => ({
      text: r.textContent, role: r.getAttribute('role'), border: getComputedStyle(r).borderLeftWidth,
      weight: getComputedStyle(r).fontWeight,
    }));
    assert.match(report.text, /^⚠ 報告: スタックが空です\n$/);
    assert.equal(report.role, 'alert');
    assert.equal(report.border, '4px');
    assert.equal(report.weight, '700');
    assert.match(await page.$eval('#teku-status', (s) => s.textContent), /評価を止めました/);
    await typeLine(page, '5 表示');
    assert.equal(await page.$$eval('#teku-output .out', (n) => n.length), 0);
    await page.click('#teku-reset');
    await typeLine(page, '5 表示');
    assert.equal(await outputText(page), '                 5\n');
    await page.close();
  });

  await check('the page answers within 100 ms while a long line runs, and Stop ends it', async () => {
    const page = await open(url);
    await typeLine(page, '1 2 たす');
    await page.focus('#teku-input');
    await page.keyboard.sendCharacter('2147483647複写組合せ');
    await page.keyboard.press('Enter');
    await page.waitForFunction(() => document.body.dataset.busy === 'true');
    await new Promise((r) => setTimeout(r, 300));
    // A key typed now is in the input at once, and the page's own tasks
    // wait for no evaluation.
    const answers = [];
    for (const ch of ['3', '4', '5']) {
      const start = Date.now();
      await page.keyboard.sendCharacter(ch);
      await page.waitForFunction((c) => document.getElementById('teku-input').value.endsWith(c), {}, ch);
      answers.push(Date.now() - start);
    }
    const delay = await page.evaluate(() => new Promise((resolve) => {
      const start = performance.now();
      setTimeout(() => resolve(performance.now() - start), 0);
    }));
    console.log(`# while 2147483647複写組合せ runs: keys answered in ${answers.join(', ')} ms, a task waits ${delay.toFixed(1)} ms`);
    assert.ok(Math.max(...answers) < 100 && delay < 100, `${answers} ${delay}`);
    assert.equal(await page.$eval('#teku-input', (i) => i.value), '345');
    assert.equal(await page.$eval('#teku-stop', (b) => b.disabled), false);
    await page.click('#teku-stop');
    await idle(page);
    assert.match(await outputText(page), /計算の上限に達しました\n$/);
    assert.equal(await page.$eval('#teku-stop', (b) => b.disabled), true);
    // The stack is the one before the stopped line.
    assert.deepEqual(await stackItems(page), ['                 3']);
    await page.click('#teku-reset');
    await page.$eval('#teku-input', (i) => { i.value = ''; });
    await typeLine(page, '6 表示');
    assert.equal(await outputText(page), '                 6\n');
    await page.close();
  });

  await check('a pasted block is evaluated line by line', async () => {
    const page = await open(url);
    await paste(page, '1\n2\r\nたす 表示\n3');
    await idle(page);
    await page.evaluate(() => new Promise(requestAnimationFrame));
    assert.deepEqual(await page.$$eval('#teku-output .echo', (n) => n.map((x) => x.textContent)), ['1', '2', 'たす 表示']);
    assert.equal(await outputText(page), '                 3\n');
    assert.equal(await page.$eval('#teku-input', (i) => i.value), '3');
    await page.close();
  });

  await check('drawing costs in proportion to what changed', async () => {
    const page = await open(url);
    const run = async (n) => {
      await page.click('#teku-reset');
      const text = Array.from({ length: n }, (_, i) => `${i + 1} 表示`).join('\n') + '\n';
      const start = Date.now();
      await paste(page, text);
      await page.waitForFunction((k) => document.querySelectorAll('#teku-stack li:not(.empty)').length === k &&
        document.querySelectorAll('#teku-output .entry').length === k && document.body.dataset.busy !== 'true',
      { timeout: 120000, polling: 50 }, n);
      return Date.now() - start;
    };
    // The median of three runs each, after one to warm up.
    const median = async (n) => {
      const times = [await run(n), await run(n), await run(n)].sort((a, b) => a - b);
      return times[1];
    };
    await run(1000);
    const small = await median(1000);
    const large = await median(10000);
    console.log(`# 1,000 lines drawn in ${small} ms, 10,000 in ${large} ms: ${(large / small).toFixed(1)}×`);
    assert.ok(large <= 12 * small, `${large} ms against ${small} ms`);
    await page.close();
  });

  await check('↑ and ↓ recall earlier lines, across visits', async () => {
    const context = await browser.createBrowserContext();
    let page = await open(url, 'ja', { context });
    await typeLine(page, '11 表示');
    await typeLine(page, '22 表示');
    await page.keyboard.sendCharacter('下書き');
    await page.keyboard.press('ArrowUp');
    assert.equal(await page.$eval('#teku-input', (i) => i.value), '22 表示');
    await page.keyboard.press('ArrowUp');
    assert.equal(await page.$eval('#teku-input', (i) => i.value), '11 表示');
    await page.keyboard.press('ArrowDown');
    await page.keyboard.press('ArrowDown');
    assert.equal(await page.$eval('#teku-input', (i) => i.value), '下書き');
    await page.close();
    page = await open(url, 'ja', { context });
    await page.focus('#teku-input');
    await page.keyboard.press('ArrowUp');
    assert.equal(await page.$eval('#teku-input', (i) => i.value), '22 表示');
    await page.close();
    await context.close();
  });

  await check('Tab completes the words as the terminal does; a tapped word is inserted', async () => {
    const page = await open(url);
    await page.focus('#teku-input');
    await page.keyboard.sendCharacter('5の階');
    await page.waitForFunction(() => !document.querySelector('#teku-completions').hidden);
    assert.deepEqual(await page.$$eval('#teku-completions li', (l) => l.map((x) => x.textContent)), ['階乗']);
    await page.keyboard.press('Tab');
    assert.equal(await page.$eval('#teku-input', (i) => i.value), '5の階乗');
    await page.keyboard.press('Enter');
    await idle(page);
    await page.evaluate(() => new Promise(requestAnimationFrame));
    assert.deepEqual(await stackItems(page), ['               120']);
    assert.equal(await page.$$eval('#teku-words button.word', (b) => b.length), 82);
    await page.$eval('#teku-words details', (d) => { d.open = true; });
    await page.click('#teku-words button.word');
    assert.equal(await page.$eval('#teku-input', (i) => i.value), 'たす');
    await page.close();
  });

  await check('the explanation view marks the pieces and the stack after each', async () => {
    const page = await open(url);
    await page.focus('#teku-input');
    await page.keyboard.sendCharacter('3と4をたす面積');
    await page.waitForFunction(() => document.querySelectorAll('#teku-explain .row').length > 0);
    const rows = await page.$$eval('#teku-explain .row', (r) => r.map((x) => x.textContent));
    assert.deepEqual(rows, ['3数その後のスタック: [3]', 'と読み飛ばし', '4数その後のスタック: [3 4]', 'を読み飛ばし',
      'たす語その後のスタック: [7]', '面読み飛ばし', '積語⚠ スタックが空ですその後のスタック: []']);
    assert.deepEqual(await page.$$eval('#teku-explain .sentence .piece', (p) => p.map((x) => x.className)),
      ['piece number', 'piece skipped', 'piece number', 'piece skipped', 'piece word', 'piece skipped', 'piece word']);
    // The hints under the pieces: 積 read inside 面積, and the report it made.
    assert.deepEqual(await page.$$eval('#teku-explain .hint-line', (h) => h.map((x) => x.textContent)), [
      'ヒント: 「面積」の「積」を掛け算の語として読みました。語でない言葉は {…} に入れると読み飛ばします',
      'ヒント: 「積」は値を 2 個使いますが、スタックには 1 個しかありませんでした: [7]']);
    await page.close();
  });

  await check('the page works offline after one visit', async () => {
    const context = await browser.createBrowserContext();
    let page = await open(url, 'ja', { context });
    await page.evaluate(async () => {
      await navigator.serviceWorker.ready;
      if (!navigator.serviceWorker.controller)
        await new Promise((resolve) => navigator.serviceWorker.addEventListener('controllerchange', resolve));
    });
    await page.close();
    const before = served;
    page = await context.newPage();
    await page.setOfflineMode(true);
    await page.goto(url);
    await page.waitForSelector('body[data-ready="true"]', { timeout: 30000 });
    await typeLine(page, '2の平方根 表示');
    assert.equal(await outputText(page), '     1.41421356237\n');
    assert.equal(served, before, `fetched from the server: ${servedNames.slice(before)}`);
    assert.equal(await page.evaluate(() => document.querySelector('link[rel="manifest"]').href.endsWith('manifest.webmanifest')), true);
    await page.close();
    await context.close();
  });

  await check('the page works opened from a file', async () => {
    const page = await open('file://' + path.resolve(site, 'index.html'));
    await typeLine(page, '2の平方根 表示');
    assert.equal(await outputText(page), '     1.41421356237\n');
    await page.close();
  });

  await check('no Tab hint on a touch screen; without JavaScript the page says what it is', async () => {
    let page = await browser.newPage();
    await page.emulate({ viewport: { width: 390, height: 844, isMobile: true, hasTouch: true, deviceScaleFactor: 1 },
      userAgent: 'Mozilla/5.0 (Linux; Android 14) Mobile' });
    await page.goto(url);
    await page.waitForSelector('body[data-ready="true"]');
    assert.doesNotMatch(await page.$eval('#teku-hint', (h) => h.textContent), /Tab/);
    await page.close();
    page = await browser.newPage();
    await page.setJavaScriptEnabled(false);
    await page.goto(url);
    const text = await page.evaluate(() => document.body.innerText);
    assert.match(text, /JavaScript/);
    assert.match(text, /3と4をたす/);
    await page.close();
  });

  await check('English labels for an English browser, readable at 200%', async () => {
    const page = await open(url, 'en-US');
    assert.equal(await page.$eval('#teku-reset', (b) => b.textContent), 'Reset');
    assert.equal(await page.$eval('#teku-stop', (b) => b.textContent), 'Stop');
    await page.setViewport({ width: 640, height: 800, deviceScaleFactor: 2 });
    await page.evaluate(() => { document.body.style.zoom = '2'; });
    const overflow = await page.evaluate(() => document.documentElement.scrollWidth - document.documentElement.clientWidth);
    assert.ok(overflow <= 0, `the page is ${overflow} px wider than the window at 200%`);
    await page.close();
  });

  await check('the npm package bundled by esbuild runs in a page', async () => {
    const { build } = await import('esbuild');
    bundleDir = await mkdtemp(path.join(os.tmpdir(), 'teku-bundle-'));
    try {
      await writeFile(path.join(bundleDir, 'entry.mjs'), `import { evaluate, Conversation } from ${JSON.stringify(
        path.join(npmPackage, 'teku.mjs'))};\nconst c = new Conversation();\nc.feed('1と3でわる');\n` +
        "document.body.dataset.result = evaluate('3と4をたす') + c.stack[0].text;\n");
      await build({ entryPoints: [path.join(bundleDir, 'entry.mjs')], bundle: true, format: 'esm', platform: 'browser',
        outfile: path.join(bundleDir, 'entry.js'), logLevel: 'error' });
      await copyFile(path.join(npmPackage, 'teku-wasm.wasm'), path.join(bundleDir, 'teku-wasm.wasm'));
      await writeFile(path.join(bundleDir, 'index.html'), '<!DOCTYPE html><script type="module" src="entry.js"></script>');
      const page = await browser.newPage();
      const errors = [];
      page.on('pageerror', (e) => errors.push(e.message));
      await page.goto(url + 'bundle/index.html');
      await page.waitForFunction(() => document.body && document.body.dataset.result, { timeout: 30000 })
        .catch(() => assert.fail(`no result: ${errors}`));
      assert.equal(await page.evaluate(() => document.body.dataset.result), '                 7\n0.33333333333');
      await page.close();
    } finally {
      await rm(bundleDir, { recursive: true, force: true });
      bundleDir = null;
    }
  });

  await check('screenshots', async () => {
    for (const [width, height, scheme] of [[1280, 800, 'light'], [390, 844, 'light'], [390, 844, 'dark']]) {
      const page = await browser.newPage();
      // Japanese labels, and English ones for the dark form.
      await page.evaluateOnNewDocument((lang) => {
        Object.defineProperty(navigator, 'language', { get: () => lang });
      }, scheme === 'dark' ? 'en-US' : 'ja');
      await page.setViewport({ width, height, isMobile: width < 600, hasTouch: width < 600 });
      await page.emulateMediaFeatures([{ name: 'prefers-color-scheme', value: scheme }]);
      await page.goto(url);
      await page.waitForSelector('body[data-ready="true"]', { timeout: 30000 });
      for (const line of ['3と4をたす 表示', '100円のりんごを3個 かける 表示', '2の平方根', 'たす たす たす'])
        await typeLine(page, line);
      await page.focus('#teku-input');
      // A sentence with a hint, shown under its pieces.
      await page.keyboard.sendCharacter('3と4をプラス');
      await page.waitForFunction(() => document.querySelectorAll('#teku-explain .hint-line').length > 0);
      const file = path.join(out, `page-${width}x${height}${scheme === 'dark' ? '-dark' : ''}.png`);
      await page.screenshot({ path: file, fullPage: width < 600 });
      console.log(`# screenshot ${file}`);
      await page.close();
    }
  });
} finally {
  await browser.close();
  server.close();
}
console.log(failures === 0 ? 'browser test: all passed' : `browser test: ${failures} failed`);
process.exit(failures === 0 ? 0 : 1);
