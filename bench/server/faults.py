#!/usr/bin/env python3
"""Fault runs of tessaroon-server on loopback.

  faults.py kill9 SERVER [ROUNDS]     kill -9 the server at random moments under SetSave load
                                      (several devices of one account), restart it, and check
                                      that every answered save is there and numbers never go
                                      back. SQLite by default; PostgreSQL under pg_virtualenv
                                      with --postgres.
  faults.py disk-full SERVER DIR      DIR is a small file system of its own (e.g. a 24 MB
                                      tmpfs): fill it under SetSave load, check errors are
                                      answered, the database stays whole, and saves go on once
                                      space is back.
  faults.py pg-outage SERVER          stop and start PostgreSQL under load of number queries
                                      and saves (run under pg_virtualenv): errors meanwhile,
                                      never a crash, reading and storing again within seconds.

Every loop is bounded in count and time; only loopback is used.
"""
import os
import random
import signal
import subprocess
import sys
import tempfile
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import wire  # noqa: E402

ENV = dict(os.environ,
           TESS_SERVER_REQUESTS_PER_SECOND="100000000", TESS_SERVER_REQUEST_BURST="100000000",
           TESS_SERVER_ACCOUNT_REQUESTS_PER_MINUTE="2000000000", TESS_SERVER_PORT="0",
           TESS_SERVER_METRICS_PORT="0", TESS_SERVER_FREE_SPACE_FLOOR_MB="64",
           TESS_SERVER_ALLOW_WEAK_PWHASH="true", TESS_SERVER_PWHASH_OPS="1",
           TESS_SERVER_PWHASH_MEM_MIB="8")


class Server:
    def __init__(self, binary, data):
        self.binary, self.data, self.proc, self.port = binary, data, None, 0
        subprocess.run([binary, "init", "--data", data], env=ENV, check=True,
                       stdout=subprocess.DEVNULL)

    def start(self):
        port_file = os.path.join(self.data, "port")
        if os.path.exists(port_file):
            os.remove(port_file)
        log = open(os.path.join(self.data, "log"), "a")
        self.proc = subprocess.Popen([self.binary, "serve", "--data", self.data, "--port-file",
                                      port_file], env=ENV, stderr=log, stdout=log)
        deadline = time.time() + 20
        while time.time() < deadline:
            if os.path.exists(port_file) and open(port_file).read().strip():
                self.port = int(open(port_file).read().split()[0])
                return
            if self.proc.poll() is not None:
                raise RuntimeError("server exited at start; see " + self.data + "/log")
            time.sleep(0.02)
        raise RuntimeError("server did not start")

    def client(self):
        return wire.Client(self.port, os.path.join(self.data, "tls/ca.crt"))

    def kill9(self):
        self.proc.send_signal(signal.SIGKILL)
        self.proc.wait()


def devices_of_one_account(server, count):
    c = server.client()
    email = "faults-%d@example.org" % random.randrange(10**9)
    pid, did2 = wire.register(c, email, "pass55", "fault-device-000000")
    devices = [(pid, did2, "fault-device-000000")]
    for d in range(1, count):
        device = "fault-device-%06d" % d
        items = c.accounts(6, email=email, pwd="pass55", device=device)
        devices.append((pid, int(items[3]), device))
    c.close()
    return devices


def kill9(binary, rounds, postgres):
    data = tempfile.mkdtemp(prefix="tess-kill9-")
    if postgres:
        ENV["TESS_SERVER_DATABASE"] = "postgresql://"
    server = Server(binary, data)
    server.start()
    devices = devices_of_one_account(server, 4)
    answered = {}  # number -> save
    sent = set()
    lock = threading.Lock()
    last_stored = 0
    problems = []
    started = time.time()
    for r in range(rounds):
        stop = threading.Event()

        def send(device, tag):
            try:
                c = server.client()
                i = 0
                while not stop.is_set():
                    save = "U2F2ZQ%s%dx%d" % (tag, r, i)
                    i += 1
                    with lock:
                        sent.add(save)
                    items = c.accounts(3, device[0], device[1], data=save, device=device[2])
                    with lock:
                        answered[int(items[2])] = save
            except Exception:
                pass  # the server was killed mid-request

        threads = [threading.Thread(target=send, args=(d, "d%d" % k))
                   for k, d in enumerate(devices)]
        for t in threads:
            t.start()
        time.sleep(random.uniform(0.02, 0.3))
        server.kill9()
        stop.set()
        for t in threads:
            t.join(timeout=15)
        server.start()
        c = server.client()
        pid, did2, device = devices[0]
        items = c.accounts(1, pid, did2, device=device)
        c.close()
        stored_number, stored_save = int(items[3]), items[2]
        top = max(answered) if answered else 0
        if stored_number < top:
            problems.append("round %d: stored %d below answered %d" % (r, stored_number, top))
        if stored_number < last_stored:
            problems.append("round %d: number went back %d -> %d" % (r, last_stored,
                                                                    stored_number))
        if stored_number == top and top and stored_save != answered[top]:
            problems.append("round %d: save %d is not the answered one" % (r, top))
        if stored_save and stored_save not in sent:
            problems.append("round %d: stored save was never sent" % r)
        last_stored = stored_number
    server.kill9()
    engine = "PostgreSQL" if postgres else "SQLite"
    print("kill -9 on %s: %d rounds in %.0f s, %d saves answered, last number %d, %d problems"
          % (engine, rounds, time.time() - started, len(answered), last_stored, len(problems)))
    for p in problems[:20]:
        print("  " + p)
    return 1 if problems else 0


def pg_outage(binary):
    data = tempfile.mkdtemp(prefix="tess-pgout-")
    ENV["TESS_SERVER_DATABASE"] = "postgresql://"
    server = Server(binary, data)
    server.start()
    devices = devices_of_one_account(server, 4)
    stop = threading.Event()
    log = []  # (time, ok)
    lock = threading.Lock()

    def ask(device, writes):
        c = server.client()
        i = 0
        while not stop.is_set():
            i += 1
            form = (wire.accounts_form(3, device[0], device[1], data="U2F2ZQ%d" % i,
                                       device=device[2]) if writes else
                    wire.accounts_form(4, device[0], device[1], device=device[2]))
            try:
                status, _ = c.post("/api/Accounts", form)
                ok = status == 200
            except Exception:
                ok = False
                c.close()
                c = server.client()
            with lock:
                (write_log if writes else log).append((time.time(), ok))
            time.sleep(0.01)

    # Three devices ask for the number (reads), one sends saves (writes).
    write_log = []
    threads = [threading.Thread(target=ask, args=(d, k == 0)) for k, d in enumerate(devices)]
    for t in threads:
        t.start()
    time.sleep(2)
    version, cluster = os.environ.get("PGVERSION", "15"), "regress"
    down = time.time()
    subprocess.run(["pg_ctlcluster", version, cluster, "stop", "-m", "fast"], check=True)
    time.sleep(3)
    up = time.time()
    subprocess.run(["pg_ctlcluster", version, cluster, "start"], check=True)
    time.sleep(5)
    stop.set()
    for t in threads:
        t.join(timeout=15)
    alive = server.proc.poll() is None

    def recovery(entries):
        after = [t for t, ok in entries if t > up and ok]
        return (after[0] - up) if after else None

    during = [ok for t, ok in log + write_log if down + 0.5 < t < up]
    recovered, recovered_writes = recovery(log), recovery(write_log)
    server.kill9()
    print("PostgreSQL outage of 3 s: server alive %s; %d answers during it, %d good; first good "
          "answer %.2f s after the restart, first stored save %.2f s after it"
          % (alive, len(during), sum(during), recovered if recovered is not None else -1,
             recovered_writes if recovered_writes is not None else -1))
    return 0 if (alive and recovered is not None and recovered < 10 and
                 recovered_writes is not None and recovered_writes < 10) else 1


def disk_full(binary, folder):
    data = os.path.join(folder, "data")
    ENV["TESS_SERVER_FREE_SPACE_FLOOR_MB"] = "0"  # let the writes meet the full disk itself
    server = Server(binary, data)
    server.start()
    (pid, did2, device), = devices_of_one_account(server, 1)
    c = server.client()
    # Each save 64 KB longer than the one before, from 1 MiB: a save of the same length
    # overwrites the pages of the last one and needs no new space.
    saves = ("QUJD" * (256 * 1024 + 16384 * i) for i in range(200))
    save = ""
    filler = os.path.join(folder, "filler")
    statuses = []
    answered = 0
    full = False
    with open(filler, "wb") as f:
        for save in saves:  # bounded: the disk is small
            if not full:
                try:
                    f.write(b"\0" * (1 << 20))
                    f.flush()
                except OSError:
                    full = True
            status, body = c.post("/api/Accounts",
                                  wire.accounts_form(3, pid, did2, data=save, device=device))
            statuses.append(status)
            if status == 200:
                answered = int(wire.read_answer(body)[2])
            if full and len([x for x in statuses if x != 200]) >= 10:
                break
    errors = sum(1 for s in statuses if s != 200)
    alive = server.proc.poll() is None
    os.remove(filler)
    status, body = c.post("/api/Accounts", wire.accounts_form(3, pid, did2, data=save,
                                                              device=device))
    after = int(wire.read_answer(body)[2]) if status == 200 else -1
    server.kill9()
    check = subprocess.run(["sqlite3", os.path.join(data, "tessaroon.db"),
                            "PRAGMA integrity_check"], capture_output=True, text=True)
    print("disk full: %d saves sent while filling, %d answered errors, server alive %s; last "
          "answered number %d, after freeing space %d; integrity_check: %s"
          % (len(statuses), errors, alive, answered, after, check.stdout.strip()))
    return 0 if alive and errors and after == answered + 1 and check.stdout.strip() == "ok" else 1


if __name__ == "__main__":
    if len(sys.argv) >= 4 and sys.argv[1] == "disk-full":
        sys.exit(disk_full(sys.argv[2], sys.argv[3]))
    if len(sys.argv) >= 3 and sys.argv[1] == "kill9":
        rounds = int(sys.argv[3]) if len(sys.argv) > 3 and sys.argv[3].isdigit() else 200
        sys.exit(kill9(sys.argv[2], rounds, "--postgres" in sys.argv))
    if len(sys.argv) >= 3 and sys.argv[1] == "pg-outage":
        sys.exit(pg_outage(sys.argv[2]))
    print(__doc__)
    sys.exit(2)
