// The page's side of the browser console (joined to the program's script
// as its pre-js): the canvas, the keys, Web Audio, rests that give the page
// back to the browser (the storage is page_storage.js). window.tarnwickfell is for players
// who script and for the tests.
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

  // The largest whole scale of the picture that fits the room left for it,
  // in the screen's own pixels, centred by the page's layout.
  function fit() {
    if (!canvas) return;
    const ratio = window.devicePixelRatio || 1;
    const bar = element('bar');
    const room = window.innerHeight - (bar ? bar.offsetHeight : 0);
    const scale = _twf_scale(Math.floor(window.innerWidth * ratio), Math.floor(room * ratio));
    canvas.style.width = (WIDTH * scale / ratio) + 'px';
    canvas.style.height = (HEIGHT * scale / ratio) + 'px';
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

  function keyDown(event) {
    if (early !== null || (event.target && event.target.tagName === 'INPUT')) return;
    startAudio();
    const modifiers = (event.shiftKey ? 1 : 0) | (event.ctrlKey ? 2 : 0) | (event.altKey ? 4 : 0) |
                      (event.metaKey ? 8 : 0);
    if (withString(event.key || '', (pointer) => _twf_key_down(pointer, modifiers))) {
      event.preventDefault();
      wakeUp();
    }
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
    resting() {
      if (early !== null) {
        const kept = early;
        early = null;
        window.removeEventListener('keydown', keyBeforeStart, true);
        for (const event of kept) keyDown(event);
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
    watch,
  };
  return api;
})();
