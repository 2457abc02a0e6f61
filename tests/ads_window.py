#!/usr/bin/env python3
"""The ads in the real window, against a local tessaroon-server, driven with the mouse.

    ads_window.py GAME CLI SERVER WORK [--size WxH] [--shots DIR]

The data folder is set up beforehand by tessaroon-cli (a board in play, five boards played,
the last interstitial a quarter of an hour ago); the game then runs in an SDL window on a
virtual display of its own and is played with xdotool clicks at the pixels the layout gives at
the window's size (a headless run of the same data at the same size prints them with `where`).
Each step waits on the game's log or on what the window shows, never on a fixed sleep:

1. The feed's notice is answered; a shuffle, then the puzzle menu's restart, answered yes: the
   interstitial covers the game and the music is silent; its close button comes after two
   seconds and a click on it closes the ad; the music plays at the options' volume again.
2. The daily screen (a panel with ads) shows the server's banner along the bottom.
3. After ten feeds and 22 completed boards the sample feed's house interstitial opens at the
   next start; its "No" is remembered in the preferences.

With --shots the window's pictures of the three are kept as ads-interstitial-WxH.png,
ads-banner-WxH.png and ads-house-WxH.png. Exits 77 (skipped) without Xvfb or xdotool.
"""
import argparse
import json
import os
import re
import shutil
import struct
import subprocess
import sys
import time
from pathlib import Path

STEP_TIMEOUT = 60  # seconds for one step on a loaded machine; ctest stops the whole at 300
STILL = 0.6  # seconds without a change that make a picture settled (panels slide for less)


class Failure(Exception):
    pass


def log(text):
    print(f"[{time.strftime('%H:%M:%S')}] {text}", flush=True)


def read_xwd(data):
    """The picture of an xwd dump of a 24-bit TrueColor screen."""
    fields = struct.unpack(">25I", data[:100])
    header_size, _, _, depth, width, height = fields[0:6]
    byte_order, bits_per_pixel, bytes_per_line = fields[7], fields[11], fields[12]
    red_mask, green_mask, blue_mask = fields[14:17]
    ncolors = fields[19]
    if bits_per_pixel != 32 or depth != 24:
        raise Failure(f"the virtual screen is {depth}-bit at {bits_per_pixel} bits a pixel")
    pixels = data[header_size + 12 * ncolors:]
    order = "<" if byte_order == 0 else ">"

    def shift(mask):
        return (mask & -mask).bit_length() - 1

    shifts = (shift(red_mask), shift(green_mask), shift(blue_mask))
    return Screen(width, height, pixels, bytes_per_line, order, shifts)


class Screen:
    def __init__(self, width, height, pixels, stride, order, shifts):
        self.width, self.height = width, height
        self._pixels, self._stride, self._order, self._shifts = pixels, stride, order, shifts

    def pixel(self, x, y):
        x = min(max(int(x), 0), self.width - 1)
        y = min(max(int(y), 0), self.height - 1)
        (v,) = struct.unpack_from(self._order + "I", self._pixels, y * self._stride + 4 * x)
        return tuple((v >> s) & 0xFF for s in self._shifts)

    def box(self, x, y, half):
        return [self.pixel(x + dx, y + dy) for dy in range(-half, half + 1, 2)
                for dx in range(-half, half + 1, 2)]

    def same_as(self, other):
        return self._pixels == other._pixels

    def save_png(self, path):
        from PIL import Image  # python3-pil, in scripts/packages.txt

        if self._order == "<" and self._shifts == (16, 8, 0):
            image = Image.frombuffer("RGB", (self.width, self.height), self._pixels, "raw",
                                     "BGRX", self._stride, 1)
        else:
            raw = bytearray()
            for y in range(self.height):
                for x in range(self.width):
                    raw += bytes(self.pixel(x, y))
            image = Image.frombytes("RGB", (self.width, self.height), bytes(raw))
        image.save(path)


def reddish(p):
    return p[0] > 150 and p[1] < 90 and p[2] < 90


def black(p):
    return max(p) < 12


class Display:
    """Xvfb on a display number it picks itself (-displayfd), so parallel runs never collide."""

    def __init__(self, width, height, work):
        read, write = os.pipe()
        self.proc = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write), "-screen", "0", f"{width}x{height}x24",
             "-nolisten", "tcp", "-noreset"], pass_fds=(write,), stdout=open(work / "xvfb.log", "w"),
            stderr=subprocess.STDOUT)
        os.close(write)
        number = b""
        deadline = time.monotonic() + STEP_TIMEOUT
        while not number.endswith(b"\n") and time.monotonic() < deadline:
            chunk = os.read(read, 16)
            if not chunk:
                break
            number += chunk
        os.close(read)
        if not number.strip():
            raise Failure("the virtual display did not start: see xvfb.log")
        self.name = ":" + number.decode().strip()
        self.env = dict(os.environ, DISPLAY=self.name)
        self.env.pop("WAYLAND_DISPLAY", None)

    def grab(self):
        data = subprocess.run(["xwd", "-root", "-silent"], env=self.env, check=True,
                              capture_output=True).stdout
        return read_xwd(data)

    def click(self, at):
        subprocess.run(["xdotool", "mousemove", str(at[0]), str(at[1]), "click", "1"],
                       env=self.env, check=True)

    def close(self):
        self.proc.terminate()
        self.proc.wait(10)


class Game:
    """The window game with its log (stderr and stdout) read as it is written."""

    def __init__(self, args, display, data, base, ca, log_path):
        self.log_path = log_path
        env = dict(display.env, SDL_AUDIODRIVER="dummy",
                   # The virtual display's GL driver keeps allocations it never frees; leaks of
                   # our own code are looked for by the offscreen and unit tests.
                   ASAN_OPTIONS="detect_leaks=0")
        self.proc = subprocess.Popen(
            [args.game, "--data-dir", str(data), "--size", args.size, "--server", base,
             "--ca-file", str(ca)], env=env, stdout=open(log_path, "w"), stderr=subprocess.STDOUT)
        self.seen = 0  # lines of the log already matched

    def lines(self):
        return Path(self.log_path).read_text(errors="replace").splitlines()

    def wait_log(self, pattern, what):
        """Waits for a log line after the last matched one; returns its game time, if any."""
        deadline = time.monotonic() + STEP_TIMEOUT
        rx = re.compile(pattern)
        while time.monotonic() < deadline:
            lines = self.lines()
            for i in range(self.seen, len(lines)):
                if rx.search(lines[i]):
                    self.seen = i + 1
                    log(f"log: {lines[i]}")
                    m = re.match(r"\[info\] (\d+\.\d+) - ", lines[i])
                    return float(m.group(1)) if m else None
            if self.proc.poll() is not None:
                raise Failure(f"the game ended (exit {self.proc.returncode}) before {what}")
            time.sleep(0.05)
        raise Failure(f"no log line for {what} ({pattern!r}) within {STEP_TIMEOUT} s")

    def wait_exit(self):
        try:
            code = self.proc.wait(STEP_TIMEOUT)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            raise Failure("the game did not quit after Exit")
        if code != 0:
            raise Failure(f"the game quit with {code}")

    def stop(self):
        if self.proc.poll() is None:
            self.proc.kill()
            self.proc.wait()


def wait_screen(display, check, what, before=None):
    """Waits until the window shows what `check` looks for, then until it has stopped moving
    for STILL seconds: the game draws only while something changes. With `before`, the
    picture must also differ from that one (the click was taken)."""
    deadline = time.monotonic() + STEP_TIMEOUT
    last, still_since = None, None
    while time.monotonic() < deadline:
        shot = display.grab()
        if check(shot) and (before is None or not shot.same_as(before)):
            if last is not None and shot.same_as(last):
                if time.monotonic() - still_since >= STILL:
                    return shot
            else:
                last, still_since = shot, time.monotonic()
        else:
            last = None
        time.sleep(0.1)
    raise Failure(f"the window never showed {what} within {STEP_TIMEOUT} s")


def like(shot, ref, at, half=12):
    """Whether the square around `at` looks as it does in `ref` (a highlight may differ)."""
    a, b = shot.box(*at, half), ref.box(*at, half)
    diff = sum(abs(x - y) for p, q in zip(a, b) for x, y in zip(p, q))
    return diff / (3 * len(a)) < 12


def settled_after(display, before, what):
    return wait_screen(display, lambda s: True, what, before)


def run(cmd, what, **kw):
    r = subprocess.run(cmd, capture_output=True, text=True, **kw)
    if r.returncode != 0:
        raise Failure(f"{what} failed ({r.returncode}):\n{r.stdout}\n{r.stderr}")
    return r.stdout


class Server:
    def __init__(self, binary, work):
        self.data = work / "server"
        env = dict(os.environ, TESS_SERVER_FREE_SPACE_FLOOR_MB="1")
        run([binary, "init", "--data", str(self.data)], "server init", env=env)
        portfile = work / "port"
        self.log_path = work / "server.log"
        self.proc = subprocess.Popen(
            [binary, "serve", "--data", str(self.data), "--listen", "127.0.0.1", "--port", "0",
             "--metrics_port", "0", "--port-file", str(portfile)], env=env,
            stdout=open(self.log_path, "w"), stderr=subprocess.STDOUT)
        deadline = time.monotonic() + STEP_TIMEOUT
        while not (portfile.exists() and portfile.read_text().strip()):
            if self.proc.poll() is not None or time.monotonic() > deadline:
                raise Failure("the server did not start: see server.log")
            time.sleep(0.05)
        self.base = "https://localhost:" + portfile.read_text().split()[0]
        self.ca = self.data / "tls" / "ca.crt"

    def requests_since(self, mark):
        return self.log_path.read_bytes()[mark:].decode(errors="replace")

    def mark(self):
        return self.log_path.stat().st_size

    def stop(self):
        self.proc.terminate()
        self.proc.wait(10)


def cli_run(args, server, script_text, data, name, work, online=True):
    script = work / f"{name}.txt"
    script.write_text(script_text)
    cmd = [args.cli, "run", str(script), "--data-dir", str(data), "--size", args.size]
    if online:
        cmd += ["--server", server.base, "--ca-file", str(server.ca)]
    env = dict(os.environ, ASAN_OPTIONS="detect_leaks=0")
    return run(cmd, f"tessaroon-cli run {name}", env=env, cwd=work)


def probe(args, server, data, work, name, script_text):
    """The pixels of the nodes the window run clicks: a headless run on a copy of the data
    folder, at the window's size, prints where each one is."""
    copy = work / f"{name}-data"
    shutil.rmtree(copy, ignore_errors=True)
    shutil.copytree(data, copy, ignore=shutil.ignore_patterns("*.lock"))
    out = cli_run(args, server, script_text, copy, name, work)
    where = {}
    for line in out.splitlines():
        if line.startswith('{"where"'):
            o = json.loads(line)
            where[o["where"]] = (o["x"], o["y"])
    log(f"{name}: {where}")
    return where


MENU = "TransformPanelLeftPuzzleMenu/Buttons/"
GAME_MENU = "TransformPanelLeftGameMenu/Buttons/"
BOX = "PanelMessageBox/Window/"
HOUSE = "TransformPanelQuorvinAdInterstitial/TransformWindow/"

PROBE_PLAY = f"""frames 30
wait-network 60
wait 1.2
where {BOX}ButtonOk
tap-node {BOX}ButtonOk
frames 30
where GoButtonPuzzleMenu
tap-node GoButtonPuzzleMenu
frames 40
where {MENU}ButtonShuffle
where {MENU}ButtonRestart
where {MENU}ButtonClose
tap-node {MENU}ButtonRestart
frames 30
where {BOX}ButtonConfirm
tap-node {BOX}ButtonCancel
frames 30
tap-node {MENU}ButtonClose
frames 40
ads-interstitial
wait-network 60
wait 2.2
where AdInterstitial/ButtonClose
key escape
frames 5
where GoButtonMenu
tap-node GoButtonMenu
frames 40
where {GAME_MENU}ButtonBoards
where {GAME_MENU}ButtonExit
tap-node {GAME_MENU}ButtonBoards
frames 40
where BoardGroupList/List/Content/Item-000
"""

PROBE_HOUSE = f"""frames 30
wait-network 60
wait 1.2
wait-network 60
wait 1.2
expect ads.house.interstitial.IsActive true
where {HOUSE}ButtonNo
tap-node {HOUSE}ButtonNo
frames 30
where {BOX}ButtonCancel
tap-node {BOX}ButtonCancel
frames 30
where GoButtonMenu
tap-node GoButtonMenu
frames 40
where {GAME_MENU}ButtonExit
"""


def shoot(args, shot, kind):
    if args.shots:
        path = Path(args.shots) / f"ads-{kind}-{args.size}.png"
        shot.save_png(path)
        log(f"picture: {path}")


def play_interstitial_and_banner(args, server, data, display, work):
    where = probe(args, server, data, work, "probe-play", PROBE_PLAY)
    mark = server.mark()
    game = Game(args, display, data, server.base, server.ca, work / "game-1.log")
    try:
        game.wait_log(r"Interstitial ad ready", "the preloaded interstitial")
        # The feed's notice of a newer build, answered with its OK.
        ok = where[BOX + "ButtonOk"]
        wait_screen(display, lambda s: reddish(s.pixel(*ok)), "the feed's notice")
        before = display.grab()
        display.click(ok)
        board = settled_after(display, before, "the board after the notice")

        # A shuffle first: a restart of a board that was never shuffled only resets it
        # (no new game, no interstitial). Each click waits for the picture that shows the
        # button it aims at, as the bar slides and the tiles fly.
        puzzle, shuffle = where["GoButtonPuzzleMenu"], where[MENU + "ButtonShuffle"]
        restart = where[MENU + "ButtonRestart"]
        display.click(puzzle)
        menu_open = wait_screen(display, lambda s: not like(s, board, restart), "the puzzle menu")
        display.click(shuffle)
        game.wait_log(r"Finished Generation", "the shuffle")
        wait_screen(display, lambda s: like(s, board, puzzle) and like(s, board, restart),
                    "the shuffled board with the menu closed", menu_open)
        display.click(puzzle)
        wait_screen(display, lambda s: like(s, menu_open, restart) and like(s, menu_open, shuffle),
                    "the puzzle menu again")
        display.click(restart)
        yes = where[BOX + "ButtonConfirm"]
        wait_screen(display, lambda s: reddish(s.pixel(*yes)), "the restart question")
        display.click(yes)

        game.wait_log(r"Music volume 0\.00 under the interstitial", "the music silenced")
        shown_at = game.wait_log(r" - Interstitial ad shown", "the interstitial shown")
        close = where["AdInterstitial/ButtonClose"]
        edge = (max(2, display_width(args) // 50), display_height(args) // 2)
        covered = wait_screen(display, lambda s: black(s.pixel(*edge)), "the interstitial")
        appeared = time.monotonic()
        # On a loaded machine the first picture may come after the button's two seconds; the
        # game times below tell whether it came too soon.
        if all(black(p) for p in covered.box(*close, 10)):
            log("the interstitial covers the game, no close button yet")
        shot = wait_screen(display, lambda s: max(max(p) for p in s.box(*close, 10)) > 150,
                           "the interstitial's close button")
        log(f"close button {time.monotonic() - appeared:.1f} s after the first covered picture")
        shoot(args, shot, "interstitial")
        display.click(close)
        closed_at = game.wait_log(r" - Interstitial ad closed", "the interstitial closed")
        if shown_at is not None and closed_at is not None and closed_at - shown_at < 2:
            raise Failure(f"the interstitial closed {closed_at - shown_at:.2f} s after it showed,"
                          " before its close button was due")
        game.wait_log(r"Music volume back to 0\.40", "the music restored")
        game.wait_log(r"PreloadInterstitial", "the next preload")
        after = wait_screen(display, lambda s: not black(s.pixel(*edge)), "the game again")

        # The restart's answer leaves the puzzle menu open: closed before the game menu.
        menu_close = where[MENU + "ButtonClose"]
        if like(after, menu_open, menu_close):
            display.click(menu_close)
            after = wait_screen(display, lambda s: like(s, board, restart),
                                "the puzzle menu closed")
        menu, boards = where["GoButtonMenu"], where[GAME_MENU + "ButtonBoards"]
        daily = where["BoardGroupList/List/Content/Item-000"]
        display.click(menu)
        after = wait_screen(display, lambda s: not like(s, after, boards), "the game menu")
        display.click(boards)
        after = wait_screen(display, lambda s: not like(s, after, daily), "the board list")
        display.click(daily)
        game.wait_log(r"ads: banner shown", "the banner on the daily screen")
        bottom = (display_width(args) // 2, display_height(args) - 3)
        shot = wait_screen(display, lambda s: s.pixel(*bottom) != after.pixel(*bottom),
                           "the banner along the bottom")
        shoot(args, shot, "banner")
        display.click(where[GAME_MENU + "ButtonExit"])
        game.wait_log(r"\bquit\b", "the quit")
        game.wait_exit()
    except Failure:
        keep_failure_picture(display, work)
        raise
    finally:
        game.stop()
    # The window game's own requests, as the server logged them (app key and consent).
    requests = server.requests_since(mark)
    for kind in ("interstitial", "banner"):
        if not re.search(rf"ads {kind} appkey=\S+ consent=1 status=200", requests):
            raise Failure(f"the server logged no {kind} request of the window game")


def play_house(args, server, data, display, work):
    where = probe(args, server, data, work, "probe-house", PROBE_HOUSE)
    game = Game(args, display, data, server.base, server.ca, work / "game-2.log")
    try:
        game.wait_log(r"house ad: interstitial house-daily-1 shown", "the house interstitial")
        no = where[HOUSE + "ButtonNo"]
        shot = wait_screen(display, lambda s: min(s.pixel(*no)) > 180, "the house window")
        shoot(args, shot, "house")
        display.click(no)
        game.wait_log(r"house ad: interstitial house-daily-1 answered no", "the answer no")
        # The tip of the second start waited behind the house window.
        cancel = where[BOX + "ButtonCancel"]
        tip = wait_screen(display, lambda s: min(s.pixel(*cancel)) > 180, "the waiting tip")
        display.click(cancel)
        board = wait_screen(display, lambda s: not like(s, tip, cancel), "the tip answered")
        exit_button = where[GAME_MENU + "ButtonExit"]
        display.click(where["GoButtonMenu"])
        wait_screen(display, lambda s: not like(s, board, exit_button), "the game menu")
        display.click(where[GAME_MENU + "ButtonExit"])
        game.wait_log(r"\bquit\b", "the quit")
        game.wait_exit()
    except Failure:
        keep_failure_picture(display, work)
        raise
    finally:
        game.stop()


def keep_failure_picture(display, work):
    try:
        display.grab().save_png(work / "failure.png")
        print(f"the window at the failure: {work / 'failure.png'}", file=sys.stderr)
    except Exception as grab_error:  # the picture is a help, not the verdict
        print(f"no picture of the failure: {grab_error}", file=sys.stderr)


def display_width(args):
    return int(args.size.split("x")[0])


def display_height(args):
    return int(args.size.split("x")[1])


def main():
    p = argparse.ArgumentParser()
    p.add_argument("game")
    p.add_argument("cli")
    p.add_argument("server")
    p.add_argument("work")
    p.add_argument("--size", default="1280x720")
    p.add_argument("--shots")
    args = p.parse_args()
    for name in ("game", "cli", "server"):
        setattr(args, name, os.path.realpath(getattr(args, name)))
    if args.shots:
        args.shots = os.path.realpath(args.shots)
    for tool in ("Xvfb", "xdotool", "xwd"):
        if not shutil.which(tool):
            print(f"{tool} is not installed")
            return 77
    work = Path(args.work).resolve()
    shutil.rmtree(work, ignore_errors=True)
    work.mkdir(parents=True)
    data = work / "game"
    server = display = None
    try:
        server = Server(args.server, work)
        display = Display(display_width(args), display_height(args), work)
        log(f"server {server.base}, display {display.name}, {args.size}")
        # A board in play, five boards played, and the last interstitial long enough ago
        # (a first start counts as one just shown).
        ago = time.strftime("%Y-%m-%dT%H:%M:%S", time.localtime(time.time() - 15 * 60))
        cli_run(args, server, f"clock {ago}\nframes 30\nstats NumPlayedBoards 5\n"
                "select standard/001\nframes 30\nquit\n", data, "prepare-play", work,
                online=False)
        play_interstitial_and_banner(args, server, data, display, work)

        # Ten feeds and 22 completed boards: the house interstitial at the next start.
        cli_run(args, server, "frames 10\npref FeedAdsCheckUsage 9\n"
                "stats NumCompletedBoards 22\nframes 10\nquit\n", data, "prepare-house", work,
                online=False)
        play_house(args, server, data, display, work)
        cli_run(args, server, 'frames 5\nexpect prefs.InterstitialAlreadyClicked "|house-daily-1"\n'
                "quit\n", data, "answered", work, online=False)
    except Failure as e:
        print(f"FAILED: {e}", file=sys.stderr)
        for name in ("game-1.log", "game-2.log"):
            path = work / name
            if path.exists():
                print(f"--- {name} (last lines)", file=sys.stderr)
                print("\n".join(path.read_text(errors="replace").splitlines()[-25:]),
                      file=sys.stderr)
        return 1
    finally:
        if display:
            display.close()
        if server:
            server.stop()
    log("passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
