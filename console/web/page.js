// The page's side of the browser console (joined to the program's script
// as its pre-js): the canvas, the keys, Web Audio, rests that give the page
// back to the browser (the storage is page_storage.js, the touch controls
// page_controls.js). window.tarnwickfell is for players who script and for
// the tests.
Module.twf = (function () {
  const WIDTH = 720;
  const HEIGHT = 400;
  let canvas = null;
  let context = null;
  let wake = null;
  let audio = null;
  let voice = null;
  let recording = null;
  let markReady = null;
  const ready = new Promise((resolve) => { markReady = resolve; });

  function element(id) { return document.getElementById(id); }

  function withString(text, call) {
    const size = lengthBytesUTF8(text) + 1;
    const pointer = _malloc(size);
    stringToUTF8(text, pointer, size);
    try { return call(pointer); } finally { _free(pointer); }
  }

  function wakeUp() {
    if (wake) wake();
  }

  // The screen fills its room: by whole steps where one fills most of it,
  // otherwise by the largest size that fits, in whole device pixels (and
  // drawn nearest-neighbour, so every font pixel is as wide as the device
  // allows: n or n + 1 of its pixels). A portrait touch screen gives the
  // screen the width and at most a little over half the height; the
  // controls have the rest.
  const WHOLE_STEP_SHARE = 0.85;
  const PORTRAIT_SHARE = 0.55;
  function fit() {
    if (!canvas) return;
    const room = element('room');
    const ratio = window.devicePixelRatio || 1;
    const portraitTouch = document.body.classList.contains('touch') && window.innerHeight > window.innerWidth;
    room.style.height = '';
    const width = room.clientWidth * ratio;
    const height = (portraitTouch ? window.innerHeight * PORTRAIT_SHARE : room.clientHeight) * ratio;
    const best = Math.min(width / WIDTH, height / HEIGHT);
    const whole = Math.floor(best);
    const scale = whole >= 1 && whole >= best * WHOLE_STEP_SHARE ? whole : best;
    const shownWidth = Math.max(1, Math.floor(WIDTH * scale));
    const shownHeight = Math.max(1, Math.floor(HEIGHT * scale));
    if (portraitTouch) room.style.height = (shownHeight / ratio) + 'px';
    const roomHeight = portraitTouch ? shownHeight : height;
    canvas.style.width = (shownWidth / ratio) + 'px';
    canvas.style.height = (shownHeight / ratio) + 'px';
    // Centred, on whole device pixels of the page (the room itself may
    // start between two). Layout keeps positions in steps of 1/64 px, so a
    // whole ratio is met in whole CSS pixels.
    const at = room.getBoundingClientRect();
    const step = Number.isInteger(ratio) ? 1 : 1 / ratio;
    const snap = (position) => Math.round(position / step) * step;
    canvas.style.left = (snap(at.left + (width - shownWidth) / 2 / ratio) - at.left) + 'px';
    canvas.style.top = (snap(at.top + (roomHeight - shownHeight) / 2 / ratio) - at.top) + 'px';
    placeCursor();
  }

  // The underline cursor over the canvas, on the device pixels that the
  // scaled picture gives its two scan lines, blinking by an animation the
  // browser runs by itself.
  const CURSOR_LINES = [13, 15];
  let cursorAt = null;
  let cursorBlink = null;
  function placeCursor() {
    const mark = element('cursor');
    if (!mark || !canvas) return;
    if (!cursorAt || cursorAt.row < 0) {
      mark.style.display = 'none';
      return;
    }
    const ratio = window.devicePixelRatio || 1;
    const scale = parseFloat(canvas.style.width) * ratio / WIDTH;
    const edge = (rasterPixel) => Math.ceil(rasterPixel * scale - 0.5);
    const x0 = edge(cursorAt.col * 9), x1 = edge(cursorAt.col * 9 + 9);
    const y0 = edge(cursorAt.row * 16 + CURSOR_LINES[0]), y1 = edge(cursorAt.row * 16 + CURSOR_LINES[1]);
    mark.style.left = (parseFloat(canvas.style.left) + x0 / ratio) + 'px';
    mark.style.top = (parseFloat(canvas.style.top) + y0 / ratio) + 'px';
    mark.style.width = ((x1 - x0) / ratio) + 'px';
    mark.style.height = ((y1 - y0) / ratio) + 'px';
    mark.style.background = cursorAt.color;
    mark.style.display = 'block';
  }

  // Browsers start sound only after the player has done something.
  function startAudio() {
    if (!audio) {
      const Context = window.AudioContext || window.webkitAudioContext;
      if (!Context) return;
      audio = new Context();
    }
    if (audio.state === 'suspended') audio.resume();
  }

  // The site's files kept for the next start, with or without a network
  // (service_worker.js); asked for once the program stands, so as not to
  // slow the first start.
  function keepOffline() {
    if (!('serviceWorker' in navigator)) return;
    navigator.serviceWorker.register('service_worker.js').catch(() => {
      // Not kept: the page still works online.
    });
  }

  // One key to the program, as the keyboard gives it; false when the
  // programs have no use for it.
  function press(key, modifiers) {
    startAudio();
    if (early !== null) {
      early.push({key, shiftKey: (modifiers & 1) !== 0, ctrlKey: (modifiers & 2) !== 0,
                  altKey: (modifiers & 4) !== 0, metaKey: (modifiers & 8) !== 0, preventDefault() {}});
      return true;
    }
    if (!withString(key || '', (pointer) => _twf_key_down(pointer, modifiers))) return false;
    wakeUp();
    return true;
  }

  function keyDown(event) {
    if (early !== null || (event.target && event.target.tagName === 'INPUT')) return;
    const modifiers = (event.shiftKey ? 1 : 0) | (event.ctrlKey ? 2 : 0) | (event.altKey ? 4 : 0) |
                      (event.metaKey ? 8 : 0);
    if (press(event.key, modifiers)) event.preventDefault();
  }

  // The status line: what the page is doing while it does it, otherwise
  // the last word it has for the player (a refusal, a program's report).
  let activity = '';
  let report = '';
  function showLine() {
    const line = element('status');
    if (line) line.textContent = activity || report;
  }
  function setActivity(text) {
    activity = text;
    showLine();
  }

  // False when the program refused it (a recording it will not watch).
  function request(kind, path) {
    api.showReport('');
    const taken = withString(path || '', (pointer) => _twf_request(kind, pointer));
    wakeUp();
    if (canvas) canvas.focus();
    return taken !== 0;
  }

  let ownTitle = null;

  // Where the program has recordings to watch put (it names the place).
  let watchPath = null;

  // A recording is given beside the watched one; the program takes it
  // from there once it has looked at it.
  function givenPath() { return watchPath + '.given'; }

  function watch(bytes) {
    if (!watchPath) return false;
    FS.writeFile(givenPath(), bytes);
    return request(3, givenPath());
  }

  // Keys pressed before the program stands are kept for it.
  let early = [];
  function keyBeforeStart(event) {
    if (early !== null && !(event.target && event.target.tagName === 'INPUT')) early.push(event);
  }
  window.addEventListener('keydown', keyBeforeStart, true);

  function saveRecording() {
    if (!recording) return;
    let bytes;
    try { bytes = FS.readFile(recording.path); } catch (e) { return; }
    const link = document.createElement('a');
    link.href = URL.createObjectURL(new Blob([bytes], {type: 'application/octet-stream'}));
    link.download = recording.program + '.twfr';
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(link.href), 1000);
  }

  function setUp() {
    canvas = element('screen');
    context = canvas.getContext('2d', {alpha: false});
    context.fillStyle = '#000';
    context.fillRect(0, 0, WIDTH, HEIGHT);
    window.addEventListener('keydown', keyDown, true);
    window.addEventListener('resize', fit);
    if (window.ResizeObserver) new ResizeObserver(fit).observe(element('room'));
    if (Module.twfControls) Module.twfControls.setUp(api);
    document.addEventListener('visibilitychange', () => {
      _twf_visibility(document.hidden ? 1 : 0);
      wakeUp();
    });
    document.addEventListener('dragover', (event) => event.preventDefault());
    document.addEventListener('drop', (event) => {
      event.preventDefault();
      const file = event.dataTransfer && event.dataTransfer.files[0];
      if (file) file.arrayBuffer().then((buffer) => watch(new Uint8Array(buffer)));
    });
    const buttons = {game: () => request(1), intro: () => request(2), save: saveRecording};
    for (const id in buttons) {
      const button = element(id);
      if (!button) continue;
      button.addEventListener('click', (event) => {
        buttons[id]();
        event.currentTarget.blur();
        canvas.focus();
      });
    }
    const chooser = element('watch');
    if (chooser) {
      chooser.addEventListener('change', () => {
        const file = chooser.files[0];
        if (file) file.arrayBuffer().then((buffer) => watch(new Uint8Array(buffer)));
        chooser.value = '';
        canvas.focus();
      });
    }
    canvas.focus();
    fit();
  }

  const channel = new MessageChannel();
  let yielded = null;
  channel.port1.onmessage = () => {
    const resume = yielded;
    yielded = null;
    if (resume) resume();
  };

  const api = {
    draw(pointer, x, y, width, height) {
      const data = new Uint8ClampedArray(HEAPU8.buffer, pointer, WIDTH * HEIGHT * 4);
      context.putImageData(new ImageData(data, WIDTH, HEIGHT), 0, 0, x, y, width, height);
    },
    // Resolves after milliseconds (never when below 0) or at a key, a
    // change of visibility or a request, whichever is first.
    rest(milliseconds) {
      return new Promise((resolve) => {
        let timer = null;
        const done = () => {
          if (timer !== null) clearTimeout(timer);
          wake = null;
          resolve();
        };
        if (milliseconds >= 0) timer = setTimeout(done, milliseconds);
        wake = done;
      });
    },
    // The browser's turn and straight back: no timer and its clamping.
    yieldNow() {
      return new Promise((resolve) => {
        yielded = resolve;
        channel.port2.postMessage(0);
      });
    },
    toneStart(frequency, seconds, volume, ramp, endsItself) {
      if (!audio || audio.state !== 'running') return;
      api.toneStop(ramp);
      const t = audio.currentTime;
      const oscillator = audio.createOscillator();
      const gain = audio.createGain();
      oscillator.type = 'square';
      oscillator.frequency.setValueAtTime(frequency, t);
      gain.gain.setValueAtTime(0, t);
      gain.gain.linearRampToValueAtTime(volume, t + ramp);
      if (endsItself) {
        gain.gain.setValueAtTime(volume, t + seconds - ramp);
        gain.gain.linearRampToValueAtTime(0, t + seconds);
      }
      oscillator.connect(gain).connect(audio.destination);
      oscillator.start(t);
      oscillator.stop(t + seconds);
      voice = endsItself ? null : {oscillator, gain};
    },
    toneStop(ramp) {
      if (!voice || !audio) return;
      const t = audio.currentTime;
      voice.gain.gain.cancelScheduledValues(t);
      voice.gain.gain.setValueAtTime(voice.gain.gain.value, t);
      voice.gain.gain.linearRampToValueAtTime(0, t + ramp);
      voice.oscillator.stop(t + ramp);
      voice = null;
    },
    // The first screen waits for the player: keys pressed meanwhile reach it.
    press,
    refit() { fit(); },
    // The cursor's cell (row -1: none) and colour, and how far into its
    // blinking cycle the program's clock is.
    cursor(row, col, rgb, phaseMs, cycleMs) {
      cursorAt = {row, col, color: '#' + rgb.toString(16).padStart(6, '0')};
      placeCursor();
      const mark = element('cursor');
      if (!mark || row < 0) return;
      if (cursorBlink) cursorBlink.cancel();
      cursorBlink = mark.animate([{opacity: 1}, {opacity: 1, offset: 0.5}, {opacity: 0, offset: 0.5}, {opacity: 0}],
                                 {duration: cycleMs, iterations: Infinity});
      cursorBlink.currentTime = phaseMs;
    },
    // Which program runs, for the controls it needs ("" between programs).
    showProgram(name, watching) {
      document.body.dataset.program = name;
      document.body.classList.toggle('editing', name === 'twfmake' && !watching);
    },
    resting() {
      if (early !== null) {
        const kept = early;
        early = null;
        window.removeEventListener('keydown', keyBeforeStart, true);
        for (const event of kept) keyDown(event);
        keepOffline();
      }
      markReady();
    },
    // A parameter of the address, in memory the program frees.
    query(name) {
      const text = new URLSearchParams(window.location.search).get(name) || '';
      const size = lengthBytesUTF8(text) + 1;
      const pointer = _malloc(size);
      stringToUTF8(text, pointer, size);
      return pointer;
    },
    // A word about the run beside the screen (a paused replay), in the
    // page's title, as the window puts it in its own.
    showStatus(text) {
      if (ownTitle === null) ownTitle = document.title;
      document.title = text ? ownTitle + ' - ' + text : ownTitle;
    },
    showReport(text) {
      report = text;
      showLine();
    },
    offerRecording(path, program) { recording = {path, program}; },
    // What the address asks for: 1 the game, 2 the introduction, 3 a
    // recording to watch (fetched into watchPath).
    async firstRequest(path) {
      watchPath = path;
      setUp();
      setActivity('');
      const query = new URLSearchParams(window.location.search);
      const url = query.get('replay');
      if (url) {
        setActivity('Fetching the recording ' + url + '…');
        try {
          const answer = await fetch(url);
          if (!answer.ok) throw new Error(answer.status + ' ' + answer.statusText);
          FS.writeFile(givenPath(), new Uint8Array(await answer.arrayBuffer()));
          return 3;
        } catch (e) {
          api.showReport('Cannot fetch the recording ' + url + ': ' + e.message);
        } finally {
          setActivity('');
        }
      }
      return query.get('program') === 'zavadade' ? 2 : 1;
    },
  };

  window.tarnwickfell = {
    ready,
    // Row 1-25 as Unicode text; empty until the program has started.
    screenText(row) { return runtimeInitialized ? UTF8ToString(_twf_screen_text(row)) : ''; },
    // How many keys the programs have taken from the page so far.
    keysTaken() { return runtimeInitialized ? _twf_keys_taken() : 0; },
    watch,
  };
  return api;
})();
