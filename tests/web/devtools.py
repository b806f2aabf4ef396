"""A small client of Chromium's DevTools protocol: starts a headless
Chromium of its own, opens a page and talks to it over the page's socket."""
import json
import os
import shutil
import subprocess
import tempfile
import time
import urllib.request

import websocket

FLAGS = ['--headless=new', '--disable-gpu', '--disable-quic', '--no-first-run',
         '--disable-background-networking', '--disable-component-update', '--disable-sync',
         '--disable-extensions', '--mute-audio']


class PageError(Exception):
    pass


class Tab:
    """One page of the browser, over its own socket."""

    def __init__(self, socket_url):
        self.socket = websocket.create_connection(socket_url, timeout=30, suppress_origin=True)
        self.next_id = 0
        self.events = []
        self.call('Page.enable')
        self.call('Runtime.enable')

    def call(self, method, **params):
        self.next_id += 1
        ident = self.next_id
        self.socket.send(json.dumps({'id': ident, 'method': method, 'params': params}))
        while True:
            message = json.loads(self.socket.recv())
            if message.get('id') == ident:
                if 'error' in message:
                    raise PageError('%s: %s' % (method, message['error']))
                return message.get('result', {})
            self.events.append(message)

    def evaluate(self, expression, timeout=30):
        """The value of a JavaScript expression (promises awaited)."""
        result = self.call('Runtime.evaluate', expression=expression, awaitPromise=True,
                           returnByValue=True, timeout=timeout * 1000)
        if 'exceptionDetails' in result:
            raise PageError('%s: %s' % (expression, json.dumps(result['exceptionDetails'])[:600]))
        return result.get('result', {}).get('value')

    def before_every_page(self, source):
        """Script run in every document before the page's own."""
        self.call('Page.addScriptToEvaluateOnNewDocument', source=source)

    def open(self, url):
        self.call('Page.navigate', url=url)

    def reload(self):
        self.call('Page.reload', ignoreCache=True)

    def key(self, key, code=None, modifiers=0, text=None):
        """One key press as the keyboard makes it (keydown with its text, keyup)."""
        params = {'key': key, 'code': code or key, 'modifiers': modifiers}
        down = dict(params, type='keyDown' if text else 'rawKeyDown')
        if text:
            down['text'] = text
        self.call('Input.dispatchKeyEvent', **down)
        self.call('Input.dispatchKeyEvent', **dict(params, type='keyUp'))

    def type_text(self, text):
        for ch in text:
            self.key(ch, text=ch)

    def screenshot(self, path):
        import base64
        data = self.call('Page.captureScreenshot', format='png')['data']
        with open(path, 'wb') as out:
            out.write(base64.b64decode(data))

    def metrics(self):
        self.call('Performance.enable')
        return {m['name']: m['value'] for m in self.call('Performance.getMetrics')['metrics']}

    def close_tab(self):
        try:
            self.call('Page.close')
        except (PageError, websocket.WebSocketException, OSError):
            pass
        try:
            self.socket.close()
        except OSError:
            pass


class Browser(Tab):
    """A headless Chromium of its own; itself its first tab."""

    def __init__(self, port, width=1200, height=760):
        self.port = port
        self.profile = tempfile.mkdtemp(prefix='twf-chromium-')
        flags = FLAGS + ['--user-data-dir=' + self.profile, '--remote-debugging-port=%d' % port,
                         '--window-size=%d,%d' % (width, height)]
        if os.geteuid() == 0:
            flags.append('--no-sandbox')
        self.process = subprocess.Popen(['chromium'] + flags + ['about:blank'],
                                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.socket = None
        deadline = time.monotonic() + 30
        while True:
            try:
                targets = json.load(urllib.request.urlopen('http://127.0.0.1:%d/json' % port, timeout=2))
                pages = [t for t in targets if t.get('type') == 'page']
                if pages:
                    break
            except OSError:
                pass
            if time.monotonic() > deadline or self.process.poll() is not None:
                self.close()
                raise PageError('Chromium did not open its DevTools port')
            time.sleep(0.1)
        Tab.__init__(self, pages[0]['webSocketDebuggerUrl'])

    def new_tab(self):
        """Another tab of the same profile, on about:blank."""
        target = self.call('Target.createTarget', url='about:blank')['targetId']
        targets = json.load(urllib.request.urlopen('http://127.0.0.1:%d/json' % self.port, timeout=5))
        found = [t for t in targets if t.get('id') == target]
        if not found:
            raise PageError('the new tab has no DevTools socket')
        return Tab(found[0]['webSocketDebuggerUrl'])


    def close(self):
        if self.socket is not None:
            try:
                self.socket.close()
            except OSError:
                pass
        if self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(10)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        shutil.rmtree(self.profile, ignore_errors=True)
