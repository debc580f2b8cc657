#!/usr/bin/env python3
"""Serves the built page on 127.0.0.1 only (scripts/web, scripts/test-web), with the headers a
phone's browser needs to reuse what it has (docs/web-hosting.md says the same for other hosts):

- every answer carries validators (ETag, Last-Modified) and a request that still holds the
  current copy gets 304 Not Modified;
- the brotli or gzip copy made at build time is sent when the browser accepts it, with
  `Vary: Accept-Encoding`; its ETag differs from the plain file's;
- files whose name carries the build version (breachline.<version>.wasm and friends) never
  change under that name: they are cached for a year, `immutable`; everything else (the page,
  its script, the service worker, the manifest) is revalidated on every load (`no-cache`)."""
import argparse
import email.utils
import functools
import http.server
import os
import re
import sys

TYPES = {".wasm": "application/wasm", ".js": "text/javascript", ".data": "application/octet-stream",
         ".html": "text/html; charset=utf-8", ".css": "text/css", ".png": "image/png",
         ".webmanifest": "application/manifest+json", ".json": "application/json"}
# The build's compressed copies, best first, by the Accept-Encoding token that asks for them.
ENCODINGS = (("br", ".br"), ("gzip", ".gz"))
VERSIONED = re.compile(r"^breachline\.[0-9a-f]{8,}\.(wasm|js|data)$")


def accepted(header):
    """The encodings an Accept-Encoding header allows (q=0 refuses one)."""
    allowed = set()
    for part in header.split(","):
        token, _, params = part.strip().partition(";")
        q = re.search(r"q\s*=\s*([0-9.]+)", params)
        if token and not (q and float(q.group(1) or 0) == 0):
            allowed.add(token.strip().lower())
    return allowed


def etag_of(stat, encoding):
    return '"%x-%x%s"' % (stat.st_size, int(stat.st_mtime * 1000), "-" + encoding if encoding else "")


def not_modified(headers, etag, mtime):
    match = headers.get("If-None-Match")
    if match is not None:  # it wins over the date when both are sent
        return match.strip() == "*" or etag in [m.strip() for m in match.split(",")]
    since = headers.get("If-Modified-Since")
    if since:
        try:
            return int(mtime) <= email.utils.parsedate_to_datetime(since).timestamp()
        except (TypeError, ValueError):
            return False
    return False


class Handler(http.server.SimpleHTTPRequestHandler):
    def send_head(self):
        if self.path == "/favicon.ico":  # the page names its own icon; old browsers still ask
            self.send_response(204)
            self.end_headers()
            return None
        path = self.translate_path(self.path.split("?", 1)[0])
        if os.path.isdir(path):
            path = os.path.join(path, "index.html")
        if not os.path.isfile(path):
            self.send_error(404, "File not found")
            return None
        name = os.path.basename(path)
        chosen, encoding = path, None
        allowed = accepted(self.headers.get("Accept-Encoding", ""))
        for token, suffix in ENCODINGS:
            if token in allowed and os.path.isfile(path + suffix):
                chosen, encoding = path + suffix, token
                break
        try:
            f = open(chosen, "rb")
        except OSError:
            self.send_error(404, "File not found")
            return None
        stat = os.fstat(f.fileno())
        etag = etag_of(stat, encoding)
        compressible = any(os.path.isfile(path + suffix) for _, suffix in ENCODINGS)
        if not_modified(self.headers, etag, stat.st_mtime):
            f.close()
            self.send_response(304)
            self.common_headers(name, etag, stat, compressible)
            self.end_headers()
            return None
        self.send_response(200)
        self.send_header("Content-Type", TYPES.get(os.path.splitext(path)[1]) or self.guess_type(path))
        if encoding:
            self.send_header("Content-Encoding", encoding)
        self.send_header("Content-Length", str(stat.st_size))
        self.common_headers(name, etag, stat, compressible)
        self.end_headers()
        return f

    def common_headers(self, name, etag, stat, compressible):
        self.send_header("ETag", etag)
        self.send_header("Last-Modified", email.utils.formatdate(stat.st_mtime, usegmt=True))
        if compressible:
            self.send_header("Vary", "Accept-Encoding")
        if VERSIONED.match(name):
            self.send_header("Cache-Control", "public, max-age=31536000, immutable")
        else:
            self.send_header("Cache-Control", "no-cache")

    def guess_type(self, path):
        return TYPES.get(os.path.splitext(path)[1]) or super().guess_type(path)

    def log_message(self, *args):
        if not self.server.quiet:
            super().log_message(*args)


def make_server(directory, port, quiet=False):
    server = http.server.ThreadingHTTPServer(("127.0.0.1", port), functools.partial(Handler, directory=directory))
    server.quiet = quiet
    return server


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--dir", required=True)
    parser.add_argument("--port", type=int, default=8080)
    parser.add_argument("--quiet", action="store_true")
    args = parser.parse_args()
    if not os.path.isfile(os.path.join(args.dir, "index.html")):
        sys.exit(f"serve: no page in {args.dir} (build it with scripts/web --build-only)")
    try:
        server = make_server(args.dir, args.port, args.quiet)
    except OSError as e:
        sys.exit(f"serve: cannot listen on 127.0.0.1:{args.port} ({e.strerror}); pick another with --port")
    print(f"serving {args.dir} on http://127.0.0.1:{server.server_address[1]}/", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
