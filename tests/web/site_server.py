# SPDX-License-Identifier: MIT
"""A static web host for the installable web app, as small as one can be: it serves one folder
under a sub-path of 127.0.0.1 (a secure context for the browser) and nothing at the root, with
no compression, answers a request for a copy the browser already has with "not modified" (by
an entity tag, as static hosts do), and counts the bytes of every file it sends. The folder can be swapped while it
runs, as a host is updated with a rebuilt site; stopping it leaves the port closed."""

import hashlib
import http.server
import pathlib
import threading

TYPES = {
    ".html": "text/html; charset=utf-8",
    ".js": "text/javascript; charset=utf-8",
    ".mjs": "text/javascript; charset=utf-8",
    ".css": "text/css; charset=utf-8",
    ".png": "image/png",
    ".svg": "image/svg+xml",
    ".webmanifest": "application/manifest+json",
}


class SiteServer:
    def __init__(self, folder, prefix="/tools/wingcg/"):
        self.folder = pathlib.Path(folder)
        self.prefix = prefix
        self.sent = 0  # bytes of file bodies sent
        self.requests = []
        self._lock = threading.Lock()
        server = self

        class Handler(http.server.BaseHTTPRequestHandler):
            # As hosts speak: the browser keeps no copy of a 1.0 answer marked "no-cache".
            protocol_version = "HTTP/1.1"

            def do_GET(self):
                path = self.path.split("?", 1)[0].split("#", 1)[0]
                with server._lock:
                    server.requests.append(path)
                body = server.file(path)
                if body is None:
                    self.send_error(404)
                    return
                data, kind = body
                tag = '"' + hashlib.sha256(data).hexdigest()[:32] + '"'
                if tag in self.headers.get("If-None-Match", ""):
                    self.send_response(304)
                    self.send_header("ETag", tag)
                    self.send_header("Cache-Control", "no-cache")
                    self.end_headers()
                    return
                self.send_response(200)
                self.send_header("Content-Type", kind)
                self.send_header("Content-Length", str(len(data)))
                self.send_header("ETag", tag)
                self.send_header("Cache-Control", "no-cache")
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
    def url(self):
        return f"http://127.0.0.1:{self.httpd.server_address[1]}{self.prefix}"

    def file(self, path):
        """(bytes, content type) of the file a path names, or None."""
        if not path.startswith(self.prefix):
            return None
        name = path[len(self.prefix):] or "index.html"
        if "/" in name or name.startswith("."):
            return None
        target = self.folder / name
        if target.suffix not in TYPES or not target.is_file():
            return None
        return target.read_bytes(), TYPES[target.suffix]

    def stop(self):
        self.httpd.shutdown()
        self.httpd.server_close()
        self.thread.join()
