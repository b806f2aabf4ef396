#!/usr/bin/python3
"""The browser page in headless Chromium, driven over the DevTools protocol:
the menu read through window.tarnwickfell.screenText, the heading strip in
the pixels of a screenshot, a delay that survives a reload, level 1 played
to its first plan, and the editor opened by menu choice 3 and left back to
the game.

page_test.py SITE_DIR HTTP_PORT DEVTOOLS_PORT [--figures]

--figures also prints the page's figures: load to menu, CPU at the idle
menu and in play, key to screen at delay .05."""
import gzip
import math
import os
import random
import shutil
import signal
import sys
import tempfile
import time
import urllib.request

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from devtools import Browser, PageError  # noqa: E402
from png_pixels import read_png  # noqa: E402
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'scripts'))
import site_server  # noqa: E402
import websocket  # noqa: E402

TIME_LIMIT = 240
RECORDINGS = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'recordings')
BLUE, YELLOW, BLACK = 0x0000AA, 0xFFFF55, 0x000000

# Waits in the page until a row (or any row, 0) holds the text.
WAIT_FOR = '''(async (text, row, seconds) => {
  const end = performance.now() + seconds * 1000;
  for (;;) {
    const t = window.tarnwickfell;
    for (let r = row || 1; r <= (row || 25) && t; ++r) if (t.screenText(r).includes(text)) return true;
    if (performance.now() > end) return false;
    await new Promise((resolve) => setTimeout(resolve, 10));
  }
})'''

# How long after a keydown the player "#" on the row has moved, in ms.
KEY_TO_SCREEN = '''(async (key, row) => {
  const t = window.tarnwickfell;
  const at = () => t.screenText(row).indexOf('#');
  const before = at();
  const start = performance.now();
  window.dispatchEvent(new KeyboardEvent('keydown', {key: key, bubbles: true}));
  for (;;) {
    if (at() !== before) return performance.now() - start;
    if (performance.now() - start > 2000) return -1;
    await new Promise((resolve) => { const c = new MessageChannel(); c.port1.onmessage = resolve; c.port2.postMessage(0); });
  }
})'''


# Notes every tone the page starts: its frequency and how long it sounds
# (from its start to the last stop asked for, on the audio clock).
TONE_LOG = '''(() => {
  window.twfTones = [];
  const Context = window.AudioContext;
  if (!Context) return;
  const create = Context.prototype.createOscillator;
  Context.prototype.createOscillator = function () {
    const oscillator = create.call(this);
    const note = {frequency: 0, start: 0, stop: 0, context: this};
    window.twfTones.push(note);
    const setFrequency = oscillator.frequency.setValueAtTime.bind(oscillator.frequency);
    oscillator.frequency.setValueAtTime = (value, at) => { note.frequency = value; return setFrequency(value, at); };
    const start = oscillator.start.bind(oscillator);
    oscillator.start = (at) => { note.start = at; return start(at); };
    const stop = oscillator.stop.bind(oscillator);
    oscillator.stop = (at) => { note.stop = at; return stop(at); };
    return oscillator;
  };
})()'''


# Notes each keydown as the rest of the page sees it after the program's.
KEY_LOG = '''window.twfKeys = [];
document.addEventListener('keydown', (e) => window.twfKeys.push([e.key, e.defaultPrevented]));'''

# A page whose browser refuses it any storage, or has none at all.
NO_STORAGE = '''if (location.search.includes('nostorage')) {
  IDBFactory.prototype.open = () => { throw new DOMException('storage refused', 'SecurityError'); };
}
if (location.search.includes('noindexeddb')) {
  Object.defineProperty(window, 'indexedDB', {value: undefined});
}'''


# A key pressed while the page still loads (its program not yet started).
EARLY_KEY = '''if (location.search.includes('earlykey')) {
  document.addEventListener('DOMContentLoaded', () => {
    window.twfEarly = !window.tarnwickfell || window.tarnwickfell.screenText(19) === '';
    window.dispatchEvent(new KeyboardEvent('keydown', {key: '2', bubbles: true}));
  });
}'''

# Gives the page a recording to watch, as a dropped file would: the kept
# one ('same'), the same made longer than any recording may be ('long'),
# or a file that is none ('none'). Whether the page took it.
WATCH = '''(async (kind) => {
  const kept = new Uint8Array(await (await fetch('/recordings/shipped_level1.twfr')).arrayBuffer());
  let bytes = kept;
  if (kind === 'long') {
    bytes = new Uint8Array(64 * 1024 * 1024 + 1);
    bytes.set(kept);
  } else if (kind === 'none') {
    bytes = new TextEncoder().encode('TWFJ is not here: a letter, not a recording\\n');
  }
  return window.tarnwickfell.watch(bytes);
})'''


class Failure(Exception):
    pass


class SiteHandler(site_server.SiteHandler):
    """The site as ./play --web serves it, and the kept recordings under
    /recordings/ for ?replay=. It notes every address it had no file for,
    and answers nothing while the test has the network down."""

    missing = []
    down = False

    def translate_path(self, path):
        if path.startswith('/recordings/'):
            return os.path.join(RECORDINGS, os.path.basename(path.split('?')[0]))
        return super().translate_path(path)

    def send_head(self):
        if SiteHandler.down:
            self.close_connection = True
            self.send_error(503)
            return None
        if not os.path.exists(self.translate_path(self.path)):
            SiteHandler.missing.append(self.path)
        return super().send_head()


def menu_layout():
    """The main menu's 25 rows as the game draws them."""
    rows = [' ' * 80 for _ in range(25)]

    def put(row, col, text):
        line = rows[row - 1]
        rows[row - 1] = line[:col - 1] + text + line[col - 1 + len(text):]

    put(2, 25, '*** Tarnwickfell Main Menu ***')
    for row, text in ((7, ' 1  -  Play Level(s)'), (9, ' 2  -  Change delay time'),
                      (11, ' 3  -  Go to level creator'), (13, ' 4  -  High Scores'),
                      (15, ' 5  -  Exit To DOS')):
        put(row, 27, text)
    put(19, 1, 'Please choose 1 - 5 :')
    put(24, 1, '\u2550' * 79)
    return rows


class Page:
    def __init__(self, browser, url):
        self.browser = browser
        self.url = url
        self.loads = 0

    def load(self, reload=False, query='', menu=True):
        """Opens (or reloads) the page; the time to its first rest in ms."""
        self.start(reload, query)
        ready = self.started()
        if menu:
            self.let_go_of_a_cut_off_run()
            self.wait_for('Please choose 1 - 5 :', 19)
        return ready

    def start(self, reload=False, query=''):
        """Opens (or reloads) the page without waiting for it."""
        self.loads += 1
        self.browser.evaluate('window.twfLoad = 0')
        if reload:
            self.browser.reload()
        else:
            self.browser.open(self.url + query)

    def started(self):
        """Waits for the page opened to come to its first rest; when, in ms."""
        return self.browser.evaluate('''new Promise((resolve, reject) => {
          const end = Date.now() + 30000;
          const look = () => {
            if (window.twfLoad !== 0 && window.tarnwickfell) {
              window.tarnwickfell.ready.then(() => resolve(performance.now()));
            } else if (Date.now() > end) {
              reject(new Error('the page did not start'));
            } else {
              setTimeout(look, 20);
            }
          };
          look();
        })''', timeout=40)

    def let_go_of_a_cut_off_run(self):
        """A run the load cut off is offered before the menu: Esc lets it go."""
        end = time.monotonic() + 20
        while time.monotonic() < end:
            if 'Please choose 1 - 5 :' in self.text(19):
                return
            if 'Enter goes on, Esc lets it go' in shown(self):
                self.key('Escape')
                return
            time.sleep(0.05)

    def text(self, row):
        return self.browser.evaluate('window.tarnwickfell.screenText(%d)' % row)

    def screen(self):
        return [self.text(row) for row in range(1, 26)]

    def wait_for(self, text, row=0, seconds=20):
        if not self.browser.evaluate('%s(%r, %d, %d)' % (WAIT_FOR, text, row, seconds), timeout=seconds + 10):
            raise Failure('the page never showed %r; it shows:\n%s' % (text, '\n'.join(self.screen())))

    def key(self, name):
        self.browser.key(name)

    def type(self, text):
        self.browser.type_text(text)


def check_menu(page):
    shown = page.screen()
    expected = menu_layout()
    for row in range(1, 25):
        if shown[row - 1] != expected[row - 1]:
            raise Failure('menu row %d is %r, not %r' % (row, shown[row - 1], expected[row - 1]))
    last = shown[24]
    if not last.startswith(' Version Number : 1.1') or len(last.rstrip()) != 78:
        raise Failure('menu row 25 is %r' % last)


def check_heading_pixels(browser, path):
    """The heading's strip on row 2, columns 25-54: blue with yellow text in
    the exact VGA colours, black around it, at any scale: nothing smooths
    the font's pixels. The scale in device pixels."""
    box = browser.evaluate('''(() => { const r = document.getElementById('screen').getBoundingClientRect();
                               return [r.left, r.top, r.width, window.devicePixelRatio || 1]; })()''')
    browser.screenshot(path)
    with open(path, 'rb') as png:
        width, height, rows = read_png(png.read())
    ratio = box[3]
    scale = box[2] * ratio / 720
    if scale < 0.5:
        raise Failure('the picture is scaled by %s' % scale)
    left, top = box[0] * ratio, box[1] * ratio
    # Where a step is not whole, a device pixel on a cell's edge may show
    # either cell: the edges are left out.
    margin = 0 if scale == int(scale) else 1

    def span(start, cells, size):
        first = math.ceil(start + (cells - 1) * size * scale - 0.5)
        last = math.ceil(start + cells * size * scale - 0.5)
        return range(first + margin, last - margin)

    def cell_pixels(row, col):
        return [rows[y][x] for y in span(top, row, 16) for x in span(left, col, 9)]

    strip = [p for col in range(25, 55) for p in cell_pixels(2, col)]
    colours = set(strip)
    if colours != {BLUE, YELLOW}:
        raise Failure('the heading strip holds the colours %s' % sorted('%06x' % c for c in colours))
    yellow = strip.count(YELLOW) / len(strip)
    if not 0.08 < yellow < 0.4:
        raise Failure('the heading strip is %.0f%% text' % (yellow * 100))
    # "***" then a space: the fourth cell is all blue, the first has text.
    if set(cell_pixels(2, 28)) != {BLUE} or YELLOW not in cell_pixels(2, 25):
        raise Failure('the heading strip does not begin with "*** "')
    around = cell_pixels(2, 24) + cell_pixels(2, 55) + cell_pixels(1, 30) + cell_pixels(3, 30)
    if set(around) != {BLACK}:
        raise Failure('the heading strip bleeds into the cells around it')
    return scale


# The screen's box, its room's, the viewport's and every control shown.
LAYOUT = '''(() => {
  const box = (e) => { const r = e.getBoundingClientRect(); return [r.left, r.top, r.right, r.bottom]; };
  const shown = [...document.querySelectorAll('button, label')].filter((e) => e.offsetParent !== null);
  return {screen: box(document.getElementById('screen')), room: box(document.getElementById('room')),
          view: [0, 0, window.innerWidth, window.innerHeight], ratio: window.devicePixelRatio,
          controls: shown.map(box), pad: document.getElementById('pad').offsetParent !== null};
})()'''

# name, viewport width and height, device pixel ratio, a touch screen
FITS = [('laptop', 1280, 800, 1, False), ('phone-portrait', 390, 844, 3, True),
        ('phone-landscape', 844, 390, 3, True)]


def emulate(browser, width, height, ratio, touch):
    browser.call('Emulation.setDeviceMetricsOverride', width=width, height=height, deviceScaleFactor=ratio,
                 mobile=touch)
    browser.call('Emulation.setTouchEmulationEnabled', enabled=touch, maxTouchPoints=5 if touch else 1)


def check_fits(page, shots):
    """On a laptop and a phone held either way the screen fills its room,
    by whole steps where one fills most of it, sharp; the touch controls
    show on the phone and never cover the screen."""
    for name, width, height, ratio, touch in FITS:
        emulate(page.browser, width, height, ratio, touch)
        page.load()
        layout = page.browser.evaluate(LAYOUT)
        screen, room = layout['screen'], layout['room']
        shown = (screen[2] - screen[0], screen[3] - screen[1])
        share = max(shown[0] / (room[2] - room[0]), shown[1] / (room[3] - room[1]))
        scale = check_heading_pixels(page.browser, os.path.join(shots, 'twf-%s.png' % name))
        whole = abs(scale - round(scale)) < 1e-6
        if share < 0.85 or (not whole and share < 0.99):
            raise Failure('%s: the screen (%s) fills %.0f%% of its room (%s)' % (name, shown, share * 100, room))
        if screen[0] < room[0] or screen[1] < room[1] or screen[2] > room[2] + 0.01 or screen[3] > room[3] + 0.01:
            raise Failure('%s: the screen %s leaves its room %s' % (name, screen, room))
        for control in layout['controls']:
            if control[0] < screen[2] and screen[0] < control[2] and control[1] < screen[3] and screen[1] < control[3]:
                raise Failure('%s: a control at %s covers the screen at %s' % (name, control, screen))
        if layout['pad'] != touch:
            raise Failure('%s: the touch controls are %s' % (name, 'shown' if layout['pad'] else 'missing'))
        print('%s %dx%d: the screen is %.0fx%.0f (scale %.2f in device pixels), sharp, uncovered'
              % (name, width, height, shown[0], shown[1], scale))
    page.browser.call('Emulation.clearDeviceMetricsOverride')
    page.browser.call('Emulation.setTouchEmulationEnabled', enabled=False)


def touch(page, selector, until=None, seconds=60):
    """A finger on the control: lifted at once, or when until() holds."""
    at = page.browser.evaluate('''(() => { const e = document.querySelector(%r);
        if (!e || e.offsetParent === null) return null;
        const r = e.getBoundingClientRect(); return [r.left + r.width / 2, r.top + r.height / 2]; })()''' % selector)
    if at is None:
        raise Failure('no control %s is shown' % selector)
    page.browser.call('Input.dispatchTouchEvent', type='touchStart', touchPoints=[{'x': at[0], 'y': at[1]}])
    held = True
    if until is not None:
        end = time.monotonic() + seconds
        while not until():
            if time.monotonic() > end:
                held = False
                break
            time.sleep(0.05)
    page.browser.call('Input.dispatchTouchEvent', type='touchEnd', touchPoints=[])
    return held


def mouse_click(browser, x, y):
    for kind in ('mousePressed', 'mouseReleased'):
        browser.call('Input.dispatchMouseEvent', type=kind, x=x, y=y, button='left', clickCount=1)


def check_served_compressed(url, site):
    """The server sends every file of the page gzipped, byte for byte the
    site's; the site's size as a visitor fetches it."""
    for name in ('index.html', 'tarnwickfell.js', 'tarnwickfell.wasm', 'tarnwickfell.data', 'service_worker.js'):
        request = urllib.request.Request(url.rsplit('/', 1)[0] + '/' + name, headers={'Accept-Encoding': 'gzip'})
        with urllib.request.urlopen(request, timeout=10) as answer:
            if answer.headers.get('Content-Encoding') != 'gzip':
                raise Failure('%s is sent as it is, not compressed' % name)
            with open(os.path.join(site, name), 'rb') as kept:
                if gzip.decompress(answer.read()) != kept.read():
                    raise Failure('%s as sent is not the site\'s' % name)
    return site_server.site_sizes(site)


def check_installable_and_offline(page):
    """After one visit the page is installable (no errors from Chromium),
    has fetched nothing it lacks (a favicon), and with the network gone
    starts from the files it kept and reaches the menu."""
    page.load()
    page.browser.evaluate('navigator.serviceWorker.ready.then(() => true)', timeout=30)
    errors = page.browser.call('Page.getInstallabilityErrors').get('installabilityErrors')
    if errors:
        raise Failure('Chromium finds the page not installable: %s' % errors)
    if SiteHandler.missing:
        raise Failure('the page asked for what the site lacks: %s' % SiteHandler.missing)
    page.browser.call('Network.enable')
    page.browser.call('Network.emulateNetworkConditions', offline=True, latency=0, downloadThroughput=-1,
                      uploadThroughput=-1)
    SiteHandler.down = True
    try:
        load_ms = page.load()
        check_menu(page)
    finally:
        SiteHandler.down = False
        page.browser.call('Network.emulateNetworkConditions', offline=False, latency=0, downloadThroughput=-1,
                          uploadThroughput=-1)
    return load_ms


NEW_BUILD = '<!-- a new build -->'


def page_is_new_build(page):
    return page.browser.evaluate('document.documentElement.innerHTML.includes(%r)' % NEW_BUILD)


def check_update_at_next_start(page, site):
    """A new build on the server: the page started again meanwhile is still
    the build it kept, every file of it; once no page of the old build is
    open, the next start is the new build."""
    index = os.path.join(site, 'index.html')
    with open(index, encoding='utf-8') as source:
        text = source.read()
    with open(index, 'w', encoding='utf-8') as changed:
        changed.write(text.replace('</body>', NEW_BUILD + '\n</body>'))
    worker = os.path.join(site, 'service_worker.js')
    with open(worker, encoding='utf-8') as source:
        text = source.read()
    with open(worker, 'w', encoding='utf-8') as changed:
        changed.write(text.replace("const VERSION = '", "const VERSION = 'new-"))
    page.load()
    if page_is_new_build(page):
        raise Failure('the new build took over while a page of the old one was open')
    waiting = page.browser.evaluate('''(async () => {
      const end = performance.now() + 20000;
      for (;;) {
        const kept = await navigator.serviceWorker.getRegistration();
        if (kept && kept.waiting) return true;
        if (performance.now() > end) return false;
        await new Promise((resolve) => setTimeout(resolve, 50));
      }
    })()''', timeout=30)
    if not waiting:
        raise Failure('the new build was not fetched in the background')
    page.browser.open('about:blank')
    end = time.monotonic() + 20
    while True:
        page.load()
        if page_is_new_build(page):
            return
        if time.monotonic() > end:
            raise Failure('the next start was not the new build')
        page.browser.open('about:blank')
        time.sleep(0.2)


def check_says_what_it_needs(page):
    """Clicked with a mouse before any key, the page says it is played with
    the keys; "Controls" shows its keys to click, and hides them again."""
    page.load()
    mouse_click(page.browser, 300, 200)
    if 'played with the keys' not in status(page.browser):
        raise Failure('a click on the screen left the status line at %r' % status(page.browser))
    for shown in (True, False):
        page.browser.evaluate("document.getElementById('touch').click()")
        if page.browser.evaluate(LAYOUT)['pad'] != shown:
            raise Failure('"Controls" did not %s the controls' % ('show' if shown else 'hide'))


def check_phone_drawing(page):
    """In the editor the phone shows the strip of drawing keys: each draws
    its glyph (Shift+F2 the left vine, not F2's right one)."""
    emulate(page.browser, 390, 844, 3, True)
    try:
        page.load()
        touch(page, '#digits [data-key="3"]')
        page.wait_for('F1 \u251c\u2500\u2524', 24, 20)
        for selector, glyph in (('[data-key="F5"]', '\u25a0'), ('[data-key="F2"][data-shift]', '\u258c'),
                                ('[data-key="m"]', '#')):
            touch(page, '#strip ' + selector)
            end = time.monotonic() + 5
            while not any(glyph in page.text(row) for row in range(2, 24)):
                if time.monotonic() > end:
                    raise Failure('%s drew no %r in the field:\n%s' % (selector, glyph, '\n'.join(page.screen())))
                time.sleep(0.05)
        if any('\u2590' in page.text(row) for row in range(2, 24)):
            raise Failure('Shift+F2 drew the right vine')
    finally:
        page.browser.call('Emulation.clearDeviceMetricsOverride')
        page.browser.call('Emulation.setTouchEmulationEnabled', enabled=False)
    page.load()


def check_phone_play(page):
    """A phone held upright plays level 1 to its first plan with the touch
    controls alone: the digit 1 twice, Enter, and Right held."""
    emulate(page.browser, 390, 844, 3, True)
    try:
        page.load()
        # Text from the system's keyboard comes as input events.
        touch(page, '#keyboard')
        page.browser.call('Input.insertText', text='2')
        page.wait_for('CHANGE DELAY TIME', 1)
        touch(page, '#actions [data-key="Escape"]')
        page.wait_for('Please choose 1 - 5 :', 19)
        touch(page, '#keyboard')
        touch(page, '#digits [data-key="1"]')
        page.wait_for('Play Level Number:')
        touch(page, '#digits [data-key="1"]')
        touch(page, '#actions [data-key="Enter"]')
        page.wait_for('Score', 25, 30)
        if not touch(page, '#pad [data-key="ArrowRight"]', lambda: score(page) == '50'):
            raise Failure('Right held on the phone took no plan; the page shows:\n%s' % '\n'.join(page.screen()))
    finally:
        page.browser.call('Emulation.clearDeviceMetricsOverride')
        page.browser.call('Emulation.setTouchEmulationEnabled', enabled=False)
    page.load()


def check_cursor_blinks(browser, shots):
    """The menu's underline cursor (row 19, column 22) blinks: in some
    screenshots scan lines 13 and 14 of its cell are white across the cell,
    in others the cell is all black; nothing else of the cell is drawn."""
    box = browser.evaluate('''(() => { const r = document.getElementById('screen').getBoundingClientRect();
                               return [r.left, r.top, r.width]; })()''')
    scale = box[2] / 720
    left, top = round(box[0] + 21 * 9 * scale), round(box[1] + 18 * 16 * scale)
    seen = set()
    path = os.path.join(shots, 'twf-cursor.png')
    for _ in range(12):
        browser.screenshot(path)
        with open(path, 'rb') as png:
            rows = read_png(png.read())[2]
        lines = [set(rows[top + int((line + 0.5) * scale)][left:left + int(9 * scale)]) for line in range(16)]
        if any(lines[line] != {BLACK} for line in list(range(13)) + [15]):
            raise Failure('the cursor\'s cell shows more than its underline: %s' % lines)
        underline = lines[13] | lines[14]
        if underline not in ({BLACK}, {0xFFFFFF}):
            raise Failure('the cursor\'s underline holds the colours %s' % underline)
        seen.add(0xFFFFFF in underline)
        if seen == {True, False}:
            return
        time.sleep(0.04)
    raise Failure('the cursor does not blink: it was %s in every screenshot' % ('on' if True in seen else 'off'))


def check_idle_cpu(page):
    """The idle menu, its cursor blinking, costs the page at most 1% of the
    time (DevTools' TaskDuration over 10 s); a hidden page next to none."""
    page.load()
    idle = cpu_share(page.browser, 10)
    if idle > 0.01:
        raise Failure('the idle menu costs %.2f%% of the time' % (idle * 100))
    page.browser.evaluate('%s(true)' % SET_HIDDEN)
    time.sleep(0.3)
    hidden = cpu_share(page.browser, 3)
    page.browser.evaluate('%s(false)' % SET_HIDDEN)
    if hidden > 0.002:
        raise Failure('a hidden page costs %.2f%% of the time' % (hidden * 100))
    return idle, hidden


def check_browser_keys_are_the_pages(page):
    """F1, F5, Backspace, Tab and the like are the program's: the browser's
    own use of them is prevented, focus stays; keys the programs do not use
    stay the browser's. None of them changes the menu."""
    page.browser.evaluate("window.twfKeys = []; document.getElementById('screen').focus()")
    presses = [('F1', 0), ('F5', 0), ('Backspace', 0), ('Tab', 0), ('Tab', 8), ('F10', 8), ('Home', 2),
               ('ArrowUp', 0), ('F11', 0), ('F12', 0)]
    for key, modifiers in presses:
        page.browser.key(key, modifiers=modifiers)
    seen = page.browser.evaluate('window.twfKeys')
    expected = [[key, key not in ('F11', 'F12')] for key, _ in presses]
    if seen != expected:
        raise Failure('keydown as the page saw it (key, default prevented): %s' % seen)
    focus = page.browser.evaluate('document.activeElement && document.activeElement.id')
    if focus != 'screen':
        raise Failure('the keys moved the focus to %r' % focus)
    check_menu(page)


def set_delay(page, digits):
    page.type('2')
    page.wait_for('CHANGE DELAY TIME', 1)
    page.type(digits)
    page.wait_for('Please choose 1 - 5 :', 19)


def expect_delay(page, shown):
    """The delay dialog says the setting is shown; Esc leaves it."""
    page.type('2')
    page.wait_for('CHANGE DELAY TIME', 1)
    if 'Current setting :  %s' % shown not in page.text(1):
        raise Failure('the delay dialog says %r' % page.text(1))
    page.key('Escape')
    page.wait_for('Please choose 1 - 5 :', 19)


def check_delay_after_reload(page):
    set_delay(page, '07')
    page.load(reload=True)
    expect_delay(page, '.07')


def start_level_one(page):
    page.type('1')
    page.wait_for('Play Level Number:')
    page.type('1')
    page.key('Enter')
    page.wait_for('Score', 25, 30)


def score(page):
    line = page.text(25)
    at = line.find('Score :')
    return line[at + 7:].split()[0] if at >= 0 and line[at + 7:].split() else ''


def play_to_first_plan(page):
    start_level_one(page)
    end = time.monotonic() + 60
    while score(page) != '50':
        if time.monotonic() > end:
            raise Failure('the first plan was not taken; the page shows:\n%s' % '\n'.join(page.screen()))
        # The enemies' tick drops the keys it reads: Right goes on being pressed.
        page.key('ArrowRight')
        time.sleep(0.03)


def check_plan_tones(page):
    """Taking a plan sounds 86 and then 140 Hz, one clock step each."""
    notes = page.browser.evaluate('''new Promise((resolve) => setTimeout(() => resolve(window.twfTones.map(
        (n) => [n.frequency, n.stop - n.start])), 300))''')
    step = 1 / 18.2
    found = [i for i in range(len(notes) - 1) if notes[i][0] == 86 and notes[i + 1][0] == 140]
    if not found:
        raise Failure('no plan tones among %s' % notes)
    for frequency, seconds in notes[found[-1]:found[-1] + 2]:
        if not step * 0.8 < seconds < step + 0.04:
            raise Failure('the %g Hz tone sounds %.3f s' % (frequency, seconds))


SET_HIDDEN = '''((hidden) => {
  Object.defineProperty(document, 'hidden', {configurable: true, get: () => hidden});
  document.dispatchEvent(new Event('visibilitychange'));
})'''


def shown(page):
    """The screen as the page shows it, a box over the program's screen too."""
    return '\n'.join(page.browser.evaluate('window.tarnwickfell.shownText(%d)' % row) for row in range(1, 26))


def wait_shown(page, text, present=True, seconds=30):
    end = time.monotonic() + seconds
    while (text in shown(page)) != present:
        if time.monotonic() > end:
            raise Failure('the page %s %r; it shows:\n%s' % ('never showed' if present else 'kept', text, shown(page)))
        time.sleep(0.05)


def check_reload_offers_the_run(page):
    """A reload in the middle of level 1 offers the run; Enter goes on from it,
    paused, with its score, and play goes on to the next plan."""
    play_to_first_plan(page)
    # The journal reaches the storage at most once a second.
    time.sleep(2.5)
    page.load(reload=True, menu=False)
    wait_shown(page, 'Enter goes on, Esc lets it go')
    box = shown(page)
    if 'A game was cut off in level 1' not in box or 'score 50,' not in box:
        raise Failure('the box says:\n%s' % box)
    page.key('Enter')
    wait_shown(page, 'Enter goes on', present=False, seconds=10)
    if score(page) != '50':
        raise Failure('the run came back with score %r' % score(page))
    page.key('Insert')  # it comes back paused: any key goes on
    end = time.monotonic() + 60
    while score(page) != '100':
        if time.monotonic() > end:
            raise Failure('the second plan was not taken; the page shows:\n%s' % '\n'.join(page.screen()))
        page.key('ArrowRight')
        time.sleep(0.03)
    end = time.monotonic() + 20
    while 'Please choose 1 - 5 :' not in page.text(19):
        if time.monotonic() > end:
            raise Failure('Esc did not leave the level; the page shows:\n%s' % '\n'.join(page.screen()))
        page.key('Escape')
        time.sleep(0.2)


def check_hidden_page_stands_still(page):
    """The introduction's strip goes on while the page is seen, stands still
    while it is hidden, and goes on again when it is back."""
    def changes_within(seconds):
        before = page.screen()
        end = time.monotonic() + seconds
        while time.monotonic() < end:
            time.sleep(0.1)
            if page.screen() != before:
                return True
        return False

    if not changes_within(3):
        raise Failure('the introduction does not move')
    page.browser.evaluate('%s(true)' % SET_HIDDEN)
    time.sleep(0.3)
    if changes_within(1.5):
        raise Failure('the introduction went on while the page was hidden')
    page.browser.evaluate('%s(false)' % SET_HIDDEN)
    if not changes_within(3):
        raise Failure('the introduction did not go on when the page was shown again')


def open_editor(page):
    page.type('3')
    page.wait_for('F1 \u251c\u2500\u2524', 24, 20)


def leave_editor(page):
    page.type('e')
    page.wait_for('Are you sure you want to exit (Y/N)', 1)
    page.type('y')
    page.wait_for('<1> Exit to Game Menu', 5)
    page.type('1')
    page.wait_for('Please choose 1 - 5 :', 19, 20)


def load_level_in_editor(page, number):
    page.type('l')
    page.wait_for('Level Number to Load', 1)
    page.type(number)
    page.key('Enter')
    page.wait_for('L%s ' % number, 1)


def check_editor_and_back(page):
    open_editor(page)
    if 'Clear Screen' not in page.text(25):
        raise Failure('the editor shows row 25 as %r' % page.text(25))
    leave_editor(page)
    check_menu(page)


def status(browser):
    return browser.evaluate("document.getElementById('status').textContent")


def wait_for_status(browser, text, seconds):
    end = time.monotonic() + seconds
    while text not in status(browser):
        if time.monotonic() > end:
            raise Failure('the page\'s status line says %r, not %r' % (status(browser), text))
        time.sleep(0.1)


def click(browser, ident):
    browser.evaluate("document.getElementById(%r).click()" % ident)


def check_watching_by_address(page):
    """?replay=URL watches a kept recording to its end, in step."""
    page.load(query='?replay=/recordings/shipped_level1.twfr&speed=25', menu=False)
    page.wait_for('Score', 25, 20)
    wait_for_status(page.browser, 'replay in step to the end', 30)


def check_watched_twice(page):
    """A recording watched to its end is watched again in the same page,
    in step again; no "Loading…" stays up meanwhile."""
    page.load(query='?replay=/recordings/shipped_level1.twfr&speed=25', menu=False)
    page.wait_for('Score', 25, 20)
    if 'Loading' in status(page.browser):
        raise Failure('the status line says %r while a recording is watched' % status(page.browser))
    wait_for_status(page.browser, 'replay in step to the end', 30)
    if page.browser.evaluate('%s("same")' % WATCH) is not True:
        raise Failure('the page did not take the recording a second time')
    if status(page.browser) != '':
        raise Failure('the status line kept %r for the second viewing' % status(page.browser))
    wait_for_status(page.browser, 'replay in step to the end', 30)


def check_refusals(page):
    """A recording the page will not watch says why on the status line and
    leaves the program as it was: the menu goes on answering. An address
    whose recording cannot be fetched starts the game with the reason kept."""
    for kind, message in (('long', 'This recording is too long to watch'),
                          ('none', 'This is no recording of the game, the editor or the introduction.')):
        page.load()
        if page.browser.evaluate('%s(%r)' % (WATCH, kind), timeout=60) is not False:
            raise Failure('the page took the %s recording' % kind)
        if message not in status(page.browser):
            raise Failure('a %s recording: the status line says %r' % (kind, status(page.browser)))
        check_menu(page)
        expect_delay(page, '.07')
    page.load(query='?replay=/recordings/missing.twfr')
    expected = 'Cannot fetch the recording /recordings/missing.twfr: 404'
    if expected not in status(page.browser):
        raise Failure('an address that cannot be fetched: the status line says %r' % status(page.browser))


def check_early_key(page):
    """A key pressed while the page loads waits for the menu; the status
    line is clear once the menu stands."""
    page.load(query='?earlykey', menu=False)
    if page.browser.evaluate('window.twfEarly') is not True:
        raise Failure('the key was not pressed before the program started')
    page.wait_for('CHANGE DELAY TIME', 1)
    if status(page.browser) != '':
        raise Failure('the status line says %r at the first screen' % status(page.browser))
    page.key('Escape')
    page.wait_for('Please choose 1 - 5 :', 19)


def title(browser):
    return browser.evaluate('document.title')


def check_pause_shows_in_the_title(page):
    """A key pauses a watched replay: the page's title says so, the screen
    stands as it was, and the next key goes on."""
    page.load(query='?replay=/recordings/shipped_level1.twfr', menu=False)
    page.wait_for('Score', 25, 20)
    page.type('x')
    end = time.monotonic() + 5
    while 'replay paused' not in title(page.browser):
        if time.monotonic() > end:
            raise Failure('a paused replay left the title as %r' % title(page.browser))
        time.sleep(0.05)
    paused = page.screen()
    time.sleep(0.5)
    if page.screen() != paused:
        raise Failure('the screen of a paused replay went on changing')
    page.type('x')
    end = time.monotonic() + 5
    while title(page.browser) != 'Tarnwickfell':
        if time.monotonic() > end:
            raise Failure('the title kept %r after the replay went on' % title(page.browser))
        time.sleep(0.05)


def check_saved_run_is_watched(page, downloads):
    """A run saved from the page's button, given back by the page's file
    chooser, is watched to its end in step."""
    click(page.browser, 'game')
    page.wait_for('Please choose 1 - 5 :', 19)
    page.type('5')
    page.wait_for('Exit to DOS...', 5)
    page.type('y')
    page.wait_for('Tarnwickfell!', 1)
    page.browser.call('Browser.setDownloadBehavior', behavior='allow', downloadPath=downloads)
    click(page.browser, 'save')
    saved = os.path.join(downloads, 'twfgame.twfr')
    end = time.monotonic() + 20
    while not os.path.exists(saved):
        if time.monotonic() > end:
            raise Failure('the page saved no recording')
        time.sleep(0.1)
    with open(saved, 'rb') as recording:
        if not recording.read().startswith(b'TWFJ 1 twfgame '):
            raise Failure('the saved recording is no recording of the game')
    document = page.browser.call('DOM.getDocument')['root']['nodeId']
    chooser = page.browser.call('DOM.querySelector', nodeId=document, selector='#watch')['nodeId']
    page.browser.call('DOM.setFileInputFiles', files=[saved], nodeId=chooser)
    wait_for_status(page.browser, 'replay in step to the end', 30)
    if 'Tarnwickfell!' not in page.text(1):
        raise Failure('the watched run does not end on the banner: %r' % page.text(1))


def check_introduction(page):
    """The page's button starts the introduction in the same page."""
    click(page.browser, 'intro')
    page.wait_for('Object : Ladder', 20, 20)
    check_hidden_page_stands_still(page)
    click(page.browser, 'game')
    page.wait_for('Please choose 1 - 5 :', 19)


def check_refused_storage(page):
    """A browser that refuses the page storage, or has none: a write is a
    full disk."""
    for query in ('?nostorage', '?noindexeddb'):
        page.load(query=query)
        page.type('2')
        page.wait_for('CHANGE DELAY TIME', 1)
        page.type('03')
        page.wait_for('Disk full', 0, 10)


def in_front(page):
    """The tab in front (a hidden page stands still)."""
    page.browser.call('Page.bringToFront')
    page.browser.evaluate("document.getElementById('screen') && document.getElementById('screen').focus()")


def save_level_in_editor(page, number):
    """Loads level 1 in the editor and saves it as another number."""
    open_editor(page)
    load_level_in_editor(page, '1')
    page.type('s')
    page.wait_for('Save as Level Number', 1)
    page.type(number)
    page.key('Enter')
    page.wait_for('Screen Title', 1)
    page.key('Enter')
    page.wait_for('L' + number, 1)


def check_two_tabs_keep_each_others_files(page, browser):
    """Two tabs of the page, opened together, save in turn: the delay in
    one, a level in the other, the delay again in the first. After a reload
    both files are there."""
    other = Page(browser.new_tab(), page.url)
    try:
        in_front(page)
        page.load()
        in_front(other)
        other.load()
        in_front(page)
        set_delay(page, '03')
        in_front(other)
        save_level_in_editor(other, '50')
        leave_editor(other)
        in_front(page)
        set_delay(page, '04')
        page.load(reload=True)
        expect_delay(page, '.04')
        open_editor(page)
        load_level_in_editor(page, '50')
        leave_editor(page)
        check_lock_across_tabs(page, other)
    finally:
        other.browser.close_tab()


def check_lock_across_tabs(page, other):
    """While another tab holds the lock on "high", erasing the high scores
    waits for it; it goes on once the lock is let go."""
    other.browser.evaluate('''new Promise((held) => navigator.locks.request('tarnwickfell /tarnwickfell/high',
        () => { held(); return new Promise((release) => { window.twfRelease = release; }); }))''')
    in_front(page)
    page.type('4')
    page.wait_for('Press any other key to continue', 23)
    page.type('c')
    time.sleep(1.5)
    if 'Press any other key to continue' not in page.text(23):
        raise Failure('the high scores were erased while another tab held the lock:\n%s'
                      % '\n'.join(page.screen()))
    other.browser.evaluate('window.twfRelease()')
    page.wait_for('Please choose 1 - 5 :', 19, 10)


def cpu_share(browser, seconds):
    """The page's busy share of the time over a stretch (DevTools metrics)."""
    first = browser.metrics()
    time.sleep(seconds)
    last = browser.metrics()
    return (last['TaskDuration'] - first['TaskDuration']) / (last['Timestamp'] - first['Timestamp'])


def figures(page, browser, load_ms):
    print('load to menu: %.0f ms' % load_ms)
    set_delay(page, '05')
    start_level_one(page)
    page.key('ArrowRight')  # play starts with the first key
    time.sleep(0.5)
    print('CPU in play at delay .05 (the enemies moving, no key pressed): %.1f%%'
          % (cpu_share(browser, 5) * 100))
    times = []
    # Presses at random moments: at a fixed spacing they would fall at the
    # same point of the game's tick every time.
    spacing = random.Random(22)
    for i in range(30):
        row = next((r for r in range(2, 24) if '#' in page.text(r)), 0)
        ms = browser.evaluate('%s(%r, %d)' % (KEY_TO_SCREEN, 'ArrowRight' if i % 2 == 0 else 'ArrowLeft', row))
        if ms >= 0:
            times.append(ms)
        time.sleep(0.1 + spacing.random() * 0.3)
    times.sort()
    if times:
        print('key to screen at delay .05: median %.0f ms, max %.0f ms over %d presses'
              % (times[len(times) // 2], times[-1], len(times)))
    browser.screenshot(os.path.join(os.environ.get('TWF_FIGURES_DIR', '/tmp'), 'twf-play.png'))
    touch_figures(page)


def touch_figures(page):
    """Keys lost between the touch controls and the program: 100 taps of
    Left and Right in play on a phone, one every 55-110 ms (one or two of
    the game's ticks at delay .05)."""
    emulate(page.browser, 390, 844, 3, True)
    try:
        page.load()
        start_level_one(page)
        spacing = random.Random(28)
        before = page.browser.evaluate('window.tarnwickfell.keysTaken()')
        for i in range(100):
            touch(page, '#pad [data-key="%s"]' % ('ArrowRight' if i % 2 == 0 else 'ArrowLeft'))
            time.sleep(0.055 + spacing.random() * 0.055)
        time.sleep(1)
        taken = page.browser.evaluate('window.tarnwickfell.keysTaken()') - before
        print('touch: %d of 100 taps reached the program (%d lost)' % (taken, 100 - taken))
    finally:
        page.browser.call('Emulation.clearDeviceMetricsOverride')
        page.browser.call('Emulation.setTouchEmulationEnabled', enabled=False)


def main():
    site, http_port, devtools_port = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
    want_figures = '--figures' in sys.argv[4:]
    signal.signal(signal.SIGALRM, lambda *_: (_ for _ in ()).throw(Failure('out of time')))
    signal.alarm(TIME_LIMIT)
    # A copy, which a new build can replace.
    site_copy = tempfile.mkdtemp(prefix='twf-site-')
    shutil.copytree(site, site_copy, dirs_exist_ok=True)
    server = site_server.serve(site_copy, http_port, SiteHandler)
    browser = None
    downloads = tempfile.mkdtemp(prefix='twf-downloads-')
    try:
        url = 'http://127.0.0.1:%d/index.html' % http_port
        # Room for the picture at twice its size: the scaling is checked too.
        browser = Browser(devtools_port, 1600, 1000)
        browser.before_every_page(TONE_LOG)
        browser.before_every_page(NO_STORAGE)
        browser.before_every_page(KEY_LOG)
        browser.before_every_page(EARLY_KEY)
        page = Page(browser, url)
        load_ms = page.load()
        check_menu(page)
        shots = os.environ.get('TWF_FIGURES_DIR', os.path.dirname(os.path.abspath(site)))
        scale = check_heading_pixels(browser, os.path.join(shots, 'twf-menu.png'))
        if scale != int(scale):
            raise Failure('with room for twice its size the picture is scaled by %s' % scale)
        print('menu stands after %.0f ms; heading strip in VGA colours at scale %d' % (load_ms, scale))
        check_cursor_blinks(browser, shots)
        print('the cursor blinks over the screen, on its two scan lines')
        idle, hidden = check_idle_cpu(page)
        print('the idle menu costs %.2f%% of the time, a hidden page %.3f%%' % (idle * 100, hidden * 100))
        raw, served = check_served_compressed(url, site)
        print('the site is %.0f KB, %.0f KB as served (gzip)' % (raw / 1000, served / 1000))
        offline_ms = check_installable_and_offline(page)
        print('installable, nothing missing (favicon and icons there); with no network the page '
              'reached the menu after %.0f ms' % offline_ms)
        check_update_at_next_start(page, site_copy)
        print('a new build was fetched in the background and took over at the next start, not before')
        check_says_what_it_needs(page)
        check_fits(page, shots)
        check_phone_play(page)
        print('a phone held upright played level 1 to its first plan with the touch controls alone')
        check_phone_drawing(page)
        print("the phone's strip of drawing keys drew in the editor")
        check_browser_keys_are_the_pages(page)
        print("F1, F5, Backspace, Tab and the like are the page's, not the browser's")
        check_delay_after_reload(page)
        print('delay .07 kept over a reload')
        check_editor_and_back(page)
        print('menu choice 3 opened the editor; leaving it brought the game back')
        play_to_first_plan(page)
        check_plan_tones(page)
        print('level 1 played to its first plan, its tones sounded')
        check_saved_run_is_watched(page, downloads)
        print('a run saved from the page was watched to its end in step')
        check_watching_by_address(page)
        print('?replay=URL watched a kept recording to its end in step')
        check_pause_shows_in_the_title(page)
        print('a paused replay says so in the page title and stands still')
        check_watched_twice(page)
        print('a recording was watched twice in one page, in step both times')
        check_refusals(page)
        print('a recording too long, one that is none and one that cannot be fetched were refused, '
              'each saying why, the game going on')
        check_early_key(page)
        print('a key pressed while the page loaded reached the menu')
        check_introduction(page)
        print('the introduction started from the page, stood still while the page was hidden, '
              'and the game came back')
        check_two_tabs_keep_each_others_files(page, browser)
        print('two tabs saving in turn kept both files; erasing the high scores waited for the '
              'other tab\'s lock')
        check_reload_offers_the_run(page)
        print('a reload in the middle of level 1 offered the run, which went on from its score')
        check_refused_storage(page)
        print('refused storage or no IndexedDB at all: a write says the disk is full')
        if want_figures:
            figures(page, browser, page.load())
    except (Failure, PageError, websocket.WebSocketException) as failure:
        print('web page: %s' % failure, file=sys.stderr)
        return 1
    finally:
        signal.alarm(0)
        if browser is not None:
            browser.close()
        server.shutdown()
        server.server_close()
        shutil.rmtree(downloads, ignore_errors=True)
        shutil.rmtree(site_copy, ignore_errors=True)
    return 0


if __name__ == '__main__':
    sys.exit(main())
