# SPDX-License-Identifier: MIT
"""A static web host for the installable web app, as small as one can be: it serves one folder
under a sub-path of 127.0.0.1 (a secure context for the browser) and nothing at the root, with
no compression, answers a request for a copy the browser already has with "not modified" (by
an entity tag, as static hosts do), and counts the bytes of every file it sends. More copies
can be served beside the first, each under a sub-path of its own on the same origin. A folder can
be swapped while it runs, as a host is updated with a rebuilt site; stopping it leaves the port
closed.

With as_advised=True it serves the site as the README advises a host to: text compressed with
gzip for a browser that accepts it, and each kind of file with the cache lifetime given there
(the default serves every file uncompressed and to be checked with the host on every use)."""

import functools
import gzip
import hashlib
import http.server
import pathlib
import socket
import threading

TYPES = {
    ".html": "text/html; charset=utf-8",
    ".js": "text/javascript; charset=utf-8",
    ".mjs": "text/javascript; charset=utf-8",
    ".css": "text/css; charset=utf-8",
    ".png": "image/png",
    ".svg": "image/svg+xml",
    ".webmanifest": "application/manifest+json",
    ".wasm": "application/wasm",
}
# What the README advises: text is compressed (PNG is compressed already), and a browser may use
# a picture or icon for a day without asking; everything else, the page, the worker, the
# manifest, the scripts and the core, whose names stay across versions, it checks with the host
# each time.
COMPRESSED = {"text/html", "text/javascript", "text/css", "image/svg+xml",
              "application/manifest+json", "application/wasm"}
PICTURE_LIFETIME = "max-age=86400"


@functools.lru_cache(maxsize=64)
def gzipped(data):
    # mtime 0: the same bytes, so the same entity tag, on every request
    return gzip.compress(data, mtime=0)


def served_as_advised(data, kind, accepted):
    """(body, extra headers, Cache-Control) of a file of a content type served as the README
    advises, to a browser that accepts the given encodings."""
    kind = kind.split(";")[0]
    lifetime = PICTURE_LIFETIME if kind.startswith("image/") else "no-cache"
    if kind not in COMPRESSED:
        return data, [], lifetime
    headers = [("Vary", "Accept-Encoding")]
    if "gzip" in [part.split(";")[0].strip() for part in accepted.split(",")]:
        return gzipped(data), headers + [("Content-Encoding", "gzip")], lifetime
    return data, headers, lifetime


class SiteServer:
    def __init__(self, folder, prefix="/tools/wingcg/", as_advised=False):
        self.prefix = prefix
        self.as_advised = as_advised
        self.types = dict(TYPES)  # the content type each kind of file is sent as
        self.folders = {prefix: pathlib.Path(folder)}  # sub-path -> the folder served there
        self.sent = 0  # bytes of file bodies sent
        self.requests = []
        self._lock = threading.Lock()
        self._connections = set()
        server = self

        class Handler(http.server.BaseHTTPRequestHandler):
            # As hosts speak: the browser keeps no copy of a 1.0 answer marked "no-cache".
            protocol_version = "HTTP/1.1"

            def setup(self):
                super().setup()
                with server._lock:
                    server._connections.add(self.connection)

            def finish(self):
                with server._lock:
                    server._connections.discard(self.connection)
                super().finish()

            def do_GET(self):
                path = self.path.split("?", 1)[0].split("#", 1)[0]
                with server._lock:
                    server.requests.append(path)
                body = server.file(path)
                if body is None:
                    self.send_error(404)
                    return
                data, kind = body
                headers, lifetime = [], "no-cache"
                if server.as_advised:
                    data, headers, lifetime = served_as_advised(
                        data, kind, self.headers.get("Accept-Encoding", ""))
                tag = '"' + hashlib.sha256(data).hexdigest()[:32] + '"'
                headers += [("ETag", tag), ("Cache-Control", lifetime)]
                if tag in self.headers.get("If-None-Match", ""):
                    self.send_response(304)
                    for header in headers:
                        self.send_header(*header)
                    self.end_headers()
                    return
                self.send_response(200)
                self.send_header("Content-Type", kind)
                self.send_header("Content-Length", str(len(data)))
                for header in headers:
                    self.send_header(*header)
                self.end_headers()
                self.wfile.write(data)
                with server._lock:
                    server.sent += len(data)

            def log_message(self, *args):
                pass

        self.httpd = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
        self.thread = threading.Thread(target=self.httpd.serve_forever, daemon=True)
        self.thread.start()

    @property
    def folder(self):
        """The folder served under the first sub-path."""
        return self.folders[self.prefix]

    @folder.setter
    def folder(self, folder):
        self.folders[self.prefix] = pathlib.Path(folder)

    def serve(self, prefix, folder):
        """Serves (or swaps) the folder under another sub-path; returns its address."""
        self.folders[prefix] = pathlib.Path(folder)
        return self.url_of(prefix)

    def url_of(self, prefix):
        return f"http://127.0.0.1:{self.httpd.server_address[1]}{prefix}"

    @property
    def url(self):
        return self.url_of(self.prefix)

    def file(self, path):
        """(bytes, content type) of the file a path names, or None."""
        for prefix, folder in list(self.folders.items()):
            name = path[len(prefix):] if path.startswith(prefix) else "/"
            if "/" in name or name.startswith("."):
                continue
            target = folder / (name or "index.html")
            if target.suffix in self.types and target.is_file():
                return target.read_bytes(), self.types[target.suffix]
        return None

    def stop(self):
        """Stops listening and ends the connections the browser keeps open, so that nothing
        more is answered."""
        self.httpd.shutdown()
        self.httpd.server_close()
        self.thread.join()
        with self._lock:
            for connection in self._connections:
                try:
                    connection.shutdown(socket.SHUT_RDWR)
                except OSError:
                    pass  # already closed by the browser
