// The page: an input line evaluated as the conversation mode evaluates what
// is typed at a terminal, in a worker (teku-worker.js), so that the page
// answers whatever runs; the output below, the stack beside it, drawn by
// what changed; word completion as the terminal's Tab gives it, history on
// ↑/↓, the word list and the explanation of the sentence being typed.
(function () {
  'use strict';
  const english = !/^ja\b/i.test(navigator.language || 'ja');
  const touch = matchMedia('(pointer: coarse)').matches;
  const say = {
    stopped: english
      ? 'Evaluation has stopped: the lines that follow are read but not evaluated. Reset starts again.'
      : '評価を止めました。以降の行は評価されません。「リセット」で最初からやり直せます。',
    ended: english ? 'The conversation has ended. Reset starts a new one.' : '会話を終えました。「リセット」で新しく始めます。',
    running: english ? 'Evaluating… Stop ends it.' : '計算中… 「停止」で止められます。',
    loading: english ? 'Loading…' : '読み込み中…',
    failed: english ? 'teku could not be loaded: ' : 'teku を読み込めませんでした: ',
    empty: english ? '(empty)' : '（空）',
    report: english ? 'Report' : '報告',
    copy: english ? 'Copy' : 'コピー',
    copied: english ? 'Copied' : 'コピーしました',
    hint: touch ? (english ? 'Enter evaluates the line.' : 'Enter で評価します。')
      : (english ? 'Tab completes a word, ↑/↓ recall earlier lines, Enter evaluates the line.'
        : 'Tab で語を補完、↑/↓ で前の行を呼び出し、Enter で評価します。'),
    explainEmpty: english ? 'Type a sentence to see how teku reads it.' : '文を入力すると、teku の読み方をここに示します。',
    kinds: english
      ? { number: 'number', word: 'word', skipped: 'passed over', comment: 'comment', note: 'note', 'end-word': 'end word' }
      : { number: '数', word: '語', skipped: '読み飛ばし', comment: 'コメント', note: '注記', 'end-word': '終わりの語' },
    notEvaluated: english ? 'not evaluated' : '評価されない',
    stackAfter: english ? 'stack after' : 'その後のスタック',
    hintLine: english ? 'Hint: ' : 'ヒント: ',
  };

  document.documentElement.lang = english ? 'en' : 'ja';
  for (const el of document.querySelectorAll('[data-ja]')) el.textContent = english ? el.dataset.en : el.dataset.ja;
  for (const el of document.querySelectorAll('[data-ja-label]'))
    el.setAttribute('aria-label', english ? el.dataset.enLabel : el.dataset.jaLabel);

  const $ = (id) => document.getElementById(id);
  const input = $('teku-input'), output = $('teku-output'), stackList = $('teku-stack'), reset = $('teku-reset'),
    stop = $('teku-stop'), status = $('teku-status'), form = $('teku-form'), list = $('teku-completions'),
    explainView = $('teku-explain'), wordsView = $('teku-words');
  $('teku-hint').textContent = say.hint;
  status.textContent = say.loading;

  // ---- the workers: one evaluates, one completes and explains. Opened
  // from a file, where no worker may start, the page runs their code itself
  // (with a step limit, since nothing could stop a long line there).
  let evaluator = null, helper = null;
  function startWorker(onMessage) {
    const w = new Worker('teku-worker.js');
    w.onmessage = (e) => onMessage(e.data);
    return w;
  }
  function loadScript(src) {
    return new Promise((resolve, reject) => {
      const s = document.createElement('script');
      s.src = src;
      s.onload = resolve;
      s.onerror = () => reject(new Error(src));
      document.head.appendChild(s);
    });
  }
  async function inlineWorkers() {
    await loadScript('teku.js');
    await loadScript('teku-worker.js');
    const teku = await globalThis.tekuReady;
    const make = (onMessage) => {
      const handle = globalThis.tekuServe(teku, (m) => setTimeout(() => onMessage(m), 0), { stepLimit: 100000000 });
      return { postMessage: (m) => handle(m), terminate() {} };
    };
    evaluator = make(onEvaluator);
    helper = make(onHelper);
    ready();
  }

  // ---- the state of the conversation as the page knows it: the lines
  // evaluated since the last reset (to rebuild the conversation if a stop
  // must end the worker), and those sent but not answered yet.
  let journal = [];
  let pending = []; // from pendingAt on: sent, not answered
  let pendingAt = 0;
  let started = false;
  let stopTimer = 0;

  const waiting = () => pending.length - pendingAt;
  function send(lines) {
    if (lines.length === 0) return;
    for (const line of lines) pending.push(line);
    evaluator.postMessage({ type: 'lines', lines });
    showBusy();
  }

  function showBusy() {
    const busy = waiting() > 0;
    stop.disabled = !busy;
    document.body.dataset.busy = busy ? 'true' : 'false';
    if (busy) status.textContent = say.running;
  }

  // ---- drawing: new output entries appended, the stack's changed top
  // redrawn; once a frame at most.
  let queued = [];
  let stackChange = null;
  let frame = 0;
  function draw() {
    frame = 0;
    const fragment = document.createDocumentFragment();
    for (const { line, result } of queued) {
      const entry = document.createElement('div');
      entry.className = 'entry';
      const echo = document.createElement('div');
      echo.className = 'echo';
      echo.textContent = line;
      entry.appendChild(echo);
      if (result.output !== '') {
        const lines = result.output.replace(/\n$/, '').split('\n');
        const reportLine = result.report !== 'none' && result.report !== 'show-all' ? lines.pop() : null;
        if (lines.length > 0) {
          const out = document.createElement('div');
          out.className = 'out';
          out.textContent = lines.join('\n') + '\n';
          entry.appendChild(out);
        }
        if (reportLine !== null) {
          const report = document.createElement('div');
          report.className = 'report';
          report.setAttribute('role', 'alert');
          const mark = document.createElement('span');
          mark.className = 'mark';
          mark.textContent = '⚠ ' + say.report + ': ';
          report.appendChild(mark);
          report.appendChild(document.createTextNode(reportLine + '\n'));
          entry.appendChild(report);
        }
        const copy = document.createElement('button');
        copy.type = 'button';
        copy.className = 'copy small';
        copy.textContent = say.copy;
        copy.dataset.text = result.output;
        entry.appendChild(copy);
      }
      fragment.appendChild(entry);
    }
    queued = [];
    output.appendChild(fragment);
    output.scrollTop = output.scrollHeight;
    if (stackChange) {
      const { keep, push } = stackChange;
      stackChange = null;
      const empty = stackList.querySelector('.empty');
      if (empty) empty.remove();
      while (stackList.children.length > keep) stackList.lastChild.remove();
      const items = document.createDocumentFragment();
      for (const text of push) {
        const li = document.createElement('li');
        li.textContent = text;
        items.appendChild(li);
      }
      stackList.appendChild(items);
      if (stackList.children.length === 0) {
        const li = document.createElement('li');
        li.className = 'empty';
        li.textContent = say.empty;
        stackList.appendChild(li);
      }
    }
  }
  function schedule() {
    if (!frame) frame = requestAnimationFrame(draw);
  }

  function onEvaluator(m) {
    if (m.type === 'ready') return ready();
    if (m.type === 'failed') return (status.textContent = say.failed + m.error);
    if (m.type !== 'progress') return;
    clearTimeout(stopTimer);
    for (const result of m.results) {
      const line = pending[pendingAt++];
      journal.push(line);
      queued.push({ line, result });
    }
    if (pendingAt === pending.length) {
      pending = [];
      pendingAt = 0;
    }
    // Stack changes add up: the lowest kept, the pushes of the last.
    stackChange = stackChange && m.keep > stackChange.keep
      ? { keep: stackChange.keep, push: stackChange.push.slice(0, m.keep - stackChange.keep).concat(m.push) }
      : { keep: m.keep, push: m.push };
    schedule();
    showBusy();
    if (waiting() === 0) status.textContent = m.ended ? say.ended : m.stopped ? say.stopped : '';
  }

  // Stop: the interrupt, which the worker sets between lines at once. A
  // line that runs long holds the worker: then the worker is ended, and a
  // new one rebuilt from the lines evaluated before, with the interrupt
  // set, evaluates the line, which then reports 計算の上限に達しました as
  // the interrupt makes it.
  stop.addEventListener('click', () => {
    if (waiting() === 0) return;
    evaluator.postMessage({ type: 'stop' });
    clearTimeout(stopTimer);
    stopTimer = setTimeout(() => {
      if (waiting() === 0 || !started) return;
      evaluator.terminate();
      evaluator = startWorker(onEvaluator);
      const again = pending.slice(pendingAt);
      pending = [];
      pendingAt = 0;
      evaluator.postMessage({ type: 'restore', journal });
      send(again);
    }, 300);
  });

  reset.addEventListener('click', () => {
    clearTimeout(stopTimer);
    if (waiting() > 0 && started) {
      evaluator.terminate();
      evaluator = startWorker(onEvaluator);
      pending = [];
      pendingAt = 0;
    } else {
      evaluator.postMessage({ type: 'reset' });
    }
    journal = [];
    queued = [];
    stackChange = { keep: 0, push: [] };
    output.textContent = '';
    status.textContent = '';
    closeCompletion();
    schedule();
    showBusy();
    input.focus();
  });

  // ---- copy buttons
  async function copyText(text, button) {
    try {
      await navigator.clipboard.writeText(text);
    } catch {
      const area = document.createElement('textarea');
      area.value = text;
      document.body.appendChild(area);
      area.select();
      document.execCommand('copy');
      area.remove();
    }
    if (button) {
      const label = button.textContent;
      button.textContent = say.copied;
      setTimeout(() => (button.textContent = label), 1200);
    }
  }
  output.addEventListener('click', (e) => {
    const button = e.target.closest('button.copy');
    if (button) copyText(button.dataset.text, button);
  });
  $('teku-copy-all').addEventListener('click', (e) => {
    const text = Array.from(output.querySelectorAll('.out, .report'), (n) => n.lastChild.textContent).join('');
    copyText(text, e.currentTarget);
  });
  $('teku-copy-stack').addEventListener('click', (e) => {
    const text = Array.from(stackList.querySelectorAll('li:not(.empty)'), (li) => li.textContent + '\n').join('');
    copyText(text, e.currentTarget);
  });

  // ---- history, kept in localStorage (the last 500 lines)
  const historyKey = 'teku-history';
  let history = [];
  try {
    history = JSON.parse(localStorage.getItem(historyKey) || '[]').filter((l) => typeof l === 'string');
  } catch {
    history = [];
  }
  let historyAt = history.length;
  let draft = '';
  function remember(lines) {
    for (const line of lines) if (line.trim() !== '' && history.at(-1) !== line) history.push(line);
    if (history.length > 500) history = history.slice(-500);
    historyAt = history.length;
    try {
      localStorage.setItem(historyKey, JSON.stringify(history));
    } catch {
      // storage full or off: this visit keeps it
    }
  }
  function recall(step) {
    if (history.length === 0) return;
    if (historyAt === history.length) draft = input.value;
    historyAt = Math.max(0, Math.min(history.length, historyAt + step));
    input.value = historyAt === history.length ? draft : history[historyAt];
    input.setSelectionRange(input.value.length, input.value.length);
    explainSoon();
  }

  // ---- completion, answered by the helper
  let completion = { tail: 0, words: [], selected: -1 };
  let completionId = 0;
  function closeCompletion() {
    // An answer still on its way is for a text that is gone.
    ++completionId;
    completion = { tail: 0, words: [], selected: -1 };
    list.textContent = '';
    list.hidden = true;
    input.setAttribute('aria-expanded', 'false');
    input.removeAttribute('aria-activedescendant');
  }
  function renderCompletion() {
    list.textContent = '';
    completion.words.forEach((w, i) => {
      const li = document.createElement('li');
      li.id = 'teku-completion-' + i;
      li.setAttribute('role', 'option');
      li.setAttribute('aria-selected', i === completion.selected ? 'true' : 'false');
      li.textContent = w;
      li.addEventListener('mousedown', (e) => {
        e.preventDefault();
        accept(w);
      });
      list.appendChild(li);
    });
    list.hidden = completion.words.length === 0;
    input.setAttribute('aria-expanded', list.hidden ? 'false' : 'true');
    if (completion.selected >= 0) input.setAttribute('aria-activedescendant', 'teku-completion-' + completion.selected);
    else input.removeAttribute('aria-activedescendant');
  }
  function updateCompletion() {
    if (!started) return;
    helper.postMessage({ type: 'complete', id: ++completionId, before: input.value.slice(0, input.selectionStart) });
  }
  function replaceTail(word) {
    const cursor = input.selectionStart;
    const value = input.value;
    input.value = value.slice(0, completion.tail) + word + value.slice(cursor);
    const at = completion.tail + word.length;
    input.setSelectionRange(at, at);
  }
  function accept(word) {
    replaceTail(word);
    closeCompletion();
    input.focus();
    explainSoon();
  }
  function commonBeginning(words) {
    let common = Array.from(words[0]);
    for (const w of words.slice(1)) {
      const chars = Array.from(w);
      let n = 0;
      while (n < common.length && n < chars.length && common[n] === chars[n]) ++n;
      common = common.slice(0, n);
    }
    return common.join('');
  }

  // ---- the explanation of the sentence being typed (or the last line)
  let explainId = 0;
  let explainTimer = 0;
  function explainSoon() {
    clearTimeout(explainTimer);
    explainTimer = setTimeout(() => {
      if (!started) return;
      const text = input.value !== '' ? input.value : journal.at(-1) || '';
      if (text === '') return showExplanation(text, []);
      helper.postMessage({ type: 'explain', id: ++explainId, text });
    }, 120);
  }
  let explainedText = '';
  function showExplanation(text, pieces, hints = []) {
    explainedText = text;
    explainView.textContent = '';
    if (pieces.length === 0) {
      const p = document.createElement('p');
      p.className = 'hint';
      p.textContent = say.explainEmpty;
      explainView.appendChild(p);
      return;
    }
    const sentence = document.createElement('p');
    sentence.className = 'sentence';
    const rows = document.createElement('ol');
    rows.className = 'pieces';
    for (const piece of pieces) {
      const mark = document.createElement('span');
      mark.className = 'piece ' + piece.kind + (piece.evaluated ? '' : ' idle');
      mark.textContent = piece.text;
      mark.title = say.kinds[piece.kind];
      sentence.appendChild(mark);
      if (piece.kind === 'skipped' && piece.text.trim() === '') continue;
      const row = document.createElement('li');
      row.className = 'row ' + piece.kind;
      const what = document.createElement('span');
      what.className = 'what';
      const chip = document.createElement('span');
      chip.className = 'piece ' + piece.kind;
      chip.textContent = piece.text;
      const kind = document.createElement('span');
      kind.className = 'kind';
      kind.textContent = say.kinds[piece.kind] + (piece.evaluated ? '' : '（' + say.notEvaluated + '）');
      what.append(chip, kind);
      row.appendChild(what);
      if (piece.report !== 'none' && piece.report !== 'show-all') {
        const r = document.createElement('span');
        r.className = 'report-inline';
        r.textContent = '⚠ ' + reportText(piece.report);
        row.appendChild(r);
      }
      if (piece.stack && (piece.kind === 'number' || piece.kind === 'word') && piece.evaluated) {
        const s = document.createElement('span');
        s.className = 'after';
        s.textContent = say.stackAfter + ': [' + piece.stack.map((v) => v.trim()).join(' ') + ']';
        row.appendChild(s);
      }
      rows.appendChild(row);
    }
    explainView.append(sentence, rows);
    // The hints under the pieces: what teku passed over that looks meant.
    if (hints.length > 0) {
      const notes = document.createElement('ul');
      notes.className = 'hints';
      for (const message of hints) {
        const note = document.createElement('li');
        note.className = 'hint-line';
        note.textContent = say.hintLine + message;
        notes.appendChild(note);
      }
      explainView.appendChild(notes);
    }
  }
  const reportTexts = {
    'empty-stack': 'スタックが空です', 'malformed-number': '数値表現が正しくありません', 'out-of-range': '数値が範囲外です',
    'out-of-memory': 'メモリが足りません', limit: '計算の上限に達しました',
  };
  const reportText = (r) => reportTexts[r] || r;

  function onHelper(m) {
    if (m.type === 'completed' && m.id === completionId) {
      if (m.words.length === 0) return closeCompletion();
      completion = { tail: m.tail, words: m.words, selected: -1 };
      renderCompletion();
    } else if (m.type === 'explained' && m.id === explainId) {
      showExplanation(input.value !== '' ? input.value : journal.at(-1) || '', m.pieces, m.hints || []);
    }
  }

  // ---- the word list: a tap inserts the word at the cursor
  function showWords() {
    for (const [ja, en, groups] of globalThis.tekuWords || []) {
      const details = document.createElement('details');
      const summary = document.createElement('summary');
      summary.textContent = english ? en : ja;
      details.appendChild(summary);
      const buttons = document.createElement('div');
      buttons.className = 'word-buttons';
      for (const group of groups)
        for (const word of group) {
          const b = document.createElement('button');
          b.type = 'button';
          b.className = 'word';
          b.textContent = word;
          buttons.appendChild(b);
        }
      details.appendChild(buttons);
      wordsView.appendChild(details);
    }
    wordsView.addEventListener('click', (e) => {
      const b = e.target.closest('button.word');
      if (!b) return;
      const at = input.selectionStart ?? input.value.length, end = input.selectionEnd ?? at;
      input.value = input.value.slice(0, at) + b.textContent + input.value.slice(end);
      const cursor = at + b.textContent.length;
      input.focus();
      input.setSelectionRange(cursor, cursor);
      explainSoon();
    });
  }

  // ---- input
  input.addEventListener('input', () => {
    updateCompletion();
    explainSoon();
  });
  input.addEventListener('blur', () => setTimeout(closeCompletion, 0));
  input.addEventListener('keydown', (e) => {
    const open = !list.hidden && completion.words.length > 0;
    if (e.key === 'Tab' && !e.shiftKey && open) {
      e.preventDefault();
      if (completion.words.length === 1) return accept(completion.words[0]);
      const typed = input.value.slice(completion.tail, input.selectionStart);
      const common = commonBeginning(completion.words);
      if (Array.from(common).length > Array.from(typed).length) {
        replaceTail(common);
        updateCompletion();
      } else {
        completion.selected = (completion.selected + 1) % completion.words.length;
        renderCompletion();
      }
    } else if (open && (e.key === 'ArrowDown' || e.key === 'ArrowUp')) {
      e.preventDefault();
      const n = completion.words.length;
      completion.selected = e.key === 'ArrowDown' ? (completion.selected + 1) % n : (completion.selected + n - 1) % n;
      renderCompletion();
    } else if (open && e.key === 'Enter' && completion.selected >= 0) {
      e.preventDefault();
      accept(completion.words[completion.selected]);
    } else if (open && e.key === 'Escape') {
      e.preventDefault();
      closeCompletion();
    } else if (!open && (e.key === 'ArrowUp' || e.key === 'ArrowDown')) {
      e.preventDefault();
      recall(e.key === 'ArrowUp' ? -1 : 1);
    }
  });

  // A pasted block: each of its lines evaluated in turn; a last line
  // without its line end stays in the input.
  input.addEventListener('paste', (e) => {
    const text = e.clipboardData ? e.clipboardData.getData('text/plain') : '';
    if (!started || !/[\r\n]/.test(text)) return;
    e.preventDefault();
    const before = input.value.slice(0, input.selectionStart), after = input.value.slice(input.selectionEnd);
    const lines = (before + text).split(/\r\n|\r|\n/);
    const last = lines.pop();
    input.value = last + after;
    input.setSelectionRange(last.length, last.length);
    closeCompletion();
    remember(lines);
    send(lines);
    explainSoon();
  });

  form.addEventListener('submit', (e) => {
    e.preventDefault();
    if (!started) return;
    closeCompletion();
    const line = input.value;
    input.value = '';
    remember([line]);
    send([line]);
    input.focus();
    explainSoon();
  });

  function ready() {
    if (started) return;
    started = true;
    status.textContent = '';
    stackChange = { keep: 0, push: [] };
    draw();
    showExplanation('', []);
    input.focus();
    document.body.dataset.ready = 'true';
  }

  showWords();
  try {
    evaluator = startWorker(onEvaluator);
    helper = startWorker(onHelper);
    evaluator.onerror = () => {
      if (!started) inlineWorkers().catch((error) => (status.textContent = say.failed + error));
    };
  } catch {
    inlineWorkers().catch((error) => (status.textContent = say.failed + error));
  }
  if ('serviceWorker' in navigator && /^https?:$/.test(location.protocol))
    navigator.serviceWorker.register('sw.js').catch(() => {});
})();
