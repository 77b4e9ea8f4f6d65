// The page's evaluation, away from the page's thread: a conversation fed
// the lines the page sends, in order, and the answers sent back in slices
// of about 30 ms, so that the page draws what changed while a long paste
// goes on and a stop request is heard between lines. The same code answers
// completion and explanation requests (the page keeps a second worker for
// those, so that they answer while a line runs). Opened from a file, where
// a page may start no worker, the page runs this code itself.
//
// Messages in:  { type: 'lines', lines }     lines to evaluate, queued
//               { type: 'stop' }             the interrupt, between lines
//               { type: 'reset' }
//               { type: 'restore', journal } a new conversation given the
//                                            lines evaluated before, the
//                                            interrupt set after them
//               { type: 'complete', id, before }, { type: 'explain', id, text }
// Messages out: { type: 'ready', version }, { type: 'failed', error }
//               { type: 'progress', results, keep, push, depth, stopped,
//                 ended, report, queued }
//               { type: 'completed', id, tail, words }, { type: 'explained', id, pieces, hints }
function tekuServe(teku, post, { stepLimit = 0 } = {}) {
  let conversation = new teku.Conversation({ stepLimit });
  let queue = []; // from queueAt on: still to evaluate
  let queueAt = 0;
  let running = false;
  let shownBits = new Uint8Array(0);

  // Where the stack differs from what the page shows: the values below
  // `keep` are as shown, those from it on are sent as display texts. The
  // bits are compared four bytes at a time; only changed values are read.
  function stackChange() {
    const bits = conversation.stackBits;
    const size = teku.valueSize;
    const a = new Uint32Array(bits.buffer, bits.byteOffset, bits.length >>> 2);
    const b = new Uint32Array(shownBits.buffer, shownBits.byteOffset, shownBits.length >>> 2);
    const n = Math.min(a.length, b.length);
    let i = 0;
    while (i < n && a[i] === b[i]) ++i;
    const keep = Math.floor((i * 4) / size);
    const push = [];
    for (let k = keep; k < bits.length / size; ++k) push.push(teku.valueOfBits(bits, k).display);
    shownBits = bits;
    return { keep, push };
  }

  function progress(results) {
    post({
      type: 'progress', results, ...stackChange(), depth: conversation.depth, stopped: conversation.stopped,
      ended: conversation.ended, report: conversation.report, queued: queue.length - queueAt,
    });
  }

  const channel = typeof MessageChannel === 'function' ? new MessageChannel() : null;
  const yieldNow = () => new Promise((resolve) => {
    if (!channel) return setTimeout(resolve, 0);
    channel.port1.onmessage = () => resolve();
    channel.port2.postMessage(0);
  });

  // One line's answer: its output and whether its last line is a report
  // (what stopped the evaluation, 全表示 apart, which writes values).
  function evaluate(line) {
    const before = conversation.stopped;
    const output = conversation.feed(line);
    const report = !before && conversation.stopped ? conversation.report : 'none';
    return { output, report };
  }

  async function run() {
    if (running) return;
    running = true;
    try {
      while (queueAt < queue.length) {
        const start = Date.now();
        const results = [];
        while (queueAt < queue.length && Date.now() - start < 30) results.push(evaluate(queue[queueAt++]));
        if (queueAt === queue.length) {
          queue = [];
          queueAt = 0;
        }
        progress(results);
        await yieldNow();
      }
    } finally {
      running = false;
    }
  }

  function restart(journal) {
    conversation.free();
    conversation = new teku.Conversation({ stepLimit });
    shownBits = new Uint8Array(0);
    queue = [];
    queueAt = 0;
    for (const line of journal) conversation.feed(line);
  }

  return function handle(message) {
    switch (message.type) {
      case 'lines':
        for (const line of message.lines) queue.push(line);
        run();
        break;
      case 'stop':
        // Only a running evaluation is stopped: a flag left set would stop
        // the next line typed.
        if (running) conversation.interrupt();
        break;
      case 'reset':
        queue = [];
        queueAt = 0;
        conversation.reset();
        progress([]);
        break;
      case 'restore':
        restart(message.journal);
        conversation.interrupt();
        progress([]);
        break;
      case 'complete': {
        const c = teku.complete(message.before);
        post({ type: 'completed', id: message.id, tail: c.tail, words: c.words });
        break;
      }
      case 'explain': {
        let pieces = [];
        let hints = [];
        try {
          pieces = teku.explain(message.text, { stepLimit: 1000000 });
          hints = teku.hints(message.text, { stepLimit: 1000000 }).map((h) => h.message);
        } catch {
          // no room: nothing more to show
        }
        post({ type: 'explained', id: message.id, pieces, hints });
        break;
      }
      default:
        break;
    }
  };
}

if (typeof WorkerGlobalScope !== 'undefined' && self instanceof WorkerGlobalScope) {
  // Messages that come while the module loads wait for it.
  const early = [];
  onmessage = (e) => early.push(e.data);
  importScripts('teku.js');
  globalThis.tekuReady.then(
    (teku) => {
      const handle = tekuServe(teku, (m) => postMessage(m));
      onmessage = (e) => handle(e.data);
      postMessage({ type: 'ready', version: teku.version });
      for (const m of early.splice(0)) handle(m);
    },
    (error) => postMessage({ type: 'failed', error: String(error) }));
}
