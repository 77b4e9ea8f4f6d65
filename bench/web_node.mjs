// The wasm module's evaluation of a workload file in node, in-process:
// prints the median of ROUNDS runs in milliseconds (the result of the first
// run goes to standard error, to show that it computes what the program
// computes).
//
//   node --no-experimental-fetch bench/web_node.mjs SITE FILE [ROUNDS]
import { readFileSync } from 'node:fs';
import path from 'node:path';
import { pathToFileURL } from 'node:url';

const [site, file, rounds = '5'] = process.argv.slice(2);
const teku = await import(pathToFileURL(path.resolve(site, 'teku.mjs')).href);
const input = readFileSync(file);
const times = [];
for (let i = 0; i < Number(rounds); ++i) {
  const c = new teku.Conversation();
  const start = performance.now();
  const out = Buffer.concat([c.write(input, { raw: true }), c.finish({ raw: true })]);
  times.push(performance.now() - start);
  if (i === 0) process.stderr.write(out.toString('utf8').trim() + '\n');
  c.free();
}
times.sort((a, b) => a - b);
console.log(times[Math.floor(times.length / 2)].toFixed(1));
