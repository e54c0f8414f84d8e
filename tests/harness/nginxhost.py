#!/usr/bin/env python3
"""Web servers for the download tests, on 127.0.0.1 only.

nginx runs with a configuration of our own on a free port, its configuration,
logs and temporary files in a folder of its own; it serves a document root
folder that the test fills. Beside it runs a small server of ours for the
answers nginx does not give. nginx is a child of the process that starts it
and is told by the kernel to stop when that process ends, however it ends;
otherwise it is stopped by its process id.

nginx (document root DOCROOT):
    /NAME                 the file DOCROOT/NAME, with ranges (206, 416)
    /noranges/NAME        DOCROOT/noranges/NAME, ranges ignored: always 200 and the whole file
    /status500/ANY        nginx's own 500 page
    /limited/NAME         DOCROOT/NAME at 2 MB/s (a line of that speed)
    /to/KIND/NAME         a redirect: relative (302 to /NAME), otherport (301 to NAME on
                          nginx's second plain port, `other_port_url`), otherhost (307 to
                          NAME at localhost), https (302 to NAME on the trusted TLS
                          server), ftp (302 to an ftp URL), file (302 to a file URL),
                          loop (302 to itself, for ever)
    anything missing      nginx's own 404 page
The TLS servers answer /to/http/NAME with a 302 to NAME on the plain server, and
/to/relative/NAME as the plain one does.
The access log (`requests()`) has a line per request: method, path, status, bytes
sent (headers and body), body bytes, the Range asked for, the port.

The odd server (files of the same DOCROOT, with the Content-Length and
Last-Modified nginx would send):
    /cut/N/NAME           announces the whole file, sends its first N bytes and closes
    /cutplain/N/NAME      as /cut/ for a request without a range; a request for the
                          bytes from S on gets a 206 with exactly those bytes (a server
                          whose connection broke once, and that continues)
    /nolength/NAME        the whole file without Content-Length, ended by the close
    /slow/NAME            the whole file, 4 KiB every 50 ms (a download to stop midway)
    /chunked/NAME         the whole file in chunks (Transfer-Encoding), no Content-Length
    /otherrange/NAME      200 with the whole file; asked for a range, a 206 for all bytes
    /plain500/ANY         500 with a short plain-text body
    /silent/ANY           takes the request and never answers (until the client goes)
    /drip/NAME            announces the whole file and sends it one byte a second
    /longer/N/NAME        announces N bytes more than the file has, sends the file, and
                          then nothing more (until the client goes)
    /nohead/NAME          the file, with ranges ("bytes=S-" and "bytes=S-E"); a HEAD is
                          refused with 405
A HEAD of any other path gets the headers that its GET gets.

A port that takes no connection (`noconnect_url`): it listens with a queue of one
that a connection of its own fills, so the system drops every further SYN and a
client's connect is never answered (as of a server that is gone from the network).

With https=True, nginx also serves the document root over TLS on two more ports:
    https_url             a certificate for "localhost" signed by a test authority
                          whose certificate (DER) is `authority`: a client that trusts
                          it accepts the server
    untrusted_https_url   a certificate for "localhost" signed by another authority
                          that nobody trusts

Use from Python:
    with nginxhost.Servers(docroot, https=False) as servers:  # docroot None: a fresh folder
        servers.url, servers.odd_url, servers.noconnect_url, servers.docroot
        servers.other_port_url   # nginx's plain server on a second port
        servers.requests(part)   # nginx's log of the requests whose path holds `part`
        servers.https_url, servers.untrusted_https_url, servers.authority  (https=True)
        servers.work       # nginx/nginx.conf, nginx/error.log, nginx/access.log, odd.log

From the shell (the CMake emulator of the download tests):
    nginxhost.py run [--small-disk SIZE] -- command args...
runs the command with STUB_HTTP_URL, STUB_HTTP_ODD_URL, STUB_HTTP_NOCONNECT_URL (no
trailing slash) and STUB_HTTP_ROOT (the document root as a Windows path, Wine's drive Z:) in its
environment, and passes on its exit status. The document root is a fresh
temporary folder, removed at the end. With --small-disk, a memory disk of SIZE
(mount's size, "1m") is mounted for the command alone and named (a Windows path)
by STUB_SMALL_DISK; only root may mount, so elsewhere the variable is missing.
When the command fails, the servers' logs go to stderr.
"""

import collections
import ctypes
import fcntl
import email.utils
import http.server
import os
import shutil
import select
import signal
import socket
import subprocess
import sys
import tempfile
import threading
import time
import urllib.request

NGINX = shutil.which("nginx") or "/usr/sbin/nginx"
PR_SET_PDEATHSIG = 1

CONFIG = """\
daemon off;
master_process off;
worker_processes 1;
pid {work}/nginx.pid;
error_log {work}/error.log info;
events {{ worker_connections 256; }}
http {{
    # One line per request with what it cost: the bytes sent (headers and body).
    log_format costs '$request_method $request_uri $status $bytes_sent $body_bytes_sent '
                     '"$http_range" $server_port';
    access_log {work}/access.log costs;
    client_body_temp_path {work}/temp/body;
    proxy_temp_path {work}/temp/proxy;
    fastcgi_temp_path {work}/temp/fastcgi;
    uwsgi_temp_path {work}/temp/uwsgi;
    scgi_temp_path {work}/temp/scgi;
    default_type application/octet-stream;
    server {{
        listen 127.0.0.1:{port};
        listen 127.0.0.1:{other_port};
        root {docroot};
        location /noranges/ {{ max_ranges 0; }}
        location /status500/ {{ return 500; }}
        location /limited/ {{ alias {docroot}/; limit_rate 2m; }}
        location = /nginxhost-ready {{ return 200 "{token}"; }}
        location ~ ^/to/relative/(.*)$ {{ absolute_redirect off; return 302 /$1; }}
        location ~ ^/to/otherport/(.*)$ {{ return 301 http://127.0.0.1:{other_port}/$1; }}
        location ~ ^/to/otherhost/(.*)$ {{ return 307 http://localhost:{port}/$1; }}
        location ~ ^/to/https/(.*)$ {{ return 302 https://localhost:{tls_port}/$1; }}
        location ~ ^/to/ftp/(.*)$ {{ return 302 ftp://127.0.0.1:{port}/$1; }}
        location ~ ^/to/file/ {{ return 302 file:///C:/windows/win.ini; }}
        location ~ ^/to/loop/ {{ absolute_redirect off; return 302 /to/loop/x; }}
    }}
{tls_servers}}}
"""

TLS_SERVER = """\
    server {{
        listen 127.0.0.1:{port} ssl;
        ssl_certificate {certificate};
        ssl_certificate_key {key};
        root {docroot};
        location ~ ^/to/http/(.*)$ {{ return 302 http://127.0.0.1:{http_port}/$1; }}
        location ~ ^/to/relative/(.*)$ {{ absolute_redirect off; return 302 /$1; }}
    }}
"""


def _openssl(*args):
    subprocess.run(["openssl", *args], check=True, stdin=subprocess.DEVNULL,
                   stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)


def _make_authority(folder, name):
    """A self-signed certificate authority: (certificate, key) paths."""
    certificate, key = (os.path.join(folder, name + ext) for ext in (".pem", ".key"))
    _openssl("req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
             "-nodes", "-keyout", key, "-out", certificate, "-days", "30",
             "-subj", f"/CN=Stub {name} test authority",
             "-addext", "basicConstraints=critical,CA:TRUE",
             "-addext", "keyUsage=critical,keyCertSign,cRLSign")
    return certificate, key


def _make_server_certificate(folder, name, authority):
    """A server certificate for "localhost" signed by `authority`: (certificate, key)."""
    certificate, key, request, extensions = (
        os.path.join(folder, name + ext) for ext in (".pem", ".key", ".csr", ".ext"))
    with open(extensions, "w") as f:
        f.write("subjectAltName=DNS:localhost\nextendedKeyUsage=serverAuth\n"
                "basicConstraints=CA:FALSE\n")
    _openssl("req", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
             "-keyout", key, "-out", request, "-subj", "/CN=localhost")
    _openssl("x509", "-req", "-in", request, "-CA", authority[0], "-CAkey", authority[1],
             "-set_serial", "0x" + os.urandom(12).hex(), "-out", certificate, "-days", "30",
             "-extfile", extensions)
    return certificate, key


def _trusted_authority(folder):
    """The one authority that the tests of a Wine prefix trust: (certificate, key,
    certificate as DER), made once in `folder` by whichever test comes first.

    One for all: Wine keeps a single test authority in the user's "ROOT" store (seen:
    one trusted after another made the servers of the first one fail), and the test
    programs that trust one run side by side."""
    os.makedirs(folder, exist_ok=True)
    certificate, key, der = (os.path.join(folder, "trusted" + ext)
                             for ext in (".pem", ".key", ".der"))
    with open(os.path.join(folder, "lock"), "w") as lock:
        fcntl.flock(lock, fcntl.LOCK_EX)
        if not os.path.exists(der):
            _make_authority(folder, "trusted")
            _openssl("x509", "-in", certificate, "-outform", "DER", "-out", der + ".new")
            os.replace(der + ".new", der)
    return certificate, key, der


class TestCertificates:
    """Two test authorities (the trusted one in `trusted_folder`, shared by the tests of
    a Wine prefix, and one that nobody trusts in `folder`) and a server certificate for
    "localhost" from each."""

    def __init__(self, folder, trusted_folder):
        os.makedirs(folder, exist_ok=True)
        *trusted, self.authority = _trusted_authority(trusted_folder)
        other = _make_authority(folder, "untrusted")
        self.trusted_server = _make_server_certificate(folder, "server", trusted)
        self.untrusted_server = _make_server_certificate(folder, "other-server", other)


def free_port():
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


def _die_with_parent(parent):
    """Runs in the child before nginx starts: the kernel sends it SIGTERM when the
    starting process ends, so that no nginx outlives its test."""
    libc = ctypes.CDLL(None, use_errno=True)
    libc.prctl(PR_SET_PDEATHSIG, signal.SIGTERM, 0, 0, 0)
    if os.getppid() != parent:
        os._exit(1)


def _answers(port, token):
    """True when the server on `port` is ours: it answers with our token."""
    direct = urllib.request.build_opener(urllib.request.ProxyHandler({}))
    try:
        with direct.open(f"http://127.0.0.1:{port}/nginxhost-ready", timeout=2) as r:
            return r.read().decode("ascii", "replace") == token
    except (OSError, ValueError):
        return False


class Nginx:
    """nginx on a free port of 127.0.0.1 serving `docroot`; files under `work`."""

    def __init__(self, docroot, work, timeout=30, certificates=None):
        self.docroot = os.path.abspath(docroot)
        self.work = os.path.abspath(work)
        os.makedirs(os.path.join(self.work, "temp"), exist_ok=True)
        self.certificates = certificates
        self.process = None
        self.port = None
        self.tls_ports = []
        # Another program may take a port between our probe and nginx's bind.
        for _ in range(20):
            if self._start(free_port(), timeout):
                return
        raise RuntimeError(f"nginx did not start; see {self.work}/error.log")

    @property
    def url(self):
        return f"http://127.0.0.1:{self.port}"

    def _start(self, port, timeout):
        config = os.path.join(self.work, "nginx.conf")
        # Another server may hold the port: only an answer with this token is ours.
        token = f"{os.getpid()}-{time.monotonic_ns()}"
        tls_servers, tls_ports = "", []
        if self.certificates:
            for certificate, key in (self.certificates.trusted_server,
                                     self.certificates.untrusted_server):
                tls_ports.append(free_port())
                tls_servers += TLS_SERVER.format(port=tls_ports[-1], certificate=certificate,
                                                 key=key, docroot=self.docroot, http_port=port)
        other_port = free_port()
        with open(config, "w") as f:
            f.write(CONFIG.format(work=self.work, port=port, other_port=other_port,
                                  tls_port=tls_ports[0] if tls_ports else port,
                                  docroot=self.docroot, token=token, tls_servers=tls_servers))
        log = os.path.join(self.work, "error.log")
        parent = os.getpid()
        with open(os.path.join(self.work, "nginx.out"), "ab") as out:
            process = subprocess.Popen([NGINX, "-p", self.work, "-c", config, "-e", log],
                                       stdin=subprocess.DEVNULL, stdout=out, stderr=out,
                                       preexec_fn=lambda: _die_with_parent(parent))
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            if process.poll() is not None:
                return False
            if _answers(port, token):
                # nginx binds every port before it answers on any.
                self.process, self.port, self.tls_ports = process, port, tls_ports
                self.other_port = other_port
                return True
            time.sleep(0.02)
        process.kill()
        process.wait()
        return False

    def stop(self):
        if self.process and self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(timeout=10)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        self.process = None


class _HeadersSent(Exception):
    """A HEAD request has its headers: the handler ends there."""


class _OddHandler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.0"
    server_version = "odd/1"

    def log_message(self, format, *args):
        with open(self.server.log_path, "a") as log:
            log.write("%s %s\n" % (self.log_date_time_string(), format % args))

    def _file(self, name):
        path = os.path.realpath(os.path.join(self.server.docroot, name))
        if not path.startswith(self.server.docroot + os.sep) or not os.path.isfile(path):
            return None
        with open(path, "rb") as f:
            data = f.read()
        return data, email.utils.formatdate(os.path.getmtime(path), usegmt=True)

    def _hold(self):
        """Sends nothing more and keeps the connection until the client goes (or the
        server stops, or ten minutes pass)."""
        deadline = time.monotonic() + 600
        while time.monotonic() < deadline and not self.server.stopping.is_set():
            try:
                ready, _, _ = select.select([self.connection], [], [], 0.5)
                if ready and not self.connection.recv(4096):
                    return
            except OSError:
                return

    def _head(self, status, headers):
        self.send_response(status)
        for name, value in headers:
            self.send_header(name, value)
        self.end_headers()
        if self.command == "HEAD":
            raise _HeadersSent()

    def do_HEAD(self):
        """The headers that a GET of the same path gets, without the body; refused on
        /nohead/."""
        try:
            if self.path.startswith("/nohead/"):
                self._head(405, [("Allow", "GET"), ("Content-Length", "0")])
            self.do_GET()
        except _HeadersSent:
            pass
        self.close_connection = True

    def do_GET(self):
        parts = self.path.lstrip("/").split("/", 1)
        kind, rest = parts[0], parts[1] if len(parts) > 1 else ""
        if kind == "plain500":
            body = b"internal failure\n"
            self._head(500, [("Content-Type", "text/plain"), ("Content-Length", str(len(body)))])
            self.wfile.write(body)
            return
        if kind == "silent":
            self.log_request("-")
            self._hold()
            self.close_connection = True
            return
        count = None
        if kind in ("cut", "cutplain", "longer"):
            count, _, rest = rest.partition("/")
            count = int(count)
        found = self._file(rest) if kind in ("cut", "cutplain", "nolength", "chunked",
                                             "otherrange", "slow", "drip", "longer",
                                             "nohead") else None
        if not found:
            self._head(404, [("Content-Type", "text/plain"), ("Content-Length", "0")])
            return
        data, modified = found
        asked = self.headers.get("Range", "")
        if kind == "nohead":
            first, _, last = asked[6:].partition("-") if asked.startswith("bytes=") else ("", "", "")
            if not first.isdigit() or int(first) >= len(data):
                self._head(200, [("Content-Length", str(len(data))), ("Last-Modified", modified)])
                self.wfile.write(data)
            else:
                end = min(int(last), len(data) - 1) if last.isdigit() else len(data) - 1
                piece = data[int(first):end + 1]
                self._head(206, [("Content-Length", str(len(piece))), ("Last-Modified", modified),
                                 ("Content-Range", f"bytes {first}-{end}/{len(data)}")])
                self.wfile.write(piece)
        elif kind == "cutplain" and asked.startswith("bytes=") and asked.endswith("-"):
            start = int(asked[6:-1])
            self._head(206, [("Content-Length", str(len(data) - start)),
                             ("Last-Modified", modified),
                             ("Content-Range", f"bytes {start}-{len(data) - 1}/{len(data)}")])
            self.wfile.write(data[start:])
        elif kind in ("cut", "cutplain"):
            self._head(200, [("Content-Length", str(len(data))), ("Last-Modified", modified)])
            self.wfile.write(data[:count])
        elif kind == "slow":
            self._head(200, [("Content-Length", str(len(data))), ("Last-Modified", modified)])
            try:
                for start in range(0, len(data), 4096):
                    self.wfile.write(data[start:start + 4096])
                    self.wfile.flush()
                    time.sleep(0.05)
            except OSError:
                pass  # the client stopped reading: what a stopped download does
        elif kind == "drip":
            self._head(200, [("Content-Length", str(len(data))), ("Last-Modified", modified)])
            try:
                for start in range(len(data)):
                    self.wfile.write(data[start:start + 1])
                    self.wfile.flush()
                    if self.server.stopping.wait(1):
                        break
            except OSError:
                pass
        elif kind == "longer":
            self._head(200, [("Content-Length", str(len(data) + count)),
                             ("Last-Modified", modified)])
            try:
                self.wfile.write(data)
                self.wfile.flush()
            except OSError:
                return
            self._hold()
        elif kind == "nolength":
            self._head(200, [("Last-Modified", modified)])
            self.wfile.write(data)
        elif kind == "chunked":
            self.protocol_version = "HTTP/1.1"
            self._head(200, [("Transfer-Encoding", "chunked"), ("Last-Modified", modified),
                             ("Connection", "close")])
            for start in range(0, len(data), 100):
                piece = data[start:start + 100]
                self.wfile.write(b"%x\r\n%s\r\n" % (len(piece), piece))
            self.wfile.write(b"0\r\n\r\n")
        else:
            headers = [("Content-Length", str(len(data))), ("Last-Modified", modified)]
            if self.headers.get("Range"):
                self._head(206, headers + [("Content-Range", f"bytes 0-{len(data) - 1}/{len(data)}")])
            else:
                self._head(200, headers)
            self.wfile.write(data)
        self.wfile.flush()
        self.close_connection = True


class OddServer:
    """Our own server for the answers nginx does not give, in threads of this process."""

    def __init__(self, docroot, log_path):
        self.server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), _OddHandler)
        self.server.daemon_threads = True
        self.server.docroot = os.path.realpath(docroot)
        self.server.log_path = log_path
        # Ends the answers that hold their connection.
        self.server.stopping = threading.Event()
        self.thread = threading.Thread(target=self.server.serve_forever, daemon=True)
        self.thread.start()

    @property
    def url(self):
        return f"http://127.0.0.1:{self.server.server_address[1]}"

    def stop(self):
        self.server.stopping.set()
        self.server.shutdown()
        self.server.server_close()


class NoConnect:
    """A port of 127.0.0.1 whose connections are never completed."""

    def __init__(self):
        self.listener = socket.socket()
        self.listener.bind(("127.0.0.1", 0))
        self.listener.listen(0)
        # A queue of 0 holds one connection: this one. The system drops later SYNs.
        self.filler = socket.create_connection(self.listener.getsockname())

    @property
    def url(self):
        return f"http://127.0.0.1:{self.listener.getsockname()[1]}"

    def stop(self):
        self.filler.close()
        self.listener.close()


Request = collections.namedtuple("Request", "method path status sent body range port")


class Servers:
    """nginx and the odd server over one document root; a fresh one in a temporary
    folder when `docroot` is None. Everything is removed again at the end."""

    def __init__(self, docroot=None, https=False):
        self.work = tempfile.mkdtemp(prefix="stub-http-")
        self.docroot = docroot or os.path.join(self.work, "root")
        os.makedirs(self.docroot, exist_ok=True)
        self.https = https
        self.certificates = None
        self.nginx = None
        self.odd = None
        self.noconnect = None

    def __enter__(self):
        try:
            # nginx first: its start runs code in the child before exec, which must
            # not meet other threads of this process.
            if self.https:
                # The prefix is made afresh for every Wine world, and so is the
                # authority that its tests trust.
                import winehost
                self.certificates = TestCertificates(
                    os.path.join(self.work, "tls"),
                    os.path.join(winehost.ensure()["prefix"], "stub-test-authority"))
            self.nginx = Nginx(self.docroot, os.path.join(self.work, "nginx"),
                               certificates=self.certificates)
            self.odd = OddServer(self.docroot, os.path.join(self.work, "odd.log"))
            self.noconnect = NoConnect()
        except BaseException:
            self.__exit__(None, None, None)
            raise
        return self

    def requests(self, part=""):
        """The requests nginx has logged whose path holds `part`, oldest first: each a
        Request (method, path, status, sent: bytes with the headers, body: bytes of the
        body, range: the Range header or "", port). nginx logs a request once its answer
        is sent or its connection is gone."""
        try:
            with open(os.path.join(self.work, "nginx", "access.log")) as f:
                lines = f.read().splitlines()
        except FileNotFoundError:
            return []
        found = []
        for line in lines:
            method, path, status, sent, body, rest = line.split(" ", 5)
            asked, _, port = rest.rpartition(" ")
            if part in path:
                found.append(Request(method, path, int(status), int(sent), int(body),
                                     "" if asked == '"-"' else asked.strip('"'), int(port)))
        return found

    def odd_log(self):
        """What the odd server has logged; empty before its first request."""
        try:
            with open(os.path.join(self.work, "odd.log")) as f:
                return f.read()
        except FileNotFoundError:
            return ""

    def __exit__(self, *exc):
        if self.noconnect:
            self.noconnect.stop()
        if self.odd:
            self.odd.stop()
        if self.nginx:
            self.nginx.stop()
        shutil.rmtree(self.work, ignore_errors=True)

    @property
    def url(self):
        return self.nginx.url

    @property
    def odd_url(self):
        return self.odd.url

    @property
    def noconnect_url(self):
        return self.noconnect.url

    @property
    def other_port_url(self):
        """nginx's plain server on a second port."""
        return f"http://127.0.0.1:{self.nginx.other_port}"

    @property
    def https_url(self):
        return f"https://localhost:{self.nginx.tls_ports[0]}"

    @property
    def untrusted_https_url(self):
        return f"https://localhost:{self.nginx.tls_ports[1]}"

    @property
    def authority(self):
        """The trusted test authority's certificate (DER)."""
        return self.certificates.authority

    def logs(self):
        text = []
        for name in ("nginx/error.log", "nginx/access.log", "odd.log"):
            try:
                with open(os.path.join(self.work, name), errors="replace") as f:
                    text.append(f"--- {name}\n{f.read()}")
            except OSError:
                pass
        return "".join(text)


def winpath(path):
    """The Windows name of a host path (Wine maps / to drive Z:)."""
    return "Z:" + os.path.abspath(path).replace("/", "\\")


def run(command, small_disk=None):
    """Runs `command` with both servers (and a memory disk of `small_disk`, when
    given and when it can be mounted); its exit status."""
    # ctest stops a test that outlives its time with SIGTERM: the servers stop too.
    signal.signal(signal.SIGTERM, lambda signum, frame: sys.exit(128 + signum))
    with Servers() as servers:
        env = dict(os.environ, STUB_HTTP_URL=servers.url, STUB_HTTP_ODD_URL=servers.odd_url,
                   STUB_HTTP_NOCONNECT_URL=servers.noconnect_url,
                   STUB_HTTP_ROOT=winpath(servers.docroot))
        disk = None
        if small_disk:
            disk = os.path.join(servers.work, "disk")
            os.makedirs(disk)
            if subprocess.run(["mount", "-t", "tmpfs", "-o", "size=" + small_disk, "tmpfs", disk],
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL).returncode:
                disk = None
            else:
                env["STUB_SMALL_DISK"] = winpath(disk)
        try:
            code = subprocess.call(command, env=env)
        finally:
            # Unmounted before the work folder goes, or its removal empties the disk
            # and leaves it mounted.
            if disk and subprocess.run(["umount", disk]).returncode:
                subprocess.run(["umount", "-l", disk])
        if code != 0:
            sys.stderr.write(servers.logs())
        return code


def main(argv):
    if len(argv) >= 3 and argv[1] == "run" and "--" in argv:
        options = argv[2:argv.index("--")]
        small_disk = None
        if options[:1] == ["--small-disk"] and len(options) == 2:
            small_disk = options[1]
        elif options:
            print(__doc__, file=sys.stderr)
            return 2
        return run(argv[argv.index("--") + 1:], small_disk)
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
