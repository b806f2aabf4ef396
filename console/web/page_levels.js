// The page's levels that travel (joined to the program's script as a
// pre-js): "Export" downloads the player's files as one archive, "Import"
// takes level files (chosen or dropped) into the player's levels, asking
// before one replaces a level of the same number, and "Share level" makes
// a link to the level being edited, the level file compressed into the
// address (?level=...), which opens the page with that level kept and
// being played. The editor's mouse on the canvas is here too.
Module.twfLevels = (function () {
  const SHARED_PATH = '/shared-level.pic';
  let sharedPath = null;

  function element(id) { return document.getElementById(id); }
  function say(text) { Module.twf.showReport(text); }
  function playerDirectory() { return UTF8ToString(_twf_player_directory()); }
  function shippedDirectory() { return UTF8ToString(_twf_shipped_directory()); }

  function exists(path) {
    try {
      FS.stat(path);
      return true;
    } catch (e) {
      return false;
    }
  }

  // ---- the archive: a zip of stored (uncompressed) files ----
  const CRC_TABLE = (() => {
    const table = new Uint32Array(256);
    for (let n = 0; n < 256; ++n) {
      let c = n;
      for (let k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320 ^ (c >>> 1) : c >>> 1;
      table[n] = c >>> 0;
    }
    return table;
  })();
  function crc32(bytes) {
    let c = 0xFFFFFFFF;
    for (const b of bytes) c = CRC_TABLE[(c ^ b) & 0xFF] ^ (c >>> 8);
    return (c ^ 0xFFFFFFFF) >>> 0;
  }
  function zip(files) {
    const parts = [];
    const central = [];
    let offset = 0;
    const encoder = new TextEncoder();
    for (const file of files) {
      // (no destructuring here: the page's minifier loses it in a loop head)
      const name = file.name;
      const bytes = file.bytes;
      const nameBytes = encoder.encode(name);
      const crc = crc32(bytes);
      const local = new DataView(new ArrayBuffer(30));
      local.setUint32(0, 0x04034b50, true);
      local.setUint16(4, 10, true);
      local.setUint32(14, crc, true);
      local.setUint32(18, bytes.length, true);
      local.setUint32(22, bytes.length, true);
      local.setUint16(26, nameBytes.length, true);
      parts.push(new Uint8Array(local.buffer), nameBytes, bytes);
      const entry = new DataView(new ArrayBuffer(46));
      entry.setUint32(0, 0x02014b50, true);
      entry.setUint16(4, 20, true);
      entry.setUint16(6, 10, true);
      entry.setUint32(16, crc, true);
      entry.setUint32(20, bytes.length, true);
      entry.setUint32(24, bytes.length, true);
      entry.setUint16(28, nameBytes.length, true);
      entry.setUint32(42, offset, true);
      central.push(new Uint8Array(entry.buffer), nameBytes);
      offset += 30 + nameBytes.length + bytes.length;
    }
    const centralSize = central.reduce((sum, part) => sum + part.length, 0);
    const end = new DataView(new ArrayBuffer(22));
    end.setUint32(0, 0x06054b50, true);
    end.setUint16(8, files.length, true);
    end.setUint16(10, files.length, true);
    end.setUint32(12, centralSize, true);
    end.setUint32(16, offset, true);
    return new Blob([...parts, ...central, new Uint8Array(end.buffer)], {type: 'application/zip'});
  }

  function download(blob, name) {
    const link = document.createElement('a');
    link.href = URL.createObjectURL(blob);
    link.download = name;
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(link.href), 1000);
  }

  // The player's files as they are kept: levels, "high", "delay". The
  // storage's copy where it has one at least as new as this tab's, for
  // another tab may have saved a file since this one last read it.
  async function playerFiles() {
    const directory = playerDirectory();
    const latest = new Map();
    for (const name of FS.readdir(directory)) {
      const path = directory + '/' + name;
      const stat = FS.stat(path);
      if (FS.isFile(stat.mode)) latest.set(name, {timestamp: +stat.mtime, bytes: null, path});
    }
    for (const file of await Module.twfStorage.files(directory)) {
      const name = file.path.slice(directory.length + 1);
      const mine = latest.get(name);
      if (name.includes('/') || (mine && mine.timestamp > file.timestamp)) continue;
      latest.set(name, {timestamp: file.timestamp, bytes: file.contents, path: null});
    }
    const files = [];
    for (const name of Array.from(latest.keys()).sort()) {
      if (name.startsWith('.') || name.includes('.tmp')) continue;
      const file = latest.get(name);
      files.push({name, bytes: file.bytes || FS.readFile(file.path)});
    }
    return files;
  }

  async function exportFiles() {
    const files = await playerFiles();
    download(zip(files), 'tarnwickfell-files.zip');
    say('Exported ' + files.length + ' file' + (files.length === 1 ? '' : 's') + ' as tarnwickfell-files.zip.');
  }

  // ---- import ----
  function isLevelFile(bytes) { return bytes.length >= 3 && bytes[0] === 5 && bytes[1] === 13 && bytes[2] === 10; }
  function numberInName(name) {
    const found = /^level(\d{1,3})\.pic$/i.exec(name);
    return found ? found[1] : '';
  }
  function levelTaken(number, stored) {
    const name = 'level' + number + '.pic';
    return stored.has(name) || exists(playerDirectory() + '/' + name) || exists(shippedDirectory() + '/' + name);
  }
  function freeNumber(stored) {
    let n = 1;
    while (levelTaken(String(n), stored)) ++n;
    return String(n);
  }

  // The numbers are chosen and the files written under the lock on the
  // player's levels across the tabs, from what every tab has kept: a level
  // another tab saved since this one read its files is asked about or
  // left its number, never written over unasked.
  async function importLevels(fileList) {
    const done = [];
    const refused = [];
    const directory = playerDirectory();
    await Module.twfStorage.lock(directory);
    try {
      const stored = new Set((await Module.twfStorage.files(directory))
                                 .map((file) => file.path.slice(directory.length + 1))
                                 .filter((name) => !name.includes('/')));
      for (const file of fileList) {
        const bytes = new Uint8Array(await file.arrayBuffer());
        if (!isLevelFile(bytes)) {
          refused.push(file.name);
          continue;
        }
        const number = numberInName(file.name) || freeNumber(stored);
        if (levelTaken(number, stored) &&
            !window.confirm('Level ' + number + ' exists already. Replace it with ' + file.name + '?'))
          continue;
        const path = directory + '/level' + number + '.pic';
        FS.writeFile(path, bytes);
        if (!await Module.twfStorage.keep(path)) {
          say('The browser kept no room for ' + file.name + ': disk full.');
          return;
        }
        stored.add('level' + number + '.pic');
        done.push(number);
      }
    } finally {
      Module.twfStorage.unlock(directory);
    }
    let text = done.length ? 'Imported level' + (done.length === 1 ? ' ' : 's ') + done.join(', ') + '.' : 'Nothing imported.';
    if (refused.length) text += ' Not level files: ' + refused.join(', ') + '.';
    say(text);
  }
  // One import after another: the lock is this tab's while it holds it.
  let importing = Promise.resolve();
  function importFiles(fileList) {
    importing = importing.then(() => importLevels(fileList)).catch(() => {});
    return importing;
  }

  // ---- share ----
  function base64url(bytes) {
    let text = '';
    for (const b of bytes) text += String.fromCharCode(b);
    return btoa(text).replace(/\+/g, '-').replace(/\//g, '_').replace(/=+$/, '');
  }
  function fromBase64url(text) {
    const plain = atob(text.replace(/-/g, '+').replace(/_/g, '/'));
    return Uint8Array.from(plain, (c) => c.charCodeAt(0));
  }
  async function through(stream, bytes) {
    const out = new Blob([bytes]).stream().pipeThrough(stream);
    return new Uint8Array(await new Response(out).arrayBuffer());
  }

  async function shareLevel() {
    const length = _twf_edited_level_length();
    if (!length) {
      say('Share level: in the editor, with the man, a plan and three enemies on the level.');
      return '';
    }
    const pointer = _twf_edited_level();
    const bytes = HEAPU8.slice(pointer, pointer + length);
    const packed = await through(new CompressionStream('deflate-raw'), bytes);
    const link = location.origin + location.pathname + '?level=' + base64url(packed);
    window.tarnwickfell.sharedLink = link;
    say('Link to this level: ' + link);
    try {
      await navigator.clipboard.writeText(link);
      say('Link to this level (copied): ' + link);
    } catch (e) {
      // The link stays on the status line to copy by hand.
    }
    return link;
  }

  // ?level=...: decoded into a file for the program, which keeps and plays
  // it when it is a level; false when the address holds none.
  async function takeSharedLevel() {
    const code = new URLSearchParams(location.search).get('level');
    if (!code) return false;
    let bytes = new Uint8Array(0);
    try {
      bytes = await through(new DecompressionStream('deflate-raw'), fromBase64url(code));
    } catch (e) {
      bytes = new Uint8Array(0);  // the program says it is no level
    }
    FS.writeFile(SHARED_PATH, bytes);
    sharedPath = SHARED_PATH;
    return true;
  }

  // ---- the editor's mouse on the canvas ----
  function pointerAt(event, kind, button) {
    const canvas = element('screen');
    const box = canvas.getBoundingClientRect();
    const x = Math.floor((event.clientX - box.left) * canvas.width / box.width);
    const y = Math.floor((event.clientY - box.top) * canvas.height / box.height);
    if (_twf_pointer(kind, button, x, y)) event.preventDefault();
  }
  function watchPointer() {
    const canvas = element('screen');
    const button = (event) => (event.button === 0 ? 1 : event.button === 2 ? 3 : 0);
    canvas.addEventListener('mousedown', (event) => {
      canvas.focus();
      pointerAt(event, 0, button(event));
    });
    window.addEventListener('mouseup', (event) => pointerAt(event, 1, button(event)));
    canvas.addEventListener('mousemove', (event) => pointerAt(event, 2, 0));
    canvas.addEventListener('wheel', (event) => {
      if (event.deltaY !== 0) pointerAt(event, event.deltaY < 0 ? 3 : 4, 0);
    }, {passive: false});
    canvas.addEventListener('contextmenu', (event) => {
      if (document.body.classList.contains('editing')) event.preventDefault();
    });
  }

  // The level controls sit in a panel of their own that "Levels…" opens
  // above the bar, so that the bar keeps to one line on a small screen.
  function addButton(panel, id, text, action) {
    const button = document.createElement('button');
    button.id = id;
    button.type = 'button';
    button.textContent = text;
    button.addEventListener('click', (event) => {
      event.currentTarget.blur();
      panel.style.display = 'none';
      action();
      element('screen').focus();
    });
    panel.appendChild(button);
  }

  function setUp() {
    const bar = element('bar');
    if (!bar || element('levels')) return;
    const panel = document.createElement('div');
    panel.id = 'levels-panel';
    panel.style.cssText = 'display: none; position: fixed; right: 8px; gap: 8px; padding: 6px 8px; ' +
                          'background: #111; border: 1px solid #444; z-index: 10;';
    const opener = document.createElement('button');
    opener.id = 'levels';
    opener.type = 'button';
    opener.textContent = 'Levels…';
    opener.addEventListener('click', (event) => {
      event.currentTarget.blur();
      const open = panel.style.display === 'none';
      panel.style.bottom = (bar.offsetHeight + 4) + 'px';
      panel.style.display = open ? 'flex' : 'none';
      if (!open) element('screen').focus();
    });
    bar.insertBefore(opener, element('status'));
    document.body.appendChild(panel);
    addButton(panel, 'export', 'Export', exportFiles);
    {
      const label = document.createElement('label');
      label.textContent = 'Import…';
      label.style.cssText = 'background: #222; color: #ccc; border: 1px solid #444; padding: 2px 8px; cursor: pointer;';
      const chooser = document.createElement('input');
      chooser.id = 'import';
      chooser.type = 'file';
      chooser.accept = '.pic';
      chooser.multiple = true;
      chooser.style.display = 'none';
      chooser.addEventListener('change', () => {
        const files = Array.from(chooser.files);
        chooser.value = '';
        panel.style.display = 'none';
        importFiles(files);
        element('screen').focus();
      });
      label.appendChild(chooser);
      panel.appendChild(label);
    }
    addButton(panel, 'share', 'Share level', shareLevel);
    // Level files dropped on the page are imported; anything else is for
    // the page's own drop (a recording to watch).
    window.addEventListener('drop', (event) => {
      const files = Array.from((event.dataTransfer && event.dataTransfer.files) || []);
      const levels = files.filter((file) => /\.pic$/i.test(file.name));
      if (!levels.length) return;
      event.preventDefault();
      event.stopPropagation();
      importFiles(levels);
    }, true);
    watchPointer();
  }

  // The page's first request learns of a shared level too (4: play the
  // level the program keeps).
  const firstRequest = Module.twf.firstRequest;
  Module.twf.firstRequest = async (path) => {
    const asked = await firstRequest(path);
    setUp();
    if (asked === 1 && await takeSharedLevel()) return 4;
    return asked;
  };
  Module.twf.sharedLevelPath = () => {
    const text = sharedPath || '';
    const size = lengthBytesUTF8(text) + 1;
    const pointer = _malloc(size);
    stringToUTF8(text, pointer, size);
    return pointer;
  };

  return {exportFiles, importFiles, shareLevel};
})();
