#!/usr/bin/env python3
"""Two games share progress through one tessaroon-server on loopback.

Every game is a `tessaroon-cli run` of its own, with its own data folder and so its own device
identifier, against a server that this script starts in a fresh folder (SQLite, or PostgreSQL
in a schema of its own when TESS_TEST_WIRE_POSTGRES=1 and PG* name a cluster). Passwords are
read from the server's outbox, as a player would read the mail.

  A registers, changes its options (volumes, clock, matches left, background, tile set),
    finishes two boards, and its save goes to the server.
  B picks a background of its own, asks for a password by mail, logs in and fetches A's
    progress (records, stars, goals, options by their merge rules: A's volumes, clock and
    matches left, B's own background and tile set, since a local choice is kept), all of it
    applied on B's screen;
    a kill right after the fetch leaves either the old or the merged progress, never a mix;
    B finishes a third board.
  A, started again, has all three; it removes its device and the panel opens on the
    registration screen without a request.
  C logs in; B deletes the account; C, started again, is told the account is gone (-2) and
    shows the registration screen.

usage: accounts_two_games.py TESSAROON_CLI TESSAROON_SERVER
"""
import json
import os
import random
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

CLI, SERVER = sys.argv[1], sys.argv[2]
EMAIL = "ann.lee@example.com"


def fail(message):
    print("FAIL: " + message)
    sys.exit(1)


class Server:
    def __init__(self, root):
        self.data = os.path.join(root, "server")
        self.env = dict(os.environ)
        self.env.update({
            "TESS_SERVER_ALLOW_WEAK_PWHASH": "true",
            "TESS_SERVER_PWHASH_OPS": "1",
            "TESS_SERVER_PWHASH_MEM_MIB": "8",
            "TESS_SERVER_FREE_SPACE_FLOOR_MB": "1",
            "TESS_SERVER_PORT": "0",
            "TESS_SERVER_METRICS_PORT": "0",
        })
        self.schema = None
        if os.environ.get("TESS_TEST_WIRE_POSTGRES") == "1":
            self.schema = "e2e%d" % random.randrange(10**9)
            subprocess.run(["psql", "-qc", "CREATE SCHEMA " + self.schema], check=True)
            self.env["TESS_SERVER_DATABASE"] = (
                "postgresql:///?options=-csearch_path%3D" + self.schema)
        subprocess.run([SERVER, "init", "--data", self.data], env=self.env, check=True,
                       stdout=subprocess.DEVNULL)
        port_file = os.path.join(self.data, "port")
        self.log = open(os.path.join(self.data, "server.log"), "a")
        self.proc = subprocess.Popen([SERVER, "serve", "--data", self.data, "--port-file",
                                      port_file], env=self.env, stderr=self.log,
                                     stdout=self.log)
        for _ in range(500):
            if os.path.exists(port_file):
                words = open(port_file).read().split()
                if len(words) >= 2:
                    self.port = int(words[0])
                    return
            if self.proc.poll() is not None:
                fail("the server stopped at start; see " + self.data + "/server.log")
            time.sleep(0.02)
        fail("the server did not start")

    def stop(self):
        self.proc.send_signal(signal.SIGTERM)
        self.proc.wait(timeout=30)
        if self.schema:
            subprocess.run(["psql", "-qc", "DROP SCHEMA %s CASCADE" % self.schema])

    def passwords(self, address):
        """The passwords mailed to `address`, oldest first."""
        outbox = os.path.join(self.data, "outbox")
        mails = []
        for name in os.listdir(outbox) if os.path.isdir(outbox) else []:
            path = os.path.join(outbox, name)
            text = open(path, encoding="utf-8", errors="replace").read()
            if address in text:
                found = re.search(r"Your password: (\S+)", text)
                if found:
                    mails.append((os.stat(path).st_mtime_ns, name, found.group(1)))
        return [pwd for _, _, pwd in sorted(mails)]


class Game:
    def __init__(self, root, name, server):
        self.name = name
        self.data = os.path.join(root, "game-" + name)
        os.makedirs(self.data)
        self.server = server
        # The first start shows the feed's update notice once; it is out of the way after.
        self.run(["frames 600"])

    def run(self, lines):
        """Runs one script; returns its dumps (one dict per `dump` line)."""
        script = "\n".join(["seed 21", "frames 60"] + lines + ["quit" if lines[-1] != "kill"
                                                                 else "frames 1"]) + "\n"
        proc = subprocess.run(
            [CLI, "run", "-", "--data-dir", self.data, "--server",
             "https://localhost:%d" % self.server.port, "--ca-file",
             os.path.join(self.server.data, "tls", "ca.crt")],
            input=script, capture_output=True, text=True, timeout=600)
        dumps = [json.loads(l) for l in proc.stdout.splitlines() if l.startswith("{")]
        if proc.returncode != 0:
            print(script)
            print(proc.stdout[-4000:])
            print(proc.stderr[-4000:])
            fail("game %s: the script failed (exit %d)" % (self.name, proc.returncode))
        return dumps


OPEN = ["press QuorvinAccountsBehavior.ShowPanel", "wait-requests"]
OK = "frames 30\npress MessageBoxBehaviour.ButtonConfirm\nframes 30"


OPTIONS = ["press SceneMain.ButtonMenu", "frames 40", "press GameMenuBehaviour.ButtonOptions",
           "frames 40"]
CLOSE_OPTIONS = ["press GameMenuBehaviour.ButtonClose", "frames 60", "wait-requests"]


def download(item):
    """Chooses a list entry that is downloaded first; it is applied once its file is in."""
    return ["press " + item, "frames 10", "wait-network 120", "frames 60"]


def finish(board):
    return ["select " + board, "frames 30", "press GameMenuBehaviour.ButtonCheat",
            "wait-requests", "frames 400", "wait-requests"]


def login(password):
    return OPEN + ["press QuorvinAccountsBehavior.ShowLogin", "focus inputLoginEmail",
                   "type " + EMAIL, "focus inputLoginPassword", "type " + password,
                   "press QuorvinAccountsBehavior.ButtonSubmitLogin", "wait-requests"]


def current(dump, kind):
    """The entry of the options screen's list that is on screen."""
    return [e["name"] for e in dump["optionsScreen"][kind] if e["current"]]


def completed(dump):
    return sorted(r["BoardFile"] for r in dump["records"])


def obtained(dump):
    return {g["ID"] for g in dump["goals"] if g["Obtained"]}


def main():
    root = tempfile.mkdtemp(prefix="tess-accounts-")
    server = Server(root)
    try:
        a, b, c = (Game(root, n, server) for n in "abc")
        state = ("dump accounts stats records options goals log musicVolume TextTime "
                 "TextMatchesLeft optionsScreen")

        # A registers and sends two finished boards.
        d = a.run(OPEN + ["expect accounts.screen \"register\"", "focus inputRegisterEmail",
                          "type " + EMAIL, "press QuorvinAccountsBehavior.ButtonRegister",
                          OK, "wait-requests", "expect accounts.hasAccount true",
                          "expect accounts.screen \"manage\"", OK, "press GameMenuBehaviour.ButtonClose",
                          "frames 60"]
                  + OPTIONS + ["slide ScollBarMusic 0.2", "slide ScollBarSound 0.9",
                               "press OptionsBehaviour.ToggleTime",
                               "press OptionsBehaviour.ToggleMatchesLeft",
                               *download("BackgroundItem.ScBackground-03"),
                               *download("TilesetItem.cards")]
                  + CLOSE_OPTIONS + finish("standard/001") + finish("standard/002") + [state])
        after_a = d[-1]
        if after_a["accounts"]["savenumber"] < 1:
            fail("A's save was not stored: %s" % after_a["accounts"])
        if completed(after_a) != ["standard/001", "standard/002"]:
            fail("A's records: %s" % completed(after_a))
        if len(server.passwords(EMAIL)) != 1:
            fail("the registration mailed no password")
        chosen = {k: after_a["options"][k] for k in
                  ("MusicVolume", "SoundVolume", "ShowTime", "ShowMatchesLeft", "Background",
                   "Tileset")}
        if chosen != {"MusicVolume": 0.2, "SoundVolume": 0.9, "ShowTime": True,
                      "ShowMatchesLeft": True, "Background": "ScBackground-03",
                      "Tileset": "cards"}:
            fail("A's options: %s" % chosen)

        # B chooses a background of its own (downloaded from the server).
        d = b.run(OPTIONS + download("BackgroundItem.ScBackground-05") + CLOSE_OPTIONS
                  + ["dump options messageBox log"])
        if d[-1]["options"]["Background"] != "ScBackground-05":
            fail("B's background: %s %s %s" % (d[-1]["options"]["Background"],
                                                d[-1]["messageBox"], d[-1]["log"][-20:]))

        # B asks for a password by mail.
        b.run(OPEN + ["expect accounts.screen \"register\"",
                      "press QuorvinAccountsBehavior.ShowLogin",
                      "press QuorvinAccountsBehavior.ButtonRetrievePwd",
                      "focus inputRetrievePwdEmail", "type " + EMAIL,
                      "press QuorvinAccountsBehavior.ButtonSubmitRetrievePwd", "wait-requests",
                      "expect accounts.retrieveDialog false", OK])
        mailed = server.passwords(EMAIL)
        if len(mailed) != 2:
            fail("the retrieve request mailed no password")
        password = mailed[-1]

        # B logs in and fetches A's progress; the game is killed right after.
        d = b.run(login(password) + ["expect accounts.screen \"manage\"", state, "kill", "frames 60",
                                     state])
        fetched, killed = d[0], d[1]
        if fetched["accounts"]["savenumber"] != after_a["accounts"]["savenumber"]:
            fail("B did not fetch A's save: %s" % fetched["accounts"])
        if completed(fetched) != completed(after_a):
            fail("B's records after the fetch: %s %s" % (completed(fetched), fetched["log"][-30:]))
        if fetched["options"]["StarsCount"] < after_a["options"]["StarsCount"]:
            fail("B's stars after the fetch: %s" % fetched["options"]["StarsCount"])
        if not obtained(after_a) <= obtained(fetched):
            fail("B lacks A's goals: %s %s" % (obtained(after_a), obtained(fetched)))
        if fetched["stats"]["NumCompletedBoards"] != after_a["stats"]["NumCompletedBoards"]:
            fail("B's statistics after the fetch: %s" % fetched["stats"])
        # Options: A's values where the other save's value wins, B's own background and tile
        # set (a local name is kept); and the screen shows them at once.
        got = {k: fetched["options"][k] for k in chosen}
        want = dict(chosen, Background="ScBackground-05", Tileset="classic6")
        if got != want:
            fail("B's options after the fetch: %s, not %s" % (got, want))
        shown = (fetched["musicVolume"], fetched["TextTime"], fetched["TextMatchesLeft"],
                 current(fetched, "backgrounds"), current(fetched, "tilesets"))
        if shown != (0.2, True, True, ["ScBackground-05"], ["classic6"]):
            fail("B's screen after the fetch (music, clock, matches left, background, tile set): "
                 "%s" % (shown,))
        # After the kill: the old progress or the merged one, never a mix.
        old = (completed(killed) == [] and killed["stats"]["NumCompletedBoards"] == 0
               and killed["options"]["MusicVolume"] == 0.4 and not killed["options"]["ShowTime"])
        merged = (completed(killed) == completed(after_a)
                  and killed["stats"]["NumCompletedBoards"] == 2
                  and killed["options"]["MusicVolume"] == 0.2 and killed["options"]["ShowTime"])
        if not (old or merged):
            fail("after the kill B holds a mix: %s %s" % (completed(killed), killed["stats"]))
        print("after the kill B holds the %s progress" % ("old" if old else "merged"))

        # B (logged in again if the kill lost the login) finishes a third board.
        again = [] if killed["accounts"]["hasAccount"] else login(password)
        d = b.run(again + ["wait-requests", state] + finish("standard/003") + [state])
        if completed(d[0]) != completed(after_a):
            fail("B lost A's progress: %s" % completed(d[0]))
        after_b = d[-1]
        if completed(after_b) != ["standard/001", "standard/002", "standard/003"]:
            fail("B's records: %s" % completed(after_b))

        # A starts again and has both; then it removes its device.
        d = a.run(["wait-requests", state] + OPEN + [
            "expect accounts.screen \"manage\"",
            "press QuorvinAccountsBehavior.ButtonDeleteAccount",
            "press QuorvinAccountsBehavior.ButtonDeleteAccount_Remove", OK, "wait-requests",
            "expect accounts.hasAccount false", OK, "frames 60", "dump accounts",
            "press QuorvinAccountsBehavior.ShowPanel", "frames 60", "dump accounts"])
        if completed(d[0]) != completed(after_b):
            fail("A does not have B's board: %s" % completed(d[0]))
        if d[0]["stats"]["NumCompletedBoards"] != 3:
            fail("A's statistics: %s" % d[0]["stats"])
        before, reopened = d[1]["accounts"], d[2]["accounts"]
        if reopened["screen"] != "register" or reopened["requestsSent"] != before["requestsSent"]:
            fail("A's panel after the removal: %s" % reopened)

        # C logs in; B deletes the account; C learns of it at its next start.
        c.run(login(password) + ["expect accounts.screen \"manage\"",
                                 "expect accounts.hasAccount true"])
        b.run(["wait-requests"] + OPEN + [
            "expect accounts.screen \"manage\"",
            "press QuorvinAccountsBehavior.ButtonDeleteAccount",
            "press QuorvinAccountsBehavior.ButtonDeleteAccount_Delete", OK, "wait-requests",
            "expect accounts.hasAccount false"])
        d = c.run(["wait-requests", "dump accounts"] + OPEN + ["dump accounts"])
        if d[0]["accounts"]["hasAccount"] or d[0]["accounts"]["id"] != -1:
            fail("C still has the deleted account: %s" % d[0]["accounts"])
        if d[1]["accounts"]["screen"] != "register":
            fail("C's panel: %s" % d[1]["accounts"])
        print("two games shared progress through the server")
    finally:
        server.stop()
        if os.environ.get("TESS_KEEP_E2E"):
            print("kept " + root)
        else:
            shutil.rmtree(root, ignore_errors=True)


if __name__ == "__main__":
    main()
