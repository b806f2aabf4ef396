#!/usr/bin/python3
"""Serves the browser page's site on this machine alone, as a real server
would: compressed (gzip) for a browser that takes it, with the types the
page's files need. Prints what a visitor fetches.

site_server.py SITE_DIR PORT"""
import functools
import gzip
import http.server
import os
import sys
import threading

TYPES = {'.wasm': 'application/wasm', '.webmanifest': 'application/manifest+json', '.js': 'text/javascript',
         '.data': 'application/octet-stream'}
# Already compressed: sent as they are.
AS_THEY_ARE = ('.png',)


class SiteHandler(http.server.SimpleHTTPRequestHandler):
    """Files under the directory, gzipped when the browser accepts it (each
    compressed once per version of the file)."""

    extensions_map = dict(http.server.SimpleHTTPRequestHandler.extensions_map, **TYPES)
    compressed = {}
    lock = threading.Lock()

    def send_head(self):
        path = self.translate_path(self.path)
        if os.path.isdir(path):
            if not self.path.split('?')[0].endswith('/'):
                return super().send_head()  # its redirect to the folder
            path = os.path.join(path, 'index.html')
        accepts = 'gzip' in self.headers.get('Accept-Encoding', '')
        if not accepts or not os.path.isfile(path) or path.endswith(AS_THEY_ARE):
            return super().send_head()
        body = compressed_file(path, self.compressed, self.lock)
        self.send_response(200)
        self.send_header('Content-Type', self.guess_type(path))
        self.send_header('Content-Encoding', 'gzip')
        self.send_header('Content-Length', str(len(body)))
        self.send_header('Vary', 'Accept-Encoding')
        self.send_header('Cache-Control', 'no-cache')
        self.end_headers()
        return _Body(body)

    def log_message(self, *args):
        pass


class _Body:
    """The bytes of a response, as send_head's caller reads a file."""

    def __init__(self, data):
        self.data = data

    def read(self, *_):
        data, self.data = self.data, b''
        return data

    def close(self):
        pass


def compressed_file(path, cache, lock):
    stat = os.stat(path)
    key = (path, stat.st_mtime_ns, stat.st_size)
    with lock:
        if key not in cache:
            with open(path, 'rb') as source:
                cache[key] = gzip.compress(source.read(), compresslevel=9, mtime=0)
        return cache[key]


def site_sizes(site):
    """(bytes on disk, bytes as served) over every file of the site."""
    raw = served = 0
    for folder, _, names in os.walk(site):
        for name in names:
            path = os.path.join(folder, name)
            size = os.path.getsize(path)
            raw += size
            if name.endswith(AS_THEY_ARE):
                served += size
            else:
                with open(path, 'rb') as source:
                    served += len(gzip.compress(source.read(), compresslevel=9, mtime=0))
    return raw, served


def serve(site, port, handler=SiteHandler):
    """A server of the site on 127.0.0.1:port, serving in a thread of its own."""
    server = http.server.ThreadingHTTPServer(('127.0.0.1', port), functools.partial(handler, directory=site))
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


def main():
    site, port = sys.argv[1], int(sys.argv[2])
    raw, served = site_sizes(site)
    print('The site is %.0f KB, %.0f KB as served (gzip).' % (raw / 1000, served / 1000))
    print('Tarnwickfell in the browser: http://127.0.0.1:%d/ (Ctrl+C stops the server)' % port)
    server = serve(site, port)
    try:
        threading.Event().wait()
    except KeyboardInterrupt:
        pass
    finally:
        server.shutdown()
        server.server_close()


if __name__ == '__main__':
    main()
