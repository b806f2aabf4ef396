#!/usr/bin/python3
"""The editor's page features in headless Chromium: the mouse draws and
erases on the canvas, the proof answers on row 1, Export and Import carry the player's levels to a
fresh profile unchanged, and a shared level's link opens a fresh profile
with that level kept and being played; a link that holds no level says so
and keeps nothing. Two tabs of one profile: a level the other tab saved
after this one loaded is neither written over nor left out of an export.

Usage: editor_page_test.py SITE HTTP_PORT DEVTOOLS_PORT"""
import base64
import functools
import http.server
import io
import os
import shutil
import signal
import sys
import tempfile
import threading
import time
import zipfile
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from devtools import Browser, PageError  # noqa: E402
from page_test import (Failure, Page, SiteHandler, click, in_front, leave_editor,  # noqa: E402
                       load_level_in_editor, open_editor, save_level_in_editor, set_delay, status,
                       wait_for_status)
import websocket  # noqa: E402

TIME_LIMIT = 300
WALL = '\u2550'
DATA = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'data')
# The lock across the tabs on the player's levels (the player's directory).
LEVELS_LOCK = 'tarnwickfell /tarnwickfell'


def cell_point(page, row, col):
    """The middle of a screen cell on the page, in CSS pixels."""
    box = page.browser.evaluate('''(() => {
      const r = document.getElementById('screen').getBoundingClientRect();
      return [r.left, r.top, r.width, r.height];
    })()''')
    return (box[0] + ((col - 1) * 9 + 4.5) * box[2] / 720, box[1] + ((row - 1) * 16 + 8) * box[3] / 400)


def mouse(page, kind, row, col, button='left', buttons=0):
    x, y = cell_point(page, row, col)
    page.browser.call('Input.dispatchMouseEvent', type=kind, x=x, y=y, button=button, buttons=buttons,
                      clickCount=1 if kind != 'mouseMoved' else 0)


def wait_for_cells(page, row, col, text, seconds=10):
    end = time.monotonic() + seconds
    while page.text(row)[col - 1:col - 1 + len(text)] != text:
        if time.monotonic() > end:
            raise Failure('row %d shows %r, not %r at column %d' % (row, page.text(row), text, col))
        time.sleep(0.05)


def check_mouse_draws(page):
    """A drag draws the last placed wall along the way; the right button
    erases; Ctrl+Z takes the erasing back."""
    open_editor(page)
    page.type('=')  # a wall at row 2, column 2: what a drag draws
    wait_for_cells(page, 2, 2, WALL)
    mouse(page, 'mousePressed', 9, 10)
    for col in (11, 13, 15):
        mouse(page, 'mouseMoved', 9, col, buttons=1)
    mouse(page, 'mouseReleased', 9, 15)
    wait_for_cells(page, 9, 10, WALL * 5)  # the cursor blinks on column 15
    wait_for_cells(page, 1, 1, ' 8  14 ')
    mouse(page, 'mousePressed', 9, 12, button='right', buttons=2)
    mouse(page, 'mouseReleased', 9, 12, button='right')
    wait_for_cells(page, 1, 1, ' 8  11 ')
    page.browser.call('Input.dispatchMouseEvent', type='mouseWheel', x=cell_point(page, 9, 40)[0],
                      y=cell_point(page, 9, 40)[1], deltaX=0, deltaY=-100)
    wait_for_cells(page, 1, 1, ' 7  11 ')
    wait_for_cells(page, 9, 10, WALL * 2 + ' ' + WALL * 3)
    page.browser.key('z', code='KeyZ', modifiers=2)
    wait_for_cells(page, 1, 1, ' 8  11 ')
    page.browser.key('ArrowUp', code='ArrowUp')
    wait_for_cells(page, 9, 10, WALL * 6)
    leave_editor(page)


def downloaded(page, downloads, name, seconds=20):
    path = os.path.join(downloads, name)
    end = time.monotonic() + seconds
    while not os.path.exists(path):
        if time.monotonic() > end:
            raise Failure('the page downloaded no %s; it says %r' % (name, status(page.browser)))
        time.sleep(0.1)
    time.sleep(0.3)
    with open(path, 'rb') as archive:
        data = archive.read()
    os.remove(path)
    return data


def exported(page, downloads):
    """The files the page's Export gives, by name."""
    page.browser.call('Browser.setDownloadBehavior', behavior='allow', downloadPath=downloads)
    click(page.browser, 'export')
    data = downloaded(page, downloads, 'tarnwickfell-files.zip')
    with zipfile.ZipFile(io.BytesIO(data)) as archive:
        if archive.testzip() is not None:
            raise Failure('the exported archive is damaged')
        return {name: archive.read(name) for name in archive.namelist()}


def choose_files(page, paths):
    document = page.browser.call('DOM.getDocument')['root']['nodeId']
    chooser = page.browser.call('DOM.querySelector', nodeId=document, selector='#import')['nodeId']
    page.browser.call('DOM.setFileInputFiles', files=paths, nodeId=chooser)


def answer_dialog(page, accept, seconds=10):
    end = time.monotonic() + seconds
    while True:
        try:
            page.browser.call('Page.handleJavaScriptDialog', accept=accept)
            return
        except PageError:
            if time.monotonic() > end:
                raise Failure('the page asked nothing')
            time.sleep(0.1)


def export_levels(first, downloads):
    """Levels saved in one profile and exported: the level files, by name."""
    set_delay(first, '07')
    save_level_in_editor(first, '37')
    leave_editor(first)
    save_level_in_editor(first, '42')
    leave_editor(first)
    files = exported(first, downloads)
    levels = {name: data for name, data in files.items() if name.endswith('.pic')}
    if sorted(levels) != ['level37.pic', 'level42.pic'] or 'delay' not in files:
        raise Failure('the export holds %s' % sorted(files))
    return levels


def check_import(second, downloads, scratch, levels):
    """The exported levels imported into a fresh profile and exported again:
    the same files. Importing one again asks first."""
    paths = []
    for name, data in sorted(levels.items()):
        path = os.path.join(scratch, name)
        with open(path, 'wb') as out:
            out.write(data)
        paths.append(path)
    choose_files(second, paths)
    wait_for_status(second.browser, 'Imported levels', 20)
    again = exported(second, downloads)
    if {name: data for name, data in again.items() if name.endswith('.pic')} != levels:
        raise Failure('the imported levels differ from the exported ones: %s' % sorted(again))
    # A level file dropped on the page is imported too (a recording dropped
    # is still watched, as before); its name gives no number: the first free.
    dropped = second.browser.evaluate('''((text) => {
      const bytes = Uint8Array.from(atob(text), (c) => c.charCodeAt(0));
      const carried = new DataTransfer();
      carried.items.add(new File([bytes], 'castle.pic'));
      document.getElementById('screen').dispatchEvent(new DragEvent('drop', {dataTransfer: carried, bubbles: true}));
      return bytes.byteLength;
    })(%r)''' % base64.b64encode(levels['level37.pic']).decode())
    if not dropped:
        raise Failure('no level to drop')
    wait_for_status(second.browser, 'Imported level 31', 20)
    # Once more: level 37 is there now, and the page asks before replacing it.
    choose_files(second, [paths[0]])
    answer_dialog(second, False)
    wait_for_status(second.browser, 'Nothing imported', 20)


def share_link(first):
    """The level being edited as a link."""
    open_editor(first)
    load_level_in_editor(first, '37')
    # The proof runs in the page too: level 1 (saved as 37) is sound.
    first.type('v')
    first.wait_for('Every plan can be reached; no slip can strand the man', 1)
    first.type('x')
    first.wait_for('<L>oad a Level', 1)
    click(first.browser, 'share')
    end = time.monotonic() + 10
    link = None
    while not link:
        link = first.browser.evaluate('window.tarnwickfell.sharedLink || ""')
        if time.monotonic() > end:
            raise Failure('no link was made; the page says %r' % status(first.browser))
        time.sleep(0.1)
    leave_editor(first)
    if '?level=' not in link or len(link) > 4000:
        raise Failure('the link is %r' % link[:200])
    return link


def check_shared_link_plays(page, downloads, level):
    """Opened in a fresh profile, the link plays the level at once and keeps
    it among that player's levels."""
    page.load(menu=False)
    page.wait_for('Score :', 25, 30)
    kept = exported(page, downloads)
    if kept.get('level31.pic') != level:
        raise Failure('the shared level is not kept as level 31: %s' % sorted(kept))


def check_broken_link(page, downloads):
    page.load()
    wait_for_status(page.browser, 'could not be read as a level; nothing was changed', 20)
    if any(name.endswith('.pic') for name in exported(page, downloads)):
        raise Failure('a link with no level kept a level')


def shipped_level(number):
    with open(os.path.join(DATA, 'level%d.pic' % number), 'rb') as level:
        return level.read()


def level_link(url, level):
    """A link to a level file, packed as the page's "Share level" packs it."""
    packer = zlib.compressobj(9, zlib.DEFLATED, -15)
    packed = packer.compress(level) + packer.flush()
    return url + '?level=' + base64.urlsafe_b64encode(packed).decode().rstrip('=')


def exported_levels(page, downloads):
    return {name: data for name, data in exported(page, downloads).items() if name.endswith('.pic')}


def expect_levels(page, downloads, expected, what):
    levels = exported_levels(page, downloads)
    if levels != expected:
        differ = sorted(name for name in set(levels) | set(expected) if levels.get(name) != expected.get(name))
        raise Failure('%s: the export holds %s; these differ from what was kept: %s' % (what, sorted(levels), differ))


def check_other_tabs_level_kept(page, downloads, scratch):
    """Two tabs of one profile; the other saves level 31 after this one
    loaded. Here, importing a level31.pic asks before replacing it, a level
    file whose name gives no number takes 32, and Export packs the other
    tab's level 31. Then a shared link opens here while the other tab holds
    the lock on the levels (as its own import would) and saves level 33
    meanwhile: the shared level is kept as 34, level 33 stays the other's."""
    other = Page(page.browser.new_tab(), page.url)
    try:
        in_front(page)
        page.load()
        in_front(other)
        other.load()
        save_level_in_editor(other, '31')
        leave_editor(other)
        theirs = exported_levels(other, downloads)['level31.pic']
        in_front(page)
        imported = shipped_level(2)
        for name in ('level31.pic', 'fort.pic'):
            with open(os.path.join(scratch, name), 'wb') as out:
                out.write(imported)
        choose_files(page, [os.path.join(scratch, 'level31.pic')])
        answer_dialog(page, False)
        wait_for_status(page.browser, 'Nothing imported', 20)
        choose_files(page, [os.path.join(scratch, 'fort.pic')])
        wait_for_status(page.browser, 'Imported level 32', 20)
        expect_levels(page, downloads, {'level31.pic': theirs, 'level32.pic': imported},
                      'after importing beside the other tab\'s level 31')

        other.browser.evaluate('''new Promise((held) => navigator.locks.request(%r,
            () => { held(); return new Promise((release) => { window.twfRelease = release; }); }))'''
                               % LEVELS_LOCK)
        shared = shipped_level(3)
        linked = Page(page.browser, level_link(page.url, shared))
        linked.start()
        waiting = other.browser.evaluate('''(async (name) => {
          const end = Date.now() + 20000;
          while (Date.now() < end) {
            const locks = await navigator.locks.query();
            if (locks.pending.some((lock) => lock.name === name)) return true;
            await new Promise((later) => setTimeout(later, 50));
          }
          return false;
        })(%r)''' % LEVELS_LOCK, timeout=30)
        if not waiting:
            other.browser.evaluate('window.twfRelease()')
            raise Failure('the shared level was kept without waiting for the other tab\'s lock on the levels')
        in_front(other)
        save_level_in_editor(other, '33')
        leave_editor(other)
        other.browser.evaluate('window.twfRelease()')
        in_front(page)
        linked.started()
        linked.wait_for('Score :', 25, 30)
        expect_levels(page, downloads, {'level31.pic': theirs, 'level32.pic': imported, 'level33.pic': theirs,
                                        'level34.pic': shared}, 'after a shared link beside the other tab\'s level 33')
    finally:
        other.browser.close_tab()


def main():
    site, http_port, devtools_port = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
    signal.signal(signal.SIGALRM, lambda *_: (_ for _ in ()).throw(Failure('out of time')))
    signal.alarm(TIME_LIMIT)
    server = http.server.ThreadingHTTPServer(('127.0.0.1', http_port),
                                             functools.partial(SiteHandler, directory=site))
    threading.Thread(target=server.serve_forever, daemon=True).start()
    downloads = tempfile.mkdtemp(prefix='twf-downloads-')
    scratch = tempfile.mkdtemp(prefix='twf-levels-')
    url = 'http://127.0.0.1:%d/index.html' % http_port
    browser = None

    def fresh_page(address):
        nonlocal browser
        if browser is not None:
            browser.close()
        browser = Browser(devtools_port)
        return Page(browser, address)

    try:
        page = fresh_page(url)
        page.load()
        check_mouse_draws(page)
        print('a mouse drag drew a wall along the way, the right button erased, the wheel moved, Ctrl+Z undid')
        levels = export_levels(page, downloads)
        link = share_link(page)
        page = fresh_page(url)
        page.load()
        check_import(page, downloads, scratch, levels)
        print('Export, then Import in a fresh profile, gave the same level files; importing again asked first')
        check_shared_link_plays(fresh_page(link), downloads, levels['level37.pic'])
        check_broken_link(fresh_page(url + '?level=bm90IGEgbGV2ZWw'), downloads)
        print('a shared link opened in a fresh profile played the level and kept it; a broken link kept nothing')
        check_other_tabs_level_kept(fresh_page(url), downloads, scratch)
        print('a level another tab saved after this one loaded: Import asked before replacing it or took the '
              'next number, a shared link took the next number too, and Export packed it')
    except (Failure, PageError, websocket.WebSocketException) as failure:
        print('FAILED: %s' % failure, file=sys.stderr)
        return 1
    finally:
        if browser is not None:
            browser.close()
        server.shutdown()
        shutil.rmtree(downloads, ignore_errors=True)
        shutil.rmtree(scratch, ignore_errors=True)
    return 0


if __name__ == '__main__':
    sys.exit(main())
