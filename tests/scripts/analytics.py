# Usage events of a script run, posted to an HTTPS server on 127.0.0.1 that
# the script starts (https_server.py, in the run's folder "srv"):
#
#   analytics.py events    core.save sends "fcn_start" and "fcn_end" with one
#                          event id; untracked calls and EnableAnalytics False
#                          send nothing; pushAnalytic is refused
#   analytics.py down      the host refuses connections: the run still ends well
#   analytics.py silent    the host never answers: the run ends all the same
#   analytics.py crash     the host never answers, then the process crashes
import base64
import hashlib
import json
import os
import socket
import subprocess
import sys
import tempfile
import time
import olm

core = olm.core
mode = sys.argv[1]
home = os.path.dirname(os.environ["APPDATA"])
server_folder = os.path.join(home, "srv")
# The key a fresh program has.
KEY = "OrmelUsageEvents"


def set_setting(name, value):
    core.setModuleProperty("Core", name, value)


def wait_for(condition, what):
    deadline = time.time() + 60
    while not condition():
        if time.time() > deadline:
            raise Exception("timed out waiting for %s" % what)
        time.sleep(0.05)


def start_server(silent):
    arguments = ["/usr/bin/python3", os.path.join(os.path.dirname(os.path.abspath(sys.argv[0])), "https_server.py"),
                 server_folder]
    if silent:
        arguments.append("--silent")
    log = open(os.path.join(home, "server.log"), "wb")
    subprocess.Popen(arguments, stdin=subprocess.DEVNULL, stdout=log, stderr=log)
    port_file = os.path.join(server_folder, "port")
    wait_for(lambda: os.path.exists(port_file), "the test server")
    with open(port_file) as stream:
        port = stream.read().strip()
    set_setting("AnalyticsHost", "127.0.0.1:" + port)
    set_setting("CertificateAuthorityFile", os.path.join(server_folder, "cert.pem"))


def request_path(number):
    return os.path.join(server_folder, "request-%d" % number)


def event_of(number):
    with open(request_path(number), "rb") as stream:
        text = stream.read()
    head, body = text.split(b"\n\n", 1)
    lines = head.decode("latin-1").split("\n")
    if lines[0] != "POST /analytics/send_event HTTP/1.1":
        raise Exception("request line %r" % lines[0])
    if "Content-Type: application/json" not in lines:
        raise Exception("headers %r" % lines)
    outer = json.loads(body)
    if list(outer.keys()) != ["analytics_version", "encrypted"] or outer["analytics_version"] != "1.0.0.0":
        raise Exception("outer object %r" % outer)
    return json.loads(decrypt(outer["encrypted"]))


def decrypt(text):
    key = KEY.encode("ascii").hex()
    clear = subprocess.run(["openssl", "enc", "-d", "-aes-128-cfb", "-K", key, "-iv", key],
                           input=base64.b64decode(text), stdout=subprocess.PIPE, check=True).stdout
    return clear.decode("utf-8")


def expect_error(call, message):
    try:
        call()
    except olm.Error as error:
        if str(error) != message:
            raise Exception("expected %r, got %r" % (message, str(error)))
        return
    raise Exception("no olm.Error, expected %r" % message)


def expect(event, name, value):
    if event.get(name) != value:
        raise Exception("%s: expected %r, got %r in %r" % (name, value, event.get(name), event))


folder = tempfile.mkdtemp()
if mode == "events":
    start_server(False)
    set_setting("UserName", "Ada")
    # Untracked: nothing is sent for it.
    core.getVersion()
    first = os.path.join(folder, "first.olm")
    core.save(first)
    wait_for(lambda: os.path.exists(request_path(2)), "two events")
    start, end = event_of(1), event_of(2)
    expect(start, "event", "fcn_start")
    expect(end, "event", "fcn_end")
    expect(end, "event_id", start["event_id"])
    expect(start, "fnc_name", "core.save")
    expect(start, "fromScript", True)
    expect(start, "format", "olm")
    expect(start, "product", "OrmelStudio[Batch]")
    expect(start, "product_version", "2020.2.2.18")
    expect(start, "user_name", hashlib.md5(b"Ada").hexdigest())
    expect(start, "user_company", "")
    expect(start, "user_email", "")
    if decrypt(start["filename"]) != first:
        raise Exception("filename %r" % start["filename"])
    expect(end, "file_size", str(os.path.getsize(first)))
    if not end["execution_time"].isdigit():
        raise Exception("execution_time %r" % end["execution_time"])
    for event in (start, end):
        for name in ("datetime", "session_id", "system", "menu", "action"):
            if name not in event:
                raise Exception("no %s in %r" % (name, event))

    # Off: nothing is sent; on again: the next call is.
    core.setModuleProperty("Core", "EnableAnalytics", "False")
    core.save(os.path.join(folder, "unsent.olm"))
    core.setModuleProperty("Core", "EnableAnalytics", "True")
    third = os.path.join(folder, "third.olm")
    core.save(third)
    wait_for(lambda: os.path.exists(request_path(4)), "four events")
    if decrypt(event_of(3)["filename"]) != third or event_of(4)["event_id"] != event_of(3)["event_id"]:
        raise Exception("the events after EnableAnalytics False are not the third save's")

    expect_error(lambda: core.pushAnalytic("name", "data"), "This product is not authorized to push analytics")
    core.setModuleProperty("Core", "EnableAnalytics", "False")
    core.pushAnalytic("name", "data")
    core.setModuleProperty("Core", "EnableAnalytics", "True")
    print("analytics events ok")
elif mode == "down":
    # A port that refuses connections.
    refusing = socket.socket()
    refusing.bind(("127.0.0.1", 0))
    set_setting("AnalyticsHost", "127.0.0.1:%d" % refusing.getsockname()[1])
    core.save(os.path.join(folder, "down.olm"))
    print("analytics down ok")
elif mode in ("silent", "crash"):
    start_server(True)
    core.save(os.path.join(folder, "silent.olm"))
    # The start event is held by the server; the end event waits behind it.
    wait_for(lambda: os.path.exists(request_path(1)), "the first event")
    if mode == "crash":
        core.crash()
    print("analytics silent ok")
else:
    raise Exception("unknown mode " + mode)
