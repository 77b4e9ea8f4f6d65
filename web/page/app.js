// The page: one input line evaluated as the conversation mode evaluates
// what is typed at a terminal, the output below it, the stack beside it, and
// word completion as the terminal's Tab gives it.
(function () {
  'use strict';
  const english = !/^ja\b/i.test(navigator.language || 'ja');
  const say = {
    stopped: english
      ? 'Evaluation has stopped: the lines that follow are read but not evaluated. Reset starts again.'
      : '評価を止めました。以降の行は評価されません。「リセット」で最初からやり直せます。',
    ended: english
      ? 'The conversation has ended. Reset starts a new one.'
      : '会話を終えました。「リセット」で新しく始めます。',
    loading: english ? 'Loading…' : '読み込み中…',
    failed: english ? 'teku could not be loaded: ' : 'teku を読み込めませんでした: ',
    empty: english ? '(empty)' : '（空）',
  };

  document.documentElement.lang = english ? 'en' : 'ja';
  for (const el of document.querySelectorAll('[data-ja]')) el.textContent = english ? el.dataset.en : el.dataset.ja;
  for (const el of document.querySelectorAll('[data-ja-label]'))
    el.setAttribute('aria-label', english ? el.dataset.enLabel : el.dataset.jaLabel);

  const input = document.getElementById('teku-input');
  const output = document.getElementById('teku-output');
  const stackList = document.getElementById('teku-stack');
  const reset = document.getElementById('teku-reset');
  const status = document.getElementById('teku-status');
  const form = document.getElementById('teku-form');
  const list = document.getElementById('teku-completions');

  let teku = null;
  let conversation = null;
  let completion = { tail: 0, words: [], selected: -1 };

  status.textContent = say.loading;
  input.disabled = true;

  function append(text, className) {
    if (text === '') return;
    const span = document.createElement('span');
    span.className = className;
    span.textContent = text.endsWith('\n') ? text : text + '\n';
    output.appendChild(span);
    output.scrollTop = output.scrollHeight;
  }

  function showStack() {
    stackList.textContent = '';
    const values = conversation.stack;
    if (values.length === 0) {
      const li = document.createElement('li');
      li.className = 'empty';
      li.textContent = say.empty;
      stackList.appendChild(li);
      return;
    }
    for (const v of values) {
      const li = document.createElement('li');
      li.textContent = v.display;
      li.title = v.number.toString();
      stackList.appendChild(li);
    }
  }

  function showStatus() {
    status.textContent = conversation.ended ? say.ended : conversation.stopped ? say.stopped : '';
  }

  function evaluateLine(line) {
    append(line, 'echo');
    append(conversation.feed(line), 'out');
    showStack();
    showStatus();
  }

  // ---- completion
  function closeCompletion() {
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
    if (!teku) return;
    const before = input.value.slice(0, input.selectionStart);
    const c = teku.complete(before);
    if (c.words.length === 0) return closeCompletion();
    completion = { tail: c.tail, words: c.words, selected: -1 };
    renderCompletion();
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
  }

  // The longest beginning the words share, in whole characters.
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

  input.addEventListener('input', updateCompletion);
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
    }
  });

  form.addEventListener('submit', (e) => {
    e.preventDefault();
    if (!conversation) return;
    closeCompletion();
    const line = input.value;
    input.value = '';
    evaluateLine(line);
    input.focus();
  });

  reset.addEventListener('click', () => {
    if (!conversation) return;
    conversation.reset();
    output.textContent = '';
    closeCompletion();
    showStack();
    showStatus();
    input.focus();
  });

  globalThis.tekuReady.then(
    (api) => {
      teku = api;
      conversation = new teku.Conversation();
      input.disabled = false;
      status.textContent = '';
      showStack();
      input.focus();
      document.body.dataset.ready = 'true';
    },
    (error) => {
      status.textContent = say.failed + error;
    });
})();
