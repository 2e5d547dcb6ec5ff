# Test-only HTTPS server on 127.0.0.1, run by Debian's Python, for the C++
# tests and the script tests alike:
#
#   python3 https_server.py FOLDER [--certificate CERT KEY] [--silent]
#
# Serves over CERT and KEY, or else over a self-signed certificate for
# 127.0.0.1 that it makes with the openssl command ("FOLDER/cert.pem", the one
# file a client must trust). Listens on an ephemeral port, written to
# "FOLDER/port" once it listens, and writes each request to
# "FOLDER/request-<n>": the request line, the headers, a blank line and the
# body. A request is answered 200 with the content of "FOLDER/reply" (as
# text/xml), which a test may rewrite at any time, or with an empty body when
# there is no such file. With --silent, or when the reply is "__SILENT__", a
# request is accepted and never answered. The server ends with the process
# that started it.
import http.server
import os
import socketserver
import ssl
import subprocess
import sys
import threading
import time

folder = sys.argv[1]
options = sys.argv[2:]
silent = "--silent" in options
parent = os.getppid()
os.makedirs(folder, exist_ok=True)
if "--certificate" in options:
    at = options.index("--certificate")
    certificate, key = options[at + 1], options[at + 2]
else:
    certificate = os.path.join(folder, "cert.pem")
    key = os.path.join(folder, "key.pem")
    subprocess.run(["openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
                    "-nodes", "-keyout", key, "-out", certificate, "-days", "2", "-subj", "/CN=Ormel test server",
                    "-addext", "subjectAltName=IP:127.0.0.1"],
                   check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def leave_with_parent():
    # A test program that crashed cannot stop its server: end with it.
    while os.getppid() == parent:
        time.sleep(0.2)
    os._exit(0)


threading.Thread(target=leave_with_parent, daemon=True).start()
counter = [0]
lock = threading.Lock()


def reply():
    try:
        with open(os.path.join(folder, "reply"), "rb") as stream:
            return stream.read()
    except FileNotFoundError:
        return None


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *arguments):
        pass

    def answer(self):
        length = int(self.headers.get("Content-Length") or 0)
        body = self.rfile.read(length) if length else b""
        with lock:
            counter[0] += 1
            number = counter[0]
        temporary = os.path.join(folder, "request.tmp%d" % number)
        with open(temporary, "wb") as stream:
            stream.write((self.requestline + "\n" + str(self.headers)).encode("latin-1") + body)
        os.rename(temporary, os.path.join(folder, "request-%d" % number))
        text = reply()
        if silent or text == b"__SILENT__":
            time.sleep(600)
            return
        self.send_response(200)
        if text is not None:
            self.send_header("Content-Type", "text/xml")
        self.send_header("Content-Length", str(len(text or b"")))
        self.end_headers()
        if text:
            self.wfile.write(text)

    do_GET = answer
    do_POST = answer
    do_PUT = answer


class Server(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True


server = Server(("127.0.0.1", 0), Handler)
context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
context.load_cert_chain(certificate, key)
# The handshake runs on the request's thread, so a client that gives up
# during it never stalls the accepting loop.
server.socket = context.wrap_socket(server.socket, server_side=True, do_handshake_on_connect=False)
with open(os.path.join(folder, "port.tmp"), "w") as stream:
    stream.write(str(server.server_address[1]))
os.rename(os.path.join(folder, "port.tmp"), os.path.join(folder, "port"))
server.serve_forever()
