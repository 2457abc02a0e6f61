#!/usr/bin/env python3
"""A flood of logins must not starve the other requests.

  login_flood.py SERVER [SECONDS] [LOGINS]

Starts SERVER (a release build) with the production password-hash cost (argon2id, 19 MiB,
2 passes) on loopback, registers LOGINS accounts (64 by default) and then, for SECONDS (10),
keeps LOGINS clients logging in at once while wrk asks GetSavenumber on 16 connections. It
prints the login times and the GetSavenumber figures with and without the flood.

Every loop is bounded in time; only loopback is used.
"""
import os
import subprocess
import sys
import tempfile
import threading
import time

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, here)
import wire  # noqa: E402

binary = sys.argv[1]
seconds = int(sys.argv[2]) if len(sys.argv) > 2 else 10
logins = int(sys.argv[3]) if len(sys.argv) > 3 else 64
env = dict(os.environ,
           TESS_SERVER_REQUESTS_PER_SECOND="100000000", TESS_SERVER_REQUEST_BURST="100000000",
           TESS_SERVER_ACCOUNT_REQUESTS_PER_MINUTE="2000000000",
           TESS_SERVER_REGISTRATIONS_PER_HOUR="100000", TESS_SERVER_PORT="0",
           TESS_SERVER_METRICS_PORT="0", TESS_SERVER_FREE_SPACE_FLOOR_MB="64",
           TESS_SERVER_THREADS="256", TESS_SERVER_MAX_CONNECTIONS="250",
           TESS_SERVER_MAX_CONNECTIONS_PER_ADDRESS="250")
data = tempfile.mkdtemp(prefix="tess-flood-")
subprocess.run([binary, "init", "--data", data], env=env, check=True, stdout=subprocess.DEVNULL)
port_file = os.path.join(data, "port")
log = open(os.path.join(data, "log"), "w")
proc = subprocess.Popen([binary, "serve", "--data", data, "--port-file", port_file], env=env,
                        stderr=log, stdout=log)
try:
    deadline = time.time() + 20
    while not (os.path.exists(port_file) and open(port_file).read().strip()):
        if time.time() > deadline or proc.poll() is not None:
            sys.exit("the server did not start; see " + data + "/log")
        time.sleep(0.05)
    port = int(open(port_file).read().split()[0])
    ca = os.path.join(data, "tls/ca.crt")

    c = wire.Client(port, ca, timeout=60)
    pid, did2 = wire.register(c, "reader@example.org", "pass55", "reader-device-0123456789")
    body = os.path.join(data, "getsavenumber.body")
    with open(body, "w") as f:
        f.write(wire.accounts_form(4, pid, did2, device="reader-device-0123456789"))
    accounts = []
    for i in range(logins):
        email = "flood-%d@example.org" % i
        wire.register(c, email, "pass55", "flood-device-%012d" % i)
        accounts.append(email)
    c.close()

    def wrk():
        out = subprocess.run(
            ["wrk", "-t2", "-c16", "-d%ds" % seconds, "--timeout", "10s", "-s",
             os.path.join(here, "request.lua"), "https://localhost:%d/api/Accounts" % port],
            env=dict(os.environ, TESS_BODY_FILE=body), capture_output=True, text=True).stdout
        return next((line[8:] for line in out.splitlines() if line.startswith("FIGURES")), out)

    print("GetSavenumber, quiet:       ", wrk())

    stop = threading.Event()
    times, refused = [], [0]
    lock = threading.Lock()

    def flood(email, k):
        client = wire.Client(port, ca, timeout=60)
        while not stop.is_set():
            start = time.time()
            try:
                items = client.accounts(6, email=email, pwd="pass55",
                                        device="flood-device-%012d" % k)
                ok = items[1] == "1"
            except RuntimeError:
                ok = False  # the hash gate was full: answered as a server error
                client.close()
                client = wire.Client(port, ca, timeout=60)
            with lock:
                if ok:
                    times.append(time.time() - start)
                else:
                    refused[0] += 1
        client.close()

    threads = [threading.Thread(target=flood, args=(e, k)) for k, e in enumerate(accounts)]
    for t in threads:
        t.start()
    time.sleep(1)
    figures = wrk()
    stop.set()
    for t in threads:
        t.join(timeout=90)
    times.sort()
    print("GetSavenumber, %d logins:   " % logins, figures)
    if times:
        print("logins: %d done, %d refused by the hash gate; p50=%.0fms p99=%.0fms" % (
            len(times), refused[0], 1000 * times[len(times) // 2],
            1000 * times[min(len(times) - 1, int(len(times) * 0.99))]))
    one = wire.Client(port, ca, timeout=60)
    start = time.time()
    one.accounts(6, email=accounts[0], pwd="pass55", device="flood-device-%012d" % 0)
    print("one login alone: %.0fms" % (1000 * (time.time() - start)))
    one.close()
finally:
    proc.terminate()
    proc.wait(timeout=20)
