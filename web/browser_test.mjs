// The page in a real browser: Debian's chromium, headless, driven by
// puppeteer-core. Serves the site on 127.0.0.1, types sentences, presses
// Enter, reads the output and the stack, checks completion and reset, opens
// the page from a file too, and keeps a screenshot.
//
//   node web/browser_test.mjs SITE_DIR OUT_DIR
import http from 'node:http';
import { readFile } from 'node:fs/promises';
import path from 'node:path';
import assert from 'node:assert/strict';
import puppeteer from 'puppeteer-core';

const [site, out] = process.argv.slice(2).map((p) => path.resolve(p));
const types = { '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.mjs': 'text/javascript',
  '.css': 'text/css', '.wasm': 'application/wasm', '.json': 'application/json' };

const server = http.createServer(async (req, res) => {
  const name = decodeURIComponent(new URL(req.url, 'http://127.0.0.1').pathname);
  const file = path.join(site, name === '/' ? 'index.html' : name);
  if (!file.startsWith(site + path.sep) && file !== site) return res.writeHead(403).end();
  try {
    const body = await readFile(file);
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

const outputLines = (page) => page.$$eval('#teku-output .out', (spans) => spans.map((s) => s.textContent).join(''));
const stackItems = (page) => page.$$eval('#teku-stack li:not(.empty)', (items) => items.map((i) => i.textContent));

async function open(target, language) {
  const page = await browser.newPage();
  await page.setExtraHTTPHeaders({ 'accept-language': language });
  await page.evaluateOnNewDocument((lang) => {
    Object.defineProperty(navigator, 'language', { get: () => lang });
  }, language);
  const start = Date.now();
  await page.goto(target);
  await page.waitForSelector('body[data-ready="true"]', { timeout: 30000 });
  return { page, ready: Date.now() - start };
}

async function typeLine(page, text) {
  await page.focus('#teku-input');
  await page.keyboard.sendCharacter(text);
  await page.keyboard.press('Enter');
}

try {
  await check('a line evaluates, the stack shows beside it', async () => {
    const { page, ready } = await open(url, 'ja');
    const start = Date.now();
    await typeLine(page, '3と4をたす 表示');
    await page.waitForFunction(() => document.querySelector('#teku-output .out'));
    console.log(`# load to ready ${ready} ms, first answer ${ready + Date.now() - start} ms`);
    assert.equal(await outputLines(page), '                 7\n');
    assert.deepEqual(await stackItems(page), ['                 7']);
    await typeLine(page, '2 かける 5');
    assert.deepEqual(await stackItems(page), ['                14', '                 5']);
    assert.equal(await page.$eval('#teku-input', (i) => i.value), '');
    assert.equal(await page.$eval('label[for="teku-input"]', (l) => l.textContent), '文');
    await page.close();
  });

  await check('a report stops evaluation until reset', async () => {
    const { page } = await open(url, 'ja');
    await typeLine(page, 'たす');
    assert.equal(await outputLines(page), 'スタックが空です\n');
    assert.match(await page.$eval('#teku-status', (s) => s.textContent), /評価を止めました/);
    await typeLine(page, '5 表示');
    assert.equal(await outputLines(page), 'スタックが空です\n');
    await page.click('#teku-reset');
    assert.equal(await page.$eval('#teku-status', (s) => s.textContent), '');
    await typeLine(page, '5 表示');
    assert.equal(await outputLines(page), '                 5\n');
    await page.close();
  });

  await check('Tab completes the words as the terminal does', async () => {
    const { page } = await open(url, 'ja');
    await page.focus('#teku-input');
    await page.keyboard.sendCharacter('5の階');
    await page.waitForFunction(() => !document.querySelector('#teku-completions').hidden);
    assert.deepEqual(await page.$$eval('#teku-completions li', (l) => l.map((x) => x.textContent)), ['階乗']);
    await page.keyboard.press('Tab');
    assert.equal(await page.$eval('#teku-input', (i) => i.value), '5の階乗');
    await page.keyboard.press('Enter');
    assert.deepEqual(await stackItems(page), ['               120']);
    await page.close();
  });

  await check('English labels for an English browser, readable at 200%', async () => {
    const { page } = await open(url, 'en-US');
    assert.equal(await page.$eval('#teku-reset', (b) => b.textContent), 'Reset');
    await page.setViewport({ width: 640, height: 800, deviceScaleFactor: 2 });
    await page.evaluate(() => { document.body.style.zoom = '2'; });
    const overflow = await page.evaluate(() => document.documentElement.scrollWidth - document.documentElement.clientWidth);
    assert.ok(overflow <= 0, `the page is ${overflow} px wider than the window at 200%`);
    await page.close();
  });

  await check('the page works opened from a file', async () => {
    const { page } = await open('file://' + path.resolve(site, 'index.html'), 'ja');
    await typeLine(page, '2の平方根 表示');
    assert.equal(await outputLines(page), '     1.41421356237\n');
    await page.close();
  });

  await check('screenshot', async () => {
    const { page } = await open(url, 'ja');
    await page.setViewport({ width: 1000, height: 640 });
    for (const line of ['3と4をたす 表示', '100円のりんごを3個 かける 表示', '2の平方根', '1と3でわる 全表示'])
      await typeLine(page, line);
    await page.focus('#teku-input');
    await page.keyboard.sendCharacter('た');
    await page.waitForFunction(() => !document.querySelector('#teku-completions').hidden);
    await page.screenshot({ path: path.join(out, 'page.png') });
    await page.close();
  });
} finally {
  await browser.close();
  server.close();
}
console.log(failures === 0 ? 'browser test: all passed' : `browser test: ${failures} failed`);
process.exit(failures === 0 ? 0 : 1);
